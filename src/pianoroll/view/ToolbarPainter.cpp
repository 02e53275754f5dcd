/*
 * Paints the roll's toolbar. paintToolbar takes the rectangles from currentToolbarLayout, stores
 * them in the editor's bounds members and fills the strip. The controls then go through
 * chromeSprites, each with a key of numbers, while the free functions draw single shapes into
 * whatever graphics they are handed. A value that changes a control's look has to reach its key,
 * or the old picture stays on screen. The last two methods give the playback panel's rectangle and
 * paint nothing.
 */
#include "pianoroll/PianoRollEditor.h"

#include "generators/widgets/FittedText.h"
#include "services/Fonts.h"
#include "services/SkinManager.h"
#include "pianoroll/view/ChromeDrawing.h"
#include "pianoroll/view/ChromeLayout.h"
#include "pianoroll/view/ToolbarIcons.h"

namespace chrome = vt::roll::chrome;

// Out-of-range numbers are held to the nearest entry instead of reading past the tables: root 9
// with index 1 gives "A Min", root 12 gives "B" and index -1 gives "Maj".
juce::String vt::roll::shortScaleName (int root, int index)
{
    static const char* const roots[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    static const char* const names[] = { "Maj", "Min", "Dor", "Phr", "Lyd", "Mix", "Loc", "HMi", "MMi", "PMj", "PMn", "Blu" };
    return juce::String (roots[juce::jlimit (0, 11, root)]) + " " + names[juce::jlimit (0, 11, index)];
}

// Measuring and painting both take the font from here; with two different fonts the name's box
// would no longer match its text.
juce::Font vt::roll::toolbarScaleNameFont (float s) { return vt::fonts::make (vt::fonts::Weight::semiBold, 11.0f * s); }

vt::roll::ToolbarLayout PianoRollEditor::currentToolbarLayout() const
{
    const float s = globalOptions().uiScaleFactor();
    const float nameW = vt::roll::toolbarScaleNameFont (s).getStringWidthFloat (vt::roll::shortScaleName (scaleRoot, scaleIndex));
    return vt::roll::toolbarLayout (static_cast<float> (getWidth()), static_cast<float> (toolbarHeight), s, nameW);
}

namespace
{
void drawToolbarSeparator (juce::Graphics& g, float x, float h)
{
    // The line keeps 12 px clear at top and bottom: a height of 60 gives 36 px, and 24 or less
    // leaves nothing to draw.
    if (h <= 24.0f)
        return;
    // The cast picks the overload that takes 0 to 255, where 76 is about 30% opaque; the float one
    // runs from 0 to 1.
    g.setColour (chrome::accent().withAlpha ((juce::uint8) 76));
    g.fillRect (x, 12.0f, 1.0f, h - 24.0f);
}

void drawGridButton (juce::Graphics& g, juce::Rectangle<float> r)
{
    chrome::dropShadow (g, r, 3, { 0, 2 });
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff0a0e18), r.getY(), juce::Colour (0xff050810), r.getBottom()));
    g.fillRoundedRectangle (r, 2.0f);
    g.setColour (juce::Colour (0x15ffffff));
    g.fillRect (8.0f, r.getY(), r.getWidth() - 4.0f, 1.0f);
    g.setColour (juce::Colour (0xff475569));
    g.drawRoundedRectangle (r, 2.0f, 0.8f);
    const auto c = r.getCentre();
    juce::Path tri;
    // A downward arrow 7.6 px wide, from 2.2 px above the centre to 3 px below. It takes no
    // interface scale, which is why the grid button's key holds none.
    tri.addTriangle (c.x - 3.8f, c.y - 2.2f, c.x + 3.8f, c.y - 2.2f, c.x, c.y + 3.0f);
    g.setColour (juce::Colour (0xffd0d8e0));
    g.fillPath (tri);
}

/** A text of the toolbar in its button or label box, in a font that grows with the interface
    scale s; squeezed or shortened (FittedText.h) where the box is too narrow for it. */
void drawToolbarText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, juce::Justification j, float size, float s)
{
    g.setFont (vt::fonts::make (vt::fonts::Weight::semiBold, size * s));
    vt::widgets::drawFittedText (g, text, box, j);
}

void drawToggle (juce::Graphics& g, juce::Rectangle<float> r, bool lit, juce::Colour c, const juce::String& text, float s)
{
    chrome::dropShadow (g, r, 4, { 0, 3 });
    if (lit)
        chrome::activeBox (g, r, c);
    else
    {
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff1e2636), r.getY(), juce::Colour (0xff131a24), r.getBottom()));
        g.fillRoundedRectangle (r, 2.5f);
        g.setColour (juce::Colour (0x15ffffff));
        g.fillRect (r.getX() + 2.5f, r.getY(), r.getWidth() - 5.0f, 1.0f);
        g.setColour (juce::Colour (0xff475569));
        g.drawRoundedRectangle (r, 2.5f, 0.8f);
    }
    // As chrome::shadowedText, fitted to the toggle.
    g.setFont (vt::fonts::make (vt::fonts::Weight::bold, 15.0f * s));
    // The dark copy goes first and 1 px lower, so the white text lands on top; both boxes have one
    // size, so both copies are fitted alike.
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    vt::widgets::drawFittedText (g, text, r.translated (0.0f, 1.0f), juce::Justification::centred);
    g.setColour (juce::Colours::white);
    vt::widgets::drawFittedText (g, text, r, juce::Justification::centred);
}
} // namespace

void PianoRollEditor::paintToolbar (juce::Graphics& g)
{
    const auto& skin = SkinManager::getInstance().getCurrentSkin();
    const float s = globalOptions().uiScaleFactor();
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (toolbarHeight);
    const auto l = currentToolbarLayout();

    g.setColour (juce::Colour (skin.bg).darker (0.15f));
    g.fillRect (0.0f, 0.0f, w, h);
    g.setColour (juce::Colour (0xff3a4555));
    g.fillRect (0.0f, 0.0f, w, 1.0f);
    g.fillRect (0.0f, h - 1.0f, w, 1.0f);
    const auto labelColour = chrome::isLightSkin() ? juce::Colour (0xff555555) : juce::Colour (0xffb0bec5);
    const auto accent = chrome::accent();

    gridButtonBounds = l.grid;
    snapButtonBounds = l.snap;
    scaleButtonBounds = l.scale;
    autoModeBounds = l.autoSegment;
    triggerModeBounds = l.triggerSegment;
    playbackSettingsButtonBounds = l.gear;
    midiOutputToggleBounds = l.midiToggle;
    spaceModeToggleBounds = l.spaceToggle;

    // Each control depends only on what its key holds (its place included): an unchanged one
    // is copied from the picture made when it last changed.
    const auto sprite = [this, &g] (juce::Rectangle<float> area, std::vector<double> key, const vt::roll::SpriteCache::Paint& paint) {
        chromeSprites.draw (g, area, std::move (key), paint);
    };
    const auto place = [] (juce::Rectangle<float> r) { return std::vector<double> { r.getX(), r.getY(), r.getWidth(), r.getHeight() }; };
    const auto with = [] (std::vector<double> key, std::initializer_list<double> more) {
        key.insert (key.end(), more);
        return key;
    };

    // The area is larger than the button to leave room for its shadow. After the place, each
    // control's key carries a number of its own, from 3 here to 9 for the Space toggle.
    sprite (l.grid.expanded (8.0f), with (place (l.grid), { 3.0 }), [&] (juce::Graphics& sg) { drawGridButton (sg, l.grid); });
    const bool anySnap = timeSnapOn || pitchSnapOn || tuningSnapOn;
    const auto magnetColour = anySnap ? accent : juce::Colour (0xff64748b);
    // A 32-bit ARGB value fits a double exactly, so two different colours never compare equal.
    sprite (l.snap.expanded (12.0f), with (place (l.snap), { 4.0, (double) anySnap, (double) magnetColour.getARGB(), s }),
            [&] (juce::Graphics& sg) { vt::roll::icons::magnet (sg, l.snap, 24.0f * s, magnetColour, anySnap); });

    const auto amber = juce::Colour (0xfffbbf24);
    // The lock counts only while the highlight is on: locked and highlighted is amber, highlighted
    // alone is the accent, and a lock without the highlight stays grey with the key icon.
    const auto scaleColour = scaleHighlightOn && scaleLock ? amber : (scaleHighlightOn ? accent : juce::Colour (0xff64748b));
    const auto scaleFont = vt::roll::toolbarScaleNameFont (s);
    const auto scaleText = vt::roll::shortScaleName (scaleRoot, scaleIndex);
    const auto scaleBox = l.scaleName;
    // The name's box joins the area only while the name is drawn; without it the text would fall
    // outside the sprite.
    const auto scaleArea = scaleHighlightOn ? l.scale.expanded (12.0f).getUnion (scaleBox.expanded (4.0f)) : l.scale.expanded (12.0f);
    sprite (scaleArea,
            with (place (l.scale), { 5.0, (double) scaleHighlightOn, (double) scaleLock, (double) scaleColour.getARGB(), s,
                                     (double) scaleRoot, (double) scaleIndex, (double) accent.getARGB(), scaleBox.getWidth() }),
            [&] (juce::Graphics& sg) {
                if (scaleHighlightOn && scaleLock)
                    vt::roll::icons::padlock (sg, l.scale, 0.72f * s, scaleColour);
                else
                    vt::roll::icons::key (sg, l.scale, 0.72f * s, scaleColour);
                if (scaleHighlightOn && ! scaleBox.isEmpty())
                {
                    // As chrome::shadowedText, with an ellipsis where a narrow roll shortened the box.
                    sg.setFont (scaleFont);
                    sg.setColour (juce::Colours::black.withAlpha (0.4f));
                    sg.drawText (scaleText, scaleBox.translated (0.0f, 1.0f), juce::Justification::centredLeft, true);
                    sg.setColour (scaleLock ? amber : accent);
                    sg.drawText (scaleText, scaleBox, juce::Justification::centredLeft, true);
                }
            });

    // AUTO | TRIGGER, one shadow for the pair.
    const bool trigger = playbackMode == 1;
    const auto pair = l.autoSegment.getUnion (l.triggerSegment);
    const auto accent2 = chrome::accent2();
    sprite (pair.expanded (10.0f),
            with (place (l.autoSegment), { 6.0, l.triggerSegment.getX(), l.triggerSegment.getWidth(), (double) trigger,
                                           (double) accent.getARGB(), (double) accent2.getARGB(), s }),
            [&] (juce::Graphics& sg) {
                chrome::dropShadow (sg, pair, 4, { 0, 3 });
                auto segment = [&] (juce::Rectangle<float> r, bool selected, juce::Colour c, bool leftEdge) {
                    // Restores the clip after each segment. Clips only shrink, so TRIGGER would
                    // otherwise be cut to its overlap with AUTO.
                    juce::Graphics::ScopedSaveState save (sg);
                    // Round only the outer corners: clip a box twice as wide.
                    sg.reduceClipRegion (r.toNearestIntEdges());
                    // The box runs 6 px past the inner edge, where the clip cuts off its rounding:
                    // AUTO at 100 with width 50 is drawn to 156 and cut at 150, TRIGGER at 150 is
                    // drawn from 144.
                    const auto wide = leftEdge ? r.withWidth (r.getWidth() + 6.0f) : r.withX (r.getX() - 6.0f).withWidth (r.getWidth() + 6.0f);
                    if (selected)
                        chrome::activeBox (sg, wide, c);
                    else
                        chrome::raisedBox (sg, wide);
                };
                segment (l.autoSegment, ! trigger, accent, true);
                segment (l.triggerSegment, trigger, accent2, false);
                // Drawn after both segments, since the divider lies on TRIGGER's left edge and
                // would be covered by its box.
                sg.setColour (juce::Colours::black.withAlpha (0.5f));
                sg.fillRect (l.triggerSegment.getX(), l.triggerSegment.getY() + 2.0f, 1.0f, l.triggerSegment.getHeight() - 4.0f);
                // drawToolbarText sets the font but no colour, so the colour has to be set before
                // each call.
                sg.setColour (! trigger ? juce::Colours::white : juce::Colour (0xff94a3b8));
                drawToolbarText (sg, "AUTO", l.autoSegment, juce::Justification::centred, 14.0f, s);
                sg.setColour (trigger ? juce::Colours::white : juce::Colour (0xff94a3b8));
                drawToolbarText (sg, "TRIGGER", l.triggerSegment, juce::Justification::centred, 14.0f, s);
            });

    sprite (l.gear.expanded (10.0f), with (place (l.gear), { 7.0, s }), [&] (juce::Graphics& sg) {
        chrome::dropShadow (sg, l.gear, 4, { 0, 3 });
        chrome::raisedBox (sg, l.gear);
        vt::roll::icons::gear (sg, l.gear, 22.0f * s * 0.7f / 24.0f, juce::Colour (0xffcbd5e1));
    });

    // A separator, a label and a toggle; the separator runs down the toolbar.
    const auto labelledToggle = [&] (double id, float separatorX, juce::Rectangle<float> label, const juce::String& labelText,
                                     juce::Rectangle<float> toggle, bool lit, juce::Colour c, const juce::String& text) {
        // With the separator at 300 and the toggle ending at 420, the area runs from 298 to 430;
        // the extra 10 px at the right and below leave room for the toggle's shadow.
        const juce::Rectangle<float> area (separatorX - 2.0f, 0.0f, toggle.getRight() + 10.0f - (separatorX - 2.0f), h + 10.0f);
        auto key = with (place (toggle), { id, separatorX, h, (double) lit, (double) c.getARGB(), (double) labelColour.getARGB(),
                                           (double) accent.getARGB(), s });
        // The label can be empty while its toggle is shown, so its box is in the key too and the
        // picture is remade when it comes or goes.
        key.insert (key.end(), { label.getX(), label.getY(), label.getWidth(), label.getHeight() });
        sprite (area, std::move (key), [&] (juce::Graphics& sg) {
            drawToolbarSeparator (sg, separatorX, h);
            if (! label.isEmpty())
            {
                sg.setColour (labelColour);
                drawToolbarText (sg, labelText, label, juce::Justification::centredLeft, 15.0f, s);
            }
            drawToggle (sg, toggle, lit, c, text, s);
        });
    };
    if (! l.midiToggle.isEmpty())
    {
        // A missing flag counts as on. The flag is read once, so the lit state and the ON or OFF
        // text can't disagree within a paint.
        const bool on = outputEnabledFlag == nullptr || outputEnabledFlag->load();
        labelledToggle (8.0, l.playbackSeparatorX, l.playbackLabel, "Playback:", l.midiToggle, on, accent, on ? "ON" : "OFF");
    }
    if (! l.spaceToggle.isEmpty())
    {
        // Without a host there is no transport to drive: the switch shows unlit, and Space plays here.
        const bool hasHost = hostTransportRoute() != vt::roll::HostTransportRoute::none;
        const bool daw = spaceBarDAW && hasHost;
        // Lit follows the host, not the choice: with a host, DAW and PLUGIN are both lit; without
        // one, a stored DAW choice still reads PLUGIN.
        labelledToggle (9.0, l.spaceSeparatorX, l.spaceLabel, "Space:", l.spaceToggle, hasHost, daw ? accent2 : accent, daw ? "DAW" : "PLUGIN");
    }
}

juce::Rectangle<int> PianoRollEditor::getPlaybackPanelBounds() const
{
    return currentBottomBarLayout().playback;
}

juce::Rectangle<int> PianoRollEditor::shownPlaybackPanelBounds() const
{
    const auto panel = getPlaybackPanelBounds();
    // A panel only partly inside the roll counts as not shown: in a roll 400 high, one reaching
    // down to 410 gives an empty rectangle.
    return panel.isEmpty() || ! getLocalBounds().contains (panel) ? juce::Rectangle<int>() : panel;
}
