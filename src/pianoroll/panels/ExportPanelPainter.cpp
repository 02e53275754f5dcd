/*
 * Draws the open Export panel from the editor's state and changes none of that state.
 * paintExportPanel veils the roll and passes paintExportCard on to be drawn through the fit. That
 * method takes the layout back to 100 %, puts the interface scale on the graphics context, and
 * draws the frame, the tabs and Cancel before the chosen tab's painter fills the body and the
 * action button. The tab painters share one Palette, read at the start of the card, so a card is
 * painted in one skin throughout.
 */
#include "pianoroll/PianoRollEditor.h"

#include "services/Fonts.h"
#include "services/SkinManager.h"
#include "pianoroll/view/RollVeils.h"

// The Export panel: MIDI (Standard or MPE, with the MPE settings), Audio and Sketch tabs,
// drawn over a dimmed roll in the rectangles of layoutExportPanel, where its fit in the roll's
// room shows them.

namespace
{
using Colour = juce::Colour;
using Rect = juce::Rectangle<float>;
using vt::fonts::Weight;

juce::Font regular (float h) { return vt::fonts::make (Weight::regular, h); }
juce::Font semibold (float h) { return vt::fonts::make (Weight::semiBold, h); }

// Filled by position in currentPalette, so the field order must match the list there: swapping two
// colours would still compile and paint the wrong ones.
struct Palette
{
    Colour accent, text, secondary, surface, border, shadow, raised, header;
    // Read only by tickBox, to pick a dark or a light label.
    bool light = false;
};

Palette currentPalette()
{
    const auto& skins = SkinManager::getInstance();
    return { Colour (skins.getAccentColour()),   Colour (skins.getTextColour()),
             Colour (skins.getSecondaryTextColour()), Colour (skins.getSurfaceColour()),
             Colour (skins.getBorderColour()),    Colour (skins.getShadowColour()),
             Colour (skins.getRaisedSurfaceColour()), Colour (skins.getCurrentSkin().header),
             skins.isCurrentSkinLight() };
}

// Text too long for its box ends in an ellipsis (the last argument of drawText) instead of running
// over its neighbours. The font and colour stay set on g afterwards, so the next shape needs its
// own setColour.
void text (juce::Graphics& g, const juce::String& s, Rect box, const juce::Font& font, Colour c,
           juce::Justification j = juce::Justification::centredLeft)
{
    g.setFont (font);
    g.setColour (c);
    g.drawText (s, box, j, true);
}

// Only a button that is both primary and enabled gets the accent fill. A disabled primary one
// takes the plain look of Cancel with its label at 40 % opacity, which is how the Audio tab shows
// an export it cannot make.
void button (juce::Graphics& g, Rect r, const juce::String& label, bool primary, bool enabled, const Palette& p)
{
    if (primary && enabled)
    {
        g.setColour (p.accent.withAlpha (0.85f));
        g.fillRoundedRectangle (r, 5.0f);
        g.setColour (p.accent);
        g.drawRoundedRectangle (r, 5.0f, 1.2f);
        text (g, label, r, semibold (11.0f), juce::Colours::white, juce::Justification::centred);
        return;
    }
    g.setColour (p.surface);
    g.fillRoundedRectangle (r, 5.0f);
    g.setColour (p.border);
    g.drawRoundedRectangle (r, 5.0f, 1.0f);
    text (g, label, r, semibold (11.0f), enabled ? p.secondary : p.secondary.withAlpha (0.4f), juce::Justification::centred);
}

void radio (juce::Graphics& g, Rect circle, bool chosen, const Palette& p)
{
    g.setColour (chosen ? p.accent : p.border);
    g.drawEllipse (circle, 1.5f);
    if (chosen)
    {
        g.setColour (p.accent);
        // In the 14 px circles of paintMidiTab the 8 px dot leaves 3 px on each side.
        g.fillEllipse (circle.withSizeKeepingCentre (8.0f, 8.0f));
    }
}

void tickBox (juce::Graphics& g, Rect row, const juce::String& label, bool on, const Palette& p)
{
    // One pixel down centres the 14 px box in the 16 px switch row, and the label starting at 20
    // leaves 6 px after it. The tick's points are offsets from the row, not from the box.
    const Rect box (row.getX(), row.getY() + 1.0f, 14.0f, 14.0f);
    g.setColour (on ? p.accent.withAlpha (76.0f / 255.0f) : p.surface);
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (on ? p.accent : p.border);
    g.drawRoundedRectangle (box, 3.0f, 1.0f);
    if (on)
    {
        juce::Path tick;
        tick.startNewSubPath (row.getX() + 3.0f, row.getY() + 8.0f);
        tick.lineTo (row.getX() + 6.0f, row.getY() + 11.0f);
        tick.lineTo (row.getX() + 11.0f, row.getY() + 4.5f);
        g.setColour (p.accent);
        g.strokePath (tick, juce::PathStrokeType (1.8f));
    }
    text (g, label, { row.getX() + 20.0f, row.getY(), 200.0f, 16.0f }, regular (11.0f),
          Colour (p.light ? 0xff111111 : 0xfff1f5f9));
}

// The format passed in is the resolved one, 0 or 1 and never the -1 of no choice, so exactly one
// radio is filled even before the musician has chosen.
void paintMidiTab (juce::Graphics& g, const vt::roll::ExportPanelLayout& l, int format, const ExportPanelState& s,
                   const Palette& p)
{
    text (g, "Format", l.at (20, 84, 200, 18), semibold (11.0f), p.secondary);
    // The circles and captions lie inside standardRow and mpeRow, and pressExportPanel tests those
    // whole rows, so a press on a caption chooses the format as well.
    radio (g, l.at (28, 108, 14, 14), format == 0, p);
    radio (g, l.at (28, 144, 14, 14), format == 1, p);
    text (g, "Standard MIDI", l.at (50, 106, 200, 18), regular (12.0f), p.text);
    text (g, "Bakes pitch curves into bend events on ch1", l.at (50, 122, 300, 14), regular (9.5f), p.secondary);
    text (g, "MPE MIDI", l.at (50, 142, 200, 18), regular (12.0f), p.text);
    text (g, "Per-note expression on separate channels (MPE spec)", l.at (50, 158, 350, 14), regular (9.5f), p.secondary);

    // pressExportPanel tests the same resolved format before it takes a press on these settings,
    // so the two conditions must change together; otherwise controls that are not drawn would
    // react.
    if (format == 1)
    {
        g.setColour (p.raised.withAlpha (0.4f));
        g.fillRect (l.at (20, 184, 420, 1));
        text (g, "MPE Settings", l.at (20, 192, 200, 16), semibold (10.0f), p.secondary);
        text (g, "Pitch Bend Range:", l.at (28, 212, 140, 18), regular (11.0f), p.text);
        g.setColour (p.surface);
        g.fillRoundedRectangle (l.bendValue, 4.0f);
        g.setColour (p.border);
        g.drawRoundedRectangle (l.bendValue, 4.0f, 1.0f);
        text (g, juce::String (s.exportBendRange) + " st", l.bendValue, semibold (11.0f), p.text, juce::Justification::centred);
        // fromUTF8 is needed for the first label because its bytes lie beyond ASCII, which
        // juce::String's plain char constructor is not meant for.
        for (const auto& [box, label] : { std::pair { l.bendMinus, juce::String::fromUTF8 ("\xe2\x88\x92") },
                                          std::pair { l.bendPlus, juce::String ("+") } })
        {
            g.setColour (p.surface);
            g.fillRoundedRectangle (box, 3.0f);
            text (g, label, box, semibold (12.0f), p.secondary, juce::Justification::centred);
        }
        // The indices carry the meaning: pressExportPanel toggles pressure for 0, slide for 1 and
        // pan for 2.
        tickBox (g, l.switches[0], "Include Pressure (Aftertouch)", s.exportIncludePressure, p);
        tickBox (g, l.switches[1], "Include Slide (CC74)", s.exportIncludeSlide, p);
        tickBox (g, l.switches[2], "Include Pan (CC10)", s.exportIncludePan, p);
    }

    // The drag area and the button serve both formats. The highlight follows exportDragHover,
    // which hoverExportPanel updates as the pointer enters or leaves the area.
    const bool hover = s.exportDragHover;
    g.setColour (hover ? p.accent.withAlpha (0.15f) : p.surface);
    g.fillRoundedRectangle (l.dragArea, 6.0f);
    g.setColour (hover ? p.accent : p.border);
    g.drawRoundedRectangle (l.dragArea, 6.0f, 1.2f);
    text (g, juce::String::fromUTF8 ("\xe2\x99\xab") + "   Drag to your DAW", l.dragArea, semibold (13.0f),
          hover ? p.accent : p.secondary, juce::Justification::centred);
    button (g, l.action, "Export to File...", true, true, p);
}

// The available flag settles three things together: the amber box, the place of the closing line
// and the look of the button. The box ends at 184, so the line moves from 148 to 200 to stay clear
// of it.
void paintAudioTab (juce::Graphics& g, const vt::roll::ExportPanelLayout& l, bool available, const Palette& p)
{
    text (g, "Audio Export", l.at (20, 84, 200, 18), semibold (11.0f), p.secondary);
    text (g, "Format:  WAV (44.1 kHz / 24-bit)", l.at (28, 112, 350, 18), regular (12.0f), p.text);
    if (! available)
    {
        const Colour amber (0xfff59e0b);
        const auto box = l.audioWarning;
        g.setColour (amber.withAlpha (0.2f));
        g.fillRoundedRectangle (box, 6.0f);
        g.setColour (amber);
        g.drawRoundedRectangle (box, 6.0f, 1.0f);
        // drawFittedText squeezes the warning to fit one line before it cuts it, and takes whole
        // pixels. It is drawn in the amber left set by the outline above, so that colour must stay
        // the last one set.
        g.setFont (semibold (11.0f));
        g.drawFittedText (juce::String::fromUTF8 ("\xe2\x9a\xa0") + "  Load a synth to enable audio export",
                          box.reduced (12.0f, 0.0f).toNearestInt(), juce::Justification::centredLeft, 1);
    }
    text (g, "More audio export settings coming soon.", l.audioNote[available ? 0 : 1], regular (10.0f), p.secondary);
    button (g, l.action, "Export Audio...", true, available, p);
}

// The last line is drawn in l.sketchNote rather than through at() because exportTabBodyEnd
// measures the tab's end from that rectangle. Text added below it would need the rectangle moved
// too, or the scroll would stop short.
void paintSketchTab (juce::Graphics& g, const vt::roll::ExportPanelLayout& l, const Palette& p)
{
    text (g, "Sketch Export", l.at (20, 84, 200, 18), semibold (11.0f), p.secondary);
    text (g, "Save as .vt (native Veltrancio format)", l.at (28, 112, 400, 18), regular (12.0f), p.text);
    text (g, "Preserves all notes, pitch curves, expression data,", l.at (28, 136, 400, 14), regular (10.5f), p.secondary);
    text (g, "colors, gradients, chop settings, and CC automation.", l.sketchNote, regular (10.5f), p.secondary);
    button (g, l.action, "Save Sketch...", true, true, p);
}
} // namespace

void PianoRollEditor::paintExportPanel (juce::Graphics& g)
{
    if (! exportPanelOpen)
        return;
    // The veil covers the whole roll and goes first, so that the card lies undimmed on top. The
    // card is drawn through exportPanelFit, the fit the handlers use to turn pointer positions
    // into card coordinates.
    g.setColour (vt::roll::veilColour (RollLayer::exportPanel));
    g.fillRect (getLocalBounds());
    vt::roll::paintFitted (g, exportPanelFit(), [this] (juce::Graphics& cg) { paintExportCard (cg); });
}

void PianoRollEditor::paintExportCard (juce::Graphics& g)
{
    const auto p = currentPalette();
    // Drawn at 100 % and grown by the interface scale.
    const auto l = vt::roll::unscaledExportPanel (currentExportPanelLayout());
    // From here on at() offsets, corner radii and font heights are in 100 % units. The grown
    // layout under this transform would be scaled twice, 1.5 becoming 2.25.
    g.addTransform (l.zoom.transform());

    g.setColour (p.shadow);
    g.fillRoundedRectangle (l.panel, 8.0f);
    g.setColour (p.raised);
    g.drawRoundedRectangle (l.panel, 8.0f, 1.5f);
    g.setColour (p.header);
    g.fillRoundedRectangle (l.header, 8.0f);
    // Squares off the header's lower corners: the strip covers its last 8 px, from 28 to 36, as
    // high as the corner radius.
    g.fillRect (l.at (0, 28, 460, 8));
    g.setColour (p.raised);
    g.fillRect (l.at (0, 36, 460, 1));
    text (g, "Export", l.at (16, 0, 410, 36), semibold (14.0f), p.text);
    text (g, juce::String::fromUTF8 ("\xc3\x97"), l.close, semibold (14.0f), p.secondary, juce::Justification::centred);

    // The order is that of exportTab, which pressExportPanel sets to the index of the pressed tab.
    static const char* const tabNames[] = { "MIDI", "Audio", "Sketch" };
    for (int i = 0; i < 3; ++i)
    {
        const auto r = l.tabs[static_cast<size_t> (i)];
        const bool chosen = exportTab == i;
        g.setColour (chosen ? p.accent.withAlpha (64.0f / 255.0f) : p.surface);
        g.fillRoundedRectangle (r, 4.0f);
        g.setColour (chosen ? p.accent : p.border);
        g.drawRoundedRectangle (r, 4.0f, chosen ? 1.2f : 1.0f);
        text (g, tabNames[i], r, semibold (11.0f), chosen ? p.text : p.secondary, juce::Justification::centred);
    }

    button (g, l.cancel, "Cancel", false, true, p);
    // A value other than 0 or 1 paints as Sketch. The editor passes itself as the
    // ExportPanelState, so paintMidiTab sees the export settings and not the rest of the editor.
    if (exportTab == 0)
        paintMidiTab (g, l, resolveExportMidiFormat(), *this, p);
    else if (exportTab == 1)
        paintAudioTab (g, l, isAudioExportAvailable(), p);
    else
        paintSketchTab (g, l, p);
}
