// A broken-down time read as UTC, which the systems' C libraries name
// differently (timegm, _mkgmtime); in local_date_*.cpp.
#pragma once

#include <cstdint>
#include <ctime>

// Seconds since 1970; -1 where the time cannot be told.
int64_t UtcSeconds(std::tm& utc);
