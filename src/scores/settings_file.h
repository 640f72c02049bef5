// The settings file beside the program, and the text export of all tables.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "scores/settings_payload.h"

// Reads Quorel.ini in the start directory, or applies the defaults when it is
// missing or unreadable; then ranks all six tables.
void LoadSettings();
// Writes Quorel.ini in its container, safely (scores/safe_save.h): the old
// file is replaced only once the new one is complete and on the disk. When
// another copy of the game has saved since this copy last read or wrote the
// file, its tables are merged in first (scores/score_merge.h), and its
// options stay where this copy has not changed them; all under the data
// folder's save lock. Returns whether Quorel.ini now holds this copy's
// tables. A failed save says so: one line on stderr with the reason, and
// StatusText reads why (game.scores.saveFailure too); the tables stay in
// memory, so the next save tries again with all of them.
bool SaveSettings();
// Writes all six tables as Quorel.hex in the working directory while the
// score screen is active, reporting through StatusText and the sounds.
void ExportScoreText();

// Takes options and tables from the payload of the player's own Quorel.ini,
// or the defaults when it cannot be read whole; ranks all six tables either
// way. Returns whether the payload was read.
bool ApplySettingsPayload(std::span<const uint8_t> payload);
std::string SettingsPath();
// The payload of the player's own Quorel.ini, or no data. It may be as large
// as a container may say (a file saved before names were bounded).
std::optional<std::vector<uint8_t>> ReadSettingsContainer(const std::string& path);
// The payload of a score server's file, or no data: a container that states
// more than any score file can hold is turned away unread.
std::optional<std::vector<uint8_t>> SettingsPayloadOf(std::span<const uint8_t> container);
// The bytes of Quorel.ini as they are now; empty when there is none (or one
// too large for any settings file).
std::vector<uint8_t> SettingsFileBytes();
// The content of the bytes of a player's own Quorel.ini, or false when they
// do not read as one.
bool ReadOwnSettings(std::span<const uint8_t> file, SettingsContent& content);
// The options and tables as they are in memory.
SettingsContent CurrentSettings();
