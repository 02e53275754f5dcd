/*
 * Builds pseudo-random notes, expression curves and trigger modulation from one seeded generator.
 * notes() calls note(), which draws its curves through curve(), and triggerMod() fills its slots
 * through slot(); all of them end in the small draw helpers at the top. Each draw advances the
 * same generator, so a sketch depends on the seed, the wild flag and the exact order of calls:
 * adding, removing or moving one draw changes what is drawn after it.
 */
#pragma once

#include "EngineTestSupport.h"

#include <cmath>
#include <limits>
#include <random>

namespace vt::test
{
/** Random notes and trigger settings for property tests, including NaN,
    infinite and out-of-range values where `wild` is set. */
class RandomSketch
{
public:
    explicit RandomSketch (std::uint64_t seed, bool wildValues) : rng (seed), wild (wildValues) {}

    // hi itself is excluded here, while integer() includes both ends.
    double real (double lo, double hi) { return std::uniform_real_distribution<double> (lo, hi) (rng); }
    int integer (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (rng); }
    bool chance (double p) { return std::bernoulli_distribution (p) (rng); }

    /** A value in lo..hi, or now and then a hostile one. */
    double value (double lo, double hi)
    {
        // The flag is tested first, so a tame sketch spends no draw here and the same seed gives
        // diverging tame and wild sketches.
        if (wild && chance (0.04))
        {
            constexpr double special[] { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity(), 1e300, -1e300, 0.0, -1.0 };
            // 0 to 6 covers the seven entries above; change both together.
            return special[integer (0, 6)];
        }
        return real (lo, hi);
    }

    float floatValue (float lo, float hi) { return static_cast<float> (value (lo, hi)); }

    std::vector<PitchPoint> curve (double lo, double hi)
    {
        std::vector<PitchPoint> points;
        const int n = integer (0, 4);
        double t = 0.0;
        for (int i = 0; i < n; ++i)
        {
            // Steps below 0.5 keep the times in order, so four points end before 2.0. t runs on
            // apart from the point, so a stray wild time does not shift the later ones.
            t += real (0.0, 0.5);
            PitchPoint p (wild && chance (0.05) ? value (-1, 2) : t, value (lo, hi));
            if (chance (0.3))
            {
                p.hox = value (0.0, 0.3);
                p.hoy = value (-1.0, 1.0);
                p.hix = value (-0.3, 0.0);
                p.hiy = value (-1.0, 1.0);
            }
            points.push_back (p);
        }
        return points;
    }

    NoteData note (std::int32_t id, double sketchLength)
    {
        NoteData n;
        n.id = id;
        n.nn = wild ? integer (-20, 200) : integer (20, 110);
        n.start = value (0.0, sketchLength);
        n.len = value (0.02, 3.0);
        n.vel = wild ? integer (-50, 300) : integer (1, 127);
        n.relVel = wild ? integer (-50, 300) : integer (0, 127);
        // Drawn independently of start, so the beat may fall before the note begins; otherwise the
        // default stays.
        if (chance (0.1))
            n.noteOffBeat = value (0.0, sketchLength);
        n.ghosted = chance (0.05);
        n.PP = curve (-24.0, 24.0);
        n.PressP = curve (-0.2, 1.2);
        n.SlideP = curve (-0.2, 1.2);
        n.PanP = curve (-0.2, 1.2);
        // The flags are drawn apart from the curves, so one can be set over an empty curve or
        // clear over a filled one.
        n.prEd = chance (0.5);
        n.slEd = chance (0.5);
        n.paEd = chance (0.5);
        if (chance (0.1))
        {
            ExprLfoSegment seg;
            seg.type = exprLfoTargetFromCode (integer (0, 2));
            seg.t0 = value (0.0, 0.5);
            seg.t1 = value (0.5, 1.0);
            seg.EAP = curve (0.0, 1.0);
            n.ExprLFO.push_back (seg);
        }
        if (chance (0.1))
            n.playKey = vt::chop::pieceKey (id, integer (0, 20));
        if (chance (0.02))
            n.curveOrigin = value (0.0, sketchLength);
        return n;
    }

    std::vector<NoteData> notes (int count, double sketchLength)
    {
        std::vector<NoteData> result;
        for (int i = 0; i < count; ++i)
        {
            // Some duplicate keys, some trigger keys.
            std::int32_t id = chance (0.05) ? integer (1, 5) : i + 10;
            // Ordinary ids start at 10, clear of the pool 1 to 5, so up to here only two draws
            // from that pool can coincide.
            if (chance (0.2))
                id = triggerKey (id, integer (0, 7), integer (0, 3));
            result.push_back (note (id, sketchLength));
        }
        return result;
    }

    TriggerModSlot slot()
    {
        TriggerModSlot s;
        if (chance (0.5))
            return s;
        s.pitchOffset = floatValue (-12.0f, 12.0f);
        s.pressureOffset = floatValue (-40.0f, 40.0f);
        s.slideOffset = floatValue (-40.0f, 40.0f);
        s.pressureGain = floatValue (0.0f, 2.0f);
        s.slideGain = floatValue (0.0f, 2.0f);
        // The value is drawn whether or not its override is on, so a slot can carry one that is
        // switched off.
        s.pressureOverride = chance (0.2);
        s.pressureValue = floatValue (-50.0f, 200.0f);
        s.slideOverride = chance (0.2);
        s.slideValue = floatValue (-50.0f, 200.0f);
        s.velocityOverride = chance (0.2);
        s.velocityValue = floatValue (-50.0f, 300.0f);
        s.velocityOffset = floatValue (-200.0f, 200.0f);
        return s;
    }

    TriggerModState triggerMod()
    {
        TriggerModState m;
        m.perVoice = chance (0.5);
        m.globalSlot = slot();
        for (auto& s : m.voiceSlots)
            s = slot();
        m.extraCcCount = wild ? integer (-3, 12) : integer (0, 8);
        // Fills every entry whatever the count, so entries beyond it hold random settings too.
        for (auto& cc : m.extraCc)
        {
            cc.enabled = chance (0.5);
            cc.controller = wild ? integer (-300, 300) : integer (0, 127);
            cc.value = chance (0.05) && wild ? std::numeric_limits<std::int32_t>::max() : integer (-200, 300);
            cc.absolute = chance (0.5);
            cc.anchor = chance (0.05) && wild ? std::numeric_limits<std::int32_t>::min() : integer (-200, 300);
        }
        return m;
    }

    std::mt19937_64 rng;
    bool wild;
};
} // namespace vt::test
