#pragma once
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

/** Where the pattern browser's parts lie inside the area the Stamp panel gives it; the
    painter and the press handler share it. */
namespace vt::roll
{
struct PatternBrowserChip
{
    juce::Rectangle<float> box;
    juce::String tag; ///< empty for "All"
};

struct PatternBrowserLayout
{
    juce::Rectangle<float> search;
    std::vector<PatternBrowserChip> chips; ///< "All" first, when there are tags
    float cardsTop = 0.0f, visibleHeight = 0.0f, contentHeight = 0.0f, cardWidth = 0.0f;
    std::vector<juce::Rectangle<float>> cards; ///< one per result, unclipped, scrolled
    juce::Rectangle<float> list;                ///< where the cards show (empty without results)
    float maxScroll = 0.0f;                     ///< how far the cards scroll at most
    juce::Rectangle<float> openFolder, rescan;  ///< empty without results
    juce::Rectangle<float> emptyNote, emptyHint; ///< the two lines shown instead of cards (empty with results)
    float contentBottom = 0.0f;                 ///< where the last part shown ends
};

/** `width(text, semiBold)` measures a chip label at height 12. */
PatternBrowserLayout layoutPatternBrowser (juce::Rectangle<float> area, const std::vector<juce::String>& tags,
                                           const juce::String& tagFilter, int results, float scroll,
                                           const std::function<float (const juce::String&, bool semiBold)>& width);
} // namespace vt::roll
