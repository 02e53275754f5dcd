/*
 * Turns pointer events into changes of the scan and the roll. A press is tested against the
 * rectangle last painted, taken back to the panel's natural layout, and then starts a header drag
 * or goes to pressControl. scanPanelDragging and scanSliderGrabbed carry the gesture from the
 * press through the drags until releaseOverlayPanels resets them. Slider drags on the look only
 * mark the image as stale, and serveScanOverlay renders it later, so a fast drag does not render
 * for each event. Menus and prompts answer through callbacks that check whether the roll still
 * exists.
 */
#include "pianoroll/PianoRollEditor.h"

#include "analysis/AudioScan.h"
#include "pianoroll/panels/ImageOverlayPanel.h"
#include "pianoroll/panels/ScanOverlayPanel.h"

#include <algorithm>
#include <array>
#include <utility>

// Presses, drags and menus of the scan panel. Changing the look renders the spectrogram
// again; changing the analysis (tune, resolution, tempo, offset) scans the file again.

namespace vt::roll
{
// Gathers the roll's state for layoutScanPanel. Without a scan the size label is empty, and
// without a stored scroll position the scroll is 0, so this can be called in either state. The two
// corner buttons are passed as the areas the panel's home has to keep clear.
ScanPanelLayout scanPanelLayout (const PianoRollEditor& roll)
{
    const auto label = roll.audioScan != nullptr ? roll.audioScan->getFftSizeLabel() : juce::String();
    const auto scroll = roll.cardScroll.find (RollLayer::audioScanCards);
    const auto corners = roll.currentSideBarLayout();
    return layoutScanPanel (roll.getGridBounds(), roll.scanPanelOffsetX, roll.scanPanelOffsetY, roll.scanPanelCollapsed, scanFftTextWidth (label),
                            scroll != roll.cardScroll.end() ? scroll->second : 0, { corners.help, corners.link });
}

namespace
{
using Rect = juce::Rectangle<float>;
using SafeRoll = juce::Component::SafePointer<PianoRollEditor>;

// The right and bottom edges do not count as inside, so two boxes that touch never both claim a
// press.
bool hits (const Rect& r, juce::Point<float> p) noexcept { return r.getWidth() > 0.0f && r.getHeight() > 0.0f && r.contains (p); }

/** A slider's track takes presses 5 px above and below it. */
bool onTrack (const Rect& track, juce::Point<float> p) noexcept { return hits (track.expanded (2.0f, 5.0f), p); }

// The pointer's place on a track as 0..1, held at the ends: 91 px into a 182 px track gives 0.5,
// and 300 px gives 1. The track must have a width, as it is the divisor.
float along (const Rect& track, float x) noexcept { return std::clamp ((x - track.getX()) / track.getWidth(), 0.0f, 1.0f); }

/** The offset that puts the panel where it stands, so a drag moves it from there even after
    the grid shrank or a drag pushed it against an edge. */
void keepOffsetAsShown (PianoRollEditor& roll, const ScanPanelLayout& l)
{
    // The layout may have moved the panel away from home plus offset to keep it in the grid. With
    // home at 600 and the panel standing at 580, the stored offset becomes -20, whatever it was
    // before.
    roll.scanPanelOffsetX = l.panel.getX() - l.home.x;
    roll.scanPanelOffsetY = l.panel.getY() - l.home.y;
}

/** After a change of the analysis the scan runs again and the roll's timer shows it. */
void rescanShown (PianoRollEditor& roll)
{
    // The new setting must be stored before this is called, and the scan must exist; the callers
    // see to both.
    roll.audioScan->rescan();
    roll.startTimer (PianoRollEditor::timerIntervalMs);
    roll.repaint();
}

// Converts a track position to the scan's own range, the reverse of the painter: 0.5 becomes -45
// dB, an opacity of 0.5 or a brightness of 2. A press passes now = true and sees the image at
// once; a drag passes false.
void setLook (PianoRollEditor& roll, int slider, float v, bool now)
{
    auto& scan = *roll.audioScan;
    if (slider == 0)
        scan.setThresholdDb (-90.0f + 90.0f * v);
    else if (slider == 1)
        scan.setOverlayOpacity (v);
    else
        scan.setBrightness (4.0f * v);
    if (now)
        scan.rebuildImage();
    else
    {
        // The flag is only acted on by serveScanOverlay, so the timer has to be awake for the new
        // look to appear.
        roll.scanImageDirty = true;
        roll.wakeTimer();
    }
}

void showPanelMenu (PianoRollEditor& roll, juce::Point<float> at)
{
    juce::PopupMenu menu;
    menu.addItem (1, roll.scanPanelCollapsed ? "Show Settings" : "Hide Settings");
    menu.addItem (2, roll.scanPanelLocked ? "Unlock" : "Lock");
    // The menu's answer can arrive after the roll is gone; the safe pointer is then null and the
    // callback returns.
    SafeRoll safe (&roll);
    roll.getEnvironment().showMenu (roll, menu, at, [safe] (int id) {
        if (safe == nullptr)
            return;
        if (id == 1)
            safe->scanPanelCollapsed = ! safe->scanPanelCollapsed;
        else if (id == 2)
            safe->scanPanelLocked = ! safe->scanPanelLocked;
        safe->repaint();
    });
}

void showFftMenu (PianoRollEditor& roll, juce::Point<float> at)
{
    juce::PopupMenu menu;
    const int current = roll.audioScan->getFftSizeIndex();
    // Each id is the size's index plus 1, because a popup menu keeps 0 for "nothing chosen". The
    // list is in order of size, not of index: 512 has index 4 but stands first.
    static constexpr std::array<std::pair<int, const char*>, 5> sizes { { { 5, "512" }, { 1, "1024" }, { 2, "2048" }, { 3, "4096" }, { 4, "8192" } } };
    for (const auto& [id, text] : sizes)
        menu.addItem (id, text, true, id == current + 1);
    SafeRoll safe (&roll);
    roll.getEnvironment().showMenu (roll, menu, at, [safe] (int id) {
        // Also ends here when the size in use is picked again, which spares a full scan with the
        // same result.
        if (safe == nullptr || safe->audioScan == nullptr || id < 1 || id > 5 || id - 1 == safe->audioScan->getFftSizeIndex())
            return;
        safe->audioScan->setFftSizeIndex (id - 1);
        rescanShown (*safe);
    });
}

void promptBpm (PianoRollEditor& roll)
{
    const double bpm = roll.audioScan->getAudioBpm();
    SafeRoll safe (&roll);
    // The scan is tested again, as it may have gone while the prompt was open. A text that changes
    // nothing, reported as false, starts no new scan.
    promptForValue (roll, makeAudioBpmPrompt (bpm), [safe] (const juce::String& text) {
        if (safe != nullptr && safe->audioScan != nullptr && applyAudioBpmText (*safe->audioScan, text))
            rescanShown (*safe);
    });
}

void promptOffset (PianoRollEditor& roll)
{
    SafeRoll safe (&roll);
    promptForValue (roll, makeAudioOffsetPrompt (roll.audioScan->getAudioOffsetBeats()), [safe] (const juce::String& text) {
        if (safe != nullptr && safe->audioScan != nullptr && applyAudioOffsetText (*safe->audioScan, text))
            rescanShown (*safe);
    });
}

/** The controls below the header; false when the press hit none. */
bool pressControl (PianoRollEditor& roll, const ScanPanelLayout& l, juce::Point<float> p)
{
    // The point is in natural coordinates, like the layout's rectangles. The first control hit
    // takes the press, and a slider hit also notes its number so that later drags continue it.
    auto& scan = *roll.audioScan;
    for (int i = 0; i < 3; ++i)
        if (onTrack (l.sliderTracks[static_cast<size_t> (i)], p))
        {
            roll.scanSliderGrabbed = i;
            setLook (roll, i, along (l.sliderTracks[static_cast<size_t> (i)], p.x), true);
            return true;
        }
    if (hits (l.fftButton, p))
    {
        // A menu opens in the roll's coordinates, so the shift that was taken off the press is
        // added again: a natural y of 300 with a bodyShift of -40 opens it at 260.
        showFftMenu (roll, p + juce::Point<int> (l.fit.shiftX, l.fit.bodyShift).toFloat()); // where the pointer is
        return true;
    }
    if (hits (l.bpmBox, p))
    {
        promptBpm (roll);
        return true;
    }
    if (hits (l.offsetBox, p))
    {
        promptOffset (roll);
        return true;
    }
    if (hits (l.octaveMinus, p) || hits (l.octavePlus, p))
    {
        // One octave per press, held within -4..4. Only the image is rendered again here, while
        // the tuning below needs a new scan.
        scan.setOctaveShift (std::clamp (scan.getOctaveShift() + (hits (l.octavePlus, p) ? 1 : -1), -4, 4));
        scan.rebuildImage();
        return true;
    }
    if (hits (l.tuneMinus, p) || hits (l.tunePlus, p))
    {
        // Steps of 1 Hz, held within 420..460.
        scan.setReferenceHz (std::clamp (scan.getReferenceHz() + (hits (l.tunePlus, p) ? 1.0f : -1.0f), 420.0f, 460.0f));
        rescanShown (roll);
        return true;
    }
    // The switch takes presses 2 px around it, and its label works as part of it.
    if (hits (l.audioSwitch.expanded (2.0f), p) || hits (l.audioLabel, p))
    {
        scan.setReferencePlaybackOn (! scan.isReferencePlaybackOn());
        return true;
    }
    // Tested only while playback is on, since the track is not drawn otherwise. Its number is 4,
    // which is why the sliders after it do not keep their track index.
    if (scan.isReferencePlaybackOn() && onTrack (l.volumeTrack, p))
    {
        roll.scanSliderGrabbed = 4;
        scan.setReferenceGain (along (l.volumeTrack, p.x));
        return true;
    }
    if (hits (l.traceSwitch.expanded (2.0f), p) || hits (l.traceLabel, p))
    {
        roll.scanTraceOn = ! roll.scanTraceOn;
        return true;
    }
    for (int i = 3; i < 5; ++i)
        if (onTrack (l.sliderTracks[static_cast<size_t> (i)], p))
        {
            // Tracks 3 and 4 are noted as 5 and 6, because 4 stands for the volume; dragScanPanel
            // takes the 2 off again.
            roll.scanSliderGrabbed = i + 2;
            (i == 3 ? roll.scanSmoothing : roll.scanQuantize) = along (l.sliderTracks[static_cast<size_t> (i)], p.x);
            return true;
        }
    if (hits (l.convertButton, p))
    {
        // Start and stop share this one call; the button's text alone tells them apart here.
        roll.convertScanToNotes();
        return true;
    }
    if (hits (l.clearButton, p))
    {
        // Cancelling is requested before the data is cleared, and the reference audio is switched
        // off along with it.
        scan.requestCancel();
        scan.clear();
        scan.setReferencePlaybackOn (false);
        return true;
    }
    return false;
}
} // namespace

// True means the press is used up, even when it hit an empty part of the panel; false lets the
// caller offer it to something else. The order matters: a right press is served before the lock is
// tested, or a locked panel could not be unlocked from its menu.
bool pressScanPanel (PianoRollEditor& roll, const PointerEvent& e)
{
    if (roll.audioScan == nullptr || ! hits (roll.scanPanelBounds, e.position))
        return false;
    // Where the Stamp panel stands over it, the press is the Stamp panel's.
    if (roll.coveredAt (RollLayer::audioScanCards, e.position))
        return false;
    if (e.isRight())
    {
        roll.stampPanelOverScan = false;
        showPanelMenu (roll, e.position);
        return true;
    }
    if (roll.scanPanelLocked)
        return false;
    // Pressed, it comes in front of the Stamp panel.
    roll.stampPanelOverScan = false;
    // The controls answer where they are shown: the press is taken back to the panel's own
    // layout, past its scroll.
    const auto l = scanPanelLayout (roll);
    // No natural point means the press is on the panel but on none of its parts as shown; it is
    // still used up.
    const auto natural = l.fit.toNatural (e.position);
    if (! natural.has_value())
        return true;
    const auto p = *natural;
    // The hidden resolution button of a collapsed panel takes no press.
    if (p.y < l.panel.getY() + 26.0f && ! hits (l.fftButton, p))
    {
        roll.scanPanelDragging = true;
        // Has to come before the next line, which reads the offsets this sets. The pointer minus
        // the offset stays constant during the drag: a press at 500 with offset -20 stores 520,
        // and moving to 510 gives offset -10.
        keepOffsetAsShown (roll, l);
        roll.scanPanelDragOffset = e.position - juce::Point<float> (roll.scanPanelOffsetX, roll.scanPanelOffsetY);
        return true;
    }
    if (! roll.scanPanelCollapsed && pressControl (roll, l, p))
        roll.repaint();
    return true;
}

bool dragScanPanel (PianoRollEditor& roll, const PointerEvent& e)
{
    auto p = e.position;
    if (roll.scanPanelDragging)
    {
        roll.scanPanelOffsetX = p.x - roll.scanPanelDragOffset.x;
        roll.scanPanelOffsetY = p.y - roll.scanPanelDragOffset.y;
        // The layout is worked out with the raw offset, and the place it allows is stored. As each
        // event starts from the pointer and not from the last offset, a panel held at an edge
        // leaves it only when the pointer comes back far enough.
        keepOffsetAsShown (roll, scanPanelLayout (roll));
        roll.repaint();
        return true;
    }
    // A slider drag needs the scan, which may have been removed since the press.
    if (roll.scanSliderGrabbed < 0 || roll.audioScan == nullptr)
        return false;
    const auto l = scanPanelLayout (roll);
    // Only across: the pointer may leave the panel while it holds a slider.
    p.x -= static_cast<float> (l.fit.shiftX);
    // 0 to 2 are the look sliders, 4 is the volume, and 5 and 6 are tracks 3 and 4.
    const int s = roll.scanSliderGrabbed;
    if (s <= 2)
        setLook (roll, s, along (l.sliderTracks[static_cast<size_t> (s)], p.x), false);
    else if (s == 4)
        roll.audioScan->setReferenceGain (along (l.volumeTrack, p.x));
    else if (s == 5 || s == 6)
        (s == 5 ? roll.scanSmoothing : roll.scanQuantize) = along (l.sliderTracks[static_cast<size_t> (s - 2)], p.x);
    roll.repaint();
    return true;
}

// The scan panel is asked first; the image panel's slider is looked at only when no scan drag
// runs.
bool dragOverlayPanels (PianoRollEditor& roll, const PointerEvent& e)
{
    if (dragScanPanel (roll, e))
        return true;
    if (roll.imageSliderGrabbed < 0)
        return false;
    const auto l = imagePanelLayout (roll);
    const int s = roll.imageSliderGrabbed;
    setImageSlider (roll, s, imageSliderValue (s, (e.position.x - l.trackX) / l.trackWidth, static_cast<float> (roll.timelineBeats)));
    roll.repaint();
    return true;
}

// Resets all three drags, whichever one ran. scanImageDirty is left alone, so the last slider
// position is still rendered at the next tick.
void releaseOverlayPanels (PianoRollEditor& roll)
{
    roll.scanSliderGrabbed = -1;
    roll.scanPanelDragging = false;
    roll.imageSliderGrabbed = -1;
}
} // namespace vt::roll

#include "pianoroll/tools/AudioTrace.h"

void vt::roll::serveScanOverlay (PianoRollEditor& roll)
{
    if (roll.scanImageDirty)
    {
        // However many drag events came since the last tick, they cost one rendering. If the scan
        // is gone, the request is simply dropped.
        roll.scanImageDirty = false;
        if (roll.audioScan != nullptr)
            roll.audioScan->rebuildImage();
        roll.repaint();
    }
    // Called on each tick, whether or not the image was stale; the retracing has its own test of
    // what is due.
    retraceIfDue (roll);
}

// True while a trace runs or an image waits to be rendered, the two kinds of work serveScanOverlay
// does.
bool vt::roll::scanOverlayNeedsTicks (const PianoRollEditor& roll) noexcept { return roll.audioTraceActive || roll.scanImageDirty; }
