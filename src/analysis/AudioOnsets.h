#pragma once
#include "analysis/AudioPitchTrack.h"

#include <vector>

/** Where notes are struck: the rise of the log-magnitude spectrum from frame to frame
    (spectral flux), and its peaks above a threshold that follows the flux's own median. */
namespace vt::audionotes
{
/** The flux of frames 0..frames-1, frame t centred on sample t x hop of the signal (as the
    pitch frames are), over a Hann window of about 23 ms. */
std::vector<float> spectralFlux (const AnalysisSignal&, int hop, int frames);

struct Onset
{
    int frame = 0;
    float strength = 0.0f; ///< how far the peak rises above its threshold, in flux units
    float ratio = 0.0f;    ///< the peak over the median flux around it
};

/** The peaks of the flux that stand above the median of the frames within about 50 ms by a
    margin, keeping the strongest within 30 ms of each other. */
std::vector<Onset> pickOnsets (const std::vector<float>& flux, double secondsPerFrame);
} // namespace vt::audionotes

namespace vt::audionotes
{
/** The shortest window (seconds) harmonicAmplitude measures over unless told otherwise. */
inline constexpr double shortestHarmonicWindow = 0.023;

/** How loud the harmonics of `pitch` (MIDI) sound at frames [from, to) of the signal (frame t
    centred on sample t x hop), over a Hann window of about 23 ms or three periods: the root of
    the summed powers of the first `harmonicCount` harmonics below 5 kHz. Harmonics within a quarter tone of
    one of `avoid`'s (a pitch sounding alongside; 0 for none) are left out, unless that leaves
    none. The window lasts `shortestWindow` seconds at the least. */
std::vector<float> harmonicAmplitude (const AnalysisSignal&, int hop, int from, int to, double pitch, double avoid = 0.0, int harmonicCount = 8,
                                      double shortestWindow = shortestHarmonicWindow);

/** The power above `fromHz` of frames [from, to) of the signal (frame t centred on sample
    t x hop), over a Hann window of about 12 ms: short enough that a pluck's broadband click
    over a string still ringing stands out in the frame or two it lasts. */
std::vector<float> highBandPower (const AnalysisSignal&, int hop, int from, int to, double fromHz);

/** The frame in [from, at] where a note at `pitch` starts to sound: where its harmonics' rise
    from their quietest in [from, at] to their loudest in [at, peakUntil) crosses a tenth of
    the way, drawn back along the rise towards where it left the quiet. */
int harmonicOnset (const AnalysisSignal&, int hop, int from, int at, int peakUntil, double pitch, double avoid = 0.0);
} // namespace vt::audionotes
