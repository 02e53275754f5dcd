/*
 * Builds the stock curves as point lists whose times rise from 0 to 1 and whose values stay within
 * -1 to 1. The straight shapes go through straightPoints, while the default cycle sets its handles
 * through a local helper. Nothing is kept between calls, so each caller gets a list of its own.
 */
#include "generators/lfo/WaveformShapes.h"

namespace vt::lfo
{
std::vector<PitchPoint> straightPoints (std::initializer_list<std::pair<float, float>> tv)
{
    std::vector<PitchPoint> pts;
    pts.reserve (tv.size());
    for (const auto& [t, v] : tv)
        pts.emplace_back (static_cast<double> (t), static_cast<double> (v));
    return pts;
}
} // namespace vt::lfo

namespace
{
PitchPoint bezier (float t, float v, float hix, float hiy, float hox, float hoy)
{
    PitchPoint p (t, v);
    p.hix = hix;
    p.hiy = hiy;
    p.hox = hox;
    p.hoy = hoy;
    return p;
}
} // namespace

std::vector<PitchPoint> defaultWaveformPoints()
{
    // Handles are offsets from their point: -0.091 at t 0.25 puts the incoming handle at 0.159.
    // Their zero heights at the two peaks keep the curve flat there.
    return { bezier (0.0f, 0.0f, 0.0f, 0.0f, 0.091f, 0.524f),
             bezier (0.25f, 1.0f, -0.091f, 0.0f, 0.091f, 0.0f),
             bezier (0.5f, 0.0f, -0.091f, 0.524f, 0.091f, -0.524f),
             bezier (0.75f, -1.0f, -0.091f, 0.0f, 0.091f, 0.0f),
             bezier (1.0f, 0.0f, -0.091f, -0.524f, 0.0f, 0.0f) };
}

std::vector<PitchPoint> makeTriangleShape()
{
    return vt::lfo::straightPoints ({ { 0.0f, 0.0f }, { 0.25f, 1.0f }, { 0.75f, -1.0f }, { 1.0f, 0.0f } });
}

std::vector<PitchPoint> makeSawShape()
{
    // The fall from 1 to -1 takes 0.04 of the cycle around 0.5, so no two points share a time.
    return vt::lfo::straightPoints ({ { 0.0f, 0.0f }, { 0.48f, 1.0f }, { 0.52f, -1.0f }, { 1.0f, 0.0f } });
}

std::vector<PitchPoint> makeSquareShape()
{
    return vt::lfo::straightPoints ({ { 0.0f, 1.0f }, { 0.245f, 1.0f }, { 0.255f, -1.0f },
                                      { 0.745f, -1.0f }, { 0.755f, 1.0f }, { 1.0f, 1.0f } });
}

std::vector<PitchPoint> makeFlatEnvelope()
{
    return vt::lfo::straightPoints ({ { 0.0f, 1.0f }, { 1.0f, 1.0f } });
}
