// Putting saved files on the disk for good: a save that must survive a power
// cut flushes the new file before it takes the old one's name, and the
// folder after it. And handing a written file to the player.
#pragma once

#include <string>

// Asks the system to write the file's or the folder's content through to the
// disk before it returns. False when it cannot be opened or flushed.
bool FlushToDisk(const std::string& path);

// A file written for the player to take away (the score export). On the
// desktop it already lies in the player's folder; a page offers it as a
// download.
void OfferFileToPlayer(const std::string& path);
