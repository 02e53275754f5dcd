#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vt::editor
{
/** The rendered length: endBeat at the tempo plus the tail, one decimal, then "s". */
juce::String renderDurationText (double endBeat, double tempoBpm, double tailSeconds);
/** Bytes in mebibytes with one decimal, then " MB". */
juce::String renderSizeText (juce::int64 bytes);
/** "10.0s  |  2.5 MB  |  24-bit 44.1kHz WAV". */
juce::String renderInfoLine (const juce::String& durationText, const juce::String& sizeText);
/** The file with the ".wav" extension (kept in any case; any other replaced, none added). */
juce::File withWavExtension (const juce::File&);
} // namespace vt::editor

/** The content of the "Export Audio" result window: what was rendered, and a card the WAV
    file is dragged from into the host. Hover and drags go through hoverAt, dragAt and
    release, which the mouse overrides call, so tests drive them without a mouse. */
class AudioExportResultComp final : public juce::Component
{
public:
    AudioExportResultComp (const juce::String& filePath, const juce::String& durationText, const juce::String& sizeText);

    /** x 12, y 38, (width - 24) x 70: the part of the card that starts a drag. */
    juce::Rectangle<int> getDragArea() const noexcept;

    void hoverAt (juce::Point<float>);
    void exitHover();
    /** One drag event of a press that started at `pressPosition`. */
    void dragAt (juce::Point<float> pressPosition, juce::Point<float> position);
    void release() noexcept { dragStarted = false; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Starts the external drag of the file (the framework's by default; tests record it). */
    std::function<void (const juce::File&)> startFileDrag;

    const juce::String filePath, durationText, sizeText;
    bool hovered = false;
    bool dragStarted = false;
};
