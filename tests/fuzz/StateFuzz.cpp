// Feeds arbitrary bytes to the state reader, both as a whole state block and as document text
// inside a well-formed block, and checks that whatever loads saves back to a document that
// loads to the same bytes again.
#include "core/VeltrancioAudioProcessor.h"
#include "support/StateBlock.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
VeltrancioAudioProcessor& processor()
{
    // One instance for the whole run: building one per input would dominate the time. It is
    // never destroyed, so the process ends without the framework's exit-time teardown (which
    // would run while this instance still holds framework objects).
    static auto* p = []
    {
        auto* made = new VeltrancioAudioProcessor();
        std::atexit ([] { std::_Exit (0); });
        return made;
    }();
    return *p;
}

juce::MemoryBlock wrapAsText (const std::uint8_t* data, std::size_t size)
{
    return vt::test::stateBlockAs<juce::MemoryBlock> (std::string (reinterpret_cast<const char*> (data), size));
}

void loadAndCheck (const void* data, int size)
{
    auto& p = processor();
    p.stateRestored.store (false);
    p.setStateInformation (data, size);
    if (! p.stateRestored.load())
        return;

    juce::MemoryBlock first, second;
    p.getStateInformation (first);
    p.stateRestored.store (false);
    p.setStateInformation (first.getData(), static_cast<int> (first.getSize()));
    p.getStateInformation (second);
    // What the reader accepted, it must read back from its own writing unchanged.
    if (! p.stateRestored.load() || first != second)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    loadAndCheck (data, static_cast<int> (size));
    const auto text = wrapAsText (data, size);
    loadAndCheck (text.getData(), static_cast<int> (text.getSize()));
    return 0;
}
