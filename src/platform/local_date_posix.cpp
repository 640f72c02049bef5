#include <ctime>

#include "platform/platform_internal.h"
#include "platform/utc_seconds.h"

int64_t UtcSeconds(std::tm& utc) { return static_cast<int64_t>(timegm(&utc)); }

// The local wall-clock time read back as if it were UTC.
int32_t SystemDateStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int32_t>(UtcSeconds(local));
}
