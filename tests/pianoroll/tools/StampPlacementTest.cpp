/*
 * Checks what the Stamp tool puts into the store: chords, chords with bass or arpeggio, and saved
 * patterns, with their lengths, pitches and curves. A click or drag goes through the roll, and the
 * notes are then read from the store in their stored order. Each placement has to be a single
 * store change and a single undo step, however many notes it makes. The ghost tests compare pixels
 * with an image painted under the Pencil. Tests that clear the store directly sync the roll before
 * the next gesture.
 */
#include "StampTestSupport.h"

#include "pianoroll/commands/patterns/PatternLibrary.h"

using namespace vt::test;

namespace
{
/** Counts the store's change steps a gesture made. */
struct ChangeCounter
{
    // Takes the count at construction, so it is created after the setup and just before the
    // gesture. It keeps a reference, and the store has to outlive it.
    explicit ChangeCounter (SketchStore& s) : store (s), before (s.getChangeCounter()) {}
    std::int64_t steps() const { return store.getChangeCounter() - before; }
    SketchStore& store;
    std::int64_t before;
};

// Keeps the store's order, so comparing with a list also checks the order in which the notes were
// placed.
std::vector<std::pair<int, double>> pitchAndLength (const SketchStore& store)
{
    std::vector<std::pair<int, double>> out;
    for (const auto& n : store.getNotes())
        out.emplace_back (n.nn, n.len);
    return out;
}
} // namespace

TEST (StampPlacement, AClickPlacesTheDefaultLengthAndADragSetsIt)
{
    StampFixture f;
    // With snapping off, the dragged length is exactly the distance between press and release.
    f.roll.timeSnapOn = false;
    f.click (f.xAt (1.0), f.yAt (60));
    EXPECT_EQ (pitchAndLength (f.store), (std::vector<std::pair<int, double>> { { 60, 4.0 }, { 64, 4.0 }, { 67, 4.0 } }));
    EXPECT_EQ (f.store.getUndoDepth(), 1u);
    EXPECT_EQ (f.roll.selectedNoteIds.size(), 3u) << "the placed chord is selected";

    f.store.clearNotes();
    f.roll.syncFromStore();
    f.press (f.xAt (1.0), f.yAt (60));
    f.drag (f.xAt (3.0), f.yAt (60));
    f.release (f.xAt (3.0), f.yAt (60));
    ASSERT_EQ (f.store.getNumNotes(), 3u);
    EXPECT_DOUBLE_EQ (f.store.getNotes().front().len, 2.0);
    EXPECT_DOUBLE_EQ (f.roll.stampLengthBeats, 2.0) << "the dragged length becomes the default";
    EXPECT_DOUBLE_EQ (f.roll.lastNoteLength, 2.0) << "and the Pencil's length";

    // A drag to the left, or shorter than a quarter beat, places the default.
    f.store.clearNotes();
    f.roll.syncFromStore();
    f.press (f.xAt (3.0), f.yAt (60));
    f.release (f.xAt (1.0), f.yAt (60));
    // The default is 2.0 by now, not 4.0, because the drag before this one replaced it.
    EXPECT_DOUBLE_EQ (f.store.getNotes().front().len, 2.0);
}

// A click places chords as long as the active note; a note that is gone leaves the default.
TEST (StampPlacement, AClickTakesTheActiveNotesLength)
{
    StampFixture f;
    f.roll.timeSnapOn = false;
    const int held = f.addNote (48, 8.0, 1.5);
    f.roll.activeNoteId = held;
    f.click (f.xAt (1.0), f.yAt (60));
    ASSERT_EQ (f.store.getNumNotes(), 4u);
    // This covers the held note too, which was 1.5 beats long from the start.
    for (const auto& n : f.store.getNotes())
        EXPECT_DOUBLE_EQ (n.len, 1.5) << "pitch " << n.nn;
    EXPECT_DOUBLE_EQ (f.roll.stampLengthBeats, 1.5);

    f.store.clearNotes();
    f.roll.syncFromStore();
    // The id is set again although its note was cleared: looking it up must fail quietly and fall
    // back on the stored default, which the click before set to 1.5.
    f.roll.activeNoteId = held; // no longer in the roll
    f.click (f.xAt (1.0), f.yAt (60));
    ASSERT_EQ (f.store.getNumNotes(), 3u);
    EXPECT_DOUBLE_EQ (f.store.getNotes().front().len, 1.5) << "the last default stays";
}

TEST (StampPlacement, ChordBassAndArpeggioAreOneStoreChangeAndOneUndo)
{
    struct Case
    {
        const char* what;
        bool bass, arp, bassInArp;
        int row;
        std::vector<std::pair<int, double>> want;
    };
    // With the bass on, the clicked row holds the bass and the chord moves up an octave, 60 to 72.
    // A quarter-note arpeggio has four steps in the default 4 beats, each sounding 1 × 0.8, so
    // three chord notes wrap round to the first. With the bass in the arpeggio there are four
    // pitches and no wrap.
    const Case cases[] = {
        { "Bass + Major at 60", true, false, false, 60, { { 72, 4.0 }, { 76, 4.0 }, { 79, 4.0 }, { 60, 4.0 } } },
        { "Arp 1/4 Norm Up, gate 0.8", false, true, false, 60, { { 60, 0.8 }, { 64, 0.8 }, { 67, 0.8 }, { 60, 0.8 } } },
        { "Arp over the chord, bass held", true, true, false, 60, { { 72, 0.8 }, { 76, 0.8 }, { 79, 0.8 }, { 72, 0.8 }, { 60, 4.0 } } },
        { "Bass in the arpeggio", true, true, true, 60, { { 60, 0.8 }, { 72, 0.8 }, { 76, 0.8 }, { 79, 0.8 } } },
    };
    for (const auto& c : cases)
    {
        StampFixture f;
        f.roll.stampBassOn = c.bass;
        f.roll.stampArpOn = c.arp;
        f.roll.stampBassInArp = c.bassInArp;
        f.roll.stampArpRate = 2;
        ChangeCounter changes (f.store);
        f.click (f.xAt (1.0), f.yAt (c.row));
        auto got = pitchAndLength (f.store);
        // The pairs are compared exactly, so lengths are rounded to thousandths to keep
        // floating-point error out of the result.
        for (auto& [pitch, len] : got)
            len = std::round (len * 1000.0) / 1000.0;
        EXPECT_EQ (got, c.want) << c.what;
        EXPECT_EQ (changes.steps(), 1) << c.what << ": one store change";
        f.store.undo();
        EXPECT_EQ (f.store.getNumNotes(), 0u) << c.what;
    }
}

TEST (StampPlacement, ClampedAndCollapsedPitchesPlaceDuplicates)
{
    StampFixture f;
    f.roll.chordFamily = 1; // Octave, first inversion: 0 0
    f.roll.chordIndex = 1;
    f.roll.chordInversion = 1;
    f.click (f.xAt (1.0), f.yAt (60));
    // A multiset counts both notes at 60; a plain set would pass with just one of them.
    EXPECT_EQ (f.pitches(), (std::multiset<int> { 60, 60 }));
}

TEST (StampGhost, TextsAndAShortDragShowTheirOwnLengthButPlaceTheDefault)
{
    StampFixture f;
    f.roll.chordInversion = 1;
    const auto [family, chord] = f.roll.chordGhostTexts (60, 4.0);
    EXPECT_EQ (family, juce::String (juce::CharPointer_UTF8 ("Triads \xe2\x80\xba ")));
    // The ghost calls pitch 60 C4, an octave lower than the Set Pitch names, where 60 is C5.
    EXPECT_EQ (chord, "C4 Major (1st Inv) | 4.00b");
    f.roll.chordInversion = 0;
    EXPECT_EQ (f.roll.chordGhostTexts (61, 0.22).second, "C#4 Major | 0.22b");

    // Snap off: a 0.22-beat drag (26 px) draws its own length while placing but places the default.
    f.roll.timeSnapOn = false;
    const int y = static_cast<int> (f.yAt (64));
    // Both spots are in the chord's E row, one within the dragged 1.0 to 1.22 and one past it. A
    // ghost drawn at the default 4 beats would cover both.
    const int inside = static_cast<int> (f.xAt (1.1)), beyond = static_cast<int> (f.xAt (1.6));
    f.roll.selectTool (RollTool::pencil);
    const auto plain = paintToImage (f.roll, f.roll.getWidth(), f.roll.getHeight());
    f.roll.selectTool (RollTool::stamp);
    f.press (f.xAt (1.0), f.yAt (60));
    f.drag (f.xAt (1.22), f.yAt (60));
    f.roll.onMove (PointerFixture::hover (f.xAt (1.22), f.yAt (60)));
    const auto placing = paintToImage (f.roll, f.roll.getWidth(), f.roll.getHeight());
    EXPECT_NE (placing.getPixelAt (inside, y), plain.getPixelAt (inside, y)) << "the ghost covers its 0.22 beats";
    EXPECT_EQ (placing.getPixelAt (beyond, y), plain.getPixelAt (beyond, y)) << "and no more";
    f.release (f.xAt (1.22), f.yAt (60));
    // A drag of 0.22 is under the quarter beat that sets a length, so the notes get the default of
    // 4.
    EXPECT_DOUBLE_EQ (f.store.getNotes().front().len, 4.0);
}

TEST (StampGhost, TheChordGhostFollowsThePointerOnTheChordsPageOnly)
{
    StampFixture f;
    const int x = static_cast<int> (f.xAt (2.0)), y = static_cast<int> (f.yAt (64));
    f.roll.selectTool (RollTool::pencil);
    const auto plain = paintToImage (f.roll, f.roll.getWidth(), f.roll.getHeight());
    f.roll.selectTool (RollTool::stamp);
    f.roll.onMove (PointerFixture::hover (f.xAt (1.0), f.yAt (60)));
    const auto ghost = paintToImage (f.roll, f.roll.getWidth(), f.roll.getHeight());
    EXPECT_NE (ghost.getPixelAt (x, y), plain.getPixelAt (x, y)) << "the ghost tints the chord's rows";
    // The pointer does not move between the two paints, so the change of page alone has to take
    // the ghost away.
    f.roll.stampMode = 1;
    const auto patterns = paintToImage (f.roll, f.roll.getWidth(), f.roll.getHeight());
    EXPECT_EQ (patterns.getPixelAt (x, y), plain.getPixelAt (x, y)) << "no chord ghost on the Patterns page";
}

TEST (StampPatterns, APlacedPatternIsOneStepClampsAndKeepsItsCurves)
{
    StampFixture f;
    Pattern p;
    p.name = "Fifth";
    // The points are out of order on purpose, two of them at time 0.5. Placing sorts them to
    // values 0, 2, 1, so the point given hox and org below ends up last.
    auto curved = patternNote (0.5, 12, 0.5, 90, { PitchPoint (0.5, 1.0), PitchPoint (0.0, 0.0), PitchPoint (0.5, 2.0) });
    curved.pitchPoints[0].hox = 0.1;
    curved.pitchPoints[0].org = true;
    curved.pressure = { PitchPoint (1.0, 0.2), PitchPoint (0.0, 0.9) };
    p.notes = { patternNote (0.0, 0, 1.0, 80), curved };
    // The roll refers to a pattern by its index in the library, so it has to be saved before index
    // 0 can stand for it.
    ASSERT_TRUE (PatternLibrary::getInstance().savePattern (p));
    f.roll.stampMode = 1;
    f.roll.selectedPatternIndex = 0;

    ChangeCounter changes (f.store);
    f.roll.scrollY = 0.0f;
    // The pattern's notes are relative to the click: the second starts at 2 + 0.5 = 2.5 and asks
    // for pitch 120 + 12 = 132.
    f.click (f.xAt (2.0), f.yAt (120));
    const auto notes = f.store.getNotes();
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].nn, 120);
    EXPECT_DOUBLE_EQ (notes[0].start, 2.0);
    EXPECT_EQ (notes[0].vel, 80);
    EXPECT_EQ (notes[1].nn, 127) << "132 clamps to 127";
    EXPECT_DOUBLE_EQ (notes[1].start, 2.5);
    ASSERT_EQ (notes[1].PP.size(), 3u);
    EXPECT_DOUBLE_EQ (notes[1].PP[0].t, 0.0);
    EXPECT_DOUBLE_EQ (notes[1].PP[1].value, 2.0) << "a point at an equal time lands in front of the earlier one";
    EXPECT_DOUBLE_EQ (notes[1].PP[2].value, 1.0);
    EXPECT_DOUBLE_EQ (notes[1].PP[2].hox, 0.1);
    EXPECT_FALSE (notes[1].PP[2].org) << "the org flag is not carried";
    ASSERT_EQ (notes[1].PressP.size(), 2u);
    EXPECT_DOUBLE_EQ (notes[1].PressP[0].value, 0.9) << "expression curves are sorted by time";
    // The pattern brought a pressure curve, so the placed note is marked as having one of its own.
    EXPECT_TRUE (notes[1].prEd);
    EXPECT_TRUE (f.roll.selectedNoteIds.empty()) << "placed notes are not selected";
    EXPECT_EQ (f.store.getUndoDepth(), 1u);
    EXPECT_EQ (changes.steps(), 1) << "one store change";

    // A choice the library no longer holds places nothing.
    f.roll.selectedPatternIndex = 5;
    f.click (f.xAt (4.0), f.yAt (120));
    EXPECT_EQ (f.store.getNumNotes(), 2u);
}

TEST (StampPatterns, WithoutAChosenPatternThePatternsPageArmsAChord)
{
    StampFixture f;
    f.roll.stampMode = 1;
    // The value -1 stands for no choice at all, and the click falls back on the chord even though
    // the Patterns page is open.
    f.roll.selectedPatternIndex = -1;
    f.click (f.xAt (1.0), f.yAt (60));
    EXPECT_EQ (f.pitches(), (std::multiset<int> { 60, 64, 67 }));
}
