#!/usr/bin/python3
"""Writes the game's tune, an original composition, as assets/tune.qtune.

    /usr/bin/python3 tools/make_tune.py [output file] [--only TRACK,TRACK...]

With --only, every other track is left silent: for listening to parts alone
(tools/render_audio renders a tune file given to it).

The composition is written out below as data: instruments, chord
progressions, melodies, bass and drum patterns, and the order of sections.
130 bars of 4/4 at 125 beats per minute last exactly 249.6 s, the period
after which the game restarts the music. The file format is described in
src/media/synth/tune_format.h.
"""
import os
import struct
import sys

TICKS_PER_BEAT = 12
BEATS_PER_MINUTE = 125
BAR = 4 * TICKS_PER_BEAT
STEP = TICKS_PER_BEAT // 4  # a sixteenth note
BARS = 130
ECHO_TICKS = 9  # a dotted eighth
ECHO_FEEDBACK = 0.38
ECHO_LEVEL = 0.32
MASTER_GAIN = 0.5

# --- instruments -------------------------------------------------------------

SINE, TRIANGLE, SAW, PULSE, NOISE = range(5)
OFF, LOW, HIGH, BAND = range(4)

INSTRUMENTS = {
    "lead": dict(wave1=SAW, wave2=PULSE, level2=0.5, cents2=7, attack=6, decay=300, sustain=0.7, release=160,
                 filter=LOW, cutoff=1700, resonance=0.25, sweep=1.5, sweep_ms=250, keytrack=0.5,
                 vibrato_cents=12, vibrato_hz=5.5, gain=0.30),
    "bell": dict(wave1=SINE, wave2=SINE, level2=0.22, semis2=19, attack=2, decay=700, sustain=0.0, release=300,
                 gain=0.42),
    "pad": dict(wave1=SAW, wave2=SAW, level2=1.0, cents2=12, attack=450, decay=1200, sustain=0.8, release=600,
                filter=LOW, cutoff=850, resonance=0.1, keytrack=0.3, gain=0.125),
    "arp": dict(wave1=PULSE, pulse_width=0.3, attack=2, decay=170, sustain=0.0, release=60, filter=LOW,
                cutoff=1400, resonance=0.3, sweep=2.0, sweep_ms=80, keytrack=0.4, gain=0.20),
    "bass": dict(wave1=SAW, wave2=PULSE, level2=0.6, semis2=-12, attack=3, decay=250, sustain=0.6, release=50,
                 filter=LOW, cutoff=320, resonance=0.35, sweep=2.0, sweep_ms=120, keytrack=0.5, gain=0.22),
    "kick": dict(wave1=SINE, attack=1, decay=300, sustain=0.0, release=40, pitch_sweep=36, pitch_ms=55,
                 gain=0.70),
    "snare": dict(wave1=NOISE, wave2=TRIANGLE, level2=0.7, attack=1, decay=170, sustain=0.0, release=40,
                  filter=HIGH, cutoff=350, resonance=0.1, pitch_sweep=7, pitch_ms=30, gain=0.5),
    "hat": dict(wave1=NOISE, attack=1, decay=45, sustain=0.0, release=20, filter=HIGH, cutoff=7500,
                resonance=0.2, gain=0.21),
    "openhat": dict(wave1=NOISE, attack=2, decay=230, sustain=0.0, release=40, filter=HIGH, cutoff=6500,
                    resonance=0.2, gain=0.12),
    "crash": dict(wave1=NOISE, attack=2, decay=1500, sustain=0.0, release=200, filter=HIGH, cutoff=4200,
                  resonance=0.05, gain=0.10),
}

# name: (instrument, volume, pan -1..1, echo send)
TRACKS = {
    "lead": ("lead", 1.0, 0.0, 0.28),
    "harmony": ("lead", 0.7, -0.3, 0.2),
    "bell": ("bell", 0.9, 0.3, 0.45),
    "pad": ("pad", 1.0, 0.0, 0.12),
    "arp": ("arp", 1.0, -0.35, 0.5),
    "bass": ("bass", 1.0, 0.0, 0.0),
    "kick": ("kick", 1.0, 0.0, 0.0),
    "snare": ("snare", 1.0, 0.05, 0.12),
    "hat": ("hat", 1.0, 0.3, 0.0),
    "openhat": ("openhat", 1.0, 0.3, 0.05),
    "crash": ("crash", 1.0, -0.25, 0.1),
}

# --- harmony -----------------------------------------------------------------

CHORDS = {  # root pitch class and the triad's intervals
    "Am": (9, (0, 3, 7)), "Dm": (2, (0, 3, 7)), "Em": (4, (0, 3, 7)),
    "C": (0, (0, 4, 7)), "F": (5, (0, 4, 7)), "G": (7, (0, 4, 7)), "E": (4, (0, 4, 7)),
}

PROGRESSION_A = ["Am", "F", "C", "G", "Am", "F", "C", "E"]
PROGRESSION_B = ["Dm", "Am", "F", "E", "Dm", "Am", "F", "E"]
PROGRESSION_C = ["F", "G", "Em", "Am", "Dm", "G", "C", "C"]
PROGRESSION_BREAK = ["F", "G", "Em", "Am", "F", "G", "E", "E"]

# --- melodies: one string per bar, NOTE/sixteenths, "-" for a rest -----------

THEME_A = [
    "A4/2 C5/2 E5/4 D5/2 C5/2 E5/4",
    "F5/6 E5/2 C5/4 A4/4",
    "G4/2 C5/2 E5/4 G5/4 E5/4",
    "D5/6 B4/2 G4/4 -/4",
    "A4/2 C5/2 E5/4 A5/4 G5/2 E5/2",
    "F5/4 A5/4 G5/2 F5/2 E5/4",
    "E5/4 D5/2 C5/2 D5/4 E5/4",
    "B4/4 E5/4 G#4/4 B4/4",
]
THEME_A_RISING_END = [
    "E5/4 G5/4 C6/4 B5/4",
    "B5/6 G#5/2 E5/4 -/4",
]
THEME_A_ORNAMENTED = [
    "A4/1 B4/1 C5/2 E5/4 D5/1 C5/1 B4/1 C5/1 E5/4",
    "F5/6 E5/1 D5/1 C5/4 A4/4",
    "G4/1 A4/1 C5/2 E5/4 G5/4 E5/2 D5/2",
    "D5/6 B4/2 G4/2 A4/2 B4/4",
    "A4/2 C5/2 E5/4 A5/4 G5/1 A5/1 G5/1 E5/1",
    "F5/4 A5/4 C6/2 A5/2 F5/4",
    "E5/4 D5/2 C5/2 G5/4 E5/4",
    "B4/4 E5/4 G#5/4 B5/4",
]
THEME_B = [
    "D5/4 F5/4 A5/6 G5/2",
    "E5/8 C5/4 A4/4",
    "F5/4 E5/2 D5/2 C5/4 A4/4",
    "G#4/8 B4/4 E5/4",
    "F5/4 A5/4 D6/6 C6/2",
    "A5/8 E5/4 C5/4",
    "D5/2 C5/2 A4/4 C5/4 F5/4",
    "E5/12 -/4",
]
THEME_B_HIGH_END = [
    "F5/2 G5/2 A5/4 C6/4 D6/4",
    "E6/8 C6/4 A5/4",
    "C6/4 A5/2 F5/2 A5/4 G5/4",
    "G#5/8 B5/4 E5/4",
]
THEME_C = [
    "C5/2 F5/2 A5/4 G5/2 F5/2 E5/4",
    "D5/4 G5/4 B4/4 D5/4",
    "E5/6 G5/2 B5/4 A5/2 G5/2",
    "A5/12 -/4",
    "F5/4 E5/2 D5/2 A4/4 D5/4",
    "B4/4 D5/4 G5/4 F5/4",
    "E5/8 G5/4 C6/4",
    "C6/12 -/4",
]
THEME_C_OPEN_END = [
    "E5/4 G5/4 C6/4 E6/4",
    "D6/8 C6/4 G5/4",
]
BREAK_TUNE = [  # a slow bell line over the first break
    "C6/8 A5/8", "B5/8 D6/8", "E6/12 -/4", "C6/8 E6/8",
    "A5/8 C6/8", "B5/8 G5/8", "G#5/16", "B5/12 -/4",
]

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
MINOR_SCALE = [9, 11, 0, 2, 4, 5, 7]  # A natural minor, as pitch classes


def midi_of(name):
    pitch = NOTE_NAMES[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        pitch += 1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + pitch


def parse_bar(text):
    """(offset in ticks, note or None, length in ticks) for each note of a bar."""
    notes, at = [], 0
    for token in text.split():
        name, sixteenths = token.split("/")
        length = int(sixteenths) * STEP
        notes.append((at, None if name == "-" else midi_of(name), length))
        at += length
    assert at == BAR, "bar does not add up: " + text
    return notes


def third_below(note):
    """The note a third lower in A minor (a raised G counts as G)."""
    pitch_class = note % 12
    if pitch_class == 8:
        pitch_class, note = 7, note - 1
    degree = MINOR_SCALE.index(pitch_class)
    target = MINOR_SCALE[(degree - 2) % 7]
    return note - ((pitch_class - target) % 12)


def chord_tones(chord, low, high):
    """The chord's tones between low and high, in rising order."""
    root, intervals = CHORDS[chord]
    pitch_classes = {(root + i) % 12 for i in intervals}
    return [n for n in range(low, high + 1) if n % 12 in pitch_classes]


def chord_root(chord, low):
    root = CHORDS[chord][0]
    return low + (root - low) % 12


# --- the score ---------------------------------------------------------------

class Score:
    def __init__(self):
        self.events = {name: [] for name in TRACKS}

    def note(self, track, tick, note, velocity, length):
        assert 0 <= tick and tick + length <= BARS * BAR and 1 <= velocity <= 127
        self.events[track].append((tick, note, velocity, length))

    def melody(self, track, first_bar, bars, velocity, shift=0, harmonize=False, legato=0.92):
        for i, text in enumerate(bars):
            for offset, note, length in parse_bar(text):
                if note is None:
                    continue
                note = third_below(note) if harmonize else note
                accent = 8 if offset % BAR == 0 else (4 if offset % TICKS_PER_BEAT == 0 else 0)
                held = max(1, int(length * legato))
                self.note(track, (first_bar + i) * BAR + offset, note + shift, min(127, velocity + accent), held)


def pads(score, first_bar, chords, velocity, length=BAR - 2):
    for i, chord in enumerate(chords):
        for note in chord_tones(chord, 55, 66):
            score.note("pad", (first_bar + i) * BAR, note, velocity, length)


def arpeggio(score, first_bar, chords, velocity, pattern=(0, 1, 2, 3, 2, 1, 2, 3)):
    for i, chord in enumerate(chords):
        tones = chord_tones(chord, 62, 86)
        for step in range(16):
            tone = tones[pattern[step % len(pattern)] + (2 if step >= 8 else 0)]
            lift = 12 if step in (3, 11) else 0
            swell = 10 if step % 4 == 0 else 0
            score.note("arp", (first_bar + i) * BAR + step * STEP, tone + lift - 12 * (tone + lift > 88),
                       velocity + swell, 2)


BASS_PATTERNS = {  # (sixteenth, interval above the root, length in sixteenths)
    "long": [(0, 0, 15)],
    "half": [(0, 0, 7), (8, 0, 5), (14, 7, 2)],
    "pulse": [(s, 12 if s in (6, 14) else 0, 1.7) for s in range(0, 16, 2)],
    "sync": [(0, 0, 2.5), (3, 0, 1), (6, 12, 1), (8, 0, 2), (10, 7, 1), (11, 0, 1), (14, 12, 1.5)],
    "drive": [(s, 12 if s in (3, 11) else (7 if s == 14 else 0), 0.8) for s in range(16)],
}


def bass(score, first_bar, chords, pattern, velocity):
    for i, chord in enumerate(chords):
        root = chord_root(chord, 33)
        for step, interval, sixteenths in BASS_PATTERNS[pattern]:
            accent = 12 if step % 4 == 0 else 0
            score.note("bass", (first_bar + i) * BAR + step * STEP, root + interval, velocity + accent,
                       max(1, int(sixteenths * STEP)))


DRUM_PATTERNS = {  # per track: the sixteenths that sound in a bar
    "four": {"kick": [0, 4, 8, 12], "snare": [4, 12], "hat": [2, 6, 10, 14, 0, 4, 8, 12]},
    "four_open": {"kick": [0, 4, 8, 12], "snare": [4, 12], "hat": [0, 1, 4, 5, 8, 9, 12, 13, 15],
                  "openhat": [2, 6, 10, 14]},
    "broken": {"kick": [0, 6, 10], "snare": [4, 12], "hat": list(range(16)), "openhat": [14]},
    "half": {"kick": [0, 10], "snare": [8], "hat": [0, 2, 4, 6, 8, 10, 12, 14]},
    "hats": {"hat": [0, 2, 4, 6, 8, 10, 12, 14]},
    "pulse": {"kick": [0, 4, 8, 12], "hat": list(range(16))},
    "light": {"kick": [0, 8], "hat": [2, 6, 10, 14]},
}
DRUM_NOTES = {"kick": 36, "snare": 55, "hat": 80, "openhat": 80, "crash": 80}


def drums(score, first_bar, bars, pattern, velocity, fills=True):
    for bar in range(first_bar, first_bar + bars):
        fill = fills and (bar - first_bar) % 8 == 7
        for track, steps in DRUM_PATTERNS[pattern].items():
            for step in steps:
                if fill and step >= 12 and track in ("snare", "openhat"):
                    continue
                accent = 14 if step % 4 == 0 else (6 if step % 2 == 0 else 0)
                score.note(track, bar * BAR + step * STEP, DRUM_NOTES[track], min(127, velocity + accent - 14), 2)
        if fill:
            for step in (12, 13, 14, 15):
                score.note("snare", bar * BAR + step * STEP, DRUM_NOTES["snare"], velocity - 30 + 8 * (step - 12), 2)


def crash(score, bar, velocity=100):
    score.note("crash", bar * BAR, DRUM_NOTES["crash"], velocity, 4)


def snare_rise(score, bar):
    for step in range(8, 16):
        score.note("snare", bar * BAR + step * STEP, DRUM_NOTES["snare"], 40 + 9 * (step - 8), 2)


def counter_line(score, first_bar, chords, velocity):
    """Long bell notes on each chord's third and fifth, high up."""
    for i, chord in enumerate(chords):
        tones = chord_tones(chord, 72, 84)
        score.note("bell", (first_bar + i) * BAR, tones[1], velocity, 7 * STEP)
        score.note("bell", (first_bar + i) * BAR + 8 * STEP, tones[2], velocity - 10, 7 * STEP)


# --- the sections, in order --------------------------------------------------

def intro(score, bar):
    pads(score, bar, PROGRESSION_A, 80)
    arpeggio(score, bar + 4, PROGRESSION_A[4:], 55)
    bass(score, bar + 4, PROGRESSION_A[4:], "long", 70)
    drums(score, bar + 4, 4, "hats", 60, fills=False)
    snare_rise(score, bar + 7)
    return bar + 8


def part_a1(score, bar):
    crash(score, bar)
    chords = PROGRESSION_A * 2
    pads(score, bar, chords, 70)
    bass(score, bar, chords, "pulse", 90)
    drums(score, bar, 16, "four", 100)
    score.melody("lead", bar, THEME_A, 96)
    score.melody("lead", bar + 8, THEME_A[:6] + THEME_A_RISING_END, 100)
    return bar + 16


def part_b1(score, bar):
    crash(score, bar)
    chords = PROGRESSION_B * 2
    pads(score, bar, chords, 70)
    bass(score, bar, chords, "sync", 92)
    drums(score, bar, 16, "broken", 98)
    arpeggio(score, bar, chords, 45)
    score.melody("lead", bar, THEME_B, 98)
    score.melody("lead", bar + 8, THEME_B[:4] + THEME_B_HIGH_END, 100)
    return bar + 16


def break_one(score, bar):
    pads(score, bar, PROGRESSION_BREAK, 95)
    bass(score, bar, PROGRESSION_BREAK, "long", 80)
    arpeggio(score, bar, PROGRESSION_BREAK, 50, pattern=(0, 2, 1, 3))
    score.melody("bell", bar, BREAK_TUNE, 88, legato=1.0)
    drums(score, bar, 4, "hats", 55, fills=False)
    drums(score, bar + 4, 4, "light", 80)
    snare_rise(score, bar + 7)
    return bar + 8


def part_a2(score, bar):
    crash(score, bar)
    chords = PROGRESSION_A * 2
    pads(score, bar, chords, 70)
    bass(score, bar, chords, "sync", 92)
    drums(score, bar, 16, "four_open", 100)
    score.melody("lead", bar, THEME_A_ORNAMENTED, 98)
    score.melody("lead", bar + 8, THEME_A_ORNAMENTED, 100)
    score.melody("bell", bar + 8, THEME_A_ORNAMENTED, 60, shift=12)
    return bar + 16


def part_c(score, bar):
    crash(score, bar, 90)
    chords = PROGRESSION_C * 2
    pads(score, bar, chords, 85)
    bass(score, bar, chords, "half", 90)
    drums(score, bar, 16, "half", 96)
    arpeggio(score, bar, chords, 58)
    score.melody("bell", bar, THEME_C, 100, legato=1.0)
    score.melody("bell", bar + 8, THEME_C[:6] + THEME_C_OPEN_END, 104, legato=1.0)
    score.melody("lead", bar + 8, THEME_C[:6] + THEME_C_OPEN_END, 70, shift=-12)
    return bar + 16


def part_b2(score, bar):
    crash(score, bar)
    chords = PROGRESSION_B * 2
    pads(score, bar, chords, 70)
    bass(score, bar, chords, "drive", 84)
    drums(score, bar, 16, "broken", 102)
    counter_line(score, bar, chords, 70)
    score.melody("lead", bar, THEME_B, 100)
    score.melody("harmony", bar, THEME_B, 80, harmonize=True)
    score.melody("lead", bar + 8, THEME_B[:4] + THEME_B_HIGH_END, 104)
    score.melody("harmony", bar + 8, THEME_B[:4] + THEME_B_HIGH_END, 82, harmonize=True)
    return bar + 16


def break_two(score, bar):
    pads(score, bar, PROGRESSION_A, 75)
    bass(score, bar, PROGRESSION_A, "sync", 100)
    drums(score, bar, 8, "pulse", 96)
    arpeggio(score, bar + 4, PROGRESSION_A[4:], 52, pattern=(3, 2, 1, 0))
    snare_rise(score, bar + 7)
    return bar + 8


def part_a3(score, bar):
    crash(score, bar, 110)
    chords = PROGRESSION_A * 2
    pads(score, bar, chords, 72)
    bass(score, bar, chords, "pulse", 96)
    drums(score, bar, 16, "four_open", 104)
    arpeggio(score, bar, chords, 42)
    score.melody("lead", bar, THEME_A, 100)
    score.melody("harmony", bar, THEME_A, 78, harmonize=True)
    score.melody("lead", bar + 8, THEME_A[:6] + THEME_A_RISING_END, 104)
    score.melody("harmony", bar + 8, THEME_A[:6] + THEME_A_RISING_END, 80, harmonize=True)
    counter_line(score, bar + 8, chords[8:], 62)
    return bar + 16


def outro(score, bar):
    crash(score, bar, 80)
    pads(score, bar, PROGRESSION_A[:4], 80)
    arpeggio(score, bar, PROGRESSION_A[:4], 44)
    bass(score, bar, PROGRESSION_A[:4], "half", 80)
    drums(score, bar, 4, "light", 78, fills=False)
    score.melody("bell", bar, THEME_A[:4], 84, legato=1.0)
    # The close: F, E, then A minor held for two bars and left to ring out.
    pads(score, bar + 4, ["F", "E"], 85)
    for note in chord_tones("Am", 55, 66) + [45]:
        score.note("pad", (bar + 6) * BAR, note, 90, 2 * BAR - STEP)
    score.note("bass", (bar + 4) * BAR, 41, 80, BAR - STEP)
    score.note("bass", (bar + 5) * BAR, 40, 80, BAR - STEP)
    score.note("bass", (bar + 6) * BAR, 33, 84, 2 * BAR - 2 * STEP)
    score.note("lead", (bar + 4) * BAR, 72, 84, BAR - STEP)
    score.note("lead", (bar + 5) * BAR, 71, 80, BAR - STEP)
    score.note("lead", (bar + 6) * BAR, 69, 84, 2 * BAR - 2 * STEP)
    score.note("bell", (bar + 6) * BAR, 81, 70, BAR)
    return bar + 10


SECTIONS = [intro, part_a1, part_b1, break_one, part_a2, part_c, part_b2, break_two, part_a3, outro]


def compose():
    score = Score()
    bar = 0
    for section in SECTIONS:
        bar = section(score, bar)
    assert bar == BARS, bar
    return score


# --- writing the file --------------------------------------------------------

def pack_instrument(sound):
    def ms(key):
        return int(sound.get(key, 0))

    return struct.pack(
        "<BBBbbBHHBBHHBbHbBHBBH4x",
        sound["wave1"], sound.get("wave2", SINE), round(sound.get("level2", 0.0) * 255),
        sound.get("semis2", 0), sound.get("cents2", 0), round(sound.get("pulse_width", 0.5) * 256),
        ms("attack"), ms("decay"), round(sound["sustain"] * 255), sound.get("filter", OFF), ms("release"),
        sound.get("cutoff", 0), round(sound.get("resonance", 0.0) * 255), round(sound.get("sweep", 0.0) * 8),
        ms("sweep_ms"), sound.get("pitch_sweep", 0), round(sound.get("keytrack", 0.0) * 255), ms("pitch_ms"),
        sound.get("vibrato_cents", 0), round(sound.get("vibrato_hz", 0.0) * 10), round(sound["gain"] * 1024))


def pack_events(events):
    out, previous = [], 0
    for tick, note, velocity, length in sorted(events):
        delta = tick - previous
        assert 0 <= delta < 65536 and 0 < length < 65536
        out.append(struct.pack("<HBBH", delta, note, velocity, length))
        previous = tick
    return b"".join(out)


def tune_image(score):
    names = list(INSTRUMENTS)
    instruments = b"".join(pack_instrument(INSTRUMENTS[name]) for name in names)
    tracks, events = b"", b""
    for name, (instrument, volume, pan, send) in TRACKS.items():
        tracks += struct.pack("<BBbBI", names.index(instrument), round(volume * 255), round(pan * 127),
                              round(send * 255), len(score.events[name]))
        events += pack_events(score.events[name])
    size = 24 + len(instruments) + len(tracks) + len(events)
    header = struct.pack("<4sBBHIBBBBHBBI", b"QTUN", 1, TICKS_PER_BEAT, BEATS_PER_MINUTE, BARS * BAR,
                         len(names), len(TRACKS), ECHO_TICKS, round(ECHO_FEEDBACK * 256),
                         round(MASTER_GAIN * 4096), round(ECHO_LEVEL * 256), 0, size)
    return header + instruments + tracks + events


def main():
    args = sys.argv[1:]
    only = None
    if "--only" in args:
        at = args.index("--only")
        only = set(args[at + 1].split(","))
        del args[at:at + 2]
    path = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "assets", "tune.qtune")
    score = compose()
    if only is not None:
        for name in score.events:
            if name not in only:
                score.events[name] = []
    image = tune_image(score)
    with open(path, "wb") as out:
        out.write(image)
    notes = sum(len(events) for events in score.events.values())
    print("tune: %d notes, %d bytes, %.1f s" % (notes, len(image), BARS * BAR * 60.0 / (BEATS_PER_MINUTE * TICKS_PER_BEAT)))


if __name__ == "__main__":
    main()
