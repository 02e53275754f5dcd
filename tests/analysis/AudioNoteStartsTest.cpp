// A note's start moves back from where the tracker found it to where its sound starts: a stroke
// at a new key to where the level rises, a key played again to the bottom of its gap, a swell
// to where its own harmonics leave their floor. A pluck, a start a stage placed, and a key
// struck again out of no gap stay where they are.
#include "StageTakes.h"
#include "analysis/AudioNoteStarts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace starts_test
{
using namespace vt::test::stages;
using vt::audionotes::NoteStart;

const std::vector<StagePartial> series { { 1, 1.0 }, { 2, 0.6 }, { 3, 0.4 }, { 4, 0.3 } };

int frameOf (double seconds)
{
    return static_cast<int> (std::lround (seconds / stageFrameSeconds));
}

/** A gain that falls away with a time constant of `seconds`. */
std::function<double (double)> fading (double seconds)
{
    return [seconds] (double t) { return std::exp (-t / seconds); };
}

// C4 struck at 0.1 s and fading, then the key each case says struck at 0.57 s out of its fade,
// the stroke found at 0.6 s (where its onset peaked, or its gap's bottom was passed). A stroke
// at a new key starts where the level rises; a key struck again at its own, held 0.2 s or more
// and out of a gap whose bottom was found, starts at that bottom.
TEST (AudioNoteStarts, AStrokeStartsWhereItsSoundRises)
{
    struct Case
    {
        const char* name;
        double key;      ///< struck at 0.57 s
        double length;   ///< of the note struck, from 0.6 s
        double bottom;   ///< the gap's bottom found for the stroke (s), or none (0)
        double before;   ///< where the note before starts (s)
        bool first;      ///< the stroke is the first note (the one before was dropped)
        double start;    ///< where the stroke is found to start (s), within 10 ms
    };
    const std::vector<Case> cases {
        { "E4 struck over C4", 64, 0.4, 0, 0.1, false, 0.57 },
        { "C4 struck again out of a gap", 60, 0.4, 0.565, 0.1, false, 0.565 },
        // Never: a key struck again at its pitch out of no gap, or held under 0.2 s, or with
        // the gap's bottom closer than 45 ms to the note before's start; the first note.
        { "C4 struck again with no gap found", 60, 0.4, 0, 0.1, false, 0.6 },
        { "C4 struck again out of a gap and held 150 ms", 60, 0.15, 0.565, 0.1, false, 0.6 },
        { "C4 struck again 40 ms after its start", 60, 0.4, 0.565, 0.525, false, 0.6 },
        { "E4 struck over C4 as the first note", 64, 0.4, 0, 0.1, true, 0.6 },
    };
    const vt::audionotes::NoteWindows w (stageFrameSeconds);
    for (const auto& c : cases)
    {
        StageTake take ({ { 0.1, 0.5, 60, 60, series, fading (0.1) }, { 0.57, 0.03 + c.length, c.key, c.key, series, fading (0.5) } });
        std::vector<FoundNote> notes { heldNote (c.before, 0.6, 60), heldNote (0.6, 0.6 + c.length, c.key) };
        std::vector<NoteStart> kinds { NoteStart::afterQuiet, NoteStart::struck };
        std::vector<int> startFrames { frameOf (c.before), frameOf (0.6) };
        if (c.first)
        {
            notes.erase (notes.begin());
            kinds.erase (kinds.begin());
            startFrames.erase (startFrames.begin());
        }
        std::map<int, int> gapBottoms;
        if (c.bottom > 0.0)
            gapBottoms[frameOf (0.6)] = frameOf (c.bottom);
        placeStarts (notes, kinds, startFrames, gapBottoms, take.frames, take.signal, w, {});
        EXPECT_NEAR (notes.back().start, c.start, 0.01) << c.name << ": " << describeStageNotes (notes);
        if (! c.first)
            EXPECT_DOUBLE_EQ (notes[0].end, notes[1].start) << c.name;
    }
}

// E4 swelling 40 dB over 150 ms from 0.5 s, its pitch found only at 0.7 s, out of quiet or
// under C4, which sounds until then from where each case says: it starts where its harmonics
// leave their floor (within 80 ms of it), no earlier than 45 ms after C4 starts, and C4 ends
// there. Struck with a
// sharp attack out of quiet, or placed by a stage, it stays where it was found.
TEST (AudioNoteStarts, ASwellStartsWhereItsHarmonicsLeaveTheirFloor)
{
    struct Case
    {
        const char* name;
        double before;    ///< where C4 starts (s), or no C4 (0)
        bool atOnce;      ///< E4 sounding at once from 0.6 s instead of swelling
        NoteStart kind;   ///< E4's start
        bool sharpAttack; ///< an onset of a sharp attack at 0.7 s
        double start;     ///< where E4 is found to start (s)
        double within;    ///< and how closely
    };
    const std::vector<Case> cases {
        { "out of quiet", 0.0, false, NoteStart::afterQuiet, false, 0.54, 0.04 },
        { "under C4", 0.1, false, NoteStart::legato, false, 0.54, 0.04 },
        // Never: a start back closer than 45 ms to the note before's start; a pluck out of
        // quiet; a start a stage placed.
        { "under C4 from 0.6 s", 0.6, false, NoteStart::legato, false, 0.645, 0.01 },
        { "out of quiet sounding at once", 0.0, true, NoteStart::afterQuiet, false, 0.595, 0.001 },
        { "out of quiet with a sharp attack", 0.0, false, NoteStart::afterQuiet, true, 0.7, 0.001 },
        { "placed", 0.1, false, NoteStart::placed, false, 0.7, 0.001 },
    };
    const vt::audionotes::NoteWindows w (stageFrameSeconds);
    for (const auto& c : cases)
    {
        std::vector<Stretch> stretches { c.atOnce ? Stretch { 0.6, 0.5, 64, 0, series }
                                                  : Stretch { 0.5, 0.6, 64, 0, series, [] (double t) { return std::min (1.0, std::pow (10.0, -2.0 + 2.0 * t / 0.15)); } } };
        if (c.before > 0.0)
            stretches.push_back ({ c.before, 0.7 - c.before, 60, 60, series });
        StageTake take (stretches);
        for (int f = frameOf (0.7); f < frameOf (1.1); ++f)
            take.frames.pitch[static_cast<size_t> (f)] = 64.0f;
        std::vector<FoundNote> notes;
        std::vector<NoteStart> kinds;
        std::vector<int> startFrames;
        if (c.before > 0.0)
        {
            notes.push_back (heldNote (c.before, 0.7, 60));
            kinds.push_back (NoteStart::afterQuiet);
            startFrames.push_back (frameOf (c.before));
        }
        notes.push_back (heldNote (0.7, 1.1, 64));
        kinds.push_back (c.kind);
        startFrames.push_back (frameOf (0.7));
        std::vector<vt::audionotes::Onset> onsets;
        if (c.sharpAttack)
            onsets.push_back ({ frameOf (0.7), 1.0f, 5.0f });
        placeStarts (notes, kinds, startFrames, {}, take.frames, take.signal, w, onsets);
        EXPECT_NEAR (notes.back().start, c.start, c.within) << c.name << ": " << describeStageNotes (notes);
        // Never back into silence.
        EXPECT_GE (notes.back().start, 0.495) << c.name;
        if (c.before > 0.0)
        {
            EXPECT_GE (notes[1].start, notes[0].start + 0.045 - 1.0e-9) << c.name;
            EXPECT_DOUBLE_EQ (notes[0].end, notes[1].start) << c.name;
        }
    }
}
} // namespace starts_test
