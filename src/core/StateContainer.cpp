#include "core/StateContainer.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vt
{
void writeStateContainer (const juce::XmlElement& document, juce::MemoryBlock& dest)
{
    juce::AudioProcessor::copyXmlToBinary (document, dest);
}

std::unique_ptr<juce::XmlElement> readStateContainer (const void* data, int size)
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

    auto textBytes = juce::jmin (size - headerSize, static_cast<int> (count));
    const auto* text = bytes + headerSize;

    // The text ends at the first zero byte, as a C string would.
    for (int i = 0; i < textBytes; ++i)
    {
        if (text[i] == 0)
        {
            textBytes = i;
            break;
        }
    }

    if (textBytes <= 0 || ! juce::CharPointer_UTF8::isValidString (text, textBytes))
        return {};

    const auto xmlText = juce::String::fromUTF8 (text, textBytes);

    // The parser accepts a root element whose opening tag was cut off at the end of the
    // input; a complete document always ends with the closing bracket of its root.
    if (! xmlText.trimEnd().endsWithChar ('>'))
        return {};

    juce::XmlDocument parser (xmlText);
    auto document = parser.getDocumentElement();
    if (document == nullptr || parser.getLastParseError().isNotEmpty())
        return {};
    return document;
}
} // namespace vt
