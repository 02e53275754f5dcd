#pragma once
#include <atomic>
#include <memory>

/** Hands immutable objects from the message thread to the audio thread without a lock.

    The message thread publishes a complete object; the audio thread picks up the newest one at
    the start of a block and reads it, never writing. The object it gives up goes into a
    one-place return slot that the message thread empties (and frees) on its next publish or
    collect; while that slot is still full the audio thread keeps its object one more block.
    So the audio thread never blocks, allocates or frees, and an object is freed only on the
    message thread, after the audio thread has stopped reading it. */
template <typename T>
class LockFreeHandoff
{
public:
    LockFreeHandoff() : current (new T()) {}
    ~LockFreeHandoff()
    {
        std::unique_ptr<const T> a { pending.exchange (nullptr) }, b { retired.exchange (nullptr) }, c { current };
    }
    LockFreeHandoff (const LockFreeHandoff&) = delete;
    LockFreeHandoff& operator= (const LockFreeHandoff&) = delete;

    /** Message thread: offers `next` to the audio thread, replacing an offer not yet taken. */
    void publish (std::unique_ptr<const T> next)
    {
        collect();
        std::unique_ptr<const T> stale { pending.exchange (next.release(), std::memory_order_acq_rel) };
    }

    /** Message thread: frees the object the audio thread gave back, if any. */
    void collect() { std::unique_ptr<const T> old { retired.exchange (nullptr, std::memory_order_acquire) }; }

    /** Audio thread (or any single thread while no block runs): the newest object offered,
        taken over when the return slot is free; otherwise the one already held. Never null. */
    const T& acquire() noexcept
    {
        if (pending.load (std::memory_order_relaxed) != nullptr && retired.load (std::memory_order_acquire) == nullptr)
            if (const T* next = pending.exchange (nullptr, std::memory_order_acq_rel))
            {
                retired.store (current, std::memory_order_release);
                current = next;
            }
        return *current;
    }

    /** Audio thread: the object taken by the last acquire. */
    const T& get() const noexcept { return *current; }

    /** Either thread: an offer waits to be taken. */
    bool hasPending() const noexcept { return pending.load() != nullptr; }

private:
    std::atomic<const T*> pending { nullptr };
    std::atomic<const T*> retired { nullptr };
    const T* current; // audio thread's; owned
};
