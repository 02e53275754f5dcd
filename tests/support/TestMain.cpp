#include "support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>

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

/** The settings, caches, temporary files, desktop and documents of this test process, in folders
    of its own made fresh at start and removed at exit. The test runner starts many processes side
    by side; a test that writes the settings file (a scale, a key binding, while it checks how
    they are read) would otherwise change what a test starting beside it in another process reads. */
class ProcessOwnFolders
{
public:
    ProcessOwnFolders()
    {
        namespace fs = std::filesystem;
        const char* inherited = std::getenv ("VELTRANCIO_TEMP_DIR");
        const fs::path parent = inherited != nullptr && fs::path (inherited).is_absolute() ? fs::path (inherited)
                                                                                             : fs::temp_directory_path();
        std::error_code ec;
        fs::create_directories (parent, ec);
        std::string name = (parent / ("test-process-" + std::to_string (::getpid()) + "-XXXXXX")).string();
        if (::mkdtemp (name.data()) == nullptr)
        {
            std::cerr << "cannot make the test process's own folders under " << parent << '\n';
            std::exit (1);
        }
        root = name;
        for (const auto& [variable, folder] : { std::pair { "VELTRANCIO_APPDATA_DIR", "appdata" },
                                                std::pair { "VELTRANCIO_TEMP_DIR", "temp" },
                                                std::pair { "VELTRANCIO_DESKTOP_DIR", "desktop" },
                                                std::pair { "VELTRANCIO_DOCUMENTS_DIR", "documents" } })
        {
            fs::create_directories (root / folder, ec);
            ::setenv (variable, (root / folder).c_str(), 1);
        }
    }
    ~ProcessOwnFolders()
    {
        std::error_code ec;
        std::filesystem::remove_all (root, ec);
    }
    ProcessOwnFolders (const ProcessOwnFolders&) = delete;
    ProcessOwnFolders& operator= (const ProcessOwnFolders&) = delete;

private:
    std::filesystem::path root;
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
    // Static, and made first: it outlives every singleton a test makes, which may still write
    // its files as the process ends.
    static const ProcessOwnFolders ownFolders;
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI gui;
    AssertionToFailureLogger logger;
    juce::Logger::setCurrentLogger (&logger);
    const int result = RUN_ALL_TESTS();
    juce::Logger::setCurrentLogger (nullptr);
    return result;
}
