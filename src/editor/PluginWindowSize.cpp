#include "editor/PluginWindowSize.h"

namespace vt::editor
{
PluginWindowSize windowAroundPluginEditor (int w, int h, double displayScale)
{
    if (displayScale > 1.0 && (w > 1400 || h > 900))
    {
        w = (int) (w / displayScale);
        h = (int) (h / displayScale);
    }
    PluginWindowSize s;
    s.minimum = { 600, 400 };
    s.maximum = { juce::jmax (2000, w + 12 > 900 ? w + 212 : 1100), juce::jmax (1200, h + 92 > 400 ? h + 292 : 600) };
    s.size = { juce::jmax (900, w + 12), juce::jmax (400, h + 92) };
    return s;
}
} // namespace vt::editor
