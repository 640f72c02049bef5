/*
 * Encodes replay step records into a byte vector and decodes them one at a time. A wait's lead
 * byte packs the event class in its top bits and a delta of 0 to 30, or 31 to say the delta
 * follows as a varint. Class 5 is followed by the event as a varint, and a char event by its code
 * byte. Leads 0xC0 and 0xC1 start cursor and date records. Higher leads are broken, which
 * StepsHoldWaits uses to reject a damaged stream.
 */
#include "replay/replay_steps.h"

#include "platform/platform.h"
#include "replay/replay_bytes.h"

namespace {

// A wait's lead byte is its event class times 32 plus its delta, with 31
// saying that the delta follows in full. Lead bytes from 0xC0 on are the
// other records.
enum : uint32_t {
    kClassNone,
    kClassMouseMove,
    kClassChar,
    kClassLeftButton,
    kClassOther,
    // The highest class, 5, gives at most 5 * 32 + 31 = 191 = 0xBF, so wait leads never collide
    // with 0xC0 or above.
    kClassAnyKind,
    kWholeDelta = 31,
    kCursorRecord = 0xC0,
    kDateRecord = 0xC1,
};

uint32_t ClassOf(int32_t event) {
    switch (event) {
        case kEventNone: return kClassNone;
        case kEventMouseMove: return kClassMouseMove;
        case kEventChar: return kClassChar;
        case kEventLeftButton: return kClassLeftButton;
        case kEventOther: return kClassOther;
        // Any event outside the four named kinds is marked by class 5, which makes the writer
        // append the event itself.
        default: return kClassAnyKind;
    }
}

int32_t EventOfClass(uint32_t eventClass) {
    switch (eventClass) {
        case kClassMouseMove: return kEventMouseMove;
        case kClassChar: return kEventChar;
        case kClassLeftButton: return kEventLeftButton;
        case kClassOther: return kEventOther;
        // Class 0 and class 5 land here. Class 5 never reaches this call, because ReadWait reads
        // its event as a varint instead.
        default: return kEventNone;
    }
}

void PutAll(std::vector<uint8_t>& steps, const ByteWriter& writer) {
    steps.insert(steps.end(), writer.bytes.begin(), writer.bytes.end());
}

ReplayStep ReadWait(ByteReader& reader, uint32_t lead) {
    ReplayStep step;
    step.kind = ReplayStep::Kind::Wait;
    const uint32_t eventClass = lead >> 5;
    // For example, lead 47 is class 1 with delta 15. Lead 63 is class 1 with a low 31, so the
    // delta comes from the varint.
    step.delta = (lead & kWholeDelta) == kWholeDelta ? TakeVarint(reader) : lead & kWholeDelta;
    step.event = eventClass == kClassAnyKind ? static_cast<int32_t>(TakeVarint(reader)) : EventOfClass(eventClass);
    // The writer adds the code byte whenever the event is a char. ClassOf always gives a char
    // class 2, so the byte is read after either path.
    if (step.event == kEventChar) step.charCode = static_cast<int32_t>(TakeByte(reader));
    return step;
}

}  // namespace

void AppendWaitStep(std::vector<uint8_t>& steps, uint32_t delta, int32_t event, int32_t charCode) {
    ByteWriter writer;
    const uint32_t eventClass = ClassOf(event);
    // A delta of 15 with no event is the single byte 15. A delta of 40 writes 31, then the varint
    // 40.
    PutByte(writer, eventClass * 32 + (delta < kWholeDelta ? delta : kWholeDelta));
    if (delta >= kWholeDelta) PutVarint(writer, delta);
    if (eventClass == kClassAnyKind) PutVarint(writer, static_cast<uint32_t>(event));
    if (event == kEventChar) PutByte(writer, static_cast<uint32_t>(charCode));
    PutAll(steps, writer);
}

void AppendCursorStep(std::vector<uint8_t>& steps, int32_t dx, int32_t dy) {
    ByteWriter writer;
    PutByte(writer, kCursorRecord);
    PutSignedVarint(writer, dx);
    PutSignedVarint(writer, dy);
    PutAll(steps, writer);
}

void AppendDateStep(std::vector<uint8_t>& steps, int32_t date) {
    ByteWriter writer;
    PutByte(writer, kDateRecord);
    PutI32(writer, date);
    PutAll(steps, writer);
}

ReplayStep ReadStep(std::span<const uint8_t> steps, size_t& at) {
    ByteReader reader{steps, at};
    const uint32_t lead = TakeByte(reader);
    ReplayStep step;
    // Leads below 0xC0 are waits; see the enum.
    if (lead < kCursorRecord) {
        step = ReadWait(reader, lead);
    } else if (lead == kCursorRecord) {
        step.kind = ReplayStep::Kind::Cursor;
        step.dx = TakeSignedVarint(reader);
        step.dy = TakeSignedVarint(reader);
    } else if (lead == kDateRecord) {
        step.kind = ReplayStep::Kind::Date;
        step.date = TakeI32(reader);
    } else {
        reader.failed = true;
    }
    // On failure the caller's position is left alone and the default step, whose kind is Broken,
    // is returned.
    if (reader.failed) return ReplayStep{};
    at = reader.at;
    return step;
}

bool StepsHoldWaits(std::span<const uint8_t> steps, uint32_t waits) {
    uint32_t counted = 0;
    for (size_t at = 0; at < steps.size();) {
        const ReplayStep step = ReadStep(steps, at);
        if (step.kind == ReplayStep::Kind::Broken) return false;
        // Counting stops as soon as it passes waits, so a forged stream with extra waits is
        // rejected without reading to its end.
        if (step.kind == ReplayStep::Kind::Wait && ++counted > waits) return false;
    }
    // Fewer waits than stated fail as well; the count must be exact.
    return counted == waits;
}
