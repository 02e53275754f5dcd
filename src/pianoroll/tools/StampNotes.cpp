/*
 * Works out the notes a stamp writes and gives new notes their look. planStampChord only computes:
 * it turns a beat, a row and a length into planned notes and leaves the editor as it was.
 * styleNewNote then adds colours, and flat expression curves if asked. placePattern runs the whole
 * path for a saved pattern: build each note, style it, add all of them to the store at once, snap
 * their tuning and reload the roll from the store.
 */
#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "services/SkinManager.h"
#include "generators/algorithms/Arpeggio.h"
#include "pianoroll/commands/patterns/PatternLibrary.h"

#include <algorithm>
#include <array>

// What a stamp writes: the planned chord or arpeggio (shared with its ghost), the styling a
// new note gets, and the placed pattern. Each placement is one undo step and one store call.

namespace
{
constexpr std::array<double, 7> arpSteps { 4.0, 2.0, 1.0, 0.5, 0.25, 0.125, 0.0625 };
// Translates stampArpPattern into the generator's own numbering, which is not the same: index 3
// becomes 5.
constexpr std::array<int, 4> arpPatterns { 0, 1, 2, 5 }; // Up, Down, Up/Down, Random

NoteData plainNote (int pitch, double start, double length, int velocity)
{
    NoteData n;
    n.nn = pitch;
    n.start = start;
    n.len = length;
    n.vel = velocity;
    return n;
}
} // namespace

std::vector<PianoRollEditor::StampPlanNote> PianoRollEditor::planStampChord (double beat, int row, double length) const
{
    auto intervals = getCurrentChordIntervals();
    // Without intervals the stamp is a single root note. One interval is also too few for the bass
    // or the arpeggio, so both are skipped below.
    if (intervals.empty())
        intervals = { 0 };
    int root = row;
    int bass = -1;
    if (stampBassOn && intervals.size() >= 2)
    {
        // The bass takes the row itself and the chord moves up an octave. Row 60 with intervals 0,
        // 4, 7 gives bass 60 and chord 72, 76, 79, before any scale snapping.
        bass = snapPitchToScale (std::clamp (root, 0, 127));
        root += 12;
    }
    const auto chordPitch = [&] (int i) { return snapPitchToScale (std::clamp (root + i, 0, 127)); };
    std::vector<StampPlanNote> out;
    if (stampArpOn && intervals.size() >= 2)
    {
        std::vector<NoteData> held;
        // The bass either joins the held notes, so the arpeggio steps through it, or is added
        // after the steps as one note of full length.
        if (bass >= 0 && stampBassInArp)
            held.push_back (plainNote (bass, beat, length, 100));
        for (const int i : intervals)
            held.push_back (plainNote (chordPitch (i), beat, length, 100));
        const auto steps = generateArpeggio (held, arpSteps[static_cast<size_t> (std::clamp (stampArpRate, 0, 6))], stampArpFeel,
                                             stampArpGate, arpPatterns[static_cast<size_t> (std::clamp (stampArpPattern, 0, 3))], 42);
        // The two flags tell an arpeggio step from the bass; plain chord tones carry neither.
        for (const auto& s : steps)
            out.push_back ({ plainNote (s.nn, s.start, s.len, s.vel), true, false });
        if (bass >= 0 && ! stampBassInArp)
            out.push_back ({ plainNote (bass, beat, length, 100), false, true });
        return out;
    }
    for (const int i : intervals)
        out.push_back ({ plainNote (chordPitch (i), beat, length, 100), false, false });
    if (bass >= 0)
        out.push_back ({ plainNote (bass, beat, length, 100), false, true });
    return out;
}

// Later steps override earlier ones: skin or design first, then the setting for the note's pitch.
// So n.nn must be final before the call.
void PianoRollEditor::styleNewNote (NoteData& n, bool expressionDefaults) const
{
    if (expressionDefaults)
    {
        const auto& values = exprDefaultsManual == 1 ? manualExprDefaults : lastExprValues;
        // Two points with the same value, at 0 and 1, hold the curve level over the whole note.
        const auto flat = [] (double v) { return std::vector<PitchPoint> { { 0.0, v }, { 1.0, v } }; };
        n.PressP = flat (values[0]);
        n.SlideP = flat (values[1]);
        n.PanP = flat (values[2]);
        n.prEd = n.slEd = n.paEd = true;
    }
    const auto& d = currentNoteDesign;
    n.customColours = true;
    if (! d.active)
    {
        const std::uint32_t a = SkinManager::getInstance().getCurrentSkin().note;
        // Darkens one colour channel and drops the fraction: 200 becomes 173. The alpha byte is
        // copied unscaled below.
        const auto scale = [a] (int shift) {
            const auto c = static_cast<float> ((a >> shift) & 0xffu);
            return static_cast<std::uint32_t> (c * 0.86956525f) << shift;
        };
        n.colA = a;
        n.colB = (a & 0xff000000u) | scale (16) | scale (8) | scale (0);
    }
    else
    {
        n.colA = d.colourA;
        n.colB = d.colourB;
        // A negative width means the design sets none, so the note keeps its own; ccLaneLink below
        // works the same way.
        if (d.lineWidth >= 0.0f)
            n.lineW = d.lineWidth;
        if (d.pointColourSet)
        {
            n.customPointColour = true;
            n.ptCol = d.pointColour;
        }
        // The design's stops replace any gradient preset, as the store's own setter does.
        n.exprCol = d.expressionColourMode;
        n.ExprGS = d.gradientStops;
        n.exprGrad = -1;
        if (d.ccLaneLink >= 0)
            n.exprCCLane = d.ccLaneLink;
    }
    n.desDef = true;
    // Both colours become the same here, and desDef goes back to false because the colours no
    // longer come from the skin or design.
    if (const auto it = customNoteSettings.find (n.nn); it != customNoteSettings.end() && it->second.autoCol)
    {
        n.colA = it->second.col;
        n.colB = it->second.col;
        n.desDef = false;
    }
}

void PianoRollEditor::placePattern (double beat, int basePitch)
{
    auto& library = PatternLibrary::getInstance();
    if (! library.isValidIndex (selectedPatternIndex))
        return;
    const auto& pattern = library.patterns[static_cast<size_t> (selectedPatternIndex)];
    if (pattern.notes.empty())
        return;
    // Taken after the early returns, so a press that places nothing leaves no empty undo step.
    sketchStore->pushUndoSnapshot();
    std::vector<NoteData> placed;
    placed.reserve (pattern.notes.size());
    for (const auto& source : pattern.notes)
    {
        auto n = plainNote (std::clamp (basePitch + source.pitchOffset, 0, 127), std::max (0.0, beat + source.beatOffset),
                            source.lengthBeats, std::clamp (source.velocity, 1, 127));
        // Points keep the file's order; one at the same time as a later one lands in front of it.
        for (const auto& p : source.pitchPoints)
        {
            // Inserting before the first point that is not earlier sorts n.PP by time: 0.5, 0.2,
            // 0.5 ends as 0.2, 0.5, 0.5.
            const auto at = std::find_if (n.PP.begin(), n.PP.end(), [&p] (const PitchPoint& q) { return ! (q.t < p.t); });
            auto point = p;
            point.org = false;
            // Handles this close to zero count as none: they become exactly zero and the point is
            // not broken.
            if (! (std::abs (p.hix) > 0.0001 || std::abs (p.hiy) > 0.0001 || std::abs (p.hox) > 0.0001 || std::abs (p.hoy) > 0.0001))
                point.hix = point.hiy = point.hox = point.hoy = 0.0, point.broken = false;
            n.PP.insert (at, point);
        }
        // An empty source curve leaves both the note's curve and its flag untouched.
        const auto takeCurve = [] (const std::vector<PitchPoint>& from, std::vector<PitchPoint>& to, bool& edited) {
            if (from.empty())
                return;
            to = from;
            std::stable_sort (to.begin(), to.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
            edited = true;
        };
        takeCurve (source.pressure, n.PressP, n.prEd);
        takeCurve (source.slide, n.SlideP, n.slEd);
        takeCurve (source.pan, n.PanP, n.paEd);
        // Passing true here would replace the curves just copied with flat defaults.
        styleNewNote (n, false);
        placed.push_back (std::move (n));
    }
    // The tuning snap works on ids, so the notes must be in the store first; the sync follows
    // both.
    const auto ids = sketchStore->addNotes ({}, placed);
    applyTuningSnapToNotes (ids);
    syncFromStore();
    repaint();
}
