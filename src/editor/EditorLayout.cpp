#include "editor/EditorLayout.h"

#include <algorithm>
#include <cmath>

namespace vt::editor
{
namespace
{
int t (float v) noexcept { return static_cast<int> (v); }
} // namespace

juce::Point<int> minimumWindowSize (float s) noexcept { return { t (600.0f * s), t (400.0f * s) }; }

juce::Point<int> initialWindowSize (int savedW, int savedH, float s) noexcept
{
    const auto min = minimumWindowSize (s);
    return { std::clamp (savedW, min.x, std::max (min.x, maxWindowWidth)),
             std::clamp (savedH, min.y, std::max (min.y, maxWindowHeight)) };
}

bool isWholeTempo (double bpm) noexcept { return std::abs (bpm - std::round (bpm)) <= 0.0005; }

juce::String tempoText (double bpm)
{
    if (isWholeTempo (bpm))
        return juce::String (static_cast<long long> (std::llround (bpm)));
    auto text = juce::String (bpm, 4);
    while (text.endsWithChar ('0'))
        text = text.dropLastCharacters (1);
    if (text.endsWithChar ('.'))
        text = text.dropLastCharacters (1);
    return text;
}

int tempoDisplayWidth (double bpm, float s)
{
    if (isWholeTempo (bpm))
        return t (92.0f * s);
    const int n = tempoText (bpm).length();
    return t (static_cast<float> (std::max (92, 4 * n + 80)) * s);
}

bool tempoChangeNeedsLayout (double oldBpm, double newBpm) noexcept
{
    return isWholeTempo (oldBpm) != isWholeTempo (newBpm);
}

HeaderLayout layoutHeader (const HeaderInput& in)
{
    const float s = in.scale;
    const int W = in.width;
    HeaderLayout out;
    const int hd = t (48.0f * s);
    out.headerHeight = std::min (in.height, hd);
    const int b = t (28.0f * s), y0 = (hd - b) / 2;
    const int g = t (4.0f * s), r = W - t (10.0f * s), tw = t (100.0f * s), u = t (26.0f * s), g2 = t (2.0f * s);

    out.settings = { r - b, y0, b, b };
    out.synthTab = { r - b - g - tw, y0, tw, b };
    out.file = { r - b - 2 * g - tw - hd, y0, hd, b };
    const int xu = r - b - 3 * g - tw - hd - 2 * u - g2;
    out.undo = { xu, y0, u, b };
    out.redo = { xu + g2 + u, y0, u, b };

    const int recordW = in.recordMpeMode ? b + t (28.0f * s) : b;
    const int e = recordW + 3 * b;
    const int tempoW = tempoDisplayWidth (in.shownTempo, s);
    const int f = t (72.0f * s), g6 = t (6.0f * s), pair = 2 * f + t (12.0f * s);
    const bool roomForPair = W / 2 + pair + g6 + (g6 + tempoW + e) / 2 < xu;
    const int blockW = roomForPair ? e + tempoW + 2 * (f + g6) : e + tempoW + g6;
    const int L = W / 2 - blockW / 2;

    const int pillW = t (in.pillTextWidth) + t (24.0f * s), p = t (24.0f * s);
    out.pill = { L - t (8.0f * s) - pillW, (hd - p) / 2, pillW, p };

    out.sound = { L, y0, b, b };
    out.play = { L + b, y0, b, b };
    out.record = { L + 2 * b, y0, recordW, b };
    out.metronome = { L + 2 * b + recordW, y0, b, b };
    out.transportGroup = juce::Rectangle<int> (L, y0, e, b).toFloat();
    out.tempo = { L + e + g6, y0, tempoW, b };

    const int x2 = L + e + tempoW + 2 * g6;
    out.followRevealShown = x2 + pair < xu;
    out.follow = { x2, y0, f, b };
    out.reveal = { x2 + f, y0, f, b };
    return out;
}

BodyLayout layoutBody (int W, int H, float s, bool bannerShown)
{
    BodyLayout out;
    const int hd = t (48.0f * s);
    const int cw = std::max (W - 12, 0);
    int y = std::min (H, hd);
    int a = std::max (H - y, 0);
    a -= std::min (a, 6);
    if (bannerShown)
    {
        const int bh = std::min (a, 26);
        out.banner = { 6, y, cw, bh };
        a -= bh;
        y += bh;
        const int gap = std::min (a, 4);
        a -= gap;
        y += gap;
    }
    out.roll = { 6, y, cw, a };
    out.statusBar = { 106, y + a - t (24.0f * s), std::min (700, W - 132), t (22.0f * s) };
    const int sh = std::min (a, t (40.0f * s));
    out.mappingStrip = { 6, y, cw, sh };
    out.synthView = { 6, y + sh, cw, a - sh };
    return out;
}

HostedWindowSize hostedEditorWindowSize (int w, int h, double displayScale) noexcept
{
    if (displayScale > 1.0 && (w > 1400 || h > 900))
    {
        w = static_cast<int> (w / displayScale);
        h = static_cast<int> (h / displayScale);
    }
    HostedWindowSize out;
    out.minimum = { 600, 400 };
    out.maximum = { std::max (maxWindowWidth, w + 12 > 900 ? w + 212 : 1100),
                    std::max (maxWindowHeight, h + 92 > 400 ? h + 292 : 600) };
    out.size = { std::max (900, w + 12), std::max (400, h + 92) };
    return out;
}
} // namespace vt::editor
