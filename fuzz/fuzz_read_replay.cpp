// Bytes as a replay file: whatever reads as a replay must write back to a
// file that reads the same, and its step records must read to their end
// (the reader has checked they do) without reaching past it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "replay/replay_file.h"
#include "replay/replay_steps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ReplayRead read = ReadReplayFile(std::span<const uint8_t>(data, size));
    if (!read.replay) {
        if (read.problem.empty()) std::abort();
        return 0;
    }
    const Replay& replay = *read.replay;
    uint32_t waits = 0;
    for (size_t at = 0; at < replay.steps.size();) {
        const ReplayStep step = ReadStep(replay.steps, at);
        if (step.kind == ReplayStep::Kind::Broken) std::abort();
        if (step.kind == ReplayStep::Kind::Wait) ++waits;
    }
    if (waits != replay.waits) std::abort();
    const ReplayRead again = ReadReplayFile(ReplayFileBytes(replay));
    if (!again.replay || again.replay->steps != replay.steps || again.replay->waits != replay.waits) std::abort();
    return 0;
}
