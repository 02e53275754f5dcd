#pragma once
#include <cstdint>

namespace vt::test
{
/** Counts heap allocations made on the calling thread while it is alive.
    The global operator new of the test binaries reports to it, so a test can
    show that an audio-thread path allocates nothing. */
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();
    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    std::int64_t count() const noexcept;
    void reset() noexcept;

private:
    std::int64_t startCount = 0;
    bool wasCounting = false;
};
} // namespace vt::test
