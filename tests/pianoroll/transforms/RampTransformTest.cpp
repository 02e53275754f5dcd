/*
 * Checks the ramp that bends the pitch curve at the start or end of a note, on three levels. The
 * RampWrite tests call rampNote directly and compare the resulting points, start and length. The
 * quick ramp tests work on selected notes in a TransformFixture and read the result back from its
 * store. The dialog tests drive previews, Apply and Cancel: previews write to the store without an
 * undo step, each is worked out from the state at launch, and only Apply, a relaunch or opening
 * the LFO dialog turns one into an undo step.
 */
#include "TransformTestSupport.h"

#include "pianoroll/transforms/RampWrite.h"

using namespace vt::test;

namespace
{
using Shape = std::vector<std::pair<double, double>>;

// Compares in order with a tolerance of 1e-9. On a size mismatch the ASSERT leaves only this
// helper, so the calling test goes on, but the loop cannot read past the shorter list.
void expectShape (const std::vector<PitchPoint>& points, const Shape& expected, const char* what)
{
    const auto got = shapeOf (points);
    ASSERT_EQ (got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_NEAR (got[i].first, expected[i].first, 1e-9) << what << " point " << i;
        EXPECT_NEAR (got[i].second, expected[i].second, 1e-9) << what << " point " << i;
    }
}

// Inserts a note and adds it to the selection without clearing it, so a test that calls this twice
// has both notes selected. The roll is synced from the store before the id is selected. The
// returned id is the one the store gave, which the random depth tests depend on.
int noteWith (TransformFixture& f, double start, double len, std::vector<PitchPoint> curve)
{
    NoteData n;
    n.nn = 60;
    n.start = start;
    n.len = len;
    n.PP = std::move (curve);
    const int id = f.store.insertNote (n);
    f.roll.syncFromStore();
    f.roll.selectedNoteIds.insert (id);
    return id;
}
} // namespace

TEST (RampWrite, TheFourCasesOnAFlatOneBeatNote)
{
    const std::vector<PitchPoint> flat { { 0.0, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } };
    vt::ramp::RampWriteSettings s;
    s.shape = vt::ramp::defaultQuickShape (false);
    // The ramp takes the first quarter of the note. The old point at 0 gives way to the ramp,
    // while those at 0.5 and 1 lie behind it and stay.
    auto r = vt::ramp::rampNote (flat, 4.0, 1.0, s);
    ASSERT_TRUE (r.has_value());
    expectShape (r->points, { { 0.0, -3.5 }, { 0.25, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } }, "Start: points after 0.255 kept");
    expectShape (vt::ramp::rampNote ({}, 4.0, 1.0, s)->points, { { 0.0, -3.5 }, { 0.25, 0.0 }, { 1.0, 0.0 } },
                 "no points: (1, 0) closes the curve");

    s.fromEnd = true;
    s.shape = vt::ramp::defaultQuickShape (true);
    r = vt::ramp::rampNote (flat, 4.0, 1.0, s);
    expectShape (r->points, { { 0.0, 0.0 }, { 0.5, 0.0 }, { 0.75, 0.0 }, { 1.0, -3.5 } }, "End, mirrored default: a fall");

    s.extendMidi = true;
    s.time = 0.5;
    // Extending by 0.5 makes the note 1.5 beats long, so old times are divided by 1.5: 0.5 becomes
    // 1/3 and 1 becomes 2/3. The start stays at 4 because the new room is at the end. Three points
    // share 2/3, and the size check in expectShape counts each of them.
    r = vt::ramp::rampNote (flat, 4.0, 1.0, s);
    EXPECT_DOUBLE_EQ (r->start, 4.0);
    EXPECT_DOUBLE_EQ (r->length, 1.5);
    expectShape (r->points, { { 0.0, 0.0 }, { 1.0 / 3.0, 0.0 }, { 2.0 / 3.0, 0.0 }, { 2.0 / 3.0, 0.0 }, { 2.0 / 3.0, 0.0 }, { 1.0, -3.5 } },
                 "Extend, End: the old curve in 0..2/3, the fall after it");

    s.fromEnd = false;
    s.shape = vt::ramp::defaultQuickShape (false);
    s.time = 1.0;
    // Going back a full beat from 0.25 would give -0.75. The start stops at 0, so only 0.25 beats
    // are gained and the length is 1.25, not 2.
    r = vt::ramp::rampNote (flat, 0.25, 1.0, s);
    EXPECT_DOUBLE_EQ (r->start, 0.0) << "no further back than beat 0";
    EXPECT_DOUBLE_EQ (r->length, 1.25);
    EXPECT_NEAR (r->points.back().t, 1.0, 1e-12);
    // The body keeps sounding where it did: its old start (beat 0.25) is now at 0.25 / 1.25.
    EXPECT_NEAR (r->points[2].t, 0.2, 1e-12);
    EXPECT_FALSE (vt::ramp::rampNote (flat, 0.0, 1.0, s).has_value()) << "no room before a note at beat 0";
}

TEST (RampWrite, RandomDepthFactorsDependOnIndexAndSeedOrOnTheId)
{
    // Index and seed are varied one at a time, so a factor that ignored either of them would fail.
    EXPECT_NE (vt::ramp::depthFactorForIndex (0, 42), vt::ramp::depthFactorForIndex (1, 42));
    EXPECT_NE (vt::ramp::depthFactorForIndex (0, 42), vt::ramp::depthFactorForIndex (0, 43));
    EXPECT_EQ (vt::ramp::depthFactorForId (7), vt::ramp::depthFactorForId (7));
    // The mix: x = 7 x 0x9E3779B1, then three xor-shifts around two multiplications.
    std::uint32_t x = 7u * 0x9E3779B1u;
    x ^= x >> 16;
    x *= 0x045D9F3Bu;
    x ^= x >> 16;
    x *= 0x045D9F3Bu;
    x ^= x >> 16;
    // The low 16 bits over 65535 give a factor from 0 to 1, both ends included. Repeating the
    // formula here pins the exact values: a changed mix would give existing notes other depths.
    EXPECT_DOUBLE_EQ (vt::ramp::depthFactorForId (7), static_cast<double> (x & 0xFFFFu) / 65535.0);

    vt::ramp::RampWriteSettings s;
    s.shape = vt::ramp::defaultQuickShape (false);
    // The factor 0.5 halves the first value, -3.5 x 0.5 = -1.75. Both settings of the last
    // argument must agree on that.
    const auto scaled = vt::ramp::rampNote ({}, 1.0, 1.0, s, 0.5, false);
    EXPECT_DOUBLE_EQ (scaled->points.front().value, -1.75);
    const auto after = vt::ramp::rampNote ({}, 1.0, 1.0, s, 0.5, true);
    EXPECT_DOUBLE_EQ (after->points.front().value, -1.75);
}

TEST (RampTransform, QuickRampWritesTheDefaultRampAndChangesNothingTwice)
{
    TransformFixture f;
    const int id = noteWith (f, 2.0, 1.0, { { 0.0, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } });
    // Undo depth is compared with this baseline, so the test does not depend on what inserting the
    // note does to the history.
    const auto depth = f.store.getUndoDepth();
    EXPECT_TRUE (f.roll.keyPressed (juce::KeyPress ('r', {}, 'r')));
    expectShape (f.stored (id).PP, { { 0.0, -3.5 }, { 0.25, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } }, "quick ramp");
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    EXPECT_EQ (f.roll.rampDialog, nullptr) << "quick: no dialog";

    // A ramp already there: nothing changes, no undo step, and the redo history stays.
    f.store.pushUndoSnapshot();
    f.store.moveNote (id, 62, 2.0);
    // Undoing the move leaves one redo step behind. A quick ramp that pushed a snapshot before
    // finding out that nothing changes would lose it.
    f.store.undo();
    ASSERT_EQ (f.store.getRedoDepth(), 1u);
    // The store was changed behind the roll's back, so the roll has to be synced before it ramps
    // again.
    f.roll.syncFromStore();
    EXPECT_FALSE (f.roll.quickRamp());
    EXPECT_EQ (f.store.getRedoDepth(), 1u);

    f.roll.selectedNoteIds.clear();
    EXPECT_TRUE (f.roll.keyPressed (juce::KeyPress ('r', {}, 'r'))) << "consumed, also when it does nothing";
}

TEST (RampTransform, QuickRampFromTheEndWithoutAStoredShapeFallsOutOfTheNote)
{
    TransformFixture f;
    const int id = noteWith (f, 0.0, 1.0, {});
    // Only the side is set and no shape is stored, so quickRamp has to pick the mirrored default
    // itself. With the unmirrored one the dip would sit at the start of the ramp.
    f.roll.lastRamp.fromEnd = true;
    f.roll.quickRamp();
    const auto pp = f.stored (id).PP;
    ASSERT_FALSE (pp.empty());
    EXPECT_DOUBLE_EQ (pp.back().t, 1.0);
    EXPECT_DOUBLE_EQ (pp.back().value, -3.5) << "the end dips half the depth";
}

TEST (RampTransform, QuickRampRandomDepthIsTheSameForANoteEveryTime)
{
    TransformFixture f;
    const int a = noteWith (f, 0.0, 1.0, {}), b = noteWith (f, 2.0, 1.0, {});
    f.roll.lastRamp.randomDepth = true;
    f.roll.quickRamp();
    // The quick ramp takes its factor from the note id, whereas the dialog uses index and seed.
    // The expected value is the plain ramp's -3.5 times that factor.
    EXPECT_DOUBLE_EQ (f.stored (a).PP.front().value, -3.5 * vt::ramp::depthFactorForId (a));
    EXPECT_DOUBLE_EQ (f.stored (b).PP.front().value, -3.5 * vt::ramp::depthFactorForId (b));
}

TEST (RampTransform, DialogPreviewsLiveAndApplyIsOneUndoStep)
{
    TransformFixture f;
    // At 150 % the expected 720 x 735 corresponds to 480 x 490 unscaled. In the 2000 x 1200 roll,
    // x = 1260 leaves 20 pixels to the right of the dialog and y = 395 leaves 70 below it.
    f.world->options.uiScalePercent = 150;
    f.roll.setSize (2000, 1200);
    const int id = noteWith (f, 4.0, 1.0, { { 0.0, 0.0 }, { 1.0, 0.0 } });
    const auto before = f.sketch();
    const auto depth = f.store.getUndoDepth();
    // Set beforehand so that the check below proves that showing the dialog closes the overlay.
    f.roll.helpOverlayOpen = true;
    f.roll.showRampDialog();
    ASSERT_NE (f.roll.rampDialog, nullptr);
    // This reference is good only while the dialog is open. After onApply the roll's rampDialog is
    // null, so nothing below that call uses d.
    auto& d = *f.roll.rampDialog;
    EXPECT_EQ (d.getPosition(), juce::Point<int> (1260, 395)) << "720 x 735 at 150 %";
    EXPECT_EQ (d.getWidth(), 720);
    EXPECT_FALSE (f.roll.helpOverlayOpen);

    // Extend MIDI with End, time 0.5, the default shape shown mirrored.
    d.time = 0.5;
    d.extendMidi = true;
    d.fromEnd = true;
    d.canvas.setPoints (vt::ramp::defaultQuickShape (true));
    // Without a notification the slider does not call its listeners, so the preview being checked
    // is the one updatePreview starts explicitly.
    d.depthSlider.setValue (7.0, juce::dontSendNotification);
    d.updatePreview();
    EXPECT_DOUBLE_EQ (f.stored (id).start, 4.0);
    EXPECT_DOUBLE_EQ (f.stored (id).len, 1.5);
    EXPECT_NEAR (f.stored (id).PP.back().value, -3.5, 1e-9);

    d.extendMidi = false;
    d.updatePreview();
    EXPECT_DOUBLE_EQ (f.stored (id).len, 1.0) << "Extend off: the launch timing is back";
    EXPECT_EQ (f.store.getUndoDepth(), depth) << "previews push nothing";

    // Extend is switched on again so that Apply has a changed length to keep and a changed setting
    // to store in lastRamp.
    d.extendMidi = true;
    d.updatePreview();
    d.onApply();
    EXPECT_EQ (f.roll.rampDialog, nullptr);
    EXPECT_DOUBLE_EQ (f.stored (id).len, 1.5);
    EXPECT_TRUE (f.roll.lastRamp.extendMidi);
    EXPECT_TRUE (f.roll.lastRamp.fromEnd);
    EXPECT_DOUBLE_EQ (f.roll.lastRamp.time, 0.5);
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    // One undo must lead back to the state at launch, not to one of the previews in between.
    f.store.undo();
    EXPECT_EQ (f.sketch(), before);
}

TEST (RampTransform, CancelRestoresAndARelaunchKeepsThePreviewAsAnUndoStep)
{
    TransformFixture f;
    const int id = noteWith (f, 1.0, 1.0, { { 0.0, 0.0 }, { 1.0, 0.0 } });
    const auto before = f.sketch();
    const auto depth = f.store.getUndoDepth();
    f.roll.showRampDialog();
    f.roll.rampDialog->updatePreview();
    // Makes sure the preview changed something, since otherwise the Cancel check would pass
    // without testing anything.
    ASSERT_NE (f.sketch(), before);
    f.roll.rampDialog->onCancel();
    EXPECT_EQ (f.sketch(), before);
    EXPECT_EQ (f.store.getUndoDepth(), depth);

    f.roll.showRampDialog();
    f.roll.rampDialog->updatePreview();
    const auto previewed = f.sketch();
    // Showing the dialog while one is open keeps the preview and takes it as the new starting
    // point. Cancel then goes back to the previewed curve, and a further undo goes back to the
    // curve before the first ramp.
    f.roll.showRampDialog();
    ASSERT_EQ (f.roll.rampOriginals.size(), 1u);
    EXPECT_EQ (f.roll.rampOriginals[0].PP, f.stored (id).PP) << "the new ramp starts from the previewed curve";
    EXPECT_EQ (f.sketch(), previewed);
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1) << "the old preview became an undo step";
    f.roll.rampDialog->onCancel();
    EXPECT_EQ (f.sketch(), previewed);
    f.store.undo();
    EXPECT_EQ (f.sketch(), before);
}

TEST (RampTransform, ExtendMidiCancelAndUndoGiveBackEveryPointExactly)
{
    // Times like 0.04 do not survive a retime there and back in the last bits.
    TransformFixture f;
    const int id = noteWith (f, 3.0, 0.7, { { 0.0, 0.0 }, { 0.04, 0.3 }, { 0.7, -0.2 }, { 1.0, 0.0 } });
    NoteData n = f.stored (id);
    n.PressP = { { 0.0, 0.2 }, { 0.04, 0.9 }, { 0.33, 0.5 }, { 1.0, 0.1 } };
    n.SlideP = { { 0.0, 0.5 }, { 0.1, 0.7 }, { 0.9, 0.3 } };
    n.PanP = { { 0.07, 0.5 }, { 0.61, 0.2 } };
    // The segment's ends and points reuse the times 0.04 and 0.33 of the pressure curve, so the
    // note has times inside an LFO that must come back exactly as well.
    ExprLfoSegment wobble;
    wobble.type = ExprLfoTarget::pressure;
    wobble.t0 = 0.04;
    wobble.t1 = 0.33;
    wobble.EAP = { { 0.04, 0.9 }, { 0.13, 0.6 }, { 0.33, 0.5 } };
    n.ExprLFO = { wobble };
    f.store.replaceNote (id, n);
    f.roll.syncFromStore();
    const auto before = f.sketch();

    // Runs six previews, three times with both ends. The dialog is looked up inside the lambda
    // because the second launch has a different one. The last preview is time 0.45 from the start,
    // which moves the start away from 3.0.
    const auto previewSome = [&f] {
        auto& d = *f.roll.rampDialog;
        d.extendMidi = true;
        for (const double time : { 0.3, 0.7, 0.45 })
            for (const bool fromEnd : { true, false })
            {
                d.time = time;
                d.fromEnd = fromEnd;
                d.updatePreview();
            }
    };
    f.roll.showRampDialog();
    previewSome();
    ASSERT_NE (f.stored (id).start, 3.0) << "the last preview moved the start";
    f.roll.rampDialog->onCancel();
    // Equality is exact here, with no tolerance. Putting back a saved copy passes, while scaling
    // the times back could miss in the last bits.
    EXPECT_EQ (f.sketch(), before) << "Cancel";

    f.roll.showRampDialog();
    previewSome();
    f.roll.rampDialog->onApply();
    ASSERT_NE (f.sketch(), before);
    f.store.undo();
    EXPECT_EQ (f.sketch(), before) << "Undo";
}

TEST (RampTransform, TheLfoOpenedOverARampAppliesItSoEscapeCancelsTheLfoAlone)
{
    TransformFixture f;
    const int id = noteWith (f, 1.0, 1.0, { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } });
    const auto before = f.sketch();
    f.roll.showRampDialog();
    f.roll.rampDialog->updatePreview();
    const auto ramped = f.sketch();
    ASSERT_NE (ramped, before);
    f.roll.showPitchLfoDialog (id, 0, 2);
    ASSERT_NE (f.roll.lfoDialog, nullptr);
    EXPECT_EQ (f.roll.rampDialog, nullptr) << "the ramp is applied";
    const juce::KeyPress escape (juce::KeyPress::escapeKey);
    // Escape reaches the LFO dialog only, because the ramp dialog is already gone by then.
    EXPECT_TRUE (f.roll.keyPressed (escape));
    EXPECT_EQ (f.roll.lfoDialog, nullptr);
    EXPECT_EQ (f.sketch(), ramped) << "the ramp stays";
    f.store.undo();
    EXPECT_EQ (f.sketch(), before);
    // A single undo empties the history, so the ramp made exactly one step and the cancelled LFO
    // left none.
    EXPECT_FALSE (f.store.canUndo());
}

TEST (RampTransform, RandomDepthInTheDialogFollowsEachNotesIndexAndTheSeed)
{
    TransformFixture f;
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back (noteWith (f, 2.0 * i, 1.0, {}));
    f.roll.showRampDialog();
    auto& d = *f.roll.rampDialog;
    // Shape and depth are set here so that the expected -3.5, half of 7, does not depend on what
    // the dialog starts with.
    d.canvas.setPoints (vt::ramp::defaultQuickShape (false));
    d.depthSlider.setValue (7.0, juce::dontSendNotification);
    d.randomDepth = true;
    // Sets the seed, previews again and returns the first pitch value of each note in the order of
    // ids, so that position i matches the index used for the factor.
    const auto firstValues = [&] (int seed) {
        d.seed = seed;
        d.updatePreview();
        std::vector<double> out;
        for (const int id : ids)
            out.push_back (f.stored (id).PP.front().value);
        return out;
    };
    const auto a = firstValues (42);
    for (size_t i = 0; i < ids.size(); ++i)
    {
        const double e = vt::ramp::depthFactorForIndex (static_cast<int> (i), 42);
        // Factors from 0.999 up count as full depth: 0.5 gives -1.75, but 0.9995 gives -3.5 and
        // not a value just short of it.
        EXPECT_NEAR (a[i], e < 0.999 ? -3.5 * e : -3.5, 1e-9) << "note " << i;
    }
    const auto b = firstValues (7);
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_NE (a[i], b[i]) << "a new seed changes every note, " << i;
    d.onCancel();
}
