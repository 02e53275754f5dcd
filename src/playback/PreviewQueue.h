#pragma once
#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

/** One short MIDI message (at most three bytes) waiting in the preview queue.
    Kept as plain bytes so that neither side ever touches the heap. */
struct PreviewMessage
{
    std::array<std::uint8_t, 3> bytes {};
    std::uint8_t size = 0;

    int getChannel() const noexcept { return (bytes[0] & 0x0f) + 1; }
    bool isNoteOn() const noexcept { return (bytes[0] & 0xf0) == 0x90 && size == 3 && bytes[2] > 0; }
    bool isNoteOff() const noexcept
    {
        return size == 3 && ((bytes[0] & 0xf0) == 0x80 || ((bytes[0] & 0xf0) == 0x90 && bytes[2] == 0));
    }
    bool isController (int number) const noexcept
    {
        return size == 3 && (bytes[0] & 0xf0) == 0xb0 && bytes[1] == number;
    }
    bool isPitchWheel() const noexcept { return size == 3 && (bytes[0] & 0xf0) == 0xe0; }

    /** Note-offs and the two all-off controllers: losing one leaves a note hanging. */
    bool isRelease() const noexcept { return isNoteOff() || isController (120) || isController (123); }
};

/** Auditioning MIDI from the message thread to the audio thread: a single-producer,
    single-consumer ring of fixed slots.

    Sized for the largest gesture the editor sends at once (a chord audition release or
    a stop of everything sends hundreds of messages). The last slots are kept for
    releases: when the ring is nearly full a new note-on (or any other non-release
    message) is refused so that the note-offs that follow always fit. push reports
    whether the message was queued. */
class PreviewQueue
{
public:
    static constexpr int capacity = 1024;     ///< slots; the ring holds capacity - 1 messages
    static constexpr int releaseReserve = 256; ///< free slots that only releases may use

    /** Message thread. False when the message is longer than three bytes or does not fit. */
    bool push (const juce::MidiMessage&) noexcept;
    bool push (const std::uint8_t* data, int numBytes) noexcept;

    /** Audio thread: hands every queued message to fn in queue order and frees the slots. */
    template <typename Fn>
    void drain (Fn&& fn) noexcept
    {
        const int r = readIndex.load (std::memory_order_relaxed);
        const int w = writeIndex.load (std::memory_order_acquire);
        for (int i = r; i != w; i = (i + 1) % capacity)
            fn (slots[(size_t) i]);
        readIndex.store (w, std::memory_order_release);
    }

    /** Audio thread: looks at the queued messages without consuming them. */
    template <typename Fn>
    void peek (Fn&& fn) const noexcept
    {
        const int r = readIndex.load (std::memory_order_relaxed);
        const int w = writeIndex.load (std::memory_order_acquire);
        for (int i = r; i != w; i = (i + 1) % capacity)
            fn (slots[(size_t) i]);
    }

    /** Audio thread: forgets every queued message. */
    void dropAll() noexcept { readIndex.store (writeIndex.load (std::memory_order_acquire), std::memory_order_release); }

    /** Number of queued messages (exact only on one of the two threads). */
    int size() const noexcept;

    int getWriteIndex() const noexcept { return writeIndex.load(); }
    int getReadIndex() const noexcept { return readIndex.load(); }

private:
    std::array<PreviewMessage, (size_t) capacity> slots {};
    std::atomic<int> writeIndex { 0 }; ///< written by the message thread only
    std::atomic<int> readIndex { 0 };  ///< written by the audio thread only
};
