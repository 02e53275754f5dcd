/*
 * Computes a spectrogram on quarter-semitone rows, with each bin's level moved to the frequency
 * its phase indicates. analyse sizes the grid and divides the columns among up to four threads,
 * each with its own FrameAnalyser adding frames into the shared magnitudes. Once the threads have
 * joined, columns are averaged and scaled to a peak of 1, and the beat range is derived from the
 * tempos. The result is handed over only when the run completes, so a cancelled run leaves the
 * caller's result unchanged. The functions at the top translate setting indices into transform and
 * hop sizes and give the time offset for MP3 files.
 */
#include "analysis/SpectrogramAnalysis.h"
#include "analysis/RadixTwoFft.h"
#include <algorithm>
#include <cmath>
#include <atomic>
#include <complex>
#include <thread>

namespace vt::spectrogram
{
// Returns a power of two, not a size: 10 means 1024 samples. Indices 0 to 3 ascend from 1024 to
// 8192, while index 4 is the smallest size, 512, so the index does not order the sizes.
int fftOrderForIndex (int i) noexcept
{
    switch (i)
    {
        case 0: return 10;
        case 1: return 11;
        case 2: return 12;
        case 3: return 13;
        case 4: return 9;
        default: return 11;
    }
}

juce::String fftSizeLabel (int i)
{
    return juce::String (fftSizeForIndex (i));
}

int hopForIndex (int hopIndex, int n) noexcept
{
    switch (hopIndex)
    {
        case 1: return n / 2;
        case 3: return n / 8;
        case 4: return n / 16;
        // Index 2 and any unknown index give a quarter of the frame.
        default: return n / 4;
    }
}

double mp3OffsetBeats (const juce::String& path, double sampleRate, double audioBpm, double projectBpm) noexcept
{
    if (! path.toLowerCase().endsWith (".mp3") || ! (sampleRate > 0.0))
        return 0.0;
    const double b = audioBpm > 0.0 ? audioBpm : projectBpm;
    // Seconds divided by the length of a beat: at 48000 Hz and 120 bpm, 0.024 s / 0.5 s = 0.048
    // beats. Without any tempo the offset is 0.
    return b > 0.0 ? (1152.0 / sampleRate) / (60.0 / b) : 0.0;
}

namespace
{
/** Adds one frame's reassigned bins into a column. */
class FrameAnalyser
{
public:
    FrameAnalyser (const Params& p)
        : n (p.fftSize), fft (p.fftSize), window (static_cast<size_t> (n)), derivative (static_cast<size_t> (n)),
          re (static_cast<size_t> (n)), im (static_cast<size_t> (n)), sampleRate (p.sampleRate),
          log2Reference (std::log2 (p.referenceHz > 0.0 ? p.referenceHz : 440.0))
    {
        for (int i = 0; i < n; ++i)
            window[static_cast<size_t> (i)] = static_cast<float> ((1.0 - std::cos (juce::MathConstants<double>::twoPi * i / (n - 1))) / 2.0);
        // Central difference of the window; the two end samples stay 0 because they lack a
        // neighbour.
        for (int i = 1; i < n - 1; ++i)
            derivative[static_cast<size_t> (i)] = (window[static_cast<size_t> (i + 1)] - window[static_cast<size_t> (i - 1)]) / 2.0f;
        levelFloor = static_cast<double> (n) * n * 1.0e-9; // P at which the level reaches 0
        for (int j = 0; j < 5; ++j)
            gaussianTail[j] = std::exp (-static_cast<double> ((j - 2) * (j - 2)) * gaussianK);
    }

    // Reads n samples from x and adds to the column without clearing it, so several frames can
    // share one. The transform buffers are members and are overwritten by each call, so an
    // instance cannot be shared between threads.
    void addFrame (const float* x, float* column)
    {
        // Both windowed frames are real, so one complex transform carries them: the
        // Hann-windowed frame as the real part, the derivative-windowed one as the imaginary,
        // written straight into the transform's bit-reversed input order.
        const int* const order = fft.bitReversedIndex();
        for (int i = 0; i < n; ++i)
        {
            const auto j = static_cast<size_t> (order[i]);
            re[j] = x[i] * window[static_cast<size_t> (i)];
            im[j] = x[i] * derivative[static_cast<size_t> (i)];
        }
        fft.performOnBitReversed (re.data(), im.data());

        // Converts radians per sample into bins for the frequency correction.
        const double binsToCycles = n / juce::MathConstants<double>::twoPi;
        const double log10N = 20.0 * std::log10 (static_cast<double> (n));
        // Most bins lie below the level floor: a float test with a margin skips them before
        // the exact test in double.
        const float quickFloor = static_cast<float> (std::max (levelFloor, 1.0e-14)) * 0.99f;
        // Bin 0 and the middle bin are left out; every other bin i has a distinct mirror n - i,
        // which is needed to separate the two packed frames.
        for (int i = 1; i < n / 2; ++i)
        {
            const float qr = re[static_cast<size_t> (i)] + re[static_cast<size_t> (n - i)];
            const float qi = im[static_cast<size_t> (i)] - im[static_cast<size_t> (n - i)];
            if (0.25f * (qr * qr + qi * qi) < quickFloor)
                continue;
            const std::complex<float> z (re[static_cast<size_t> (i)], im[static_cast<size_t> (i)]);
            // The conjugated mirror bin: half of z + m is the spectrum of the Hann-windowed frame.
            const std::complex<float> m (re[static_cast<size_t> (n - i)], -im[static_cast<size_t> (n - i)]);
            const double wr = 0.5 * (static_cast<double> (z.real()) + m.real()), wi = 0.5 * (static_cast<double> (z.imag()) + m.imag());
            const double power = wr * wr + wi * wi;
            if (power < 1.0e-14 || power <= levelFloor)
                continue;
            // Maps 90 dB onto 0 to 1, independent of the frame size: a power of n * n gives 1 and
            // n * n * 1e-9 gives 0.
            const double level = (10.0 * std::log10 (power) - log10N + 90.0) / 90.0;
            if (level <= 0.0)
                continue;
            // (z - m) / 2i: the transform of the derivative-windowed frame.
            const double dr = 0.5 * (static_cast<double> (z.imag()) - m.imag()), di = -0.5 * (static_cast<double> (z.real()) - m.real());
            // The ratio of the two spectra tells how far the true frequency lies from the bin
            // centre. With n = 2048, a ratio of 0.001 moves the bin down by about 0.33.
            const double b = i - ((wr * di - wi * dr) / power) * binsToCycles;
            if (b < 1.0 || b >= n / 2)
                continue;
            const double f = sampleRate * b / n;
            if (f < 20.0 || f > 20000.0)
                continue;
            // Equal-tempered pitch with the reference at 69: 880 Hz against 440 Hz gives 81, which
            // lands on row (81 - 21) * 4 = 240.
            const double q = 12.0 * (std::log2 (f) - log2Reference) + 69.0;
            if (q < 21.0 || q >= 108.0)
                continue;
            const double y = (q - 21.0) * 4.0;
            const int centre = static_cast<int> (std::round (y));
            // exp(-(y - r)^2 k) for r = centre - 2 .. centre + 2 from two exponentials:
            // with d = y - centre, exp(-(d - j)^2 k) = exp(-d^2 k) exp(2 d j k) exp(-j^2 k).
            const double d = y - centre;
            // For y = 240.25, row 240 receives about 0.86 of the level, row 241 0.25 and row 239
            // 0.02.
            const double base = level * std::exp (-d * d * gaussianK);
            const double step = std::exp (2.0 * d * gaussianK);
            const double stepInv = 1.0 / step;
            double up = 1.0, down = 1.0;
            double weights[5];
            weights[2] = 1.0;
            for (int j = 1; j <= 2; ++j)
            {
                up *= step;
                down *= stepInv;
                weights[2 + j] = up * gaussianTail[2 + j];
                weights[2 - j] = down * gaussianTail[2 - j];
            }
            for (int j = 0; j < 5; ++j)
            {
                const int r = centre - 2 + j;
                // Near the edges the five rows reach outside the grid: pitch 21 has centre 0, so
                // rows -2 and -1 are dropped.
                if (r >= 0 && r < rowCount)
                    column[r] += static_cast<float> (base * weights[j]);
            }
        }
    }

private:
    static constexpr double gaussianK = 2.469136;
    // Declared ahead of the buffers because members are initialised in declaration order and the
    // buffer sizes come from n.
    int n;
    RadixTwoFft fft;
    std::vector<float> window, derivative;
    std::vector<float> re, im;
    double sampleRate, log2Reference, levelFloor = 0.0;
    double gaussianTail[5] {};
};
} // namespace

// Returns false only when cancelled. cancelled and progress may be empty and are called on the
// calling thread alone, so they need not be thread-safe.
bool analyse (const float* x, std::int64_t count, const Params& p, Result& out, const std::function<bool()>& cancelled,
              const std::function<void (float)>& progress)
{
    const int n = p.fftSize, h = std::max (1, p.hop);
    const std::int64_t length = std::min (count, maxSamples);
    // Counts the frames that fit completely: 10000 samples with n = 2048 and a hop of 512 give 16.
    // Input shorter than one frame still gets one column, which stays zero.
    const std::int64_t framesWanted = std::max<std::int64_t> (1, (length - n) / h + 1);
    const int frames = static_cast<int> (std::min<std::int64_t> (framesWanted, maxFrames));
    // Rounded up so the columns never exceed maxColumns: two and a half times as many frames as
    // columns puts three frames in each, with perhaps fewer in the last.
    const int group = frames <= maxColumns ? 1 : (frames + maxColumns - 1) / maxColumns;
    const int columns = (frames + group - 1) / group;

    Result r;
    r.columns = columns;
    r.magnitudes.assign (static_cast<size_t> (columns) * rowCount, 0.0f);
    std::vector<int> framesInColumn (group > 1 ? static_cast<size_t> (columns) : 0, 0);

    const double beatsBpm = p.audioBpm > 0.0 ? p.audioBpm : p.bpm;
    const double secondsPerBeat = 60.0 / beatsBpm;
    // With both tempos set the audio tempo cancels out: 10 s at audio tempo 100 and project tempo
    // 120 is 16.67 * 1.2 = 20 beats.
    const double stretch = p.bpm > 0.0 && p.audioBpm > 0.0 ? p.bpm / p.audioBpm : 1.0;
    const double shift = p.offsetBeats + p.audioOffsetBeats - p.mp3OffsetBeats;
    double firstT = 1.0e9, lastT = -1.0e9;

    const auto frameTime = [&] (std::int64_t k) {
        // A frame is placed at its middle sample, hence the n / 2.
        return shift + ((static_cast<double> (k * h) + n / 2) / p.sampleRate) / secondsPerBeat * stretch;
    };
    if (n <= length)
    {
        // Columns are split into contiguous ranges, one thread each; a column's frames all
        // belong to one range, so no two threads add into the same column.
        std::atomic<bool> stop { false };
        std::atomic<int> framesDone { 0 };
        const auto analyseColumns = [&] (int firstColumn, int endColumn, bool reports) {
            FrameAnalyser analyser (p);
            const int firstFrame = firstColumn * group, endFrame = std::min (frames, endColumn * group);
            for (int k = firstFrame; k < endFrame; ++k)
            {
                // The first range polls the callback and raises the flag; the helpers only watch
                // the flag, so they stop within a frame.
                if (stop.load (std::memory_order_relaxed) || (reports && cancelled && cancelled()))
                {
                    stop.store (true);
                    return;
                }
                const int c = std::min (k / group, columns - 1);
                analyser.addFrame (x + static_cast<std::int64_t> (k) * h, r.magnitudes.data() + static_cast<size_t> (c) * rowCount);
                if (group > 1)
                    ++framesInColumn[static_cast<size_t> (c)];
                // Counts the frames of all threads, so the progress below covers the whole run
                // although one thread reports it.
                const int done = framesDone.fetch_add (1, std::memory_order_relaxed) + 1;
                if (reports && done % 20 == 0 && progress)
                    progress (0.15f + 0.7f * static_cast<float> (done) / static_cast<float> (frames));
            }
        };
        const int threads = std::clamp (static_cast<int> (std::thread::hardware_concurrency()), 1, 4);
        // A helper thread is worth starting only at 64 frames or more per worker; 100 frames run
        // on the calling thread alone.
        const int workers = std::min (threads, std::max (1, frames / 64));
        std::vector<std::thread> helpers;
        // Rounded up, so the last ranges can be short or empty: 9 columns over 4 workers give 3,
        // 3, 3 and 0. The clamps to columns below keep such ranges valid.
        const int perWorker = (columns + workers - 1) / workers;
        for (int w = 1; w < workers; ++w)
            helpers.emplace_back (analyseColumns, std::min (columns, w * perWorker), std::min (columns, (w + 1) * perWorker), false);
        analyseColumns (0, std::min (columns, perWorker), true);
        // The helpers use locals by reference and write into r, so they must finish before any
        // return and before the columns are read.
        for (auto& t : helpers)
            t.join();
        if (stop.load())
            return false;
        firstT = frameTime (0);
        lastT = frameTime (frames - 1);
    }
    if (cancelled && cancelled())
        return false;

    for (int c = 0; c < columns; ++c)
    {
        float* column = r.magnitudes.data() + static_cast<size_t> (c) * rowCount;
        if (group > 1 && framesInColumn[static_cast<size_t> (c)] > 1)
        {
            const float inv = 1.0f / static_cast<float> (framesInColumn[static_cast<size_t> (c)]);
            for (int row = 0; row < rowCount; ++row)
                column[row] *= inv;
        }
        // Each column is scaled by its own maximum, so loudness is not comparable between columns.
        // Silent columns skip the division and stay zero.
        const float peak = std::max (0.0f, *std::max_element (column, column + rowCount));
        if (peak > 0.0f)
            for (int row = 0; row < rowCount; ++row)
                column[row] /= peak;
    }

    r.startBeat = firstT;
    // The range ends half a hop after the middle of the last frame.
    r.endBeat = lastT + (h / p.sampleRate) / secondsPerBeat * stretch * 0.5;
    out = std::move (r);
    return true;
}
} // namespace vt::spectrogram
