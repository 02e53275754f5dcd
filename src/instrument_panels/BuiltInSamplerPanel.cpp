/*
 * Handles the input of a sampler panel and keeps its picture in step with the sampler. The mouse
 * callbacks pass plain positions to press, dragTo, release and wheel; press tests the hit areas in
 * a fixed order and records what was grabbed in markerDrag, panning or activeControl, dragTo acts
 * on that record and release clears it. Files reach loadFile from the chooser or from a drop. A
 * timer compares digests of the shown state, so changes made elsewhere also lead to a repaint.
 */
#include "instrument_panels/BuiltInSamplerPanel.h"

#include "instrument_panels/PanelPainting.h"
#include "instrument_panels/PanelScroll.h"
#include "instrument_panels/SampleFiles.h"
#include "instrument_panels/SamplerControls.h"
#include "instruments/sampler/BuiltInSampler.h"
#include "services/PopupClosing.h"

using namespace vt::panels;

BuiltInSamplerPanel::BuiltInSamplerPanel()
{
    setName ("BuiltInSamplerPanel");
    setWantsKeyboardFocus (true);
    startTimer (timerIntervalMs);
}

BuiltInSamplerPanel::~BuiltInSamplerPanel() { stopTimer(); }

void BuiltInSamplerPanel::timerCallback()
{
    // Hidden, it has nothing to follow: its next paint, when it shows again, restarts the timer.
    if (! isShowing())
    {
        stopTimer();
        return;
    }
    const auto digest = sampler != nullptr ? samplerShownDigest (*sampler) : 0;
    const bool changed = digest != shownDigest;
    shownDigest = digest;
    if (changed)
        repaint();
    // Each unchanged tick counts up to quietTicksBeforeRest, where the timer drops to
    // restIntervalMs; one change resets the count and brings back the faster rate. The timer is
    // restarted only when the interval differs, because startTimer begins the countdown anew.
    quietTicks = changed ? 0 : std::min (quietTicks + 1, quietTicksBeforeRest);
    if (const int wanted = quietTicks < quietTicksBeforeRest ? timerIntervalMs : restIntervalMs; getTimerInterval() != wanted)
        startTimer (wanted);
}

bool BuiltInSamplerPanel::keyPressed (const juce::KeyPress& key) { return forwardSpaceToEditor (*this, key); }

void BuiltInSamplerPanel::mouseDown (const juce::MouseEvent& e)
{
    // A component must be showing to take the keyboard focus, which it needs for keyPressed to be
    // called.
    if (isShowing())
        grabKeyboardFocus();
    press (e.position);
}

void BuiltInSamplerPanel::mouseDrag (const juce::MouseEvent& e) { dragTo (e.position, e.mods.isShiftDown()); }
void BuiltInSamplerPanel::mouseUp (const juce::MouseEvent&) { release(); }

void BuiltInSamplerPanel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    wheel (e.position, wheelTurn (w));
}

bool BuiltInSamplerPanel::loadFile (const juce::String& path)
{
    if (sampler == nullptr)
        return false;
    // An empty message means the check found no objection, and only then is the sampler asked to
    // load. The assignment also drops the message of an earlier attempt, so after a successful
    // load loadMessage is empty.
    loadMessage = checkSampleFile (path);
    bool loaded = false;
    if (loadMessage.isEmpty())
    {
        loaded = sampler->loadSampleFile (path);
        if (! loaded)
            loadMessage = "Unreadable audio file";
    }
    if (loadMessage.isNotEmpty())
        loadMessage = juce::File (path).getFileName() + ": " + loadMessage;
    repaint();
    return loaded;
}

void BuiltInSamplerPanel::forgetLoadMessage()
{
    loadMessage = {};
    repaint();
}

void BuiltInSamplerPanel::launchLoadChooser()
{
    // The choice may arrive after the panel is gone, so the callback holds a SafePointer instead
    // of this. A result that is not an existing file, such as an empty File, loads nothing.
    juce::Component::SafePointer<BuiltInSamplerPanel> safe (this);
    const auto onChosen = [safe] (const juce::File& f) {
        if (safe != nullptr && f.existsAsFile())
            safe->loadFile (f.getFullPathName());
    };
    if (chooseSampleFile)
    {
        chooseSampleFile (onChosen);
        return;
    }
    // The window is held in a member so that it outlives this call; a new launch replaces the
    // previous one.
    fileChooser = std::make_unique<vt::platform::FileChooserWindow> (
        vt::platform::ChooserSpec { "Load Sample", {}, "*.wav;*.aif;*.aiff;*.flac;*.ogg;*.mp3" });
    fileChooser->launch (onChosen);
}

void BuiltInSamplerPanel::showRootMenu()
{
    const auto area = localAreaToGlobal (layout.rootBox.toNearestInt());
    juce::Component::SafePointer<BuiltInSamplerPanel> safe (this);
    // Trimming the area by its full height leaves a strip of zero height at the box's bottom edge,
    // so a box at y = 100 with height 20 gives the menu a target at y = 120. The sampler must be
    // set on entry, which press checks, and is tested again when the choice arrives because it may
    // have changed meanwhile.
    vt::ui::showMenuRepaintingBehind (buildRootNoteMenu (samplerRootNote (*sampler)),
                        juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (area.withTrimmedTop (area.getHeight())),
                        [safe] (int id) {
                            if (safe != nullptr && safe->sampler != nullptr && applyRootNoteChoice (*safe->sampler, id))
                                safe->repaint();
                        });
}

void BuiltInSamplerPanel::press (juce::Point<float> p)
{
    // The load button and the synth switch come before the null test below, so switching to the
    // synth works even without a sampler.
    if (layout.loadButton.contains (p))
    {
        if (sampler != nullptr)
            launchLoadChooser();
        return;
    }
    if (layout.synthSwitch.contains (p))
    {
        if (onSwitchToSynth)
            onSwitchToSynth();
        return;
    }
    if (sampler == nullptr || layout.samplerSwitch.contains (p))
        return;
    if (layout.rootBox.contains (p))
        return showRootMenu();
    if (layout.powerHit.contains (p))
    {
        sampler->setFilterEnabled (! sampler->isFilterEnabled());
        repaint();
        return;
    }
    // The crossfade handle sits inside the loop end's grab area: the small handle is tried
    // first, or it could never be grabbed.
    const std::pair<const juce::Rectangle<float>*, int> markerAreas[] {
        { &markers.crossfade, 5 }, { &markers.start, 1 }, { &markers.end, 2 }, { &markers.loopStart, 3 }, { &markers.loopEnd, 4 }
    };
    // Markers are tried before the waveform, whose panning would otherwise take the press wherever
    // the areas overlap. An empty area cannot be grabbed. The id stored here selects the case in
    // dragMarker, and 0 means no marker.
    for (const auto& [area, id] : markerAreas)
        if (! area->isEmpty() && area->contains (p))
        {
            markerDrag = id;
            dragAnchor = p.x;
            return;
        }
    if (layout.waveform.contains (p))
    {
        panning = true;
        panStartX = p.x;
        // Every pan step is computed from the view at the press and the total distance moved, so
        // rounding does not build up during the drag.
        viewAtPan = view;
        return;
    }
    for (const auto& k : knobHits)
        if (k.area.contains (p))
        {
            activeControl = k.controlId;
            // Two references are kept: pressY stays fixed for stepped knobs, which count from
            // valueAtPress, while dragAnchor follows the pointer for the others. Clearing
            // wheelRest keeps a leftover part of an earlier wheel turn out of later ones.
            dragAnchor = pressY = p.y;
            valueAtPress = steppedSamplerKnobValue (*sampler, k.controlId);
            wheelRest = {};
            return;
        }
    for (const auto& s : selectorHits)
        if (s.area.contains (p))
        {
            clickSamplerSelector (*sampler, s.controlId);
            repaint();
            activeControl = s.controlId;
            dragAnchor = p.y;
            return;
        }
}

void BuiltInSamplerPanel::dragTo (juce::Point<float> p, bool shift)
{
    if (sampler == nullptr)
        return;
    const auto* sample = sampler->getCurrentSample();
    if (panning)
    {
        if (sample != nullptr && sample->length >= 1 && layout.waveform.getWidth() > 0.0f)
        {
            view = panView (viewAtPan, sample->length, p.x - panStartX, layout.waveform.getWidth());
            repaint();
        }
        return;
    }
    if (markerDrag == 0)
    {
        // OCT and SEMI count from the press: a slow drag adds up to its steps.
        if (isSteppedSamplerKnob (activeControl))
        {
            const auto before = steppedSamplerKnobValue (*sampler, activeControl);
            dragSteppedSamplerKnob (*sampler, activeControl, valueAtPress, pressY - p.y);
            if (steppedSamplerKnobValue (*sampler, activeControl) != before)
                repaint();
        }
        else if (activeControl >= 0 && std::abs (p.y - dragAnchor) >= 2.0f)
        {
            // Upward movement gives a positive delta: from an anchor of 100, a pointer at 97 sends
            // 3 and the anchor becomes 97. Movements under 2 pixels leave the anchor alone, so
            // slow ones add up until they count.
            setParameter (activeControl, dragAnchor - p.y);
            dragAnchor = p.y;
        }
        return;
    }
    dragMarker (p, shift);
}

void BuiltInSamplerPanel::dragMarker (juce::Point<float> p, bool shift)
{
    const auto* sample = sampler->getCurrentSample();
    if (sample == nullptr || sample->length < 1 || layout.waveform.getWidth() <= 0.0f)
        return;
    const int length = sample->length;
    const int raw = frameAtX (view, length, p.x - layout.waveform.getX(), layout.waveform.getWidth());
    // The crossfade handle never snaps: it sets a length, not a position.
    const int snapped = shift && markerDrag != 5 ? std::clamp (sample->findNearestZeroCrossing (raw), 0, length) : raw;
    // The region is read afresh on each step, so the edge that is not being dragged is passed back
    // with its current value.
    const auto region = sample->getRegion();
    switch (markerDrag)
    {
        // An end marker of 0 or less is replaced by the sample length: with 48000 frames and no
        // end set, dragging the start to 1000 sets the region 1000 to 48000.
        case 1: sampler->setPlayRegion (snapped, region.endMarker > 0 ? region.endMarker : length); break;
        case 2: sampler->setPlayRegion (region.startMarker, snapped); break;
        case 3: sampler->setLoopPoints (snapped, region.loopEnd); break;
        case 4: sampler->setLoopPoints (region.loopStart, snapped); break;
        // The length is measured back from the loop end: with the loop end at 40000, a handle at
        // 38500 gives 1500 frames.
        case 5: sampler->setCrossfadeLength (region.loopEnd - raw); break;
        default: return;
    }
    repaint();
}

void BuiltInSamplerPanel::release()
{
    activeControl = -1;
    markerDrag = 0;
    panning = false;
}

void BuiltInSamplerPanel::wheel (juce::Point<float> p, float dy)
{
    if (sampler == nullptr)
        return;
    const float viewH = static_cast<float> (getHeight());
    const bool scrolls = layout.contentHeight > viewH;
    // A wheel that scrolled the panel goes on scrolling it while the pointer stays where it
    // was, even once the scroll brings the waveform under the pointer: only a pointer moved
    // onto the waveform aims the wheel at it.
    const bool goesOnScrolling = scrolls && p == lastScrollingWheelAt;
    // When zoomWaveform changes nothing, for example with no sample or at the zoom limit, the turn
    // falls through to scrolling, or to the knobs if the content fits.
    if (! goesOnScrolling && layout.waveform.contains (p) && zoomWaveform (p, dy))
    {
        lastScrollingWheelAt.reset();
        return;
    }
    // Scrolled, the panel takes the wheel over its knobs too: a turn meant to scroll must not
    // change a setting.
    if (scrolls)
    {
        scroll = panelScrollAfterWheel (layout.scroll, dy, viewH, layout.contentHeight);
        lastScrollingWheelAt = p;
        repaint();
        return;
    }
    for (const auto& k : knobHits)
        if (k.area.contains (p))
        {
            if (wheelSamplerKnob (*sampler, k.controlId, dy * 40.0f, wheelRest))
                repaint();
            return;
        }
}

bool BuiltInSamplerPanel::zoomWaveform (juce::Point<float> p, float dy)
{
    const auto* sample = sampler->getCurrentSample();
    if (sample == nullptr || sample->length < 1 || layout.waveform.getWidth() <= 0.0f)
        return false;
    // The anchor is the pointer's share of the waveform width: with the left edge at 20 and a
    // width of 400, x = 120 gives 0.25.
    const auto zoomed = zoomView (view, sample->length, dy > 0.0f, (p.x - layout.waveform.getX()) / layout.waveform.getWidth());
    // The comparison uses the clamped view, so a stored view that merely lay out of range does not
    // count as a zoom. Returning false lets wheel use the turn otherwise.
    if (zoomed == clampView (view, sample->length))
        return false;
    view = zoomed;
    repaint();
    return true;
}

void BuiltInSamplerPanel::setParameter (int controlId, float delta)
{
    if (sampler != nullptr && setSamplerParameter (*sampler, controlId, delta))
        repaint();
}

bool BuiltInSamplerPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    return firstSampleFile (files).isNotEmpty();
}

void BuiltInSamplerPanel::fileDragEnter (const juce::StringArray&, int, int)
{
    dropHighlight = true;
    repaint();
}

void BuiltInSamplerPanel::fileDragExit (const juce::StringArray&)
{
    dropHighlight = false;
    repaint();
}

void BuiltInSamplerPanel::filesDropped (const juce::StringArray& files, int, int)
{
    // A drop ends the hover just as leaving does, so the highlight is cleared here too, even if
    // nothing gets loaded. Of several dropped files, only the one firstSampleFile picks is used.
    dropHighlight = false;
    if (const auto first = firstSampleFile (files); sampler != nullptr && first.isNotEmpty())
        loadFile (first);
    repaint();
}
