/*
 * Turns mouse, wheel and key input into calls on the engine, and paces the repaints that follow a
 * sounding voice. Presses are tested against the rectangles and knob centres left by the last
 * paint, so they do nothing until an engine has been painted. press() settles what a drag will act
 * on, dragTo() applies each move to it and release() ends it. The timer runs fast or slow by the
 * displayed voice's envelope stage.
 */
#include "instrument_panels/BuiltInSynthPanel.h"

#include "instrument_panels/PanelPainting.h"
#include "instrument_panels/PanelScroll.h"
#include "instruments/synth/BuiltInSynth.h"

using namespace vt::panels;

BuiltInSynthPanel::BuiltInSynthPanel()
{
    setName ("BuiltInSynthPanel");
    setWantsKeyboardFocus (true);
    startTimer (timerIntervalMs);
}

BuiltInSynthPanel::~BuiltInSynthPanel()
{
    stopTimer();
    // A knob still in the hand is let go of as a mouse-up lets go of it: no gesture stays open.
    release();
}

int BuiltInSynthPanel::hitTestKnob (juce::Point<float> p) const noexcept
{
    return hitTestKnobCentres (knobCentres.data(), knobCount, p);
}

void BuiltInSynthPanel::mouseDown (const juce::MouseEvent& e)
{
    if (isShowing())
        grabKeyboardFocus();
    press (e.position);
}

void BuiltInSynthPanel::mouseDrag (const juce::MouseEvent& e) { dragTo (e.position); }
void BuiltInSynthPanel::mouseUp (const juce::MouseEvent&) { release(); }
void BuiltInSynthPanel::mouseDoubleClick (const juce::MouseEvent& e) { doubleClick (e.position); }

void BuiltInSynthPanel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    const float viewH = static_cast<float> (getHeight());
    if (synth == nullptr || ! layout.drawn || layout.contentHeight <= viewH)
        return Component::mouseWheelMove (e, w);
    scroll = panelScrollAfterWheel (layout.scroll, wheelTurn (w), viewH, layout.contentHeight);
    repaint();
}

void BuiltInSynthPanel::press (juce::Point<float> p)
{
    // Without an engine no rectangle has been laid out, so nothing can be hit.
    if (synth == nullptr || ! layout.drawn)
        return;
    // The first match wins, so the rectangles go before the knobs, whose round hit areas could
    // reach over them.
    if (layout.samplerTab.contains (p))
    {
        if (onSamplerTab)
            onSamplerTab();
        return;
    }
    if (layout.synthTab.contains (p))
        return;
    if (layout.tuningIcon.contains (p))
    {
        tuningPopoverOpen = ! tuningPopoverOpen;
        repaint();
        return;
    }
    if (layout.filterToggleHit.contains (p))
    {
        synth->setFilterEnabled (! synth->isFilterEnabled());
        repaint();
        return;
    }
    if (layout.responseSelector.contains (p))
    {
        // Stepping by 4 modulo 5 is one step back without going negative: left from 0 gives 4,
        // right from 4 gives 0. The clamp first brings an unknown type into range.
        const int step = p.x < layout.responseSelector.getCentreX() ? 4 : 1;
        synth->setFilterType ((std::clamp (synth->getFilterType(), 0, 4) + step) % 5);
        repaint();
        return;
    }
    if (tuningPopoverOpen)
    {
        for (size_t i = 0; i < tuningPresets.size(); ++i)
            if (layout.presets[i].contains (p))
            {
                synth->setTuningReference (tuningPresets[i].a4);
                repaint();
                return;
            }
        if (layout.tuningValueBox.contains (p))
        {
            tuningDragActive = true;
            pressY = lastDragY = p.y;
            return;
        }
    }
    draggedKnob = hitTestKnob (p);
    pressY = lastDragY = p.y;
    // A drag gets both its last step and its whole distance, so the values at the press are kept.
    // They are read before the callback runs.
    valueAtPress = synthPressValues (*synth);
    if (draggedKnob >= 0 && onKnobGesture)
        onKnobGesture (draggedKnob, true);
}

void BuiltInSynthPanel::dragTo (juce::Point<float> p)
{
    if (synth == nullptr)
        return;
    // Screen y grows downwards, so moving up counts as positive: pressed at 100, last at 90 and
    // now at 85 gives d = 5 and sincePress = 15.
    const float d = lastDragY - p.y;
    const float sincePress = pressY - p.y;
    lastDragY = p.y;
    if (tuningDragActive)
        synth->setTuningReference (tuningAfterDrag (synth->getTuningReference(), d));
    else if (draggedKnob >= 0)
        applySynthKnobDrag (*synth, draggedKnob, valueAtPress, d, sincePress);
    else
        return;
    repaint();
}

void BuiltInSynthPanel::release()
{
    // The callback needs the index, so it runs before the reset. A second release() finds -1 and
    // reports nothing, which lets the destructor call it after a normal mouse-up.
    if (draggedKnob >= 0 && onKnobGesture)
        onKnobGesture (draggedKnob, false);
    draggedKnob = -1;
    tuningDragActive = false;
}

void BuiltInSynthPanel::doubleClick (juce::Point<float> p)
{
    if (synth == nullptr || ! layout.drawn)
        return;
    if (tuningPopoverOpen && layout.tuningValueBox.contains (p))
        synth->setTuningReference (440.0);
    else if (const int knob = hitTestKnob (p); knob >= 0)
        resetSynthKnob (*synth, knob);
    repaint();
}

bool BuiltInSynthPanel::keyPressed (const juce::KeyPress& key) { return forwardSpaceToEditor (*this, key); }

int BuiltInSynthPanel::displayedVoice() const noexcept
{
    if (synth == nullptr)
        return -1;
    // Counting down makes the highest index win: with voices 2 and 5 active, 5 is shown. Index
    // numVoices is the audition voice, asked only when the others are silent.
    for (int v = BuiltInSynth::numVoices - 1; v >= 0; --v)
        if (synth->getVoiceDisplayState (v).active)
            return v;
    return synth->getVoiceDisplayState (BuiltInSynth::numVoices).active ? BuiltInSynth::numVoices : -1;
}

bool BuiltInSynthPanel::envelopeMoving() const noexcept
{
    const int v = displayedVoice();
    return v >= 0 && synth->getVoiceDisplayState (v).stage != EnvelopeStage::Idle;
}

void BuiltInSynthPanel::followVoices()
{
    if (isShowing() && synth != nullptr && envelopeMoving())
        timerCallback();
}

void BuiltInSynthPanel::timerCallback()
{
    // Hidden, it has nothing to follow: its next paint, when it shows again, restarts the timer.
    if (! isShowing())
    {
        stopTimer();
        return;
    }
    const bool moving = synth != nullptr && envelopeMoving();
    // A dot left from the last note goes with one more paint.
    if (moving || dotShown)
        repaint();
    // Restarted only when the period changes, because startTimer() begins the countdown anew and
    // frequent followVoices() calls would keep putting the next tick off.
    if (const int wanted = moving ? timerIntervalMs : restIntervalMs; getTimerInterval() != wanted)
        startTimer (wanted);
}
