#pragma once
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <vector>

namespace vt::test
{
/** A rectangle a layout hands out, named for the failure message. */
struct NamedRect
{
    juce::String name;
    juce::Rectangle<float> r;
};

/** Adds r under its name unless it is empty (a part the layout left out). */
template <typename Rect>
void addShown (std::vector<NamedRect>& parts, const juce::String& name, Rect r)
{
    if (! r.isEmpty())
        parts.push_back ({ name, r.toFloat() });
}

/** Each part lies inside the bar and no two overlap (sharing an edge is not overlapping). */
inline void expectApartInside (const std::vector<NamedRect>& parts, juce::Rectangle<float> bar, const juce::String& where)
{
    for (size_t i = 0; i < parts.size(); ++i)
    {
        EXPECT_TRUE (bar.contains (parts[i].r)) << where << ": " << parts[i].name << " " << parts[i].r.toString() << " outside " << bar.toString();
        for (size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE (parts[i].r.intersects (parts[j].r))
                << where << ": " << parts[i].name << " " << parts[i].r.toString() << " over " << parts[j].name << " " << parts[j].r.toString();
    }
}
} // namespace vt::test
