#pragma once
#include <juce_core/juce_core.h>

#include <cstdlib>

namespace vt::test
{
/** Points HOME at the given folder (created if missing) for the object's life, so a test that
    reaches the user's home or Documents folder sees a home of its own and never the real one. */
class ScopedHome
{
public:
    explicit ScopedHome (const juce::File& home) : hadHome (std::getenv ("HOME") != nullptr),
                                                   oldHome (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
    {
        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedHome()
    {
        if (hadHome)
            ::setenv ("HOME", oldHome.toRawUTF8(), 1);
        else
            ::unsetenv ("HOME");
    }

    ScopedHome (const ScopedHome&) = delete;
    ScopedHome& operator= (const ScopedHome&) = delete;

private:
    const bool hadHome;
    const juce::String oldHome;
};
} // namespace vt::test
