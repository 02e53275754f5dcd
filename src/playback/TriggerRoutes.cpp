/*
 * Turns live controller input into modulation for trigger playback. fillModulation clears the
 * state, then walks the routes in list order: it reads a source value, mapRouteValue bends and
 * scales it, and applyRoute folds the result into the global slot or a voice's slot. Offsets from
 * several routes add up, while among overrides of one target in a slot the last route wins. Target
 * 4 goes to a separate list of extra controllers instead of a slot.
 */
#include "playback/TriggerRoutes.h"

#include "model/CurveEvaluation.h"

#include <algorithm>
#include <cmath>

namespace vt::trigger
{
// The controller number matters only for source 5. Target and binding are not looked at, so an
// enabled route with target 0 still counts.
bool hasActiveModRoute (std::span<const TriggerModRoute> routes, int src, int cc) noexcept
{
    return std::any_of (routes.begin(), routes.end(), [&] (const TriggerModRoute& r) {
        return r.En && r.Src == src && (src != 5 || r.CC == cc);
    });
}

int readGlobalSource (const TriggerModRoute& route, const TriggerInputState& input) noexcept
{
    switch (route.Src)
    {
        case 1: return input.noteBend.load();
        case 2: return input.pressure.load();
        case 3: return input.slide.load();
        case 4: return input.pitchWheel.load();
        case 5: return input.cc[(size_t) std::clamp (route.CC, 0, 127)].load();
        case 6: return input.velocity.load();
        default: return 0;
    }
}

int readVoiceSource (const TriggerModRoute& route, const TriggerVoice& voice, const TriggerInputState& input) noexcept
{
    switch (route.Src)
    {
        case 1: return voice.bend;
        case 2: return voice.pressure;
        case 3: return voice.slide;
        case 6: return voice.velocity;
        // Sources 4 and 5 are read from the shared input, so a per-voice route gives each voice
        // the same value.
        case 4:
        case 5: return readGlobalSource (route, input);
        default: return 0;
    }
}

RouteMapping mapRouteValue (const TriggerModRoute& route, int value) noexcept
{
    RouteMapping m;
    m.x = route.isFourteenBitSource() ? value / 16383.0 : value / 127.0;
    m.a = route.Anchor;
    if (route.Curve.size() >= 2)
    {
        m.x = std::clamp (evaluateCurve (route.Curve, m.x), 0.0, 1.0);
        // The anchor passes through the same curve as the input, so an input equal to the anchor
        // gives a delta of 0 whatever the curve's shape.
        m.a = std::clamp (evaluateCurve (route.Curve, route.Anchor), 0.0, 1.0);
    }
    const double range = route.OutMax - route.OutMin;
    const double out = route.OutMin + range * m.x;
    m.out = (float) out;
    // With the range -12 to 12, anchor 0.5 and no curve, a 7-bit value of 127 gives out 12 and
    // delta 12; with anchor 0.75 the delta is 6.
    m.delta = (float) (out - (route.OutMin + range * m.a));
    return m;
}

void applyRoute (const TriggerModRoute& route, int value, TriggerModSlot& slot) noexcept
{
    const auto m = mapRouteValue (route, value);
    switch (route.Tgt)
    {
        case 1:
            // Pitch has no override flag, so route order counts: an override of 5 after an offset
            // of 2 leaves 5, but before it leaves 7.
            slot.pitchOffset = route.Ovr ? m.out : slot.pitchOffset + m.delta;
            break;
        case 2:
            if (route.Ovr)
            {
                slot.pressureOverride = true;
                slot.pressureValue = m.out;
            }
            else
                slot.pressureOffset += m.delta;
            break;
        case 3:
            if (route.Ovr)
            {
                slot.slideOverride = true;
                slot.slideValue = m.out;
            }
            else
                slot.slideOffset += m.delta;
            break;
        case 5:
            if (route.Ovr)
            {
                slot.velocityOverride = true;
                slot.velocityValue = m.out;
            }
            else
                slot.velocityOffset += m.delta;
            break;
        default: break;
    }
}

void resetModulation (TriggerModState& state, bool perVoice) noexcept
{
    // The offsets are running sums, so leftovers from the last fill would pile up.
    state = TriggerModState {};
    state.perVoice = perVoice;
}

namespace
{
int controllerValue (const TriggerModRoute& route, double x) noexcept
{
    // With the range -12 to 12, x 0.25 gives -6 and ends as 0; a non-finite result also becomes 0.
    const double v = route.OutMin + (route.OutMax - route.OutMin) * x;
    // Truncation toward zero, done in double so that huge ranges cannot overflow an int.
    return (int) std::clamp (std::trunc (std::isfinite (v) ? v : 0.0), 0.0, 127.0);
}

void addExtraController (TriggerModState& state, const TriggerModRoute& route, int value) noexcept
{
    // Once the eight entries are taken, later routes to extra controllers are left out.
    if (state.extraCcCount >= TriggerModState::maxExtraCc)
        return;
    const auto m = mapRouteValue (route, value);
    auto& e = state.extraCc[(size_t) state.extraCcCount++];
    e.enabled = true;
    e.controller = std::clamp (route.TgtCC, 0, 127);
    e.value = controllerValue (route, m.x);
    e.absolute = route.Ovr;
    e.anchor = controllerValue (route, m.a);
}
} // namespace

void fillModulation (TriggerModState& state, std::span<const TriggerModRoute> routes,
                     std::span<const TriggerVoice> voices, const TriggerInputState& input, bool polyMode) noexcept
{
    resetModulation (state, polyMode);
    const auto numSlots = std::min<std::size_t> (voices.size(), TriggerModState::numVoiceSlots);
    for (const auto& route : routes)
    {
        if (! route.En || route.Tgt == 0 || route.Src == 0)
            continue;
        if (route.Bind == 0)
        {
            const int value = readGlobalSource (route, input);
            applyRoute (route, value, state.globalSlot);
            if (route.Tgt == 4)
                addExtraController (state, route, value);
        }
        else if (route.Bind == 1)
        {
            // Only the first active voice playing the bound cue is modulated, and by the shared
            // input, not by its own key.
            for (std::size_t v = 0; v < numSlots; ++v)
                if (voices[v].active && voices[v].cueIndex == route.BndCue)
                {
                    applyRoute (route, readGlobalSource (route, input), state.voiceSlots[v]);
                    break;
                }
        }
        else if (route.Bind == 2)
        {
            for (std::size_t v = 0; v < numSlots; ++v)
                if (voices[v].active)
                    applyRoute (route, readVoiceSource (route, voices[v], input), state.voiceSlots[v]);
        }
    }
}
} // namespace vt::trigger
