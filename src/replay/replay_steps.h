// The step records of a replay: what each event wait brought (its tick, the
// event kind and a typed character's code), where the pointer was when a
// pass looked and it had moved, and the date a name entry read. Most passes
// take one byte: a wait with nothing in it, 15 or 16 ms after the last.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct ReplayStep {
    enum class Kind : uint8_t { Wait, Cursor, Date, Broken };
    Kind kind = Kind::Broken;
    uint32_t delta = 0;  // Wait: ms since the wait before (or since the start)
    int32_t event = 0;   // Wait: the event kind
    int32_t charCode = 0;
    int32_t dx = 0;  // Cursor: the move since the last cursor record
    int32_t dy = 0;
    int32_t date = 0;  // Date
};

void AppendWaitStep(std::vector<uint8_t>& steps, uint32_t delta, int32_t event, int32_t charCode);
void AppendCursorStep(std::vector<uint8_t>& steps, int32_t dx, int32_t dy);
void AppendDateStep(std::vector<uint8_t>& steps, int32_t date);

// The record at `at`, which moves past it; Broken for bytes that are no
// record (then `at` stays).
ReplayStep ReadStep(std::span<const uint8_t> steps, size_t& at);

// Whether the steps are well made and hold exactly `waits` wait records.
bool StepsHoldWaits(std::span<const uint8_t> steps, uint32_t waits);
