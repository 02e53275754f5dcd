#include "../tools/StampTestSupport.h"

#include "pianoroll/ScanTestSupport.h"
#include "pianoroll/WindowSizes.h"
#include "pianoroll/tools/HoverTexts.h"
#include "support/PaintToImage.h"

#include <functional>
#include <optional>

// The roll's painted panels that a musician drags by a title strip stay in the roll's room
// (below the toolbar, above the bottom bar) wherever the pointer goes, come back into it when
// the roll shrinks, and a press on their title strip reaches them, never the toolbar or a bar
// drawn under them.

using namespace vt::test;

namespace
{
struct PanelFixture : StampFixture
{
    PanelFixture (int width, int height) { roll.setSize (width, height); }
    ~PanelFixture() { roll.audioScan = nullptr; }

    void paint() { paintToImage (roll, roll.getWidth(), roll.getHeight()); }

    std::optional<ScannedTone> tone;
};

struct DraggedPanel
{
    const char* name;
    RollTool tool;
    std::function<void (PanelFixture&)> open;
    /** The panel as last painted. */
    std::function<juce::Rectangle<float> (const PanelFixture&)> bounds;
    /** Where its title strip is taken to move it, for the panel's bounds. */
    juce::Point<float> grip;
    /** Where it may stand: the roll's room, or a part of it. */
    std::function<juce::Rectangle<float> (const PanelFixture&)> area;
};

juce::Rectangle<float> rollRoom (const PanelFixture& f) { return f.roll.cardRoom().toFloat(); }
/** The Stamp panel and its chord editor keep clear of the keyboard strip drawn over them. */
juce::Rectangle<float> rightOfKeyboard (const PanelFixture& f)
{
    return rollRoom (f).withLeft (static_cast<float> (f.roll.keyboardWidth));
}
juce::Rectangle<float> grid (const PanelFixture& f) { return f.roll.getGridBounds(); }

const std::vector<DraggedPanel>& draggedPanels()
{
    static const std::vector<DraggedPanel> panels {
        { "Stamp panel, Chords page", RollTool::stamp, [] (PanelFixture&) {},
          [] (const PanelFixture& f) { return f.roll.stampPanelBounds; }, { 60.0f, 8.0f }, rightOfKeyboard },
        { "Stamp panel, Patterns page", RollTool::stamp, [] (PanelFixture& f) { f.roll.stampMode = 1; },
          [] (const PanelFixture& f) { return f.roll.stampPanelBounds; }, { 300.0f, 8.0f }, rightOfKeyboard },
        { "custom chord editor", RollTool::stamp, [] (PanelFixture& f) { f.roll.openCustomChordEditor (-1); },
          [] (const PanelFixture& f) { return f.roll.chordEditorBounds; }, { 60.0f, 10.0f }, rightOfKeyboard },
        { "floating navigator", RollTool::pencil,
          [] (PanelFixture& f) {
              f.roll.navigatorFloating = true;
              f.roll.updateLayoutMetrics();
          },
          [] (const PanelFixture& f) { return f.roll.floatingNavigatorBounds(); }, { 120.0f, 10.0f }, rollRoom },
        { "audio scan panel", RollTool::pencil,
          [] (PanelFixture& f) {
              f.tone.emplace();
              f.roll.audioScan = &f.tone->scan;
          },
          [] (const PanelFixture& f) { return f.roll.scanPanelBounds; }, { 30.0f, 10.0f }, grid },
    };
    return panels;
}

/** Inside its area, which lies in the roll's room; a panel taller or wider than the area has
    its top or left edge in it. */
testing::AssertionResult standsInRoom (const PanelFixture& f, const DraggedPanel& panel)
{
    const auto b = panel.bounds (f), area = panel.area (f), room = rollRoom (f);
    if (! room.contains (area))
        return testing::AssertionFailure() << "the area " << area.toString() << " leaves the room " << room.toString();
    const auto fits = [] (float start, float size, float lo, float span) {
        return size <= span ? start >= lo && start + size <= lo + span : start == lo;
    };
    if (! b.isEmpty() && fits (b.getX(), b.getWidth(), area.getX(), area.getWidth())
        && fits (b.getY(), b.getHeight(), area.getY(), area.getHeight()))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << b.toString() << " is not in " << area.toString();
}

/** Takes the panel by its title strip and drags it to `to`. */
void dragPanel (PanelFixture& f, const DraggedPanel& panel, juce::Point<float> to)
{
    const auto from = panel.bounds (f).getPosition() + panel.grip;
    f.press (from.x, from.y);
    f.drag ((from.x + to.x) / 2.0f, (from.y + to.y) / 2.0f);
    f.drag (to.x, to.y);
    f.release (to.x, to.y);
    f.paint();
}

/** A press on the title strip reaches the panel: a drag of 30 px to where the room has space
    moves it by as much, the tool stays and nothing is drawn on the grid under it. */
void expectTitleStripAnswers (PanelFixture& f, const DraggedPanel& panel)
{
    const auto before = panel.bounds (f);
    const auto room = panel.area (f);
    const auto free = [] (float start, float end, float lo, float hi) {
        return hi - end >= 30.0f ? 30.0f : (start - lo >= 30.0f ? -30.0f : 0.0f);
    };
    const juce::Point<float> step (free (before.getX(), before.getRight(), room.getX(), room.getRight()),
                                   free (before.getY(), before.getBottom(), room.getY(), room.getBottom()));
    ASSERT_NE (step, juce::Point<float>()) << "no room to move " << before.toString();
    dragPanel (f, panel, before.getPosition() + panel.grip + step);
    EXPECT_EQ (f.roll.currentTool, panel.tool) << "the press went to the toolbar";
    EXPECT_EQ (f.store.getNumNotes(), 0u) << "the press went to the grid";
    EXPECT_EQ (panel.bounds (f), before + step) << "the press on the title strip did not take the panel";
}

struct Target
{
    const char* name;
    std::function<juce::Point<float> (float width, float height, juce::Point<float> grip)> at;
};

const std::vector<Target> targets {
    { "far above the toolbar", [] (float, float, juce::Point<float> g) { return juce::Point<float> (g.x, -2000.0f); } },
    { "below the bottom bar", [] (float, float h, juce::Point<float> g) { return juce::Point<float> (g.x, h + 2000.0f); } },
    { "off the left side", [] (float, float, juce::Point<float> g) { return juce::Point<float> (-2000.0f, g.y); } },
    { "off the right side", [] (float w, float, juce::Point<float> g) { return juce::Point<float> (w + 2000.0f, g.y); } },
    { "past the top-right corner", [] (float w, float, juce::Point<float>) { return juce::Point<float> (w + 2000.0f, -2000.0f); } },
};

// The roll in the 1400 x 850 window, and in the smallest (600 x 400) one.
constexpr int defaultWidth = defaultSize.rollWidth, defaultHeight = defaultSize.rollHeight;
constexpr int smallWidth = smallest100.rollWidth, smallHeight = smallest100.rollHeight;
} // namespace

TEST (DraggedPanels, StayInTheRoomAndAnswerOnTheirTitleStripWhereverTheyAreDragged)
{
    for (const auto& panel : draggedPanels())
        for (const auto& target : targets)
            for (const auto& [width, height] : { std::pair (defaultWidth, defaultHeight), std::pair (smallWidth, smallHeight) })
            {
                SCOPED_TRACE (std::string (panel.name) + ", " + target.name + ", " + std::to_string (width) + " x "
                              + std::to_string (height));
                PanelFixture f (width, height);
                f.roll.selectTool (panel.tool);
                panel.open (f);
                f.paint();
                ASSERT_FALSE (panel.bounds (f).isEmpty());
                const auto grip = panel.bounds (f).getPosition() + panel.grip;
                dragPanel (f, panel, target.at (static_cast<float> (width), static_cast<float> (height), grip));
                EXPECT_TRUE (standsInRoom (f, panel));
                expectTitleStripAnswers (f, panel);
            }
}

TEST (DraggedPanels, ComeBackIntoTheRoomWhenTheRollShrinks)
{
    for (const auto& panel : draggedPanels())
        for (const auto& target : targets)
        {
            SCOPED_TRACE (std::string (panel.name) + ", " + target.name);
            PanelFixture f (defaultWidth, defaultHeight);
            f.roll.selectTool (panel.tool);
            panel.open (f);
            f.paint();
            const auto grip = panel.bounds (f).getPosition() + panel.grip;
            // Dragged to the bottom-right part of the large roll, then the window shrinks.
            dragPanel (f, panel, target.at (static_cast<float> (defaultWidth), static_cast<float> (defaultHeight), grip));
            dragPanel (f, panel, panel.bounds (f).getPosition() + panel.grip + juce::Point<float> (2000.0f, 2000.0f));
            f.roll.setSize (smallWidth, smallHeight);
            f.paint();
            EXPECT_TRUE (standsInRoom (f, panel));
            expectTitleStripAnswers (f, panel);
        }
}

TEST (DraggedPanels, TheStampPanelAnswersOverTheDockedNavigatorAndTheSideBar)
{
    PanelFixture f (defaultWidth, defaultHeight);
    f.roll.selectTool (RollTool::stamp);
    f.roll.zoomX = 16.0f; // the navigator's view box is narrower than its map
    f.paint();
    // Pushed against the room's top, the panel's title strip lies over the docked navigator.
    const auto& stamp = draggedPanels().front();
    dragPanel (f, stamp, { 700.0f, -2000.0f });
    const auto top = f.roll.stampPanelBounds;
    ASSERT_EQ (top.getY(), static_cast<float> (f.roll.toolbarHeight));
    const auto grip = top.getPosition() + stamp.grip;
    ASSERT_TRUE (f.roll.navigatorStripMapBounds.contains (grip)) << "the grip lies on the docked navigator's map";
    const auto scroll = f.roll.scrollX;
    dragPanel (f, stamp, grip + juce::Point<float> (0.0f, 40.0f));
    EXPECT_EQ (f.roll.stampPanelBounds, top.translated (0.0f, 40.0f));
    EXPECT_EQ (f.roll.scrollX, scroll) << "the navigator under the panel moved the view";
    f.pressAt (f.roll.stampPanelLayout().patternsTab);
    EXPECT_EQ (f.roll.stampMode, 1);

    // At its home the panel's right end lies over the side action bar's buttons.
    f.roll.stampPanelOffset = {};
    f.paint();
    const auto bar = f.roll.quickBarButtonBounds[0];
    ASSERT_TRUE (f.roll.stampPanelBounds.contains (bar.getCentre())) << "the panel covers the bar's first button";
    const int id = f.addNote (60, 1.0, 1.0);
    f.roll.selectedNoteIds = { id };
    f.roll.activeNoteId = id;
    int launched = 0;
    f.roll.transformLauncher = [&launched] (const juce::String&, int, int, int) { ++launched; };
    f.click (bar.getCentreX(), bar.getCentreY());
    EXPECT_EQ (launched, 0) << "the press launched the bar's action under the panel";
    EXPECT_EQ (f.store.getNumNotes(), 1u);
}

TEST (DraggedPanels, HoverOverTheStampPanelLightsNothingOfTheSideBarUnderIt)
{
    for (const int page : { 0, 1 })
    {
        SCOPED_TRACE (page == 0 ? "Chords page" : "Patterns page");
        PanelFixture f (defaultWidth, defaultHeight);
        f.roll.selectTool (RollTool::stamp);
        f.roll.stampMode = page;
        f.paint();
        const auto panel = f.roll.stampPanelBounds;
        const bool nothingSelected = f.roll.selectedNoteIds.empty() && f.roll.activeNoteId < 0;
        const auto grid = f.roll.getGridBounds();
        const juce::Point<float> away (grid.getX() + 40.0f, grid.getBottom() - 40.0f);
        ASSERT_FALSE (panel.contains (away));
        int covered = 0;
        // Each button lights, and says what it does, only where the panel leaves it free (a press
        // there reaches it); the toggle below them alike.
        for (int i = 0; i < 8; ++i)
        {
            SCOPED_TRACE (i);
            const auto button = f.roll.quickBarButtonBounds[static_cast<size_t> (i)];
            ASSERT_FALSE (button.isEmpty());
            const bool free = ! panel.contains (button.getCentre());
            covered += free ? 0 : 1;
            f.roll.onMove (PanelFixture::hover (away.x, away.y));
            f.roll.onMove (PanelFixture::hover (button.getCentreX(), button.getCentreY()));
            if (i == 7)
            {
                EXPECT_EQ (f.roll.quickBarToggleHovered, free);
                EXPECT_EQ (f.roll.hoverHintText.startsWith ("Collapse toolbar"), free) << f.roll.hoverHintText;
                continue;
            }
            EXPECT_EQ (f.roll.hoveredQuickBarButton, free ? i : -1);
            EXPECT_EQ (f.roll.hoverHintText == vt::roll::actionButtonHoverText (i, nothingSelected), free) << f.roll.hoverHintText;
        }
        EXPECT_GT (covered, 0) << "the panel at its home lies over the bar's buttons";
    }
}

TEST (DraggedPanels, ADoubleClickOnAPanelLeavesTheNoteUnderItAlone)
{
    for (const auto& panel : draggedPanels())
    {
        if (panel.name == std::string ("custom chord editor"))
            continue; // its veil covers the roll: a press outside it closes it
        SCOPED_TRACE (panel.name);
        PanelFixture f (defaultWidth, defaultHeight);
        f.roll.selectTool (panel.tool);
        panel.open (f);
        f.paint();
        const auto bounds = panel.bounds (f);
        const juce::Point<float> p (bounds.getCentreX(), bounds.getBottom() - 12.0f);
        const int id = f.addNote (f.roll.yToPitch (p.y), f.roll.xToBeat (p.x) - 1.0, 2.0);
        f.roll.activeNoteId = id;
        f.paint();
        ASSERT_EQ (f.roll.noteIdAt (p.x, p.y, true, false), id) << "the note lies under the panel";
        const auto points = f.stored (id).PP.size();
        f.roll.onPress (PanelFixture::event (p.x, p.y));
        f.roll.onRelease (PanelFixture::event (p.x, p.y));
        f.roll.onPress (PanelFixture::event (p.x, p.y, {}, 2));
        f.roll.onDoubleClick (PanelFixture::event (p.x, p.y, {}, 2));
        f.roll.onRelease (PanelFixture::event (p.x, p.y, {}, 2));
        EXPECT_EQ (f.stored (id).PP.size(), points) << "the double click put a point on the note under the panel";
        EXPECT_EQ (f.store.getNumNotes(), 1u);
    }
}
