// The desktop compositor switch. It exists on one desktop system only; where
// its library is missing both operations answer 0 and change nothing.
#pragma once

#include <cstdint>

int32_t QueryComposition();
int32_t SetComposition(int32_t on);
