/*
 * Shows a tall card of option controls and turns a press on one into a stored option at once, with
 * no apply step. Painting, pressing and fitting each work out the layout afresh from the roll's
 * size and the interface scale. pressPreferencesPanel writes through the environment's
 * storeGlobalOption and asks for a repaint, which draws the card from a new read of globalOptions.
 * A change of scale goes through applyUiScale, which also resizes the window and places open cards
 * and dialogs again.
 */
#include "pianoroll/panels/settings/PreferencesPanel.h"

#include "core/VeltrancioAudioProcessor.h"
#include "services/Fonts.h"
#include "services/WindowFit.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/view/DialogRoom.h"

// The per-user preferences: the right button, the interface scale, trackpad speed, timeline
// growth, ghost notes while playing, high-rate MPE capture, the renderer and the expression
// that sets a note's drawn width. Every change is shared by all instances and saved.

namespace vt::roll
{
using namespace settings;

// The card's width grows with s, while many vertical gaps grow with the gentler r. At s = 1.5, r
// is 1.2 and the card is 600 wide and 144 + 420 + 50 + 42 = 656 high; at s = 1 it is 400 by 582.
// Rows are placed from the ones above, so changing an offset shifts what follows, and h is a
// separate sum that must be kept large enough.
PreferencesLayout layoutPreferencesPanel (float W, float H, float s)
{
    PreferencesLayout l;
    const float r = 0.6f + 0.4f * s;
    const float w = 400.0f * s;
    const float h = 120.0f * r + 420.0f + (s > 1.2f ? 50.0f : 0.0f) + 42.0f;
    l.card = centredCard (W, H, w, h);
    const float x = l.card.getX(), y = l.card.getY(), x0 = x + 24.0f, w0 = w - 48.0f;
    l.title = { x0, y + 20.0f, w0, 24.0f };
    l.close = { x + w - 42.0f, y + 18.0f, 24.0f, 24.0f };
    l.rightClickHeader = { x0, y + 56.0f, w0, 18.0f };
    const float optionTop = y + 56.0f + 24.0f * r;
    l.options = { Rect (x + 20.0f, optionTop, w - 40.0f, 40.0f * r), Rect (x + 20.0f, optionTop + 42.0f * r, w - 40.0f, 40.0f * r) };
    // The second centre is measured from optionTop, not from the first centre: at r = 1 the two
    // are 50 - 8 = 42 apart, like the press areas.
    l.optionCentres = { optionTop + 8.0f, optionTop + 50.0f * r };
    l.scaleHeader = { x0, y + 56.0f + 114.0f * r, w0, 18.0f };
    const float scaleTop = l.scaleHeader.getY() + 22.0f * r;
    for (size_t i = 0; i < 3; ++i)
        l.scaleButtons[i] = { x0 + 56.0f * static_cast<float> (i), scaleTop, 56.0f, 28.0f };
    l.trackpadHeader = { x0, scaleTop + 36.0f * r, w0, 18.0f };
    const float sliderTop = l.trackpadHeader.getY() + 24.0f;
    // Wider than the painted track by 7 at each end, the knob's radius, so the knob can be pressed
    // where it hangs over the ends. paintPreferencesCard finds the track's centre line as this top
    // + 2 + 7.
    l.trackpadSlider = { x0 - 7.0f, sliderTop - 2.0f, w0 + 14.0f, 18.0f };
    // rowTop walks down the check rows, each step leaving room for that row's hint. At r = 1 every
    // step is 42, 18 to the hint and 24 beyond it; the steps differ once r is larger.
    float rowTop = sliderTop + 22.0f * r + 14.0f;
    l.checkRows[0] = { x0, rowTop, w0, 17.0f };
    l.hintOffsets[0] = 18.0f * r;
    rowTop += 42.0f * r;
    l.checkRows[1] = { x0, rowTop, w0, 17.0f };
    l.hintOffsets[1] = 18.0f;
    rowTop += 18.0f + 24.0f * r;
    l.checkRows[2] = { x0, rowTop, w0, 17.0f };
    l.hintOffsets[2] = 18.0f * r;
    rowTop += 18.0f * r + 24.0f;
    l.checkRows[3] = { x0, rowTop, w0, 17.0f };
    l.hintOffsets[3] = 18.0f * r;
    l.assignHeader = { x0, rowTop + 18.0f * r + 24.0f * r, w0, 18.0f };
    const auto segments = splitRow ({ x0, l.assignHeader.getY() + 22.0f * r, w0, 26.0f }, 4);
    // The copy fills a fixed array of four, so the count asked of splitRow must match the size of
    // assignWidth.
    std::copy (segments.begin(), segments.end(), l.assignWidth.begin());
    l.divider = { x0, l.assignWidth[0].getY() + 36.0f * r, w0, 1.0f };
    l.version = { x0, l.divider.getY() + 10.0f * r + 16.0f, w0, 12.0f };
    return l;
}

PreferencesLayout currentPreferencesLayout (const PianoRollEditor& roll)
{
    return layoutPreferencesPanel (static_cast<float> (roll.getWidth()), static_cast<float> (roll.getHeight()),
                                   roll.globalOptions().uiScaleFactor());
}

CardFit fitPreferencesPanel (const PianoRollEditor& roll)
{
    // It scrolls no further than its last line, the version.
    const auto l = currentPreferencesLayout (roll);
    // At scale 1 the version line ends 552 below the card's top, so scrolling ends at 564 of the
    // card's 582; the min keeps that end on the card.
    return roll.fitPaintedCard (RollLayer::preferencesPanel, l.card, l.card.getBottom(),
                                std::min (l.card.getBottom(), l.version.getBottom() + 12.0f));
}

// Tests the controls one after another and lets the first hit win. A press outside the card closes
// the panel; one on a bare part of the card changes nothing, but is still used up.
bool pressPreferencesPanel (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! roll.preferencesPanelOpen)
        return false;
    const auto options = roll.globalOptions();
    const auto l = currentPreferencesLayout (roll);
    const auto p = fitPreferencesPanel (roll).toNaturalOrOff (e.position);
    auto& env = roll.getEnvironment();
    // Takes the present value and stores its opposite, so an option that is on is stored as 0.
    const auto flip = [&] (RollOption which, bool now) { env.storeGlobalOption (which, now ? 0.0 : 1.0); };
    if (hits (l.close, p))
        roll.preferencesPanelOpen = false;
    else if (hits (l.options[0], p) || hits (l.options[1], p))
        env.storeGlobalOption (RollOption::rightClickMode, hits (l.options[0], p) ? 0.0 : 1.0);
    else if (hits (l.scaleButtons[0], p) || hits (l.scaleButtons[1], p) || hits (l.scaleButtons[2], p))
    {
        // One of the three buttons was hit, so the last case is 150 by elimination. applyUiScale
        // repaints on both of its paths, hence the early return.
        roll.applyUiScale (hits (l.scaleButtons[0], p) ? 100 : hits (l.scaleButtons[1], p) ? 125 : 150);
        return true;
    }
    else if (hits (l.trackpadSlider, p))
    {
        roll.trackpadSliderDragging = true;
        // Maps the slider's fraction to a speed from 1 to 5: halfway gives 1 + 4 * 0.5 = 3. The
        // false holds back the save, and settingsSavePending records that one is still owed.
        env.storeGlobalOption (RollOption::trackpadScrollSpeed, 1.0 + 4.0 * sliderFraction (l.trackpadSlider, p.x), false);
        roll.settingsSavePending = true;
    }
    else if (hits (l.checkRows[0], p))
    {
        flip (RollOption::autoExpandTimeline, options.autoExpandTimeline);
        // options still holds the value from before the flip, so this is the switch-off case: the
        // expanded length goes back to 64 beats.
        if (options.autoExpandTimeline)
            roll.expandedTimelineBeats = 64;
    }
    else if (hits (l.checkRows[1], p))
        flip (RollOption::hideGhostsDuringPlayback, options.hideGhostsDuringPlayback);
    else if (hits (l.checkRows[2], p))
    {
        const bool v = ! options.mpeHighSampleRecording;
        env.storeGlobalOption (RollOption::mpeHighSampleRecording, v ? 1.0 : 0.0);
        // The processor holds this setting as well, so it is updated along with the stored one;
        // the roll may have no processor.
        if (roll.processor != nullptr)
            roll.processor->recordingState.highSampleRate.store (v);
    }
    else if (hits (l.checkRows[3], p))
        flip (RollOption::useSoftwareRenderer, options.useSoftwareRenderer);
    else
    {
        bool onSegment = false;
        // The segment's index is the stored value, 0 for "Off" to 3 for "Pan", and the painting
        // compares with the same index.
        for (size_t i = 0; i < 4 && ! onSegment; ++i)
            if (hits (l.assignWidth[i], p))
            {
                env.storeGlobalOption (RollOption::assignWidthSource, static_cast<double> (i));
                onSegment = true;
            }
        if (! onSegment && ! hits (l.card, p))
            roll.preferencesPanelOpen = false;
    }
    roll.repaint();
    return true;
}
} // namespace vt::roll

namespace
{
// Array positions are the contract with pressPreferencesPanel: entry i of the labels, hints and
// checks must describe the rectangle that the press code tests at i. The mouse position must be in
// the layout's coordinates for the hover test.
void paintPreferencesCard (juce::Graphics& g, const vt::roll::PreferencesLayout& l, const RollGlobalOptions& options,
                           juce::Point<float> mouse)
{
    using namespace vt::roll::settings;
    const auto a = accent();
    const float x0 = l.title.getX(), w0 = l.title.getWidth();

    paintGradientCard (g, l.card, juce::Colour (0xf20e1220), juce::Colour (0xf2060a12));
    paintText (g, l.title, getSemiBoldFont (18.0f), juce::Colours::white, "User Preferences");
    paintCloseGlyph (g, l.close, 16.0f, hits (l.close, mouse) ? juce::Colours::white : juce::Colour (0xff64748b));

    paintText (g, l.rightClickHeader, getSemiBoldFont (12.0f), a, "Right-Click Behavior");
    static const std::array<const char*, 2> optionLabels { "Context Menu", "Quick Delete" };
    static const std::array<const char*, 2> optionHints { "Right-click shows menu. Right-click drag through to erase.",
                                                          "Right-click deletes. Hold 0.5s for context menu. Drag to erase." };
    for (size_t i = 0; i < 2; ++i)
    {
        const float c = l.optionCentres[i];
        const bool selected = options.rightClickMode == static_cast<int> (i);
        g.setColour (selected ? a : juce::Colour (0xff475569));
        g.drawEllipse (x0 + 4.0f - 7.0f, c - 7.0f, 14.0f, 14.0f, 2.0f);
        if (selected)
        {
            g.setColour (a);
            g.fillEllipse (x0, c - 4.0f, 8.0f, 8.0f);
        }
        paintText (g, { x0 + 19.0f, c - 8.0f, w0 - 30.0f, 16.0f }, getSemiBoldFont (12.0f), juce::Colours::white, optionLabels[i]);
        paintText (g, { x0 + 19.0f, c + 8.0f, w0 - 30.0f, 14.0f }, getRegularFont (10.5f), juce::Colour (0xff94a3b8), optionHints[i]);
    }

    paintText (g, l.scaleHeader, getSemiBoldFont (13.0f), a, "UI Scale");
    {
        // Clamped but not rounded to a button: a stored 110 leaves all three segments unselected.
        const int stored = juce::jlimit (100, 150, options.uiScalePercent);
        static const std::array<int, 3> percents { 100, 125, 150 };
        std::vector<Segment> segments;
        for (size_t i = 0; i < 3; ++i)
            segments.push_back ({ l.scaleButtons[i].withHeight (26.0f), juce::String (percents[i]) + "%", stored == percents[i] });
        juce::DropShadow (juce::Colour (0x40000000), 3, { 0, 2 })
            .drawForRectangle (g, Rect (x0, l.scaleButtons[0].getY(), 168.0f, 26.0f).toNearestInt());
        paintSegmentedRow (g, segments, 2.5f, 12.0f);
    }

    paintText (g, l.trackpadHeader, getSemiBoldFont (13.0f), a, "Trackpad Scroll Speed");
    paintText (g, l.trackpadHeader, getSemiBoldFont (11.0f), juce::Colours::white, juce::String (options.trackpadScrollSpeed, 1) + "x",
               juce::Justification::centredRight);
    {
        const float m = l.trackpadSlider.getY() + 2.0f + 7.0f;
        const Rect track (x0, m - 2.0f, w0, 4.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0e1220), 0.0f, track.getY(), juce::Colour (0xff1a2030), 0.0f,
                                                 track.getBottom(), false));
        g.fillRoundedRectangle (track, 2.0f);
        // Turns the speed back into a distance along the track: 3 gives (3 - 1) * 0.25, half of
        // w0. At speed 1 the width is 0 and the fill is skipped, leaving the bare track and the
        // knob at its left end.
        const float f = (juce::jlimit (1.0f, 5.0f, options.trackpadScrollSpeed) - 1.0f) * 0.25f * w0;
        if (f > 0.0f)
        {
            g.setGradientFill (juce::ColourGradient (darker (a, 0.2f), x0, 0.0f, a, x0 + f, 0.0f, false));
            g.fillRoundedRectangle (track.withWidth (f), 2.0f);
        }
        const Rect knob (x0 + f - 7.0f, m - 7.0f, 14.0f, 14.0f);
        juce::Path knobPath;
        knobPath.addEllipse (knob);
        juce::DropShadow (juce::Colour (0x60000000), 3, { 0, 1 }).drawForPath (g, knobPath);
        g.setGradientFill (juce::ColourGradient (brighter (a, 0.15f), 0.0f, knob.getY(), darker (a, 0.2f), 0.0f, knob.getBottom(), false));
        g.fillPath (knobPath);
        g.setColour (juce::Colours::white.withAlpha (0.9f));
        g.fillEllipse (knob.getCentreX() - 2.0f, m - 2.0f, 4.0f, 4.0f);
        paintText (g, { x0, m + 9.0f, 40.0f, 14.0f }, getRegularFont (10.0f), juce::Colour (0xff64748b), "Slow");
        paintText (g, { x0 + w0 - 40.0f, m + 9.0f, 40.0f, 14.0f }, getRegularFont (10.0f), juce::Colour (0xff64748b), "Fast",
                   juce::Justification::centredRight);
    }

    static const std::array<const char*, 4> checkLabels { "Auto-Expand Timeline", "Hide Ghosts During Playback",
                                                          "High Sample Recording", "Software Renderer (Default)" };
    static const std::array<const char*, 4> checkHints {
        "Automatically resize timeline when notes are placed or deleted.",
        "Hide ghosted notes from view while transport is playing.",
        "Record MPE expression at higher fidelity (uses more points).",
        "Uncheck to use Direct2D (faster). Re-enable if playback is choppy.",
    };
    const std::array<bool, 4> checks { options.autoExpandTimeline, options.hideGhostsDuringPlayback, options.mpeHighSampleRecording,
                                       options.useSoftwareRenderer };
    // The renderer row, the last one, gets an amber of its own in place of the accent.
    for (size_t i = 0; i < 4; ++i)
        paintCheckRow (g, l.checkRows[i], checkLabels[i], checkHints[i], checks[i], i == 3 ? juce::Colour (0xfff59e0b) : a,
                       l.hintOffsets[i]);

    paintText (g, l.assignHeader, getSemiBoldFont (13.0f), a, "Assign Width");
    {
        static const std::array<const char*, 4> names { "Off", "Pressure", "Slide", "Pan" };
        std::vector<Segment> segments;
        for (size_t i = 0; i < 4; ++i)
            segments.push_back ({ l.assignWidth[i], names[i], options.assignWidthSource == static_cast<int> (i) });
        juce::DropShadow (juce::Colour (0x40000000), 3, { 0, 2 })
            .drawForRectangle (g, Rect (x0, l.assignWidth[0].getY(), w0, 26.0f).toNearestInt());
        paintSegmentedRow (g, segments, 2.5f, 11.0f, 0.1f, 0.4f, juce::Colour (0xff94a3b8), true);
    }
    g.setColour (juce::Colour (0x18ffffff));
    g.fillRect (l.divider);
    paintText (g, l.version, getRegularFont (9.0f), juce::Colour (0xff475569), "Veltrancio v0.9.9.1");
}
} // namespace

void PianoRollEditor::paintPreferencesPanel (juce::Graphics& g)
{
    if (! preferencesPanelOpen)
        return;
    const auto options = globalOptions();
    const auto l = vt::roll::currentPreferencesLayout (*this);
    vt::roll::settings::paintFittedCard (g, settingsVeils (RollLayer::preferencesPanel), vt::roll::fitPreferencesPanel (*this),
                                         getEnvironment().mousePosition (*this),
                                         [&] (juce::Graphics& cg, juce::Point<float> mouse) { paintPreferencesCard (cg, l, options, mouse); });
}

// Stores the new scale first, so that code reading the option from here on sees it, then adapts
// the window's limits, its size and whatever is open. Both percentages are clamped, so a request
// for 200 while at 150 counts as no change and leaves the window's size alone.
void PianoRollEditor::applyUiScale (int percent)
{
    const int old = juce::jlimit (100, 150, globalOptions().uiScalePercent);
    const int p = juce::jlimit (100, 150, percent);
    if (p == old)
    {
        repaint();
        return;
    }
    getEnvironment().storeGlobalOption (RollOption::uiScale, static_cast<double> (p));
    updateLayoutMetrics();
    const double s = p / 100.0;
    // The minimum size grows with the scale: 600 x 400 at 100 % becomes 900 x 600 at 150 %, still
    // below the maximum of 2000 x 1200, as the jlimit calls below need.
    const int wmin = static_cast<int> (600.0 * s), hmin = static_cast<int> (400.0 * s);
    auto* parent = getParentComponent();
    // The size to scale is taken first: the new limits may already grow the window to them.
    const juce::Point<int> before = parent != nullptr ? juce::Point<int> { parent->getWidth(), parent->getHeight() } : juce::Point<int>();
    // The limits go where the window keeps them: with the owner that holds them when it takes
    // them (a window that asks the owner's constrainer has none of its own to set), else with a
    // resizable window around the roll.
    if (setWindowLimits)
        setWindowLimits (wmin, hmin, 2000, 1200);
    else if (auto* window = dynamic_cast<juce::ResizableWindow*> (getTopLevelComponent()))
        window->setResizeLimits (wmin, hmin, 2000, 1200);
    if (parent != nullptr)
    {
        // A 1600 x 900 parent going from 100 to 150 % wants 2400 x 1350 and is cut to 2000 x 1200.
        // Going back to 100 % with no resize in between asks for 1600 x 900 again, not for two
        // thirds of the cut size.
        const auto wanted = vt::roll::sizeForScale (scaleSizeMemory, before, old, p);
        const int w = juce::jlimit (wmin, 2000, wanted.x);
        const int h = juce::jlimit (hmin, 1200, wanted.y);
        // The window grows only as far as the screen's work area, and stays inside it.
        vt::window::fitContentInWorkArea (*parent, { w, h }, { wmin, hmin });
        // Records the size really reached, not the one asked for; otherwise a size cut by the work
        // area would look like a resize by hand at the next change.
        scaleSizeMemory.applied = { parent->getWidth(), parent->getHeight() };
        // Called directly because JUCE calls resized by itself only when the size changes, and a
        // parent that kept its size must still lay out its children for the new scale.
        parent->resized();
        parent->repaint();
    }
    // The toolbar's height follows the scale: open cards and dialogs stand in the new room even
    // where the window kept its size.
    placeCardFields();
    vt::roll::placeDialogsInRoom (*this);
    repaint();
}
