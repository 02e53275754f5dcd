/*
 * Checks the rules behind the trigger dialog as plain functions, with no window, processor or
 * mouse. Values go in directly and the results are compared: texts for beats and keys, new cues
 * and routes, menu contents and the values their answers stand for, live source levels, and the
 * grid and presets of the curve editor. Many inputs sit at or past a limit, since the functions
 * are expected to clamp, refuse or return an empty optional there. A negative beat means that no
 * position is set.
 */
#include "pianoroll/panels/trigger/TriggerDialogLogic.h"
#include "pianoroll/tools/ChromePressTestSupport.h"

#include <gtest/gtest.h>

namespace td = vt::trigger::dialog;
using vt::test::findItem;
using vt::test::menuItems;

TEST (TriggerDialogLogic, BarBeatAndKeyNames)
{
    // Bars hold four beats, and both numbers count from 1. Beat 6.5 is one full bar plus 2.5, so
    // it reads bar 2, beat 3.5.
    EXPECT_EQ (td::barBeatText (0.0), "1:1.0");
    EXPECT_EQ (td::barBeatText (6.5), "2:3.5");
    EXPECT_EQ (td::barBeatText (8.0), "3:1.0");
    EXPECT_EQ (td::barBeatText (13.5), "4:2.5");
    // Octaves count so that note 60 is C3, which makes the number note / 12 - 2. Note 51 gives 4
    // with 3 left over: D# in octave 2.
    EXPECT_EQ (td::keyName (60, false), "C3");
    EXPECT_EQ (td::keyName (24, false), "C0");
    EXPECT_EQ (td::keyName (51, false), "D#2");
    EXPECT_EQ (td::keyName (61, true), "C#") << "all octaves: the pitch class alone";
}

TEST (TriggerDialogLogic, NewCuesTakeTheSelectionAndTheNextKeyAndColour)
{
    const auto first = td::firstCue();
    EXPECT_TRUE (first.anyKey && first.allOctaves && first.enabled);
    EXPECT_EQ (first.name, "Trigger 1");
    EXPECT_LT (first.endBeat, 0.0);
    EXPECT_LT (first.loopBack, 0.0);

    // The first argument is the number of cues already there. With 3 the name counts on to
    // "Trigger 4"; the range of -1 to -1 says that nothing is selected, so the cue starts at 0 and
    // has no end of its own.
    const auto fourth = td::newCue (3, { -1.0, -1.0 });
    EXPECT_EQ (fourth.name, "Trigger 4");
    EXPECT_EQ (fourth.note, 51);
    EXPECT_FALSE (fourth.anyKey);
    EXPECT_EQ (td::cueColour (fourth.colorIndex), juce::Colour (0xff34d399));
    EXPECT_DOUBLE_EQ (fourth.beat, 0.0);
    EXPECT_LT (fourth.endBeat, 0.0);

    const auto selected = td::newCue (0, { 8.0, 13.5 });
    EXPECT_DOUBLE_EQ (selected.beat, 8.0);
    EXPECT_DOUBLE_EQ (selected.endBeat, 13.5);
    // The loop length follows from the range: 13.5 - 8.0 = 5.5.
    EXPECT_DOUBLE_EQ (selected.loopDur, 5.5);
    EXPECT_LT (td::newCue (0, { 4.0, 4.0 }).endBeat, 0.0) << "an empty range is no selection";
}

TEST (TriggerDialogLogic, IndicesShiftWhenAnEarlierCueGoesAndPromptsTakeOnlyFiniteNumbers)
{
    // The first argument is the index to keep, the second the deleted one. An index after the
    // deleted cue drops by one, an index before it stays, and the deleted index itself becomes -1.
    // An index of -1 stays -1 and must not drop further.
    EXPECT_EQ (td::indexAfterDelete (1, 0), 0);
    EXPECT_EQ (td::indexAfterDelete (0, 0), -1);
    EXPECT_EQ (td::indexAfterDelete (0, 2), 0);
    EXPECT_EQ (td::indexAfterDelete (-1, 0), -1);
    EXPECT_EQ (td::parseNumber (" 20 "), std::optional<double> (20.0));
    EXPECT_EQ (td::parseNumber ("-2.5"), std::optional<double> (-2.5));
    // The whole text has to be a number, so "12abc" is refused in spite of its good start. "1e999"
    // is well formed but overflows a double to infinity, which is refused like "inf".
    for (const char* bad : { "abc", "inf", "nan", "", "12abc", "1e999" })
        EXPECT_FALSE (td::parseNumber (bad).has_value()) << bad;
}

TEST (TriggerDialogLogic, MenusOfferTheirValues)
{
    TriggerCue cue;
    const auto keyMenu = td::buildKeyMenu (cue, false);
    const auto keys = menuItems (keyMenu);
    ASSERT_NE (findItem (keys, "LEARN (play a key)"), nullptr);
    const auto learning = td::buildKeyMenu (cue, true);
    EXPECT_NE (findItem (menuItems (learning), "Stop Learning"), nullptr);
    int octaves = 0;
    for (const auto& item : keys)
        if (item.subMenu != nullptr)
        {
            const auto notes = menuItems (*item.subMenu);
            EXPECT_EQ (item.text, "Octave " + juce::String (octaves));
            EXPECT_EQ (notes.front().text, "C" + juce::String (octaves));
            // A note's menu id is the note plus 1, because JUCE reports 0 for a menu closed
            // without a choice. C0 is note 24 and has id 25.
            EXPECT_EQ (notes.front().id, 24 + 12 * octaves + 1);
            // The last octave is cut short: it starts at note 120, and MIDI notes end at 127,
            // which is G8 with id 128.
            if (octaves == 8)
            {
                EXPECT_EQ (notes.back().text, "G8");
                EXPECT_EQ (notes.back().id, 128);
            }
            ++octaves;
        }
    EXPECT_EQ (octaves, 9);

    // A cue at 0 with the global end and notes up to 9.5: the range ends at 12.
    NoteData n;
    // The note ends at 8.0 + 1.5 = 9.5, which is rounded up to the next bar line, 12.
    n.start = 8.0;
    n.len = 1.5;
    const std::vector<NoteData> notes { n };
    const double e = td::loopBackRangeEnd (cue, notes);
    EXPECT_DOUBLE_EQ (e, 12.0);
    // The ids stand for one beat, one bar and two bars before the end: 12 - 1, 12 - 4 and 12 - 8.
    EXPECT_EQ (td::loopBackMenuValue (50, 0.0, e), std::optional<double> (11.0));
    EXPECT_EQ (td::loopBackMenuValue (51, 0.0, e), std::optional<double> (8.0));
    EXPECT_EQ (td::loopBackMenuValue (52, 0.0, e), std::optional<double> (4.0));
    EXPECT_FALSE (td::loopBackMenuValue (52, 0.0, 4.0).has_value()) << "two bars before a one-bar end lie before the start";
    // With no notes the range is still one bar long, so it is never empty here.
    EXPECT_DOUBLE_EQ (td::loopBackRangeEnd (cue, {}), 4.0);
    const auto backMenu = td::buildLoopBackMenu (cue, 4.0);
    const auto back = menuItems (backMenu);
    // The menu has to agree with the value function: two bars back from 4 would be -4, so that
    // entry is disabled, while one beat back gives 3 and can be chosen.
    EXPECT_FALSE (findItem (back, "2 Bars from End")->enabled);
    EXPECT_TRUE (findItem (back, "1 Beat from End")->enabled);
    // Choice 3 puts the end 16 beats, or four bars, after the start: 4 + 16 = 20.
    EXPECT_DOUBLE_EQ (td::endMenuValue (3, 4.0), 20.0);
}

TEST (TriggerDialogLogic, RouteLabelsLiveValuesAndRanges)
{
    auto r = td::newRoute();
    EXPECT_EQ (r.Curve.size(), 2u);
    EXPECT_EQ (td::sourceLabel (r), "Select...");
    EXPECT_EQ (td::targetLabel (r), "None");
    r.Bind = 1;
    r.Src = 5;
    r.CC = 11;
    // Bind selects the mark in front of the source name. The mark is not ASCII, so the bytes need
    // CharPointer_UTF8; a plain char pointer would not be read as UTF-8.
    EXPECT_EQ (td::sourceLabel (r), juce::String (juce::CharPointer_UTF8 ("\xe2\x97\x87 CC 11")));
    r.Bind = 2;
    EXPECT_TRUE (td::sourceLabel (r).startsWith (juce::String (juce::CharPointer_UTF8 ("\xe2\x97\x86 "))));

    TriggerInputState in;
    in.noteBend.store (16383);
    in.pressure.store (127);
    // The first and last controllers get opposite extremes, so the cases below can tell which end
    // a number outside the table was clamped to.
    in.cc[127].store (127);
    in.cc[0].store (0);
    in.cc[11].store (64);
    // Sources are scaled to 0..1. Controller 300 reads number 127 and gives 1.0, controller -4
    // reads number 0 and gives 0.0, and source 0 gives 0.
    const std::pair<std::pair<int, int>, double> cases[] = {
        { { 1, 0 }, 1.0 }, { { 2, 0 }, 1.0 }, { { 5, 11 }, 64.0 / 127.0 }, { { 5, 300 }, 1.0 }, { { 5, -4 }, 0.0 }, { { 0, 0 }, 0.0 },
    };
    for (const auto& [src, expected] : cases)
    {
        r.Src = src.first;
        r.CC = src.second;
        EXPECT_DOUBLE_EQ (td::liveSourceValue (r, &in), expected) << src.first << " " << src.second;
    }
    EXPECT_DOUBLE_EQ (td::liveSourceValue (r, nullptr), 0.0);

    // A range that no target uses as its default, so the next check can see that choosing a target
    // replaces it.
    r.OutMin = 3.0;
    r.OutMax = 4.0;
    ASSERT_TRUE (td::applyTargetMenuResult (r, 2));
    EXPECT_EQ (r.Tgt, 1);
    EXPECT_DOUBLE_EQ (r.OutMin, -12.0);
    EXPECT_DOUBLE_EQ (r.OutMax, 12.0);
    // Controller targets use ids from 100 on: 174 - 100 is controller 74.
    ASSERT_TRUE (td::applyTargetMenuResult (r, 174));
    EXPECT_EQ (td::targetLabel (r), "CC74");
    EXPECT_DOUBLE_EQ (r.OutMax, 127.0);
    ASSERT_TRUE (td::applyTargetMenuResult (r, 1));
    EXPECT_EQ (r.Tgt, 0);
    EXPECT_DOUBLE_EQ (r.OutMax, 127.0) << "None keeps the range";

    // With snapping on, the fraction goes to the nearest of 0, 0.5 and 1: 0.6 is 0.1 from the
    // middle but 0.4 from the end.
    EXPECT_DOUBLE_EQ (td::anchorFromFraction (0.2, true), 0.0);
    EXPECT_DOUBLE_EQ (td::anchorFromFraction (0.6, true), 0.5);
    EXPECT_DOUBLE_EQ (td::anchorFromFraction (0.8, true), 1.0);
    EXPECT_DOUBLE_EQ (td::anchorFromFraction (0.6, false), 0.6);
}

TEST (TriggerDialogLogic, CurveEditorGridPresetsAndReadout)
{
    // Target 1 gets one division for each whole step of its range, held between 2 and 48: a range
    // of 24 gives 24, 1 gives 2 and 100 gives 48. Target 2 has 8 for its range of 127.
    EXPECT_EQ (td::gridDivisions (1, -12.0, 12.0), 24);
    EXPECT_EQ (td::gridDivisions (1, -0.5, 0.5), 2);
    EXPECT_EQ (td::gridDivisions (1, 0.0, 100.0), 48);
    EXPECT_EQ (td::gridDivisions (2, 0.0, 127.0), 8);
    // The steps preset has two points for each division and one more: 2 * 24 + 1 = 49 and 2 * 8 +
    // 1 = 17.
    EXPECT_EQ (td::presetPoints (td::CurvePreset::steps, 1, -12.0, 12.0).size(), 49u);
    EXPECT_EQ (td::presetPoints (td::CurvePreset::steps, 2, 0.0, 127.0).size(), 17u);
    const auto steps = td::presetPoints (td::CurvePreset::steps, 2, 0.0, 127.0);
    EXPECT_DOUBLE_EQ (steps.back().t, 1.0);
    EXPECT_DOUBLE_EQ (steps.back().value, 1.0);

    const auto line = td::presetPoints (td::CurvePreset::linear, 1, -12.0, 12.0);
    EXPECT_EQ (td::readoutText (line, 0.5, 0.5, false, -12.0, 12.0, 1), "In: 0.50  Offset: +0.0 st");
    // An offset is the curve's value less the anchor, times the range: (0.25 - 0.5) * 24 = -6.
    // With the flag set, as in the next case, the anchor plays no part and the value is placed
    // straight in the range.
    EXPECT_EQ (td::readoutText (line, 0.25, 0.5, false, -12.0, 12.0, 1), "In: 0.25  Offset: -6.0 st");
    EXPECT_EQ (td::readoutText (line, 1.0, 0.5, true, 0.0, 127.0, 2), "In: 1.00  Out: 127.0");
    EXPECT_EQ (td::boundText (12.0), "12");
    EXPECT_EQ (td::boundText (-0.5), "-0.5");
}
