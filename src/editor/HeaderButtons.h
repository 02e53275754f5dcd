#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

/** The header's small custom-painted buttons. Each keeps only what it draws; the editor
    writes that state and wires the callbacks. None takes keyboard focus. */
class HeaderButton : public juce::Component,
                     public juce::SettableTooltipClient
{
public:
    explicit HeaderButton (const juce::String& tooltip);
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }

    std::function<void()> onClick;

protected:
    void fire (const std::function<void()>& f) const
    {
        if (f)
            f();
    }
    bool isInside (const juce::MouseEvent&) const noexcept;
};

/** Fires on press with any button (File, gear, follow, reveal). */
class PressButton : public HeaderButton
{
public:
    using HeaderButton::HeaderButton;
    void mouseDown (const juce::MouseEvent&) override;
};

class FileButton : public PressButton
{
public:
    FileButton() : PressButton ("File menu") {}
    juce::String label { "FILE" };
    void paint (juce::Graphics&) override;
};

class SettingsButton : public PressButton
{
public:
    SettingsButton() : PressButton ("Preferences") {}
    void paint (juce::Graphics&) override;
};

class UndoRedoButton : public HeaderButton
{
public:
    UndoRedoButton() : HeaderButton ({}) {}
    bool isRedo = false;
    bool enabled = true;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override { repaint(); }
    void mouseUp (const juce::MouseEvent&) override;
};

/** The view switch's label: "Piano Roll" on the synth view; on the roll, the source that
    plays: the hosted instrument's name, else "Sampler", else "Built-in Synth", else "Synth". */
juce::String synthTabLabel (bool synthViewShown, const juce::String& hostedName, bool sampler, bool builtIn);

class SynthTabButton : public HeaderButton
{
public:
    SynthTabButton() : HeaderButton ("Switch between Piano Roll and Synth view") {}
    juce::String label { "SYNTH" };
    std::function<void()> onRightClick;
    void setLabel (const juce::String& text);
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
};

class FollowButton : public PressButton
{
public:
    FollowButton() : PressButton ("Follow playback") {}
    std::uint8_t followMode = 0;
    void paint (juce::Graphics&) override;
};

class RevealButton : public PressButton
{
public:
    RevealButton() : PressButton (juce::String::fromUTF8 ("Reveal mode \xe2\x80\x94 highlights active notes during playback")) {}
    bool revealOn = false;
    void paint (juce::Graphics&) override;
};

/** The transport group: always drawn grouped on the plate the editor paints. */
class TransportButton : public HeaderButton
{
public:
    explicit TransportButton (const juce::String& tooltip);
    bool inTransportGroup = false;
    void mouseUp (const juce::MouseEvent&) override;
};

class RecordButton : public TransportButton
{
public:
    RecordButton() : TransportButton ("Enables MIDI in recording") {}
    bool armed = false;
    bool mpeMode = false;
    std::function<void()> onRightClick;
    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;
};

class PlayButton : public TransportButton
{
public:
    PlayButton() : TransportButton ("Play / Pause") {}
    bool playing = false;
    void paint (juce::Graphics&) override;
};

class SoundButton : public TransportButton
{
public:
    SoundButton() : TransportButton ("Toggle audio output") {}
    bool soundOn = true;
    void paint (juce::Graphics&) override;
};

class MetronomeButton : public TransportButton
{
public:
    MetronomeButton()
        : TransportButton (juce::String::fromUTF8 ("Metronome \xe2\x80\x94 click to toggle click track during playback"))
    {
    }
    bool on = false;
    void paint (juce::Graphics&) override;
};
