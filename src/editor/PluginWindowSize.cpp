#include "editor/PluginWindowSize.h"

#include "editor/EditorLayout.h"

namespace vt::editor
{
PluginWindowSize windowAroundPluginEditor (int w, int h, double displayScale, float uiScale)
{
    if (displayScale > 1.0 && (w > 1400 || h > 900))
    {
        w = (int) (w / displayScale);
        h = (int) (h / displayScale);
    }
    // The header and the mapping strip above the editor grow with the interface scale.
    const int chrome = (int) (92.0f * uiScale);
    PluginWindowSize s;
    s.minimum = minimumWindowSize (uiScale);
    s.maximum = { juce::jmax (2000, w + 12 > 900 ? w + 212 : 1100), juce::jmax (1200, h + chrome > 400 ? h + chrome + 200 : 600) };
    s.size = { juce::jmax (juce::jmax (900, w + 12), s.minimum.x), juce::jmax (juce::jmax (400, h + chrome), s.minimum.y) };
    return s;
}
} // namespace vt::editor
