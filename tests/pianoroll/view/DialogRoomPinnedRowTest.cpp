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
#include "pianoroll/view/WindowSizedRoll.h"
#include "pianoroll/WindowSizes.h"
#include "support/TextRecorder.h"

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

#include <functional>
#include <vector>

// A dialog taller than the room shows its finishing row pinned at the room's bottom, over the
// part that scrolls: nothing of that part, neither its children nor what the dialog paints over
// them, shows in the row, whether the dialog is scrolled to its top or to its end.

// Named, not anonymous: a unity batch puts other test files' helpers beside these.
namespace dialog_room_pinned_row_test
{
using vt::test::WindowSize;

struct RowRig : vt::test::WindowSizedRoll<vt::test::TransformFixture>
{
    explicit RowRig (const WindowSize& w) : WindowSizedRoll (w)
    {
        roll.setVisible (true);
        roll.attachProcessor (processor);
        roll.setPreviewSink (&sink);
        ids = curvedChord();
    }

    std::vector<int> ids;
};

/** Where one of the finishing row's buttons is shown on the roll. */
using Where = std::function<juce::Rectangle<int> (RowRig&, juce::Component& dialog)>;

template <typename Dialog, typename Child>
Where child (Child Dialog::*member)
{
    return [member] (RowRig& r, juce::Component& d) {
        auto& c = static_cast<Dialog&> (d).*member;
        return r.roll.getLocalArea (&c, c.getLocalBounds());
    };
}

template <typename Dialog, typename Rect>
Where painted (Rect Dialog::*member)
{
    return [member] (RowRig& r, juce::Component& d) {
        return vt::roll::shownOnRoll (r.roll, d, (static_cast<Dialog&> (d).*member).toNearestInt());
    };
}

struct RowCase
{
    const char* name;
    std::function<void (RowRig&)> open;
    std::function<juce::Component* (RowRig&)> dialog;
    std::vector<Where> buttons;
};

template <auto Member>
juce::Component* slot (RowRig& r)
{
    return (r.roll.*Member).get();
}

/** The curve editor of a route, with its live marker at the start of the input's span. */
void openCurveEditor (RowRig& r)
{
    r.processor.addTriggerModRoute (vt::trigger::dialog::newRoute());
    r.roll.toggleMidiTriggerDialog();
    r.roll.triggerDialog->openCurveEditor (0);
}

juce::Component* curveEditorOf (RowRig& r)
{
    return r.roll.triggerDialog != nullptr ? r.roll.triggerDialog->curveEditor.get() : nullptr;
}

std::vector<RowCase> rowCases()
{
    using Roll = PianoRollEditor;
    return {
        { "Trigger curve editor", openCurveEditor, curveEditorOf, { painted (&ModCurveEditor::applyBounds), painted (&ModCurveEditor::cancelBounds) } },
        { "Arpeggiate", [] (RowRig& r) { r.roll.showArpDialog(); }, slot<&Roll::arpDialog>,
          { child (&ArpDialog::applyButton), child (&ArpDialog::cancelButton) } },
        { "Unison", [] (RowRig& r) { r.roll.showUnisonDialog(); }, slot<&Roll::unisonDialog>,
          { child (&UnisonDialog::applyButton), child (&UnisonDialog::cancelButton) } },
        { "Ramp", [] (RowRig& r) { r.roll.showRampDialog(); }, slot<&Roll::rampDialog>,
          { child (&RampDialog::applyButton), child (&RampDialog::cancelButton) } },
        { "Strum", [] (RowRig& r) { r.roll.showStrumDialog(); }, slot<&Roll::strumDialog>,
          { child (&StrumDialog::applyButton), child (&StrumDialog::cancelButton) } },
        { "Chop", [] (RowRig& r) { r.roll.showRhythmDialog (-1.0, -1.0); }, slot<&Roll::chopDialog>,
          { child (&ChopDialog::saveButton), child (&ChopDialog::bakeButton), child (&ChopDialog::cancelButton) } },
        { "Join settings", [] (RowRig& r) { r.roll.showJoinSettingsDialog(); }, slot<&Roll::joinSettingsDialog>,
          { child (&JoinSettingsDialog::joinButton), child (&JoinSettingsDialog::doneButton) } },
        { "Simplify", [] (RowRig& r) { r.roll.showSimplifyNotesDialog(); }, slot<&Roll::simplifyDialog>,
          { painted (&SimplifyDialog::applyBox), painted (&SimplifyDialog::cancelBox) } },
        { "LFO", [] (RowRig& r) { r.roll.showPitchLfoDialog (r.ids.front(), 0, 2); }, slot<&Roll::lfoDialog>,
          { child (&LFODialog::applyButton), child (&LFODialog::bakeButton), child (&LFODialog::cancelButton) } },
        { "Tune", [] (RowRig& r) { r.roll.showTuneDialog(); }, slot<&Roll::tuneDialog>,
          { child (&TuneDialog::applyButton), child (&TuneDialog::cancelButton) } },
        { "Scale Highlight", [] (RowRig& r) { r.roll.showScaleHighlightDialog(); }, slot<&Roll::scaleDialog>,
          { painted (&ScaleHighlightDialog::doneBounds) } },
        { "Custom Note Settings", [] (RowRig& r) { r.roll.showCustomNoteSettingsDialog (60, 10.0f, 200.0f); }, slot<&Roll::noteSettingsDialog>,
          { painted (&CustomNoteSettingsDialog::applyBounds), painted (&CustomNoteSettingsDialog::cancelBounds) } },
        { "Computer Keyboard", [] (RowRig& r) { r.roll.showKeyboardMidiDialog(); }, slot<&Roll::keyboardMidiDialog>,
          { painted (&KeyboardMidiDialog::toggleBounds) } },
    };
}

/** What the frame of a scrolled dialog shows, painted and recorded. */
struct Shot
{
    juce::Image image;
    vt::test::PaintRecord record;
};

Shot shoot (juce::Component& frame)
{
    Shot s { juce::Image (juce::Image::ARGB, std::max (1, frame.getWidth()), std::max (1, frame.getHeight()), true), {} };
    s.image.clear (s.image.getBounds(), juce::Colours::black); // the roll's dark grid under the see-through dialog
    vt::test::TextRecordingRenderer renderer (s.image, s.record);
    juce::Graphics g (renderer);
    frame.paintEntireComponent (g, false);
    return s;
}

/** The texts that show (no later fill covers them) and whose ink reaches into an area inside
    their clip. */
std::vector<const vt::test::TextRun*> textsShownIn (const vt::test::PaintRecord& record, juce::Rectangle<float> area)
{
    std::vector<const vt::test::TextRun*> shown;
    for (const auto& run : record.runs)
    {
        const auto both = run.ink.getIntersection (run.clip).getIntersection (area);
        if (both.getWidth() > 1.0f && both.getHeight() > 1.0f && vt::test::fillsCoveringInk (record, run).empty())
            shown.push_back (&run);
    }
    return shown;
}

/** The pixels of an area that differ between two shots by more than a trace, leaving out its
    rounded bottom corners (the pinned row's base rounds them a little differently). */
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int differing = 0;
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            if (y >= area.getBottom() - 6 && (x < area.getX() + 6 || x >= area.getRight() - 6))
                continue;
            const auto ca = pa.getPixelColour (x, y), cb = pb.getPixelColour (x, y);
            const auto apart = [] (juce::uint8 u, juce::uint8 v) { return std::abs (static_cast<int> (u) - static_cast<int> (v)) > 8; };
            if (apart (ca.getRed(), cb.getRed()) || apart (ca.getGreen(), cb.getGreen()) || apart (ca.getBlue(), cb.getBlue())
                || apart (ca.getAlpha(), cb.getAlpha()))
                ++differing;
        }
    return differing;
}
} // namespace dialog_room_pinned_row_test

TEST (DialogRoom, NothingOfTheScrolledPartShowsInThePinnedFinishingRow)
{
    using namespace dialog_room_pinned_row_test;
    int scrolledCases = 0;
    for (const auto& c : rowCases())
        for (const auto* w : { &vt::test::smallest100, &vt::test::smallest125, &vt::test::smallest150 })
        {
            SCOPED_TRACE (std::string (c.name) + ", " + w->name);
            RowRig r (*w);
            c.open (r);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // the first previews are posted
            auto* d = c.dialog (r);
            ASSERT_NE (d, nullptr);
            vt::test::paintWithoutPixels (*d); // rectangles set in paint (no pixel is read)
            auto* place = vt::roll::room::placeOf (*d);
            ASSERT_NE (place, nullptr);
            if (! place->fit().scrolls())
            {
                EXPECT_NE (std::string (c.name), "Trigger curve editor") << "it fits: nothing is pinned to try";
                continue;
            }
            ++scrolledCases;
            auto& frame = vt::roll::standIn (*d);
            ASSERT_NE (&frame, d) << "a scrolled dialog stands in a frame";

            std::vector<Shot> shots;
            for (const int towards : { -1, 1 }) // its top, then its end
            {
                place->scrollBy (towards * 100000);
                shots.push_back (shoot (frame));
            }
            EXPECT_GT (vt::roll::dialogMaxScroll (*d), 0);
            const int rowTopOnRoll = vt::roll::shownOnRoll (r.roll, *d, { 0, vt::frame::finishingRowTop (*d), 1, 1 }).getY();
            const auto row = frame.getLocalBounds().withTop (frame.getLocalPoint (&r.roll, juce::Point<int> (0, rowTopOnRoll)).getY());
            ASSERT_FALSE (row.isEmpty());

            for (size_t k = 0; k < shots.size(); ++k)
            {
                SCOPED_TRACE (k == 0 ? "scrolled to its top" : "scrolled to its end");
                // A text over a button is that button's own label, inside it.
                for (const auto& where : c.buttons)
                {
                    const auto button = frame.getLocalArea (&r.roll, where (r, *d)).toFloat();
                    for (const auto* run : textsShownIn (shots[k].record, button))
                        EXPECT_TRUE (button.expanded (1.0f).contains (run->ink.getIntersection (run->clip)))
                            << vt::test::describe (*run) << " is drawn over the pinned button at " << button.toString();
                }
            }
            // The row shows the same at both ends of the scroll: nothing of the part that moves.
            const auto rowTexts = [&] (const Shot& s) {
                juce::StringArray texts;
                for (const auto* run : textsShownIn (s.record, row.toFloat()))
                    texts.add (vt::test::describe (*run));
                texts.sort (false);
                return texts;
            };
            EXPECT_EQ (rowTexts (shots[0]).joinIntoString (", "), rowTexts (shots[1]).joinIntoString (", "))
                << "the texts in the pinned row change with the scroll";
            EXPECT_EQ (differingPixels (shots[0].image, shots[1].image, row), 0)
                << "what the row at " << row.toString() << " shows changes with the scroll";
        }
    EXPECT_GT (scrolledCases, 3) << "hardly any dialog scrolled at the smallest sizes";
}

// The computer-keyboard panel shown scrolled (a small window at a large scale, alone or under
// the Stamp panel) keeps its heading, the title and the close button, at the top of what shows,
// and its switch at the bottom, with keys scrolling between them; the close button shown there
// closes it.
TEST (DialogRoom, TheKeyboardPanelKeepsItsTitleAndCloseButtonWhileItsKeysScroll)
{
    using namespace dialog_room_pinned_row_test;
    for (const bool underStamp : { false, true })
    {
        SCOPED_TRACE (underStamp ? "under the Stamp panel" : "alone");
        RowRig r (vt::test::smallest150);
        if (underStamp)
            r.roll.selectTool (RollTool::stamp);
        r.roll.showKeyboardMidiDialog();
        auto* d = r.roll.keyboardMidiDialog.get();
        ASSERT_NE (d, nullptr);
        vt::roll::placeDialogsInRoom (r.roll);
        auto* place = vt::roll::room::placeOf (*d);
        ASSERT_NE (place, nullptr);
        ASSERT_TRUE (place->fit().scrolls()) << "taller than its room at this size";
        auto& frame = vt::roll::standIn (*d);
        ASSERT_NE (&frame, static_cast<juce::Component*> (d));

        for (const int towards : { -1, 1 }) // its top, then its end
        {
            SCOPED_TRACE (towards < 0 ? "scrolled to its top" : "scrolled to its end");
            place->scrollBy (towards * 100000);
            vt::test::paintWithoutPixels (*d); // the rectangles are set in paint (no pixel is read)
            const auto shownFrame = frame.getBoundsInParent();
            for (const auto& [name, rect] : { std::pair { "title", d->titleBounds }, std::pair { "close button", d->closeBounds } })
            {
                const auto shown = vt::roll::shownOnRoll (r.roll, *d, rect.toNearestInt());
                EXPECT_TRUE (shownFrame.contains (shown)) << "the " << name << " shows at " << shown.toString() << ", outside the frame "
                                                         << shownFrame.toString();
            }
            const auto l = d->currentPanelLayout();
            const int headingBottom = vt::roll::shownOnRoll (r.roll, *d, { 0, juce::roundToInt (l.dragBandBottom), 1, 1 }).getY();
            const int switchRowTop = vt::roll::shownOnRoll (r.roll, *d, { 0, vt::frame::finishingRowTop (*d), 1, 1 }).getY();
            EXPECT_GE (switchRowTop - headingBottom, juce::roundToInt (40.0f * d->getScale())) << "a row of keys shows between the heading and the switch";
            if (towards > 0)
                EXPECT_LT (l.caps[0][0].getY(), l.dragBandBottom) << "the first keys have scrolled under the heading";
        }

        const auto close = d->closeBounds.getCentre();
        const auto now = juce::Time::getCurrentTime();
        d->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), close,
                                        juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::MouseInputSource::defaultPressure,
                                        0.0f, 0.0f, 0.0f, 0.0f, d, d, now, close, now, 1, false));
        EXPECT_EQ (r.roll.keyboardMidiDialog, nullptr) << "the close button shown over the keys closes the panel";
    }
}
