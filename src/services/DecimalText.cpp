/*
 * Gathers digits in 64 bits with a cap at every step, so digit runs of any length are accepted.
 */
#include "services/DecimalText.h"

#include <limits>

int vt::text::parseIntLikeAtoi (const juce::String& text) noexcept
{
    auto p = text.getCharPointer();
    while (! p.isEmpty() && juce::CharacterFunctions::isWhitespace (*p))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');
    // One above the largest int, so -2147483648 still fits. For 99999999999 the value sticks here
    // and the final clamp gives 2147483647.
    constexpr std::int64_t limit = (std::int64_t) std::numeric_limits<int>::max() + 1;
    std::int64_t value = 0;
    while (*p >= '0' && *p <= '9')
        value = juce::jmin (limit, value * 10 + (std::int64_t) (p.getAndAdvance() - '0'));
    if (negative)
        value = -value;
    return (int) juce::jlimit ((std::int64_t) std::numeric_limits<int>::min(),
                               (std::int64_t) std::numeric_limits<int>::max(), value);
}
