#pragma once
#include "TransformTestSupport.h"

#include "pianoroll/commands/RollCommands.h"

#include <functional>
#include <memory>

// The rig of the tests that launch each dialog that previews into the sketch: the sketch they
// work on, each kind's launch, dialog and turned value, and Cancel, Escape and the message loop.

namespace relaunch_test
{
using namespace vt::test;
using vt::roll::CommandId;

/** A left-button event at p in the component's own coordinates. */
inline juce::MouseEvent leftAt (juce::Component& c, juce::Point<float> p)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::MouseInputSource::defaultPressure,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now, 1, false);
}

/** A press and release at p, as a click does. */
inline void clickAt (juce::Component& c, juce::Point<float> p)
{
    c.mouseDown (leftAt (c, p));
    c.mouseUp (leftAt (c, p));
}

/** n points over 0..1 going between `low` and `high`. */
inline std::vector<PitchPoint> wiggle (int n, double low, double high, double span = 1.0)
{
    std::vector<PitchPoint> points;
    for (int k = 0; k < n; ++k)
        points.emplace_back (span * k / (n - 1), k % 2 == 0 ? low : high);
    return points;
}

constexpr int laneId = 3;

/** Three notes with ten-point pitch and pressure curves and a ten-point CC lane; every note
    selected with Select All. */
inline void sketchWithCurves (TransformFixture& f)
{
    for (int i = 0; i < 3; ++i)
    {
        NoteData n;
        n.nn = 60 + 4 * i;
        n.start = 1.0;
        n.len = 2.0;
        n.PP = wiggle (10, -0.5, 0.5);
        n.PressP = wiggle (10, 0.3, 0.7);
        n.prEd = true;
        f.store.insertNote (n);
    }
    CCLane lane;
    lane.id = laneId;
    lane.CCP = wiggle (10, 0.2, 0.8, 9.0);
    f.store.setLanes ({ lane });
    f.roll.syncFromStore();
    f.roll.commandTable.run (CommandId::selectAll, f.roll);
}

inline void pressSideBar (TransformFixture& f, size_t button)
{
    f.paint();
    f.pressAt (f.roll.quickBarButtonBounds[button]);
}

inline void run (TransformFixture& f, CommandId id, vt::roll::CommandTarget target = {}) { f.roll.commandTable.run (id, f.roll, target); }

/** The visible button captioned "Cancel" in the component, at any depth. */
inline GlowButton* findCancel (juce::Component& c)
{
    for (auto* child : c.getChildren())
    {
        if (auto* button = dynamic_cast<GlowButton*> (child); button != nullptr && button->isVisible() && button->text == "Cancel")
            return button;
        if (auto* inner = findCancel (*child))
            return inner;
    }
    return nullptr;
}

/** Presses the dialog's Cancel button as a click does. */
inline void pressCancel (juce::Component& dialog)
{
    if (auto* simplify = dynamic_cast<SimplifyDialog*> (&dialog))
    {
        paintToImage (*simplify, simplify->getWidth(), simplify->getHeight()); // lays out its boxes
        simplify->mouseDown (leftAt (*simplify, simplify->cancelBox.getCentre()));
        return;
    }
    if (auto* button = findCancel (dialog))
        clickAt (*button, button->getLocalBounds().getCentre().toFloat());
    else
        ADD_FAILURE() << "no Cancel button";
}

/** Escape as the framework delivers it: to the dialog with the keyboard, then up to the roll. */
inline void pressEscape (TransformFixture& f, juce::Component& dialog)
{
    const juce::KeyPress escape (juce::KeyPress::escapeKey);
    if (! dialog.keyPressed (escape))
        f.roll.keyPressed (escape);
}

/** Drags the Simplify slider to its left end (two points). */
inline void fewestPoints (SimplifyDialog& d)
{
    paintToImage (d, d.getWidth(), d.getHeight());
    clickAt (d, { d.sliderBox.getX(), d.sliderBox.getCentreY() });
}

struct Case
{
    const char* name;
    std::function<void (TransformFixture&)> prepare;
    std::function<void (TransformFixture&)> launch;
    std::function<juce::Component* (PianoRollEditor&)> dialog;
    /** Changes a value in the open dialog (a different one on each round). */
    std::function<void (PianoRollEditor&, int round)> turn;
    bool escapeReachesIt = true;
    /** The second launch, when it is not the first one again. */
    std::function<void (TransformFixture&)> launchAgain = {};
};

/** Runs every call posted so far (a marker posted last has run once they all have). */
inline bool flushPostedCalls()
{
    auto ran = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([ran] { *ran = true; });
    return TransformFixture::pumpUntil ([ran] { return *ran; });
}

template <typename Slider>
inline void setSlider (Slider& s, double value)
{
    s.setValue (value, juce::sendNotificationSync);
}

// Each kind's dialog, and the value a case turns in it: one value on round 0, another on round 1.
inline juce::Component* strumOf (PianoRollEditor& r) { return r.strumDialog.get(); }
inline juce::Component* chopOf (PianoRollEditor& r) { return r.chopDialog.get(); }
inline juce::Component* arpOf (PianoRollEditor& r) { return r.arpDialog.get(); }
inline juce::Component* unisonOf (PianoRollEditor& r) { return r.unisonDialog.get(); }
inline juce::Component* rampOf (PianoRollEditor& r) { return r.rampDialog.get(); }
inline juce::Component* lfoOf (PianoRollEditor& r) { return r.lfoDialog.get(); }
inline juce::Component* simplifyOf (PianoRollEditor& r) { return r.simplifyDialog.get(); }
inline void turnStrum (PianoRollEditor& r, int round) { setSlider (r.strumDialog->amountSlider, round == 0 ? 1.0 : 0.5); }
inline void turnChop (PianoRollEditor& r, int round) { setSlider (r.chopDialog->slicesSlider, round == 0 ? 7 : 3); }
inline void turnArp (PianoRollEditor& r, int round) { setSlider (r.arpDialog->rateSlider, round == 0 ? 5 : 4); }
inline void turnUnison (PianoRollEditor& r, int round) { setSlider (r.unisonDialog->detuneSlider, round == 0 ? 5.0 : 3.0); }
inline void turnRamp (PianoRollEditor& r, int round) { setSlider (r.rampDialog->depthSlider, round == 0 ? 12.0 : 24.0); }
inline void turnLfo (PianoRollEditor& r, int round) { setSlider (r.lfoDialog->depthSlider, round == 0 ? 5.0 : 3.0); }
inline void turnSimplify (PianoRollEditor& r, int) { fewestPoints (*r.simplifyDialog); }

// The side bar's buttons, top to bottom.
constexpr size_t rampButton = 0, lfoButton = 1, strumButton = 2, chopButton = 4, unisonButton = 5, arpButton = 6;

/** Launches from the side bar button. */
inline std::function<void (TransformFixture&)> sideBar (size_t button)
{
    return [button] (TransformFixture& f) { pressSideBar (f, button); };
}

inline void launchPressureLfo (TransformFixture& f)
{
    f.roll.exprLaneMode = 1;
    run (f, CommandId::expressionLfoDialog, { *f.roll.selectedNoteIds.begin(), 0, 2 });
}

inline void launchLaneLfo (TransformFixture& f) { run (f, CommandId::laneLfoDialog, { laneId, 0, 3 }); }

/** Launches a dialog, lets its first previews run and turns its value (an ASSERT here is
    fatal to the caller through ASSERT_NO_FATAL_FAILURE). */
inline void launchAndTurn (TransformFixture& f, const std::function<void (TransformFixture&)>& launch,
                    const std::function<juce::Component* (PianoRollEditor&)>& dialog,
                    const std::function<void (PianoRollEditor&, int)>& turn, int round)
{
    launch (f);
    ASSERT_NE (dialog (f.roll), nullptr);
    ASSERT_TRUE (flushPostedCalls()); // the dialog's first previews
    turn (f.roll, round);
}

/** Cancels the open dialog with Escape or its Cancel button and waits until it has closed and
    what it posted has run. */
inline void cancelAndSettle (TransformFixture& f, const std::function<juce::Component* (PianoRollEditor&)>& dialog,
                      juce::Component& open, bool escape)
{
    if (escape)
        pressEscape (f, open);
    else
        pressCancel (open);
    ASSERT_TRUE (f.pumpUntil ([&] { return dialog (f.roll) == nullptr; })) << "cancelled";
    ASSERT_TRUE (flushPostedCalls());
}

/** One round of a cancel check: the fixture the case prepared, and the sketch and undo depth
    before the dialog's launch. */
using Round = std::function<void (const Case&, bool escape, TransformFixture&, const TransformFixture::Sketch& before, std::size_t depth)>;

inline void playRound (const Case& c, bool escape, const Round& round)
{
    SCOPED_TRACE (juce::String (c.name) + (escape ? ", Escape" : ", Cancel"));
    TransformFixture f;
    c.prepare (f);
    const auto before = f.sketch();
    const auto depth = f.store.getUndoDepth();
    ASSERT_EQ (f.store.getRedoDepth(), 0u);
    round (c, escape, f, before, depth);
}

/** Plays the round for each case, cancelled with its button and with Escape where Escape reaches
    the dialog (an ASSERT ends only that round). */
template <size_t n>
inline void everyCaseBothWays (const Case (&cases)[n], const Round& round)
{
    for (const auto& c : cases)
        for (const bool escape : { false, true })
            if (! escape || c.escapeReachesIt)
                playRound (c, escape, round);
}
} // namespace relaunch_test
