#pragma once
#include "analysis/OscilloscopeMaths.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

/** The output capture an oscilloscope reads: two rings of samples with their write
    positions, the switch that turns capture on, the frequencies of the notes sounding and
    the output sample rate. All written by the audio thread (the rate by prepareToPlay). */
struct OscilloscopeCapture
{
    static constexpr int ringSize = vt::scope::ringSize;

    const float* left = nullptr;
    const float* right = nullptr;
    const std::atomic<int>* writeLeft = nullptr;
    const std::atomic<int>* writeRight = nullptr;
    std::atomic<bool>* enabled = nullptr;
    const std::atomic<float>* noteFrequency = nullptr; ///< the last note played
    const std::atomic<float>* minFrequency = nullptr;  ///< lowest sounding note
    const std::atomic<float>* maxFrequency = nullptr;  ///< highest sounding note
    const double* sampleRate = nullptr;                ///< read on the message thread only
};

/** The floating "Visualizer" panel: the plug-in's own output as a triggered waveform
    ("Wave"), a Lissajous figure ("XY") or the same curve along a time axis in perspective
    ("XYZ"). A 33 ms timer copies the capture rings into a snapshot and computes what to
    draw; paint draws it. Every control is painted and hit-tested here. Capture runs only
    while the panel is showing. Message thread only. */
class Oscilloscope : public juce::Component, public juce::Timer
{
public:
    explicit Oscilloscope (OscilloscopeCapture);
    ~Oscilloscope() override;

    /** The smallest size its grip resizes it to. */
    static constexpr int minWidth = 200, minHeight = 120;

    // Callbacks, all optional.
    std::function<void()> onClose;
    std::function<double (int noteId)> getNoteFrequency;          ///< Hz, 0 when not found
    std::function<std::pair<int, int>()> getFocusNote;            ///< id and pitch, -1 -1 for none
    std::function<juce::Colour()> getAccentColour;                ///< the skin's accent
    /** Where in its parent the panel may stand while the user moves or resizes it (all of the
        parent when not set). */
    std::function<juce::Rectangle<int>()> getMovableArea;
    /** The clock the LEARN button's blink follows, in milliseconds (the framework's monotonic
        clock when not set): the launcher gives it the roll's, which tests hold still. */
    std::function<double()> getNowMs;
    /** Shows its context menu at the pointer (the framework's default menu when not set): the
        launcher hands it the roll's, which draws at the interface scale. */
    std::function<void (const juce::PopupMenu&, std::function<void (int)> done)> showMenu;

    void setNoteFrequency (double hz) { noteFrequency = hz; }
    void setFocusNoteId (int id) { focusNoteId = id; }

    /** Copies the latest numSamples samples of the left ring, oldest first. */
    void copyLatest (float* dest, int numSamples) const noexcept;

    void timerCallback() override;
    void paint (juce::Graphics&) override;
    void visibilityChanged() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    // State, public for the launcher and tests (message thread).
    int viewMode = 0;   ///< 0 Wave, 1 XY, 2 XYZ
    int syncMode = 0;   ///< 0 Follow, 1 MIDI, 2 Snap, 3 Free
    bool followTop = false;
    int snapDivision = 2;
    bool learning = false;
    int focusNoteId = -1, focusNotePitch = -1;
    double noteFrequency = 0.0, liveFrequency = 0.0, followFrequency = 0.0;
    double tempoBpm = 120.0;
    double sampleRate = 44100.0;
    bool useCustomColour = false;
    juce::Colour customColour;
    bool pickerOpen = false;
    float pickerHue = 0.33f, pickerSaturation = 0.8f, pickerBrightness = 0.85f;
    std::array<float, vt::scope::ringSize> snapshotLeft {}, snapshotRight {};
    int snapshotWriteIndex = 0;
    double displayStart = 0.0;
    int displayLength = 4096;
    juce::Colour traceColour { 0xFF4ADE80 };
    double xyOffsetMs = 0.0, persist = 0.92, glow = 1.5;
    float xyGain = 1.0f;
    juce::Image trailImage;
    juce::Path xyPath;
    vt::scope::XyzCamera camera;
    double spin = 0.0;
    std::vector<vt::scope::XyzSegment> segments;
    std::vector<float> triggerScratch;
    bool locked = false, controlsHidden = false;

    /** The view area for the current view and size. */
    juce::Rectangle<int> viewArea() const;
    /** Where the colour picker opens over the controls and the view. */
    juce::Rectangle<int> pickerBounds() const;

private:
    enum class Drag
    {
        none, move, resize, orbit, slider, pickerField, pickerHue
    };

    void updateWave();
    void updateXy (bool xyz);
    juce::Colour accent() const;
    double nowMs() const;
    juce::Colour swatchColour() const;
    void paintControls (juce::Graphics&);
    void paintWave (juce::Graphics&, juce::Rectangle<int>);
    void paintTrails (juce::Graphics&, juce::Rectangle<int>, bool xyz);
    void paintPicker (juce::Graphics&);
    void paintGrip (juce::Graphics&);
    void showContextMenu();
    void setControlsHidden (bool hidden);
    bool handleControlPress (juce::Point<int>);
    void setSliderFromX (int slider, int x);
    void setPickerFrom (juce::Point<int>, Drag which);
    int sliderCount() const { return viewMode == 1 ? 3 : viewMode == 2 ? 4 : 0; }
    juce::Rectangle<int> sliderBounds (int index) const;
    juce::Rectangle<int> gripBounds() const { return { getWidth() - 17, getHeight() - 17, 14, 14 }; }
    juce::Rectangle<int> movableArea() const;

    OscilloscopeCapture capture;
    Drag drag = Drag::none;
    int dragSlider = -1;
    juce::Point<int> dragStart;
    juce::Rectangle<int> boundsAtDragStart;
    double yawAtDragStart = 0.0, pitchAtDragStart = 0.0;
    bool orbiting = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Oscilloscope)
};
