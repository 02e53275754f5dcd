#include "pianoroll/PianoRollEditor.h"

#include "editor/Fonts.h"
#include "editor/SkinManager.h"
#include "pianoroll/view/ChromeDrawing.h"
#include "pianoroll/view/ChromeLayout.h"
#include "pianoroll/view/ToolbarIcons.h"

namespace chrome = vt::roll::chrome;

juce::String vt::roll::shortScaleName (int root, int index)
{
    static const char* const roots[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    static const char* const names[] = { "Maj", "Min", "Dor", "Phr", "Lyd", "Mix", "Loc", "HMi", "MMi", "PMj", "PMn", "Blu" };
    return juce::String (roots[juce::jlimit (0, 11, root)]) + " " + names[juce::jlimit (0, 11, index)];
}

namespace
{
void drawSeparator (juce::Graphics& g, float x, float h)
{
    if (h <= 24.0f)
        return;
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
    tri.addTriangle (c.x - 3.8f, c.y - 2.2f, c.x + 3.8f, c.y - 2.2f, c.x, c.y + 3.0f);
    g.setColour (juce::Colour (0xffd0d8e0));
    g.fillPath (tri);
}

void drawToggle (juce::Graphics& g, juce::Rectangle<float> r, bool lit, juce::Colour c, const juce::String& text)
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
    g.setFont (vt::fonts::make (vt::fonts::Weight::bold, 15.0f));
    chrome::shadowedText (g, text, r, juce::Justification::centred, juce::Colours::white);
}
} // namespace

void PianoRollEditor::paintToolbar (juce::Graphics& g)
{
    const auto& skin = SkinManager::getInstance().getCurrentSkin();
    const float s = globalOptions().uiScaleFactor();
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (toolbarHeight);
    const auto l = vt::roll::toolbarLayout (w, h, s);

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

    drawGridButton (g, l.grid);
    const bool anySnap = timeSnapOn || pitchSnapOn || tuningSnapOn;
    vt::roll::icons::magnet (g, l.snap, 24.0f * s, anySnap ? accent : juce::Colour (0xff64748b), anySnap);

    const auto amber = juce::Colour (0xfffbbf24);
    const auto scaleColour = scaleHighlightOn && scaleLock ? amber : (scaleHighlightOn ? accent : juce::Colour (0xff64748b));
    if (scaleHighlightOn && scaleLock)
        vt::roll::icons::padlock (g, l.scale, 0.72f * s, scaleColour);
    else
        vt::roll::icons::key (g, l.scale, 0.72f * s, scaleColour);
    if (scaleHighlightOn)
    {
        const auto font = vt::fonts::make (vt::fonts::Weight::semiBold, 11.0f * s);
        const auto text = vt::roll::shortScaleName (scaleRoot, scaleIndex);
        g.setFont (font);
        const juce::Rectangle<float> box (static_cast<float> (static_cast<int> (l.scale.getX() + 28.0f * s + 2.0f)), l.scale.getY(),
                                          font.getStringWidthFloat (text) + 4.0f, 24.0f * s);
        chrome::shadowedText (g, text, box, juce::Justification::centredLeft, scaleLock ? amber : accent);
    }

    // AUTO | TRIGGER, one shadow for the pair.
    chrome::dropShadow (g, l.autoSegment.getUnion (l.triggerSegment), 4, { 0, 3 });
    const bool trigger = playbackMode == 1;
    auto segment = [&] (juce::Rectangle<float> r, bool selected, juce::Colour c, bool leftEdge) {
        juce::Graphics::ScopedSaveState save (g);
        // Round only the outer corners: clip a box twice as wide.
        g.reduceClipRegion (r.toNearestIntEdges());
        const auto wide = leftEdge ? r.withWidth (r.getWidth() + 6.0f) : r.withX (r.getX() - 6.0f).withWidth (r.getWidth() + 6.0f);
        if (selected)
            chrome::activeBox (g, wide, c);
        else
            chrome::raisedBox (g, wide);
    };
    segment (l.autoSegment, ! trigger, accent, true);
    segment (l.triggerSegment, trigger, chrome::accent2(), false);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRect (l.triggerSegment.getX(), l.triggerSegment.getY() + 2.0f, 1.0f, l.triggerSegment.getHeight() - 4.0f);
    g.setFont (vt::fonts::make (vt::fonts::Weight::semiBold, 14.0f));
    g.setColour (! trigger ? juce::Colours::white : juce::Colour (0xff94a3b8));
    g.drawText ("AUTO", l.autoSegment, juce::Justification::centred, false);
    g.setColour (trigger ? juce::Colours::white : juce::Colour (0xff94a3b8));
    g.drawText ("TRIGGER", l.triggerSegment, juce::Justification::centred, false);

    chrome::dropShadow (g, l.gear, 4, { 0, 3 });
    chrome::raisedBox (g, l.gear);
    vt::roll::icons::gear (g, l.gear, 22.0f * s * 0.7f / 24.0f, juce::Colour (0xffcbd5e1));

    g.setFont (vt::fonts::make (vt::fonts::Weight::semiBold, 15.0f));
    if (! l.midiToggle.isEmpty())
    {
        drawSeparator (g, l.playbackSeparatorX, h);
        g.setColour (labelColour);
        g.drawText ("Playback:", l.playbackLabel, juce::Justification::centredLeft, false);
        const bool on = outputEnabledFlag == nullptr || outputEnabledFlag->load();
        drawToggle (g, l.midiToggle, on, accent, on ? "ON" : "OFF");
        g.setFont (vt::fonts::make (vt::fonts::Weight::semiBold, 15.0f));
    }
    if (! l.spaceToggle.isEmpty())
    {
        drawSeparator (g, l.spaceSeparatorX, h);
        g.setColour (labelColour);
        g.drawText ("Space:", l.spaceLabel, juce::Justification::centredLeft, false);
        drawToggle (g, l.spaceToggle, true, spaceBarDAW ? chrome::accent2() : accent, spaceBarDAW ? "DAW" : "PLUGIN");
    }
}

juce::Rectangle<int> PianoRollEditor::getPlaybackPanelBounds() const
{
    return vt::roll::playbackPanelBounds (getWidth(), getHeight(), playbackPanelExpanded);
}
