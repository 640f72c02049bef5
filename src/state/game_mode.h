// The six game modes: 60, 90 and 120 seconds, each plain and Wired (3..5).
#pragma once

#include <cstdint>

constexpr int32_t kGameModeCount = 6;
