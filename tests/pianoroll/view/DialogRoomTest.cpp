#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/panels/KeyboardMidiDialog.h"
#include "pianoroll/panels/scales/CustomNoteSettingsDialog.h"
#include "pianoroll/panels/scales/ScaleHighlightDialog.h"
#include "pianoroll/panels/trigger/MidiTriggerDialog.h"
#include "pianoroll/panels/trigger/ModCurveEditor.h"
#include "pianoroll/panels/trigger/TriggerDialogLogic.h"
#include "pianoroll/transforms/TransformTestSupport.h"
#include "pianoroll/view/DialogRoom.h"
#include "pianoroll/view/DialogRoomParts.h"
#include "pianoroll/WindowSizes.h"
#include "support/DesktopWindows.h"

#include "generators/dialogs/ArpDialog.h"
#include "generators/dialogs/ChopDialog.h"
#include "generators/dialogs/JoinSettingsDialog.h"
#include "generators/dialogs/LFODialog.h"
#include "generators/dialogs/RampDialog.h"
#include "generators/dialogs/SimplifyDialog.h"
#include "generators/dialogs/StrumDialog.h"
#include "generators/dialogs/TuneDialog.h"
#include "generators/dialogs/UnisonDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

// Every dialog the roll opens as a child component lies in its room (below the toolbar, above
// the bottom bar) at every window size and UI scale, with its title and finishing controls in
// view and taking presses; a tall one scrolls above its pinned finishing row.

// Named, not anonymous: a unity batch puts other test files' helpers beside these.
namespace dialog_room_test
{
using vt::test::WindowSize;
using vt::test::defaultSize;
using vt::test::smallest100;
using vt::test::smallest125;

/** A left-button mouse event at a point of a component. */
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now, 1, false };
}

/** A press and release at a point of the roll, sent to the component there as the mouse
    would. False when nothing but the roll itself is there. */
bool pressOnRoll (PianoRollEditor& roll, juce::Point<int> p)
{
    auto* target = roll.getComponentAt (p);
    if (target == nullptr || target == &roll)
        return false;
    const auto local = target->getLocalPoint (&roll, p).toFloat();
    juce::Component::SafePointer<juce::Component> safe (target);
    target->mouseDown (mouseAt (*target, local));
    if (safe != nullptr)
        safe->mouseUp (mouseAt (*safe, local));
    return true;
}

/** A roll sized as the main window gives it, at the window's UI scale, on a processor (the
    trigger dialog edits its cues), with a chord of curved notes selected. */
struct RoomRig : vt::test::TransformFixture
{
    explicit RoomRig (const WindowSize& w)
    {
        setWindow (w);
        roll.setVisible (true);
        roll.attachProcessor (processor);
        roll.setPreviewSink (&sink);
        ids = curvedChord();
    }
    ~RoomRig()
    {
        roll.closeMidiTriggerDialog();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10); // posted deletions
    }

    /** The roll as the editor sizes it in a window of that size and scale. */
    void setWindow (const WindowSize& w)
    {
        world->options.uiScalePercent = w.percent;
        roll.updateLayoutMetrics();
        roll.timerCallback(); // the bottom bar's height follows the scale here
        roll.setSize (w.rollWidth, w.rollHeight);
    }

    juce::Rectangle<int> room() const { return roll.cardRoom(); }

    VeltrancioAudioProcessor processor;
    std::vector<int> ids;
};

/** What a press on a finishing control does. */
enum class Outcome
{
    applies, ///< closes, keeping its result (the sketch changed and can be undone)
    works,   ///< changes the sketch (undoably) and stays open for more
    cancels, ///< closes, putting the sketch back as it was
    closes,  ///< closes
    toggles  ///< the Keyboard MIDI switch flips, the dialog stays
};

struct Control
{
    const char* name;
    /** Where it is drawn on the roll (the dialog painted first, for rectangles set there). */
    std::function<juce::Rectangle<int> (RoomRig&, juce::Component& dialog)> where;
    Outcome outcome;
};

/** A child component of the dialog: where it is on the roll. */
template <typename Dialog, typename Child>
std::function<juce::Rectangle<int> (RoomRig&, juce::Component&)> child (Child Dialog::*member)
{
    return [member] (RoomRig& r, juce::Component& d) {
        auto& c = static_cast<Dialog&> (d).*member;
        return r.roll.getLocalArea (&c, c.getLocalBounds());
    };
}

/** A control the dialog paints, by its rectangle in the dialog's own layout. */
template <typename Dialog, typename Rect>
std::function<juce::Rectangle<int> (RoomRig&, juce::Component&)> painted (Rect Dialog::*member)
{
    return [member] (RoomRig& r, juce::Component& d) {
        const auto area = (static_cast<Dialog&> (d).*member).toNearestInt();
        return vt::roll::shownOnRoll (r.roll, d, area);
    };
}

struct DialogCase
{
    const char* name;
    std::function<void (RoomRig&)> open;
    std::function<juce::Component* (RoomRig&)> dialog; ///< the open dialog, null when none
    std::vector<Control> controls;
};

template <auto Member>
juce::Component* slot (RoomRig& r)
{
    return (r.roll.*Member).get();
}

void openCurveEditor (RoomRig& r)
{
    r.processor.addTriggerModRoute (vt::trigger::dialog::newRoute());
    r.roll.toggleMidiTriggerDialog();
    r.roll.triggerDialog->openCurveEditor (0);
}

juce::Component* curveEditorOf (RoomRig& r)
{
    return r.roll.triggerDialog != nullptr ? r.roll.triggerDialog->curveEditor.get() : nullptr;
}

std::vector<DialogCase> allDialogs()
{
    using O = Outcome;
    using Roll = PianoRollEditor;
    return {
        { "Arpeggiate", [] (RoomRig& r) { r.roll.showArpDialog(); }, slot<&Roll::arpDialog>,
          { { "Apply", child (&ArpDialog::applyButton), O::applies }, { "Cancel", child (&ArpDialog::cancelButton), O::cancels } } },
        { "Unison", [] (RoomRig& r) { r.roll.showUnisonDialog(); }, slot<&Roll::unisonDialog>,
          { { "Apply", child (&UnisonDialog::applyButton), O::applies }, { "Cancel", child (&UnisonDialog::cancelButton), O::cancels } } },
        { "Ramp", [] (RoomRig& r) { r.roll.showRampDialog(); }, slot<&Roll::rampDialog>,
          { { "Apply", child (&RampDialog::applyButton), O::applies }, { "Cancel", child (&RampDialog::cancelButton), O::cancels } } },
        { "Strum", [] (RoomRig& r) { r.roll.showStrumDialog(); }, slot<&Roll::strumDialog>,
          { { "Apply", child (&StrumDialog::applyButton), O::applies }, { "Cancel", child (&StrumDialog::cancelButton), O::cancels } } },
        { "Chop", [] (RoomRig& r) { r.roll.showRhythmDialog (-1.0, -1.0); }, slot<&Roll::chopDialog>,
          { { "Save", child (&ChopDialog::saveButton), O::applies },
            { "Bake", child (&ChopDialog::bakeButton), O::applies },
            { "Cancel", child (&ChopDialog::cancelButton), O::cancels } } },
        { "Join settings", [] (RoomRig& r) { r.roll.showJoinSettingsDialog(); }, slot<&Roll::joinSettingsDialog>,
          { { "Join", child (&JoinSettingsDialog::joinButton), O::works }, { "Done", child (&JoinSettingsDialog::doneButton), O::closes } } },
        { "Simplify", [] (RoomRig& r) { r.roll.showSimplifyNotesDialog(); }, slot<&Roll::simplifyDialog>,
          { { "Apply", painted (&SimplifyDialog::applyBox), O::applies }, { "Cancel", painted (&SimplifyDialog::cancelBox), O::cancels } } },
        { "LFO", [] (RoomRig& r) { r.roll.showPitchLfoDialog (r.ids.front(), 0, 2); }, slot<&Roll::lfoDialog>,
          { { "Apply", child (&LFODialog::applyButton), O::applies },
            { "Bake", child (&LFODialog::bakeButton), O::applies },
            { "Cancel", child (&LFODialog::cancelButton), O::cancels } } },
        { "Tune", [] (RoomRig& r) { r.roll.showTuneDialog(); }, slot<&Roll::tuneDialog>,
          { { "Apply Tuning", child (&TuneDialog::applyButton), O::applies }, { "Cancel", child (&TuneDialog::cancelButton), O::cancels } } },
        { "Scale Highlight", [] (RoomRig& r) { r.roll.showScaleHighlightDialog(); }, slot<&Roll::scaleDialog>,
          { { "Done", painted (&ScaleHighlightDialog::doneBounds), O::closes },
            { "close", painted (&ScaleHighlightDialog::closeBounds), O::closes } } },
        { "Custom Note Settings", [] (RoomRig& r) { r.roll.showCustomNoteSettingsDialog (60, 10.0f, 200.0f); },
          slot<&Roll::noteSettingsDialog>,
          { { "Apply", painted (&CustomNoteSettingsDialog::applyBounds), O::closes },
            { "Cancel", painted (&CustomNoteSettingsDialog::cancelBounds), O::closes },
            { "Clear", painted (&CustomNoteSettingsDialog::clearBounds), O::closes } } },
        { "MIDI trigger", [] (RoomRig& r) { r.roll.toggleMidiTriggerDialog(); }, slot<&Roll::triggerDialog>,
          { { "close", painted (&MidiTriggerDialog::closeBounds), O::closes } } },
        { "Trigger curve editor", openCurveEditor, curveEditorOf,
          { { "Apply", painted (&ModCurveEditor::applyBounds), O::closes },
            { "Cancel", painted (&ModCurveEditor::cancelBounds), O::closes } } },
        { "Computer Keyboard", [] (RoomRig& r) { r.roll.showKeyboardMidiDialog(); }, slot<&Roll::keyboardMidiDialog>,
          { { "Keyboard MIDI", painted (&KeyboardMidiDialog::toggleBounds), O::toggles },
            { "close", painted (&KeyboardMidiDialog::closeBounds), O::closes } } },
    };
}

bool isOpen (RoomRig& r, const DialogCase& c)
{
    auto* d = c.dialog (r);
    return d != nullptr && d->isVisible() && r.roll.isParentOf (d);
}

/** Opens the dialog at one window size, or at the default size and then shrinks the window. */
juce::Component* openAt (RoomRig& r, const DialogCase& c, const WindowSize* shrinkTo)
{
    c.open (r);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // the first previews are posted
    auto* d = c.dialog (r);
    if (d == nullptr)
        return nullptr;
    vt::test::paintWithoutPixels (*d); // rectangles set in paint (no pixel is read)
    if (shrinkTo != nullptr)
        r.setWindow (*shrinkTo);
    return d;
}

void checkEveryControl (const DialogCase& c, const WindowSize& start, const WindowSize* shrinkTo)
{
    const WindowSize& shown = shrinkTo != nullptr ? *shrinkTo : start;
    for (const auto& control : c.controls)
    {
        SCOPED_TRACE (juce::String (c.name) + ", " + control.name + " at " + shown.name + (shrinkTo != nullptr ? " after a shrink" : ""));
        RoomRig r (start);
        const auto before = r.sketch();
        const auto undoBefore = r.store.getUndoDepth();
        const bool midiBefore = r.roll.keyboardMidiEnabled;
        auto* d = openAt (r, c, shrinkTo);
        if (d == nullptr)
        {
            ADD_FAILURE() << "it did not open";
            continue;
        }
        const auto room = r.room();
        EXPECT_TRUE (room.contains (vt::roll::standIn (*d).getBounds())) << vt::roll::standIn (*d).getBounds().toString();
        // The title's band, as wide as the room at most (a dialog wider is cut at its right).
        const auto title = vt::roll::shownOnRoll (r.roll, *d, { 0, 6, std::min (d->getWidth(), room.getWidth()), 24 });
        EXPECT_TRUE (room.contains (title)) << "title " << title.toString();

        const auto at = control.where (r, *d);
        EXPECT_TRUE (room.contains (at)) << at.toString() << " outside the room " << room.toString();
        if (! room.contains (at))
            continue; // out of reach
        const bool pressed = pressOnRoll (r.roll, at.getCentre());
        EXPECT_TRUE (pressed) << "nothing but the roll there";
        if (! pressed)
            continue;
        const bool stays = control.outcome == Outcome::toggles || control.outcome == Outcome::works;
        r.pumpUntil ([&] { return stays || ! isOpen (r, c); });
        switch (control.outcome)
        {
            case Outcome::works:
                EXPECT_TRUE (isOpen (r, c));
                EXPECT_NE (r.sketch(), before);
                EXPECT_GT (r.store.getUndoDepth(), undoBefore);
                break;
            case Outcome::applies:
                EXPECT_FALSE (isOpen (r, c));
                EXPECT_NE (r.sketch(), before);
                EXPECT_GT (r.store.getUndoDepth(), undoBefore);
                break;
            case Outcome::cancels:
                EXPECT_FALSE (isOpen (r, c));
                EXPECT_EQ (r.sketch(), before);
                break;
            case Outcome::closes: EXPECT_FALSE (isOpen (r, c)); break;
            case Outcome::toggles:
                EXPECT_NE (r.roll.keyboardMidiEnabled, midiBefore);
                EXPECT_TRUE (isOpen (r, c));
                break;
        }
    }
}

TEST (DialogRoom, EveryDialogsFinishingControlsAreInTheRoomAndTakePressesAtEverySize)
{
    for (const auto& c : allDialogs())
        for (const auto& w : vt::test::windowSizes)
            checkEveryControl (c, w, nullptr);
}

TEST (DialogRoom, OpenDialogsArePlacedAgainWhenTheWindowShrinks)
{
    for (const auto& c : allDialogs())
        checkEveryControl (c, defaultSize, &smallest100);
}

TEST (DialogRoom, TheWheelOverATallDialogScrollsItAboveItsFinishingRow)
{
    RoomRig r (smallest100);
    r.roll.showRampDialog();
    auto& d = *r.roll.rampDialog;
    const auto room = r.room();
    const auto apply = [&] { return r.roll.getLocalArea (&d.applyButton, d.applyButton.getLocalBounds()); };
    const auto title = [&] { return vt::roll::shownOnRoll (r.roll, d, { 0, 8, d.getWidth(), 24 }); };
    ASSERT_GT (vt::roll::dialogMaxScroll (d), 0) << "taller than the room";
    const auto applyAtRest = apply();
    const auto titleAtRest = title();
    EXPECT_EQ (titleAtRest.getY(), room.getY() + 8);

    // On its left margin, clear of the sliders (they take the wheel themselves).
    const juce::Point<int> body (vt::roll::standIn (d).getX() + 5, room.getY() + 60);
    vt::test::wheelOnRoll (r.roll, body, -0.2f); // one notch down
    const int scrolled = vt::roll::dialogScroll (d);
    EXPECT_GT (scrolled, 0);
    EXPECT_EQ (title().getY(), titleAtRest.getY() - scrolled) << "the body moved up";
    EXPECT_EQ (apply(), applyAtRest) << "the finishing row stays";

    for (int i = 0; i < 50; ++i) // far past the end
        vt::test::wheelOnRoll (r.roll, body, -0.2f);
    EXPECT_EQ (vt::roll::dialogScroll (d), vt::roll::dialogMaxScroll (d));
    EXPECT_EQ (apply(), applyAtRest);
    // Scrolled to the end, the last line of the body meets the finishing row.
    const int rowTop = vt::frame::finishingRowTop (d);
    EXPECT_EQ (vt::roll::shownOnRoll (r.roll, d, { 0, rowTop - 1, 10, 1 }).getBottom(),
               vt::roll::shownOnRoll (r.roll, d, { 0, rowTop, 10, 1 }).getY());

    // The wheel over the finishing row scrolls too, and a press there still applies.
    vt::test::wheelOnRoll (r.roll, apply().getCentre(), 0.2f);
    EXPECT_LT (vt::roll::dialogScroll (d), vt::roll::dialogMaxScroll (d));
    ASSERT_TRUE (pressOnRoll (r.roll, apply().getCentre()));
    EXPECT_EQ (r.roll.rampDialog, nullptr);
}

/** The sliders of a dialog that show (its mode may hide some). */
std::vector<juce::Slider*> shownSliders (juce::Component& d)
{
    std::vector<juce::Slider*> out;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (! child->isVisible())
                continue;
            if (auto* s = dynamic_cast<juce::Slider*> (child))
                out.push_back (s);
            visit (*child);
        }
    };
    visit (d);
    return out;
}

/** Where the pointer finds the slider in the scrolled part of a dialog (above its pinned row),
    scrolling it there with the wheel over the dialog's left margin; nothing when it never shows. */
std::optional<juce::Point<int>> bringIntoView (RoomRig& r, juce::Component& d, juce::Slider& s)
{
    const auto frame = vt::roll::standIn (d).getBounds();
    for (int turns = 0; turns < 60; ++turns)
    {
        const int rowTopOnRoll = vt::roll::shownOnRoll (r.roll, d, { 0, vt::frame::finishingRowTop (d), 1, 1 }).getY();
        const auto body = frame.withBottom (std::min (frame.getBottom(), rowTopOnRoll));
        const auto shown = r.roll.getLocalArea (&s, s.getLocalBounds()).getIntersection (body);
        const auto at = shown.getCentre();
        if (! shown.isEmpty() && r.roll.getComponentAt (at) == &s)
            return at;
        const auto onRoll = r.roll.getLocalArea (&s, s.getLocalBounds());
        const int before = vt::roll::dialogScroll (d);
        vt::test::wheelOnRoll (r.roll, { frame.getX() + 3, body.getY() + 20 }, onRoll.getY() > body.getCentreY() ? -0.2f : 0.2f);
        if (vt::roll::dialogScroll (d) == before)
            return std::nullopt;
    }
    return std::nullopt;
}

TEST (DialogRoom, TheWheelOverASliderOfAScrolledDialogScrollsItAndLeavesTheSliderAlone)
{
    const std::array<const WindowSize*, 3> smallest { &smallest100, &smallest125, &vt::test::smallest150 };
    int tried = 0;
    for (const auto& c : allDialogs())
        for (const auto* w : smallest)
        {
            RoomRig r (*w);
            auto* d = openAt (r, c, nullptr);
            if (d == nullptr || vt::roll::dialogMaxScroll (*d) == 0)
                continue; // it fits: its sliders keep the wheel (below)
            for (auto* s : shownSliders (*d))
            {
                SCOPED_TRACE (juce::String (c.name) + " at " + w->name + ", slider at " + s->getBounds().toString());
                const auto at = bringIntoView (r, *d, *s);
                ASSERT_TRUE (at.has_value()) << "the wheel never brings it into view";
                for (const float notch : { -0.2f, 0.2f, -0.2f })
                {
                    const double value = s->getValue();
                    const int scroll = vt::roll::dialogScroll (*d);
                    const bool canMove = notch < 0.0f ? scroll < vt::roll::dialogMaxScroll (*d) : scroll > 0;
                    const auto target = r.roll.getComponentAt (*at);
                    vt::test::wheelOnRoll (r.roll, *at, notch);
                    EXPECT_EQ (s->getValue(), value) << "the slider took the wheel";
                    if (canMove)
                        EXPECT_NE (vt::roll::dialogScroll (*d), scroll) << "the dialog did not scroll";
                    if (r.roll.getComponentAt (*at) != target)
                        break; // it scrolled away from under the pointer
                    ++tried;
                }
            }
        }
    EXPECT_GT (tried, 0) << "no dialog scrolled at the smallest sizes";
}

TEST (DialogRoom, ASliderKeepsItsWheelWhereTheDialogFits)
{
    // The Ramp dialog fits at the default size and scrolls at the smallest: its Depth slider takes
    // the wheel there, gives it up when the window shrinks, and takes it again when it grows.
    RoomRig r (defaultSize);
    r.roll.showRampDialog();
    auto& d = *r.roll.rampDialog;
    auto& depth = d.depthSlider;
    const auto turnOver = [&] (juce::Slider& s)
    {
        const double value = s.getValue();
        vt::test::wheelOnRoll (r.roll, r.roll.getLocalArea (&s, s.getLocalBounds()).getCentre(), -0.2f);
        return s.getValue() != value;
    };
    ASSERT_EQ (vt::roll::dialogMaxScroll (d), 0);
    EXPECT_TRUE (turnOver (depth));
    r.setWindow (smallest100);
    ASSERT_GT (vt::roll::dialogMaxScroll (d), 0);
    if (const auto at = bringIntoView (r, d, depth))
    {
        const double value = depth.getValue();
        vt::test::wheelOnRoll (r.roll, *at, -0.2f);
        EXPECT_EQ (depth.getValue(), value);
    }
    else
        ADD_FAILURE() << "the Depth slider never shows";
    r.setWindow (defaultSize);
    ASSERT_EQ (vt::roll::dialogMaxScroll (d), 0);
    EXPECT_TRUE (turnOver (depth));
}

/** Points of the roll where the wheel lands on the dialog itself (its empty area) and on one of
    its labels, when it has one, inside the room. */
std::vector<std::pair<const char*, juce::Point<int>>> wheelSpots (RoomRig& r, juce::Component& d)
{
    std::vector<std::pair<const char*, juce::Point<int>>> spots;
    const auto shown = r.roll.getLocalArea (&d, d.getLocalBounds()).getIntersection (r.room());
    for (int y = shown.getY() + 30; y < shown.getBottom() && spots.empty(); y += 5)
        for (int x = shown.getX() + 4; x < shown.getRight() && spots.empty(); x += 5)
            if (r.roll.getComponentAt (juce::Point<int> (x, y)) == &d)
                spots.push_back ({ "the empty area", { x, y } });
    std::function<juce::Label*(juce::Component&)> labelIn = [&] (juce::Component& c) -> juce::Label*
    {
        for (auto* child : c.getChildren())
        {
            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->isShowing())
            {
                const auto at = r.roll.getLocalArea (label, label->getLocalBounds()).getCentre();
                if (r.room().contains (at) && r.roll.getComponentAt (at) == label)
                    return label;
            }
            if (auto* inner = labelIn (*child))
                return inner;
        }
        return nullptr;
    };
    if (auto* label = labelIn (d))
        spots.push_back ({ "a label", r.roll.getLocalArea (label, label->getLocalBounds()).getCentre() });
    return spots;
}

TEST (DialogRoom, TheWheelOverADialogNeverScrollsOrZoomsTheRollUnderIt)
{
    for (const auto& c : allDialogs())
        for (const auto* w : { &defaultSize, &smallest100 })
        {
            RoomRig r (*w);
            auto* d = openAt (r, c, nullptr);
            ASSERT_NE (d, nullptr) << c.name;
            const auto spots = wheelSpots (r, *d);
            EXPECT_FALSE (spots.empty()) << c.name << ": no empty area found";
            for (const auto& [what, at] : spots)
                for (const float notch : { -0.2f, 0.2f })
                {
                    SCOPED_TRACE (juce::String (c.name) + ", " + what + " at " + w->name);
                    const auto view = std::make_tuple (r.roll.scrollX, r.roll.scrollY, r.roll.zoomX, r.roll.zoomY);
                    vt::test::wheelOnRoll (r.roll, at, notch);
                    EXPECT_EQ (std::make_tuple (r.roll.scrollX, r.roll.scrollY, r.roll.zoomX, r.roll.zoomY), view)
                        << "the roll under the dialog moved";
                }
        }
}

/** A part of a dialog that scrolls content of its own (a list, a text), or that could take the
    wheel for itself (a menu box): where it lies in the dialog's layout and how far it is moved. */
struct ScrollingPart
{
    const char* name;
    const WindowSize* window;
    std::function<juce::Component& (RoomRig&)> open;
    std::function<juce::Rectangle<int> (juce::Component&)> area; ///< in the dialog (painted first)
    std::function<double (juce::Component&)> position;
    bool hasMore = true; ///< it holds more than it shows: the wheel moves it before the dialog
};

/** Where the pointer finds a rectangle of a dialog's layout in its scrolled part (above its pinned
    row), scrolling the dialog with the wheel over its left margin until it shows there. */
std::optional<juce::Point<int>> pointOver (RoomRig& r, juce::Component& d, juce::Rectangle<int> area)
{
    const auto frame = vt::roll::standIn (d).getBounds();
    for (int turns = 0; turns < 60; ++turns)
    {
        const int rowTopOnRoll = vt::roll::shownOnRoll (r.roll, d, { 0, vt::frame::finishingRowTop (d), 1, 1 }).getY();
        const auto body = frame.withBottom (std::min (frame.getBottom(), rowTopOnRoll));
        const auto onRoll = r.roll.getLocalArea (&d, area);
        const auto shown = onRoll.getIntersection (body).reduced (2);
        auto* target = shown.isEmpty() ? nullptr : r.roll.getComponentAt (shown.getCentre());
        if (target != nullptr && (target == &d || d.isParentOf (target)))
            return shown.getCentre();
        const int before = vt::roll::dialogScroll (d);
        vt::test::wheelOnRoll (r.roll, { frame.getX() + 3, body.getY() + 20 }, onRoll.getY() > body.getCentreY() ? -0.2f : 0.2f);
        if (vt::roll::dialogScroll (d) == before)
            return std::nullopt;
    }
    return std::nullopt;
}

template <typename Dialog>
Dialog& as (juce::Component& d)
{
    return static_cast<Dialog&> (d);
}

ChopDialog& openChopRhythms (RoomRig& r)
{
    r.roll.showRhythmDialog (-1.0, -1.0);
    auto& d = *r.roll.chopDialog;
    d.mouseDown (mouseAt (d, d.rhythmTab.getCentre().toFloat())); // the Rhythm tab shows the list
    return d;
}

MidiTriggerDialog& openTriggerWithFullLists (RoomRig& r)
{
    for (int i = 0; i < TriggerCue::maxCues; ++i)
        r.processor.triggerCues.push_back (vt::trigger::dialog::newCue (i, { -1.0, -1.0 }));
    for (int i = 0; i < 8; ++i)
        r.processor.addTriggerModRoute (vt::trigger::dialog::newRoute());
    r.processor.triggerModMatrixOpen = true;
    r.roll.toggleMidiTriggerDialog();
    return *r.roll.triggerDialog;
}

std::vector<ScrollingPart> scrollingParts()
{
    const auto tune = [] (RoomRig& r) -> juce::Component& { r.roll.showTuneDialog(); return *r.roll.tuneDialog; };
    const auto chop = [] (RoomRig& r) -> juce::Component& { return openChopRhythms (r); };
    const auto trigger = [] (RoomRig& r) -> juce::Component& { return openTriggerWithFullLists (r); };
    const auto rhythms = [] (juce::Component& d) { return as<ChopDialog> (d).listViewport.getBounds(); };
    const auto rhythmsAt = [] (juce::Component& d) { return static_cast<double> (as<ChopDialog> (d).listViewport.getViewPositionY()); };
    return {
        { "Tune's tunings", &smallest100, tune, [] (juce::Component& d) { return as<TuneDialog> (d).listBounds; },
          [] (juce::Component& d) { return static_cast<double> (as<TuneDialog> (d).listScroll); } },
        { "Tune's preview", &smallest100, tune, [] (juce::Component& d) { return as<TuneDialog> (d).previewEditor.getBounds(); },
          [] (juce::Component& d) {
              auto* view = dynamic_cast<juce::Viewport*> (as<TuneDialog> (d).previewEditor.getChildComponent (0));
              return view != nullptr ? static_cast<double> (view->getViewPositionY()) : -1.0;
          } },
        { "Chop's rhythms", &smallest100, chop, rhythms, rhythmsAt },
        { "Chop's rhythms", &vt::test::smallest150, chop, rhythms, rhythmsAt },
        { "Chop's rhythms, their scroll bar", &smallest100, chop,
          [] (juce::Component& d) {
              auto& list = as<ChopDialog> (d).listViewport;
              return list.getVerticalScrollBar().getBounds() + list.getPosition();
          },
          rhythmsAt },
        { "the trigger cues", &smallest125, trigger, [] (juce::Component& d) { return as<MidiTriggerDialog> (d).cueListBounds.toNearestInt(); },
          [] (juce::Component& d) { return static_cast<double> (as<MidiTriggerDialog> (d).cueScroll); } },
        { "the trigger routes", &smallest125, trigger,
          [] (juce::Component& d) {
              const auto header = as<MidiTriggerDialog> (d).matrixHeaderBounds.toNearestInt();
              return juce::Rectangle<int> (header.getX(), header.getBottom(), header.getWidth(), 130);
          },
          [] (juce::Component& d) { return static_cast<double> (as<MidiTriggerDialog> (d).routeScroll); } },
        { "the LFO's preset box", &smallest100,
          [] (RoomRig& r) -> juce::Component& { r.roll.showPitchLfoDialog (r.ids.front(), 0, 2); return *r.roll.lfoDialog; },
          [] (juce::Component& d) { return as<LFODialog> (d).presetBox.getBounds(); },
          [] (juce::Component& d) { return static_cast<double> (as<LFODialog> (d).presetBox.getSelectedId()); }, false },
    };
}

TEST (DialogRoom, AListInAScrolledDialogTakesTheWheelUntilItsEndThenTheDialogScrolls)
{
    // With the pointer over a list of a dialog shown scrolled, every notch moves something: the
    // list while it can move that way, and at its end the dialog itself (down, then back up).
    for (const auto& c : scrollingParts())
    {
        SCOPED_TRACE (juce::String (c.name) + " at " + c.window->name);
        RoomRig r (*c.window);
        auto& d = c.open (r);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // the first previews are posted
        vt::test::paintWithoutPixels (d); // painted lists are placed in paint (no pixel is read)
        ASSERT_GT (vt::roll::dialogMaxScroll (d), 0) << "taller than the room";
        for (const float notch : { -0.2f, 0.2f })
        {
            SCOPED_TRACE (notch < 0.0f ? "down" : "up");
            const auto at = pointOver (r, d, c.area (d));
            ASSERT_TRUE (at.has_value()) << "it never shows";
            bool listMoved = false, dialogMoved = false;
            for (int i = 0; i < 300 && ! dialogMoved; ++i)
            {
                const double position = c.position (d);
                const int scroll = vt::roll::dialogScroll (d);
                const bool dialogCanMove = notch < 0.0f ? scroll < vt::roll::dialogMaxScroll (d) : scroll > 0;
                vt::test::wheelOnRoll (r.roll, *at, notch);
                const bool moved = c.position (d) != position;
                dialogMoved = vt::roll::dialogScroll (d) != scroll;
                EXPECT_FALSE (moved && dialogMoved) << "both moved";
                if (! moved && ! dialogMoved)
                {
                    EXPECT_FALSE (dialogCanMove) << "a notch moved neither the list nor the dialog";
                    break;
                }
                listMoved = listMoved || moved;
            }
            EXPECT_EQ (listMoved, c.hasMore) << (c.hasMore ? "the list never moved" : "it took the wheel");
            EXPECT_TRUE (dialogMoved) << "at the list's end the dialog does not scroll";
        }
    }

    // Where the dialog fits, a list keeps the wheel at its end: the roll under it stays.
    RoomRig r (defaultSize);
    auto& chop = openChopRhythms (r);
    ASSERT_EQ (vt::roll::dialogMaxScroll (chop), 0);
    const auto list = r.roll.getLocalArea (&chop, chop.listViewport.getBounds()).getCentre();
    const float scrollY = r.roll.scrollY;
    for (int i = 0; i < 30; ++i)
        vt::test::wheelOnRoll (r.roll, list, -0.2f);
    EXPECT_GT (chop.listViewport.getViewPositionY(), 0);
    EXPECT_EQ (r.roll.scrollY, scrollY);
}

TEST (DialogRoom, TheWheelOverTunesPreviewScrollBarAtItsEndScrollsTheDialog)
{
    // The framework's scroll bar keeps every turn of the wheel, even where it cannot move: the
    // preview gives the turns it could not use to the dialog. The turns come through the window,
    // as the framework hands them out (the bar first, then those who watch it).
    VT_SKIP_WITHOUT_DESKTOP();
    RoomRig r (smallest100);
    r.roll.showTuneDialog();
    auto& d = *r.roll.tuneDialog;
    auto* view = dynamic_cast<juce::Viewport*> (d.previewEditor.getChildComponent (0));
    ASSERT_NE (view, nullptr);
    auto& bar = view->getVerticalScrollBar();
    ASSERT_TRUE (bar.isVisible()) << "the preview has more than it shows";
    const auto at = pointOver (r, d, d.getLocalArea (&bar, bar.getLocalBounds()));
    ASSERT_TRUE (at.has_value());
    ASSERT_TRUE (vt::test::showOnDesktop (r.roll));
    auto* peer = r.roll.getPeer();
    ASSERT_NE (peer, nullptr);
    ASSERT_EQ (r.roll.getComponentAt (*at), &bar);

    const int scrolled = vt::roll::dialogScroll (d);
    bool dialogMoved = false;
    for (int i = 0; i < 30 && ! dialogMoved; ++i)
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = -0.2f;
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at->toFloat(), juce::Time::currentTimeMillis() + i, wheel);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5); // the bar moves the text after the turn
        dialogMoved = vt::roll::dialogScroll (d) != scrolled;
    }
    EXPECT_EQ (view->getViewPositionY(), view->getViewedComponent()->getHeight() - view->getViewHeight()) << "the preview is at its end";
    EXPECT_TRUE (dialogMoved) << "at its end the wheel over its scroll bar does not scroll the dialog";
    r.roll.removeFromDesktop();
}

/** A drag of a dialog's title by (dx, dy), as the mouse sends it to the dialog. */
void dragTitle (juce::Component& d, juce::Point<float> grab, juce::Point<float> by)
{
    d.mouseDown (mouseAt (d, grab));
    d.mouseDrag (mouseAt (d, grab + by));
    d.mouseUp (mouseAt (d, grab + by));
}

TEST (DialogRoom, ADraggedDialogStaysInTheRoom)
{
    struct Case
    {
        const char* name;
        const WindowSize* window;
        std::function<juce::Component& (RoomRig&)> open;
        juce::Point<float> grab; ///< on its title band
    };
    const Case cases[] = {
        { "Arpeggiate, fits", &defaultSize, [] (RoomRig& r) -> juce::Component& { r.roll.showArpDialog(); return *r.roll.arpDialog; }, { 100, 12 } },
        { "Computer Keyboard, fits", &defaultSize,
          [] (RoomRig& r) -> juce::Component& { r.roll.showKeyboardMidiDialog(); return *r.roll.keyboardMidiDialog; }, { 100, 20 } },
        { "LFO, scrolled", &smallest100,
          [] (RoomRig& r) -> juce::Component& { r.roll.showPitchLfoDialog (r.ids.front(), 0, 2); return *r.roll.lfoDialog; }, { 100, 12 } },
        { "MIDI trigger, scrolled", &smallest125,
          [] (RoomRig& r) -> juce::Component& { r.roll.toggleMidiTriggerDialog(); return *r.roll.triggerDialog; }, { 100, 20 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RoomRig r (*c.window);
        auto& d = c.open (r);
        const auto room = r.room();
        const auto shown = [&] { return vt::roll::standIn (d).getBounds(); };
        dragTitle (d, c.grab, { 0.0f, -2000.0f });
        EXPECT_EQ (shown().getY(), room.getY()) << "stopped at the toolbar";
        dragTitle (d, c.grab, { -2000.0f, 0.0f });
        EXPECT_EQ (shown().getX(), room.getX());
        dragTitle (d, c.grab, { 2000.0f, 2000.0f });
        EXPECT_EQ (shown().getBottom(), room.getBottom()) << "stopped at the bottom bar";
        EXPECT_EQ (shown().getRight(), std::max (room.getRight(), room.getX() + shown().getWidth()));
        // A small drag moves it by as much.
        const auto before = shown();
        dragTitle (d, c.grab, { -30.0f, -20.0f });
        const int dy = shown().getHeight() < room.getHeight() ? -20 : 0; // a scrolled one fills the room's height
        EXPECT_EQ (shown().getPosition(), before.getPosition() + juce::Point<int> (shown().getWidth() < room.getWidth() ? -30 : 0, dy));
    }
}

TEST (DialogRoom, ADialogThatFitsAgainStandsWhereItWouldHaveOpened)
{
    RoomRig grown (smallest100);
    grown.roll.showRampDialog();
    auto& ramp = *grown.roll.rampDialog;
    ASSERT_NE (&vt::roll::standIn (ramp), &ramp) << "scrolled in a frame at the smallest size";
    grown.setWindow (defaultSize);
    RoomRig opened (defaultSize);
    opened.roll.showRampDialog();
    EXPECT_EQ (ramp.getParentComponent(), &grown.roll);
    EXPECT_EQ (ramp.getBounds(), opened.roll.rampDialog->getBounds());
    EXPECT_EQ (ramp.applyButton.getBounds(), opened.roll.rampDialog->applyButton.getBounds()) << "its row back in its layout";
    EXPECT_EQ (grown.roll.getNumChildComponents(), opened.roll.getNumChildComponents()) << "the frame has gone";
}

TEST (DialogRoom, EscapeFromAScrolledDialogStillCancelsIt)
{
    RoomRig r (smallest100);
    const auto before = r.sketch();
    r.roll.showRhythmDialog (-1.0, -1.0);
    auto* chop = r.roll.chopDialog.get();
    ASSERT_NE (chop, nullptr);
    ASSERT_NE (&vt::roll::standIn (*chop), chop);
    // The key goes to the focused dialog and up through its parents, as the window sends it.
    const juce::KeyPress escape (juce::KeyPress::escapeKey);
    bool taken = false;
    for (juce::Component* c = chop; c != nullptr && ! taken; c = c->getParentComponent())
        taken = c->keyPressed (escape);
    EXPECT_TRUE (taken);
    ASSERT_TRUE (r.pumpUntil ([&] { return r.roll.chopDialog == nullptr; }));
    EXPECT_EQ (r.sketch(), before);
}

TEST (DialogRoom, AScaleChangeWithoutAResizeKeepsDialogsBelowTheTallerToolbar)
{
    // A roll whose window keeps its size (as at the largest sizes) while the interface grows:
    // the toolbar and the bottom bar grow with the scale, and the roll's timer follows it.
    RoomRig r (defaultSize);
    r.roll.showArpDialog();
    auto& d = *r.roll.arpDialog;
    dragTitle (d, { 100.0f, 12.0f }, { 0.0f, -2000.0f });
    ASSERT_EQ (vt::roll::standIn (d).getY(), r.room().getY());
    const int toolbarBefore = r.roll.toolbarHeight, bottomBefore = r.roll.exprPanelCollapsedHeight;
    r.world->options.uiScalePercent = 150;
    r.roll.updateLayoutMetrics();
    r.roll.timerCallback();
    ASSERT_GT (r.roll.toolbarHeight, toolbarBefore);
    ASSERT_GT (r.roll.exprPanelCollapsedHeight, bottomBefore);
    EXPECT_TRUE (r.room().contains (vt::roll::standIn (d).getBounds()))
        << vt::roll::standIn (d).getBounds().toString() << " is not in " << r.room().toString();
    dragTitle (d, { 100.0f, 12.0f }, { 0.0f, 2000.0f });
    EXPECT_EQ (vt::roll::standIn (d).getBottom(), r.room().getBottom()) << "a drag stops at the taller bottom bar";
}
} // namespace dialog_room_test

TEST (DialogRoom, ABodyControlStaysUnderThePinnedRowAfterTheDialogLaysItselfOutAgain)
{
    // Chop's Rhythm tab makes the dialog taller while it is shown scrolled: while it lays itself
    // out again, its curve canvases stand for a moment where its finishing row was. Scrolled
    // under the row afterwards, they must stay under it, and the row's buttons take the presses.
    using namespace dialog_room_test;
    for (const auto* w : { &smallest100, &vt::test::smallest150 })
    {
        SCOPED_TRACE (w->name);
        RoomRig r (*w);
        r.roll.showRhythmDialog (-1.0, -1.0);
        auto& d = *r.roll.chopDialog;
        ASSERT_TRUE (pressOnRoll (r.roll, r.roll.getLocalArea (&d, d.rhythmTab).getCentre()));
        ASSERT_EQ (d.mode, 1);
        ASSERT_GT (vt::roll::dialogMaxScroll (d), 0);
        const std::array<juce::Component*, 4> row { &d.followButton, &d.saveButton, &d.bakeButton, &d.cancelButton };
        const auto frame = vt::roll::standIn (d).getBounds();
        int overlaps = 0;
        for (int turn = 0; turn < 40; ++turn)
        {
            const int rowTop = vt::roll::shownOnRoll (r.roll, d, { 0, vt::frame::finishingRowTop (d), 1, 1 }).getY();
            for (int x = frame.getX() + 4; x < frame.getRight() - 8; x += 6)
                for (int y = rowTop + 2; y < frame.getBottom() - 2; y += 6)
                {
                    auto* at = r.roll.getComponentAt (juce::Point<int> (x, y));
                    // Between its buttons: the backdrop, or the dialog itself where nothing is pinned.
                    const bool ofRow = at == &d || dynamic_cast<vt::roll::room::FootBackdrop*> (at) != nullptr
                                       || std::find (row.begin(), row.end(), at) != row.end()
                                       || std::any_of (row.begin(), row.end(), [at] (auto* c) { return c->isParentOf (at); });
                    if (! ofRow && ++overlaps < 4)
                        ADD_FAILURE() << "a control of the body over the row at " << x << "," << y << ", scrolled by "
                                      << vt::roll::dialogScroll (d);
                }
            const int before = vt::roll::dialogScroll (d);
            vt::test::wheelOnRoll (r.roll, { frame.getX() + 3, frame.getY() + 40 }, -0.1f);
            if (vt::roll::dialogScroll (d) == before)
                break;
        }
        EXPECT_EQ (overlaps, 0);
    }
}
