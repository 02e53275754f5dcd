#include "support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>
#include <new>

namespace
{
thread_local bool countingAllocations = false;
thread_local std::int64_t allocationsOnThisThread = 0;

void* countedAlloc (std::size_t size, std::size_t align = 0)
{
    if (countingAllocations)
        ++allocationsOnThisThread;
    if (size == 0)
        size = 1;
    void* p = nullptr;
    if (align > alignof (std::max_align_t))
        p = std::aligned_alloc (align, (size + align - 1) / align * align);
    else
        p = std::malloc (size);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

/** Framework assertions become test failures instead of silent log lines. */
class AssertionToFailureLogger final : public juce::Logger
{
    void logMessage (const juce::String& message) override
    {
        if (message.startsWith ("JUCE Assertion failure"))
            ADD_FAILURE() << message;
        else
            std::cerr << message << '\n';
    }
};
} // namespace

void* operator new (std::size_t size) { return countedAlloc (size); }
void* operator new[] (std::size_t size) { return countedAlloc (size); }
void* operator new (std::size_t size, std::align_val_t a) { return countedAlloc (size, static_cast<std::size_t> (a)); }
void* operator new[] (std::size_t size, std::align_val_t a) { return countedAlloc (size, static_cast<std::size_t> (a)); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAlloc (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAlloc (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return countedAlloc (size, static_cast<std::size_t> (a)); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return countedAlloc (size, static_cast<std::size_t> (a)); } catch (...) { return nullptr; }
}
// The whole set is defined, nothrow forms included: a build whose race detector runtime brings
// operator new of its own (clang's) then never needs the runtime's (tools/run_tsan_model.sh).
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }

namespace vt::test
{
AllocationCounter::AllocationCounter() noexcept
    : startCount (allocationsOnThisThread), wasCounting (countingAllocations)
{
    countingAllocations = true;
}

AllocationCounter::~AllocationCounter() { countingAllocations = wasCounting; }

std::int64_t AllocationCounter::count() const noexcept { return allocationsOnThisThread - startCount; }

void AllocationCounter::reset() noexcept { startCount = allocationsOnThisThread; }
} // namespace vt::test

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI gui;
    AssertionToFailureLogger logger;
    juce::Logger::setCurrentLogger (&logger);
    const int result = RUN_ALL_TESTS();
    juce::Logger::setCurrentLogger (nullptr);
    return result;
}
