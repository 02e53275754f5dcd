#pragma once
#include <atomic>
#include <cstdint>
#include <optional>

/** The last controller, pitch-wheel or channel-pressure message for learning a CC lane, in one
    atomic word so the reader never sees the number of one message with the channel of another.

    The audio thread offers every such message: it counts them, and the first one after the
    message thread armed the latch is kept until taken; later ones do not replace it. Lock-free
    and allocation-free on both sides. */
class ControllerLearnLatch
{
public:
    struct Learned
    {
        int key = 0;     ///< controller 0..127, -1 pitch bend, -2 channel pressure
        int channel = 1; ///< 1..16
    };

    /** Audio thread: one incoming message. */
    void offer (int key, int channel) noexcept
    {
        auto old = word.load (std::memory_order_relaxed);
        for (;;)
        {
            auto next = (old & ~counterMask) | ((old + 1) & counterMask);
            if ((old & armedBit) != 0 && (old & capturedBit) == 0)
                next = (next & (counterMask | armedBit)) | capturedBit | pack (key, channel);
            if (word.compare_exchange_weak (old, next, std::memory_order_acq_rel, std::memory_order_relaxed))
                return;
        }
    }

    /** Message thread: forget what was kept and wait for the next message. Returns the count. */
    std::uint32_t arm() noexcept { return exchangeFlags (armedBit); }
    /** Message thread: stop waiting. */
    void disarm() noexcept { exchangeFlags (0); }

    /** Message thread: the first message since arm(), once; the latch is disarmed then. */
    std::optional<Learned> take() noexcept
    {
        auto old = word.load (std::memory_order_acquire);
        while ((old & capturedBit) != 0)
        {
            if (word.compare_exchange_weak (old, old & counterMask, std::memory_order_acq_rel, std::memory_order_acquire))
                return Learned { static_cast<int> ((old >> keyShift) & 0xff) - 2, static_cast<int> ((old >> channelShift) & 0x1f) };
        }
        return std::nullopt;
    }

    /** How many messages were offered (wraps). */
    std::uint32_t count() const noexcept { return static_cast<std::uint32_t> (word.load (std::memory_order_relaxed) & counterMask); }
    bool isArmed() const noexcept { return (word.load (std::memory_order_relaxed) & armedBit) != 0; }

private:
    static constexpr std::uint64_t counterMask = 0xffffffffull;
    static constexpr int keyShift = 32, channelShift = 40;
    static constexpr std::uint64_t armedBit = 1ull << 62, capturedBit = 1ull << 63;

    static std::uint64_t pack (int key, int channel) noexcept
    {
        const auto k = static_cast<std::uint64_t> ((key < -2 ? -2 : (key > 127 ? 127 : key)) + 2);
        const auto c = static_cast<std::uint64_t> (channel < 1 ? 1 : (channel > 16 ? 16 : channel));
        return (k << keyShift) | (c << channelShift);
    }

    std::uint32_t exchangeFlags (std::uint64_t flags) noexcept
    {
        auto old = word.load (std::memory_order_relaxed);
        while (! word.compare_exchange_weak (old, (old & counterMask) | flags, std::memory_order_acq_rel, std::memory_order_relaxed))
        {
        }
        return static_cast<std::uint32_t> (old & counterMask);
    }

    std::atomic<std::uint64_t> word { 0 };
    static_assert (std::atomic<std::uint64_t>::is_always_lock_free);
};
