#pragma once

#include "generators/widgets/DialogPlacing.h"
#include "generators/widgets/GeneratorLook.h"
#include "generators/widgets/GlowButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

/** How one generator dialog paints the shared frame: title, key hint, grip
    dots, the hint line under them and the height of the band that drags it. */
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
    juce::String hintLine;                  ///< the line under the header ("" none)
    juce::Rectangle<int> hintLineBox;
    float hintLineFont = 11.0f;
    juce::uint32 hintLineColour = 0x66ffffff;
    float gripSize = 3.0f;
    int gripColumnsFromRight[3] { 36, 28, 20 };
    int gripRows[2] { 12, 18 };
    juce::uint8 gripAlpha = 0x40;
    int dragBand = 38;                      ///< presses with y below this drag the dialog
    bool dragBandInclusive = false;         ///< y equal to dragBand drags too
    juce::uint32 bodyTop = 0xf20e1220;      ///< the body's gradient, top to bottom
    juce::uint32 bodyBottom = 0xf2060a12;
    bool topHighlight = true;               ///< a faint line along the top edge

    /** For a dialog whose size grows with the UI scale: the header's rows (title, key hint,
        hint line, grip) grow with it too, as the rows under them do (at 100 % nothing moves). */
    void scaleHeaderRows (float uiScale) noexcept
    {
        const auto scaled = [uiScale] (int n) { return static_cast<int> (static_cast<float> (n) * uiScale); };
        for (auto* box : { &titleBox, &keyHintBox, &hintLineBox })
            *box = box->withY (scaled (box->getY())).withHeight (scaled (box->getHeight()));
        for (auto& row : gripRows)
            row = scaled (row);
    }

    /** The larger grip of the wide dialogs: 4-pixel dots further from the edge. */
    void useLargeGrip (int topRow, int bottomRow) noexcept
    {
        gripSize = 4.0f;
        gripColumnsFromRight[0] = 44;
        gripColumnsFromRight[1] = 34;
        gripColumnsFromRight[2] = 24;
        gripRows[0] = topRow;
        gripRows[1] = bottomRow;
    }
};

namespace vt::frame
{
/** The key hint for an action, or "" when the action has no key bound. */
juce::String keyHintText (const GeneratorLook&, int actionId, bool applyHint);

/** Body, outline, top highlight, title, key hint, grip and hint line. Texts too wide for
    their boxes are fitted (FittedText.h). The key hint gives way to the title and the hint
    line: where the whole hint does not fit beside the title it is shortened to its first part
    ("Quick Apply: K"), and it is left out where that does not fit either or where its glyphs
    would reach the hint line's. */
void paintFrame (juce::Graphics&, int width, int height, const DialogFrameSpec&, const GeneratorLook&);

/** One section separator (skipped when the dialog is too narrow). */
void paintSeparator (juce::Graphics&, int width, int y);

/** A double rule across the dialog at each y (values below 1 are not drawn), in the colour
    given (its alpha is replaced). */
void paintDoubleRules (juce::Graphics&, int width, std::initializer_list<int> ys, juce::uint32 colour);

/** Sets a button's text, colour and style (GlowButton) and shows it in the dialog. */
void setUpButton (juce::Component& dialog, GlowButton&, const juce::String& text, juce::uint32 colour, int style);

/** A click handler that calls `callback` as it is set at the time of the click. The callback
    may close and delete the dialog, so calling it is the last thing the handler does. */
std::function<void()> callOnClick (const std::function<void()>& callback);

/** The Apply (green check) and Cancel (red cross) pair, calling onApply and onCancel. */
void setUpApplyCancel (juce::Component& dialog, GlowButton& apply, GlowButton& cancel,
                       const std::function<void()>& onApply, const std::function<void()>& onCancel);

/** Sets a label's text, font and colour; a text too wide for it is squeezed as fitted texts
    are (FittedText.h), then cut short with an ellipsis. Shown in the dialog unless `visible`
    is false (then added hidden). */
void setUpLabel (juce::Component& dialog, juce::Label&, const juce::String& text, const juce::Font&, juce::uint32 colour,
                 juce::Justification = juce::Justification::centredLeft, bool visible = true);

/** A slider without a text box, drawn by the dialog's look; shown unless `visible` is false. */
void setUpSlider (juce::Component& dialog, juce::Slider&, juce::Slider::SliderStyle, juce::LookAndFeel&,
                  bool visible = true);

/** The points of a small waveform icon: x 0..1, y -1..1. */
std::vector<juce::Point<float>> iconPoints (std::initializer_list<std::pair<float, float>>);

inline const char* canvasHintWithBezier = "Click: add  |  Right: del  |  Mid: bezier  |  Shift: snap";
inline const char* canvasHint = "Click: add  |  Right: del  |  Shift: snap";
} // namespace vt::frame

/** Title-band dragging of a dialog. It moves through the dialog's mover (DialogPlacing.h), so
    the parent that shows it decides where it may go; without one its title band stays on its
    parent, so a dialog can never be lost off the edge. */
class DialogDragger
{
public:
    /** Starts a drag when the press lies in the band; true when it did. */
    bool press (juce::Component& dialog, const juce::MouseEvent&, int band, bool inclusive);
    /** Starts a drag whatever the press's place (the dialog has decided it is on its title). */
    void start (juce::Component& dialog, const juce::MouseEvent&, int band);
    void drag (juce::Component& dialog, const juce::MouseEvent&);
    void release() noexcept { dragging = false; }
    bool isDragging() const noexcept { return dragging; }

private:
    juce::Point<int> pressInDialog;
    bool dragging = false;
    int bandHeight = 0;
};

/** What every generator dialog shares: its look, the Apply and Cancel callbacks, and the
    title band that drags it (mouseDrag and mouseUp; a dialog's mouseDown starts the drag). */
class GeneratorDialog : public juce::Component
{
public:
    std::function<void()> onApply;
    std::function<void()> onCancel;

    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

protected:
    explicit GeneratorDialog (const GeneratorLook& lookIn) : look (lookIn) {}

    GeneratorLook look;
    DialogDragger dragger;
};
