#pragma once
#include <juce_core/juce_core.h>

namespace vt::text
{
/** Reads an integer the way the C library's atoi does (leading white space, an optional sign,
    then decimal digits up to the first other character; no digits give 0), but saturates at
    the 32-bit limits instead of overflowing. */
int parseIntLikeAtoi (const juce::String&) noexcept;
} // namespace vt::text
