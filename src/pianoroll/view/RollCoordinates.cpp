/*
 * Connects the editor's live fields to the pure view calculations. Each coordinate call copies
 * size, zoom, scroll and layout into a fresh RollGeometry and asks it, so a changed field counts
 * from the next call. The layout updates write the toolbar height, grid top and keyboard width
 * which that copy then reads. Timeline length and playback end are gathered into input structs and
 * worked out by free functions, and edge scrolling writes the scroll fields back.
 */
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/KeyboardMidiDialog.h"

#include "analysis/AudioScan.h"
#include "core/VeltrancioAudioProcessor.h"
#include "services/Fonts.h"
#include "pianoroll/panels/scales/ChordDetection.h"
#include "pianoroll/view/Timeline.h"

#include <algorithm>
#include <cmath>

// A field added to RollGeometry must be copied here too, or every conversion uses its default.
RollGeometry PianoRollEditor::getGeometry() const noexcept
{
    RollGeometry g;
    g.width = getWidth();
    g.height = getHeight();
    g.keyboardWidth = keyboardWidth;
    g.gridTop = gridTop;
    g.zoomX = zoomX;
    g.zoomY = zoomY;
    g.scrollX = scrollX;
    g.scrollY = scrollY;
    g.timelineBeats = timelineBeats;
    g.exprPanelCollapsedHeight = exprPanelCollapsedHeight;
    g.exprPanelExpanded = exprPanelExpanded;
    g.exprPanelHeight = exprPanelHeight;
    return g;
}

int PianoRollEditor::yToPitch (float y) const noexcept { return getGeometry().yToPitch (y); }
float PianoRollEditor::pitchToY (int pitch) const noexcept { return getGeometry().pitchToY (pitch); }
double PianoRollEditor::xToBeat (float x) const noexcept { return getGeometry().xToBeat (x); }
float PianoRollEditor::beatToX (double beat) const noexcept { return getGeometry().beatToX (beat); }
double PianoRollEditor::pixelsToSemitones (float dy) const noexcept { return getGeometry().pixelsToSemitones (dy); }
float PianoRollEditor::semitonesToPixels (double s) const noexcept { return getGeometry().semitonesToPixels (s); }
float PianoRollEditor::getVisibleRowCount() const noexcept { return getGeometry().visibleRows(); }
float PianoRollEditor::getVisibleBeatCount() const noexcept { return getGeometry().visibleBeats(); }
float PianoRollEditor::getRowHeight() const noexcept { return getGeometry().rowHeight(); }
float PianoRollEditor::getPixelsPerBeat() const noexcept { return getGeometry().pixelsPerBeat(); }
float PianoRollEditor::getExprPanelTotalHeight() const noexcept { return getGeometry().exprPanelTotalHeight(); }
juce::Rectangle<float> PianoRollEditor::getGridBounds() const noexcept
{
    // The override replaces the grid only for callers of this method; the panel header and
    // velocity lane below still take their place from the geometry's own grid.
    return gridBoundsOverride ? *gridBoundsOverride : getGeometry().gridBounds();
}
juce::Rectangle<float> PianoRollEditor::getExprPanelHeaderBounds() const noexcept { return getGeometry().exprPanelHeaderBounds(); }
juce::Rectangle<float> PianoRollEditor::getVelocityLaneBounds() const noexcept { return getGeometry().velocityLaneBounds(); }

RollGlobalOptions PianoRollEditor::globalOptions() const
{
    return environment->globalOptions();
}

// Only the toolbar follows the UI scale. At scale 1 with a docked navigator, gridTop is 52 + 22 +
// 26 = 100; hidden or floating, the navigator takes no height and gridTop is 78.
void PianoRollEditor::updateLayoutMetrics()
{
    const float s = globalOptions().uiScaleFactor();
    toolbarHeight = static_cast<int> (52.0f * s);
    navigatorStripHeight = navigatorShown && ! navigatorFloating ? 22 : 0;
    gridTop = toolbarHeight + navigatorStripHeight + 26;
    if (keyboardMidiDialog != nullptr)
        keyboardMidiDialog->setScale (s);
}

void PianoRollEditor::updateKeyboardWidth()
{
    // 40 px is the least width, and it also wins over the one-third cap: a 900 px roll allows up
    // to 300, a 90 px roll still gets 40.
    int width = 40;
    const auto nameFont = vt::fonts::make (vt::fonts::Weight::semiBold, 10.0f);
    for (const auto& [pitch, setting] : customNoteSettings)
        if (setting.name.isNotEmpty())
            width = std::max (width, static_cast<int> (nameFont.getStringWidthFloat (setting.name)) + 10);
    // A root-dependent tuning writes ratios beside the names.
    if (tuningSnapOn && processor != nullptr)
    {
        // Row height is measured from gridTop, so the layout metrics should be current before this
        // runs. The font height stays at least 1 even when rows shrink to nothing.
        const float h = std::min (getRowHeight() - 1.0f, 12.0f);
        const auto ratioFont = vt::fonts::make (vt::fonts::Weight::semiBold, std::max (1.0f, h));
        width = std::max (width, static_cast<int> (ratioFont.getStringWidthFloat ("G#5  11/8")) + 12);
    }
    // However long the names, the grid keeps two thirds of the roll (the labels end in "...").
    if (getWidth() > 0)
        width = std::min (width, std::max (40, getWidth() / 3));
    keyboardWidth = width;
}

double PianoRollEditor::notesLastEnd() const
{
    // The memo is keyed by the notes revision, so an edit that leaves the revision unchanged could
    // be answered with an old end.
    return lastNoteEndMemo.get (notesRevision(), [this] { return vt::roll::lastNoteEnd (notes); });
}

// Not a plain getter: the expanded length is stored back and becomes an input of the next call, so
// even a paint that asks for the length updates it.
int PianoRollEditor::computeTimelineLength()
{
    vt::roll::TimelineInputs in;
    // A scanned audio file's end extends the content like a note's.
    in.contentEnd = notesLastEnd();
    // An infinite end would win the max below, so only a finite one is taken.
    if (audioScan != nullptr && audioScan->hasImage() && std::isfinite (audioScan->getEndBeat()))
        in.contentEnd = std::max (in.contentEnd, audioScan->getEndBeat());
    in.zoomX = zoomX;
    in.scrollX = scrollX;
    in.autoExpand = globalOptions().autoExpandTimeline;
    in.expandedTimelineBeats = expandedTimelineBeats;
    const auto result = vt::roll::computeTimelineLength (in);
    expandedTimelineBeats = result.expandedTimelineBeats;
    return result.beats;
}

double PianoRollEditor::getPlaybackEndBeat() const
{
    vt::roll::PlaybackEndInputs in;
    in.loopMarkerDisabled = loopMarkerDisabled;
    in.loopEndManual = loopEndManual;
    in.loopEndBeat = loopEndBeat;
    // Without a processor nothing counts as armed, but a perform recording still counts as
    // recording while playing.
    const bool recordingArmed = processor != nullptr && processor->recordingState.armed.load();
    in.playingWhileRecording = isPlaying.load() && (recordingArmed || performRecording);
    in.recordingEndBeat = recordingEndBeat;
    in.hasNotes = ! notes.empty();
    in.lastNoteEnd = notesLastEnd();
    return vt::roll::playbackEndBeat (in);
}

juce::String PianoRollEditor::getPlayheadChordText() const
{
    return vt::roll::getChordAndKeyText (notes, playheadBeat.load());
}

// Each call moves the view one step, growing with the square of the depth into a 60 px band. At 30
// px deep, f is 0.5 and scrollX moves 0.25 * 0.35 = 0.0875 beats; at the edge or beyond it moves
// the full 0.35.
void PianoRollEditor::autoScrollNearEdges (float x, float y)
{
    constexpr float band = 60.0f;
    const auto f = [] (float d) { return std::clamp (d / band, 0.0f, 1.0f); };
    const auto grid = getGridBounds();
    const auto left = static_cast<float> (keyboardWidth);
    if (x < left + band)
        scrollX = std::max (0.0f, scrollX - std::pow (f (left + band - x), 2.0f) * 0.35f);
    // Tested apart from the left band: in a grid narrower than 120 px the bands overlap and their
    // steps work against each other.
    if (x > grid.getRight() - band)
        scrollX += std::pow (f (x - (grid.getRight() - band)), 2.0f) * 0.35f;
    if (y < static_cast<float> (gridTop) + band)
        scrollY = std::max (0.0f, scrollY - std::pow (f (static_cast<float> (gridTop) + band - y), 2.0f) * 0.3f);
    if (y > grid.getBottom() - band)
        scrollY += std::pow (f (y - (grid.getBottom() - band)), 2.0f) * 0.3f;
    // The right and bottom steps have no upper limit of their own, so both scrolls are clamped
    // once all steps are done.
    const auto geometry = getGeometry();
    scrollX = geometry.clampScrollX (scrollX);
    scrollY = geometry.clampScrollY (scrollY);
}
