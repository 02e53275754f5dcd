/*
 * Checks the Design panel on two levels. The layout tests call the pure geometry, slider and
 * scroll functions with plain numbers. The panel tests open it on a simulated roll, send presses,
 * drags, moves and keys to places taken from the layout, and then compare roll state, note store,
 * skins, theme files or painted pixels. Painting belongs to that path, since it also limits the
 * stored scroll position, which the next layout depends on. A last test compares the banded card
 * shading with a real gradient.
 */
#include "pianoroll/panels/design/DesignTestSupport.h"

#include "model/SketchStore.h"
#include "pianoroll/panels/settings/SettingsPanelStyle.h"

namespace
{
using namespace vt::test;
using namespace vt::roll;
using Rect = juce::Rectangle<float>;

// Fills in just the four values the layout tests vary; the remaining members keep their defaults.
DesignLayoutInput inputFor (float W, float H, float s, int skins = 12)
{
    DesignLayoutInput in;
    in.rollWidth = W;
    in.rollHeight = H;
    in.scale = s;
    in.numSkins = skins;
    return in;
}
} // namespace

TEST (DesignPanelLayout, PanelSizeAndPlaceFollowTheScaleAndTheRoll)
{
    struct Case
    {
        float W, H, s, width, height;
    };
    // The width is 480 s and the height is the smaller of 580 s and 0.85 H. In the last case 580 *
    // 1.5 = 870 exceeds 0.85 * 1000 = 850, so the roll's height decides although the scale is
    // larger.
    for (const auto& c : std::vector<Case> { { 1000, 900, 1.0f, 480, 580 },  // 580 s is the cap
                                             { 1000, 600, 1.0f, 480, 510 },  // 0.85 H is smaller
                                             { 1400, 1000, 1.5f, 720, 850 } })
    {
        const auto l = layoutDesignPanel (inputFor (c.W, c.H, c.s));
        EXPECT_FLOAT_EQ (l.panel.getWidth(), c.width);
        EXPECT_FLOAT_EQ (l.panel.getHeight(), c.height);
        EXPECT_FLOAT_EQ (l.panel.getCentreX(), c.W / 2.0f);
        EXPECT_FLOAT_EQ (l.panel.getCentreY(), c.H / 2.0f);
    }
}

TEST (DesignPanelLayout, AtMostFifteenTilesButRoomForEverySkin)
{
    // With five tiles to a row, 12 and 15 skins both take three rows and so give equal content
    // heights. 20 skins need a fourth row, 66 units more, even though the tile list stops at 15.
    const auto twelve = layoutDesignPanel (inputFor (1000, 900, 1.0f, 12));
    const auto fifteen = layoutDesignPanel (inputFor (1000, 900, 1.0f, 15));
    const auto twenty = layoutDesignPanel (inputFor (1000, 900, 1.0f, 20));
    EXPECT_EQ (twelve.skinTiles.size(), 12u);
    EXPECT_EQ (twenty.skinTiles.size(), 15u);
    EXPECT_EQ (twenty.skinTiles[5].getY(), twenty.skinTiles[0].getY() + 66.0f) << "five to a row";
    EXPECT_FLOAT_EQ (twenty.contentHeight - fifteen.contentHeight, 66.0f) << "a fourth row of room for skins 16 to 20";
    EXPECT_FLOAT_EQ (fifteen.contentHeight, twelve.contentHeight);
}

TEST (DesignPanelLayout, SliderMappingsAndTexts)
{
    struct Case
    {
        int slider;
        float fraction, value;
        const char* text;
    };
    // Sliders do not share one range. Slider 1 runs from 0.1 to 2, and its text is the value
    // itself in percent. Slider 4 runs from 1 to 5, but its text shows the position: a quarter of
    // the way gives 1 + 0.25 * 4 = 2 and reads "25%". A fraction beyond the track, such as 7,
    // counts as 1.
    for (const auto& c : std::vector<Case> { { 0, 0.5f, 0.5f, "50%" },
                                             { 1, 0.0f, 0.1f, "10%" },
                                             { 1, 1.0f, 2.0f, "200%" },
                                             { 2, 0.0f, 0.0f, "Off" },
                                             { 2, 0.5f, 12.0f, "12px" },
                                             { 3, 1.0f, 1.0f, "100%" },
                                             { 4, 0.0f, 1.0f, "0%" },
                                             { 4, 0.25f, 2.0f, "25%" },
                                             { 4, 1.0f, 5.0f, "100%" },
                                             { 1, 7.0f, 2.0f, "200%" } }) // clamped
    {
        const float v = designSliderValue (c.slider, c.fraction);
        EXPECT_NEAR (v, c.value, 1e-5f) << c.slider << " at " << c.fraction;
        EXPECT_EQ (designSliderText (c.slider, v), c.text) << c.slider << " at " << c.fraction;
    }
    // A size slightly above zero also reads "Off", so the text alone does not prove that the value
    // is exactly 0.
    EXPECT_EQ (designSliderText (2, 0.49f), "Off");
}

TEST (DesignPanelLayout, ScrollStopsAtTheEndOfTheContent)
{
    // The furthest scroll is content height minus visible height, here 700 - 450 = 250.
    EXPECT_EQ (clampDesignScroll (500.0f, 700.0f, 450.0f), 250.0f);
    EXPECT_EQ (clampDesignScroll (-20.0f, 700.0f, 450.0f), 0.0f);
    // The difference is negative here, 400 - 450 = -50, and must not become the limit; the result
    // stays at 0.
    EXPECT_EQ (clampDesignScroll (30.0f, 400.0f, 450.0f), 0.0f) << "all of it fits";
    // NaN compares false with everything, so an ordinary minimum and maximum could let it through
    // into the layout. It has to come out as 0.
    EXPECT_EQ (clampDesignScroll (std::nanf (""), 700.0f, 450.0f), 0.0f);
}

TEST (DesignPanel, PaintedScrollIsLimitedAndTheBarShowsWhileTheContentIsTaller)
{
    // At a height of 600 the panel is only 510 tall, which leaves the content taller than its
    // view.
    DesignFixture f (1000, 600);
    f.roll.designPanelScroll = 5000.0f;
    f.openDesign();
    const auto l = f.design();
    // The limit is written back to the roll's own field, not merely applied while drawing, so
    // later wheel or drag steps would start from a reachable position.
    EXPECT_FLOAT_EQ (f.roll.designPanelScroll, l.contentHeight - l.visibleHeight);
    const auto img = f.image();
    const int y = static_cast<int> (l.content.getY()) + 10; // the thumb sits at the bottom
    // With the thumb at the bottom, this pixel shows the bare track. It is compared with one 7
    // pixels further left, beside the bar, because the track is only slightly brighter than the
    // panel.
    const auto onTrack = img.getPixelAt (static_cast<int> (l.panel.getRight() - 5.0f), y);
    const auto beside = img.getPixelAt (static_cast<int> (l.panel.getRight() - 12.0f), y);
    EXPECT_GT (onTrack.getBrightness(), beside.getBrightness() + 0.02f);

    // Without skins the content fits: nothing to scroll, so no bar.
    const auto fits = layoutDesignPanel (inputFor (1000, 2000, 1.0f, 0));
    EXPECT_LT (fits.contentHeight, fits.visibleHeight);
}

TEST (DesignPanel, PressesOutsideCloseAndDrawNoNote)
{
    DesignFixture f;
    f.openDesign();
    const auto l = f.design();
    f.click (l.panel.getX() + 8.0f, l.panel.getY() + 200.0f); // inside, on nothing
    EXPECT_TRUE (f.roll.designPanelOpen);
    // This point lies in the note grid, where a press could otherwise reach the roll's own
    // editing. The press that closes the panel must be used up by closing it.
    f.click (static_cast<float> (f.roll.keyboardWidth) + 20.0f, static_cast<float> (f.roll.gridTop) + 30.0f);
    EXPECT_FALSE (f.roll.designPanelOpen);
    EXPECT_EQ (f.store.getNumNotes(), 0u);

    f.openDesign();
    f.pressAt (f.design().close);
    EXPECT_FALSE (f.roll.designPanelOpen);
}

TEST (DesignPanel, EscapeClosesItButNotWhileNaming)
{
    DesignFixture f;
    // Set to a value other than zero so that the last check means something: closing the panel is
    // what returns the scroll to the top.
    f.roll.designPanelScroll = 40.0f;
    f.openDesign();
    f.pressAt (f.design().saveButton);
    ASSERT_TRUE (f.roll.themeNameEntryOpen);
    f.key (juce::KeyPress::escapeKey);
    EXPECT_FALSE (f.roll.themeNameEntryOpen) << "the first Escape closes the entry";
    EXPECT_TRUE (f.roll.designPanelOpen);
    f.key (juce::KeyPress::escapeKey);
    EXPECT_FALSE (f.roll.designPanelOpen);
    EXPECT_EQ (f.roll.designPanelScroll, 0.0f);
}

TEST (DesignPanel, DrawnAboveNoteDesignAndTakesItsPressesFirst)
{
    DesignFixture f;
    const int id = f.addNote (60, 0.0, 1.0);
    f.roll.openNoteDesign (id, false);
    f.openDesign();
    // A press on the Design panel where the Note Design panel's "Cancel" lies underneath.
    const auto cancel = f.noteDesign().cancel;
    ASSERT_TRUE (f.design().panel.contains (cancel.getCentre()));
    // If the press fell through to the lower panel, its "Cancel" would close that panel, so both
    // flags staying true shows who took it.
    f.pressAt (cancel);
    EXPECT_TRUE (f.roll.noteDesignPanelOpen);
    EXPECT_TRUE (f.roll.designPanelOpen);
    // Between two skin tiles the Design panel shows only its dark face, over the Note Design
    // panel's brightly coloured picker square.
    const auto l = f.design();
    // Halfway between the first two tiles and 63 units below their top, just short of the second
    // row, which begins at 66. The assertion below confirms that the picker square really lies
    // under this point; otherwise a dark pixel would prove nothing.
    const juce::Point<float> gap { (l.skinTiles[0].getRight() + l.skinTiles[1].getX()) / 2.0f, l.skinTiles[0].getY() + 63.0f };
    ASSERT_TRUE (f.noteDesign().square.contains (gap));
    const auto seen = f.image().getPixelAt (static_cast<int> (gap.x), static_cast<int> (gap.y));
    EXPECT_LT (seen.getBrightness(), 0.2f) << seen.toDisplayString (true);
}

TEST (DesignPanel, SkinChoiceRecoloursDefaultNotesOnlyAndPushesNoUndo)
{
    DesignFixture f;
    auto& skins = SkinManager::getInstance();
    // Taken before the choice, since the notes below are given these colours and the manager will
    // report the new skin's colours afterwards.
    const auto oldNote = skins.getNoteColour(), oldPale = skins.getPaleNoteColour();
    const int plain = f.addNote (60, 0.0, 1.0);
    const int wearsNote = f.addNote (62, 1.0, 1.0);
    const int wearsPale = f.addNote (64, 2.0, 1.0);
    const int own = f.addNote (65, 3.0, 1.0);
    // One colour matching the old skin is enough to count as a default note: this one matches in
    // its first colour, the next in its second. Both of their colours get replaced, including the
    // one that did not match. The last note matches in neither and keeps its own.
    f.store.setNoteColours (wearsNote, oldNote, 0xff101010);
    f.store.setNoteColours (wearsPale, 0xff202020, oldPale);
    f.store.setNoteColours (own, 0xff123456, 0xff654321);
    f.roll.syncFromStore();
    // Read after the notes are set up, so the differences checked later come from the skin choice
    // alone.
    const auto counter = f.store.getChangeCounter();
    const auto depth = f.store.getUndoDepth();
    f.openDesign();
    f.pressAt (f.design().skinTiles[4]); // Ember

    EXPECT_EQ (skins.getCurrentIndex(), 4);
    const auto newNote = skins.getNoteColour();
    // A recoloured note's second colour is derived from the new note colour, 15 % darker. It is
    // not the skin's pale note colour, which goes to the roll's designColourB instead.
    const auto newDark = vt::roll::settings::darker (juce::Colour (newNote), 0.15f).getARGB();
    for (const int id : { plain, wearsNote, wearsPale })
    {
        const auto n = f.stored (id);
        EXPECT_TRUE (n.customColours && n.desDef) << id;
        EXPECT_EQ (n.colA, newNote) << id;
        EXPECT_EQ (n.colB, newDark) << id;
    }
    EXPECT_EQ (f.stored (own).colA, 0xff123456u);
    EXPECT_EQ (f.stored (own).colB, 0xff654321u);
    // Three notes change, yet the counter moves by one, so anything watching it sees a single
    // update.
    EXPECT_EQ (f.store.getChangeCounter(), counter + 1) << "one change step";
    EXPECT_EQ (f.store.getUndoDepth(), depth) << "no undo step";
    EXPECT_EQ (f.roll.playheadColour, skins.getCurrentSkin().playhead);
    EXPECT_EQ (f.roll.designColourA, newNote);
    EXPECT_EQ (f.roll.designColourB, skins.getPaleNoteColour());
}

TEST (DesignPanel, ThemeNameEntry)
{
    DesignFixture f;
    f.openDesign();
    f.pressAt (f.design().saveButton);
    f.type ("Dusk");
    f.pressAt (f.design().saveButton);
    EXPECT_TRUE (f.roll.themeNameEntryOpen);
    EXPECT_EQ (f.roll.themeNameText, "Dusk") << "a second \"+ Save\" keeps the text";

    f.key (juce::KeyPress::escapeKey);
    f.pressAt (f.design().saveButton);
    f.paint();
    f.pressAt (f.design().nameOk);
    ASSERT_EQ (getSavedThemes().size(), 1u);
    // Nothing was typed after reopening, so the theme gets the fallback name. The "Dusk" discarded
    // with Escape must not come back.
    EXPECT_EQ (getSavedThemes()[0].name, "My Theme");
    EXPECT_FALSE (f.roll.themeNameEntryOpen);

    f.pressAt (f.design().saveButton);
    f.type (juce::String::repeatedString ("x", 30));
    EXPECT_EQ (f.roll.themeNameText.length(), 24) << "the 25th character is refused";
    // Escape leaves no file behind, which is why the count further down is three and not four.
    f.key (juce::KeyPress::escapeKey);

    // Trimmed, whether it is saved with "OK" or with Return.
    f.pressAt (f.design().saveButton);
    f.type ("  Warm  ");
    f.key (juce::KeyPress::returnKey);
    f.pressAt (f.design().saveButton);
    f.type ("  Cold ");
    f.paint();
    f.pressAt (f.design().nameOk);
    // The list follows the order of saving: by alphabet "Cold" would come first, but it is last.
    ASSERT_EQ (getSavedThemes().size(), 3u);
    EXPECT_EQ (getSavedThemes()[1].name, "Warm");
    EXPECT_EQ (getSavedThemes()[2].name, "Cold");
    // Removes the files this test wrote, so its themes do not stay on disk.
    for (const auto& t : getSavedThemes())
        t.file.deleteFile();
}

TEST (DesignPanel, SavedThemeRowsApplyAndDelete)
{
    DesignFixture f;
    ASSERT_TRUE (saveThemeFile ("Mine"));
    f.openDesign();
    f.pressAt (f.design().savedRows[0]);
    auto& skins = SkinManager::getInstance();
    // A saved theme is loaded into the custom skin's place and brings its name along, so the name
    // is what tells it from an edited skin.
    EXPECT_EQ (skins.getCurrentIndex(), skins.getCustomIndex());
    EXPECT_EQ (skins.getCurrentSkin().name, "Mine");
    f.paint();
    // Fetched before the press, because afterwards the list is empty and the path could no longer
    // be asked for.
    const auto file = getSavedThemes()[0].file;
    f.pressAt (f.design().savedDeletes[0]);
    EXPECT_TRUE (getSavedThemes().empty());
    EXPECT_FALSE (file.exists());
}

TEST (DesignPanel, ChoosingTheCurrentScaleChangesNothing)
{
    DesignFixture f;
    f.openDesign();
    // Both values are remembered because choosing the scale already in use must neither save the
    // settings nor resize the roll. The second button then shows that a real change does save.
    const int saves = f.world->settingsSaves;
    const int width = f.roll.getWidth();
    f.pressAt (f.design().scaleButtons[0]);
    EXPECT_EQ (f.world->settingsSaves, saves);
    EXPECT_EQ (f.roll.getWidth(), width);
    f.pressAt (f.design().scaleButtons[1]);
    EXPECT_EQ (f.roll.globalOptions().uiScalePercent, 125);
    EXPECT_GT (f.world->settingsSaves, saves);
}

TEST (DesignPanel, LayoutSlidersAndSwitches)
{
    DesignFixture f (1000, 1100);
    f.roll.designPanelScroll = 100.0f; // the painter stops it at the end of the content
    f.openDesign();
    const auto l = f.design();
    // The sliders and switches sit low in the content. Should the last switch be scrolled out of
    // view, the presses below would miss, so the test stops here instead of failing later for an
    // unclear reason.
    ASSERT_TRUE (l.content.contains (l.switchTracks[1].getCentre()));
    const auto thickness = l.sliderTrack (1);
    f.press (thickness.getX(), thickness.getCentreY());
    EXPECT_NEAR (f.roll.noteWidthFactor, 0.1f, 1e-5f);
    // Aims 50 units beyond the track's end. A drag belongs to the slider where it began, so it
    // goes on outside the track and the value stops at 2.
    f.drag (thickness.getRight() + 50.0f, thickness.getCentreY());
    EXPECT_NEAR (f.roll.noteWidthFactor, 2.0f, 1e-5f) << "the drag follows past the end, clamped";
    f.release (thickness.getRight(), thickness.getCentreY());
    // -1 means that no slider is being dragged.
    EXPECT_EQ (f.roll.designSliderDragging, -1);
    const auto points = l.sliderTrack (2);
    // One unit from the left end gives a size close to zero. Had the later drag still been
    // followed, the size would have jumped to the top of the range.
    f.click (points.getX() + 1.0f, points.getCentreY());
    EXPECT_EQ (designSliderText (2, f.roll.pitchPointSize), "Off");
    f.drag (points.getRight(), points.getCentreY());
    EXPECT_LT (f.roll.pitchPointSize, 1.0f) << "no drag after the release";

    f.pressAt (l.switchHits[0]);
    EXPECT_TRUE (f.roll.cleanView);
    f.pressAt (l.switchHits[1]);
    EXPECT_TRUE (f.roll.flatBackground);
    EXPECT_TRUE (f.roll.designPanelOpen);
    EXPECT_EQ (f.store.getNumNotes(), 0u);
}

TEST (DesignPanel, HoverLightsOnlyTheControlUnderThePointerAndLeavingPutsItBack)
{
    DesignFixture f (1000, 900);
    ASSERT_TRUE (saveThemeFile ("Mine"));
    f.roll.customColourSlot = 2; // the hex field, the eyedropper and the colour bars show
    f.openDesign();
    // Sets the simulated mouse position as well as the event's, so both sources of the pointer's
    // place agree when the panel handles the move and when it is painted.
    const auto hoverAt = [&f] (juce::Point<float> p) {
        f.world->mouse = p;
        PointerEvent e;
        e.position = p;
        f.roll.onMove (e);
    };
    // Lists the pixels in which two equally large pictures differ, using exact comparison so that
    // even a faint leftover counts.
    const auto differing = [] (const juce::Image& a, const juce::Image& b) {
        std::vector<juce::Point<int>> out;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    out.push_back ({ x, y });
        return out;
    };
    using C = DesignControl;
    // A target is a kind of control plus an index. Controls that exist once use -1. The flag says
    // whether the control has to be scrolled into view first.
    struct Case
    {
        const char* name;
        DesignTarget target;
        bool scrolledToEnd;
    };
    // Uses the left 40 units of the row to keep away from the delete button, which wins where the
    // two overlap.
    const auto savedRowLeft = [] (const DesignLayout& l) { return l.savedRows[0].withWidth (40.0f); };
    for (const auto& c : std::vector<Case> { { "close", { C::close, -1 }, false },
                                             { "scale 125 %", { C::scaleButton, 1 }, false },
                                             { "skin tile", { C::skinTile, 1 }, false },
                                             { "+ Save", { C::saveButton, -1 }, false },
                                             { "saved theme", { C::savedRow, 0 }, false },
                                             { "saved theme's delete", { C::savedDelete, 0 }, false },
                                             { "swatch", { C::swatch, 5 }, true },
                                             { "hex field", { C::hexField, -1 }, true },
                                             { "eyedropper", { C::eyedropper, -1 }, true },
                                             { "saturation bar", { C::colourBar, 1 }, true },
                                             { "slider", { C::slider, 3 }, true },
                                             { "switch", { C::optionSwitch, 1 }, true } })
    {
        f.roll.designPanelScroll = c.scrolledToEnd ? 5000.0f : 0.0f;
        f.paint(); // the painter stops the scroll at the content's end
        const auto l = f.design();
        const auto area = designHoverArea (l, c.target);
        const auto spot = c.target.control == C::savedRow ? savedRowLeft (l).getCentre() : area.getCentre();
        // Rows and buttons in the scrolled content must be visible to be hit. The close button is
        // exempt because it lies outside that area.
        ASSERT_TRUE (l.content.contains (spot) || c.target.control == C::close) << c.name;
        ASSERT_EQ (designControlAt (l, spot, true, false), c.target) << c.name;
        // A spot in the panel's left margin with no control under it. It serves as the resting
        // place for the picture without any highlight.
        const juce::Point<float> nowhere { l.panel.getX() + 8.0f, l.content.getY() + 2.0f };
        ASSERT_EQ (designControlAt (l, nowhere, true, false), DesignTarget {});

        hoverAt (nowhere);
        // Painted with the pointer already over the panel, so the following difference is caused
        // by the control's highlight alone.
        const auto before = f.image();
        hoverAt (spot);
        EXPECT_EQ (f.roll.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor)) << c.name;
        const auto lit = f.image();
        const auto changed = differing (before, lit);
        EXPECT_FALSE (changed.empty()) << c.name << " has no hover look";
        // One unit of tolerance is added and then rounded outwards, because smoothed edges can
        // touch pixels just beyond the control's exact bounds.
        const auto allowed = area.expanded (1.0f).getSmallestIntegerContainer();
        for (const auto& p : changed)
            if (! allowed.contains (p))
            {
                ADD_FAILURE() << c.name << ": pixel " << p.toString() << " outside " << allowed.toString() << " changed";
                // Stops at the first stray pixel; a wrongly lit area would otherwise report
                // thousands of failures.
                break;
            }
        // Going back must restore the picture exactly, or highlights would pile up as the pointer
        // crosses the panel.
        hoverAt (nowhere);
        EXPECT_TRUE (differing (before, f.image()).empty()) << c.name << ": moving away leaves a trace";
    }
    EXPECT_EQ (f.roll.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST (DesignPanel, PressesGoToTheControlTheHoverLights)
{
    // Press and hover share one hit test: where two press areas meet, the one taken first
    // (a saved theme's delete over its row) is the one lit.
    DesignFixture f;
    ASSERT_TRUE (saveThemeFile ("Mine"));
    f.openDesign();
    const auto l = f.design();
    const auto del = l.savedDeletes[0].getCentre();
    // The inner parentheses are needed: without them the macro would split the braced target at
    // its comma into two arguments.
    EXPECT_EQ (designControlAt (l, del, false, false), (DesignTarget { DesignControl::savedDelete, 0 }));
    f.click (del.x, del.y);
    EXPECT_TRUE (getSavedThemes().empty()) << "the delete took the press, not the row";
}

TEST (PanelCards, BandFilledGradientMatchesOneFilledPixelByPixel)
{
    // Card shadings are filled band by band in solid colours; the result must be the
    // gradient's, corners included, on any background and for any placement.
    struct Case
    {
        Rect card;
        juce::Colour top, bottom;
    };
    // The cards cover whole coordinates, fractional edges and a strong colour change. All have
    // some transparency, so the background shows through and errors in blending become visible as
    // well.
    for (const auto& c : std::vector<Case> { { { 20.0f, 10.0f, 300.0f, 400.0f }, juce::Colour (0xf2141418), juce::Colour (0xf20a0a0e) },
                                             { { 10.5f, 7.25f, 201.5f, 333.6f }, juce::Colour (0xf20e1220), juce::Colour (0xf2060a12) },
                                             // Far apart colours change every row: too many bands.
                                             { { 5.0f, 5.0f, 100.0f, 400.0f }, juce::Colour (0xffff0000), juce::Colour (0x800000ff) } })
    {
        juce::Image direct (juce::Image::ARGB, 340, 430, true), banded (juce::Image::ARGB, 340, 430, true);
        for (auto* image : { &direct, &banded })
        {
            juce::Graphics g (*image);
            // An opaque background that varies from left to right. It makes both pictures opaque
            // everywhere, which is why comparing red, green and blue below is enough.
            g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0.0f, 0.0f, juce::Colours::teal, 340.0f, 0.0f, false));
            g.fillAll();
        }
        {
            juce::Graphics g (direct);
            // The reference: one gradient running from the card's top edge to its bottom edge,
            // drawn through the same rounded shape with a radius of 5.
            g.setGradientFill (juce::ColourGradient (c.top, 0.0f, c.card.getY(), c.bottom, 0.0f, c.card.getBottom(), false));
            g.fillRoundedRectangle (c.card, 5.0f);
        }
        {
            juce::Graphics g (banded);
            settings::fillVerticalGradient (g, c.card, 5.0f, c.top, c.bottom);
        }
        int worst = 0;
        for (int y = 0; y < 430; ++y)
            for (int x = 0; x < 340; ++x)
            {
                const auto a = direct.getPixelAt (x, y), b = banded.getPixelAt (x, y);
                worst = std::max ({ worst, std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                    std::abs (a.getBlue() - b.getBlue()) });
            }
        // The largest difference in a single channel over the whole picture may be 2 of 255, which
        // leaves room for rounding but not for a visible step or a wrong corner.
        EXPECT_LE (worst, 2) << c.card.toString();
    }
}
