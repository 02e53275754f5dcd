#pragma once
#include "core/StateXmlReader.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace vt
{
/** The four bytes "VC2!" that open every state block, read as a little-endian int. */
inline constexpr juce::uint32 stateMagic = 0x21324356;

/** Stores a document as the binary state block: magic, 32-bit little-endian text length,
    the XML text in UTF-8 on a single line, and a terminating zero byte. Replaces dest. */
void writeStateContainer (const juce::XmlElement& document, juce::MemoryBlock& dest);

/** The same for document text already written (UTF-8, one line, with its declaration). */
void writeStateContainer (std::string_view xmlText, juce::MemoryBlock& dest);

/** Reads the document back from a state block. Returns null for a block shorter than
    9 bytes, without the magic, with a count of 0 or above 2^31 - 1, with text longer than
    xml::maxDocumentBytes or that is not valid UTF-8, or whose text does not parse completely.
    A count larger than the bytes present reads the bytes present. The document views the
    block's text: the block must outlive it. */
std::unique_ptr<xml::Document> readStateContainer (const void* data, int size);
} // namespace vt
