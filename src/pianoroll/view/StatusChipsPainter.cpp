#include "pianoroll/PianoRollEditor.h"

#include "services/Fonts.h"
#include "pianoroll/view/ChromeDrawing.h"
#include "pianoroll/view/StatusChips.h"

namespace
{
/** The interface face for plain chips; the system face for the tuning chip, whose note sign
    the interface face lacks. */
juce::Font chipFont (const vt::roll::StatusChip& chip)
{
    return chip.text.containsChar (0x266b) ? juce::Font (11.0f) : vt::fonts::make (vt::fonts::Weight::semiBold, 11.0f);
}
} // namespace

void PianoRollEditor::paintStatusChips (juce::Graphics& g)
{
    timeSnapButtonBounds = {};
    pitchSnapButtonBounds = {};
    if (helpOverlayOpen || designPanelOpen || preferencesPanelOpen || cameraPanelOpen || shortcutOverlayOpen || exportPanelOpen
        || currentTool == Tool::perform || exprPanelExpanded)
        return;

    const auto mods = environment->modifiers();
    vt::roll::StatusChipInputs in;
    in.pitchDivision = pitchDivision;
    in.timeSnapOn = timeSnapOn;
    in.pitchSnapOn = pitchSnapOn;
    in.altHeld = mods.isAltDown();
    in.ctrlHeld = mods.isCtrlDown();
    in.tuningSnapOn = tuningSnapOn;
    in.tuningLoaded = tuningLoaded;
    in.tuningName = currentTuning.name;
    in.scaleHighlightOn = scaleHighlightOn;
    in.scaleLock = scaleLock;
    in.accent = vt::roll::chrome::accent();
    const auto chips = vt::roll::statusChips (in);

    std::vector<float> widths;
    float total = 16.0f * static_cast<float> (chips.size() - 1);
    for (const auto& c : chips)
        total += widths.emplace_back (chipFont (c).getStringWidthFloat (c.text));

    const auto grid = getGridBounds();
    float x = std::max (static_cast<float> (getWidth()) - total - 10.0f, exprTabRowEnd + 8.0f);
    const float y = grid.getBottom() + (static_cast<float> (exprPanelCollapsedHeight) - 16.0f) * 0.5f;
    for (size_t i = 0; i < chips.size(); ++i)
    {
        const auto& chip = chips[i];
        const float w = widths[i];
        if (chip.id == 1)
            timeSnapButtonBounds = { x - 4.0f, y - 4.0f, w + 8.0f, 24.0f };
        else if (chip.id == 2)
            pitchSnapButtonBounds = { x - 4.0f, y - 4.0f, w + 8.0f, 24.0f };
        g.setFont (chipFont (chip));
        g.setColour (chip.colour.withAlpha (chip.dimmed ? 0.5f : 1.0f));
        g.drawText (chip.text, juce::Rectangle<int> ((int) x, (int) y, (int) (w + 4.0f), 16), juce::Justification::centredLeft, true);
        x += w;
        if (i + 1 < chips.size())
        {
            x += 6.0f;
            g.setColour (juce::Colour (0x8064748b));
            g.fillEllipse (x, y + 6.0f, 4.0f, 4.0f);
            x += 10.0f;
        }
    }
}
