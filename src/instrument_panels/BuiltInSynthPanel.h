#pragma once
#include "instrument_panels/PanelPainting.h"
#include "instrument_panels/PanelText.h"
#include "instrument_panels/SynthPanelLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class BuiltInSynth;

/** The built-in synthesiser's panel in the Synth tab: four sections of painted knobs and
    graphs that edit the engine through its setters and show its settings and voices as
    they are at each paint. No child components: it paints and hit-tests everything itself
    from layoutSynthPanel, scrolled by the wheel where it is shown shorter than its cards
    need. Message thread only. */
class BuiltInSynthPanel : public juce::Component,
                          private juce::Timer
{
public:
    BuiltInSynthPanel();
    ~BuiltInSynthPanel() override;

    /** While the panel shows, its timer follows the shown voice's envelope this often; with
        no envelope moving it only watches for one, every restIntervalMs. Hidden, it stops
        (its next paint starts it again). */
    static constexpr int timerIntervalMs = 33;
    static constexpr int restIntervalMs = 250;
    bool isTicking() const noexcept { return isTimerRunning(); }
    /** The timer's period now, 0 while it is stopped. */
    int getTickIntervalMs() const noexcept { return isTimerRunning() ? getTimerInterval() : 0; }
    /** A voice may have started sounding: shown, the panel follows it from now on, without
        waiting for its slow tick at rest. */
    void followVoices();

    void setSynth (BuiltInSynth* s) { synth = s; repaint(); }
    BuiltInSynth* getSynth() const noexcept { return synth; }

    std::function<void()> onSamplerTab;
    /** A knob taken hold of (true) and let go of (false), with the knob's index: between the
        two, the knob's drag and double click change its setting. Every begin gets its end: a
        panel destroyed with a knob in the hand lets go of it then (an owner whose callback
        does not outlive the panel's destruction calls release() before). */
    std::function<void (int knob, bool begins)> onKnobGesture;
    /** Wired by the editor; no control of this panel raises them. */
    std::function<void()> onBackToBrowser, onMidiSettings;
    /** The editor's copy of whether MIDI output is on. */
    bool midiOutputEnabled = false;

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override { repaint(); }
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    /** While the panel is laid out taller than it is shown, the wheel scrolls it wherever the
        pointer is; otherwise the wheel goes on to the parent, as no knob takes it. */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;

    // The gestures the mouse overrides run; tests drive them directly.
    void press (juce::Point<float>);
    void dragTo (juce::Point<float>);
    void release();
    void doubleClick (juce::Point<float>);

    /** The time text of the envelope knobs ("0 ms", "500 ms", "1.50 s"). */
    static juce::String formatTime (double seconds) { return vt::panels::formatTime (seconds); }

    /** The first knob painted whose centre lies within 30 px, or -1. */
    int hitTestKnob (juce::Point<float>) const noexcept;

    bool isTuningPopoverOpen() const noexcept { return tuningPopoverOpen; }
    int getDraggedKnob() const noexcept { return draggedKnob; }
    /** The rectangles of the last full paint, as shown (scrolled). */
    const vt::panels::SynthPanelLayout& getLayout() const noexcept { return layout; }

private:
    void timerCallback() override;
    void paintHeader (juce::Graphics&);
    void drawOscillatorSection (juce::Graphics&);
    void drawUnisonSection (juce::Graphics&);
    void drawEnvelopeSection (juce::Graphics&);
    void drawFilterSection (juce::Graphics&);
    void drawTuningPopover (juce::Graphics&);
    void drawEnvelopeGraph (juce::Graphics&, juce::Rectangle<float>);
    void drawFilterResponse (juce::Graphics&, juce::Rectangle<float>);
    void drawKnob (juce::Graphics&, int knob);
    /** The voice the envelope dot follows: the highest active one, else the audition voice; -1 if idle. */
    int displayedVoice() const noexcept;
    /** Whether the displayed voice's envelope is in a stage that moves its dot. */
    bool envelopeMoving() const noexcept;

    BuiltInSynth* synth = nullptr;
    vt::panels::SynthPanelLayout layout;
    vt::panels::SizeKeyedBackdrop backdrop;
    std::array<juce::Point<float>, vt::panels::numSynthKnobs> knobCentres {};
    int knobCount = 0;
    int draggedKnob = -1;
    float lastDragY = 0.0f, pressY = 0.0f;
    vt::panels::SynthPressValues valueAtPress;
    bool tuningPopoverOpen = false;
    bool tuningDragActive = false;
    bool dotShown = false; ///< the last paint drew the envelope's dot
    int scroll = 0; ///< asked for by the wheel; the next layout keeps it within range

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSynthPanel)
};
