#pragma once
#include <juce_core/juce_core.h>
#include <cstdint>
#include <functional>
#include <vector>

/** The pitch spectrogram of a mono signal: quarter-semitone rows from MIDI note 21
    (row 0) up to 108, columns of analysis frames laid out in beats. */
namespace vt::spectrogram
{
constexpr int rowCount = 348;
constexpr int maxColumns = 8192;
constexpr int maxFrames = 65536;
constexpr std::int64_t maxSamples = 28800000;

/** FFT size and order for the resolution index: 0 1024, 1 2048, 2 4096, 3 8192, 4 512, else 2048. */
int fftOrderForIndex (int fftSizeIndex) noexcept;
inline int fftSizeForIndex (int fftSizeIndex) noexcept { return 1 << fftOrderForIndex (fftSizeIndex); }
juce::String fftSizeLabel (int fftSizeIndex);
/** Hop for the hop index: 1 N/2, 2 N/4, 3 N/8, 4 N/16, else N/4. */
int hopForIndex (int hopIndex, int fftSize) noexcept;

/** Beats by which an MP3 decoder's 1,152-sample start delay is compensated: non-zero only
    for a ".mp3" extension (any case). */
double mp3OffsetBeats (const juce::String& path, double sampleRate, double audioBpm, double projectBpm) noexcept;

struct Params
{
    int fftSize = 4096;
    int hop = 1024;
    double sampleRate = 44100.0;
    double referenceHz = 440.0;      ///< frequency of note 69
    double bpm = 120.0;              ///< the project tempo at the start of the scan
    double audioBpm = -1.0;          ///< the file's own tempo; 0 or less: the project's
    double offsetBeats = 0.0;        ///< where the scan places the audio
    double audioOffsetBeats = 0.0;   ///< the user's extra offset
    double mp3OffsetBeats = 0.0;
};

struct Result
{
    std::vector<float> magnitudes; ///< column-major, rowCount per column, each column peaking at 1
    int columns = 0;
    double startBeat = 0.0, endBeat = 0.0;
};

/** Analyses `count` samples. Returns false (and leaves `out` as it was) when `cancelled`
    answers true between frames. `progress` receives 0.15..0.85 over the frames. */
bool analyse (const float* mono, std::int64_t count, const Params&, Result& out,
              const std::function<bool()>& cancelled, const std::function<void (float)>& progress);
} // namespace vt::spectrogram
