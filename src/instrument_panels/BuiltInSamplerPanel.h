#pragma once
#include "instrument_panels/PanelPainting.h"
#include "instrument_panels/SampleView.h"
#include "instrument_panels/SamplerControls.h"
#include "instrument_panels/SamplerPanelLayout.h"
#include "instrument_panels/WaveformColumns.h"
#include "platform/FileChooserWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BuiltInSampler;
class SamplerSample;
struct SamplerRegion;

/** The built-in sampler's panel: load a sample (LOAD or a drop), look at its waveform (wheel
    zooms, dragging pans), drag the play, loop and crossfade markers (Shift snaps to a zero
    crossing), pick root, loop mode, transposition, level and interpolation, shape the
    envelope and the filter. One painted component laid out by layoutSamplerPanel; the mouse
    answers at the rectangles of the last paint. Shown shorter than its cards need, it scrolls:
    the wheel then moves the panel, except over the waveform while it can still zoom that way
    and the pointer was moved there (a wheel scrolling the panel under a still pointer goes on
    scrolling it). Message thread only. */
class BuiltInSamplerPanel : public juce::Component,
                            public juce::FileDragAndDropTarget,
                            private juce::Timer
{
public:
    BuiltInSamplerPanel();
    ~BuiltInSamplerPanel() override;

    /** While it shows, its timer watches the engine for what the panel shows (a value the host
        or a loaded state changed, a new sample) and repaints when that differs: this often
        while changes keep coming, every restIntervalMs once quietTicksBeforeRest ticks found
        none. Hidden, it stops (its next paint starts it again). */
    static constexpr int timerIntervalMs = 50;
    static constexpr int restIntervalMs = 250;
    static constexpr int quietTicksBeforeRest = 20;
    bool isTicking() const noexcept { return isTimerRunning(); }
    /** The timer's period now, 0 while it is stopped. */
    int getTickIntervalMs() const noexcept { return isTimerRunning() ? getTimerInterval() : 0; }

    void setSampler (BuiltInSampler* s) { sampler = s; repaint(); }
    BuiltInSampler* getSampler() const noexcept { return sampler; }

    std::function<void()> onSwitchToSynth;
    /** Wired by the editor; no control of this panel raises it. */
    std::function<void()> onBackToBrowser;
    /** Why the sampler has no sample after a state was loaded ("kick.wav: File not found"), or
        "": shown in the sample-name line while the sampler has no sample. Wired by the editor. */
    std::function<juce::String()> fileProblem;
    /** Asks for a file to load and calls back with it (a native chooser unless a test sets it). */
    std::function<void (std::function<void (const juce::File&)>)> chooseSampleFile;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray& files, int, int) override;

    // The gestures the mouse overrides run; tests drive them directly.
    void press (juce::Point<float>);
    void dragTo (juce::Point<float>, bool shift);
    void release();
    /** One wheel event at a point: dy up positive, as the user meant it. */
    void wheel (juce::Point<float>, float dy);

    /** Checks the file's header against the decode budget, then loads it; a refusal or a
        failure is shown in the sample-name line. True when the sample was loaded. */
    bool loadFile (const juce::String& path);

    /** Changes one knob setting (see setSamplerParameter) and repaints. */
    void setParameter (int controlId, float delta);

    vt::panels::SampleView getView() const noexcept { return view; }
    void setView (vt::panels::SampleView v) { view = v; }
    bool isDropHighlighted() const noexcept { return dropHighlight; }
    const juce::String& getLoadMessage() const noexcept { return loadMessage; }
    /** A loaded state replaced the sample: what the last load from this panel said is over. */
    void forgetLoadMessage();
    /** The rectangles of the last paint, as shown (scrolled). */
    const vt::panels::SamplerPanelLayout& getLayout() const noexcept { return layout; }
    struct MarkerAreas
    {
        juce::Rectangle<float> start, end, loopStart, loopEnd, crossfade;
    };
    const MarkerAreas& getMarkerAreas() const noexcept { return markers; }
    /** The text the last paint gave the sample-name line. */
    const juce::String& getShownName() const noexcept { return shownName; }
    /** Whether the last paint went past the header and the drop zone. */
    bool paintedControls() const noexcept { return controlsPainted; }

private:
    struct KnobHitArea
    {
        juce::Rectangle<float> area;
        int controlId;
    };
    struct SelectorHitArea
    {
        juce::Rectangle<float> area;
        juce::String label, value;
        juce::Colour colour;
        int controlId;
    };

    void timerCallback() override;
    void launchLoadChooser();
    void showRootMenu();
    void paintHeader (juce::Graphics&);
    void paintSampleRow (juce::Graphics&);
    void paintEnvelopeSection (juce::Graphics&);
    void paintFilterSection (juce::Graphics&);
    void paintWaveform (juce::Graphics&, juce::Rectangle<float>, const SamplerSample&);
    void paintMarkers (juce::Graphics&, juce::Rectangle<float>, const SamplerSample&);
    void paintLoopRegion (juce::Graphics&, juce::Rectangle<float>, const SamplerSample&, const SamplerRegion&);
    void paintKnob (juce::Graphics&, const vt::panels::SamplerKnobPlace&);
    void paintSelector (juce::Graphics&, const vt::panels::SamplerSelectorPlace&);
    void dragMarker (juce::Point<float>, bool shift);
    /** Zooms the waveform one wheel step at p; false when the zoom is at its end that way. */
    bool zoomWaveform (juce::Point<float>, float dy);

    BuiltInSampler* sampler = nullptr;
    vt::panels::SamplerPanelLayout layout;
    vt::panels::SizeKeyedBackdrop backdrop;
    MarkerAreas markers;
    std::vector<SelectorHitArea> selectorHits;
    std::vector<KnobHitArea> knobHits;
    int activeControl = -1;
    float dragAnchor = 0.0f;
    float pressY = 0.0f;   ///< where a knob drag began
    int valueAtPress = 0;  ///< the stepped knob's value there
    vt::panels::SamplerWheelRest wheelRest;
    bool dropHighlight = false;
    int markerDrag = 0;
    std::unique_ptr<vt::platform::FileChooserWindow> fileChooser;
    vt::panels::SampleView view, viewAtPan;
    bool panning = false;
    float panStartX = 0.0f;
    juce::String loadMessage, shownName;
    bool controlsPainted = false;
    int scroll = 0; ///< asked for by the wheel; the next layout keeps it within range
    std::optional<juce::Point<float>> lastScrollingWheelAt; ///< where the wheel last scrolled the panel

    std::uint64_t shownDigest = 0; ///< of the engine's values, as the last tick saw them
    int quietTicks = quietTicksBeforeRest; ///< ticks since the digest last changed

    // The min/max overview of the shown sample, rebuilt when the sample changes.
    vt::panels::WaveformOverview overview;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSamplerPanel)
};
