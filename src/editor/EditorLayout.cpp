#include "editor/EditorLayout.h"

#include <algorithm>
#include <array>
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

namespace
{
/** The header's measures at one scale, in whole pixels: heights, button sizes, gaps and the
    widths of the parts whose size does not change as the window narrows. */
struct HeaderMetrics
{
    explicit HeaderMetrics (const HeaderInput& in)
        : s (in.scale), W (in.width), hd (t (48.0f * s)), b (t (28.0f * s)), y0 ((hd - b) / 2), g (t (4.0f * s)), r (W - t (10.0f * s)),
          tw (t (100.0f * s)), u (t (26.0f * s)), g2 (t (2.0f * s)), recordW (in.recordMpeMode ? b + t (28.0f * s) : b), e (recordW + 3 * b),
          tempoW (tempoDisplayWidth (in.shownTempo, s)), f (t (72.0f * s)), g6 (t (6.0f * s)), pair (2 * f + t (12.0f * s)),
          pillW (t (in.pillTextWidth) + t (24.0f * s)), p (t (24.0f * s)), gap (t (8.0f * s)), minSynthW (t (40.0f * s))
    {
    }
    float s;
    int W, hd, b, y0, g, r, tw, u, g2, recordW, e, tempoW, f, g6, pair, pillW, p, gap, minSynthW;
};

/** Which of the parts that may give way a header shows. */
struct HeaderParts
{
    bool followReveal, version, logo, undoRedo;
};

/** As the window narrows, the centre first leaves the middle (as little as keeps it clear of
    both sides), then the header gives these up one row at a time: Follow and Reveal, the
    version, the logo, then undo and redo (the File menu and the keys still have both). Last,
    the view switch narrows and its label ends in an ellipsis. The play status always stays. */
constexpr std::array<HeaderParts, 5> headerDropOrder { {
    { true, true, true, true },
    { false, true, true, true },
    { false, false, true, true },
    { false, false, false, true },
    { false, false, false, false },
} };

void placeRight (HeaderLayout& out, const HeaderMetrics& m, int synthW, bool undoRedo)
{
    out.settings = { m.r - m.b, m.y0, m.b, m.b };
    out.synthTab = { m.r - m.b - m.g - synthW, m.y0, synthW, m.b };
    out.file = { out.synthTab.getX() - m.g - m.hd, m.y0, m.hd, m.b };
    out.undo = out.redo = {};
    if (undoRedo)
    {
        const int xu = out.file.getX() - m.g - 2 * m.u - m.g2;
        out.undo = { xu, m.y0, m.u, m.b };
        out.redo = { xu + m.g2 + m.u, m.y0, m.u, m.b };
    }
}

/** Where the right cluster begins. */
int rightStart (const HeaderLayout& out) { return out.undo.isEmpty() ? out.file.getX() : out.undo.getX(); }

/** The logo, "v" and the version, then the play status; returns where they end. */
int placeLeft (HeaderLayout& out, const HeaderInput& in, const HeaderMetrics& m, bool version, bool logo)
{
    const float s = m.s, hd = static_cast<float> (m.hd);
    const float k = headerLogoScale (s);
    out.logo = {};
    out.versionPrefix = out.version = {};
    float x = 10.0f;
    if (logo)
    {
        out.logo = { 10.0f, hd / 2 - 194.5f * k, 1888.0f * k, 436.0f * k };
        x = 10.0f + 1888.0f * k + 6.0f * s; // the logo's right edge and a margin
    }
    float statusX = logo ? x + 8.0f : x;
    if (version)
    {
        out.versionPrefix = { t (x + 8), t (hd / 2 - 6), t (in.versionPrefixWidth + 1), 16 };
        const float xv = x + 8 + in.versionPrefixWidth + 2, ww = in.versionWidth + 2;
        out.version = { t (xv), t (hd / 2 - 6), t (ww), 16 };
        statusX = xv + ww + 12;
    }
    out.statusDot = { statusX, hd / 2 - 3 * s, 6 * s, 6 * s };
    out.statusText = { t (statusX + 10 * s), t (hd / 2 - 7 * s), std::min (t (90 * s), t (std::ceil (in.statusWidth)) + 2), t (14 * s) };
    return out.statusText.getRight();
}

/** The pill, the transport group and the tempo from L (the group's left edge), then Follow and
    Reveal when shown. */
void placeCentre (HeaderLayout& out, const HeaderMetrics& m, int L, bool followReveal)
{
    out.pill = { L - t (8.0f * m.s) - m.pillW, (m.hd - m.p) / 2, m.pillW, m.p };
    out.sound = { L, m.y0, m.b, m.b };
    out.play = { L + m.b, m.y0, m.b, m.b };
    out.record = { L + 2 * m.b, m.y0, m.recordW, m.b };
    out.metronome = { L + 2 * m.b + m.recordW, m.y0, m.b, m.b };
    out.transportGroup = juce::Rectangle<int> (L, m.y0, m.e, m.b).toFloat();
    out.tempo = { L + m.e + m.g6, m.y0, m.tempoW, m.b };
    const int x2 = L + m.e + m.tempoW + 2 * m.g6;
    out.followRevealShown = followReveal;
    out.follow = { x2, m.y0, m.f, m.b };
    out.reveal = { x2 + m.f, m.y0, m.f, m.b };
}

/** The centre's right end as shown. */
int centreRight (const HeaderLayout& out) { return out.followRevealShown ? out.reveal.getRight() : out.tempo.getRight(); }

/** The centred place: the transport group and the tempo (with Follow and Reveal when the
    middle has room for them) centred on the window. */
HeaderLayout centredHeader (const HeaderInput& in, const HeaderMetrics& m)
{
    HeaderLayout out;
    placeRight (out, m, m.tw, true);
    const int xu = out.undo.getX();
    const bool roomForPair = m.W / 2 + m.pair + m.g6 + (m.g6 + m.tempoW + m.e) / 2 < xu;
    const int blockW = roomForPair ? m.e + m.tempoW + 2 * (m.f + m.g6) : m.e + m.tempoW + m.g6;
    const int L = m.W / 2 - blockW / 2;
    placeCentre (out, m, L, L + m.e + m.tempoW + 2 * m.g6 + m.pair < xu);
    placeLeft (out, in, m, true, true);
    return out;
}
} // namespace

float headerLogoScale (float scale) noexcept { return 11.0f * scale / 193.0f; }

HeaderLayout layoutHeader (const HeaderInput& in)
{
    const HeaderMetrics m (in);
    auto out = centredHeader (in, m);
    out.headerHeight = std::min (in.height, m.hd);
    if (out.statusText.getRight() + m.gap <= out.pill.getX() && centreRight (out) + m.gap <= rightStart (out))
        return out;

    // The centred header runs into something: the centre moves between the sides and the
    // header gives up parts in headerDropOrder until it fits.
    const auto tryParts = [&] (const HeaderParts& parts, int synthW) {
        placeRight (out, m, synthW, parts.undoRedo);
        const int leftEnd = placeLeft (out, in, m, parts.version, parts.logo);
        const int extra = parts.followReveal ? m.g6 + 2 * m.f : 0; // Follow and Reveal after the tempo
        const int lead = t (8.0f * m.s) + m.pillW;                   // the pill before the transport
        const int lo = leftEnd + m.gap + lead, hi = rightStart (out) - m.gap - (m.e + m.g6 + m.tempoW + extra);
        const int blockW = parts.followReveal ? m.e + m.tempoW + 2 * (m.f + m.g6) : m.e + m.tempoW + m.g6;
        placeCentre (out, m, std::clamp (m.W / 2 - blockW / 2, lo, std::max (lo, hi)), parts.followReveal);
        return hi - lo;
    };
    for (const auto& parts : headerDropOrder)
        if (tryParts (parts, m.tw) >= 0)
            return out;
    // Still short: the view switch gives up what is missing, down to its least width.
    const int missing = -tryParts (headerDropOrder.back(), m.tw);
    tryParts (headerDropOrder.back(), std::max (m.minSynthW, m.tw - missing));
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
