// Feeds arbitrary bytes to the LFO preset and waveform readers, as a file's text. Whatever
// reads is inside the dialog's ranges, and its own file text reads back to the same values.
#include "fuzz/FuzzSupport.h"
#include "generators/lfo/LfoPresetFiles.h"

using namespace vt::fuzz;

namespace
{
bool near (double a, double b) { return std::abs (a - b) <= 1.0e-9 * std::max (1.0, std::abs (a)); }

// An empty curve passes, and points may share a time, since only a step backwards breaks the
// order.
void checkPoints (const std::vector<PitchPoint>& points, double lo, double hi)
{
    require (points.size() <= vt::lfo::maxImportedPoints, "point cap holds");
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const auto& p = points[i];
        // A NaN fails both comparisons in isIn, so time and value need no separate finite check.
        // The handles have no range here and get one below.
        require (isIn (p.t, 0.0, 1.0) && isIn (p.value, lo, hi), "points inside their ranges");
        require (isFinite (p.hix) && isFinite (p.hiy) && isFinite (p.hox) && isFinite (p.hoy), "handles finite");
        require (i == 0 || points[i - 1].t <= p.t, "points sorted by time");
    }
}

void requireSamePoints (const std::vector<PitchPoint>& a, const std::vector<PitchPoint>& b)
{
    // The sizes must be settled first: require ends the run on a mismatch, so the loop can index b
    // with a's count.
    require (a.size() == b.size(), "points read back from their file text");
    for (std::size_t i = 0; i < a.size(); ++i)
        require (near (a[i].t, b[i].t) && near (a[i].value, b[i].value) && near (a[i].hix, b[i].hix)
                     && near (a[i].hiy, b[i].hiy) && near (a[i].hox, b[i].hox) && near (a[i].hoy, b[i].hoy)
                     && a[i].broken == b[i].broken,
                 "points read back from their file text");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > maxInputBytes)
        return 0;
    const auto text = streamText (data, size);
    // The same text goes to both readers in turn, and either may refuse it without that being a
    // finding. Only what a reader accepts is held to its ranges.
    if (const auto p = vt::lfo::presetFromJson (text))
    {
        require (isIn (p->cycles, 0.1, 64.0) && isIn (p->depth, 0.0, 12.0), "cycles and depth in range");
        // The three curves differ only in their value range: the shape swings around zero, while
        // the two envelopes start at zero.
        checkPoints (p->shape, -1.0, 1.0);
        checkPoints (p->depthEnv, 0.0, 1.0);
        checkPoints (p->speedEnv, 0.0, vt::lfo::maxSpeedFactor);
        // The round trip starts from the parsed preset, not from the input text, so odd spelling
        // or ignored content in the input cannot cause a mismatch. Numbers are compared with near
        // because they pass through text; the two flags must match exactly.
        const auto back = vt::lfo::presetFromJson (vt::lfo::presetToJson (*p));
        require (back.has_value() && near (back->cycles, p->cycles) && near (back->depth, p->depth)
                     && back->tiedEndpoints == p->tiedEndpoints && back->perpMode == p->perpMode,
                 "a preset reads back from its own file text");
        requireSamePoints (back->shape, p->shape);
        requireSamePoints (back->depthEnv, p->depthEnv);
        requireSamePoints (back->speedEnv, p->speedEnv);
    }
    if (const auto points = vt::lfo::waveformFromJson (text))
    {
        checkPoints (*points, -1.0, 1.0);
        const auto back = vt::lfo::waveformFromJson (vt::lfo::waveformToJson (*points));
        require (back.has_value(), "a waveform reads back from its own file text");
        // The has_value check above must come first, as back is dereferenced here.
        requireSamePoints (*back, *points);
    }
    return 0;
}
