#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

/** The header's tempo field: follows the host's tempo while linked; the arrows, the wheel
    and a typed value set a tempo of its own (20..999). It only reports the chosen tempo. */
class BpmDisplay : public juce::Component,
                   public juce::SettableTooltipClient,
                   private juce::Timer
{
public:
    BpmDisplay();

    bool linkedToHost = true;
    double hostBpm = 120.0;
    double manualBpm = 120.0;
    std::function<void (double)> onTempoChange;
    int flashedArrow = 0;

    /** The value on show: the host's tempo while linked, else the user's. */
    double shownBpm() const noexcept { return linkedToHost ? hostBpm : manualBpm; }

    /** Shows the "Set BPM" prompt; its result is dropped when the display is gone by then. */
    void showTempoPrompt();
    /** Applies the prompt's text: a number within 20..999 becomes the tempo, anything else
        changes nothing. True when it was taken. */
    bool applyTypedTempo (const juce::String& text);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseMove (const juce::MouseEvent&) override { repaint(); }
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }

    /** Runs a prompt (tests answer at once); null shows the framework's alert window. */
    std::function<void (const juce::String& initialText, std::function<void (std::optional<juce::String>)> done)> promptPresenter;

private:
    void timerCallback() override;
    void unlink() noexcept;
    void report (double bpm);
    void paintLinkIcon (juce::Graphics&, float x, float y, bool linked) const;
};

namespace vt::editor
{
/** The prompt's starting text: four decimals when fractional, else one (120.0). */
juce::String tempoPromptText (double bpm);
/** A typed tempo, when it is a number within 20..999. */
std::optional<double> parseTypedTempo (const juce::String& text);
} // namespace vt::editor
