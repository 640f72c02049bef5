#!/usr/bin/python3
"""Synthesizes the game's four sound effects and writes them as
assets/sound0.wav .. sound3.wav (PCM, mono, 16000 Hz, 16-bit).

    /usr/bin/python3 tools/make_sounds.py [output folder]

Everything is built from sine partials and envelopes, so the output is the
same on every run. Sound 3 is played by the game at twice its rate, an octave
up and half as long, so it is written an octave low and twice as slow.
"""
import os
import sys
import wave

import numpy as np

RATE = 16000
# The lengths the game relies on, in samples (1.616, 0.487, 0.993, 1.988 s).
LENGTHS = {0: 25856, 1: 7792, 2: 15888, 3: 31808}
NYQUIST_GUARD = 7600.0  # partials above this are left out


def times(count):
    return np.arange(count) / RATE


def note_hz(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def partials(freq, t, weights, phase_speed=None):
    """A tone from harmonic partials with the given weights, band-limited."""
    out = np.zeros_like(t)
    for k, weight in enumerate(weights, start=1):
        if freq * k > NYQUIST_GUARD:
            break
        out += weight * np.sin(2 * np.pi * freq * k * t)
    return out


def gliding_tone(f_start, f_end, t, weights, glide_time):
    """A tone whose pitch slides exponentially from f_start to f_end."""
    curve = np.minimum(t / glide_time, 1.0)
    freq = f_start * (f_end / f_start) ** curve
    phase = 2 * np.pi * np.cumsum(freq) / RATE
    out = np.zeros_like(t)
    for k, weight in enumerate(weights, start=1):
        if max(f_start, f_end) * k > NYQUIST_GUARD:
            break
        out += weight * np.sin(k * phase)
    return out


def envelope(t, attack, decay):
    """Linear attack, then exponential decay with time constant `decay`."""
    rise = np.clip(t / attack, 0.0, 1.0)
    fall = np.exp(-np.maximum(t - attack, 0.0) / decay)
    return rise * fall


def place(buffer, sound, start_seconds):
    start = int(round(start_seconds * RATE))
    end = min(len(buffer), start + len(sound))
    buffer[start:end] += sound[: end - start]


def finish(buffer, peak_db):
    """Fades both ends to zero and scales to the given peak."""
    fade_in = min(len(buffer), int(0.002 * RATE))
    fade_out = int(0.03 * RATE)
    buffer[:fade_in] *= np.linspace(0.0, 1.0, fade_in)
    buffer[-fade_out:] *= np.linspace(1.0, 0.0, fade_out) ** 2
    buffer *= 10 ** (peak_db / 20.0) / np.max(np.abs(buffer))
    return buffer


def success():
    """A bright rising major arpeggio of bell tones with a warm chord under it."""
    out = np.zeros(LENGTHS[0])
    bell = [1.0, 0.35, 0.12, 0.05]
    for i, midi in enumerate([72, 76, 79, 84]):
        t = times(LENGTHS[0])
        tone = partials(note_hz(midi), t, bell) + 0.2 * np.sin(2 * np.pi * note_hz(midi) * 3.01 * t) * np.exp(-t / 0.05)
        place(out, tone * envelope(t, 0.004, 0.22 if i < 3 else 0.45), 0.075 * i)
    t = times(LENGTHS[0])
    for midi in [60, 64, 67]:
        place(out, 0.18 * partials(note_hz(midi), t, [1.0, 0.2]) * envelope(t, 0.03, 0.5), 0.22)
    return finish(out, -2.0)


def hover():
    """A soft, short wooden blip that drops a fifth."""
    count = LENGTHS[1]
    t = times(count)
    tone = gliding_tone(1320.0, 880.0, t, [1.0, 0.15], 0.02) * envelope(t, 0.003, 0.035)
    echo = np.zeros(count)
    place(echo, 0.25 * tone, 0.09)
    return finish(tone + echo, -9.0)


def error():
    """Two low, buzzing, clashing tones that sag downwards: unmistakably wrong."""
    out = np.zeros(LENGTHS[2])
    buzz = [1.0, 0.0, 0.33, 0.0, 0.2, 0.0, 0.14, 0.0, 0.11, 0.0, 0.09]  # a square wave's odd partials
    for start, base, length in [(0.0, 196.0, 0.17), (0.23, 147.0, 0.6)]:
        count = int(length * RATE)
        t = times(count)
        tone = gliding_tone(base, base * 0.94, t, buzz, length) + gliding_tone(base * 1.06, base, t, buzz, length)
        gate = np.clip(t / 0.006, 0, 1) * np.clip((length - t) / 0.04, 0, 1) * np.exp(-t / (length * 1.5))
        place(out, tone * gate, start)
    return finish(out, -7.0)


def game_over():
    """A falling minor arpeggio that settles on a long low note with a slow
    vibrato, over a soft thud: the end. Written an octave low and twice as
    slow, since it is played at twice its rate."""
    out = np.zeros(LENGTHS[3])
    reed = [1.0, 0.5, 0.3, 0.2, 0.12, 0.08]
    steps = [(0.0, 60, 0.26), (0.26, 55, 0.26), (0.52, 51, 0.26), (0.78, 48, 1.05)]
    for start, midi, length in steps:
        count = int(length * RATE)
        t = times(count)
        depth = 0.012 * np.clip((t - 0.2) / 0.3, 0, 1) if length > 1 else 0.0
        freq = note_hz(midi) * (1 + depth * np.sin(2 * np.pi * 2.6 * t))
        phase = 2 * np.pi * np.cumsum(freq) / RATE
        tone = sum(w * np.sin(k * phase) for k, w in enumerate(reed, start=1))
        gate = np.clip(t / 0.01, 0, 1) * np.clip((length - t) / 0.05, 0, 1)
        place(out, tone * gate * (np.exp(-t / 0.8) if length > 1 else 1.0), start)
    t = times(int(0.6 * RATE))
    place(out, 1.4 * gliding_tone(90.0, 40.0, t, [1.0], 0.3) * envelope(t, 0.005, 0.15), 0.78)
    return finish(out, -4.0)


def loudness_db(samples):
    """The loudest 200 ms, as RMS: roughly how loud a short sound seems."""
    window = int(0.2 * RATE)
    power = np.convolve(samples ** 2, np.ones(window) / window, mode="valid")
    return 10 * np.log10(np.max(power))


def write_wav(path, samples):
    pcm = np.round(samples * 32767).astype("<i2")
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(pcm.tobytes())


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    for number, make in enumerate([success, hover, error, game_over]):
        samples = make()
        assert len(samples) == LENGTHS[number]
        write_wav(os.path.join(folder, "sound%d.wav" % number), samples)
        print("sound%d: %.3f s, peak %.1f dBFS, loudness %.1f dBFS" % (
            number, len(samples) / RATE, 20 * np.log10(np.max(np.abs(samples))), loudness_db(samples)))


if __name__ == "__main__":
    main()
