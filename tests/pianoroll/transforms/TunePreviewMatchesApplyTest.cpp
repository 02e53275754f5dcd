// The Tune dialog's preview lists, row for row, the offsets its Apply writes into the notes.
#include "pianoroll/transforms/TransformsTwoTestSupport.h"

#include "generators/Tuning.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using vt::test::TransformRig;

namespace
{
struct Row
{
    juce::String name;
    double cents = 0.0;
    bool operator< (const Row& o) const { return name != o.name ? name < o.name : cents < o.cents; }
};

juce::String nameOf (int pitch)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return juce::String (names[((pitch % 12) + 12) % 12]) + juce::String (pitch / 12);
}

/** The rows of the preview text, headers left out: "E5   -13.7¢  (flatter)", "C5   no change". */
std::vector<Row> previewRows (const juce::String& text)
{
    std::vector<Row> rows;
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        if (line.trim().isEmpty() || line.startsWith (juce::String::fromUTF8 ("\xe2\x94\x80")))
            continue;
        const auto name = line.upToFirstOccurrenceOf (" ", false, false);
        const auto rest = line.fromFirstOccurrenceOf (" ", false, false).trim();
        rows.push_back ({ name, rest.startsWith ("no change") ? 0.0 : rest.getDoubleValue() });
    }
    std::sort (rows.begin(), rows.end());
    return rows;
}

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
    int fixedRoot = -1; ///< -1: Root Auto
};

/** What Apply left in the store, as rows: a note without points by the flat offset it was
    given (none: no change), a tuned point by its distance from its semitone. Points that were
    not to be tuned must be as they were. */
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
            if (spec.whole)
                rows.push_back ({ nameOf (was.nn), now.PP.empty() ? 0.0 : now.PP.front().value * 100.0 });
            continue;
        }
        EXPECT_EQ (now.PP.size(), was.PP.size()) << sketch.what;
        for (size_t k = 0; k < was.PP.size() && k < now.PP.size(); ++k)
        {
            const bool tuned = spec.whole || std::count (spec.points.begin(), spec.points.end(), (int) k) > 0;
            if (! tuned)
            {
                EXPECT_EQ (now.PP[k].value, was.PP[k].value) << sketch.what << ": a point not chosen stays";
                continue;
            }
            const int s = vt::nearestInt (was.nn + was.PP[k].value);
            rows.push_back ({ nameOf (s), (now.PP[k].value - (s - was.nn)) * 100.0 });
        }
    }
    std::sort (rows.begin(), rows.end());
    return rows;
}
} // namespace

TEST (TuneDialogApply, ThePreviewListsExactlyWhatApplyWrites)
{
    const std::vector<PitchPoint> downToC { { 0.0, 0.0 }, { 0.5, -4.0 }, { 1.0, -4.0 } };
    const std::vector<PitchPoint> upToE { { 0.0, 0.0 }, { 1.0, 4.0 } };
    const std::vector<PitchPoint> upAndBack { { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, 0.0 } };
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
    };
    for (const auto& sketch : sketches)
    {
        SCOPED_TRACE (sketch.what);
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
        std::vector<NoteData> before;
        for (const int id : ids)
            before.push_back (rig.note (id));
        rig.select (whole);
        rig.roll.selectedPoints = points;
        rig.roll.showTuneDialog();
        ASSERT_NE (rig.roll.tuneDialog, nullptr);
        auto& d = *rig.roll.tuneDialog;
        ASSERT_NE (d.getSelectedTuning(), nullptr);
        ASSERT_EQ (d.getSelectedTuning()->name, "5-Limit Major");
        if (sketch.fixedRoot >= 0)
        {
            d.autoRoot = false;
            d.rootBox.setSelectedId (sketch.fixedRoot + 1, juce::dontSendNotification);
            d.updatePreview();
        }
        const auto listed = previewRows (d.previewEditor.getText());
        vt::test::call (d.onApply);
        const auto written = writtenRows (rig, sketch, ids, before);

        EXPECT_EQ (listed.size(), written.size()) << d.previewEditor.getText();
        if (listed.size() != written.size())
            continue;
        for (size_t i = 0; i < listed.size(); ++i)
        {
            EXPECT_EQ (listed[i].name, written[i].name) << i;
            EXPECT_NEAR (listed[i].cents, written[i].cents, 0.051) << listed[i].name;
        }
    }
}
