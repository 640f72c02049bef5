// The few options the installed command takes. Parsing is a pure function so
// that every accepted and refused form is testable without starting a window.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr int32_t kLargestScaleOption = 4;

struct LaunchRequest {
    enum class Action { Play, ShowHelp, ShowVersion, Refuse, Verify };
    Action action = Action::Play;
    int32_t scale = 0;  // 1..4, or 0 to take the largest that fits the display
    bool fullscreen = false;
    std::vector<std::string> replayFiles;  // Verify: every file; Play: the one to challenge, or none
    std::string recordFolder;              // Play: where to keep every game's replay too, or empty
    std::string error;    // the one line shown for Refuse
    std::string warning;  // a line worth showing before play, or empty
};

// Reads the arguments after the program's name. `scaleVariable` is the value
// of QUOREL_SCALE, or null when it is not set; --scale wins over it.
LaunchRequest ParseCommandLine(std::span<const std::string_view> arguments, const char* scaleVariable);
std::string HelpText();
