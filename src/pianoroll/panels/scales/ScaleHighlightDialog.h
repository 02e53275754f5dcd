#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The scale highlight card inside the roll: the "Scale" switch, twelve roots, twelve scales,
    the Predictor and Lock to Scale switches and Done. Every click reports through onChange at
    once (the roll holds the values; there is no cancel); Done and the close glyph call onDone,
    which must not delete the card before this handler has returned. */
class ScaleHighlightDialog : public juce::Component
{
public:
    ScaleHighlightDialog() = default;
    ~ScaleHighlightDialog() override = default;

    bool enabled = false;
    int root = 0;
    int scaleIndex = 0;
    bool predictor = false;
    bool lockToScale = false;

    std::function<void()> onDone, onChange;

    int hoveredRoot = -1, hoveredScale = -1;
    bool closeHover = false, doneHover = false;

    juce::Rectangle<float> closeBounds, enableRowBounds, predictorRowBounds, lockRowBounds, doneBounds;
    float rootRowTop = 110.0f, scaleRowTop = 166.0f;

    /** Grows the card by the interface scale (1 .. 1.5): its size, text and controls together.
        The bounds here are in the card's own pixels, as grown; the row tops are at 100 %. */
    void setInterfaceScale (float scale);

    /** Root button i and scale button i as painted (the row tops above, the card's width). */
    juce::Rectangle<float> rootButton (int i) const noexcept;
    juce::Rectangle<float> scaleButton (int i) const noexcept;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** The same as a press at p (dialog coordinates); tests drive it. */
    void pressAt (juce::Point<float> p);
    void hoverAt (juce::Point<float> p);

private:
    float zoom = 1.0f; ///< painted at 100 % through this zoom
    float designWidth() const noexcept { return static_cast<float> (getWidth()) / zoom; }
    float designHeight() const noexcept { return static_cast<float> (getHeight()) / zoom; }
    void layout();
    int rootAt (juce::Point<float>) const noexcept;
    int scaleAt (juce::Point<float>) const noexcept;
    void paintSwitchRow (juce::Graphics&, const juce::String& label, float x, float y, bool on, juce::Colour) const;
    void paintChoice (juce::Graphics&, juce::Rectangle<float>, const juce::String&, bool selected, bool hovered) const;
    void paintDone (juce::Graphics&) const;
};
