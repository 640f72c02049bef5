// Putting saved files on the disk for good: a save that must survive a power
// cut flushes the new file before it takes the old one's name, and the
// folder after it. And handing a written file to the player. Paths are in
// UTF-8.
#pragma once

#include <cstdio>
#include <string>

// Asks the system to write the file's or the folder's content through to the
// disk before it returns. False when it cannot be opened or flushed.
bool FlushToDisk(const std::string& path);

// Gives the file at `from` the name `to`, replacing a file there in one
// step: a reader finds the old file or the new one, never neither. False,
// with both left as they were, when it cannot.
bool RenameOver(const std::string& from, const std::string& to);

// std::fopen for a path in UTF-8.
std::FILE* OpenFile(const std::string& path, const char* mode);

// A file written for the player to take away (the score export). On the
// desktop it already lies in the player's folder; a page offers it as a
// download.
void OfferFileToPlayer(const std::string& path);

// A new, empty folder in the system's folder for temporary files, named
// `prefix` and a random tail, for tools and tests that must not touch a
// player's files; empty when none could be made. Not in the browser build.
std::string MakeScratchFolder(const std::string& prefix);
