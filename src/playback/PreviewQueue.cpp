/*
 * Queues short messages for the audio thread: a push checks the length, then the room, fills the
 * slot and only then publishes it by moving the write index.
 */
#include "playback/PreviewQueue.h"

bool PreviewQueue::push (const juce::MidiMessage& message) noexcept
{
    return push (message.getRawData(), message.getRawDataSize());
}

bool PreviewQueue::push (const std::uint8_t* data, int numBytes) noexcept
{
    if (data == nullptr || numBytes <= 0 || numBytes > 3)
        return false;

    PreviewMessage m;
    for (int i = 0; i < numBytes; ++i)
        m.bytes[(size_t) i] = data[i];
    m.size = (std::uint8_t) numBytes;

    const int w = writeIndex.load (std::memory_order_relaxed);
    const int r = readIndex.load (std::memory_order_acquire);
    // Adding capacity keeps the difference positive after a wrap: w = 3 and r = 1020 give 7.
    const int used = (w - r + capacity) % capacity;
    const int free = capacity - 1 - used;
    // Messages other than releases need 257 free slots, so they are refused once 767 are queued.
    const int needed = m.isRelease() ? 1 : releaseReserve + 1;
    if (free < needed)
        return false;

    slots[(size_t) w] = m;
    writeIndex.store ((w + 1) % capacity, std::memory_order_release);
    return true;
}

int PreviewQueue::size() const noexcept
{
    const int w = writeIndex.load (std::memory_order_acquire);
    const int r = readIndex.load (std::memory_order_acquire);
    return (w - r + capacity) % capacity;
}
