/*
 * Checks three steps of the note menu without opening any window: placing a click on a note's
 * pitch curve, building the context menu from a set of facts, and the curve conversions behind two
 * of its commands. The menu tests flatten the built menu into plain records and look items up by
 * id, so they depend on ids, texts and flags but hardly on layout. The conversion tests feed small
 * curves whose results can be worked out by hand.
 */
#include "pianoroll/commands/NoteMenu.h"

#include <gtest/gtest.h>

using namespace vt::roll;

namespace
{
// Holds copies of the item's fields, because the tests pass itemsOf a temporary menu that is
// destroyed before the records are read.
struct Item
{
    int id;
    juce::String text;
    bool enabled, ticked;
};

std::vector<Item> itemsOf (const juce::PopupMenu& menu, bool intoSubMenus = true)
{
    std::vector<Item> out;
    for (juce::PopupMenu::MenuItemIterator it (menu, intoSubMenus); it.next();)
    {
        const auto& i = it.getItem();
        // An item that opens a submenu is left out, while the entries inside it are still visited
        // when intoSubMenus is true. The list therefore holds only entries that can be chosen, in
        // menu order.
        if (! i.isSeparator && i.subMenu == nullptr)
            out.push_back ({ i.itemID, i.text, i.isEnabled, i.isTicked });
    }
    return out;
}

// Returns the first match as a pointer into the given vector, so that vector must outlive it. Null
// means the menu does not offer the item, which several tests expect.
const Item* find (const std::vector<Item>& items, int id)
{
    for (const auto& i : items)
        if (i.id == id)
            return &i;
    return nullptr;
}

NoteData curved (std::vector<PitchPoint> points)
{
    NoteData n;
    n.id = 7;
    n.PP = std::move (points);
    return n;
}
} // namespace

TEST (NoteMenu, TheClickFindsItsSegmentAndLfo)
{
    auto n = curved ({ { 0.0, 0.0 }, { 0.4, 2.0 }, { 1.0, 0.0 } });
    LfoSegment s;
    s.t0 = 0.4;
    s.t1 = 1.0;
    n.LFO = { s };

    // The points lie at 0.0, 0.4 and 1.0. A click at 0.2 falls between points 0 and 1, before the
    // LFO that begins at 0.4, hence index -1.
    const auto inFirst = placeNoteMenuClick (n, 0.2);
    EXPECT_EQ (inFirst.segmentFirst, 0);
    EXPECT_EQ (inFirst.segmentSecond, 1);
    EXPECT_DOUBLE_EQ (inFirst.segmentEndT, 0.4);
    EXPECT_EQ (inFirst.lfoIndex, -1);

    const auto inLfo = placeNoteMenuClick (n, 0.7);
    EXPECT_EQ (inLfo.segmentFirst, 1);
    EXPECT_EQ (inLfo.lfoIndex, 0);
    EXPECT_EQ (placeNoteMenuClick (n, 5.0).segmentSecond, 2) << "clamped to the note's end";

    // Without points there is still a segment 0 to 1, and the start of -1.0 lies outside the 0..1
    // range of a real position.
    const auto plain = placeNoteMenuClick (curved ({}), 0.5);
    EXPECT_TRUE (plain.fewPoints);
    EXPECT_EQ (plain.segmentFirst, 0);
    EXPECT_EQ (plain.segmentSecond, 1);
    EXPECT_DOUBLE_EQ (plain.segmentStartT, -1.0);
}

TEST (NoteMenu, ItemsFollowTheSelectionAndTheNote)
{
    // The default facts describe one existing note at full opacity, so each flag set further down
    // accounts for a difference from this menu.
    NoteMenuFacts one;
    const auto single = itemsOf (buildNoteContextMenu (one));
    EXPECT_EQ (find (single, noteMenuItem::deleteNotes)->text, "Delete 1 note");
    EXPECT_EQ (find (single, noteMenuItem::arpeggiate)->text, "Arpeggiate 1 note");
    EXPECT_EQ (find (single, noteMenuItem::tune), nullptr) << "no Tune item for one note";
    EXPECT_EQ (find (single, noteMenuItem::changeDesign)->text, "Change Design...");
    EXPECT_EQ (find (single, noteMenuItem::editLfo), nullptr);
    EXPECT_EQ (find (single, noteMenuItem::lfo)->text, "LFO...  (Ctrl+L)");
    EXPECT_EQ (find (single, noteMenuItem::chop)->text, "Chop...  (Ctrl+K)");
    EXPECT_FALSE (find (single, noteMenuItem::paste)->enabled);
    EXPECT_FALSE (find (single, noteMenuItem::pastePitch)->enabled);
    EXPECT_FALSE (find (single, noteMenuItem::alignNoteOn)->enabled);
    EXPECT_EQ (find (single, noteMenuItem::convertToMidi), nullptr);
    EXPECT_EQ (find (single, noteMenuItem::resetColour), nullptr);
    EXPECT_TRUE (find (single, 30)->ticked) << "100% at full opacity";
    EXPECT_FALSE (find (single, noteMenuItem::opacityReset)->enabled);
    EXPECT_EQ (single.back().text, "Save as Pattern...");

    NoteMenuFacts three;
    three.count = 3;
    three.anyGhost = true;
    three.inLfo = true;
    three.chopOn = true;
    three.opacity = 0.5f;
    three.anyPitchPoints = true;
    three.following = true;
    three.customColours = true;
    const auto many = itemsOf (buildNoteContextMenu (three));
    EXPECT_EQ (find (many, noteMenuItem::ghost)->text, "Unghost 3 notes");
    EXPECT_EQ (find (many, noteMenuItem::tune)->text, "Tune 3 notes (JI)");
    EXPECT_EQ (find (many, noteMenuItem::changeDesign)->text, "Change Design (3 notes)...");
    EXPECT_EQ (find (many, noteMenuItem::follow)->text, "Stop Following Note");
    EXPECT_NE (find (many, noteMenuItem::resetColour), nullptr);
    // Ids 30 and 32 are entries of the opacity choice: at 0.5 the tick moves from 30 to 32.
    EXPECT_TRUE (find (many, 32)->ticked);
    EXPECT_FALSE (find (many, 30)->ticked);
    EXPECT_TRUE (find (many, noteMenuItem::opacityReset)->enabled);
    EXPECT_TRUE (find (many, noteMenuItem::alignNoteOn)->enabled);
    EXPECT_NE (find (many, noteMenuItem::convertToMidi), nullptr);
    EXPECT_EQ (find (many, noteMenuItem::chop), nullptr);
    EXPECT_NE (find (many, noteMenuItem::bakeChop), nullptr);
    // The LFO items lead the menu, in this order.
    std::vector<int> firstIds;
    for (size_t i = 0; i < 4; ++i)
        firstIds.push_back (many[i].id);
    // The ids are written as numbers, so renumbering the items fails here even if their order
    // stays the same.
    EXPECT_EQ (firstIds, (std::vector<int> { 11, 12, 14, 8 }));

    NoteMenuFacts gone;
    gone.noteExists = false;
    const auto none = itemsOf (buildNoteContextMenu (gone));
    EXPECT_EQ (find (none, noteMenuItem::lfo), nullptr) << "a vanished note offers no LFO";
}

TEST (NoteMenu, ConvertingARisingCurveGivesOneNotePerSemitone)
{
    NoteData n = curved ({ { 0.0, 0.0 }, { 1.0, 2.0 } });
    n.nn = 60;
    n.start = 2.0;
    n.len = 1.0;
    n.vel = 0;
    n.customColours = true;
    n.colA = 0xff112233;
    // The curve climbs 2 semitones in 1 beat, so the nearest semitone changes where it passes 0.5
    // and 1.5, at t 0.25 and 0.75. With the start at 2.0 this gives cuts at 2.25 and 2.75, and
    // three notes from 60 to 62.
    const auto plain = convertToStandardMidi (n);
    ASSERT_EQ (plain.size(), 3u);
    const int pitches[] = { 60, 61, 62 };
    const double starts[] = { 2.0, 2.25, 2.75 }, ends[] = { 2.25, 2.75, 3.0 };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (plain[i].nn, pitches[i]);
        EXPECT_NEAR (plain[i].start, starts[i], 0.051);
        EXPECT_NEAR (plain[i].start + plain[i].len, ends[i], 0.051);
        EXPECT_TRUE (plain[i].PP.empty());
        EXPECT_EQ (plain[i].vel, 1) << "velocity kept in 1..127";
        EXPECT_EQ (plain[i].colA, 0xff112233u);
    }
    // A length that is not a number must give no notes at all, rather than notes with unusable
    // times.
    NoteData broken = n;
    broken.len = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE (convertToStandardMidi (broken).empty());
}

TEST (NoteMenu, BakedChopCurvesThinToTenPoints)
{
    std::vector<PitchPoint> twelve, twenty;
    for (int i = 0; i < 12; ++i)
        twelve.emplace_back (i / 11.0, i);
    for (int i = 0; i < 20; ++i)
        twenty.emplace_back (i / 19.0, i);
    // Twelve points stay as they are although that is more than ten; twenty are thinned. Each
    // value equals its index, so the values show which points were picked.
    EXPECT_EQ (thinBakedCurve (twelve).size(), 12u);
    const auto thin = thinBakedCurve (twenty);
    ASSERT_EQ (thin.size(), 10u);
    EXPECT_DOUBLE_EQ (thin.front().value, 0.0);
    EXPECT_DOUBLE_EQ (thin.back().value, 19.0);
    EXPECT_DOUBLE_EQ (thin[1].value, 2.0); // trunc (1/9 × 19)
    // The same rule for the next to last point: 8/9 × 19 is 16.89, cut to 16. The last point is
    // 9/9 × 19 = 19, so both ends of the curve survive.
    EXPECT_DOUBLE_EQ (thin[8].value, 16.0);
}
