// The audio thread's wake-ups of the window for news that must not wait for its slow timer.
#include "core/VeltrancioAudioProcessor.h"

void VeltrancioAudioProcessor::wakeOnSynthSounding() noexcept
{
    bool sounding = false;
    for (int v = 0; v <= BuiltInSynth::numVoices && ! sounding; ++v)
        sounding = builtInSynth.getVoiceDisplayState (v).stage != EnvelopeStage::Idle;
    if (sounding && ! synthWasSounding)
        playStateWake.ring();
    synthWasSounding = sounding;
}

