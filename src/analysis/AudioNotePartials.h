#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioPitchTrack.h"

#include <cstddef>
#include <vector>

// The partials a found note sounds, measured in its middle.
namespace vt::audionotes
{
/** Hann windows over the middle of a note, clear of its attack and release: three windows of
    eight periods of its tracked pitch (within 40-200 ms and the middle 60 % of the note). A
    partial's amplitude is its mean over the windows. */
class NotePartials
{
public:
    /** Where the windows go: the note's middle, or the middle of a short note's loud body (the
        frames around its loudest within 6 dB of it), clear of a release that rings on into the
        gap or under the next note's attack. A longer note's body is not measurable. */
    enum class Span
    {
        whole,
        body
    };

    NotePartials (const FoundNote& note, const PitchFrames& frames, const AnalysisSignal& signal, Span span = Span::whole);

    /** False where the note is too short (or holds no pitch) to measure. */
    bool measurable() const noexcept { return length > 0; }
    /** The note's tracked pitch (MIDI) whose periods set the windows. */
    double pitch() const noexcept { return tracked; }
    /** The highest frequency worth measuring (Hz): below the signal's band edge. */
    double top() const noexcept { return highest; }
    /** The amplitude of the partial at `hz` (the amplitude of a sine: its peak). */
    double amplitude (double hz) const;
    /** The amplitude of the partial at `key` (MIDI). */
    double amplitudeAtKey (double key) const;
    /** The RMS of the samples in the windows. */
    double rms() const;

private:
    const AnalysisSignal& signal;
    double tracked = 0.0, highest = 0.0;
    std::size_t length = 0;
    std::vector<std::size_t> firsts;
};

/** A MIDI key's frequency (Hz). */
double hzOfKey (double key);
} // namespace vt::audionotes
