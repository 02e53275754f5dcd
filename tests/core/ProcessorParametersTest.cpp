#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

using vt::test::FakeInstrument;
using vt::test::ProcessorRig;

namespace
{
juce::String paramId (juce::AudioProcessorParameter* p)
{
    return dynamic_cast<juce::AudioProcessorParameterWithID*> (p)->paramID;
}
} // namespace

TEST (ProcessorParameters, HostSeesExactly130InOrder)
{
    VeltrancioAudioProcessor p;
    const auto& params = p.getParameters();
    ASSERT_EQ (params.size(), 130);
    for (int i = 0; i < 128; ++i)
    {
        EXPECT_EQ (paramId (params[i]), "mappedParam" + juce::String (i));
        EXPECT_EQ (params[i]->getName (100), "Param " + juce::String (i + 1));
        EXPECT_EQ (params[i]->getValue(), 0.0f);
        EXPECT_EQ (p.getMappableParameter (i), params[i]);
    }
    EXPECT_EQ (paramId (params[128]), "_undo_guard");
    EXPECT_EQ (params[128]->getName (100), "_internal");
    EXPECT_FLOAT_EQ (params[128]->getValue(), 0.5f);
    EXPECT_EQ (paramId (params[129]), "play_trigger");
    EXPECT_EQ (params[129]->getName (100), "Play Trigger");
    EXPECT_FLOAT_EQ (params[129]->getValue(), 0.0f);

    EXPECT_EQ (p.getMappableParameter (-1), nullptr);
    EXPECT_EQ (p.getMappableParameter (128), nullptr);
}

TEST (ProcessorParameters, SlotNamesFollowTheMapping)
{
    MappableParameter slot (6);
    EXPECT_EQ (slot.getName (100), "Param 7");
    EXPECT_EQ (slot.getName (4), "Para");
    EXPECT_EQ (slot.paramID, "mappedParam6");

    slot.setMapping (3, "");
    EXPECT_TRUE (slot.isMapped());
    EXPECT_EQ (slot.getMappedIndex(), 3);
    EXPECT_EQ (slot.getName (100), "Param 7");

    slot.setMapping (5, "Wobble");
    EXPECT_EQ (slot.getName (100), "Wobble");
    slot.clearMapping();
    EXPECT_FALSE (slot.isMapped());
    EXPECT_EQ (slot.getName (100), "Param 7");
}

TEST (ProcessorParameters, OnlyStereoOutWithoutInputIsAccepted)
{
    VeltrancioAudioProcessor p;
    using Set = juce::AudioChannelSet;
    const auto layout = [] (Set in, Set out) {
        juce::AudioProcessor::BusesLayout l;
        if (! in.isDisabled())
            l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout (Set::disabled(), Set::stereo())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (Set::disabled(), Set::mono())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (Set::disabled(), Set::create5point1())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_EQ (p.getTotalNumInputChannels(), 0);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (p.getTailLengthSeconds(), 10.0);
}

TEST (ProcessorParameters, BuiltInSynthMappings)
{
    VeltrancioAudioProcessor p;
    p.setParameterMapping (40, 12, "Stray");
    p.resetMappingsForBuiltInSynth();

    const char* names[] = { "Cutoff", "Resonance", "Attack", "Decay", "Sustain", "Release", "Detune", "Level" };
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (p.getMappableParameter (i)->getMappedIndex(), i);
        EXPECT_EQ (p.getMappableParameter (i)->getName (100), names[i]);
    }
    EXPECT_FALSE (p.getMappableParameter (40)->isMapped());

    p.getMappableParameter (0)->setValueNotifyingHost (0.5f);
    EXPECT_NEAR (p.builtInSynth.getFilterCutoff(), 632.46, 0.01);
    p.getMappableParameter (7)->setValueNotifyingHost (1.0f);
    EXPECT_NEAR (p.builtInSynth.getLevelDb(), 6.0f, 1e-4);
    p.getMappableParameter (7)->setValueNotifyingHost (0.0f);
    EXPECT_NEAR (p.builtInSynth.getLevelDb(), -60.0f, 1e-4);
    p.getMappableParameter (2)->setValueNotifyingHost (0.25f);
    EXPECT_NEAR (p.builtInSynth.getAttack(), 8.0, 1e-3);

    // With the built-in synthesiser not in use, slot values go nowhere.
    p.useBuiltInSynth.store (false);
    p.getMappableParameter (7)->setValueNotifyingHost (1.0f);
    EXPECT_NEAR (p.builtInSynth.getLevelDb(), -60.0f, 1e-4);
}

TEST (ProcessorParameters, HostedInstrumentTakesSlotValuesInsteadOfTheSynth)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    p.resetMappingsForBuiltInSynth();
    const double cutoffBefore = p.builtInSynth.getFilterCutoff();
    auto& inst = rig.hostInstrument();

    p.getMappableParameter (0)->setValueNotifyingHost (0.5f);
    p.getMappableParameter (7)->setValueNotifyingHost (0.75f);
    EXPECT_FLOAT_EQ (inst.param (0), 0.5f);
    EXPECT_FLOAT_EQ (inst.param (7), 0.75f);
    EXPECT_EQ (p.builtInSynth.getFilterCutoff(), cutoffBefore);

    // An index the instrument does not have is ignored.
    p.setParameterMapping (3, 50, "Missing");
    p.getMappableParameter (3)->setValueNotifyingHost (1.0f);

    // Once unloaded, a slot value reaches neither the old instrument nor (mapped to it) the synth.
    p.pluginHost.unloadPlugin();
    EXPECT_FALSE (p.pluginHost.setMappedParameter (0, 0.1f));
}

TEST (ProcessorParameters, StateLoadsNudgeTheUndoGuardBackAndForth)
{
    VeltrancioAudioProcessor p;
    p.notifyHostOfStateChange();
    EXPECT_FLOAT_EQ (p.undoGuardParameter->get(), 0.51f);
    p.notifyHostOfStateChange();
    EXPECT_FLOAT_EQ (p.undoGuardParameter->get(), 0.49f);
    p.notifyHostOfStateChange();
    EXPECT_FLOAT_EQ (p.undoGuardParameter->get(), 0.51f);
}

TEST (ProcessorParameters, TwoStateLoadsMoveTheUndoGuard)
{
    VeltrancioAudioProcessor source, target;
    juce::MemoryBlock state;
    source.getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    EXPECT_FLOAT_EQ (target.undoGuardParameter->get(), 0.5f);
    target.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FLOAT_EQ (target.undoGuardParameter->get(), 0.51f);
    target.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FLOAT_EQ (target.undoGuardParameter->get(), 0.49f);
    EXPECT_TRUE (target.stateRestored.load());
}
