/*
 * Pins down how a speed curve and a rhythm become cut positions along a note, expressed as
 * fractions from 0 to 1. Rhythm gates are held in beats, get warped into that 0 to 1 range at a
 * given rate, and are then flattened into a list of cut times. The remaining tests cover where
 * rhythms come from: the built-in list, MIDI data built in memory, and files in the user's folder.
 * Expected values are worked out by hand, so a changed constant in the algorithm shows up here as
 * a changed number.
 */
#include "generators/algorithms/ChopGates.h"
#include "../TempAppData.h"

#include <gtest/gtest.h>

namespace
{
const std::vector<PitchPoint> flatSpeed = { PitchPoint (0, 1), PitchPoint (1, 1) };

// A missing name is recorded as a non-fatal failure and an empty rhythm is returned, so the
// calling test runs on and fails at its own size checks too.
ChopRhythm named (const char* name)
{
    for (auto& r : vt::chop::builtInRhythms())
        if (r.name == name)
            return r.rhythm;
    ADD_FAILURE() << name;
    return {};
}

// Takes on/off pairs in beats and writes them at 480 ticks per beat. With tempoChange the speed
// doubles at tick 960, which is beat 2, while the note ticks stay the same.
juce::MidiFile fileWithNotes (std::initializer_list<std::pair<double, double>> beats, bool tempoChange)
{
    juce::MidiMessageSequence seq;
    if (tempoChange)
    {
        seq.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0);
        seq.addEvent (juce::MidiMessage::tempoMetaEvent (250000), 960);
    }
    for (const auto& [on, off] : beats)
    {
        seq.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), on * 480);
        seq.addEvent (juce::MidiMessage::noteOff (1, 40), off * 480);
    }
    // Links each note-on to its note-off; a sequence filled by hand has no such links until this
    // runs.
    seq.updateMatchedPairs();
    juce::MidiFile f;
    f.setTicksPerQuarterNote (480);
    f.addTrack (seq);
    return f;
}
} // namespace

TEST (Chop, EvenSlicesFollowTheSpeedCurve)
{
    const auto even = vt::chop::evenSliceTimes (4, flatSpeed);
    ASSERT_EQ (even.size(), 5u);
    for (int c = 0; c <= 4; ++c)
        EXPECT_NEAR (even[(size_t) c], c / 4.0, 1e-11);
    // One slice needs no cut, so the result is empty rather than the two ends 0 and 1.
    EXPECT_TRUE (vt::chop::evenSliceTimes (1, flatSpeed).empty());

    // Faster at the start: the early slices are shorter.
    const auto warped = vt::chop::evenSliceTimes (4, { PitchPoint (0, 4), PitchPoint (1, 0.5) });
    EXPECT_LT (warped[1], 0.25);
    // Warping moves the inner cuts only; the last time still lands on the end of the note.
    EXPECT_NEAR (warped.back(), 1.0, 1e-9);

    // A speed of 0 everywhere still cuts evenly (the floor holds it at 0.05).
    const auto stopped = vt::chop::evenSliceTimes (4, { PitchPoint (0, 0), PitchPoint (1, 0) });
    EXPECT_NEAR (stopped[2], 0.5, 1e-9);
}

TEST (Chop, RhythmGatesAndSliceTimes)
{
    const auto quarter = named ("Quarter");
    const auto gates = vt::chop::warpedRhythmGates (quarter, 1.0, flatSpeed);
    // Each gate lasts 0.85 of a beat in a 4-beat pattern, hence 0.85 / 4 = 0.2125. The list is the
    // range start, both edges of four gates, and the range end: 1 + 8 + 1 = 10 times. Zero appears
    // twice because the first gate opens exactly at the range start.
    const double expected[] = { 0, 0, 0.2125, 0.25, 0.4625, 0.5, 0.7125, 0.75, 0.9625, 1 };
    const auto times = vt::chop::rhythmSliceTimes (gates);
    ASSERT_EQ (times.size(), std::size (expected));
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR (times[i], expected[i], 1e-9) << i;

    const auto doubled = vt::chop::warpedRhythmGates (quarter, 2.0, flatSpeed);
    ASSERT_EQ (doubled.size(), 8u);
    // At rate 2 the pattern plays twice, so the fifth gate is the first one of the second pass and
    // opens halfway.
    EXPECT_NEAR (doubled[4].s, 0.5, 1e-9);

    // Stopped speed at rate 1: only 1 % of the pattern spans the range.
    const auto stopped = vt::chop::warpedRhythmGates (quarter, 1.0, { PitchPoint (0, 0), PitchPoint (1, 0) });
    // 1 % of 4 beats is 0.04 beats, which lies inside the first gate (0 to 0.85), so that gate is
    // clipped to fill the range.
    ASSERT_EQ (stopped.size(), 1u);
    EXPECT_NEAR (stopped[0].s, 0.0, 1e-9);
    EXPECT_NEAR (stopped[0].e, 1.0, 1e-9);

    // Repetitions start only while fewer than 500 gates were examined.
    ChopRhythm dense;
    for (int i = 0; i < 90; ++i)
        dense.gates.push_back ({ i * 4.0 / 90, i * 4.0 / 90 + 0.04 });
    // Five passes examine 450 gates, still under 500, so a sixth starts and is finished: 6 x 90 =
    // 540, not the 720 that rate 8 would ask for.
    EXPECT_EQ (vt::chop::warpedRhythmGates (dense, 8.0, flatSpeed).size(), 540u);
    EXPECT_TRUE (vt::chop::warpedRhythmGates ({}, 1.0, flatSpeed).empty());
}

TEST (Chop, BuiltInRhythmsIncludeTheEmbeddedPattern)
{
    const auto list = vt::chop::builtInRhythms();
    ASSERT_EQ (list.size(), 13u);
    EXPECT_EQ (list[3].rhythm.gates[1].e, 0.9625);
    const auto& last = list.back();
    EXPECT_EQ (last.name, "TindralRhythm");
    EXPECT_EQ (last.rhythm.lengthBeats, 4.0);
    ASSERT_EQ (last.rhythm.gates.size(), 9u);
    EXPECT_EQ (last.rhythm.gates[7].s, 3.3125);
    EXPECT_EQ (last.rhythm.gates[7].e, 3.5);
}

TEST (Chop, MidiRhythmsCountBeatsNotSeconds)
{
    const auto plain = rhythmFromMidiFile (fileWithNotes ({ { 0, 1 }, { 2, 2.5 }, { 3, 5 } }, false));
    const auto faster = rhythmFromMidiFile (fileWithNotes ({ { 0, 1 }, { 2, 2.5 }, { 3, 5 } }, true));
    ASSERT_EQ (plain.gates.size(), 3u);
    // Had times been taken in seconds, the notes from beat 2 on would shrink to half in the second
    // file and the gates would differ.
    EXPECT_EQ (plain.gates, faster.gates);
    EXPECT_EQ (plain.gates[2].e, 5.0);
    // The pattern is longer than its last gate: the final note ends at beat 5 and the length
    // becomes 8.
    EXPECT_EQ (plain.lengthBeats, 8.0);
}

TEST (Chop, UserRhythmsComeFromTheFolderOnly)
{
    vt::test::TempAppData dir;
    const auto folder = getRhythmsFolder();
    EXPECT_TRUE (vt::chop::loadUserRhythms (folder).empty());
    EXPECT_FALSE (folder.exists()); // looking creates nothing

    folder.createDirectory();
    juce::FileOutputStream out (folder.getChildFile ("b groove.mid"));
    fileWithNotes ({ { 0, 0.5 }, { 1, 1.5 } }, false).writeTo (out);
    // The stream stays open until the test ends, so without the flush the MIDI bytes could still
    // sit in its buffer when the folder is read.
    out.flush();
    folder.getChildFile ("a broken.midi").replaceWithText ("not midi");
    folder.getChildFile ("notes.txt").replaceWithText ("x");
    // Over 1 MB: skipped unread.
    folder.getChildFile ("c huge.mid").replaceWithText (juce::String::repeatedString ("x", (1 << 20) + 1));
    // Of the four files only one yields a rhythm: the others have unreadable content, a foreign
    // extension or too large a size. The rhythm is named after its file without the extension.
    const auto list = vt::chop::loadUserRhythms (folder);
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list[0].name, "b groove");
    EXPECT_EQ (list[0].rhythm.gates.size(), 2u);
}

TEST (Chop, MidiRhythmsKeepAtMostTheGateCap)
{
    juce::MidiMessageSequence seq;
    for (int i = 0; i < 5000; ++i)
    {
        seq.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), i * 120.0);
        seq.addEvent (juce::MidiMessage::noteOff (1, 40), i * 120.0 + 60);
    }
    seq.updateMatchedPairs();
    juce::MidiFile f;
    f.setTicksPerQuarterNote (480);
    f.addTrack (seq);
    const auto r = rhythmFromMidiFile (f);
    EXPECT_EQ (r.gates.size(), vt::chop::maxGates);
    EXPECT_EQ (r.gates.front().s, 0.0);
    // The notes kept are the earliest ones: gate 4095 is the last, ending at (491400 + 60) / 480 =
    // 1023.875 beats.
    EXPECT_EQ (r.gates.back().e, (4095 * 120.0 + 60) / 480.0);
}
