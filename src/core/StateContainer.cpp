/*
 * Packs XML text into the binary state block and unpacks it again. One writer leaves the layout to
 * JUCE's copyXmlToBinary and the other lays out the same bytes by hand, so both must keep matching
 * what the reader expects. The reader checks the header first, then narrows the text by count,
 * bytes present and first zero, and only then validates and parses it.
 */
#include "core/StateContainer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>

namespace vt
{
void writeStateContainer (const juce::XmlElement& document, juce::MemoryBlock& dest)
{
    juce::AudioProcessor::copyXmlToBinary (document, dest);
}

void writeStateContainer (std::string_view xmlText, juce::MemoryBlock& dest)
{
    const auto count = static_cast<juce::uint32> (xmlText.size());
    // Eight header bytes and the closing zero: a text of 5 bytes makes a block of 14, with the
    // zero at index 13.
    dest.setSize (xmlText.size() + 9, false);
    auto* bytes = static_cast<char*> (dest.getData());
    const auto magic = juce::ByteOrder::swapIfBigEndian (stateMagic);
    const auto length = juce::ByteOrder::swapIfBigEndian (count);
    std::memcpy (bytes, &magic, 4);
    std::memcpy (bytes + 4, &length, 4);
    std::memcpy (bytes + 8, xmlText.data(), xmlText.size());
    bytes[8 + xmlText.size()] = 0;
}

std::unique_ptr<xml::Document> readStateContainer (const void* data, int size)
{
    constexpr int headerSize = 8;
    if (data == nullptr || size <= headerSize)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != stateMagic)
        return {};

    // A count with the top bit set is negative here and refused with 0.
    const auto count = static_cast<juce::int32> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (count <= 0)
        return {};

    // A block of 20 bytes that claims 100 yields the 12 that follow the header.
    auto textBytes = juce::jmin (size - headerSize, static_cast<int> (count));
    if (static_cast<std::size_t> (textBytes) > xml::maxDocumentBytes)
        return {};
    const auto* text = bytes + headerSize;

    // The text ends at the first zero byte, as a C string would.
    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, static_cast<size_t> (textBytes))))
        textBytes = static_cast<int> (zero - text);

    if (textBytes <= 0 || ! juce::CharPointer_UTF8::isValidString (text, textBytes))
        return {};

    return xml::parseInPlace (std::string_view (text, static_cast<size_t> (textBytes)));
}
} // namespace vt
