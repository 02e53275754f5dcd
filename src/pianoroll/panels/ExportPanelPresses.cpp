/*
 * Turns pointer events on the open Export panel into changes of the editor's export state,
 * callbacks and an external file drag. A press notes its position and may arm the drag-out, a drag
 * past the threshold writes the MIDI file once and starts dragging it, and the release clears both
 * flags. Press and hover take the pointer through exportPanelFit before testing rectangles, so
 * scrolling and fitting are accounted for. Each handler returns false when the panel is closed.
 */
#include "pianoroll/PianoRollEditor.h"

#include "core/VeltrancioAudioProcessor.h"
#include "files/MidiExportFiles.h"

// Presses, hover, the MIDI drag-out and the release of the Export panel. Every rectangle
// comes from layoutExportPanel, the function the painter draws with.

namespace
{
// Measured in the roll's pixels, and it must be exceeded: a move of (3, 4) is exactly 5 and starts
// nothing, (4, 4) is about 5.7 and does.
constexpr float dragOutThreshold = 5.0f;
}

juce::Rectangle<int> PianoRollEditor::getExportPanelBounds() const noexcept
{
    return vt::roll::exportPanelBounds (getWidth(), getHeight(), globalOptions().uiScaleFactor());
}

vt::roll::ExportPanelLayout PianoRollEditor::currentExportPanelLayout() const noexcept
{
    return vt::roll::layoutExportPanel (getWidth(), getHeight(), globalOptions().uiScaleFactor());
}

vt::roll::CardFit PianoRollEditor::exportPanelFit() const
{
    // Each tab scrolls as far as its own content.
    const auto l = currentExportPanelLayout();
    // The third argument, the top of the finishing row, is the same sum as footTop in
    // exportTabBodyEnd; change both together, or the MIDI tab's end no longer meets that row.
    return fitPaintedCard (RollLayer::exportPanel, l.panel, l.cancel.getY() - 10.0f * l.zoom.scale,
                           vt::roll::exportTabBodyEnd (l, exportTab, isAudioExportAvailable()));
}

int PianoRollEditor::resolveExportMidiFormat() const noexcept
{
    // Without a processor the 0 is never read, because the free function returns before it looks
    // at the mode.
    return vt::roll::resolveExportMidiFormat (exportMidiFormat, processor != nullptr ? processor->midiOutputMode.load() : 0,
                                              processor != nullptr);
}

bool PianoRollEditor::isAudioExportAvailable() const noexcept
{
    return processor != nullptr && (processor->pluginHost.hasPlugin() || processor->useBuiltInSynth.load());
}

vt::files::MpeExportOptions PianoRollEditor::exportMpeOptions() const noexcept
{
    vt::files::MpeExportOptions o;
    // Clamped here as well as on the buttons, so the options hold 1 to 96 whatever the field
    // contains.
    o.memberBendRange = juce::jlimit (vt::roll::minExportBendRange, vt::roll::maxExportBendRange, exportBendRange);
    o.includePressure = exportIncludePressure;
    o.includeSlide = exportIncludeSlide;
    o.includePan = exportIncludePan;
    return o;
}

bool PianoRollEditor::pressExportPanel (const PointerEvent& e)
{
    if (! exportPanelOpen)
        return false;
    const auto l = currentExportPanelLayout();
    const auto p = exportPanelFit().toNaturalOrOff (e.position);
    // Each press starts disarmed, and only the drag area's branch below arms it. The position is
    // kept in the roll's coordinates, not the card's, because dragExportPanel compares it with
    // e.position.
    exportDragStarted = false;
    exportDragArmed = false;
    exportPressPosition = e.position;
    const auto close = [this] {
        exportPanelOpen = false;
        exportDragHover = false;
        repaint();
    };
    // A press outside the panel closes it and still counts as handled.
    if (! l.panel.contains (p) || l.close.contains (p))
    {
        close();
        return true;
    }
    for (int i = 0; i < 3; ++i)
        if (l.tabs[static_cast<size_t> (i)].contains (p))
        {
            exportTab = i;
            // Must follow the change of exportTab: the fit is then measured for the new tab, and
            // its scroll replaces the one left by a longer tab.
            cardScroll[RollLayer::exportPanel] = exportPanelFit().scroll; // no further than this tab's end
            repaint();
            return true;
        }
    if (l.cancel.contains (p))
    {
        close();
        return true;
    }

    // The action button is one rectangle for all three tabs, so exportTab decides what it does. A
    // press that matches nothing falls through to the repaint and is still handled.
    if (exportTab == 0)
    {
        // The bend buttons and switches count only while the format resolves to MPE, as they are
        // not drawn otherwise. At 96 a press on plus leaves 96, and at 1 a press on minus leaves
        // 1.
        if (l.standardRow.contains (p))
            exportMidiFormat = 0;
        else if (l.mpeRow.contains (p))
            exportMidiFormat = 1;
        else if (resolveExportMidiFormat() == 1 && (l.bendMinus.contains (p) || l.bendPlus.contains (p)))
            exportBendRange = juce::jlimit (vt::roll::minExportBendRange, vt::roll::maxExportBendRange,
                                            exportBendRange + (l.bendPlus.contains (p) ? 1 : -1));
        else if (resolveExportMidiFormat() == 1 && l.switches[0].contains (p))
            exportIncludePressure = ! exportIncludePressure;
        else if (resolveExportMidiFormat() == 1 && l.switches[1].contains (p))
            exportIncludeSlide = ! exportIncludeSlide;
        else if (resolveExportMidiFormat() == 1 && l.switches[2].contains (p))
            exportIncludePan = ! exportIncludePan;
        else if (l.dragArea.contains (p))
        {
            exportDragArmed = true; // the drag-out starts once the pointer moves
            return true;
        }
        else if (l.action.contains (p))
        {
            const int format = resolveExportMidiFormat();
            // Closed before the callback runs, so onExportMidi already finds exportPanelOpen
            // false; the Audio and Sketch actions keep the same order.
            close();
            if (onExportMidi)
                onExportMidi (format);
            return true;
        }
    }
    else if (exportTab == 1 && l.action.contains (p))
    {
        // Without an instrument the button stays inert; the amber box says why.
        if (! isAudioExportAvailable())
            return true;
        close();
        if (onExportAudio)
            onExportAudio();
        return true;
    }
    else if (exportTab == 2 && l.action.contains (p))
    {
        close();
        if (onSaveSketch)
            onSaveSketch();
        return true;
    }
    repaint();
    return true;
}

bool PianoRollEditor::hoverExportPanel (const PointerEvent& e)
{
    if (! exportPanelOpen)
        return false;
    const auto l = currentExportPanelLayout();
    const auto fit = exportPanelFit();
    // False on the other tabs, so a highlight left over from the MIDI tab is cleared by the next
    // move.
    const bool over = exportTab == 0 && l.dragArea.contains (fit.toNaturalOrOff (e.position));
    if (over != exportDragHover)
    {
        exportDragHover = over;
        // The 2 px margin takes in the outer half of the outline, which is drawn outside the
        // rectangle.
        repaint (fit.toShown (l.dragArea).expanded (2.0f).getSmallestIntegerContainer());
    }
    setMouseCursor (over ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
    return true;
}

bool PianoRollEditor::dragExportPanel (const PointerEvent& e)
{
    if (! exportPanelOpen)
        return false;
    // One drag-out per press, and only from a press on the drag area.
    if (exportTab != 0 || exportDragStarted || ! exportDragArmed
        || e.position.getDistanceFrom (exportPressPosition) <= dragOutThreshold)
        return true;
    // Set before writing, so a failed write is not tried again on every further move of the same
    // press.
    exportDragStarted = true;
    if (processor == nullptr)
        return true;
    juce::String error;
    const auto file = resolveExportMidiFormat() == 1 ? writeMpeMidiExportFile (*processor, exportMpeOptions(), &error)
                                                     : writeMidiExportFile (*processor, &error);
    // On failure only the last line of the error is shown; an error without a line break is shown
    // whole.
    if (file != juce::File() && file.existsAsFile())
        environment->startExternalFileDrag (file);
    else if (error.isNotEmpty())
        showHint ("Failed to write MIDI file", error.fromLastOccurrenceOf ("\n", false, false));
    repaint();
    return true;
}

// After a press that closed the panel this returns false, since exportPanelOpen is already cleared
// by then.
bool PianoRollEditor::releaseExportPanel()
{
    exportDragStarted = false;
    exportDragArmed = false;
    return exportPanelOpen;
}
