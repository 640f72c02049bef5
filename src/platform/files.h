// Putting saved files on the disk for good: a save that must survive a power
// cut flushes the new file before it takes the old one's name, and the
// folder after it. And handing a written file to the player.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Asks the system to write the file's or the folder's content through to the
// disk before it returns. False when it cannot be opened or flushed.
bool FlushToDisk(const std::string& path);

// A file written for the player to take away (the score export). On the
// desktop it already lies in the player's folder; a page offers it as a
// download.
void OfferFileToPlayer(const std::string& path);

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
