#pragma once
#include "generators/widgets/DialogFrame.h"
#include "generators/widgets/WaveformCanvas.h"
#include "playback/TriggerCue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** A floating card that shapes one modulation route's response curve and output range, with
    a live marker of where the route's input falls. Every edit goes out through onCurveChanged;
    Apply and Cancel report to the owner, which closes the card. */
class ModCurveEditor : public juce::Component, public juce::Timer
{
public:
    ModCurveEditor();
    ~ModCurveEditor() override;

    std::function<void()> onApply, onCancel, onCurveChanged;
    std::function<double()> getLiveInput;
    juce::String inputLabel { "Input" }, outputLabel { "Output" };
    double anchor = 0.5;
    bool absoluteOutput = false;
    WaveformCanvas canvas;
    juce::Label minEditor, maxEditor;
    int targetType = 1;
    double outMin = -12.0, outMax = 12.0;
    int rangeRowTop = 0;
    std::array<juce::Rectangle<float>, 4> presetBounds;
    juce::Rectangle<float> applyBounds, cancelBounds;
    DialogDragger dragger;
    bool movingPopup = false;

    static juce::String inputLabelFor (const TriggerModRoute&);
    static juce::String outputLabelFor (const TriggerModRoute&);

    /** Grows the card by the interface scale (1 .. 1.5): its size, text, graph and controls
        together. The bounds above are in the card's own pixels, as grown. */
    void setInterfaceScale (float scale);

    void setRoute (const TriggerModRoute&, int target);
    void updateGridDivisions();
    /** Types a bound as a user would (0 lower, 1 upper): read, applied, reported once. */
    void typeBound (int which, const juce::String& text);
    /** The same as a press at a point of the card; tests drive it. */
    void pressAt (juce::Point<float>);

    void resized() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void timerCallback() override;

private:
    /** A press outside the graph that lies on its first or last point (drawn across its edge). */
    bool reachesEdgePoint (juce::Point<float>) const;

    juce::Point<float> hover { -1.0f, -1.0f };
    float zoom = 1.0f; ///< painted at 100 % through this zoom
    bool draggingCanvas = false; ///< a press on an edge point is the graph's until released
};
