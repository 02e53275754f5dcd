#pragma once
#include <cstdint>
#include <functional>
#include <vector>

/** The pitch of a mono recording, frame by frame, from its waveform: a difference-function
    pitch estimator offers a few candidate periods per frame with their probabilities (the
    shortest period that dips below a threshold wins, over a spread of thresholds), and one
    Viterbi pass over pitch x voicing picks the path, so a frame or two that prefers the octave
    costs more than staying on the note. */
namespace vt::audionotes
{
/** The recording brought down to a rate of at most about 24 kHz (low-passed first): the
    highest pitch the scan shows (MIDI 108) is still several samples per period there. */
struct AnalysisSignal
{
    std::vector<float> samples;
    double sampleRate = 0.0;
};
AnalysisSignal decimateForAnalysis (const float* samples, std::int64_t count, double sampleRate);

/** Frame t is centred on sample t x hop of the analysis signal. */
struct PitchFrames
{
    double secondsPerFrame = 0.0;
    int hop = 1;
    std::vector<float> pitch;   ///< MIDI note number on the chosen path; 0 where unvoiced
    std::vector<float> voicing; ///< how likely the frame holds a pitch at all, 0..1
    std::vector<float> level;   ///< RMS over about 12 ms around the frame's centre (two periods where voiced)
    std::vector<float> loudness; ///< RMS over about 46 ms around the frame's centre

    int size() const noexcept { return static_cast<int> (pitch.size()); }
    double secondsAt (double frame) const noexcept { return frame * secondsPerFrame; }
};

/** The lowest and highest pitch the tracker looks for. */
constexpr double lowestTrackedPitch = 26.0, highestTrackedPitch = 109.0;

/** One frame's candidate pitches (MIDI) with their probabilities, best first. */
struct PitchCandidate
{
    float pitch = 0.0f, probability = 0.0f;
};

/** The candidates of the difference function d'(tau), tau = 0..size-1 (d'(0) = 1), at
    `sampleRate`: every dip (local minimum) that is the first below a threshold receives that
    threshold's weight; thresholds spread 0.01..1 with most weight near 0.15. */
std::vector<PitchCandidate> pitchCandidates (const std::vector<float>& normalisedDifference, int shortestPeriod, double sampleRate);

/** The frames' hop at an analysis rate, in samples. */
int trackerHop (double sampleRate);

/** Tracks the analysis signal; empty when `stopRequested` answers true (polled now and then).
    `strokes`: frames where a note is struck (onsets), just after which voicing starts on less
    evidence than elsewhere. `softStrokes`: fainter onsets that count as strokes for a short
    note's pitch only where the level fell 6 dB or more just before them (a detached note rising
    out of a room's ringing). */
PitchFrames trackPitch (const AnalysisSignal&, const std::vector<int>& strokes = {}, const std::function<bool()>& stopRequested = {},
                        const std::vector<int>& softStrokes = {});
} // namespace vt::audionotes
