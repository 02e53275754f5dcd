#include "core/InstanceRegistry.h"
#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/panels/KeyboardMidiDialog.h"
#include "pianoroll/panels/ShortcutOverlay.h"
#include "pianoroll/panels/scales/ScaleHighlightDialog.h"
#include "pianoroll/panels/settings/PlaybackSettingsPanel.h"
#include "pianoroll/tools/ChromePressTestSupport.h"
#include "pianoroll/WindowSizes.h"
#include "pianoroll/tools/StampTestSupport.h"
#include "pianoroll/view/CardOrder.h"
#include "pianoroll/view/DialogRoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

// Cards and dialogs stack in the order the musician opened or last pressed them: the newest is
// drawn on top and takes the presses where they overlap, whichever of them the roll paints
// itself and whichever are dialogs of their own.

namespace
{
using L = RollLayer;

struct Step
{
    enum Kind { open, close, press, dialogsOpen, dialogsClosed } kind;
    L card = L::childDialogs;
};

void setOpen (RollLayerFlags& f, L card, bool on)
{
    switch (card)
    {
        case L::helpOverlay: f.helpOverlayOpen = on; break;
        case L::exportPanel: f.exportPanelOpen = on; break;
        case L::playbackSettingsPanel: f.playbackSettingsPanelOpen = on; break;
        case L::tuningSnapPanel: f.tuningSnapPanelOpen = on; break;
        case L::preferencesPanel: f.preferencesPanelOpen = on; break;
        default: FAIL() << "no flag for this card in the test";
    }
}

std::string names (const std::vector<L>& v)
{
    std::string s;
    for (const auto l : v)
        s += std::string (l == L::childDialogs ? "dialogs" : vt::roll::layerName (l)) + " ";
    return s;
}
} // namespace

TEST (CardOrder, OpeningOrPressingACardOrADialogBringsItToTheFront)
{
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        std::vector<L> frontToBack;
        std::vector<L> overDialogsBackToFront;
    };
    const Case cases[] = {
        { "a later layer opened first stays behind",
          { { Step::open, L::playbackSettingsPanel }, { Step::open, L::helpOverlay } },
          { L::helpOverlay, L::playbackSettingsPanel },
          {} },
        { "export opened after help is on top",
          { { Step::open, L::helpOverlay }, { Step::open, L::exportPanel } },
          { L::exportPanel, L::helpOverlay },
          {} },
        { "a press brings the card behind to the front",
          { { Step::open, L::helpOverlay }, { Step::open, L::exportPanel }, { Step::press, L::helpOverlay } },
          { L::helpOverlay, L::exportPanel },
          {} },
        { "closed cards leave; reopened they come to the front",
          { { Step::open, L::helpOverlay }, { Step::open, L::exportPanel }, { Step::close, L::helpOverlay }, { Step::open, L::helpOverlay } },
          { L::helpOverlay, L::exportPanel },
          {} },
        { "a card opened after a dialog stands over it",
          { { Step::dialogsOpen }, { Step::open, L::playbackSettingsPanel } },
          { L::playbackSettingsPanel, L::childDialogs },
          { L::playbackSettingsPanel } },
        { "a dialog opened after a card stands over it",
          { { Step::open, L::playbackSettingsPanel }, { Step::dialogsOpen } },
          { L::childDialogs, L::playbackSettingsPanel },
          {} },
        { "a pressed dialog comes back over the cards",
          { { Step::dialogsOpen }, { Step::open, L::playbackSettingsPanel }, { Step::open, L::tuningSnapPanel }, { Step::press, L::childDialogs } },
          { L::childDialogs, L::tuningSnapPanel, L::playbackSettingsPanel },
          {} },
        { "cards over the dialogs keep their own order",
          { { Step::open, L::preferencesPanel }, { Step::dialogsOpen }, { Step::open, L::playbackSettingsPanel }, { Step::open, L::helpOverlay } },
          { L::helpOverlay, L::playbackSettingsPanel, L::childDialogs, L::preferencesPanel },
          { L::playbackSettingsPanel, L::helpOverlay } },
        { "the last dialog closed leaves the cards in order",
          { { Step::dialogsOpen }, { Step::open, L::helpOverlay }, { Step::dialogsClosed } },
          { L::helpOverlay },
          {} },
    };
    for (const auto& c : cases)
    {
        RollLayerFlags flags;
        std::vector<L> order;
        bool dialogs = false;
        for (const auto& s : c.steps)
        {
            if (s.kind == Step::open || s.kind == Step::close)
                setOpen (flags, s.card, s.kind == Step::open);
            dialogs = s.kind == Step::dialogsOpen ? true : s.kind == Step::dialogsClosed ? false : dialogs;
            vt::roll::syncCardOrder (order, flags, dialogs);
            if (s.kind == Step::press)
                vt::roll::bringCardToFront (order, s.card);
        }
        EXPECT_EQ (names (vt::roll::cardsFrontToBack (flags, order)), names (c.frontToBack)) << c.what;
        EXPECT_EQ (names (vt::roll::cardsOverDialogs (flags, order)), names (c.overDialogsBackToFront)) << c.what;

        // The roll paints the cards behind the dialogs, the one furthest back first; presses go
        // to every open card, front first.
        std::vector<L> painted;
        for (const auto l : vt::roll::layersToPaint (flags, order))
            if (vt::roll::isStackedCard (l))
                painted.push_back (l);
        std::vector<L> expectedPainted;
        for (auto it = c.frontToBack.rbegin(); it != c.frontToBack.rend() && *it != L::childDialogs; ++it)
            expectedPainted.push_back (*it);
        EXPECT_EQ (names (painted), names (expectedPainted)) << c.what;
        auto cards = c.frontToBack;
        std::erase (cards, L::childDialogs);
        EXPECT_EQ (names (vt::roll::openCardsTopDown (flags, order)), names (cards)) << c.what;
    }
}

namespace
{
struct StackFixture : vt::test::ChromeFixture
{
    StackFixture() : ChromeFixture (1000, 650) { roll.setVisible (true); }
    juce::Image shot() { return vt::test::paintToImage (roll, roll.getWidth(), roll.getHeight()); }
};

int distance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
}

/** Over the overlap of the two cards, the picture with both shows the newer card: at every
    probe where the two cards alone look different, it is closer to the newer one alone. */
void expectNewerOnTop (const juce::Image& both, const juce::Image& newerAlone, const juce::Image& olderAlone,
                       juce::Rectangle<float> overlap, const std::string& what)
{
    int probes = 0;
    // The cards' rounded corners and rims are left out.
    for (int y = static_cast<int> (overlap.getY()) + 6; y < static_cast<int> (overlap.getBottom()) - 6; y += 3)
        for (int x = static_cast<int> (overlap.getX()) + 6; x < static_cast<int> (overlap.getRight()) - 6; x += 3)
        {
            const auto n = newerAlone.getPixelAt (x, y), o = olderAlone.getPixelAt (x, y), b = both.getPixelAt (x, y);
            if (distance (n, o) < 60)
                continue;
            ++probes;
            ASSERT_LT (distance (b, n), distance (b, o)) << what << ": the older card shows at " << x << "," << y;
        }
    EXPECT_GT (probes, 50) << what << ": too few places where the cards differ";
}
} // namespace

TEST (CardStack, HelpAndExportOpenedInEitherOrderShowAndAnswerTheNewer)
{
    const auto open = [] (StackFixture& f, L card) {
        f.roll.exportMidiFormat = 1; // the panel with every control
        (card == L::helpOverlay ? f.roll.helpOverlayOpen : f.roll.exportPanelOpen) = true;
        f.roll.repaint();
        return f.shot();
    };
    StackFixture helpOnly, exportOnly;
    const auto helpAlone = open (helpOnly, L::helpOverlay);
    const auto exportAlone = open (exportOnly, L::exportPanel);
    const auto overlap = helpOnly.roll.helpPanelBounds.getIntersection (exportOnly.roll.currentExportPanelLayout().panel);
    ASSERT_FALSE (overlap.isEmpty());

    for (const bool helpFirst : { true, false })
    {
        const auto what = std::string (helpFirst ? "help, then export" : "export, then help");
        StackFixture f;
        open (f, helpFirst ? L::helpOverlay : L::exportPanel);
        const auto both = open (f, helpFirst ? L::exportPanel : L::helpOverlay);
        expectNewerOnTop (both, helpFirst ? exportAlone : helpAlone, helpFirst ? helpAlone : exportAlone, overlap, what);

        // A press where they overlap goes to the newer card: on export's pressure switch it
        // flips the switch; on the help card it is taken there and changes nothing of export.
        const auto onSwitch = f.roll.currentExportPanelLayout().switches[0].getIntersection (overlap);
        ASSERT_FALSE (onSwitch.isEmpty()) << what << ": the pressure switch lies where the cards overlap";
        const bool pressure = f.roll.exportIncludePressure;
        f.pressAt (onSwitch);
        EXPECT_EQ (f.roll.exportIncludePressure, helpFirst ? ! pressure : pressure) << what;
        if (helpFirst)
            f.pressAt (onSwitch); // back as it was
        EXPECT_TRUE (f.roll.helpOverlayOpen && f.roll.exportPanelOpen) << what;

        // Export pressed where it shows (help takes presses only on itself) comes to the front.
        {
            const auto panel = f.roll.currentExportPanelLayout().panel;
            const auto inExportOnly = panel.getTopLeft().translated (6.0f, 40.0f);
            ASSERT_FALSE (f.roll.helpPanelBounds.contains (inExportOnly));
            f.roll.onPress ({ inExportOnly, juce::ModifierKeys::leftButtonModifier, 1 });
            f.roll.onRelease ({ inExportOnly, {}, 1 });
            EXPECT_EQ (f.roll.cardsTopDown().front(), L::exportPanel) << what;
            expectNewerOnTop (f.shot(), exportAlone, helpAlone, overlap, what + ", export pressed");
        }
    }
}

TEST (CardStack, PlaybackSettingsAndTheScaleHighlightCardShowAndAnswerTheNewer)
{
    StackFixture playbackOnly, scaleOnly;
    playbackOnly.roll.openPlaybackSettings();
    const auto playbackAlone = playbackOnly.shot();
    scaleOnly.roll.showScaleHighlightDialog();
    const auto scaleAlone = scaleOnly.shot();
    const auto card = vt::roll::layoutPlaybackSettingsPanel (1000.0f, 650.0f);
    const auto overlap = card.card.getIntersection (scaleOnly.roll.scaleDialog->getBounds().toFloat());
    const auto underScale = card.apply.getIntersection (overlap).getCentre();
    ASSERT_FALSE (card.apply.getIntersection (overlap).isEmpty()) << "the scale card lies over Apply";

    for (const bool scaleFirst : { true, false })
    {
        const auto what = std::string (scaleFirst ? "scale highlight, then playback settings" : "playback settings, then scale highlight");
        StackFixture f;
        if (scaleFirst)
            f.roll.showScaleHighlightDialog();
        else
            f.roll.openPlaybackSettings();
        f.shot();
        if (scaleFirst)
            f.roll.openPlaybackSettings();
        else
            f.roll.showScaleHighlightDialog();
        const auto both = f.shot();
        expectNewerOnTop (both, scaleFirst ? playbackAlone : scaleAlone, scaleFirst ? scaleAlone : playbackAlone, overlap, what);

        // The component a press on Apply reaches is the newer card's.
        auto* reached = f.roll.getComponentAt (underScale.toInt());
        ASSERT_NE (reached, nullptr);
        const bool scaleReached = reached == f.roll.scaleDialog.get() || f.roll.scaleDialog->isParentOf (reached);
        EXPECT_EQ (scaleReached, ! scaleFirst) << what;
        if (scaleFirst)
        {
            // What the roll's front card takes there is Apply.
            f.roll.loopCountField->setText ("3", juce::dontSendNotification);
            f.roll.onPress ({ underScale, juce::ModifierKeys::leftButtonModifier, 1 });
            EXPECT_FALSE (f.roll.playbackSettingsPanelOpen) << what;
            EXPECT_DOUBLE_EQ (f.roll.loopCount, 3.0) << what;
        }
    }
}

// The shortcut reference opened ("?") while the Computer Keyboard dialog is open darkens the
// roll and the dialog with it, and its card shows and answers over the dialog: presses and the wheel.
TEST (CardStack, ShortcutReferenceOpenedOverADialogShowsAndAnswersOverIt)
{
    const auto openReference = [] (StackFixture& f) {
        f.roll.shortcutOverlayOpen = true;
        f.roll.repaint();
        return f.shot();
    };
    StackFixture referenceOnly, dialogOnly;
    const auto referenceAlone = openReference (referenceOnly);
    dialogOnly.roll.showKeyboardMidiDialog();
    const auto dialogAlone = dialogOnly.shot();
    const auto dialogArea = dialogOnly.roll.keyboardMidiDialog->getBounds().toFloat();
    const auto card = vt::roll::shortcutOverlayFit (referenceOnly.roll, vt::roll::shortcutOverlayLayoutFor (referenceOnly.roll)).shown.toFloat();
    const auto overlap = card.getIntersection (dialogArea);
    ASSERT_FALSE (overlap.isEmpty()) << "the dialog lies over the reference card";

    StackFixture f;
    f.roll.showKeyboardMidiDialog();
    f.shot();
    const auto both = openReference (f);
    expectNewerOnTop (both, referenceAlone, dialogAlone, overlap, "the reference opened over the Computer Keyboard dialog");
    // Where the card lies over the dialog, and beside the card on the dialog, presses reach the
    // reference, not the dialog: on the card it stays open, off it it closes.
    const auto isDialog = [&f] (juce::Point<float> p) {
        auto* reached = f.roll.getComponentAt (p.toInt());
        return reached != nullptr && (reached == f.roll.keyboardMidiDialog.get() || f.roll.keyboardMidiDialog->isParentOf (reached));
    };
    const auto onCard = overlap.getCentre();
    const auto offCard = dialogArea.withLeft (card.getRight()).getCentre();
    ASSERT_GT (dialogArea.getRight(), card.getRight() + 8.0f) << "the dialog reaches past the card";
    EXPECT_FALSE (isDialog (onCard)) << "a press on the card reaches the dialog";
    EXPECT_FALSE (isDialog (offCard)) << "a press on the darkened dialog reaches it";
    {
        // Beside the card the dialog is darkened with the roll: its brightest point there.
        juce::Point<int> brightest;
        float most = -1.0f;
        const auto strip = dialogArea.withLeft (card.getRight()).toNearestInt().reduced (2);
        for (int y = strip.getY(); y < strip.getBottom(); y += 2)
            for (int x = strip.getX(); x < strip.getRight(); x += 2)
                if (const auto b = dialogAlone.getPixelAt (x, y).getBrightness(); b > most)
                    std::tie (most, brightest) = std::make_tuple (b, juce::Point<int> (x, y));
        ASSERT_GT (most, 0.3f);
        EXPECT_LT (both.getPixelAt (brightest.x, brightest.y).getBrightness(), most * 0.5f) << "the dialog beside the card is not darkened";
    }

    // The wheel over the card where the dialog lies under it scrolls the list.
    ASSERT_GT (vt::roll::maxShortcutScroll (f.roll), 0.0f);
    vt::test::wheelOnRoll (f.roll, onCard.toInt(), -1.0f);
    EXPECT_GT (f.roll.shortcutScroll, 0.0f) << "the wheel did not reach the list";
    f.roll.onPress ({ onCard, juce::ModifierKeys::leftButtonModifier, 1 });
    f.roll.onRelease ({ onCard, {}, 1 });
    EXPECT_TRUE (f.roll.shortcutOverlayOpen) << "a press on the card closed it";
    f.roll.onPress ({ offCard, juce::ModifierKeys::leftButtonModifier, 1 });
    f.roll.onRelease ({ offCard, {}, 1 });
    EXPECT_FALSE (f.roll.shortcutOverlayOpen) << "a press off the card left it open";
    ASSERT_NE (f.roll.keyboardMidiDialog, nullptr);

    // Closed, the dialog answers there again.
    f.shot();
    EXPECT_TRUE (isDialog (onCard));
}

namespace
{
/** A roll on its own processor, with one other instance running and a note, for the panels
    that need them (Link, the synth swap card, Note Design, Save as Pattern). */
struct PanelFixture
{
    PanelFixture()
    {
        vt::test::attachQuietly (roll, self, world, sink);
        noteId = self.sketchStore.addNote (60, 1.0, 1.0);
        roll.setSize (1000, 650);
        roll.setVisible (true);
        roll.syncFromStore();
        roll.stopTimer();
        shot();
    }
    juce::Image shot() { return vt::test::paintToImage (roll, roll.getWidth(), roll.getHeight()); }
    /** The Computer Keyboard dialog, centred on a point of the roll. */
    juce::Rectangle<float> showDialogAt (juce::Point<float> centre)
    {
        roll.showKeyboardMidiDialog();
        auto& d = vt::roll::standIn (*roll.keyboardMidiDialog);
        d.setCentrePosition (centre.toInt());
        shot();
        return d.getBounds().toFloat();
    }
    bool dialogAt (juce::Point<float> p)
    {
        auto* reached = roll.getComponentAt (p.toInt());
        auto& d = vt::roll::standIn (*roll.keyboardMidiDialog);
        return reached != nullptr && (reached == &d || d.isParentOf (reached));
    }

    vt::test::ScratchAppData appData;
    std::shared_ptr<vt::test::FakeRollEnvironment::Shared> world = std::make_shared<vt::test::FakeRollEnvironment::Shared>();
    VeltrancioAudioProcessor other; ///< made first, so it outlives the instance that may borrow its synth
    VeltrancioAudioProcessor self;
    PianoRollEditor roll { self.sketchStore };
    vt::test::RecordingSink sink;
    int noteId = -1;
};

struct PanelCase
{
    const char* name;
    RollLayer layer;
    std::function<void (PanelFixture&)> prepare; ///< what the roll shows before, with or without the panel
    std::function<void (PanelFixture&)> open;
    std::function<void (PanelFixture&)> close;
    bool takesEveryPress; ///< dims all of the roll, and a press off the card is its own
    std::function<juce::Component*(PanelFixture&)> field = {}; ///< the text field it shows, if any
};

std::vector<PanelCase> panelsOpenedWhileADialogIs()
{
    using F = PanelFixture;
    const auto nothing = [] (F&) {};
    return {
        { "Design", L::designPanel, nothing, [] (F& f) { f.roll.designPanelOpen = true; }, [] (F& f) { f.roll.designPanelOpen = false; }, false },
        { "Note Design", L::noteDesignPanel, nothing, [] (F& f) { f.roll.openNoteDesign (f.noteId, true); },
          [] (F& f) { f.roll.noteDesignPanelOpen = false; }, false },
        { "Link", L::linkPanel, nothing, [] (F& f) { f.roll.linkPanelOpen = true; }, [] (F& f) { f.roll.linkPanelOpen = false; }, false },
        { "synth swap", L::synthSwapCard, nothing,
          [] (F& f) {
              // Its SYNTH button on the Link panel asks first.
              f.roll.linkPanelOpen = true;
              f.shot();
              const auto other = InstanceRegistry::getInstance().getInstanceId (&f.other);
              const auto row = std::find_if (f.roll.linkRowButtons.begin(), f.roll.linkRowButtons.end(),
                                             [other] (const auto& r) { return r.instance == other; });
              ASSERT_NE (row, f.roll.linkRowButtons.end());
              const auto synth = row->synthBounds.getCentre();
              f.roll.onPress ({ synth, juce::ModifierKeys::leftButtonModifier, 1 });
              f.roll.onRelease ({ synth, {}, 1 });
              f.roll.linkPanelOpen = false;
          },
          [] (F& f) { f.roll.synthSwapOpen = false; }, true },
        { "Save as Pattern", L::saveAsPatternPanel, [] (F& f) { f.roll.selectedNoteIds = { f.noteId }; },
          [] (F& f) { f.roll.openPatternNameEditor(); }, [] (F& f) { f.roll.closePatternNameEditor(); }, true,
          [] (F& f) -> juce::Component* { return f.roll.patternNameEditor.get(); } },
        { "custom chord editor", L::customChordEditor,
          [] (F& f) {
              f.roll.selectTool (RollTool::stamp);
              f.roll.stampMode = 0;
          },
          [] (F& f) { f.roll.openCustomChordEditor (-1); }, [] (F& f) { f.roll.chordEditorOpen = false; }, true },
    };
}
} // namespace

// Each of the panels the roll paints opened while a dialog (Computer Keyboard) is open is drawn
// over the dialog, and its presses there reach it, not the dialog; one that dims the roll dims
// the dialog with it and takes the presses on all of it. Closed, the dialog answers again.
TEST (CardStack, PanelsOpenedOverADialogShowAndAnswerOverIt)
{
    for (const auto& panel : panelsOpenedWhileADialogIs())
    {
        SCOPED_TRACE (panel.name);
        // Made together, so each sees the same instances running. The panel alone is pictured
        // on the roll that later opens it over the dialog: its text names the other instances.
        PanelFixture dialogOnly, f;
        panel.prepare (f);
        panel.open (f);
        f.roll.repaint();
        const auto panelAlone = f.shot();
        const auto fit = f.roll.paintedCardFit (panel.layer);
        ASSERT_TRUE (fit.has_value()) << "the panel did not open";
        const auto card = fit->shown.toFloat();
        panel.close (f);
        f.roll.repaint();
        f.shot();

        panel.prepare (dialogOnly);
        const auto dialogArea = dialogOnly.showDialogAt (card.getCentre());
        const auto dialogAlone = dialogOnly.shot();
        const auto overlap = card.getIntersection (dialogArea);
        ASSERT_GT (overlap.getWidth() * overlap.getHeight(), 2000.0f) << "the dialog lies over the panel";

        f.showDialogAt (card.getCentre());
        panel.open (f);
        f.roll.repaint();
        const auto both = f.shot();
        ASSERT_TRUE (f.roll.paintedCardFit (panel.layer).has_value()) << "the panel did not open over the dialog";
        expectNewerOnTop (both, panelAlone, dialogAlone, overlap, std::string (panel.name) + " opened over the dialog");
        EXPECT_FALSE (f.dialogAt (overlap.getCentre())) << "a press on the panel reaches the dialog";
        if (panel.takesEveryPress)
        {
            // The dialog beside the card, darkened with the roll, takes no presses.
            const auto beside = dialogArea.getX() < card.getX() - 8.0f ? dialogArea.withRight (card.getX()).getCentre()
                                                                         : dialogArea.withLeft (card.getRight()).getCentre();
            if (! card.contains (beside) && dialogArea.contains (beside))
                EXPECT_FALSE (f.dialogAt (beside)) << "a press on the darkened dialog reaches it";
        }

        if (panel.field != nullptr)
        {
            // Its text field stands over the dialog with it, above the picture of the card.
            auto* field = panel.field (f);
            ASSERT_NE (field, nullptr);
            const auto at = field->getBounds().getCentre();
            ASSERT_TRUE (dialogArea.contains (at.toFloat())) << "the dialog lies under the field";
            EXPECT_EQ (f.roll.getComponentAt (at), field) << "the field is hidden under the card or the dialog";
        }

        panel.close (f);
        f.roll.repaint();
        f.shot();
        EXPECT_TRUE (f.dialogAt (overlap.getCentre())) << "closed, the panel still takes the presses on the dialog";
    }
}

// A dialog that moves into the frame that scrolls it as the window shrinks, and out of it as the
// window grows, has not come forward: a card opened after it stays in front of it.
TEST (CardStack, ACardOpenedAfterADialogStaysInFrontAsTheWindowShrinksAndGrows)
{
    PanelFixture f;
    f.showDialogAt ({ 820.0f, 420.0f });
    f.roll.designPanelOpen = true;
    f.roll.repaint();
    f.shot();
    const auto designOverDialogs = [&f] {
        const auto over = vt::roll::cardsOverDialogs (f.roll.getLayerFlags(), f.roll.cardOrder);
        return std::find (over.begin(), over.end(), L::designPanel) != over.end();
    };
    ASSERT_TRUE (designOverDialogs()) << "Design opened after the dialog is not in front of it";
    auto& dialog = *f.roll.keyboardMidiDialog;
    for (const auto& size : { std::pair { vt::test::smallest100.rollWidth, vt::test::smallest100.rollHeight }, std::pair { 1000, 650 } })
    {
        f.roll.setSize (size.first, size.second);
        f.shot();
        const bool framed = &vt::roll::standIn (dialog) != &dialog;
        EXPECT_EQ (framed, size.first < 1000) << "the dialog is not in the frame the window's size calls for";
        EXPECT_TRUE (designOverDialogs()) << "the dialog came in front of Design at " << size.first << " x " << size.second;
        const auto card = f.roll.paintedCardFit (L::designPanel);
        ASSERT_TRUE (card.has_value());
        const auto overlap = card->shown.getIntersection (vt::roll::standIn (dialog).getBounds());
        if (! overlap.isEmpty())
            EXPECT_FALSE (f.dialogAt (overlap.getCentre().toFloat())) << "a press on Design reaches the dialog";
    }
}

TEST (CardStack, PressingTheDialogBehindBringsItOverTheCardAndTheCardsFields)
{
    StackFixture f;
    f.roll.showScaleHighlightDialog();
    f.roll.openPlaybackSettings();
    f.shot();
    const auto apply = vt::roll::layoutPlaybackSettingsPanel (1000.0f, 650.0f).apply.getIntersection (f.roll.scaleDialog->getBounds().toFloat()).getCentre().toInt();
    ASSERT_FALSE (f.roll.scaleDialog->isParentOf (f.roll.getComponentAt (apply)));

    f.roll.childPressed (f.roll.scaleDialog.get());
    f.shot();
    EXPECT_TRUE (vt::roll::cardsOverDialogs (f.roll.getLayerFlags(), f.roll.cardOrder).empty());
    auto* reached = f.roll.getComponentAt (apply);
    EXPECT_TRUE (reached == f.roll.scaleDialog.get() || f.roll.scaleDialog->isParentOf (reached));
    const auto field = f.roll.loopCountField->getBounds();
    if (field.intersects (f.roll.scaleDialog->getBounds()))
        EXPECT_TRUE (f.roll.getComponentAt (field.getIntersection (f.roll.scaleDialog->getBounds()).getCentre()) != f.roll.loopCountField.get())
            << "the card's field went under the dialog with its card";

    // A press on the card where it shows brings it back over the dialog.
    f.roll.onPress ({ vt::roll::layoutPlaybackSettingsPanel (1000.0f, 650.0f).card.getTopLeft().translated (8.0f, 8.0f),
                      juce::ModifierKeys::leftButtonModifier, 1 });
    ASSERT_TRUE (f.roll.playbackSettingsPanelOpen);
    f.shot();
    reached = f.roll.getComponentAt (apply);
    EXPECT_FALSE (reached == f.roll.scaleDialog.get() || f.roll.scaleDialog->isParentOf (reached));
}

// Cards and dialogs let a faint glass of what lies under them show through; where one stands
// over the other, nothing of the one under shows through it, so texts never stand over ghosts of
// texts: the help card opened over a bright dialog, and a dialog like the generators' (its body
// almost opaque) opened over the help card.
TEST (CardStack, NothingOfADialogOrCardUnderTheOtherShowsThroughIt)
{
    struct Dialog final : juce::Component
    {
        explicit Dialog (juce::Colour c) : colour (c) {}
        void paint (juce::Graphics& g) override { g.fillAll (colour); }
        juce::Colour colour;
    };
    StackFixture alone;
    alone.roll.helpOverlayOpen = true;
    alone.roll.repaint();
    const auto helpAlone = alone.shot();
    const auto card = alone.roll.helpPanelBounds.toNearestInt();
    ASSERT_FALSE (card.isEmpty());
    // Over the card's middle, and past its left edge.
    const juce::Rectangle<int> dialogArea (card.getX() - 40, card.getY() + 30, card.getWidth() / 2, card.getHeight() - 60);
    const auto worstBetween = [&dialogArea, &card] (const juce::Image& a, const juce::Image& b) {
        const auto area = dialogArea.getIntersection (card).reduced (2);
        int worst = 0;
        for (int y = area.getY(); y < area.getBottom(); y += 2)
            for (int x = area.getX(); x < area.getRight(); x += 2)
                worst = std::max (worst, distance (a.getPixelAt (x, y), b.getPixelAt (x, y)));
        return worst;
    };

    {
        SCOPED_TRACE ("the card opened over a bright dialog");
        StackFixture f;
        Dialog dialog (juce::Colours::white);
        dialog.setBounds (dialogArea);
        f.roll.addAndMakeVisible (dialog);
        f.shot();
        f.roll.helpOverlayOpen = true;
        f.roll.repaint();
        const auto both = f.shot();
        ASSERT_EQ (f.roll.cardsTopDown().front(), L::helpOverlay);
        EXPECT_LT (worstBetween (both, helpAlone), 12) << "the dialog shows through the card";
        EXPECT_EQ (both.getPixelAt (card.getX() - 20, dialogArea.getCentreY()), juce::Colours::white) << "beside the card the dialog shows";
        f.roll.removeChildComponent (&dialog);
    }
    {
        SCOPED_TRACE ("a dialog with a glass body opened over the card");
        const auto glass = juce::Colour (0xf2060a12);
        StackFixture withoutCard;
        Dialog bare (glass);
        bare.setBounds (dialogArea);
        withoutCard.roll.addAndMakeVisible (bare);
        const auto dialogAlone = withoutCard.shot();

        StackFixture f;
        f.roll.helpOverlayOpen = true;
        f.roll.repaint();
        f.shot();
        Dialog dialog (glass);
        dialog.setBounds (dialogArea);
        f.roll.addAndMakeVisible (dialog);
        const auto both = f.shot();
        ASSERT_FALSE (f.roll.cardOverDialogsAt (dialogArea.getIntersection (card).getCentre().toFloat())) << "the card is over the dialog";
        EXPECT_LT (worstBetween (both, dialogAlone), 12) << "the card shows through the dialog";
        f.roll.removeChildComponent (&dialog);
        withoutCard.roll.removeChildComponent (&bare);
    }
}
