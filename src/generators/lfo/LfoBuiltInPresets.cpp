/*
 * Supplies the stock LFO settings and makes random ones. The stock list is built once on first use
 * and then shared, and lookup by id searches that same list. Shape values are fractions of the
 * depth, so a point's pitch offset is its value times the depth. The random maker builds eight
 * candidate shapes, picks one and roughens some of them, taking all its numbers from the caller's
 * generator.
 */
#include "generators/lfo/LfoBuiltInPresets.h"

#include "generators/lfo/WaveformShapes.h"

#include <algorithm>

namespace vt::lfo
{
const std::vector<LfoBuiltInPreset>& builtInPresets()
{
    static const std::vector<LfoBuiltInPreset> presets = [] {
        std::vector<LfoBuiltInPreset> p;
        p.push_back ({ 1, "Slide Up (7st)", makeSawShape(), 1, 7, true, -1 });
        // The jump from -1 to 1 is spread over 0.48 to 0.52, which keeps the times distinct and
        // ascending.
        p.push_back ({ 2, "Slide Down (7st)", straightPoints ({ { 0, 1 }, { 0.48f, -1 }, { 0.52f, 1 }, { 1, 0 } }), 1, 7, true, -1 });
        p.push_back ({ 3, "Vibrato", defaultWaveformPoints(), 4, 0.5, true, 0 });
        p.push_back ({ 4, "Wide Vibrato", defaultWaveformPoints(), 3, 2, true, 0 });
        p.push_back ({ 5, "Trill", makeSquareShape(), 8, 1, true, 3 });
        p.push_back ({ 6, "Ramp Up (7st)", straightPoints ({ { 0, -1 }, { 1, 1 } }), 1, 7, false, -1 });
        // With depth 7, the levels 2/7, 4/7 and 1 give 2, 4 and 7 semitones.
        p.push_back ({ 7, "5th Steps (Root-M2-M3-P5)",
                       straightPoints ({ { 0, 0 }, { 0.24f, 0 }, { 0.26f, 2.0f / 7 }, { 0.49f, 2.0f / 7 },
                                         { 0.51f, 4.0f / 7 }, { 0.74f, 4.0f / 7 }, { 0.76f, 1 }, { 1, 1 } }),
                       1, 7, false, -1 });
        // With depth 12, the levels 1/3, 7/12 and 1 give 4, 7 and 12 semitones.
        p.push_back ({ 8, "Arp Up (Root-M3-P5-Oct)",
                       straightPoints ({ { 0, 0 }, { 0.25f, 1.0f / 3 }, { 0.5f, 7.0f / 12 }, { 0.75f, 1 }, { 1, 1 } }),
                       1, 12, false, -1 });
        p.push_back ({ 9, "Blues Bend (m3)",
                       straightPoints ({ { 0, 0 }, { 0.15f, 0.8f }, { 0.35f, 1 }, { 0.65f, 1 }, { 0.85f, 0.3f }, { 1, 0 } }),
                       1, 3, false, -1 });
        p.push_back ({ 10, "Octave Drop (Oct-P5-M3-Root)",
                       straightPoints ({ { 0, 1 }, { 0.24f, 1 }, { 0.26f, 7.0f / 12 }, { 0.49f, 7.0f / 12 },
                                         { 0.51f, 1.0f / 3 }, { 0.74f, 1.0f / 3 }, { 0.76f, 0 }, { 1, 0 } }),
                       1, 12, false, -1 });
        return p;
    }();
    return presets;
}

const LfoBuiltInPreset* builtInPreset (int id)
{
    const auto& all = builtInPresets();
    const auto it = std::find_if (all.begin(), all.end(), [id] (const auto& p) { return p.id == id; });
    // The pointer stays valid until program exit, because the list is static and constant.
    return it == all.end() ? nullptr : &*it;
}

juce::String randomPresetName() { return "Random"; }

RandomLfo makeRandomLfo (juce::Random& rng)
{
    // Both random candidates are drawn first, whichever is then chosen.
    const int n = rng.nextInt (5) + 6;
    std::vector<PitchPoint> smooth;
    for (int i = 0; i < n; ++i)
    {
        const float t = static_cast<float> (i) / static_cast<float> (n - 1);
        const bool end = i == 0 || i == n - 1;
        smooth.emplace_back (t, end ? 0.0 : static_cast<double> (rng.nextFloat() * 2.0f - 1.0f));
    }
    // The top two bits give 0 to 3, and setting bit 4 turns that into 4 to 7 steps.
    const int steps = static_cast<int> ((static_cast<juce::uint32> (rng.nextInt()) >> 30) | 4u);
    std::vector<PitchPoint> stepped;
    for (int j = 0; j < steps; ++j)
    {
        const double r = rng.nextFloat() * 2.0f - 1.0f;
        stepped.emplace_back (static_cast<double> (j) / steps, r);
        // Each level is held until 0.02 before the next step: with 4 steps the first runs from 0
        // to 0.23 and the second starts at 0.25. The narrowest step is 1/7 wide, so times still
        // ascend.
        stepped.emplace_back (static_cast<double> (j + 1) / steps - 0.02, r);
    }
    // Ending on the first level makes the repeat seamless.
    stepped.emplace_back (1.0, stepped.front().value);

    std::vector<PitchPoint> candidates[8] = {
        smooth,
        stepped,
        defaultWaveformPoints(),
        makeTriangleShape(),
        makeSawShape(),
        straightPoints ({ { 0, 0 }, { 0.1f, 1 }, { 0.2f, -0.5f }, { 0.4f, 0.3f }, { 0.5f, -1 }, { 0.7f, 0.7f }, { 0.85f, -0.3f }, { 1, 0 } }),
        straightPoints ({ { 0, 0 }, { 0.15f, 0.6f }, { 0.35f, -0.4f }, { 0.5f, 0.8f }, { 0.65f, -0.7f }, { 0.85f, 0.3f }, { 1, 0 } }),
        straightPoints ({ { 0, 0 }, { 0.12f, -1 }, { 0.25f, 0.5f }, { 0.38f, -0.8f }, { 0.5f, 1 }, { 0.62f, -0.3f },
                          { 0.75f, 0.9f }, { 0.88f, -0.6f }, { 1, 0 } }),
    };
    const int k = rng.nextInt (8);
    auto shape = std::move (candidates[k]);
    // Candidates 2 to 4 are the plain stock shapes; their inner points move by up to 0.3 while the
    // ends stay put. This draws once per inner point, so the cycle count must be drawn after it to
    // keep seeded results the same.
    if (k >= 2 && k <= 4)
        for (size_t i = 1; i + 1 < shape.size(); ++i)
            shape[i].value = std::clamp (shape[i].value + static_cast<double> (rng.nextFloat() * 0.6f - 0.3f), -1.0, 1.0);
    return { std::move (shape), rng.nextInt (8) + 1 };
}
} // namespace vt::lfo
