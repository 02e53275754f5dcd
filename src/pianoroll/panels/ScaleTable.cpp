/*
 * Keeps the scales as 12-bit masks and answers from them whether a pitch belongs to a scale and
 * where an outside pitch should go. A pitch is first reduced to its degree above the root, which
 * is then tested against the mask. Snapping searches outward in both directions and compares what
 * it finds. Nothing here holds changing state.
 */
#include "pianoroll/panels/ScaleTable.h"

#include <algorithm>
#include <initializer_list>

namespace vt::roll
{
namespace
{
struct ScaleRow
{
    const char* name;
    std::uint16_t mask; ///< bit d set: degree d is in the scale
};

// Sets one bit per degree: { 0, 3, 5, 7, 10 } gives 1 + 8 + 32 + 128 + 1024 = 1193.
constexpr std::uint16_t maskOf (std::initializer_list<int> degrees)
{
    std::uint16_t m = 0;
    for (int d : degrees)
        m = static_cast<std::uint16_t> (m | (1u << d));
    return m;
}

constexpr std::array<ScaleRow, numScales> scales { {
    { "Major (Ionian)", maskOf ({ 0, 2, 4, 5, 7, 9, 11 }) },
    { "Natural Minor", maskOf ({ 0, 2, 3, 5, 7, 8, 10 }) },
    { "Dorian", maskOf ({ 0, 2, 3, 5, 7, 9, 10 }) },
    { "Phrygian", maskOf ({ 0, 1, 3, 5, 7, 8, 10 }) },
    { "Lydian", maskOf ({ 0, 2, 4, 6, 7, 9, 11 }) },
    { "Mixolydian", maskOf ({ 0, 2, 4, 5, 7, 9, 10 }) },
    { "Locrian", maskOf ({ 0, 1, 3, 5, 6, 8, 10 }) },
    { "Harmonic Minor", maskOf ({ 0, 2, 3, 5, 7, 8, 11 }) },
    { "Melodic Minor", maskOf ({ 0, 2, 3, 5, 7, 9, 11 }) },
    { "Pentatonic Maj", maskOf ({ 0, 2, 4, 7, 9 }) },
    { "Pentatonic Min", maskOf ({ 0, 3, 5, 7, 10 }) },
    { "Blues", maskOf ({ 0, 3, 5, 6, 7, 10 }) },
} };

const ScaleRow& rowFor (int index) noexcept
{
    return scales[static_cast<size_t> (index >= 0 && index < numScales ? index : 0)];
}

int degreeOf (int pitch, int root) noexcept
{
    // The remainder can be negative in C++, so 24 is added before the last one. Pitch 61 with root
    // 2 goes 1, -1, 23, 11.
    return (((pitch % 12) - root) % 12 + 24) % 12;
}

int strengthOf (int degree) noexcept
{
    switch (degree)
    {
        case 0: return 7;
        case 7: return 6;
        case 3:
        case 4: return 5;
        default: return 3;
    }
}
} // namespace

juce::String scaleName (int scaleIndex)
{
    return rowFor (scaleIndex).name;
}

bool scaleHasDegree (int scaleIndex, int degree) noexcept
{
    // The range test comes first because shifting by a negative degree is undefined.
    return degree >= 0 && degree < 12 && (rowFor (scaleIndex).mask & (1u << degree)) != 0;
}

bool isPitchInScale (int pitch, const ScaleSettings& s) noexcept
{
    return scaleHasDegree (s.index, degreeOf (pitch, s.root));
}

int snapPitchToScale (int pitch, const ScaleSettings& s) noexcept
{
    if (! (s.highlightOn && s.lock) || isPitchInScale (pitch, s))
        return pitch;

    // -1 and 128 lie just outside the pitch range and mean that nothing was found on that side.
    int below = -1;
    for (int p = std::min (pitch - 1, 127); p >= 0; --p)
        if (isPitchInScale (p, s))
        {
            below = p;
            break;
        }
    int above = 128;
    for (int p = std::max (pitch + 1, 0); p <= 127; ++p)
        if (isPitchInScale (p, s))
        {
            above = p;
            break;
        }

    if (below < 0)
        return above <= 127 ? above : pitch;
    if (above > 127 || pitch - below < above - pitch)
        return below;
    if (above - pitch < pitch - below)
        return above;
    // Equal distance. In C major, 66 lies between 65 (strength 3) and 67 (strength 6) and goes up;
    // 70 lies between 69 and 71, both 3, and goes down.
    return strengthOf (degreeOf (above, s.root)) > strengthOf (degreeOf (below, s.root)) ? above : below;
}
} // namespace vt::roll
