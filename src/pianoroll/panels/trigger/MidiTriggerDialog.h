#pragma once
#include "generators/widgets/DialogFrame.h"
#include "model/NoteData.h"
#include "pianoroll/tools/TriggerCueEditing.h"
#include "playback/TriggerCue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class VeltrancioAudioProcessor;
class ModCurveEditor;

/** The card inside the roll where trigger cues are set up (key, octaves, start, end, loop-back,
    name, enable) with the header's Loop While Held and Mono/Poly switches, and the modulation
    matrix below. It edits its own copy of the cues and hands every change over through onChange;
    the routes it edits in the processor, by their ids. */
class MidiTriggerDialog : public juce::Component, public juce::Timer, public TriggerCueEditing
{
public:
    MidiTriggerDialog();
    ~MidiTriggerDialog() override;

    std::function<void()> onClose, onChange;
    std::vector<TriggerCue> cues;
    bool triggerEnabled = false;
    bool triggerLoopWhileHeld = true;
    int learnCueIndex = -1;
    int lastLearnedCue = -1;
    int selectedCue = -1;
    float cueScroll = 0.0f;
    VeltrancioAudioProcessor* processor = nullptr;
    /** The roll's selected time range, or (-1, -1). */
    std::function<std::pair<double, double>()> getSelectionRange;
    /** A copy of the sketch's notes (the loop-back menu's range end). */
    std::function<std::vector<NoteData>()> getNotes;
    /** Shows a menu at a point of the dialog; the callback gets the chosen id (0 dismissed). */
    std::function<void (const juce::PopupMenu&, juce::Point<float>, std::function<void (int)>)> showMenu;
    /** Asks for one line of text (title, message, initial); the callback runs only on OK. */
    std::function<void (const juce::String&, const juce::String&, const juce::String&, std::function<void (const juce::String&)>)> askText;
    /** Shows a card that floats beside this dialog (the curve editor) on the owner's canvas;
        unset, the card opens centred on this dialog's parent. */
    std::function<void (juce::Component&)> showFloating;

    bool draggingWindow = false;
    int anchorDragRoute = -1; ///< the route id whose anchor is dragged, -1 none
    DialogDragger dragger;

    juce::Rectangle<float> closeBounds, loopWhileHeldBounds, modeSwitchBounds, addTriggerBounds, cueListBounds;
    std::vector<juce::Rectangle<float>> cueRowBounds, cueBadgeBounds, cueOctaveBounds, cueDeleteBounds, cueKeyBounds,
        cueStartBounds, cueEnableBounds, cueEndBounds, cueBackBounds, cueNameBounds;

    // Modulation matrix.
    juce::Rectangle<float> matrixHeaderBounds, addRouteBounds;
    float routeScroll = 0.0f;
    std::vector<juce::Rectangle<float>> routeSourceBounds, routeTargetBounds, routeCurveBounds, routeModeBounds, routeAnchorBounds,
        routeDeleteBounds;
    int learnRoute = -1; ///< the route id waiting for a learned source, -1 none
    std::unique_ptr<ModCurveEditor> curveEditor;
    int curveEditorRoute = -1; ///< the id of the route the open curve editor edits

    // TriggerCueEditing
    std::vector<TriggerCue>& editedCues() override { return cues; }
    int selectedCueIndex() const override { return selectedCue; }
    void selectCue (int index) override { selectedCue = index; }
    void cuesEdited() override { repaint(); }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void timerCallback() override;

    // The same as the mouse handlers at a dialog point; tests drive them.
    void pressAt (juce::Point<float>, juce::ModifierKeys = {});
    void dragTo (juce::Point<float>, juce::ModifierKeys = {});
    void doubleClickAt (juce::Point<float>);
    /** True when a list took the wheel. */
    bool wheelAt (juce::Point<float>, float deltaY);

    /** Grows the card by the interface scale (1 .. 1.5): its size, text and controls together.
        The bounds above are in the card's own pixels, as grown. */
    void setInterfaceScale (float scale);
    float interfaceScale() const noexcept { return zoom; }

    void deleteCue (int index);
    void addCue();
    /** The routes shown: the processor's list (empty without one). */
    const std::vector<TriggerModRoute>& routes() const;
    /** The modulation matrix is expanded: the processor's flag, so that it outlives the dialog
        and the editor window. Always collapsed without a processor. */
    bool matrixOpen() const;
    /** The height of the matrix panel at the bottom. */
    float matrixPanelHeight() const;
    int routeIndexOf (int id) const;
    void openCurveEditor (int routeIndex);
    void closeCurveEditor();

private:
    /** The card is painted at 100 % through a zoom; these are its size at 100 %. */
    float designWidth() const noexcept { return static_cast<float> (getWidth()) / zoom; }
    float designHeight() const noexcept { return static_cast<float> (getHeight()) / zoom; }
    /** Turns the bounds the paint laid out at 100 % into the card's grown pixels. */
    void growPaintedBounds();

    float zoom = 1.0f;
    void changed();
    void paintHeader (juce::Graphics&);
    void paintCueRow (juce::Graphics&, int index, float y, bool playing);
    void paintMatrix (juce::Graphics&, float top);
    void paintRouteRow (juce::Graphics&, int index, float top);
    bool pressMatrix (juce::Point<float>, juce::ModifierKeys);
    bool pressCue (int index, juce::Point<float>);
    void showKeyMenu (int index, juce::Point<float>);
    void showEndMenu (int index, juce::Point<float>);
    void showLoopBackMenu (int index, juce::Point<float>);
    void askBeat (int index, int which);
    void askName (int index);
    void showSourceMenu (int routeIndex, juce::Point<float>);
    void showTargetMenu (int routeIndex, juce::Point<float>);
    void editRoute (int id, const std::function<void (TriggerModRoute&)>&);
    void serveLearnedSource();
    juce::Point<float> hover; ///< at 100 %, as the paint lays out
};
