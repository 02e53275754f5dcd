/*
 * Shared base for the pointer tests: turns beats and pitches into pixels, wraps them as pointer
 * events and hands these straight to the roll's handlers. Results are read back from the store
 * with stored() or from the preview sink with wire(). The roll and the store are separate, so a
 * test that edits the store directly must call syncFromStore() before sending events.
 */
#pragma once
#include "pianoroll/RollTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace vt::test
{
/** A roll at 120 px per beat (8 visible beats), 22 px rows, pitch 72 on the top row. */
struct PointerFixture : RollFixture
{
    PointerFixture()
    {
        roll.zoomX = 8.0f;
        roll.helpOverlayOpen = false;
    }

    static PointerEvent event (float x, float y, juce::ModifierKeys mods = {}, int clicks = 1)
    {
        // Adds the left button to the given modifiers, so press, drag and release look like
        // left-button events even when a test passes just Alt or Shift.
        return { { x, y }, mods.withFlags (mods.getRawFlags() | juce::ModifierKeys::leftButtonModifier), clicks };
    }
    static PointerEvent hover (float x, float y, juce::ModifierKeys mods = {}) { return { { x, y }, mods, 1 }; }

    float xAt (double beat) const { return roll.beatToX (beat); }
    /** The centre of a pitch's row. */
    float yAt (int pitch) const { return roll.pitchToY (pitch) + roll.getRowHeight() * 0.5f; }

    void press (float x, float y, juce::ModifierKeys m = {}) { roll.onPress (event (x, y, m)); }
    void drag (float x, float y, juce::ModifierKeys m = {}) { roll.onDrag (event (x, y, m)); }
    void release (float x, float y, juce::ModifierKeys m = {}) { roll.onRelease (event (x, y, m)); }
    void click (float x, float y, juce::ModifierKeys m = {})
    {
        press (x, y, m);
        release (x, y, m);
    }

    int addNote (int pitch, double start, double len)
    {
        // The sync makes the new note known to the roll, so it can be hit at once.
        const int id = store.addNote (pitch, start, len);
        roll.syncFromStore();
        return id;
    }

    NoteData stored (int id) const
    {
        const auto n = store.findNote (id);
        // An unknown id fails the test but does not stop it; the caller goes on with a default
        // note.
        EXPECT_TRUE (n.has_value()) << "note " << id;
        return n.value_or (NoteData {});
    }

    /** The recorded messages as short descriptions, e.g. "on 60 80", "bend 8192", "cc 10". */
    std::vector<juce::String> wire() const
    {
        std::vector<juce::String> out;
        for (const auto& m : sink.messages)
        {
            // In JUCE a note-on with velocity 0 counts as a note-off, so it is listed as "off".
            if (m.isNoteOn())
                out.push_back ("on " + juce::String (m.getNoteNumber()) + " " + juce::String (m.getVelocity()));
            else if (m.isNoteOff())
                out.push_back ("off " + juce::String (m.getNoteNumber()));
            else if (m.isPitchWheel())
                out.push_back ("bend " + juce::String (m.getPitchWheelValue()));
            else if (m.isController())
                out.push_back ("cc " + juce::String (m.getControllerNumber()));
            else if (m.isChannelPressure())
                out.push_back ("pressure");
            else
                out.push_back ("other");
        }
        return out;
    }

    // Also true when nothing was sent, so check the messages themselves as well.
    bool allOnChannel16() const
    {
        for (const auto& m : sink.messages)
            if (m.getChannel() != 16)
                return false;
        return true;
    }
};

inline const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };
inline const juce::ModifierKeys alt { juce::ModifierKeys::altModifier };
inline const juce::ModifierKeys ctrl { juce::ModifierKeys::ctrlModifier };
} // namespace vt::test
