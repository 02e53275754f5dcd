#include "playback/RecordingState.h"

#include <cstring>
#include <type_traits>

static_assert (std::is_trivially_copyable_v<LiveRecordingView::Slot>);

void LiveRecordingView::publish (size_t i) noexcept
{
    if (i >= slots.size())
        return;
    std::array<std::uint64_t, slotWords> buffer {};
    std::memcpy (buffer.data(), &slots[i], sizeof (Slot));
    auto& p = published[i];
    const auto s = p.sequence.load (std::memory_order_relaxed);
    p.sequence.store (s + 1, std::memory_order_relaxed);
    // Each word is stored with release: a reader that sees any new word also sees the odd
    // sequence stored before it, so its re-check fails. (No free-standing fences: the race
    // detector follows these.)
    for (size_t w = 0; w < slotWords; ++w)
        p.words[w].store (buffer[w], std::memory_order_release);
    p.sequence.store (s + 2, std::memory_order_release);
    changeCounter.fetch_add (1, std::memory_order_relaxed);
}

bool LiveRecordingView::read (size_t i, Slot& out) const noexcept
{
    if (i >= published.size())
        return false;
    const auto& p = published[i];
    std::array<std::uint64_t, slotWords> buffer {};
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        const auto before = p.sequence.load (std::memory_order_acquire);
        if (before == 0)
            return false;
        if ((before & 1u) != 0)
            continue;
        // Acquire loads keep the re-check of the sequence after every word.
        for (size_t w = 0; w < slotWords; ++w)
            buffer[w] = p.words[w].load (std::memory_order_acquire);
        if (p.sequence.load (std::memory_order_relaxed) == before)
        {
            std::memcpy (static_cast<void*> (&out), buffer.data(), sizeof (Slot));
            return true;
        }
    }
    return false;
}
