// What a program is given when it starts, on Linux: its arguments as they
// stand, and the terminal it was started from, which it writes to already.
#include "platform/platform.h"

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void ConnectStartingConsole() {}
