// libcurl on Windows: the libcurl.dll that comes with the game, in the
// program's folder, or a libcurl-4.dll as MSYS2 and other builds name it.
// Only the program's folder and Windows' own are searched, never the current
// folder or the PATH, so no stray DLL of that name is ever loaded.
#include <windows.h>

#include "platform/net_transfer_curl_library.h"
#include "platform/wide_text.h"

namespace {

constexpr const wchar_t* kLibraryNames[] = {L"libcurl.dll", L"libcurl-4.dll"};
constexpr DWORD kSafeSearch = LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;

}  // namespace

// A test names its file by its full path or a name nothing has.
void* OpenCurlObject(const std::string& testName) {
    if (!testName.empty()) return LoadLibraryExW(WideFromUtf8(testName).c_str(), nullptr, kSafeSearch);
    for (const wchar_t* name : kLibraryNames) {
        if (HMODULE object = LoadLibraryExW(name, nullptr, kSafeSearch)) return object;
    }
    return nullptr;
}

void* CurlObjectEntry(void* object, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(object), name));
}
