// The game's version as the info page and `quorel --version` show it.
#pragma once

constexpr const char* kVersionText = "quorel v1.05";
