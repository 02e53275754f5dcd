/*
 * Carries the routing, mode and bend-range settings to and from the processor. applyRouting takes
 * a snapshot through readRouting, stores the new values, then compares the two to choose which
 * effects to run. The effects come in as callbacks, so a caller can pass its own instead of the
 * processor's. The last two functions work on plain numbers and text and touch no processor state.
 */
#include "editor/RoutingSettings.h"

#include "core/VeltrancioAudioProcessor.h"

namespace vt::editor
{
RoutingValues readRouting (const VeltrancioAudioProcessor& p)
{
    return { p.midiOutputEnabled.load(), p.internalAudioEnabled.load(), p.mpePitchBendRange.load(),
             p.midiOutputMode.load(), p.monoBendRange.load() };
}

RoutingEffects processorRoutingEffects (VeltrancioAudioProcessor& p)
{
    // Both lambdas hold the processor by reference, so the returned effects must not outlive it.
    return { [&p] (int channels) { p.pluginHost.sendMpeConfiguration (channels); },
             [&p] { p.outputEngine.requestPlaybackReset(); } };
}

RoutingChange applyRouting (VeltrancioAudioProcessor& p, const RoutingValues& v, const RoutingEffects& effects)
{
    // Taken before the exchanges; read after them, it would match v and no change would be
    // noticed.
    const auto before = readRouting (p);
    p.midiOutputEnabled.exchange (v.midiOutputEnabled);
    p.internalAudioEnabled.exchange (v.internalAudioEnabled);
    p.mpePitchBendRange.exchange (v.mpePitchBendRange);
    p.midiOutputMode.exchange (v.midiOutputMode);
    p.monoBendRange.exchange (v.monoBendRange);

    // Tested before the ranges: a mode change already resets the engine, so a range changed in the
    // same call needs no second reset.
    if (v.midiOutputMode != before.midiOutputMode)
    {
        if (effects.configureHost)
            effects.configureHost (v.midiOutputMode == 0 ? 15 : 0);
        if (effects.resetEngine)
            effects.resetEngine();
        return RoutingChange::mode;
    }
    if (v.mpePitchBendRange != before.mpePitchBendRange || v.monoBendRange != before.monoBendRange)
    {
        if (effects.resetEngine)
            effects.resetEngine();
        return RoutingChange::rangeOnly;
    }
    // Also the result when only the two enable flags changed; they are stored all the same.
    return RoutingChange::none;
}

int settingsBendRangeFor (int mpeRange) noexcept
{
    if (mpeRange <= 12)
        return 12;
    if (mpeRange <= 24)
        return 24;
    if (mpeRange <= 48)
        return 48;
    return 96;
}

int parseBendRangeText (const juce::String& text)
{
    auto t = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*t))
        ++t;
    bool negative = false;
    if (*t == '-' || *t == '+')
        negative = (t.getAndAdvance() == '-');
    long long value = 0;
    // Stopping once the value reaches 1000 keeps long input from overflowing: "12345" stops at
    // 1234 and is clamped to 96, while "-5" becomes 1.
    while (juce::CharacterFunctions::isDigit (*t) && value < 1000)
        value = value * 10 + (t.getAndAdvance() - '0');
    if (negative)
        value = -value;
    return static_cast<int> (juce::jlimit (1LL, 96LL, value));
}
} // namespace vt::editor
