#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace vt::test
{
/** Frames document text as the plug-in's state block, the way a host hands it back: the four
    bytes "VC2!", the text length as a 32-bit little-endian count, the text and a zero byte.
    Uses nothing of the plug-in, so tests that stand in for a host can build blocks too. */
inline juce::MemoryBlock stateBlock (const void* text, std::size_t size)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.write ("VC2!", 4);
    out.writeInt (static_cast<int> (size));
    out.write (text, size);
    out.writeByte (0);
    out.flush();
    return block;
}

inline juce::MemoryBlock stateBlock (const juce::String& xmlText)
{
    const auto utf8 = xmlText.toUTF8();
    return stateBlock (utf8.getAddress(), utf8.sizeInBytes() - 1);
}
} // namespace vt::test
