#pragma once
#include "analysis/AudioOnsets.h"
#include "analysis/AudioPitchTrack.h"
#include "analysis/ScanTracing.h"

#include <functional>
#include <vector>

/** Convert on the scanned samples themselves: the tracked pitch is cut into notes where the
    sound stops, where the pitch moves quickly from one held pitch to another (vibrato and
    slow glides never hold still long enough to cut), and where a note is struck again
    (a strong onset with the level rising). Each note starts at its onset. */
namespace vt::audionotes
{
/** A note found in the recording, in seconds from its first sample. */
struct FoundNote
{
    double start = 0.0, end = 0.0;
    std::vector<double> times, pitches; ///< the tracked pitch inside the note (MIDI)
    double key = 0.0;                   ///< the pitch a gliding note started from; 0: the median
    float level = 0.0f;                 ///< the loudest frame's RMS
    float voicing = 0.0f;               ///< mean likelihood that the frames hold a pitch
};

/** Cuts tracked pitch into notes, using the onsets to place starts and split re-struck notes,
    and the signal the pitch was tracked on to find where slow or overlapping notes start. */
std::vector<FoundNote> findNotes (const PitchFrames&, const std::vector<Onset>&, const AnalysisSignal&);

/** The found notes as events on the timeline of `audio`: note number from the median pitch,
    the curve relative to it (simplified and smoothed as the settings say), velocity from
    loudness (velocityMax for the loudest note, velocityMin 36 dB below it), strength from
    how surely the frames hold a pitch. */
std::vector<ScannedNoteEvent> foundNotesToEvents (const std::vector<FoundNote>&, const ScanAudio& audio, const NoteScanSettings&);

/** The whole conversion of the audio; empty when stopped (`stopRequested` is polled). */
std::vector<ScannedNoteEvent> convertAudioToNoteEvents (const ScanAudio&, const NoteScanSettings&,
                                                        const std::function<bool()>& stopRequested = {});
} // namespace vt::audionotes
