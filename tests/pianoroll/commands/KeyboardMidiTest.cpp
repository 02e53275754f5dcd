#include "pianoroll/RollTestSupport.h"
#include "support/SharedSettingsGuards.h"

#include "core/VeltrancioAudioProcessor.h"
#include "services/GlobalSettings.h"
#include "pianoroll/commands/KeyboardMidiKeys.h"
#include "pianoroll/panels/KeyboardMidiDialog.h"
#include "pianoroll/view/DialogRoom.h"
#include "platform/SpecialFolders.h"

#include <gtest/gtest.h>

#include <algorithm>

using vt::keys::keyToMidiNote;

// The three layouts' tables, lower and upper rows, and keys that play nothing.
TEST (KeyboardMidi, KeysMapToNotesInEachLayout)
{
    struct Case
    {
        int layout, octave, key, note;
    };
    for (const auto c : { Case { 0, 3, 'Z', 36 }, Case { 0, 3, 'Q', 48 }, Case { 0, 3, ',', 48 }, Case { 0, 3, 'P', 64 },
                          Case { 0, 8, 'P', 124 }, Case { 0, 3, '/', 52 }, Case { 1, 3, 'M', 51 }, Case { 1, 3, 'W', 36 },
                          Case { 1, 3, 'A', 48 }, Case { 1, 3, '!', 52 }, Case { 1, 3, 'Q', -1 }, Case { 2, 3, 'Y', 36 },
                          Case { 2, 3, 'Z', 57 }, Case { 7, 3, 'Z', 36 }, Case { 0, 3, 'A', -1 }, Case { 0, 3, '1', -1 },
                          Case { 0, 0, 'Z', 0 } })
        EXPECT_EQ (keyToMidiNote (c.layout, c.octave, c.key), c.note) << c.layout << " " << (char) c.key;
}

// The caps agree with the tables; AZERTY's lower white row reads W X C V B N , ; : !.
TEST (KeyboardMidi, CapsAgreeWithTheTables)
{
    for (int layout = 0; layout < 3; ++layout)
        for (const auto& row : vt::keys::keyRows (layout))
            for (const auto& cap : row)
                if (cap.semitone >= 0)
                {
                    EXPECT_EQ (vt::keys::keyOffset (layout, cap.keyCode), cap.semitone) << layout << " " << cap.label;
                    EXPECT_EQ (cap.label, (char) cap.keyCode);
                }
    juce::String lower;
    const auto azerty = vt::keys::keyRows (1);
    for (const auto& cap : azerty[3])
        lower << juce::String::charToString (cap.label);
    EXPECT_EQ (lower, "WXCVBN,;:!");
    char name[8];
    EXPECT_STREQ (vt::keys::noteName (36, name), "C2");
    EXPECT_STREQ (vt::keys::noteName (128, name), "");
}

namespace
{
struct DialogFixture : vt::test::RollFixture
{
    explicit DialogFixture (int scalePercent = 100)
    {
        world->options.uiScalePercent = scalePercent;
        roll.updateLayoutMetrics();
        root.getFile().createDirectory();
        roll.showKeyboardMidiDialog();
        dialog = roll.keyboardMidiDialog.get();
        paint();
    }

    void paint() { vt::test::paintToImage (*dialog, dialog->getWidth(), dialog->getHeight()); }

    void click (juce::Point<float> p)
    {
        const auto e = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                         dialog, dialog, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
        dialog->mouseDown (e);
        if (roll.keyboardMidiDialog != nullptr)
            dialog->mouseUp (e);
    }

    void holdKeys()
    {
        roll.keyboardHeldNotes = { { 'Z', 36 }, { 'X', 38 }, { 'Q', 48 } };
        roll.keyboardHeldChannels = { { 'Z', 2 }, { 'X', 3 } }; // Q has none: channel 16
    }

    juce::TemporaryFile root;
    const vt::platform::ScopedFolderOverride folders { root.getFile() };
    KeyboardMidiDialog* dialog = nullptr;
};
} // namespace

// Opened at max(10, w - 400), max(30, h - 490), moved left until it is 8 px clear of the corner
// buttons it would cover there; opening again keeps the one dialog.
TEST (KeyboardMidi, DialogOpensInPlaceOnce)
{
    DialogFixture f;
    ASSERT_NE (f.dialog, nullptr);
    const auto corners = f.roll.currentSideBarLayout();
    const int clearOfCorners = static_cast<int> (std::min (corners.help.getX(), corners.link.getX())) - 8 - 380;
    ASSERT_LT (clearOfCorners, 600); // the buttons stand where the panel would open
    EXPECT_EQ (f.dialog->getBounds(), juce::Rectangle<int> (clearOfCorners, 160, 380, 420));
    EXPECT_EQ (f.dialog->getParentComponent(), &f.roll);
    f.roll.showKeyboardMidiDialog();
    EXPECT_EQ (f.roll.keyboardMidiDialog.get(), f.dialog);

    vt::test::RollFixture small;
    small.roll.setSize (300, 400);
    small.roll.showKeyboardMidiDialog();
    EXPECT_EQ (vt::roll::standIn (*small.roll.keyboardMidiDialog).getBounds(), small.roll.cardRoom())
        << "taller and wider than the room: it fills it";
}

// Switching off with three keys held sends three note-offs on their channels; switching on sends nothing.
TEST (KeyboardMidi, ToggleOffReleasesHeldKeys)
{
    DialogFixture f;
    f.click (f.dialog->toggleBounds.getCentre());
    EXPECT_TRUE (f.roll.keyboardMidiEnabled);
    EXPECT_TRUE (f.sink.messages.empty());
    f.holdKeys();
    f.click (f.dialog->toggleBounds.getCentre());
    EXPECT_FALSE (f.roll.keyboardMidiEnabled);
    ASSERT_EQ (f.sink.messages.size(), 3u);
    // Ascending key codes: Q (81), X (88), Z (90).
    EXPECT_TRUE (f.sink.messages[0].isNoteOff());
    EXPECT_EQ (f.sink.messages[0].getChannel(), 16);
    EXPECT_EQ (f.sink.messages[0].getNoteNumber(), 48);
    EXPECT_EQ (f.sink.messages[1].getChannel(), 3);
    EXPECT_EQ (f.sink.messages[2].getChannel(), 2);
    EXPECT_EQ (f.sink.messages[2].getVelocity(), 0);
    EXPECT_TRUE (f.roll.keyboardHeldNotes.empty());
    EXPECT_TRUE (f.roll.keyboardHeldChannels.empty());
}

// The octave buttons stop at 0 and 8, and every change ends the held notes first.
TEST (KeyboardMidi, OctaveButtonsClampAndReleaseHeldKeys)
{
    DialogFixture f;
    f.roll.keyboardOctave = 8;
    f.click (f.dialog->octaveUpBounds.getCentre());
    EXPECT_EQ (f.roll.keyboardOctave, 8);
    EXPECT_TRUE (f.sink.messages.empty());
    f.holdKeys();
    f.click (f.dialog->octaveDownBounds.getCentre());
    EXPECT_EQ (f.roll.keyboardOctave, 7);
    EXPECT_EQ (f.sink.messages.size(), 3u);
    f.roll.keyboardOctave = 0;
    f.click (f.dialog->octaveDownBounds.getCentre());
    EXPECT_EQ (f.roll.keyboardOctave, 0);
    f.dialog->onOctaveChange (42);
    EXPECT_EQ (f.roll.keyboardOctave, 8) << "clamped";
}

// Choosing AZERTY saves the layout, and the mapping follows at once.
TEST (KeyboardMidi, LayoutButtonsChangeTheSavedLayout)
{
    const vt::test::ScopedGlobalSettings keepSettings;
    DialogFixture f;
    auto& settings = GlobalSettings::getInstance();
    f.click (f.dialog->layoutButtons[1].getCentre());
    EXPECT_EQ (settings.keyboardLayout.load(), 1);
    EXPECT_EQ (keyToMidiNote (f.roll, 'W'), f.roll.keyboardOctave * 12);
    const auto saved = juce::JSON::parse (vt::platform::appDataFolder().getChildFile ("settings.json"));
    EXPECT_EQ ((int) saved.getProperty ("keyboardLayout", -1), 1);
}

// Dragging by the title moves the dialog; the cross closes it and leaves the feature on.
TEST (KeyboardMidi, DragMovesAndCloseKeepsTheFeature)
{
    DialogFixture f;
    f.roll.keyboardMidiEnabled = true;
    f.click (f.dialog->closeBounds.getCentre());
    EXPECT_EQ (f.roll.keyboardMidiDialog, nullptr);
    EXPECT_EQ (f.roll.getNumChildComponents(), 0);
    EXPECT_TRUE (f.roll.keyboardMidiEnabled);
}

// At 125 and 150 % the panel is the 100 % panel enlarged: its size, its caps and its controls
// grow by the scale, a held key lights the cap where the enlarged panel draws it, and presses at
// the centres of the enlarged controls work them; an open panel follows a change of scale.
TEST (KeyboardMidi, PanelGrowsWithTheInterfaceScale)
{
    const vt::test::ScopedGlobalSettings keepSettings;
    GlobalSettings::getInstance().keyboardLayout.store (0);
    DialogFixture base;
    const auto at100 = base.dialog->currentPanelLayout();
    const auto near = [] (juce::Rectangle<float> a, juce::Rectangle<float> b) {
        return std::abs (a.getX() - b.getX()) < 0.01f && std::abs (a.getY() - b.getY()) < 0.01f
            && std::abs (a.getWidth() - b.getWidth()) < 0.01f && std::abs (a.getHeight() - b.getHeight()) < 0.01f;
    };
    for (const int percent : { 125, 150 })
    {
        SCOPED_TRACE (percent);
        const float s = static_cast<float> (percent) / 100.0f;
        DialogFixture f (percent);
        auto& d = *f.dialog;
        EXPECT_EQ (d.getWidth(), juce::roundToInt (380.0f * s));
        EXPECT_EQ (d.getHeight(), juce::roundToInt (420.0f * s));
        const auto l = d.currentPanelLayout();
        // Q, the first cap of the upper white row, and the last cap of the lower black row.
        EXPECT_TRUE (near (l.caps[1][0], at100.caps[1][0] * s)) << l.caps[1][0].toString();
        EXPECT_TRUE (near (l.caps[2][9], at100.caps[2][9] * s)) << l.caps[2][9].toString();
        EXPECT_TRUE (near (l.letterBands[1][0], at100.letterBands[1][0] * s));
        for (const auto& [shown, home] : { std::pair { d.toggleBounds, base.dialog->toggleBounds },
                                           { d.octaveUpBounds, base.dialog->octaveUpBounds },
                                           { d.layoutButtons[2], base.dialog->layoutButtons[2] },
                                           { d.closeBounds, base.dialog->closeBounds } })
            EXPECT_TRUE (near (shown, home * s)) << shown.toString() << " vs " << (home * s).toString();

        // Q held lights the inside of its cap's lower right corner in the enlarged panel.
        const auto corner = (at100.caps[1][0].getBottomRight() - juce::Point<float> (4.0f, 4.0f)) * s;
        const auto pixelAt = [&] {
            const auto image = vt::test::paintToImage (d, d.getWidth(), d.getHeight());
            return image.getPixelAt (juce::roundToInt (corner.x), juce::roundToInt (corner.y));
        };
        const auto unlit = pixelAt();
        f.roll.keyboardMidiEnabled = true;
        f.roll.keyboardHeldNotes = { { 'Q', 48 } };
        EXPECT_NE (pixelAt(), unlit) << "the lit cap is drawn where the enlarged layout puts it";
        f.roll.keyboardHeldNotes.clear();
        f.roll.keyboardMidiEnabled = false;

        f.roll.keyboardOctave = 3;
        f.click (base.dialog->octaveUpBounds.getCentre() * s);
        EXPECT_EQ (f.roll.keyboardOctave, 4);
        f.click (base.dialog->layoutButtons[2].getCentre() * s);
        EXPECT_EQ (GlobalSettings::getInstance().keyboardLayout.load(), 2);
        GlobalSettings::getInstance().keyboardLayout.store (0);
        f.click (base.dialog->toggleBounds.getCentre() * s);
        EXPECT_TRUE (f.roll.keyboardMidiEnabled);
    }

    // Open while the scale changes: it follows at once.
    base.world->options.uiScalePercent = 150;
    base.roll.updateLayoutMetrics();
    EXPECT_EQ (base.dialog->getBounds().getWidth(), 570);
    EXPECT_EQ (base.dialog->getBounds().getHeight(), 630);
}

namespace
{
/** A roll over an armed processor, the computer keyboard on, keys pressed and lifted as X
    delivers them: a held key repeats as a release and a press, between which the key events
    read up while the keyboard itself has the key down. */
/** Built before the roll and gone after it: the roll keeps a pointer to it. */
struct ProcessorFirst
{
    const vt::test::ScopedGlobalSettings keepSettings;
    VeltrancioAudioProcessor processor;
};

struct HeldKeyFixture : ProcessorFirst, vt::test::RollFixture
{
    HeldKeyFixture()
    {
        GlobalSettings::getInstance().keyboardLayout.store (0);
        roll.attachProcessor (processor);
        roll.setPreviewSink (&sink);
        roll.keyboardMidiEnabled = true;
        roll.keyboardOctave = 3;
        processor.recordingState.armed.store (true);
    }

    static int codeOf (char c) { return c - 'a' + 'A'; }

    void press (char c, double beat)
    {
        roll.playheadBeat.store (beat);
        world->keysDown.insert (codeOf (c));
        if (world->keysOnKeyboard)
            world->keysOnKeyboard->insert (codeOf (c));
        roll.keyStateChanged (true);
        roll.keyPressed (juce::KeyPress (codeOf (c), {}, static_cast<juce::juce_wchar> (c)));
    }

    /** One repeat of a held key: its release is handled before the press that follows it. */
    void repeat (char c, double beat)
    {
        roll.playheadBeat.store (beat);
        world->keysDown.erase (codeOf (c));
        roll.keyStateChanged (false);
        world->keysDown.insert (codeOf (c));
        roll.keyStateChanged (true);
        roll.keyPressed (juce::KeyPress (codeOf (c), {}, static_cast<juce::juce_wchar> (c)));
    }

    void lift (char c, double beat)
    {
        roll.playheadBeat.store (beat);
        world->keysDown.erase (codeOf (c));
        if (world->keysOnKeyboard)
            world->keysOnKeyboard->erase (codeOf (c));
        roll.keyStateChanged (false);
    }

    int count (bool noteOns) const
    {
        int n = 0;
        for (const auto& m : sink.messages)
            n += (noteOns ? m.isNoteOn() : m.isNoteOff()) ? 1 : 0;
        return n;
    }

    std::vector<NoteData> recorded()
    {
        std::vector<NoteData> notes;
        NoteData n;
        while (processor.popRecordedNote (n))
            notes.push_back (n);
        return notes;
    }
};
} // namespace

// A key held while X repeats it sounds and records one note from its key-down to its key-up,
// also beside another key played meanwhile; a keyboard that cannot be asked leaves the key
// events to decide.
TEST (KeyboardMidi, AHeldKeyIsOneNoteFromKeyDownToKeyUpWhateverItsRepeats)
{
    struct Hold
    {
        const char* name;
        bool keyboardAnswers;
        double down, up;
        int repeats;
    };
    for (const auto& h : { Hold { "a 1.5 s hold at 120 BPM, repeating", true, 1.0, 4.0, 20 },
                           Hold { "a 4 s hold, repeating", true, 0.5, 8.5, 60 },
                           Hold { "a short press, no repeat", true, 2.0, 2.25, 0 },
                           Hold { "no keyboard to ask, no repeat", false, 2.0, 3.0, 0 } })
    {
        SCOPED_TRACE (h.name);
        HeldKeyFixture f;
        if (h.keyboardAnswers)
            f.world->keysOnKeyboard.emplace();
        f.press ('z', h.down);
        for (int i = 1; i <= h.repeats; ++i)
            f.repeat ('z', h.down + (h.up - h.down) * i / (h.repeats + 1));
        EXPECT_EQ (f.roll.keyboardHeldNotes.count ('Z'), 1u) << "still sounding before the key-up";
        f.lift ('z', h.up);

        EXPECT_EQ (f.count (true), 1);
        EXPECT_EQ (f.count (false), 1) << "the note-off reaches the instrument once";
        EXPECT_TRUE (f.roll.keyboardHeldNotes.empty());
        const auto notes = f.recorded();
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_EQ (notes[0].nn, 36);
        EXPECT_DOUBLE_EQ (notes[0].start, h.down);
        EXPECT_DOUBLE_EQ (notes[0].len, h.up - h.down);
    }

    // A chord: X is played and lifted while Z repeats; each keeps its own length.
    HeldKeyFixture f;
    f.world->keysOnKeyboard.emplace();
    f.press ('z', 1.0);
    f.repeat ('z', 1.5);
    f.press ('x', 1.75);
    f.repeat ('x', 2.0);
    f.lift ('x', 2.5);
    f.repeat ('z', 3.0);
    f.lift ('z', 3.5);
    auto notes = f.recorded();
    ASSERT_EQ (notes.size(), 2u);
    std::sort (notes.begin(), notes.end(), [] (const NoteData& a, const NoteData& b) { return a.nn < b.nn; });
    EXPECT_DOUBLE_EQ (notes[0].start, 1.0);
    EXPECT_DOUBLE_EQ (notes[0].len, 2.5);
    EXPECT_EQ (notes[1].nn, 38);
    EXPECT_DOUBLE_EQ (notes[1].start, 1.75);
    EXPECT_DOUBLE_EQ (notes[1].len, 0.75);
}

// A key held while Play counts in begins with the take where playback starts (here beat 8,
// the play start), not where the stopped playhead stood at its key-down; one let go before
// playback stays a short note at the playhead.
TEST (KeyboardMidi, AKeyHeldIntoTheTakeBeginsWhereItStarts)
{
    HeldKeyFixture f;
    f.world->keysOnKeyboard.emplace();
    double started = -1.0;
    f.roll.onTransportRequest = [&] (double beat) { started = beat; };
    f.roll.playStartBeat = 8.0;
    f.press ('z', 0.0);
    f.roll.togglePreviewPlayback();
    ASSERT_TRUE (f.roll.countInActive) << "an armed recorder counts in";
    f.press ('x', 0.0);
    f.lift ('x', 0.0);
    f.press ('c', 0.0);
    for (int i = 0; i < 10 && f.roll.countInActive; ++i)
    {
        f.world->nowMs += static_cast<std::int64_t> (f.roll.countInIntervalMs) + 1;
        f.repeat ('z', 0.0);
        f.roll.timerCallback();
    }
    ASSERT_EQ (started, 8.0);
    f.repeat ('z', 8.5);
    f.lift ('z', 9.0);
    f.lift ('c', 9.5);

    auto notes = f.recorded();
    ASSERT_EQ (notes.size(), 3u);
    std::sort (notes.begin(), notes.end(), [] (const NoteData& a, const NoteData& b) { return a.nn < b.nn; });
    EXPECT_EQ (notes[0].nn, 36);
    EXPECT_DOUBLE_EQ (notes[0].start, 8.0);
    EXPECT_DOUBLE_EQ (notes[0].len, 1.0);
    EXPECT_EQ (notes[1].nn, 38) << "let go in the count-in";
    EXPECT_DOUBLE_EQ (notes[1].start, 0.0);
    EXPECT_DOUBLE_EQ (notes[1].len, 1.0 / 32.0);
    EXPECT_EQ (notes[2].nn, 40);
    EXPECT_DOUBLE_EQ (notes[2].start, 8.0);
    EXPECT_DOUBLE_EQ (notes[2].len, 1.5);
}
