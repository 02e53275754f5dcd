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
