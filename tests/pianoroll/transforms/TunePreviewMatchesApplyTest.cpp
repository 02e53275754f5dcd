// The Tune dialog's preview lists, row for row, the offsets its Apply writes into the notes.
#include "pianoroll/transforms/TransformsTwoTestSupport.h"

#include "generators/Tuning.h"
#include "generators/TuningFiles.h"
#include "pianoroll/tools/StrokeFitting.h"
#include "platform/SpecialFolders.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using vt::test::TransformRig;

namespace
{
// One tuned pitch: its semitone name and its move in cents. Preview and store are both reduced to
// sorted rows, so they compare index by index whatever order each lists its notes in, and repeated
// rows still count.
struct Row
{
    juce::String name;
    double cents = 0.0;
    // Cents break ties between equal names, since a vibrato gives several rows for one semitone.
    bool operator< (const Row& o) const { return name != o.name ? name < o.name : cents < o.cents; }
};

juce::String nameOf (int pitch)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // The octave is pitch / 12 with nothing subtracted, so 60 is C5 and 52 is E4; a different
    // octave convention here would make every name differ from the preview's.
    return juce::String (names[((pitch % 12) + 12) % 12]) + juce::String (pitch / 12);
}

/** The rows of the preview text, headers left out: "E5   -13.7¢  (flatter)", "C5   no change". */
std::vector<Row> previewRows (const juce::String& text)
{
    std::vector<Row> rows;
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        // Blank lines and headers carry no offset; a header is known by the character it starts
        // with.
        if (line.trim().isEmpty() || line.startsWith (juce::String::fromUTF8 ("\xe2\x94\x80")))
            continue;
        const auto name = line.upToFirstOccurrenceOf (" ", false, false);
        const auto rest = line.fromFirstOccurrenceOf (" ", false, false).trim();
        // getDoubleValue reads the leading number and ignores what follows, so "-13.7¢  (flatter)"
        // gives -13.7. "no change" has no number and is taken as 0, the value writtenRows gives an
        // unmoved note.
        rows.push_back ({ name, rest.startsWith ("no change") ? 0.0 : rest.getDoubleValue() });
    }
    std::sort (rows.begin(), rows.end());
    return rows;
}

// One case: the notes to add, what is selected of them, and the root. A note with whole false and
// no points would be present but not chosen, and yields no row.
struct Sketch
{
    struct Note
    {
        int pitch;
        double start, len;
        std::vector<PitchPoint> curve;
        bool whole = true;             ///< selected as a note
        std::vector<int> points = {};  ///< else these points of it are selected
    };
    const char* what;
    std::vector<Note> notes;
    // Otherwise a pitch class counted from C = 0, so 2 is D.
    int fixedRoot = -1; ///< -1: Root Auto
};

/** What Apply left in the store, as rows: a note without points by the flat offset it was
    given (none: no change), a tuned point, named by its semitone, by how far it moved. Points
    that were not to be tuned must be as they were. */
std::vector<Row> writtenRows (const TransformRig& rig, const Sketch& sketch, const std::vector<int>& ids,
                              const std::vector<NoteData>& before)
{
    std::vector<Row> rows;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        const auto& was = before[i];
        const auto now = rig.note (ids[i]);
        const auto& spec = sketch.notes[i];
        if (was.PP.empty())
        {
            // A plain note has no point to compare, so its offset is the value of the first point
            // Apply gave it, in semitones: -0.137 becomes -13.7 cents.
            if (spec.whole)
                rows.push_back ({ nameOf (was.nn), now.PP.empty() ? 0.0 : now.PP.front().value * 100.0 });
            continue;
        }
        // This check does not stop the function, so the loop below is bounded by both sizes.
        EXPECT_EQ (now.PP.size(), was.PP.size()) << sketch.what;
        for (size_t k = 0; k < was.PP.size() && k < now.PP.size(); ++k)
        {
            const bool tuned = spec.whole || std::count (spec.points.begin(), spec.points.end(), (int) k) > 0;
            if (! tuned)
            {
                EXPECT_EQ (now.PP[k].value, was.PP[k].value) << sketch.what << ": a point not chosen stays";
                continue;
            }
            // Named from the pitch before tuning, since the preview was made from that. A point at
            // 62 - 0.4 = 61.6 rounds to 62 and is D5; moved to exactly 62 it gives a row of +40
            // cents.
            const int s = vt::nearestInt (was.nn + was.PP[k].value);
            rows.push_back ({ nameOf (s), (now.PP[k].value - was.PP[k].value) * 100.0 });
        }
    }
    std::sort (rows.begin(), rows.end());
    return rows;
}
} // namespace

TEST (TuneDialogApply, ThePreviewListsExactlyWhatApplyWrites)
{
    // Point times are fractions of the note's length and values are semitones from its pitch: on
    // the two-beat E4 below, 0.5 is beat 1 and -4 is C4.
    const std::vector<PitchPoint> downToC { { 0.0, 0.0 }, { 0.5, -4.0 }, { 1.0, -4.0 } };
    const std::vector<PitchPoint> upToE { { 0.0, 0.0 }, { 1.0, 4.0 } };
    const std::vector<PitchPoint> upAndBack { { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, 0.0 } };
    // A vibrato's peaks lie between semitones: each moves to its semitone's tuned pitch.
    const std::vector<PitchPoint> vibrato { { 0.0, 0.0 }, { 0.25, 0.4 }, { 0.5, -0.4 }, { 0.75, 0.4 }, { 1.0, -0.3 } };
    // The cases vary what decides the root and the rows: grouping in time, bends, a fixed root,
    // and points chosen without their note. In the chain, 62 and 66 never sound together and are
    // linked only through 60.
    const Sketch sketches[] = {
        // The bent E4 sounds C where E5 starts, but E5 takes its chord's root, E: it stays.
        { "a note without points over a bent note", { { 52, 0.0, 2.0, downToC }, { 64, 1.0, 1.0, {} } } },
        { "two chords without points",
          { { 48, 0.0, 1.0, {} }, { 52, 0.0, 1.0, {} }, { 55, 0.0, 1.0, {} }, { 57, 2.0, 1.0, {} }, { 62, 2.0, 1.0, {} } } },
        { "a chain of overlapping notes", { { 62, 0.0, 2.0, {} }, { 60, 1.0, 2.0, {} }, { 66, 2.5, 1.0, {} } } },
        { "one bent note", { { 48, 0.0, 1.0, upToE } } },
        { "a bent note beside a plain one",
          { { 48, 0.0, 1.0, upToE }, { 57, 0.5, 1.0, {} }, { 64, 3.0, 1.0, {} } } },
        { "a bent note with a fixed root", { { 52, 0.0, 1.0, { { 0.0, 0.0 }, { 1.0, 1.0 } } }, { 60, 0.0, 1.0, {} } }, 0 },
        { "a fixed root that is not the lowest note", { { 48, 0.0, 1.0, {} }, { 52, 0.0, 1.0, {} } }, 2 },
        { "a note and one point of another",
          { { 48, 0.0, 2.0, {} }, { 55, 0.0, 2.0, upAndBack, false, { 1 } } } },
        { "a note and one point of another with a fixed root",
          { { 48, 0.0, 2.0, {} }, { 55, 0.0, 2.0, upAndBack, false, { 1 } } }, 0 },
        { "a vibrato", { { 62, 0.0, 2.0, vibrato } } },
        { "a vibrato with a fixed root", { { 62, 0.0, 2.0, vibrato } }, 0 },
        { "the peaks of a vibrato over a chord", { { 48, 0.0, 2.0, {} }, { 62, 0.0, 2.0, vibrato, false, { 1, 2 } } } },
    };
    for (const auto& sketch : sketches)
    {
        SCOPED_TRACE (sketch.what);
        // A fresh rig for each case, so no notes, selection or dialog carry over from the last
        // one.
        TransformRig rig;
        std::vector<int> ids;
        std::set<int> whole;
        std::set<std::pair<int, int>> points;
        for (const auto& n : sketch.notes)
        {
            ids.push_back (rig.add (n.pitch, n.start, n.len, n.curve));
            if (n.whole)
                whole.insert (ids.back());
            for (const int k : n.points)
                points.insert ({ ids.back(), k });
        }
        // Copied before the dialog opens, so moves are measured from the untouched notes.
        std::vector<NoteData> before;
        for (const int id : ids)
            before.push_back (rig.note (id));
        rig.select (whole);
        rig.roll.selectedPoints = points;
        rig.roll.showTuneDialog();
        ASSERT_NE (rig.roll.tuneDialog, nullptr);
        auto& d = *rig.roll.tuneDialog;
        ASSERT_NE (d.getSelectedTuning(), nullptr);
        // Pins the tuning the dialog starts with, so every case is computed from the same one.
        ASSERT_EQ (d.getSelectedTuning()->name, "5-Limit Major");
        if (sketch.fixedRoot >= 0)
        {
            d.autoRoot = false;
            // Combo box ids start at 1 because JUCE keeps 0 for no selection, hence the + 1. The
            // change is made without notification, so the preview has to be refreshed by hand.
            d.rootBox.setSelectedId (sketch.fixedRoot + 1, juce::dontSendNotification);
            d.updatePreview();
        }
        // Read before Apply changes the notes the preview was worked out from.
        const auto listed = previewRows (d.previewEditor.getText());
        vt::test::call (d.onApply);
        const auto written = writtenRows (rig, sketch, ids, before);

        EXPECT_EQ (listed.size(), written.size()) << d.previewEditor.getText();
        // Skips only this case: the loop below indexes both lists by the same i, and the remaining
        // sketches still run.
        if (listed.size() != written.size())
            continue;
        for (size_t i = 0; i < listed.size(); ++i)
        {
            EXPECT_EQ (listed[i].name, written[i].name) << i;
            // The preview shows one decimal, so rounding alone can differ by 0.05; the rest is
            // slack for floating point.
            EXPECT_NEAR (listed[i].cents, written[i].cents, 0.051) << listed[i].name;
        }
    }
}

// A vibrato painted with the Brush, its points tuned from the point menu to a Scala tuning: the
// preview lists each point's move, which Apply makes, and one Undo brings the vibrato back.
TEST (TuneDialogApply, TunePointsPreviewsTheMovesOfABrushedVibrato)
{
    juce::TemporaryFile root;
    // In place before the import and declared before the rig, so it outlives the rig and its
    // dialog.
    const vt::platform::ScopedFolderOverride folders { root.getFile() };
    const auto scl = root.getFile().getChildFile ("meantone.scl");
    ASSERT_TRUE (scl.getParentDirectory().createDirectory());
    // In a Scala file a value with a decimal point is in cents and 2/1 is a ratio, the octave; the
    // starting note is implied, so 12 entries make a full scale.
    ASSERT_TRUE (scl.replaceWithText ("! meantone.scl\n!\nQuarter-comma meantone\n 12\n!\n 76.0\n 193.2\n 310.3\n 386.3\n"
                                      " 503.4\n 579.5\n 696.6\n 772.6\n 889.7\n 1006.8\n 1082.9\n 2/1\n"));
    const auto imported = saveImportedTuning (scl);
    ASSERT_EQ (imported.status, TuningImportResult::Status::imported) << imported.message;

    // Three cycles of +-0.4 semitone around D5 over two beats, as the pointer drew them.
    std::vector<BrushStrokeState::BrushPoint> stroke;
    // 241 samples, 1/120 beat apart, from beat 1 to beat 3. At i = 20 the phase is a quarter turn,
    // so the pitch reaches its first peak, 62.4.
    for (int i = 0; i <= 240; ++i)
        stroke.push_back ({ 1.0 + i / 120.0, 62.0 + 0.4 * std::sin (i / 240.0 * 3.0 * juce::MathConstants<double>::twoPi) });
    const auto brushed = vt::roll::finishBrushStroke (stroke, nullptr);
    ASSERT_TRUE (brushed.has_value());
    ASSERT_EQ (brushed->pitch, 62);

    TransformRig rig;
    const int id = rig.add (brushed->pitch, brushed->start, brushed->length, brushed->curve);
    const int other = rig.add (50, 0.0, 4.0); // a note beside it, not chosen
    const auto before = rig.store.getNotes();
    const auto was = rig.note (id);
    // Guards the test itself: had the fit flattened the vibrato, there would be no large moves
    // left to check.
    double widest = 0.0;
    for (const auto& p : was.PP)
        widest = std::max (widest, std::abs (p.value));
    ASSERT_GT (widest, 0.3) << "the fitted curve keeps the vibrato's peaks";
    // Every point is chosen but the note itself is not selected, so the dialog has to work from
    // the points.
    for (int k = 0; k < (int) was.PP.size(); ++k)
        rig.roll.selectedPoints.insert ({ id, k });

    rig.roll.showTunePointsDialog();
    ASSERT_NE (rig.roll.tuneDialog, nullptr);
    auto& d = *rig.roll.tuneDialog;
    // Cleared first, so a tuning missing from the list fails the check below instead of leaving
    // the dialog's own choice in use.
    d.selectedTuning = -1;
    for (size_t i = 0; i < d.allTunings.size(); ++i)
        if (d.allTunings[i].name == imported.tuning.name)
            d.selectedTuning = (int) i;
    ASSERT_GE (d.selectedTuning, 0);
    d.updatePreview();
    // 62 % 12 = 2, counted from C = 0.
    EXPECT_EQ (d.getRoot(), 2) << "the points sound D";
    const auto text = d.previewEditor.getText();
    const auto listed = previewRows (text);

    vt::test::call (d.onApply);
    const auto now = rig.note (id);
    ASSERT_EQ (now.PP.size(), was.PP.size());
    std::vector<Row> written;
    // The same naming and measure as in writtenRows; no filter is needed because every point was
    // chosen.
    for (size_t k = 0; k < was.PP.size(); ++k)
        written.push_back ({ nameOf (vt::nearestInt (was.nn + was.PP[k].value)), (now.PP[k].value - was.PP[k].value) * 100.0 });
    std::sort (written.begin(), written.end());

    ASSERT_EQ (listed.size(), written.size()) << text;
    for (size_t i = 0; i < listed.size(); ++i)
    {
        EXPECT_EQ (listed[i].name, written[i].name) << i;
        EXPECT_NEAR (listed[i].cents, written[i].cents, 0.051) << listed[i].name << "\n" << text;
    }
    // Matching lists could also both be full of zeros. With root D, a peak 0.4 semitone away has
    // to move about 40 cents, so a move above 30 shows that Apply did tune.
    EXPECT_TRUE (std::any_of (written.begin(), written.end(), [] (const Row& r) { return std::abs (r.cents) > 30.0; }))
        << "Apply takes the peaks to D";
    EXPECT_TRUE (rig.note (other).PP.empty());

    rig.store.undo();
    // Compares all notes, so the unchosen one must also come through Apply and Undo unchanged.
    EXPECT_EQ (rig.store.getNotes(), before) << "one Undo gives the vibrato back";
}
