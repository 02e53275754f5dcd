#pragma once

#include <array>
#include <cstdint>

/** One extra controller that trigger playback asks the engine to send on every
    sounding member channel at every expression step. */
struct ExtraCcOutput
{
    bool enabled = false;
    std::int32_t controller = 1;
    std::int32_t value = 0;
    bool absolute = false;
    std::int32_t anchor = 0;
};

/** Modulation of one trigger voice (or of every note, as the global slot).
    The default-constructed slot is neutral: it changes nothing. */
struct TriggerModSlot
{
    float pitchOffset = 0.0f;
    float pressureOffset = 0.0f;
    float slideOffset = 0.0f;
    float pressureGain = 1.0f;
    float slideGain = 1.0f;
    bool pressureOverride = false;
    float pressureValue = 0.0f;
    bool slideOverride = false;
    float slideValue = 0.0f;
    bool velocityOverride = false;
    float velocityValue = 0.0f;
    float velocityOffset = 0.0f;
};

/** What trigger playback hands the output engine before each block. */
struct TriggerModState
{
    static constexpr int maxExtraCc = 8;
    static constexpr int numVoiceSlots = 8;

    std::array<ExtraCcOutput, maxExtraCc> extraCc {};
    std::int32_t extraCcCount = 0;
    std::array<TriggerModSlot, numVoiceSlots> voiceSlots {};
    TriggerModSlot globalSlot {};
    bool perVoice = false;
};
