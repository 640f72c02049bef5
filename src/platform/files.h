// Putting saved files on the disk for good: a save that must survive a power
// cut flushes the new file before it takes the old one's name, and the
// folder after it.
#pragma once

#include <string>

// Asks the system to write the file's or the folder's content through to the
// disk before it returns. False when it cannot be opened or flushed.
bool FlushToDisk(const std::string& path);
