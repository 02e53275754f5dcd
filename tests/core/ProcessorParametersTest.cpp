/*
 * Pins down the processor's parameter list and the two-way tie between its 128 mappable slots and
 * their targets: the built-in synthesiser's eight settings or a hosted instrument's parameters. A
 * host's write to a slot goes on to the target at once, while a target moved by itself reaches its
 * slot when followMappedTargets() next looks and compares with its previous look. Slots move in
 * steps of 0.0001 and settings do not, so several tests check that a slot's rounding does not flow
 * back into the setting. The closing tests cover the undo guard, a parameter that moves with each
 * state load.
 */
#include "ProcessorTestRig.h"
#include "core/BuiltInSynthSlots.h"
#include "core/MappedTargetFollowing.h"
#include "instruments/synth/BuiltInSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

using vt::test::FakeInstrument;
using vt::test::ProcessorRig;

namespace
{
// Expects a parameter that carries an ID; the base class that getParameters() hands out has none
// to read.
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
    // IDs count from 0 and names from 1: params[5] is mappedParam5, shown as Param 6. Hosts tie
    // saved automation to a parameter's ID or index, so changing the spelling or the order can
    // break existing sessions.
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

    // Index 128 is a real parameter, the undo guard, but not a slot, so it gives null just as -1
    // does.
    EXPECT_EQ (p.getMappableParameter (-1), nullptr);
    EXPECT_EQ (p.getMappableParameter (128), nullptr);
}

TEST (ProcessorParameters, SlotNamesFollowTheMapping)
{
    MappableParameter slot (6);
    EXPECT_EQ (slot.getName (100), "Param 7");
    // The name is cut to the length the caller asks for.
    EXPECT_EQ (slot.getName (4), "Para");
    EXPECT_EQ (slot.paramID, "mappedParam6");

    // A mapping may come without a name: the slot then counts as mapped but goes on showing its
    // own number.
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
    // A disabled input is left out rather than added as an empty bus, so such a layout has no
    // input bus at all.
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
    // Lies outside the eight slots the reset fills, to show that the reset also clears the
    // mappings it does not replace.
    p.setParameterMapping (40, 12, "Stray");
    p.resetMappingsForBuiltInSynth();

    const char* names[] = { "Cutoff", "Resonance", "Attack", "Decay", "Sustain", "Release", "Detune", "Level" };
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (p.getMappableParameter (i)->getMappedIndex(), i);
        EXPECT_EQ (p.getMappableParameter (i)->getName (100), names[i]);
    }
    EXPECT_FALSE (p.getMappableParameter (40)->isMapped());

    // The middle of the slot is the geometric middle of 20 and 20000 Hz: 20 * 1000^0.5 = 632.46.
    // The cutoff therefore runs on a logarithmic scale, while the level runs from -60 to 6 dB.
    p.getMappableParameter (0)->setValueNotifyingHost (0.5f);
    EXPECT_NEAR (p.builtInSynth.getFilterCutoff(), 632.46, 0.01);
    p.getMappableParameter (7)->setValueNotifyingHost (1.0f);
    EXPECT_NEAR (p.builtInSynth.getLevelDb(), 6.0f, 1e-4);
    p.getMappableParameter (7)->setValueNotifyingHost (0.0f);
    EXPECT_NEAR (p.builtInSynth.getLevelDb(), -60.0f, 1e-4);
    // Times are linear over 32 seconds: 0.25 * 32 = 8. One slot step of 0.0001 is thus 3.2 ms,
    // coarse beside a short attack.
    p.getMappableParameter (2)->setValueNotifyingHost (0.25f);
    EXPECT_NEAR (p.builtInSynth.getAttack(), 8.0, 1e-3);

    // With the built-in synthesiser not in use, slot values go nowhere.
    p.useBuiltInSynth.store (false);
    // The same 1.0 that gave 6 dB above now leaves the level at -60.
    p.getMappableParameter (7)->setValueNotifyingHost (1.0f);
    EXPECT_NEAR (p.builtInSynth.getLevelDb(), -60.0f, 1e-4);
}

TEST (ProcessorParameters, HostedInstrumentTakesSlotValuesInsteadOfTheSynth)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    // A mapping holds only an index. Made here for the synthesiser, it later leads slot 0 to
    // parameter 0 of the hosted instrument.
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
    // The fake instrument has parameters 0 to 7, so index 50 finds no target; it is enough that
    // the call returns.
    p.getMappableParameter (3)->setValueNotifyingHost (1.0f);

    // Once unloaded, a slot value reaches neither the old instrument nor (mapped to it) the synth.
    p.pluginHost.unloadPlugin();
    // The result says whether a hosted parameter took the value. The reference inst must not be
    // used from here on, because the plugin host owned the instrument behind it.
    EXPECT_FALSE (p.pluginHost.setMappedParameter (0, 0.1f));
}

// A slot mapped to a setting starts where the setting stands: the host reads the sound as it
// is, and mapping changes no sound. A host that sets back what it read (as one does when it
// rebuilds its parameter list after new names) leaves the sound as it was too; a value of its
// own still reaches the setting.
TEST (ProcessorParameters, AMappedSlotStartsWhereItsTargetStands)
{
    // Values are in the synthesiser's own units, not slot values. The fields after name stand in
    // the order of slots 0 to 7.
    struct Sound
    {
        const char* name;
        double cutoff, resonance, attack, decay, sustain, release, detune;
        float level;
    };
    // Settings that lie between the slots' steps of 0.0001 (a decay of 100 ms is 0.003125).
    const Sound sounds[] = {
        { "the default envelope", 20000.0, 0.0, 0.005, 0.1, 0.7, 0.05, 25.0, -6.0f },
        { "a sound of its own", 2000.0, 0.3, 0.5, 1.25, 0.6, 2.0, 12.0, -8.0f },
        { "values off every step", 1234.5, 0.33333, 0.0171, 0.0993, 0.69999, 0.1163, 12.345, -7.77f },
    };
    // Reads the normalised value, 0 to 1, through the base class, as a host sees it.
    const auto valueOf = [] (VeltrancioAudioProcessor& processor, int slot) {
        return static_cast<juce::AudioProcessorParameter*> (processor.getMappableParameter (slot))->getValue();
    };
    for (const auto& sound : sounds)
    {
        SCOPED_TRACE (sound.name);
        VeltrancioAudioProcessor p;
        auto& synth = p.builtInSynth;
        // The settings go in before the mapping, because the mapping has to read them.
        synth.setFilterCutoff (sound.cutoff);
        synth.setFilterResonance (sound.resonance);
        synth.setAttack (sound.attack);
        synth.setDecay (sound.decay);
        synth.setSustain (sound.sustain);
        synth.setRelease (sound.release);
        synth.setDetune (sound.detune);
        synth.setLevelDb (sound.level);
        // Readers in slot order, so settings[slot] is the target of that slot. The level is
        // widened to double so that all share one type.
        const std::function<double()> settings[] = {
            [&] { return synth.getFilterCutoff(); }, [&] { return synth.getFilterResonance(); }, [&] { return synth.getAttack(); },
            [&] { return synth.getDecay(); },        [&] { return synth.getSustain(); },         [&] { return synth.getRelease(); },
            [&] { return synth.getDetune(); },       [&] { return (double) synth.getLevelDb(); },
        };
        // The baseline is read back from the synthesiser instead of taken from the table, so that
        // a change made by a setter itself does not count as one made by the mapping.
        std::vector<double> before;
        for (const auto& read : settings)
            before.push_back (read());

        p.resetMappingsForBuiltInSynth();
        for (int slot = 0; slot < 8; ++slot)
        {
            SCOPED_TRACE (vt::core::builtInSlotNames[slot]);
            // Compared exactly, since even one rounding would be a change of sound. A decay of 0.1
            // s is 0.003125 in the slot's range and the slot stands at 0.0031; written back, that
            // would give 0.0992 s.
            EXPECT_EQ (settings[slot](), before[(size_t) slot]) << "mapping moved the setting";
            // Half a step is 0.00005; the 1e-7 allows for float rounding.
            EXPECT_NEAR (valueOf (p, slot), vt::core::builtInSlotValue (synth, slot), 0.00005 + 1e-7) << "the slot is not the setting's nearest step";
            p.getMappableParameter (slot)->setValueNotifyingHost (valueOf (p, slot));
            EXPECT_EQ (settings[slot](), before[(size_t) slot]) << "the host setting back what it read moved the setting";
        }

        // A value of the host's own reaches the setting, even the slot's own value after another.
        auto& decay = *p.getMappableParameter (3);
        const float mapped = valueOf (p, 3);
        decay.setValueNotifyingHost (0.5f);
        EXPECT_DOUBLE_EQ (synth.getDecay(), 16.0);
        // After 0.5 the old slot value is a real change and goes through. For the first sound the
        // decay becomes 32 * 0.0031 = 0.0992 s, not the 0.1 s it had before the mapping.
        decay.setValueNotifyingHost (mapped);
        EXPECT_NEAR (synth.getDecay(), 32.0 * mapped, 1e-6);
    }

    // A hosted instrument's parameter, mapped, gives its slot its value the same way.
    ProcessorRig rig;
    auto& inst = rig.hostInstrument();
    // Set before the mapping, so the slot has to fetch the value when it is mapped.
    inst.getParameters()[5]->setValue (0.7f);
    rig.processor->setParameterMapping (20, 5, "P5");
    EXPECT_FLOAT_EQ (valueOf (*rig.processor, 20), 0.7f);
    EXPECT_FLOAT_EQ (inst.param (5), 0.7f);
}

TEST (ProcessorParameters, ASlotFollowsItsTargetOnlyWhenTheTargetMovedByItself)
{
    using vt::core::SlotLook;
    // One call of followSlot(): the present look, the previous one if there was one, and the
    // expected answer. An empty slotValue means the slot stays as it is. A look holds the slot's
    // value, the target's value and a count that rises when the slot passes a value on.
    struct Case
    {
        const char* name;
        SlotLook now;
        std::optional<SlotLook> last;
        std::optional<float> slotValue;
        bool movedByItself;
    };
    // What counts is the distance between target and slot, not the size of the last move. At
    // 0.50004 the target is within half a step, 0.00005, of a slot at 0.5, which stays. At 0.50006
    // the slot follows, although the target moved just 0.00003 since the previous look. The target
    // can thus have moved by itself without the slot needing a new value. The count tells a host's
    // write apart even when the slot's value ends up unchanged.
    const Case cases[] = {
        { "both agree", { 0.5f, 0.5f }, SlotLook { 0.5f, 0.4f }, std::nullopt, true },
        { "within half a step", { 0.5f, 0.50004f }, SlotLook { 0.5f, 0.5f }, std::nullopt, true },
        { "moves smaller than a step that add up past half a step", { 0.5f, 0.50006f }, SlotLook { 0.5f, 0.50003f }, 0.50006f, true },
        { "the target moved", { 0.5f, 0.7f }, SlotLook { 0.5f, 0.5f }, 0.7f, true },
        { "the slot moved (the host's change)", { 0.6f, 0.5f }, SlotLook { 0.5f, 0.5f }, std::nullopt, false },
        { "both moved", { 0.6f, 0.7f }, SlotLook { 0.5f, 0.5f }, std::nullopt, false },
        { "the slot passed a value on (the host's change, to the value it had)", { 0.5f, 0.7f, 3 }, SlotLook { 0.5f, 0.5f, 2 }, std::nullopt, false },
        { "they disagreed and nothing moved (as a load left them)", { 0.25f, 0.1f }, SlotLook { 0.25f, 0.1f }, std::nullopt, false },
        { "the first look", { 0.0f, 0.7f }, std::nullopt, std::nullopt, false },
        { "a target beyond the range", { 0.5f, 1.5f }, SlotLook { 0.5f, 0.5f }, 1.0f, true },
        { "a target that is not a number", { 0.5f, std::numeric_limits<float>::quiet_NaN() }, SlotLook { 0.5f, 0.5f }, std::nullopt, false },
    };
    for (const auto& c : cases)
    {
        const auto following = vt::core::followSlot (c.now, c.last);
        // An empty optional equals only another empty one, so a slot value where none is expected
        // fails as well.
        EXPECT_EQ (following.slotValue, c.slotValue) << c.name;
        EXPECT_EQ (following.targetMovedByItself, c.movedByItself) << c.name;
    }
}

// A setting dragged slowly, each look seeing it move less than one of the slot's steps, takes
// its slot along all the same, and the slot's steps are never written back into it.
TEST (ProcessorParameters, ASlotFollowsATargetMovedInStepsSmallerThanItsOwn)
{
    // One setting dragged between two values in its own units, with the setter and getter that
    // reach it.
    struct Drag
    {
        int slot;
        double from, to;
        std::function<void (BuiltInSynth&, double)> set;
        std::function<double (const BuiltInSynth&)> get;
    };
    // Each drag spans several slot steps in total, so a slot left behind would show. The attack
    // travels 0.0121 s, nearly four steps of 0.0032 s, and the sustain 0.0005, five steps of
    // 0.0001. Release and sustain go downwards, so both directions are covered.
    const Drag drags[] = {
        { 2, 0.005, 0.0171, [] (BuiltInSynth& s, double v) { s.setAttack (v); }, [] (const BuiltInSynth& s) { return s.getAttack(); } },
        { 5, 0.116, 0.0512, [] (BuiltInSynth& s, double v) { s.setRelease (v); }, [] (const BuiltInSynth& s) { return s.getRelease(); } },
        { 4, 0.7, 0.6995, [] (BuiltInSynth& s, double v) { s.setSustain (v); }, [] (const BuiltInSynth& s) { return s.getSustain(); } },
    };
    for (const auto& d : drags)
    {
        SCOPED_TRACE (vt::core::builtInSlotNames[d.slot]);
        VeltrancioAudioProcessor p;
        d.set (p.builtInSynth, d.from);
        p.resetMappingsForBuiltInSynth();
        // Gives the loop a previous look to compare with; followSlot() leaves the slot alone when
        // there is none.
        p.followMappedTargets();
        auto* slot = static_cast<juce::AudioProcessorParameter*> (p.getMappableParameter (d.slot));

        // 0.1 ms (or 0.001 %) a look: a thirtieth of the slot's step of 3.2 ms (or 0.01 %).
        const int looks = 120;
        for (int i = 1; i <= looks; ++i)
        {
            const double v = d.from + (d.to - d.from) * i / looks;
            d.set (p.builtInSynth, v);
            p.followMappedTargets();
            // Exact again: moving the slot must not send its rounded value on to the setting. The
            // test stops at the first failure, as every later look would start from the wrong
            // place.
            ASSERT_EQ (d.get (p.builtInSynth), v) << "following moved the setting at look " << i;
        }
        // A whole step of tolerance, because the slot may lag by up to half a step before it
        // follows.
        EXPECT_NEAR (slot->getValue(), vt::core::builtInSlotValue (p.builtInSynth, d.slot), 0.0001) << "the slot stayed behind";
    }
}

// A setting changed in the window (the built-in synthesiser's panel) or in a hosted instrument's
// own editor reaches its slot, and the host hears it; the host's own moves are not undone, and
// a mapped slot's default is where it stands.
TEST (ProcessorParameters, MappedSlotsFollowTheirTargetsAndTellTheHost)
{
    VeltrancioAudioProcessor p;
    p.resetMappingsForBuiltInSynth();
    // Stands in for the host and records each change as index and value. The slots are the first
    // 128 parameters, so the index is also the slot number.
    struct Heard : juce::AudioProcessorListener
    {
        std::vector<std::pair<int, float>> values;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { values.emplace_back (index, value); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    } heard;
    // Added after the mapping, so that changes the mapping itself announces are not counted.
    p.addListener (&heard);
    const auto valueOf = [&p] (int slot) { return static_cast<juce::AudioProcessorParameter*> (p.getMappableParameter (slot))->getValue(); };

    p.followMappedTargets();
    EXPECT_TRUE (heard.values.empty()) << "nothing moved";

    p.builtInSynth.setAttack (8.0); // the panel's knob
    p.followMappedTargets();
    EXPECT_NEAR (valueOf (2), 0.25f, 1e-4);
    // One entry alone: the other seven mapped slots had nothing to follow and must stay silent.
    // The value is 8 / 32 = 0.25.
    ASSERT_EQ (heard.values.size(), 1u);
    EXPECT_EQ (heard.values[0].first, 2);
    EXPECT_NEAR (p.getMappableParameter (2)->getDefaultValue(), 0.25f, 1e-4);
    EXPECT_EQ (p.getMappableParameter (40)->getDefaultValue(), 0.0f);

    // The host moves a slot: the setting follows it, and the next look leaves it there.
    heard.values.clear();
    p.getMappableParameter (4)->setValueNotifyingHost (0.2f);
    // Slot and setting have both changed since the last look, the "both moved" case of the table
    // above, so this look neither moves the slot nor tells the host again.
    p.followMappedTargets();
    EXPECT_NEAR (p.builtInSynth.getSustain(), 0.2, 1e-4);
    EXPECT_NEAR (valueOf (4), 0.2f, 1e-4);
    EXPECT_EQ (heard.values.size(), 1u) << "only the host's own move";
    // The processor keeps a bare pointer to its listener, and heard, declared later, is destroyed
    // before it.
    p.removeListener (&heard);

    // A hosted instrument's parameter moved in its own editor.
    ProcessorRig rig;
    auto& inst = rig.hostInstrument();
    rig.processor->setParameterMapping (10, 3, "P3");
    rig.processor->followMappedTargets();
    // setValue() notifies no listener, so the look that follows has to find the change by
    // comparing.
    inst.getParameters()[3]->setValue (0.65f);
    rig.processor->followMappedTargets();
    EXPECT_FLOAT_EQ (static_cast<juce::AudioProcessorParameter*> (rig.processor->getMappableParameter (10))->getValue(), 0.65f);
}

// The guard starts at 0.5 and then alternates between 0.51 and 0.49. Each call therefore ends on a
// value unlike the last, which a host can notice; a fixed value would be no change from the second
// call on.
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
    // The guard's value does not come from the loaded state: it stood at 0.5 in the source, yet
    // the target ends at 0.51. Loading the same data again still moves it.
    target.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FLOAT_EQ (target.undoGuardParameter->get(), 0.51f);
    target.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FLOAT_EQ (target.undoGuardParameter->get(), 0.49f);
    EXPECT_TRUE (target.stateRestored.load());
}
