/*
 * Turns the argument list into one LaunchRequest, with no side effects. ParseCommandLine first
 * applies the QUOREL_SCALE value, then walks the arguments left to right, sharing one index with
 * ValueOf and TakePathOption, which may step it past an option's value. Help, version, --verify
 * and any error end the walk at once, so later arguments are never read. A valid --scale clears
 * the warning the variable may have left.
 */
#include "app/command_line.h"

#include <charconv>
#include <optional>

#include "platform/player_folder.h"

namespace {

// A whole number 1..4 with nothing around it, or 0.
int32_t ScaleFrom(std::string_view text) {
    int32_t value = 0;
    // from_chars must use up the whole text: "3" gives 3, but "3x" stops at 'x' and "" fails, and
    // both give 0.
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size()) return 0;
    // A number that parses but is out of range, such as "7" or "-1", also gives 0.
    return value >= 1 && value <= kLargestScaleOption ? value : 0;
}

// Only the action and the error line matter here; every other field keeps its default.
LaunchRequest Refused(std::string error) {
    LaunchRequest request;
    request.action = LaunchRequest::Action::Refuse;
    request.error = std::move(error);
    return request;
}

std::string ScaleError() { return "--scale needs a whole number from 1 to " + std::to_string(kLargestScaleOption); }

void ApplyScaleVariable(LaunchRequest& request, const char* scaleVariable) {
    // An unset or empty variable leaves scale at 0 with no warning.
    if (scaleVariable == nullptr || *scaleVariable == 0) return;
    request.scale = ScaleFrom(scaleVariable);
    // A bad variable only warns and lets the display decide; a bad --scale refuses the whole
    // command line.
    if (request.scale == 0) {
        request.warning = "QUOREL_SCALE=" + std::string(scaleVariable) + " is not a whole number from 1 to " +
                          std::to_string(kLargestScaleOption) + "; the display decides the scale";
    }
}

// An option's value: "--name=value", or the next argument.
std::optional<std::string_view> ValueOf(std::span<const std::string_view> arguments, size_t& i,
                                        std::string_view name) {
    // "--record=out" leaves "=out" and returns "out". "--record" alone leaves "" and takes the
    // next argument, stepping i so the loop skips it. At the last argument it returns nothing, and
    // "--record=" returns an empty value.
    std::string_view value = arguments[i].substr(name.size());
    if (value.starts_with('=')) return value.substr(1);
    if (!value.empty() || i + 1 >= arguments.size()) return std::nullopt;
    return arguments[++i];
}

bool IsOption(std::string_view argument, std::string_view name) {
    // The '=' is required, so "--recording" does not count as --record.
    return argument == name || argument.starts_with(std::string(name) + "=");
}

// --challenge FILE or --record FOLDER. Returns what is wrong, or nothing.
std::string TakePathOption(std::span<const std::string_view> arguments, size_t& i, LaunchRequest& request) {
    // IsOption has already matched one of the two names, so the prefix is enough to tell them
    // apart. A repeated option replaces the earlier value.
    const bool challenge = arguments[i].starts_with("--challenge");
    const auto value = ValueOf(arguments, i, challenge ? "--challenge" : "--record");
    if (!value || value->empty()) return challenge ? "--challenge needs a replay file" : "--record needs a folder";
    if (challenge) {
        request.replayFiles = {std::string(*value)};
    } else {
        request.recordFolder = *value;
    }
    return {};
}

// Every argument after --verify is a replay file.
LaunchRequest VerifyRequest(std::span<const std::string_view> files) {
    // This builds a fresh request, so scale, fullscreen, record folder and warning given before
    // --verify are dropped. Every later argument counts as a file, even one that starts with "--".
    if (files.empty()) return Refused("--verify needs at least one replay file");
    LaunchRequest request;
    request.action = LaunchRequest::Action::Verify;
    request.replayFiles.assign(files.begin(), files.end());
    return request;
}

}  // namespace

LaunchRequest ParseCommandLine(std::span<const std::string_view> arguments, const char* scaleVariable) {
    LaunchRequest request;
    ApplyScaleVariable(request, scaleVariable);
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // --verify is recognised only in exactly this form.
        if (argument == "--verify") return VerifyRequest(arguments.subspan(i + 1));
        if (IsOption(argument, "--challenge") || IsOption(argument, "--record")) {
            // i may now point at the consumed value; continue lets the loop's ++i step past it.
            if (std::string error = TakePathOption(arguments, i, request); !error.empty()) return Refused(error);
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            // Help and version return at once, so any arguments after them are never checked.
            request.action = LaunchRequest::Action::ShowHelp;
            return request;
        }
        if (argument == "--version") {
            request.action = LaunchRequest::Action::ShowVersion;
            return request;
        }
        if (argument == "--fullscreen") {
            request.fullscreen = true;
        } else if (argument == "--scale" || argument.starts_with("--scale=")) {
            // "--scale=2" leaves "=2", which becomes "2". "--scale 2" leaves "", takes the next
            // argument and advances i. A trailing "--scale" stays empty, which gives 0 and is
            // refused.
            std::string_view value = argument.substr(std::string_view("--scale").size());
            if (value.empty() && ++i < arguments.size()) value = arguments[i];
            if (value.starts_with('=')) value.remove_prefix(1);
            request.scale = ScaleFrom(value);
            if (request.scale == 0) return Refused(ScaleError());
            // The command line wins over QUOREL_SCALE, so that variable's warning no longer
            // applies.
            request.warning.clear();
        } else {
            // Any argument not matched above is refused, including a bare word.
            return Refused("unknown option '" + std::string(argument) + "' (see quorel --help)");
        }
    }
    return request;
}

// The data-folder paragraph from platform/player_folder.h is joined in between the option list and
// the replay line.
std::string HelpText() {
    return "Usage: quorel [--scale N] [--fullscreen] [--challenge FILE] [--record FOLDER]\n"
           "       quorel --verify FILE...\n"
           "A puzzle game: find the small pattern on the board before the clock runs out.\n"
           "\n"
           "  --scale N         show the game N times its size, N from 1 to 4\n"
           "                    (default: the largest that fits the screen; also QUOREL_SCALE=N)\n"
           "  --fullscreen      start in full screen; F11 switches it on and off\n"
           "  --challenge FILE  play a new game on the boards of this replay\n"
           "  --record FOLDER   also keep the replay of every game played in FOLDER\n"
           "  --verify FILE...  re-simulate each replay without a window and say whether it\n"
           "                    matches what it claims; exit status 0 only when all do\n"
           "  --help            show this help and leave\n"
           "  --version         show the version and leave\n"
           "\n" +
           std::string(kPlayerDataFolderHelp) +
           "The replay of every stored top score lies beside them (Quorel-*.qrp).\n";
}
