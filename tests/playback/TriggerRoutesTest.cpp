/*
 * Checks how routes turn controller input into offsets, first one route at a time through
 * applyRoute, then whole lists through fillModulation. An input is scaled to 0..1, passed through
 * the route's curve and laid onto OutMin..OutMax; an additive route contributes the distance
 * between that result and the one its anchor gives. Bind decides whether the result lands in the
 * global slot or in voice slots. The helper sets only Src, Tgt and Ovr, so tests that set nothing
 * else depend on the defaults, a range of -12..12 with the anchor in the middle.
 */
#include "playback/TriggerRoutes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vt::trigger;

namespace
{
TriggerModRoute route (int src, int tgt, bool ovr = false)
{
    TriggerModRoute r;
    r.Src = src;
    r.Tgt = tgt;
    r.Ovr = ovr;
    return r;
}
} // namespace

// Pressure to pitch over -12..12 around the middle: full, none and nearly centred pressure,
// and the override taking the value itself.
TEST (TriggerRoutes, PressureMovesPitchAroundTheAnchorOrOverridesIt)
{
    struct Case
    {
        int pressure;
        bool ovr;
        float expected;
    };
    // Pressure 64 gives 64 / 127 = 0.5039 and -12 + 24 * 0.5039 = 0.0945. The middle anchor lands
    // on 0 in this symmetric range, so the additive offset equals the mapped value and the
    // override cases expect the same numbers.
    for (const auto c : { Case { 127, false, 12.0f }, Case { 0, false, -12.0f }, Case { 64, false, 0.0945f },
                          Case { 0, true, -12.0f }, Case { 127, true, 12.0f } })
    {
        TriggerModSlot slot;
        applyRoute (route (2, 1, c.ovr), c.pressure, slot);
        EXPECT_NEAR (slot.pitchOffset, c.expected, 0.001f) << c.pressure << " ovr " << c.ovr;
    }
}

// The 14-bit sources divide by 16383, the 7-bit ones by 127.
TEST (TriggerRoutes, BendSourcesAreFourteenBit)
{
    TriggerModSlot bend, wheel, cc;
    applyRoute (route (1, 1), 16383, bend);
    applyRoute (route (4, 1), 0, wheel);
    // With the 14-bit divisor 127 would reach only 0.0078 of the range, about -11.8 instead of 12.
    applyRoute (route (5, 1), 127, cc);
    EXPECT_NEAR (bend.pitchOffset, 12.0f, 1e-4f);
    EXPECT_NEAR (wheel.pitchOffset, -12.0f, 1e-4f);
    EXPECT_NEAR (cc.pitchOffset, 12.0f, 1e-4f);
}

// Additive routes add up; an override replaces, and a later additive route adds to it.
TEST (TriggerRoutes, RoutesOnOneSlotAddUpAfterAnOverride)
{
    TriggerInputState in;
    in.pressure.store (127);
    in.velocity.store (127);
    // List order matters: the first route brings the slot to 1, the override sets it to 5 and
    // drops that 1, and the last route adds 2, which makes 7.
    std::vector<TriggerModRoute> routes { route (2, 1), route (6, 1, true), route (2, 1) };
    routes[0].OutMin = -1.0;
    routes[0].OutMax = 1.0; // +1
    routes[1].OutMin = 0.0;
    routes[1].OutMax = 5.0; // = 5
    routes[2].OutMin = -2.0;
    routes[2].OutMax = 2.0; // +2
    std::vector<TriggerVoice> voices (8);
    TriggerModState state;
    fillModulation (state, routes, voices, in, false);
    EXPECT_NEAR (state.globalSlot.pitchOffset, 7.0f, 1e-4f);
    EXPECT_FALSE (state.perVoice);
}

// The extra controller exists only for global routes; bound and following routes fill voice slots.
TEST (TriggerRoutes, BindingsChooseTheirSlots)
{
    TriggerInputState in;
    in.pressure.store (127);
    std::vector<TriggerVoice> voices (8);
    // Both voices play cue 2 but hold opposite pressures, so the expected offsets show which voice
    // was picked and whose pressure was used.
    voices[1].active = true;
    voices[1].cueIndex = 2;
    voices[1].pressure = 0;
    voices[3].active = true;
    voices[3].cueIndex = 2;
    voices[3].pressure = 127;

    auto extra = route (2, 4);
    extra.TgtCC = 11;
    extra.OutMin = 0;
    extra.OutMax = 127;
    auto bound = route (2, 1);
    bound.Bind = 1;
    bound.BndCue = 2;
    auto follow = route (2, 3);
    follow.Bind = 2;
    follow.OutMin = 0;
    follow.OutMax = 1;
    auto boundExtra = extra;
    boundExtra.Bind = 1;
    boundExtra.BndCue = 2;
    const std::vector<TriggerModRoute> routes { extra, bound, follow, boundExtra };

    TriggerModState state;
    fillModulation (state, routes, voices, in, true);
    EXPECT_TRUE (state.perVoice);
    ASSERT_EQ (state.extraCcCount, 1) << "only the global route sends a controller";
    EXPECT_EQ (state.extraCc[0].controller, 11);
    EXPECT_EQ (state.extraCc[0].value, 127);
    // The anchor is sent as a controller value too: the middle of 0..127 is 63.5, which is stored
    // as 63.
    EXPECT_EQ (state.extraCc[0].anchor, 63);
    EXPECT_NEAR (state.voiceSlots[1].pitchOffset, 12.0f, 1e-4f) << "the first voice of the cue, with the global pressure";
    EXPECT_EQ (state.voiceSlots[3].pitchOffset, 0.0f);
    // The range 0..1 has its anchor at 0.5, so pressure 0 gives 0 - 0.5 and pressure 127 gives 1 -
    // 0.5.
    EXPECT_NEAR (state.voiceSlots[1].slideOffset, -0.5f, 1e-4f) << "each voice its own pressure";
    EXPECT_NEAR (state.voiceSlots[3].slideOffset, 0.5f, 1e-4f);
}

// A curve maps the input and the anchor; a disabled route or one without source does nothing.
TEST (TriggerRoutes, CurvesMapInputAndAnchorAndInactiveRoutesAreSkipped)
{
    auto curved = route (2, 2);
    curved.OutMin = 0;
    curved.OutMax = 1;
    curved.Anchor = 0.0;
    curved.Curve = { PitchPoint (0.0, 1.0), PitchPoint (1.0, 0.0) }; // inverted
    TriggerModSlot slot;
    // Full pressure maps to 0 on the inverted curve and the anchor 0 maps to 1, so the offset is 0
    // - 1 = -1. An anchor left unmapped would give 0 - 0 = 0.
    applyRoute (curved, 127, slot);
    EXPECT_NEAR (slot.pressureOffset, -1.0f, 1e-4f);

    auto off = route (2, 1);
    off.En = false;
    std::vector<TriggerVoice> voices (8);
    TriggerInputState in;
    in.pressure.store (127);
    TriggerModState state;
    fillModulation (state, std::vector<TriggerModRoute> { off, route (0, 1), route (2, 0) }, voices, in, false);
    EXPECT_EQ (state.globalSlot.pitchOffset, 0.0f);
    EXPECT_FALSE (hasActiveModRoute (std::vector<TriggerModRoute> { off }, 2));
    auto cc = route (5, 1);
    // For source 5 the controller number has to match as well, so the same route counts as active
    // for 7 and not for 8.
    cc.CC = 7;
    EXPECT_TRUE (hasActiveModRoute (std::vector<TriggerModRoute> { cc }, 5, 7));
    EXPECT_FALSE (hasActiveModRoute (std::vector<TriggerModRoute> { cc }, 5, 8));
}
