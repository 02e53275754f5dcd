#pragma once
#include <juce_audio_basics/juce_audio_basics.h>

#include <deque>
#include <functional>

/** Where the roll's audition MIDI goes: the processor's preview queue in production, a
    recorder in tests. */
class PreviewSink
{
public:
    virtual ~PreviewSink() = default;
    /** False when the message was refused (queue full, or too long). */
    virtual bool push (const juce::MidiMessage&) = 0;
    /** One plain metronome click (count-in), whether or not anything plays. */
    virtual void requestClick() = 0;
};

/** The roll's way into a PreviewSink. A refused release (note-off, all-notes-off,
    all-sound-off, or the pitch-bend centre that ends a release) is kept and retried, in
    order, before anything else on the next flush, so a full queue never leaves a note
    hanging; a refused note-on is simply dropped. */
class PreviewOutbox
{
public:
    void setSink (PreviewSink* s) noexcept { sink = s; }
    PreviewSink* getSink() const noexcept { return sink; }

    void send (const juce::MidiMessage&);
    /** Retries what is waiting; returns true when nothing is left. */
    bool flush();
    bool hasPending() const noexcept { return ! pending.empty(); }
    void requestClick();

    static bool mustArrive (const juce::MidiMessage&) noexcept;

private:
    PreviewSink* sink = nullptr;
    std::deque<juce::MidiMessage> pending;
};
