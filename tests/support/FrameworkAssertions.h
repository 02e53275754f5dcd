#pragma once
#include <juce_core/juce_core.h>

namespace vt::test
{
/** The framework's assertion reports (the test build logs them, see JUCE_LOG_ASSERTIONS) made
    while this lives. Every message still reaches the logger that was there before, which makes
    a report a failure of the running test as well. */
class FrameworkAssertions final : public juce::Logger
{
public:
    FrameworkAssertions() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~FrameworkAssertions() override { juce::Logger::setCurrentLogger (previous); }
    FrameworkAssertions (const FrameworkAssertions&) = delete;
    FrameworkAssertions& operator= (const FrameworkAssertions&) = delete;

    const juce::StringArray& reports() const noexcept { return seen; }
    void clear() { seen.clear(); }

private:
    void logMessage (const juce::String& message) override
    {
        if (message.startsWith ("JUCE Assertion failure"))
            seen.add (message);
        juce::Logger::setCurrentLogger (previous);
        juce::Logger::writeToLog (message);
        juce::Logger::setCurrentLogger (this);
    }

    juce::Logger* const previous;
    juce::StringArray seen;
};
} // namespace vt::test
