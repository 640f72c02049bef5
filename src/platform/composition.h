// The desktop compositor switch of Windows (dwmapi.dll): Vista and 7 let a
// program turn composition off, later versions keep it on and ignore the
// request. Every other system lacks the library, so there both operations
// answer 0 and change nothing. Loaded by name, so no build needs it.
#pragma once

#include <cstdint>

int32_t QueryComposition();
int32_t SetComposition(int32_t on);
