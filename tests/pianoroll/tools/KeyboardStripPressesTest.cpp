/*
 * Drives the roll with made-up pointer events and checks three gestures: previewing pitches on the
 * keyboard strip, panning or zooming with the middle button, and painting the ghost flag with the
 * right button. A gesture is a press, some drags and a release; the press sets a state such as
 * viewPanning, ghostPainting or keyboardPreviewPitch, and the release clears it. The preview is
 * judged by the MIDI messages that reach the fixture's sink, in order, and the ghost sweep by the
 * stored notes and a single undo.
 */
#include "pianoroll/tools/ChromePressTestSupport.h"

using namespace vt::test;

namespace
{
const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
const juce::ModifierKeys middleButton { juce::ModifierKeys::middleButtonModifier };

PointerEvent middle (float x, float y, juce::ModifierKeys m = {})
{
    // The button flag is added to the given modifiers, so Ctrl or Alt can be held during a middle
    // drag.
    return { { x, y }, m.withFlags (m.getRawFlags() | juce::ModifierKeys::middleButtonModifier), 1 };
}
} // namespace

TEST (KeyboardStripPresses, SweepSoundsEachRowOnChannel16AndTheReleaseSilences)
{
    PointerFixture f;
    const float kx = 10.0f;
    f.press (kx, f.yAt (60));
    // Two pixels stay within row 60, so nothing is sent: the pitch must not be struck again while
    // the pointer moves inside its row.
    f.drag (kx, f.yAt (60) + 2.0f);
    f.drag (kx, f.yAt (61));
    f.drag (kx, f.yAt (62));
    f.drag (500.0f, f.yAt (64)); // sideways off the strip: the last pitch keeps sounding
    EXPECT_EQ (f.roll.keyboardPreviewPitch, 62);
    f.release (500.0f, f.yAt (64));
    // Each pitch is switched off before the next one starts, so one sounds at a time. Bend 8192 is
    // the centre of the 14-bit range and makes the row sound unbent; controllers 120 and 123, all
    // sound off and all notes off, end the preview.
    const std::vector<juce::String> expected { "bend 8192", "on 60 100", "off 60", "bend 8192", "on 61 100", "off 61", "bend 8192",
                                               "on 62 100", "off 62",    "cc 120",    "cc 123" };
    EXPECT_EQ (f.wire(), expected);
    EXPECT_TRUE (f.allOnChannel16());
    EXPECT_EQ (f.roll.keyboardPreviewPitch, -1);
}

TEST (KeyboardStripPresses, RightPressOpensTheRowSettingsSilently)
{
    PointerFixture f;
    f.roll.onPress ({ { 10.0f, f.yAt (67) }, rightButton, 1 });
    f.roll.onRelease ({ { 10.0f, f.yAt (67) }, rightButton, 1 });
    ASSERT_NE (f.roll.noteSettingsDialog, nullptr);
    EXPECT_EQ (f.roll.noteSettingsDialog->pitch, 67);
    EXPECT_TRUE (f.sink.messages.empty());

    // Without a sink the press must not even record a preview pitch, or the strip would show a key
    // that makes no sound.
    f.roll.setPreviewSink (nullptr); // no processor: nowhere to sound
    f.click (10.0f, f.yAt (60));
    EXPECT_TRUE (f.sink.messages.empty());
    EXPECT_EQ (f.roll.keyboardPreviewPitch, -1);
}

TEST (MiddleButtonPan, PanStopsAtTheTimelineAndRowLimits)
{
    PointerFixture f;
    f.roll.scrollX = 4.0f;
    // Taken before the pan, which changes neither zoom nor size, so its scroll limits still hold
    // for the cases below.
    const auto g = f.roll.getGeometry();
    const float x = 500.0f, y = 300.0f;
    f.roll.onPress (middle (x, y));
    EXPECT_TRUE (f.roll.viewPanning);
    // A beat is 120 px wide here, so scrollX, counted in beats, goes from 4 to 5.
    f.roll.onDrag (middle (x - 120.0f, y));
    EXPECT_NEAR (f.roll.scrollX, 5.0f, 1e-4f) << "dragging left by a beat shows a beat later";
    struct Case
    {
        float dx, dy, scrollX, scrollY;
    };
    const Case cases[] = {
        { 1.0e5f, 1.0e5f, 0.0f, 0.0f },
        { -1.0e5f, -1.0e5f, g.maxScrollX(), g.maxScrollY() },
    };
    for (const auto& c : cases)
    {
        f.roll.onDrag (middle (x + c.dx, y + c.dy));
        EXPECT_FLOAT_EQ (f.roll.scrollX, c.scrollX);
        EXPECT_FLOAT_EQ (f.roll.scrollY, c.scrollY);
    }
    f.roll.onRelease (middle (x, y));
    EXPECT_FALSE (f.roll.viewPanning);
}

TEST (MiddleButtonPan, EachCtrlOrAltStepScalesTheZoomWithinItsLimits)
{
    PointerFixture f;
    f.roll.zoomY = 2.0f;
    const float x = 500.0f, y = 400.0f;
    const int pressedRow = f.roll.yToPitch (y);
    f.roll.onPress (middle (x, y, ctrl));
    // Each 250 px upwards doubles the zoom: 2, 4, 8, then 8 again at the upper limit.
    const float expectedY[] = { 4.0f, 8.0f, 8.0f };
    float at = y;
    for (const float z : expectedY)
    {
        at -= 250.0f;
        f.roll.onDrag (middle (x, at, ctrl));
        EXPECT_FLOAT_EQ (f.roll.zoomY, z);
        EXPECT_EQ (f.roll.yToPitch (y), pressedRow) << "the row under the press stays under it";
        EXPECT_GE (f.roll.scrollY, 0.0f);
        EXPECT_LE (f.roll.scrollY, vt::rollview::maxScrollY (f.roll.zoomY));
    }
    // The pointer ends at y = 150, still 250 px above the press, yet the zoom drops to its
    // minimum. Zoom therefore follows the movement since the previous event, not the distance from
    // the press.
    f.roll.onDrag (middle (x, at + 500.0f, ctrl));
    EXPECT_FLOAT_EQ (f.roll.zoomY, 0.5f) << "never below the lower limit";
    f.roll.onRelease (middle (x, at, ctrl));

    f.roll.zoomX = 2.0f;
    f.roll.onPress (middle (x, y, alt));
    f.roll.onDrag (middle (x, y - 250.0f, alt));
    EXPECT_FLOAT_EQ (f.roll.zoomX, 4.0f);
    // Alt zooms in time only, with a lower limit of 1 where the rows have 0.5.
    f.roll.onDrag (middle (x, y + 1000.0f, alt));
    EXPECT_FLOAT_EQ (f.roll.zoomX, 1.0f);
    f.roll.onRelease (middle (x, y, alt));
}

TEST (GhostPainting, TheFirstNoteDecidesAndTheSweepIsOneUndoStep)
{
    struct Case
    {
        const char* what;
        bool startOnEmptyGrid;
        bool firstGhosted;
        bool expected; ///< every passed note's ghost flag afterwards
    };
    const Case cases[] = {
        { "started on a ghost note unghosts all", false, true, false },
        { "started on a plain note ghosts all", false, false, true },
        { "started on empty grid, the first note reached decides", true, false, true },
    };
    for (const auto& c : cases)
    {
        PointerFixture f;
        const int a = f.addNote (64, 1.0, 1.0), b = f.addNote (64, 2.0, 1.0), d = f.addNote (64, 3.0, 1.0);
        f.store.setGhosted (a, c.firstGhosted);
        // The last note starts with the opposite flag, so flipping each note by itself would leave
        // the row mixed and fail.
        f.store.setGhosted (d, ! c.firstGhosted);
        f.roll.syncFromStore();
        const std::vector<bool> before { f.stored (a).ghosted, f.stored (b).ghosted, f.stored (d).ghosted };

        const float y = f.yAt (64);
        const float startX = c.startOnEmptyGrid ? f.xAt (0.5) : f.xAt (1.5);
        f.roll.onPress ({ { startX, y }, rightButton, 2 });
        EXPECT_TRUE (f.roll.ghostPainting) << c.what;
        // The way back crosses the second note again, which must keep the flag it was given
        // instead of flipping back.
        for (const double beat : { 1.5, 2.5, 3.5, 2.5 })
            f.roll.onDrag ({ { f.xAt (beat), y }, rightButton, 2 });
        f.roll.onRelease ({ { f.xAt (3.5), y }, rightButton, 2 });
        EXPECT_FALSE (f.roll.ghostPainting);
        for (const int id : { a, b, d })
            EXPECT_EQ (f.stored (id).ghosted, c.expected) << c.what << ", note " << id;

        f.store.undo();
        EXPECT_EQ ((std::vector<bool> { f.stored (a).ghosted, f.stored (b).ghosted, f.stored (d).ghosted }), before)
            << c.what << ": one undo takes back the whole sweep";
    }
}

TEST (KeyboardStripPresses, ALostReleaseEndsThePreviewAtTheNextPress)
{
    PointerFixture f;
    f.press (10.0f, f.yAt (60));
    // The release never arrives (focus went elsewhere); the next press is on the ruler.
    f.click (f.xAt (2.0), static_cast<float> (f.roll.gridTop) - 5.0f);
    const auto wire = f.wire();
    // Guards begin() + 2 below, which skips the bend and the note-on of the first press.
    ASSERT_GE (wire.size(), 3u);
    EXPECT_EQ (std::vector<juce::String> (wire.begin() + 2, wire.end()), (std::vector<juce::String> { "off 60", "cc 120", "cc 123" }));
    EXPECT_EQ (f.roll.keyboardPreviewPitch, -1);
    EXPECT_DOUBLE_EQ (f.roll.playStartBeat, 2.0) << "the new press did its own work";
}
