// Renders the game's tune and its four sound effects to WAV files, so a
// person can listen to them without starting the game, and prints how loud
// each one is.
//
//   render_audio [output folder [tune file]]
//
// The folder defaults to the current one; a tune file given replaces the
// embedded tune (handy while composing: see tools/make_tune.py --only).
//
// Writes tune.wav (44100 Hz stereo, exactly as the music player renders it),
// sound0.wav .. sound3.wav as embedded, and sound3-played.wav, the game-over
// sound at the rate the game plays it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/audio_assets.h"
#include "media/synth/synth.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr std::size_t kChunkFrames = 4096;

// Writes the low byte first, as RIFF needs little-endian fields: 0x1234 goes out as 0x34 then
// 0x12.
void Put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Builds the plain 44-byte PCM header. The RIFF size is 36 + dataBytes because the 8 bytes of
// "RIFF" and the size field itself are not counted. The byte rate is rate × channels × 2, e.g.
// 44100 × 2 × 2 = 176400, and the block align is channels × 2 at 16 bits.
std::string WavHeader(int32_t rate, int32_t channels, uint32_t dataBytes) {
    std::string header = "RIFF";
    Put32(header, 36 + dataBytes);
    header += "WAVEfmt ";
    Put32(header, 16);
    Put16(header, 1);
    Put16(header, static_cast<uint32_t>(channels));
    Put32(header, static_cast<uint32_t>(rate));
    Put32(header, static_cast<uint32_t>(rate * channels * 2));
    Put16(header, static_cast<uint32_t>(channels * 2));
    Put16(header, 16);
    header += "data";
    Put32(header, dataBytes);
    return header;
}

// Clamps to [-1, 1] before scaling, so 1.5 becomes 32767 and -1 becomes -32767; -32768 is never
// produced.
int16_t ToSample(float value) { return static_cast<int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f)); }

// Running totals carried across render chunks, so a window can span two calls to Measure.
struct Loudness {
    double peak = 0.0;
    double sumSquares = 0.0;
    int64_t samples = 0;
    // Starting at 1.0 (full scale), it stays at 0 dBFS when no whole window completes.
    double quietestWindow = 1.0;  // mean square of the quietest whole 10 s stretch
    double windowSquares = 0.0;
    int64_t windowSamples = 0;
};

// windowLength counts samples, not frames. Windows do not overlap and restart every windowLength
// samples; a trailing partial window is dropped.
void Measure(Loudness& loudness, const float* samples, std::size_t count, int64_t windowLength) {
    for (std::size_t i = 0; i < count; ++i) {
        double value = samples[i];
        loudness.peak = std::max(loudness.peak, std::fabs(value));
        loudness.sumSquares += value * value;
        loudness.windowSquares += value * value;
        if (++loudness.windowSamples == windowLength) {
            loudness.quietestWindow = std::min(loudness.quietestWindow, loudness.windowSquares / windowLength);
            loudness.windowSquares = 0.0;
            loudness.windowSamples = 0;
        }
    }
    loudness.samples += static_cast<int64_t>(count);
}

// Floors the mean square at 1e-12, so silence prints as -120 dBFS instead of minus infinity.
double Decibels(double meanSquare) { return 10.0 * std::log10(std::max(meanSquare, 1e-12)); }

bool RenderTune(const std::string& folder, const std::vector<unsigned char>& tune) {
    Synth synth;
    SynthOpen(synth, kRate);
    if (!SynthStart(synth, tune.data(), tune.size())) {
        std::fprintf(stderr, "render_audio: the tune is malformed\n");
        return false;
    }
    // The length is known before rendering, so the header can go first: frames × 4 bytes (2
    // channels × 2 bytes).
    int64_t frames = SynthTuneFrames(synth);
    std::ofstream out(folder + "/tune.wav", std::ios::binary);
    out << WavHeader(kRate, 2, static_cast<uint32_t>(frames * 4));
    std::vector<float> block(kChunkFrames * 2);
    std::vector<int16_t> pcm(kChunkFrames * 2);
    Loudness loudness;
    for (int64_t done = 0; done < frames;) {
        // The last chunk is shorter: 10000 frames render as 4096, 4096 and 1808.
        std::size_t take = static_cast<std::size_t>(std::min<int64_t>(frames - done, kChunkFrames));
        SynthRender(synth, block.data(), take);
        // The block holds interleaved stereo, so take × 2 samples are measured. A 10 s window is
        // 10 × 44100 × 2 = 882000 samples.
        Measure(loudness, block.data(), take * 2, int64_t{10} * kRate * 2);
        std::transform(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(take * 2), pcm.begin(), ToSample);
        out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(take * 4));
        done += static_cast<int64_t>(take);
    }
    // Peak is an amplitude (20 log10); loudness and the quietest window are mean squares (10
    // log10).
    std::printf(
        "tune.wav: %.3f s, peak %.2f dBFS, loudness %.1f dBFS, quietest 10 s %.1f dBFS, "
        "%u notes, at most %d voices, %u cut off\n",
        static_cast<double>(frames) / kRate, 20.0 * std::log10(loudness.peak),
        Decibels(loudness.sumSquares / static_cast<double>(loudness.samples)), Decibels(loudness.quietestWindow),
        synth.notesStarted, synth.mostVoices, synth.voicesStolen);
    return static_cast<bool>(out);
}

// The loudest 200 ms of a 16-bit mono image, as in the sound generator.
double ShortLoudness(const unsigned char* data, std::size_t bytes, int32_t rate) {
    // Prefix sums of squares make each 200 ms window sum a single subtraction; at 16000 Hz a
    // window is 3200 samples. Images shorter than one window leave loudest at 0, giving -120 dBFS.
    std::size_t count = bytes / 2;
    std::size_t window = static_cast<std::size_t>(rate) / 5;
    std::vector<double> squares(count + 1, 0.0);
    for (std::size_t i = 0; i < count; ++i) {
        // Reads each little-endian signed 16-bit sample and scales it by 32768.
        double value = static_cast<int16_t>(data[2 * i] | data[2 * i + 1] << 8) / 32768.0;
        squares[i + 1] = squares[i] + value * value;
    }
    double loudest = 0.0;
    for (std::size_t i = 0; i + window <= count; ++i) loudest = std::max(loudest, squares[i + window] - squares[i]);
    return Decibels(loudest / static_cast<double>(window));
}

bool WriteSound(const std::string& folder, int number, const std::string& name, int32_t rate) {
    AssetBytes image = SoundImage(number);
    constexpr std::size_t kHeader = 44;  // the generator writes plain 44-byte headers
    // An image with no bytes past its header counts as a failure.
    if (image.size() <= kHeader) return false;
    std::size_t dataBytes = image.size() - kHeader;
    std::ofstream out(folder + "/" + name, std::ios::binary);
    // The header is rewritten with the caller's rate, so at 32000 Hz the same samples play twice
    // as fast and the printed duration halves.
    out << WavHeader(rate, 1, static_cast<uint32_t>(dataBytes));
    out.write(reinterpret_cast<const char*>(image.data() + kHeader), static_cast<std::streamsize>(dataBytes));
    std::printf("%s: %.3f s, loudness %.1f dBFS\n", name.c_str(), static_cast<double>(dataBytes) / 2.0 / rate,
                ShortLoudness(image.data() + kHeader, dataBytes, rate));
    return static_cast<bool>(out);
}

// Uses the file in argv[2] when given. An unreadable file yields an empty vector, which goes to
// SynthStart as is.
std::vector<unsigned char> TuneBytes(int argc, char** argv) {
    if (argc <= 2) {
        AssetBytes tune = TuneImage();
        return {tune.data(), tune.data() + tune.size()};
    }
    std::ifstream in(argv[2], std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : ".";
    bool written = RenderTune(folder, TuneBytes(argc, argv));
    for (int number = 0; number < 4; ++number) {
        // WriteSound is called before && written, so every file is still attempted after an
        // earlier failure.
        written = WriteSound(folder, number, "sound" + std::to_string(number) + ".wav", 16000) && written;
    }
    // The same samples as sound3.wav, labelled at 32000 Hz.
    written = WriteSound(folder, 3, "sound3-played.wav", 32000) && written;
    if (!written) std::fprintf(stderr, "render_audio: could not write every file into %s\n", folder.c_str());
    return written ? 0 : 1;
}
