#pragma once
#include "playback/TriggerCue.h"
#include "playback/TriggerModState.h"
#include "playback/TriggerVoice.h"

#include <span>

/* Modulation routes: live controller input turned into offsets or overrides of the output of
   trigger playback. Pure functions over the audio thread's published route list. */
namespace vt::trigger
{
/** True when some enabled route reads source `src` (for source 5, controller `cc` only). */
bool hasActiveModRoute (std::span<const TriggerModRoute> routes, int src, int cc = -1) noexcept;

/** The route's source value from the live input seen on the trigger channel. */
int readGlobalSource (const TriggerModRoute& route, const TriggerInputState& input) noexcept;

/** The route's source value as one voice's own key sees it (pitch wheel and controllers stay global). */
int readVoiceSource (const TriggerModRoute& route, const TriggerVoice& voice, const TriggerInputState& input) noexcept;

/** A source value mapped through the route: x the curve's output 0..1, a the anchor's. */
struct RouteMapping
{
    double x = 0.0;
    double a = 0.5;
    float out = 0.0f;
    float delta = 0.0f;
};
RouteMapping mapRouteValue (const TriggerModRoute& route, int value) noexcept;

/** Adds (or, with Ovr, sets) the route's mapped value on its target in the slot. */
void applyRoute (const TriggerModRoute& route, int value, TriggerModSlot& slot) noexcept;

/** Every slot neutral, no extra controllers; the per-voice flag as given. */
void resetModulation (TriggerModState& state, bool perVoice) noexcept;

/** The engine's modulation for one block from every enabled route in list order. */
void fillModulation (TriggerModState& state, std::span<const TriggerModRoute> routes,
                     std::span<const TriggerVoice> voices, const TriggerInputState& input, bool polyMode) noexcept;
} // namespace vt::trigger
