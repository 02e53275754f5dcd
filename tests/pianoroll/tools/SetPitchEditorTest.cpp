/*
 * Checks the way from typed text to stored pitch: note names and frequencies become fractional
 * pitches, and the editor turns such a pitch into a point's offset, a plain note's number or a
 * level curve. The editor tests build notes in a fresh fixture, open the editor on points or
 * notes, fill its fields and then apply. A successful apply closes the editor, so results are read
 * from the store afterwards. A refused one leaves the panel up with an error text.
 */
#include "CurveTestSupport.h"

#include "pianoroll/tools/SetPitchMaths.h"

using namespace vt::test;

// Octave n starts at 12 × n, so C5 is 60, and cents are hundredths of a semitone: Eb3 is 36 + 3 =
// 39, and -20 cents makes it 38.8.
TEST (SetPitchEditor, NoteNamesAndFrequencies)
{
    EXPECT_DOUBLE_EQ (*vt::roll::parseNoteName ("C5"), 60.0);
    EXPECT_DOUBLE_EQ (*vt::roll::parseNoteName ("C4 +40"), 48.4);
    EXPECT_DOUBLE_EQ (*vt::roll::parseNoteName ("eb3 -20"), 38.8);
    EXPECT_DOUBLE_EQ (*vt::roll::parseNoteName ("G#5"), 68.0);
    for (const char* bad : { "nan", "inf", "C4 +99999", "", "H3", "C4 +inf" })
        EXPECT_FALSE (vt::roll::parseNoteName (bad).has_value()) << bad;
    EXPECT_NEAR (vt::roll::pitchOfFrequency (261.63, 440.0), 60.0003, 1e-4);
    EXPECT_EQ (vt::roll::frequencyText (vt::roll::frequencyOfPitch (84.0, 440.0)), "1046.5 Hz");
}

TEST (SetPitchEditor, OpensOnAPointWithItsPitchAndFrequency)
{
    CurveFixture f;
    // The middle point lies 0.4 above pitch 60, so the fields must open on 60.4: C5 +40 cents, or
    // 440 × 2^((60.4 - 69) / 12) = 267.74 Hz.
    const int id = f.curvedNote (60, 0.0, 1.0, { { 0.0, 0.0 }, { 0.5, 0.4 }, { 1.0, 0.0 } });
    f.roll.openSetPitchEditor ({ { id, 1 } }, {});
    ASSERT_TRUE (f.roll.setPitchEditorOpen);
    EXPECT_EQ (f.roll.setPitchNoteField->getText(), juce::String (juce::CharPointer_UTF8 ("C5 +40\xc2\xa2")));
    EXPECT_EQ (f.roll.setPitchFrequencyField->getText(), "267.74");
    EXPECT_EQ (f.roll.setPitchReferenceField->getText(), "440.0");
    EXPECT_FALSE (f.roll.setPitchNoteField->getBounds().isEmpty()) << "placed when it opens, not at paint";

    // Mode 1 makes apply read the frequency field, although the note field still holds C5 +40. The
    // point then stores its distance from the note, 60.0003 - 60.
    f.roll.setPitchInputMode = 1;
    f.roll.setPitchFrequencyField->setText ("261.63");
    EXPECT_TRUE (f.roll.applySetPitch());
    EXPECT_NEAR (f.stored (id).PP[1].value, 0.0003, 1e-4);
    EXPECT_FALSE (f.roll.setPitchEditorOpen);
    EXPECT_EQ (f.roll.setPitchNoteField, nullptr);
}

TEST (SetPitchEditor, NotesWithAndWithoutPointsAndTheReference)
{
    CurveFixture f;
    const int plain = f.addNote (60, 0.0, 1.0);
    const int curved = f.curvedNote (50, 1.0, 1.0, { { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, -1.0 } });
    // The entry 48.4 lands differently on the two notes: the plain one has no curve to carry the
    // 0.4 and becomes 48, while the curved one keeps its number 50 and has its points levelled at
    // 48.4 - 50 = -1.6.
    f.roll.openSetPitchEditor ({}, { plain, curved });
    f.roll.setPitchNoteField->setText ("C4 +40");
    f.roll.setPitchReferenceField->setText ("432");
    EXPECT_TRUE (f.roll.applySetPitch());
    EXPECT_EQ (f.stored (plain).nn, 48);
    const auto c = f.stored (curved);
    EXPECT_EQ (c.nn, 50);
    for (const auto& p : c.PP)
        EXPECT_NEAR (p.value, -1.6, 1e-9) << "a level curve at 48.4";
    EXPECT_DOUBLE_EQ (f.roll.tuningReferenceHz, 432.0);
    EXPECT_EQ (f.store.getUndoDepth(), 1u);
}

TEST (SetPitchEditor, RefusedEntriesChangeNothingAndKeepTheEditorOpen)
{
    CurveFixture f;
    const int id = f.curvedNote (60, 0.0, 1.0, { { 0.0, 0.0 }, { 1.0, 0.0 } });
    struct Case
    {
        int mode;
        const char* entry;
        const char* reference;
    };
    // A readable entry can still be refused: F#-1 parses to pitch -6 but is no valid target, and
    // C5 fails here because of its reference of 30000.
    for (const auto& c : { Case { 0, "nan", "440" }, Case { 1, "inf", "440" }, Case { 0, "C4 +99999", "440" },
                           Case { 1, "440", "1e-9" }, Case { 0, "C5", "30000" }, Case { 0, "F#-1", "440" } })
    {
        f.roll.openSetPitchEditor ({ { id, 1 } }, {});
        f.roll.setPitchInputMode = c.mode;
        (c.mode == 0 ? f.roll.setPitchNoteField : f.roll.setPitchFrequencyField)->setText (c.entry);
        f.roll.setPitchReferenceField->setText (c.reference);
        EXPECT_FALSE (f.roll.applySetPitch()) << c.entry << " / " << c.reference;
        EXPECT_TRUE (f.roll.setPitchEditorOpen);
        EXPECT_TRUE (f.roll.setPitchError.isNotEmpty());
        EXPECT_EQ (f.store.getUndoDepth(), 0u);
        EXPECT_DOUBLE_EQ (f.roll.tuningReferenceHz, 440.0);
        // The refused editor is still open, so it is closed to let the next case start from a
        // fresh one.
        f.roll.closeSetPitchEditor();
    }
    EXPECT_DOUBLE_EQ (f.stored (id).PP[1].value, 0.0);
}

TEST (SetPitchEditor, PressesOutsideCloseAndInsideOnNothingStay)
{
    CurveFixture f;
    f.roll.openSetPitchEditor ({}, {});
    const auto panel = f.roll.setPitchPanelBounds;
    f.press (panel.getX() + 5.0f, panel.getY() + 100.0f);
    EXPECT_TRUE (f.roll.setPitchEditorOpen);
    // The mode button lies inside the panel, so this press switches to frequency input and must
    // not close the editor; the next press at (2, 2) is outside and does.
    f.press (f.roll.setPitchFrequencyModeBounds.getCentreX(), f.roll.setPitchFrequencyModeBounds.getCentreY());
    EXPECT_EQ (f.roll.setPitchInputMode, 1);
    f.press (2.0f, 2.0f);
    EXPECT_FALSE (f.roll.setPitchEditorOpen);
}

// Note names: every octave digit counts, accidentals either way, cents with or without a sign
// space or a cent sign; anything else is no note.
TEST (SetPitchEditor, NoteNameTable)
{
    struct Case
    {
        const char* text;
        double pitch;
    };
    // An accidental may cross the octave line: Cb4 is 48 - 1 = 47 and B#4 is 48 + 11 + 1 = 60. A
    // name without an octave, like Db, is read in octave 5.
    for (const auto& c : { Case { "C5", 60.0 }, Case { "f#4", 54.0 }, Case { "Eb3", 39.0 }, Case { "EB3", 39.0 },
                           Case { "Cb4", 47.0 }, Case { "B#4", 60.0 }, Case { "Db", 61.0 }, Case { "A5+50\xc2\xa2", 69.5 },
                           Case { "A5 +50", 69.5 }, Case { "A5 -25", 68.75 }, Case { "Bb4", 58.0 }, Case { "C10", 120.0 },
                           Case { "G10", 127.0 }, Case { "C-1", -12.0 }, Case { "F#-1", -6.0 } })
    {
        // The cent sign is two bytes in UTF-8, so the text has to be decoded as such before
        // parsing.
        const auto p = vt::roll::parseNoteName (juce::String::fromUTF8 (c.text));
        ASSERT_TRUE (p.has_value()) << c.text;
        EXPECT_DOUBLE_EQ (*p, c.pitch) << c.text;
    }
    for (const char* bad : { "H4", "4C", "", "Ebx", "C1234", "C5 cents" })
        EXPECT_FALSE (vt::roll::parseNoteName (bad).has_value()) << bad;
}

// Set Pitch by name: the whole pitch for a plain note, the exact offset as a level curve.
TEST (SetPitchEditor, SetPitchByNameMovesPlainAndCurvedNotes)
{
    struct Case
    {
        const char* entry;
        int plainPitch;
        double curvedValue;
    };
    // G10 +900 asks for 127 + 9 = 136: the plain note stops at 127, and the curve's offset of 136
    // - 60 = 76 stops at 48.
    for (const auto& c : { Case { "G#5", 68, 8.0 }, Case { "G10 +900", 127, 48.0 /* the bend range */ } })
    {
        CurveFixture f;
        const int plain = f.addNote (60, 0.0, 1.0);
        const int curved = f.curvedNote (60, 1.0, 1.0, { { 0.0, 0.0 }, { 1.0, 2.0 } });
        f.roll.openSetPitchEditor ({}, { plain, curved });
        f.roll.setPitchNoteField->setText (c.entry);
        EXPECT_TRUE (f.roll.applySetPitch()) << c.entry;
        EXPECT_EQ (f.stored (plain).nn, c.plainPitch) << c.entry;
        for (const auto& p : f.stored (curved).PP)
            EXPECT_NEAR (p.value, c.curvedValue, 1e-9) << c.entry;
    }
}
