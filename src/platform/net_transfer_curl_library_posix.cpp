// libcurl through the system's loader rather than SDL's, which would leave
// its error text behind in the transfer thread.
#include <dlfcn.h>

#include "platform/net_transfer_curl_library.h"

namespace {

// The library as Debian's libcurl4 installs it, or its GnuTLS build.
constexpr const char* kLibraryNames[] = {"libcurl.so.4", "libcurl-gnutls.so.4"};

}  // namespace

void* OpenCurlObject(const std::string& testName) {
    if (!testName.empty()) return dlopen(testName.c_str(), RTLD_NOW | RTLD_LOCAL);
    for (const char* name : kLibraryNames) {
        if (void* object = dlopen(name, RTLD_NOW | RTLD_LOCAL)) return object;
    }
    return nullptr;
}

void* CurlObjectEntry(void* object, const char* name) { return dlsym(object, name); }
