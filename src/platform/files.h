// Putting saved files on the disk for good: a save that must survive a power
// cut flushes the new file before it takes the old one's name, and the
// folder after it. Keeping two copies of the game from saving at the same
// moment. And handing a written file to the player. Paths are in UTF-8.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// Asks the system to write the file's or the folder's content through to the
// disk before it returns. False when it cannot be opened or flushed, with
// errno saying why (ENOSPC when the storage is full).
bool FlushToDisk(const std::string& path);

// Gives the file at `from` the name `to`, replacing a file there in one
// step: a reader finds the old file or the new one, never neither. False,
// with both left as they were, when it cannot.
bool RenameOver(const std::string& from, const std::string& to);

// std::fopen for a path in UTF-8.
std::FILE* OpenFile(const std::string& path, const char* mode);
// The save lock of a data folder: an advisory lock on the lock file at the
// path (made when missing), held by one save of Quorel.ini at a time, so two
// copies of the game never read, merge and write it at once. LockSaves waits
// while another copy holds it, at most kLongestSaveLockWaitMs, and returns
// whether it holds the lock now; where no lock file can be opened (a folder
// that takes no new files, or one that is gone) or the wait runs out, the
// save goes ahead without it. UnlockSaves lets it go; the system lets it go
// too when a copy dies, so a crash never leaves the folder locked.
// (Windows: LockFileEx on the lock file.)
constexpr int kLongestSaveLockWaitMs = 5000;
bool LockSaves(const std::string& lockPath);
void UnlockSaves();

// Brings the data folder up to date with what other copies of the game have
// saved. On a desktop they share the disk and there is nothing to do; a page
// keeps the folder in memory and reloads it from the browser's storage,
// which every tab of the site shares.
void ReloadDataFolder();

// A file written for the player to take away (the score export). On the
// desktop it already lies in the player's folder; a page offers it as a
// download.
void OfferFileToPlayer(const std::string& path);

// A new, empty folder in the system's folder for temporary files, named
// `prefix` and a random tail, for tools and tests that must not touch a
// player's files; empty when none could be made. Not in the browser build.
std::string MakeScratchFolder(const std::string& prefix);
// A file the player handed the game while it runs (a replay chosen on the
// page), once; the desktop takes its files on the command line and never
// has one.
std::optional<std::vector<uint8_t>> TakeFileFromPlayer();
// One line for the player about that file (the page shows it).
void ReportToPlayer(const std::string& line);
// Replay files for the player to take away, beside the score export. On the
// desktop they already lie in the player's folder; a page offers each one
// as a link to download.
void OfferReplaysToPlayer(const std::vector<std::string>& paths);
