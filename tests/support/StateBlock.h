#pragma once
// The plug-in's state container around a document: "VC2!", the text length as a
// 32-bit little-endian number, the text and a zero byte.
#include <cstdint>
#include <string>
#include <vector>

namespace vt::test
{
inline std::vector<char> stateBlock (const std::string& xml)
{
    std::vector<char> bytes { 'V', 'C', '2', '!' };
    const auto n = static_cast<std::uint32_t> (xml.size());
    for (int i = 0; i < 4; ++i)
        bytes.push_back (static_cast<char> ((n >> (8 * i)) & 0xff));
    bytes.insert (bytes.end(), xml.begin(), xml.end());
    bytes.push_back (0);
    return bytes;
}

/** The same block as framework bytes, as a host hands them to the processor. */
template <typename Block>
Block stateBlockAs (const std::string& xml)
{
    const auto bytes = stateBlock (xml);
    return Block (bytes.data(), bytes.size());
}

/** A whole state document around the given inner elements. */
inline std::string stateDocument (const std::string& inner, const std::string& rootAttributes = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Veltrancio version=\"0.9.9.1\"" + rootAttributes + ">" + inner
           + "</Veltrancio>";
}
} // namespace vt::test
