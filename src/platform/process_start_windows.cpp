// What a program is given when it starts, on Windows. Its arguments come in
// the system's code page through main(), so they are read again, whole,
// from the wide command line. And the game is a windowed program, so that a
// double-click opens no console: Windows starts it without standard output,
// and when it was started from a console, what it prints (--help,
// --version, a refused option) belongs there.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "platform/platform.h"
#include "platform/wide_text.h"

namespace {

// Output sent to a file or a pipe already has its place.
bool IsConnected(DWORD stream) {
    const HANDLE handle = GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

std::vector<std::string> ProgramArguments(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
    LocalFree(wide);
    return arguments;
}

// Ctrl+C in that console is then no business of the game's.
void ConnectStartingConsole() {
    const bool output = IsConnected(STD_OUTPUT_HANDLE);
    const bool errors = IsConnected(STD_ERROR_HANDLE);
    if ((output && errors) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    SetConsoleCtrlHandler(nullptr, TRUE);
    if (!output) std::freopen("CONOUT$", "w", stdout);
    if (!errors) std::freopen("CONOUT$", "w", stderr);
}
