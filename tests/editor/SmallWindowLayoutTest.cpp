/*
 * Lays the editor out at many window sizes and three interface scales, gathers the named
 * rectangles of its bars and checks that they stay apart and inside their bar. The fixture's show
 * step sets scale and size and must run before the rectangles are gathered, since those come from
 * the current layouts. The overlap check opens the expression drawer and closes it again, and the
 * gear check does the same with Playback Settings, so one window serves a whole test. Rectangles
 * from the roll are in its own coordinates and are shifted by its position when compared with the
 * editor's.
 */
#include "support/PaintToImage.h"
#include "support/RectanglesApart.h"
#include "support/SharedSettingsGuards.h"
#include "support/TempFolder.h"
#include "core/VeltrancioAudioProcessor.h"
#include "editor/EditorLayout.h"
#include "editor/VeltrancioAudioProcessorEditor.h"
#include "generators/MouseEvents.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/expression/ExpressionPanel.h"

#include <gtest/gtest.h>

// At every window size from the smallest up, at each interface scale: the header, the roll's
// toolbar, the bottom row and the expression drawer's header draw nothing over anything
// else, each inside its bar; the play status is shown; the gear beside AUTO | TRIGGER is laid
// out and a click on it opens Playback Settings.

namespace
{
using Part = vt::test::NamedRect;
using vt::test::addShown;
using vt::test::expectApartInside;

// A part missing from the list cannot overlap anything, so the parts that must stay on screen are
// also looked up by name.
bool has (const std::vector<Part>& parts, const juce::String& name)
{
    return std::any_of (parts.begin(), parts.end(), [&name] (const Part& p) { return p.name == name; });
}

struct Window
{
    Window()
    {
        auto& settings = GlobalSettings::getInstance();
        settings.showModeOnboarding = false;
        settings.showQuickStartOnOpen = false;
        processor.useBuiltInSynth = true; // no quick-start panel over the roll
        editor.reset (static_cast<VeltrancioAudioProcessorEditor*> (processor.createEditor()));
    }
    ~Window()
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    VeltrancioAudioProcessorEditor& e() { return *editor; }
    PianoRollEditor& roll() { return *editor->getPianoRoll(); }

    /** The window at that scale and size, laid out as after a resize and a tick. */
    void show (int scalePercent, int w, int h)
    {
        // The scale is set before the size so that the layout uses it. JUCE skips resized() when
        // the size has not changed, as from 1400 x 850 at 100 % to the same at 125 %, hence the
        // explicit call.
        GlobalSettings::getInstance().setUiScale (scalePercent);
        e().setSize (w, h);
        e().resized();
        roll().updateLayoutMetrics();
        roll().timerCallback();
        e().tick();
    }

    std::vector<Part> headerParts()
    {
        const auto& h = e().headerLayout;
        std::vector<Part> parts;
        addShown (parts, "logo", h.logo);
        addShown (parts, "v", h.versionPrefix);
        addShown (parts, "version", h.version);
        // The dot and its text count as one part, since they belong together and may touch.
        addShown (parts, "status", h.statusDot.getUnion (h.statusText.toFloat()));
        const std::pair<const char*, juce::Component*> widgets[] = {
            { "pill", &e().outputModePill }, { "sound", &e().soundButton }, { "play", &e().playButton },
            { "record", &e().recordButton }, { "metronome", &e().metronomeButton }, { "tempo", &e().bpmDisplay },
            { "follow", &e().followButton }, { "reveal", &e().revealButton }, { "undo", &e().undoButton },
            { "redo", &e().redoButton }, { "file", &e().fileButton }, { "synth", &e().synthTabButton },
            { "settings", &e().settingsButton },
        };
        // Widgets are taken at their real component bounds, not from the layout, and a hidden one
        // is left out because its old bounds may lie under another widget.
        for (const auto& [name, widget] : widgets)
            if (widget->isVisible())
                addShown (parts, name, widget->getBounds());
        return parts;
    }

    std::vector<Part> toolbarParts()
    {
        const auto l = roll().currentToolbarLayout();
        std::vector<Part> parts;
        // The first entry spells out std::pair so that the compiler can work out the type of the
        // whole list.
        for (const auto& [name, r] : { std::pair { "grid", l.grid }, { "snap", l.snap }, { "scale", l.scale }, { "scale name", l.scaleName },
                                       { "AUTO", l.autoSegment }, { "TRIGGER", l.triggerSegment }, { "gear", l.gear },
                                       { "Playback:", l.playbackLabel }, { "output toggle", l.midiToggle }, { "Space:", l.spaceLabel },
                                       { "space toggle", l.spaceToggle } })
            addShown (parts, name, r);
        // The tool buttons come from a function of their own, so this list is where they meet the
        // rest of the toolbar.
        const auto tools = vt::roll::toolButtonRects (static_cast<float> (roll().getWidth()), static_cast<float> (roll().toolbarHeight),
                                                      roll().globalOptions().uiScaleFactor());
        for (size_t i = 0; i < tools.size(); ++i)
            addShown (parts, "tool " + juce::String ((int) i), tools[i]);
        return parts;
    }

    std::vector<Part> bottomParts()
    {
        // Two layouts share this row: the title and arrow come from the expression panel, the
        // hint, chips and playback pill from the bottom bar. Neither alone would show a clash
        // between them.
        const auto header = vt::roll::expr::layoutOf (roll());
        const auto bar = roll().currentBottomBarLayout();
        std::vector<Part> parts;
        addShown (parts, "Expression", header.title);
        addShown (parts, "arrow", header.arrow);
        addShown (parts, "hint", bar.hint);
        addShown (parts, "PLAYBACK", bar.playback);
        for (size_t i = 0; i < bar.chips.size(); ++i)
            addShown (parts, "chip " + juce::String ((int) i), bar.chips[i].text);
        return parts;
    }

    std::vector<Part> drawerHeaderParts()
    {
        // The layout is asked for again on each call, so lanes and tabs added since the last one
        // are included.
        const auto l = vt::roll::expr::layoutOf (roll());
        std::vector<Part> parts;
        addShown (parts, "Expression", l.title);
        addShown (parts, "arrow", l.arrow);
        for (size_t i = 0; i < l.laneTabs.size(); ++i)
            addShown (parts, "lane tab " + juce::String ((int) i), l.laneTabs[i]);
        for (size_t i = 0; i < l.ccTabs.size(); ++i)
            addShown (parts, "CC tab " + juce::String ((int) i), l.ccTabs[i]);
        for (const auto& [name, r] : { std::pair { "+", l.addTab }, { "Strike", l.strike }, { "Release", l.release }, { "Simp", l.simp },
                                       { "Rec", l.rec }, { "Lock", l.lock }, { "Snap", l.snap } })
            addShown (parts, name, r);
        return parts;
    }

    /** Everything of the four bars at the current size. */
    void expectNothingOverlaps (const juce::String& where)
    {
        const auto& h = e().headerLayout;
        const auto header = headerParts();
        expectApartInside (header, { 0.0f, 0.0f, (float) e().getWidth(), (float) h.headerHeight }, where + " header");
        EXPECT_TRUE (has (header, "status")) << where;

        auto& r = roll();
        const float W = static_cast<float> (r.getWidth());
        const auto toolbar = toolbarParts();
        expectApartInside (toolbar, { 0.0f, 0.0f, W, (float) r.toolbarHeight }, where + " toolbar");
        EXPECT_TRUE (has (toolbar, "gear")) << where;

        const auto row = vt::roll::expr::layoutOf (r).header;
        expectApartInside (bottomParts(), row, where + " bottom row");
        // The pill counted as a single part of the row above; here its own title, mode and chevron
        // are checked against each other inside it.
        const auto pill = r.currentBottomBarLayout().playback;
        const auto inPill = vt::roll::playbackPanelHeaderParts (pill);
        expectApartInside ({ { "title", inPill.title }, { "mode", inPill.mode }, { "chevron", inPill.chevron } }, pill.toFloat(),
                           where + " playback panel");

        // The drawer open: with the velocity lane, a curve lane, and one and eight CC lanes.
        r.exprPanelExpanded = true;
        // The flag alone moves nothing: the metrics are worked out from it here, and the tick
        // below then places the strip.
        r.updateLayoutMetrics();
        // The hint then stands over the grid's bottom, clear of the side bar and corner buttons.
        e().tick();
        const auto side = r.currentSideBarLayout();
        std::vector<Part> overGrid;
        // The strip is a child of the editor, so the roll's position is taken off to compare it
        // with the roll's own rectangles.
        addShown (overGrid, "hint", e().statusBar.getBounds() - r.getPosition());
        for (size_t i = 0; i < side.quick.size(); ++i)
            addShown (overGrid, "side button " + juce::String ((int) i), side.quick[i]);
        for (const auto& [name, b] : { std::pair { "flip", side.flip1 }, { "collapse", side.toggle }, { "link", side.link }, { "help", side.help } })
            addShown (overGrid, name, b);
        // The grid's area is widened to the roll's full width, from 0 to W, so that buttons at its
        // sides count as inside while its top and bottom still bind.
        expectApartInside (overGrid, r.getGridBounds().withX (0.0f).withRight (W), where + " hint over the grid");
        struct Lanes { int mode, ccLanes; };
        for (const auto lanes : { Lanes { 0, 0 }, Lanes { 1, 0 }, Lanes { 4, 1 }, Lanes { 0, 8 }, Lanes { 4, 8 } })
        {
            // Lanes are added and not removed, so the counts in the table may only rise: 0, 0, 1,
            // 8, 8. A new lane gets 20 plus the number already there, so starting from none, eight
            // additions give 20 to 27 without a repeat.
            while (static_cast<int> (r.ccLanes.size()) < lanes.ccLanes)
                vt::roll::expr::addCcLane (r, 20 + static_cast<int> (r.ccLanes.size()));
            r.exprLaneMode = lanes.mode;
            const auto l = vt::roll::expr::layoutOf (r);
            const auto parts = drawerHeaderParts();
            expectApartInside (parts, l.header, where + " drawer header, lane mode " + juce::String (lanes.mode) + ", "
                                                    + juce::String (lanes.ccLanes) + " CC lanes");
            // Rec and the fourth lane tab may not be dropped to make room, however many CC lanes
            // there are.
            EXPECT_TRUE (has (parts, "Rec") && has (parts, "lane tab 3")) << where;
        }
        // The roll goes back to its closed state, which the gear check and the next size start
        // from.
        r.exprLaneMode = 0;
        r.exprPanelExpanded = false;
        r.updateLayoutMetrics();
        e().tick();
    }

    /** A real click at the gear's centre opens Playback Settings. */
    void expectGearOpensPlaybackSettings (const juce::String& where)
    {
        auto& r = roll();
        const auto gear = r.currentToolbarLayout().gear.getCentre();
        // An already open panel would make the check below pass without the click having done
        // anything.
        ASSERT_FALSE (r.playbackSettingsPanelOpen) << where;
        vt::test::click (r, gear.x, gear.y);
        EXPECT_TRUE (r.playbackSettingsPanelOpen) << where << ": a click at " << gear.toString();
        // Closed again so that the assertion at the top holds at the next size.
        r.closePlaybackSettings (false);
    }

    const vt::test::TempFolder temp;
    const vt::test::ScopedGlobalSettings keepSettings; ///< first: put back after the window is gone
    VeltrancioAudioProcessor processor;
    std::unique_ptr<VeltrancioAudioProcessorEditor> editor;
};

struct Size
{
    int scale, width, height;
};
// These are one layout at three scales: 600 x 400 times 1.25 is 750 x 500, and times 1.5 is 900 x
// 600.
const Size smallest[] = { { 100, 600, 400 }, { 125, 750, 500 }, { 150, 900, 600 } };

juce::String nameOf (Size s) { return juce::String (s.width) + " x " + juce::String (s.height) + " at " + juce::String (s.scale) + " %"; }
} // namespace

TEST (SmallWindowLayout, AtTheSmallestAndTheDefaultSizesNothingIsDrawnOverAnythingAndTheGearOpensPlaybackSettings)
{
    Window w;
    std::vector<Size> sizes (std::begin (smallest), std::end (smallest));
    for (const int scale : { 100, 125, 150 })
        sizes.push_back ({ scale, 1400, 850 });
    for (const auto size : sizes)
    {
        const auto where = nameOf (size);
        SCOPED_TRACE (where.toStdString());
        w.show (size.scale, size.width, size.height);
        // If the editor refused the size, the checks would run on another one than the name in the
        // messages says.
        ASSERT_EQ (w.e().getWidth(), size.width);
        w.expectNothingOverlaps (where);
        w.expectGearOpensPlaybackSettings (where);

        // What the painters and the status strip use is what the layouts hand out.
        vt::test::paintToImage (w.e(), size.width, size.height);
        auto& r = w.roll();
        EXPECT_EQ (r.playbackSettingsButtonBounds, r.currentToolbarLayout().gear);
        const auto bar = r.currentBottomBarLayout();
        // The hint is in roll coordinates and the strip's bounds are in the editor's, so the
        // roll's position is added.
        EXPECT_EQ (w.e().statusBar.getBounds(), bar.hint + r.getPosition());
        EXPECT_TRUE (w.e().statusBar.isVisible());
        EXPECT_EQ (r.getPlaybackPanelBounds(), bar.playback);
        // This stops the test before chips[1] is read below from a list that is too short.
        ASSERT_GE (bar.chips.size(), 2u) << "the division and Time Snap chips stay";
        EXPECT_EQ (r.timeSnapButtonBounds, bar.chips[1].hit);
    }
}

TEST (SmallWindowLayout, EveryWidthFromTheSmallestToTheDefaultKeepsThemApart)
{
    Window w;
    for (const auto smallestSize : smallest)
        for (int width = smallestSize.width; width <= 1400; width += 10)
        {
            const Size size { smallestSize.scale, width, smallestSize.height };
            const auto where = nameOf (size);
            SCOPED_TRACE (where.toStdString());
            w.show (size.scale, size.width, size.height);
            w.expectNothingOverlaps (where);
            w.expectGearOpensPlaybackSettings (where);
        }
}

TEST (SmallWindowLayout, AtTheDefaultSizeNothingGivesWay)
{
    Window w;
    for (const int scale : { 100, 125, 150 })
    {
        SCOPED_TRACE (scale);
        w.show (scale, 1400, 850);
        const auto& h = w.e().headerLayout;
        EXPECT_FALSE (h.logo.isEmpty());
        EXPECT_FALSE (h.version.isEmpty());
        EXPECT_FALSE (h.undo.isEmpty());
        // The tab grows with the scale, 100, 125 and 150 px, so it has not been squeezed to make
        // room.
        EXPECT_EQ (h.synthTab.getWidth(), static_cast<int> (100.0f * static_cast<float> (scale) / 100.0f));
        // The transport block (with Follow and Reveal where the middle has room for them)
        // sits where it always has: centred on the window.
        const int blockRight = h.followRevealShown ? h.reveal.getRight() : h.tempo.getRight();
        // 700 is half the window's width, and half the block is taken off it: a block 300 px wide
        // has to start at 550.
        EXPECT_EQ (h.sound.getX(), 700 - (blockRight - h.sound.getX()) / 2);
        // At 150 % the scaled header has no room left for Follow and Reveal, even at 1400 px, and
        // the block then ends at the tempo.
        EXPECT_EQ (h.followRevealShown, scale < 150);

        const auto bar = w.roll().currentBottomBarLayout();
        // The pill equals the panel's bounds worked out without the rest of the bar, so its
        // neighbours have taken nothing from it.
        EXPECT_EQ (bar.playback, vt::roll::playbackPanelBounds (w.roll().getWidth(), w.roll().getHeight(), false));
        // All three chips are there, where a narrow window has to keep only two.
        EXPECT_EQ (bar.chips.size(), 3u);
    }
}
