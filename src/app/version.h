// The version the info page shows.
#pragma once

constexpr const char* kVersionText = "quorel v1.05";
