#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

/** The twelve colours a row can give its notes. */
extern const std::array<std::uint32_t, 12> customNotePalette;

/** One row's name and automatic colour, as a small card beside the keyboard strip. It reports
    Apply, Clear and Cancel through its callbacks and never closes itself: the owner closes it
    once the press handler has returned. */
class CustomNoteSettingsDialog : public juce::Component
{
public:
    struct Result
    {
        juce::String name; ///< trimmed
        bool autoCol = false;
        std::uint32_t colour = 0xff22c55e;
        bool clear = false;
    };

    /** uiScale: the interface scale (1.0 to 1.5) the card's sizes follow. */
    CustomNoteSettingsDialog (int pitch, const juce::String& defaultName, const juce::String& customName, bool autoCol,
                              std::uint32_t colour, float uiScale = 1.0f);
    ~CustomNoteSettingsDialog() override = default;

    /** The card's height with the palette shown (autoCol) or hidden. */
    static int getHeightFor (bool autoCol, float uiScale);
    /** The card's width: it grows with the scale as its rows and buttons do, so that Apply
        stays clear of Clear. */
    static int getWidthFor (float uiScale);

    int pitch = 60;
    juce::String defaultName;
    std::uint32_t colour = 0xff22c55e;
    bool autoCol = false;
    juce::TextEditor nameEditor;
    float textFieldTop = 72.0f;

    std::function<void (const Result&)> onApply;
    std::function<void()> onCancel;
    std::function<void (bool)> onAutoColourToggled;

    juce::Rectangle<float> autoColourBounds, applyBounds, cancelBounds, clearBounds;
    std::vector<juce::Rectangle<float>> swatchBounds;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** The same as a press at p (card coordinates); tests drive it. */
    void pressAt (juce::Point<float> p);

private:
    void layout();
    float scale = 1.0f;
};
