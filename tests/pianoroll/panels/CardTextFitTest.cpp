#include "../tools/StampTestSupport.h"
#include "pianoroll/ScanTestSupport.h"
#include "pianoroll/WindowSizes.h"

#include "core/VeltrancioAudioProcessor.h"
#include "services/GlobalSettings.h"
#include "support/SharedSettingsGuards.h"
#include "support/TextRecorder.h"
#include "pianoroll/panels/HelpOverlay.h"
#include "pianoroll/panels/settings/MpeDefaultsPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Every text of the roll's painted cards, at every interface scale and at the window sizes where
// the cards stand whole and where they scroll, is drawn whole or ends with an ellipsis, inside
// its card, apart from the other texts and from the controls drawn beside it.

// A named namespace: the test batches compile several test files together.
namespace card_text_fit_test
{
using Rect = juce::Rectangle<float>;
using vt::test::TextRun;
using vt::test::WindowSize;

/** A roll on a processor of its own with one other instance running, the fonts and the roll's
    bars at one interface scale, in the roll the editor gives a window of one size. */
struct Fixture
{
    explicit Fixture (const WindowSize& size)
    {
        GlobalSettings::getInstance().uiScale = size.percent;
        world->options.uiScalePercent = size.percent;
        vt::test::attachQuietly (roll, self, world, sink);
        noteId = self.sketchStore.addNote (60, 1.0, 1.0);
        roll.updateLayoutMetrics();
        roll.setSize (size.rollWidth, size.rollHeight);
        roll.timerCallback();
        roll.stopTimer();
    }
    ~Fixture() { roll.audioScan = nullptr; }

    /** The roll painted whole, for what it lays out as it paints (the recorded paints read the
        texts and fills); no pixel is filled. */
    void paint() { vt::test::paintWithoutPixels (roll); }
    void press (juce::Point<float> p)
    {
        roll.onPress ({ p, juce::ModifierKeys::leftButtonModifier, 1 });
        roll.onRelease ({ p, {}, 1 });
    }

    const vt::test::ScopedRestore<int> keepScale { GlobalSettings::getInstance().uiScale };
    const vt::test::ScopedRestore<int> keepHelpTab { vt::roll::helpTabIndex() };
    const vt::test::ScopedShortcuts keepKeys;
    vt::test::ScratchAppData appData;
    std::shared_ptr<vt::test::FakeRollEnvironment::Shared> world = std::make_shared<vt::test::FakeRollEnvironment::Shared>();
    VeltrancioAudioProcessor other; ///< made first, so it outlives the instance that may borrow its synth
    VeltrancioAudioProcessor self;
    PianoRollEditor roll { self.sketchStore };
    vt::test::RecordingSink sink;
    std::optional<vt::test::ScannedTone> tone;
    int noteId = -1;
};

/** A card in one of its states: how to open it and where it stands as painted. */
struct CardCase
{
    std::string name;
    /** Opens the card (after `before`, which sets up what stands under it). */
    std::function<void (Fixture&)> open;
    /** The card as shown; by default the fit of its layer. */
    std::function<Rect (Fixture&)> bounds;
    /** Controls without text of their own that no text may run under, as shown. */
    std::function<std::vector<Rect> (Fixture&)> controls;
    std::optional<RollLayer> layer;
    std::function<void (Fixture&)> before = nullptr;
};

std::vector<CardCase> cardCases()
{
    using F = Fixture;
    std::vector<CardCase> cases;
    const auto card = [&cases] (std::string name, RollLayer layer, std::function<void (F&)> open) {
        cases.push_back ({ std::move (name), std::move (open), nullptr, nullptr, layer });
    };
    for (int tab = 0; tab < 7; ++tab)
        card ("Help, tab " + std::to_string (tab), RollLayer::helpOverlay, [tab] (F& f) {
            vt::roll::helpTabIndex() = tab;
            f.roll.helpOverlayOpen = true;
        });
    card ("User Preferences", RollLayer::preferencesPanel, [] (F& f) { f.roll.preferencesPanelOpen = true; });
    card ("Camera", RollLayer::cameraSettingsPanel, [] (F& f) { f.roll.cameraPanelOpen = true; });
    for (const int manual : { 0, 1 })
    {
        CardCase c { manual == 1 ? "MPE Defaults, Manual" : "MPE Defaults, Auto",
                     [manual] (F& f) {
                         f.roll.mpeDefaultsPanelOpen = true;
                         f.roll.exprDefaultsManual = manual;
                         f.roll.manualExprDefaults = { 1.0, 0.0, 0.5 };
                         f.roll.lastExprValues = { 1.0, 0.0, 0.5 };
                     },
                     nullptr,
                     [manual] (F& f) {
                         // Each slider's track and thumb.
                         const auto l = vt::roll::currentMpeDefaultsLayout (f.roll);
                         const auto fit = vt::roll::fitMpeDefaultsPanel (f.roll);
                         const auto& values = manual == 1 ? f.roll.manualExprDefaults : f.roll.lastExprValues;
                         std::vector<Rect> out;
                         for (size_t i = 0; i < values.size(); ++i)
                         {
                             out.push_back (fit.toShown (vt::roll::mpeDefaultsTrack (l, i)));
                             out.push_back (fit.toShown (vt::roll::mpeDefaultsThumb (l, i, values[i])));
                         }
                         return out;
                     },
                     RollLayer::mpeDefaultsPanel };
        cases.push_back (c);
    }
    card ("MPE Recording", RollLayer::mpeRecordingPanel, [] (F& f) { f.roll.showMpeRecordingPanel(); });
    card ("Tuning Snap", RollLayer::tuningSnapPanel, [] (F& f) { f.roll.toggleTuningSnapPanel(); });
    card ("Playback Settings", RollLayer::playbackSettingsPanel, [] (F& f) { f.roll.openPlaybackSettings(); });
    card ("Set Pitch", RollLayer::setPitchEditor, [] (F& f) { f.roll.openSetPitchEditor ({}, {}); });
    for (int tab = 0; tab < 3; ++tab)
        card ("Export, tab " + std::to_string (tab), RollLayer::exportPanel, [tab] (F& f) {
            f.roll.exportPanelOpen = true;
            f.roll.exportTab = tab;
            f.roll.exportMidiFormat = 1;
        });
    for (int tab = 0; tab < 3; ++tab)
        card ("Note Design, tab " + std::to_string (tab), RollLayer::noteDesignPanel, [tab] (F& f) {
            f.roll.openNoteDesign (f.noteId, true);
            f.roll.noteDesignTab = tab;
        });
    card ("Note Design, Style tab, the note's own thickness and point colour", RollLayer::noteDesignPanel, [] (F& f) {
        // The thickness shows as a percentage, and the point colour's swatches show.
        f.self.sketchStore.editEveryNote ([] (NoteData& n) {
            n.lineW = 1.2f;
            n.customPointColour = true;
            return true;
        });
        f.roll.syncFromStore();
        f.roll.openNoteDesign (f.noteId, true);
        f.roll.noteDesignTab = 1;
    });
    card ("Note Design, Expression tab, pitch colours", RollLayer::noteDesignPanel, [] (F& f) {
        // Its modes, its mapping row and the gradient editor show.
        f.self.sketchStore.editEveryNote ([] (NoteData& n) {
            n.exprCol = 3;
            return true;
        });
        f.roll.syncFromStore();
        f.roll.openNoteDesign (f.noteId, true);
        f.roll.noteDesignTab = 2;
    });
    card ("Design", RollLayer::designPanel, [] (F& f) { f.roll.designPanelOpen = true; });
    card ("Save as Pattern", RollLayer::saveAsPatternPanel, [] (F& f) {
        f.roll.selectedNoteIds = { f.noteId };
        f.roll.openPatternNameEditor();
    });
    card ("shortcut reference", RollLayer::shortcutOverlay, [] (F& f) { f.roll.shortcutOverlayOpen = true; });
    for (int tab = 0; tab < 2; ++tab)
        card ("shortcut rebinding, page " + std::to_string (tab), RollLayer::shortcutOverlay, [tab] (F& f) {
            f.roll.shortcutOverlayOpen = f.roll.shortcutRebindMode = true;
            f.roll.shortcutRebindTab = tab;
        });
    card ("Link", RollLayer::linkPanel, [] (F& f) { f.roll.linkPanelOpen = true; });
    card ("synth swap", RollLayer::synthSwapCard, [] (F& f) {
        // Its SYNTH button on the Link panel asks first.
        f.roll.linkPanelOpen = true;
        f.paint();
        ASSERT_EQ (f.roll.linkRowButtons.size(), 1u);
        f.press (f.roll.linkRowButtons[0].synthBounds.getCentre());
        f.roll.linkPanelOpen = false;
        ASSERT_TRUE (f.roll.synthSwapOpen);
    });
    card ("custom chord editor", RollLayer::customChordEditor, [] (F& f) {
        f.roll.openCustomChordEditor (-1);
        f.roll.chordEditorName = "Fifth";
        f.roll.chordEditorIntervals = { 0, 7 };
    });
    cases.back().before = [] (F& f) {
        f.roll.selectTool (RollTool::stamp);
        f.roll.stampMode = 0;
    };
    for (const int page : { 0, 1 })
        cases.push_back ({ page == 0 ? "Stamp, Chords page with the arpeggiator" : "Stamp, Patterns page",
                           [page] (F& f) {
                               f.roll.selectTool (RollTool::stamp);
                               f.roll.stampMode = page;
                               f.roll.stampArpOn = true;
                           },
                           [] (F& f) { return f.roll.stampPanelBounds; }, nullptr, std::nullopt });
    cases.push_back ({ "image panel",
                       [] (F& f) {
                           f.roll.imageOverlay = juce::Image (juce::Image::ARGB, 8, 8, true);
                           f.roll.imageOverlayShown = true;
                       },
                       [] (F& f) { return f.roll.imagePanelBounds; }, nullptr, std::nullopt });
    cases.push_back ({ "scan panel",
                       [] (F& f) {
                           f.tone.emplace();
                           f.roll.audioScan = &f.tone->scan;
                       },
                       [] (F& f) { return f.roll.scanPanelBounds; }, nullptr, std::nullopt });
    return cases;
}

Rect cardBounds (const CardCase& c, Fixture& f)
{
    if (c.bounds != nullptr)
        return c.bounds (f);
    const auto fit = f.roll.paintedCardFit (*c.layer);
    return fit.has_value() ? fit->shown.toFloat() : Rect();
}

/** The part of a run's ink its clip lets show (a scrolled card's clip hides the rest). */
Rect visibleInk (const TextRun& run) { return run.ink.getIntersection (run.clip); }

/** The texts the card drew: those of the roll painted with the card open that the roll did not
    draw, just so, before it opened, and that show on the card. */
std::vector<TextRun> cardRuns (const vt::test::PaintRecord& open, const vt::test::PaintRecord& before, Rect card)
{
    const auto same = [] (const TextRun& a, const TextRun& b) {
        return a.text == b.text && a.ink.getPosition().getDistanceFrom (b.ink.getPosition()) < 0.01f
               && std::abs (a.ink.getWidth() - b.ink.getWidth()) < 0.01f;
    };
    std::vector<bool> matched (before.runs.size(), false);
    std::vector<TextRun> out;
    for (const auto& run : open.runs)
    {
        bool roll = false;
        for (size_t i = 0; i < before.runs.size() && ! roll; ++i)
            if (! matched[i] && same (run, before.runs[i]))
                matched[i] = roll = true;
        if (! roll && visibleInk (run).intersects (card))
            out.push_back (run);
    }
    return out;
}

juce::String withoutSpaces (const juce::String& s) { return s.removeCharacters (" "); }

struct Shown
{
    Rect card;
    std::vector<TextRun> runs;
    vt::test::PaintRecord record;
    std::vector<Rect> controls;
};

Shown record (const CardCase& c, Fixture& f, const vt::test::PaintRecord& before)
{
    f.paint();
    Shown s;
    s.record = vt::test::recordPaint (f.roll);
    // Only the room between the toolbar and the bottom bar shows a card: the Stamp and scan
    // panels keep their tops in it and go on under the bottom bar where the room is shorter.
    const auto room = f.roll.cardRoom().toFloat();
    for (auto& run : s.record.runs)
        run.clip = run.clip.getIntersection (room);
    s.card = cardBounds (c, f).getIntersection (room);
    s.runs = cardRuns (s.record, before, s.card);
    if (c.controls != nullptr)
        s.controls = c.controls (f);
    return s;
}

juce::StringArray wholeTextsOf (const Shown& s)
{
    juce::StringArray out;
    for (const auto& r : s.runs)
        out.addIfNotAlreadyThere (withoutSpaces (r.text));
    return out;
}

/** The fills painted after a run, at least half opaque, over the part of its ink that shows. */
std::vector<const vt::test::Fill*> fillsOverVisible (const vt::test::PaintRecord& record, TextRun run)
{
    run.ink = visibleInk (run);
    return vt::test::fillsCoveringInk (record, run);
}

/** Every fault of the texts on the card as shown, one line each. */
std::vector<std::string> faults (const Shown& s, const juce::StringArray& whole, const std::vector<juce::Rectangle<int>>& fields)
{
    std::vector<std::string> out;
    const auto add = [&out] (const juce::String& line) { out.push_back (line.toStdString()); };
    auto visible = s.runs;
    for (auto& run : visible)
        run.ink = visibleInk (run);
    for (const auto& [a, b] : vt::test::overlappingRuns (visible))
        add ("text over text: " + vt::test::describe (*a) + " and " + vt::test::describe (*b));
    for (const auto& run : s.runs)
    {
        const auto shows = visibleInk (run);
        if (vt::test::cutWithoutEllipsis (withoutSpaces (run.text), whole))
            add ("cut without an ellipsis: " + vt::test::describe (run));
        if (! s.card.expanded (1.0f).contains (shows))
            add ("beyond the card " + s.card.toString() + ": " + vt::test::describe (run));
        // A clip may hide a text's top or bottom where a card scrolls, never its start or end.
        if (run.ink.getX() < run.clip.getX() - 1.0f || run.ink.getRight() > run.clip.getRight() + 1.0f)
            add ("cut by its clip " + run.clip.toString() + ": " + vt::test::describe (run));
        for (const auto* fill : fillsOverVisible (s.record, run))
            add ("under a fill " + fill->bounds.toString() + ": " + vt::test::describe (run));
        for (const auto& control : s.controls)
        {
            const auto both = control.getIntersection (shows);
            if (both.getWidth() > 1.0f && both.getHeight() > 1.0f)
                add ("over a control " + control.toString() + ": " + vt::test::describe (run));
        }
        for (const auto& field : fields)
            if (shows.intersects (field.toFloat()) && ! field.toFloat().expanded (1.0f).contains (shows))
                add ("across the text field " + field.toString() + ": " + vt::test::describe (run));
    }
    return out;
}

std::vector<juce::Rectangle<int>> visibleFields (const PianoRollEditor& roll)
{
    std::vector<juce::Rectangle<int>> out;
    for (auto* c : roll.getChildren())
        if (c->isVisible() && dynamic_cast<juce::TextEditor*> (c) != nullptr)
            out.push_back (c->getBounds());
    return out;
}

std::vector<WindowSize> sizesToTry()
{
    using vt::test::windowSize;
    return { windowSize ("1400 x 850 at 100 %", 1400, 850, 100), vt::test::smallest100,
             windowSize ("1400 x 850 at 125 %", 1400, 850, 125), vt::test::smallest125,
             windowSize ("1400 x 850 at 150 %", 1400, 850, 150), vt::test::smallest150 };
}

TEST (CardTextFit, EveryTextIsWholeOrEllipsedApartFromTheOthersAndInsideItsCardAtEveryScale)
{
    for (const auto& c : cardCases())
    {
        SCOPED_TRACE (c.name);
        juce::StringArray whole;
        const auto openIn = [&c] (Fixture& f) {
            if (c.before != nullptr)
                c.before (f);
            f.paint();
            auto before = vt::test::recordPaint (f.roll);
            c.open (f);
            return before;
        };
        {
            Fixture f (vt::test::defaultSize);
            const auto before = openIn (f);
            whole = wholeTextsOf (record (c, f, before));
        }
        for (const auto& size : sizesToTry())
        {
            SCOPED_TRACE (size.name);
            Fixture f (size);
            const auto before = openIn (f);
            for (const bool scrolled : { false, true })
            {
                auto shown = record (c, f, before);
                ASSERT_FALSE (shown.card.isEmpty()) << "the card is not open";
                ASSERT_FALSE (shown.runs.empty()) << "the card drew no text";
                for (const auto& line : faults (shown, whole, visibleFields (f.roll)))
                    ADD_FAILURE() << (scrolled ? "scrolled to the end: " : "") << line;
                if (! c.layer.has_value())
                    break;
                const auto fit = f.roll.paintedCardFit (*c.layer);
                if (! fit.has_value() || ! fit->scrolls())
                    break;
                for (int i = 0; i < 40; ++i)
                    f.roll.applyWheel ({ fit->bodyClip.getCentre().toFloat(), {}, 1 }, 0.0f, -0.12f);
            }
        }
    }
}

/** The tallest ink of each text a card draws, by its text. */
std::map<juce::String, float> inkHeights (const Shown& s)
{
    std::map<juce::String, float> out;
    for (const auto& run : s.runs)
    {
        auto& h = out[withoutSpaces (run.text)];
        h = std::max (h, run.ink.getHeight());
    }
    return out;
}

/** A card's text grows with the interface scale as the rest of the window does: each text is
    drawn taller at 125 and 150 % by the scale (a pixel of rounding aside) than at 100 %. */
TEST (CardTextFit, EveryCardsTextGrowsWithTheInterfaceScale)
{
    for (const auto& c : cardCases())
    {
        SCOPED_TRACE (c.name);
        const auto shownAt = [&c] (int percent) {
            Fixture f (vt::test::windowSize ("1400 x 850", 1400, 850, percent));
            if (c.before != nullptr)
                c.before (f);
            f.paint();
            const auto before = vt::test::recordPaint (f.roll);
            c.open (f);
            return inkHeights (record (c, f, before));
        };
        const auto atFull = shownAt (100);
        ASSERT_FALSE (atFull.empty()) << "the card drew no text";
        for (const int percent : { 125, 150 })
        {
            SCOPED_TRACE (std::to_string (percent) + " %");
            const float scale = static_cast<float> (percent) / 100.0f;
            const auto grown = shownAt (percent);
            int compared = 0;
            for (const auto& [text, height] : atFull)
            {
                const auto it = grown.find (text);
                if (it == grown.end() || height < 4.0f)
                    continue; // shown only at one scale (wrapped, shortened), or too small to tell
                ++compared;
                EXPECT_GE (it->second, height * scale - 1.0f)
                    << "\"" << text << "\" is " << it->second << " px tall, " << height << " px at 100 %";
            }
            EXPECT_GT (compared, 0) << "no text drawn at both scales";
        }
    }
}

/** A card taller than its room scrolls as far as its own content (of the tab shown) and no
    further: at the end of its scroll its last text or control above the finishing row shows
    whole, with no more than a small margin of empty card under it. */
TEST (CardTextFit, AtTheEndOfItsScrollACardShowsItsLastTextWholeWithLittleEmptyCardBelow)
{
    for (const auto& c : cardCases())
    {
        if (! c.layer.has_value())
            continue; // the Stamp and scan panels scroll by their own rules
        SCOPED_TRACE (c.name);
        for (const auto& size : sizesToTry())
        {
            SCOPED_TRACE (size.name);
            Fixture f (size);
            if (c.before != nullptr)
                c.before (f);
            f.paint();
            const auto before = vt::test::recordPaint (f.roll);
            c.open (f);
            f.paint();
            const auto opened = f.roll.paintedCardFit (*c.layer);
            if (! opened.has_value() || ! opened->scrolls())
                continue; // it fits: nothing scrolls
            for (int i = 0; i < 60; ++i)
                f.roll.applyWheel ({ opened->bodyClip.getCentre().toFloat(), {}, 1 }, 0.0f, -0.12f);
            const auto fit = *f.roll.paintedCardFit (*c.layer);
            ASSERT_EQ (fit.scroll, fit.maxScroll) << "the wheel does not reach the end";
            const auto shown = record (c, f, before);
            const auto body = fit.bodyClip.toFloat();
            // What the card draws above its finishing row: its texts, and the fills of its
            // controls (those drawn after its first text, inside it and narrower than it, but
            // wider than the slim bar that shows how far it is scrolled).
            std::vector<Rect> drawn;
            int firstOrder = std::numeric_limits<int>::max();
            for (const auto& run : shown.runs)
            {
                drawn.push_back (run.ink);
                firstOrder = std::min (firstOrder, run.order);
            }
            for (const auto& fill : shown.record.fills)
                if (fill.order > firstOrder && fill.opacity > 0.05f && shown.card.contains (fill.bounds)
                    && fill.bounds.getWidth() < shown.card.getWidth() * 0.95f && fill.bounds.getWidth() > 4.0f)
                    drawn.push_back (fill.bounds);
            float lowest = body.getY();
            for (const auto& r : drawn)
            {
                if (r.getY() >= body.getBottom() || r.getBottom() < body.getY())
                    continue; // the finishing row's, or scrolled away above
                EXPECT_LE (r.getBottom(), body.getBottom() + 1.0f) << "cut at the end: " << r.toString();
                lowest = std::max (lowest, r.getBottom());
            }
            const float margin = 30.0f * static_cast<float> (size.percent) / 100.0f;
            EXPECT_LE (body.getBottom() - lowest, margin)
                << "empty card below the last text at the end of the scroll: " << body.getBottom() - lowest << " px";
        }
    }
}
} // namespace card_text_fit_test
