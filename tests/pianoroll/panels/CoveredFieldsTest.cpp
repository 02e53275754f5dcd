#include "../tools/StampTestSupport.h"

#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/WindowSizes.h"
#include "generators/dialogs/SimplifyDialog.h"
#include "pianoroll/panels/design/DesignPanel.h"
#include "pianoroll/view/DialogRoom.h"

#include <functional>

// The text fields of the roll's painted panels are components of their own, which the roll's
// painting cannot cover. While a card or dialog drawn over a field's panel covers the field, the
// field hides: nothing of it shows through the card, and a press there goes to the card. Once
// nothing covers it, it shows again with what was typed in it.

using namespace vt::test;

// Named, not anonymous: a unity batch puts other test files' helpers beside these.
namespace covered_fields_test
{
/** The roll in the 1400 x 850 window, and in the smallest (600 x 400) one. */
constexpr juce::Point<int> defaultRoll { vt::test::defaultSize.rollWidth, vt::test::defaultSize.rollHeight },
                           smallestRoll { vt::test::smallest100.rollWidth, vt::test::smallest100.rollHeight };

/** A left-button mouse event at a point of a component. */
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now, 1, false };
}

/** A press and release at a point of the roll, sent where the mouse would send it: to the
    component the framework finds there (a field, a dialog, the roll itself). */
void pressOnRoll (PianoRollEditor& roll, juce::Point<int> p)
{
    auto* target = roll.getComponentAt (p);
    ASSERT_NE (target, nullptr);
    const auto local = target->getLocalPoint (&roll, p).toFloat();
    juce::Component::SafePointer<juce::Component> safe (target);
    target->mouseDown (mouseAt (*target, local));
    if (safe != nullptr)
        safe->mouseUp (mouseAt (*safe, local));
}

/** The Stamp tool on a roll of its own processor (the Link panel names its instance). */
struct FieldRig : StampFixture
{
    explicit FieldRig (juce::Point<int> size)
    {
        roll.attachProcessor (processor);
        roll.setSize (size.x, size.y);
        roll.setVisible (true);
    }
    ~FieldRig() { juce::MessageManager::getInstance()->runDispatchLoopUntil (10); } // posted closes

    int selectedNote()
    {
        const int id = addNote (60, 1.0, 1.0);
        roll.selectedNoteIds = { id };
        return id;
    }

    VeltrancioAudioProcessor processor;
};

/** A card (or dialog) the musician can open over a panel, and what closes it again. */
struct Cover
{
    const char* name;
    std::function<void (FieldRig&)> open;
    std::function<bool (const FieldRig&)> isOpen;
    std::function<void (FieldRig&)> close;
    /** Where it is drawn. */
    std::function<std::optional<juce::Rectangle<int>> (const FieldRig&)> shown;
    /** It dims all of the roll behind it and takes every press there (one off it closes it). */
    bool dimsRoll = false;
};

std::optional<juce::Rectangle<int>> cardShown (const FieldRig& f, RollLayer card)
{
    const auto fit = f.roll.paintedCardFit (card);
    return fit.has_value() ? std::optional (fit->shown) : std::nullopt;
}

/** A card the editor's menus open by its flag. */
Cover flagCard (const char* name, bool PianoRollEditor::*flag, RollLayer card, bool dimsRoll)
{
    return { name,
             [flag] (FieldRig& f) { f.roll.*flag = true; },
             [flag] (const FieldRig& f) { return f.roll.*flag; },
             [flag] (FieldRig& f) { f.roll.*flag = false; },
             [card] (const FieldRig& f) { return cardShown (f, card); },
             dimsRoll };
}

const Cover shortcutReference = flagCard ("shortcut reference", &PianoRollEditor::shortcutOverlayOpen, RollLayer::shortcutOverlay, true);
const Cover help = flagCard ("Help", &PianoRollEditor::helpOverlayOpen, RollLayer::helpOverlay, false);
const Cover preferences = flagCard ("Preferences", &PianoRollEditor::preferencesPanelOpen, RollLayer::preferencesPanel, true);
const Cover exportCard = flagCard ("Export", &PianoRollEditor::exportPanelOpen, RollLayer::exportPanel, true);
const Cover mpeRecording = flagCard ("MPE Recording", &PianoRollEditor::mpeRecordingPanelOpen, RollLayer::mpeRecordingPanel, true);
const Cover noteDesign { "Note Design", [] (FieldRig& f) { f.roll.openNoteDesign (f.selectedNote(), false); },
                         [] (const FieldRig& f) { return f.roll.noteDesignPanelOpen; }, [] (FieldRig& f) { f.roll.noteDesignPanelOpen = false; },
                         [] (const FieldRig& f) { return cardShown (f, RollLayer::noteDesignPanel); } };
const Cover saveAsPattern { "Save as Pattern",
                            [] (FieldRig& f) {
                                f.selectedNote();
                                f.roll.openPatternNameEditor();
                            },
                            [] (const FieldRig& f) { return f.roll.savePatternPanelOpen; }, [] (FieldRig& f) { f.roll.closePatternNameEditor(); },
                            [] (const FieldRig& f) { return cardShown (f, RollLayer::saveAsPatternPanel); }, true };
/** A dialog of the roll's own (a child component), over a note with a pitch curve to simplify. */
const Cover simplifyDialog { "Simplify dialog",
                             [] (FieldRig& f) {
                                 NoteData n;
                                 n.nn = 60;
                                 n.start = 1.0;
                                 n.len = 2.0;
                                 n.PP = { { 0.0, 0.0 }, { 0.3, 1.0 }, { 0.6, -1.0 }, { 1.0, 0.0 } };
                                 const int id = f.store.insertNote (n);
                                 f.roll.syncFromStore();
                                 f.roll.selectedNoteIds = { id };
                                 f.roll.showSimplifyNotesDialog();
                             },
                             [] (const FieldRig& f) { return f.roll.simplifyDialog != nullptr; },
                             [] (FieldRig& f) { f.roll.simplifyDialog->onCancel(); },
                             [] (const FieldRig& f) {
                                 return f.roll.simplifyDialog != nullptr ? std::optional (vt::roll::standIn (*f.roll.simplifyDialog).getBounds())
                                                                         : std::nullopt;
                             } };

/** The steps of expectCoveredThenBack (assertions end it early). */
void expectCovered (FieldRig& f, const std::function<juce::TextEditor* (FieldRig&)>& field, const Cover& cover, bool keepsText, bool& covered)
{
    f.paint();
    ASSERT_NE (field (f), nullptr);
    ASSERT_TRUE (field (f)->isVisible()) << "the field shows before the card opens";
    field (f)->setText ("kept", false);
    const auto at = field (f)->getBounds();

    cover.open (f);
    f.paint();
    ASSERT_TRUE (cover.isOpen (f));
    const auto shown = cover.shown (f);
    ASSERT_TRUE (shown.has_value());
    covered = cover.dimsRoll || shown->intersects (at);
    if (! covered)
    {
        EXPECT_TRUE (field (f)->isVisible()) << "the card lies beside the field and hides it";
        cover.close (f);
        return;
    }
    EXPECT_FALSE (field (f) != nullptr && field (f)->isVisible()) << "the field shows through the card";

    // On the part of the field the card covers (the card's veil covers all of it when the card
    // lies beside the field).
    const auto overlap = shown->getIntersection (at);
    const auto p = overlap.isEmpty() ? at.getCentre() : overlap.getCentre();
    auto* target = f.roll.getComponentAt (p);
    EXPECT_TRUE (target != nullptr && target != field (f) && ! field (f)->isParentOf (target)) << "the field takes the press over the card";
    pressOnRoll (f.roll, p);
    // A press on the card keeps it open; one on its veil beside it closes it.
    EXPECT_EQ (cover.isOpen (f), shown->contains (p)) << "the press at " << p.toString() << " did not reach the card";

    if (cover.isOpen (f))
        cover.close (f);
    f.paint();
    ASSERT_NE (field (f), nullptr);
    EXPECT_TRUE (field (f)->isVisible()) << "the field stays hidden once nothing covers it";
    if (keepsText)
        EXPECT_EQ (field (f)->getText(), "kept");
}

/** Opens a card over a field of a panel. Where the card covers the field (or dims the roll),
    the field hides, the press there reaches the card, and the field comes back with its text
    when the card closes; beside the field, the field stays. Returns whether the card covered it. */
bool expectCoveredThenBack (FieldRig& f, const std::function<juce::TextEditor* (FieldRig&)>& field, const Cover& cover, bool keepsText = true)
{
    SCOPED_TRACE (cover.name);
    bool covered = false;
    expectCovered (f, field, cover, keepsText, covered);
    return covered;
}
juce::TextEditor* patternSearch (FieldRig& f) { return f.roll.patternSearchEditor.get(); }
} // namespace covered_fields_test

using namespace covered_fields_test;

TEST (CoveredFields, ThePatternSearchHidesUnderEveryCardOverItAndComesBackWithItsText)
{
    for (const auto size : { smallestRoll, defaultRoll })
        for (const auto* cover : { &shortcutReference, &noteDesign, &help, &preferences, &exportCard, &saveAsPattern, &simplifyDialog })
        {
            SCOPED_TRACE (size.toString());
            FieldRig f (size);
            f.roll.stampMode = 1;
            const bool covered = expectCoveredThenBack (f, patternSearch, *cover);
            // In the smallest window every one of them stands over the Stamp panel's search.
            if (size == smallestRoll)
                EXPECT_TRUE (covered) << cover->name;
        }
}

TEST (CoveredFields, ADialogOpenedBeforeThePatternsPageStillCoversItsSearch)
{
    FieldRig f (smallestRoll);
    simplifyDialog.open (f);
    f.roll.stampMode = 1;
    f.paint();
    ASSERT_NE (f.roll.patternSearchEditor, nullptr);
    const auto dialog = *simplifyDialog.shown (f);
    ASSERT_TRUE (dialog.intersects (f.roll.patternSearchEditor->getBounds()));
    EXPECT_FALSE (f.roll.patternSearchEditor->isVisible()) << "the field made after the dialog shows over it";
    const auto p = dialog.getIntersection (f.roll.patternSearchEditor->getBounds()).getCentre();
    auto* target = f.roll.getComponentAt (p);
    EXPECT_TRUE (target == f.roll.simplifyDialog.get() || f.roll.simplifyDialog->isParentOf (target));
    simplifyDialog.close (f);
    f.paint();
    EXPECT_TRUE (f.roll.patternSearchEditor->isVisible());
}

TEST (CoveredFields, TheOtherPanelsFieldsHideUnderACardOpenedOverThem)
{
    struct Row
    {
        const char* name;
        std::function<void (FieldRig&)> openPanel;
        std::function<juce::TextEditor* (FieldRig&)> field;
        const Cover* cover;
        bool keepsText = true;
    };
    const std::vector<Row> rows {
        { "Set Pitch's note", [] (FieldRig& f) { f.roll.openSetPitchEditor ({}, { f.selectedNote() }); },
          [] (FieldRig& f) { return f.roll.setPitchNoteField.get(); }, &help },
        { "Set Pitch's reference", [] (FieldRig& f) { f.roll.openSetPitchEditor ({}, { f.selectedNote() }); },
          [] (FieldRig& f) { return f.roll.setPitchReferenceField.get(); }, &preferences },
        { "Playback Settings' start bar", [] (FieldRig& f) { f.roll.openPlaybackSettings(); },
          [] (FieldRig& f) { return f.roll.loopStartBarField.get(); }, &preferences },
        { "Save as Pattern's name",
          [] (FieldRig& f) {
              f.selectedNote();
              f.roll.openPatternNameEditor();
          },
          [] (FieldRig& f) { return f.roll.patternNameEditor.get(); }, &shortcutReference },
        { "Design's hex entry",
          [] (FieldRig& f) {
              f.roll.designPanelOpen = true;
              f.roll.customColourSlot = 0;
              f.paint();
              vt::roll::showDesignHexEditor (f.roll);
          },
          [] (FieldRig& f) { return f.roll.hexEditor.get(); }, &exportCard },
        // The rename is taken when its field loses the keyboard, as it does when it hides.
        { "Link's rename",
          [] (FieldRig& f) {
              f.roll.linkPanelOpen = true;
              f.paint();
              f.roll.showInstanceRenameEditor();
          },
          [] (FieldRig& f) { return f.roll.renameEditor.get(); }, &mpeRecording, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        FieldRig f (defaultRoll);
        f.roll.selectTool (RollTool::pencil);
        row.openPanel (f);
        EXPECT_TRUE (expectCoveredThenBack (f, row.field, *row.cover, row.keepsText));
    }
}
