#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace vt::clap
{
/** A bounded lock-free queue for many producers and one consumer (any thread
    may push: the message thread, the audio thread). Items keep the order in
    which their pushes completed; a full queue refuses the push. Never
    allocates, never blocks. */
template <typename T, std::size_t Capacity>
class BoundedEventQueue
{
    static_assert (Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
    BoundedEventQueue() noexcept
    {
        for (std::size_t i = 0; i < Capacity; ++i)
            cells[i].sequence.store (i, std::memory_order_relaxed);
    }

    bool push (const T& item) noexcept
    {
        auto pos = enqueuePos.load (std::memory_order_relaxed);
        Cell* cell = nullptr;
        for (;;)
        {
            cell = &cells[pos & mask];
            const auto seq = cell->sequence.load (std::memory_order_acquire);
            const auto diff = static_cast<std::intptr_t> (seq) - static_cast<std::intptr_t> (pos);
            if (diff == 0)
            {
                if (enqueuePos.compare_exchange_weak (pos, pos + 1, std::memory_order_relaxed))
                    break;
            }
            else if (diff < 0)
            {
                return false; // full
            }
            else
            {
                pos = enqueuePos.load (std::memory_order_relaxed);
            }
        }
        cell->item = item;
        cell->sequence.store (pos + 1, std::memory_order_release);
        return true;
    }

    /** One consumer at a time. */
    bool pop (T& item) noexcept
    {
        const auto pos = dequeuePos.load (std::memory_order_relaxed);
        auto& cell = cells[pos & mask];
        const auto seq = cell.sequence.load (std::memory_order_acquire);
        if (static_cast<std::intptr_t> (seq) - static_cast<std::intptr_t> (pos + 1) < 0)
            return false; // empty, or the next push has not completed yet
        item = cell.item;
        cell.sequence.store (pos + Capacity, std::memory_order_release);
        dequeuePos.store (pos + 1, std::memory_order_relaxed);
        return true;
    }

private:
    static constexpr std::size_t mask = Capacity - 1;

    struct Cell
    {
        std::atomic<std::size_t> sequence { 0 };
        T item {};
    };

    std::array<Cell, Capacity> cells;
    alignas (64) std::atomic<std::size_t> enqueuePos { 0 };
    alignas (64) std::atomic<std::size_t> dequeuePos { 0 };
};
}
