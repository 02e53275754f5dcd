/*
 * Checks the binary wrapping of the state XML from both sides. A block made by writeStateContainer
 * is first taken apart byte by byte and read back; then copies of a valid block are damaged, and
 * readStateContainer must answer null for them. The last test marks the limit of that strictness:
 * an oversized count or a lost final zero still yields a document.
 */
#include "core/StateContainer.h"

#include "StateTestSketch.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
juce::MemoryBlock bytesOf (std::initializer_list<int> bytes)
{
    juce::MemoryBlock block;
    for (const auto b : bytes)
        block.append (&b, 1); // little-endian host: the low byte
    return block;
}

juce::MemoryBlock validBlock()
{
    juce::XmlElement root ("Veltrancio");
    root.setAttribute ("version", "0.9.9.1");
    juce::MemoryBlock block;
    vt::writeStateContainer (root, block);
    return block;
}
} // namespace

TEST (StateContainer, LayoutIsMagicLengthUtf8TextAndZero)
{
    juce::XmlElement root ("Veltrancio");
    // Three characters in five UTF-8 bytes: a length counted in characters would come out two
    // short and fail the size check below.
    root.setAttribute ("name", juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9"));
    juce::MemoryBlock block;
    vt::writeStateContainer (root, block);

    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (0, std::memcmp (bytes, "VC2!", 4));
    const auto count = juce::ByteOrder::littleEndianInt (bytes + 4);
    // Nine is four bytes of magic, four of length and the final zero, which the count leaves out.
    EXPECT_EQ (count + 9u, block.getSize());
    EXPECT_EQ (0, bytes[block.getSize() - 1]);

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), (int) count);
    EXPECT_TRUE (text.startsWith ("<?xml"));
    // One line break is allowed, as after the XML declaration; a second one fails.
    EXPECT_FALSE (text.containsChar ('\n') && text.fromFirstOccurrenceOf ("\n", false, false).containsChar ('\n'));

    auto back = vt::readStateContainer (block.getData(), (int) block.getSize());
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (back->getRoot().getStringAttribute ("name"), root.getStringAttribute ("name"));
}

TEST (StateContainer, RefusesDamagedOrForeignBlocks)
{
    const auto good = validBlock();
    const auto size = (int) good.getSize();

    // Both helpers damage a copy, so every case starts from the same intact block. The count sits
    // little-endian at offset 4.
    auto withCount = [&] (juce::uint32 count)
    {
        auto b = good;
        auto le = juce::ByteOrder::swapIfBigEndian (count);
        b.copyFrom (&le, 4, 4);
        return b;
    };
    auto withByte = [&] (int offset, char value)
    {
        auto b = good;
        b[offset] = value;
        return b;
    };

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
        // How many bytes the reader is told of, which may be fewer than the block holds: that is
        // how the truncated cases are made. -1 stands for the whole block.
        int size;
    };
    const Case cases[] = {
        { "empty", {}, 0 },
        { "eight bytes", bytesOf ({ 'V', 'C', '2', '!', 1, 0, 0, 0 }), 8 },
        { "wrong magic", withByte (3, '?'), size },
        { "count 0", withCount (0), size },
        { "count with the top bit set", withCount (0x80000010u), size },
        { "truncated text", good, size / 2 },
        { "text cut before the closing bracket", good, size - 3 },
        { "text cut inside the root tag", good, 20 },
        { "not UTF-8", withByte (size - 4, (char) 0xff), size },
        { "not XML", vt::test::containerFor ("just some words"), -1 },
        { "unclosed element", vt::test::containerFor ("<Veltrancio><Notes></Veltrancio>"), -1 },
        { "unterminated attribute", vt::test::containerFor ("<Veltrancio a=\"1/>"), -1 },
    };

    for (const auto& c : cases)
    {
        const auto n = c.size < 0 ? (int) c.block.getSize() : c.size;
        EXPECT_EQ (vt::readStateContainer (c.block.getData(), n), nullptr) << c.what;
    }
    EXPECT_EQ (vt::readStateContainer (nullptr, 100), nullptr);
}

TEST (StateContainer, ReadsAtMostTheBytesPresent)
{
    // A count larger than the block reads the text that is there.
    auto block = validBlock();
    auto le = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 1000000);
    block.copyFrom (&le, 4, 4);
    // The count only caps the text; the size passed in must bound the read.
    auto back = vt::readStateContainer (block.getData(), (int) block.getSize());
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (back->getRoot().hasTagName ("Veltrancio"));

    // So does one whose trailing zero is missing.
    auto noZero = validBlock();
    // The count still matches the text here, so only the terminator is gone and the reader cannot
    // depend on finding it.
    noZero.setSize (noZero.getSize() - 1);
    EXPECT_NE (vt::readStateContainer (noZero.getData(), (int) noZero.getSize()), nullptr);
}
