#pragma once

#include "generators/widgets/GeneratorLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** How one generator dialog paints the shared frame: title, key hint, grip
    dots and the height of the band that drags it. */
struct DialogFrameSpec
{
    juce::String title;
    float titleFont = 20.0f;
    juce::Rectangle<int> titleBox;          ///< width and height relative: width is W - titleRightInset
    int titleRightInset = 24;
    int keyAction = 0;                      ///< shortcut action of the key hint, 0 none
    bool applyHint = false;                 ///< "Apply: K" instead of "Quick Apply: K   Settings: Ctrl+K"
    float hintFont = 11.0f;
    int keyHintGap = 12;                    ///< gap between the title text and the key hint
    juce::Rectangle<int> keyHintBox { 0, 20, 0, 14 };
    float gripSize = 3.0f;
    int gripColumnsFromRight[3] { 36, 28, 20 };
    int gripRows[2] { 12, 18 };
    juce::uint8 gripAlpha = 0x40;
    int dragBand = 38;                      ///< presses with y below this drag the dialog
    bool dragBandInclusive = false;         ///< y equal to dragBand drags too
};

namespace vt::frame
{
/** The key hint for an action, or "" when the action has no key bound. */
juce::String keyHintText (const GeneratorLook&, int actionId, bool applyHint);

/** Body, outline, top highlight, title, key hint and grip. */
void paintFrame (juce::Graphics&, int width, int height, const DialogFrameSpec&, const GeneratorLook&);

/** The canvas hint line under the header. */
void paintHintLine (juce::Graphics&, const juce::String& text, juce::Rectangle<int> box, float fontHeight,
                    const GeneratorLook&);

/** One section separator (skipped when the dialog is too narrow). */
void paintSeparator (juce::Graphics&, int width, int y);

inline const char* canvasHintWithBezier = "Click: add  |  Right: del  |  Mid: bezier  |  Shift: snap";
inline const char* canvasHint = "Click: add  |  Right: del  |  Shift: snap";
} // namespace vt::frame

/** Title-band dragging of a dialog. The dialog's title band stays inside its
    parent, so a dialog can never be lost off the edge of the roll. */
class DialogDragger
{
public:
    /** Starts a drag when the press lies in the band; true when it did. */
    bool press (juce::Component& dialog, const juce::MouseEvent&, int band, bool inclusive);
    void drag (juce::Component& dialog, const juce::MouseEvent&);
    void release() noexcept { dragging = false; }
    bool isDragging() const noexcept { return dragging; }

private:
    juce::Point<int> pressInDialog;
    bool dragging = false;
    int bandHeight = 0;
};
