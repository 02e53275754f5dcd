// What tells a host wrapper that the saved state changed: the revision moves with every change
// of the sketch, and the settings fingerprint with every setting the document keeps.
#include "core/StateDocument.h"
#include "core/VeltrancioAudioProcessor.h"

#include "StateTestSketch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <utility>
#include <memory>

using vt::test::containerFor;
using vt::test::saveState;

namespace
{
std::unique_ptr<juce::XmlElement> documentOf (VeltrancioAudioProcessor& p)
{
    const auto block = saveState (p);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

bool load (VeltrancioAudioProcessor& p, const juce::XmlElement& document)
{
    const auto block = containerFor (document.toString());
    return readStateDocument (p, block.getData(), (int) block.getSize());
}
} // namespace

TEST (SavedStateChanges, EverySketchChangeMovesTheRevisionAndReadingDoesNot)
{
    VeltrancioAudioProcessor p;
    auto& store = p.sketchStore;
    const int first = store.addNote (60, 0.0, 1.0);
    store.addNote (62, 1.0, 1.0);

    const struct
    {
        const char* name;
        std::function<void()> change;
        bool moves;
    } steps[] = {
        { "reading the sketch and saving", [&] { (void) store.getNotes(); (void) saveState (p); }, false },
        { "a note drawn", [&] { store.pushUndoSnapshot(); store.addNote (64, 2.0, 1.0); }, true },
        { "a note moved", [&] { store.pushUndoSnapshot(); store.moveNote (first, 61, 0.5); }, true },
        { "undo", [&] { store.undo(); }, true },
        { "redo", [&] { store.redo(); }, true },
        { "a lane added", [&] { store.addLane (1, "Mod"); }, true },
        { "a setting beside the sketch", [&] { p.noteSavedStateChanged(); }, true },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        const auto before = p.savedStateRevision();
        step.change();
        EXPECT_EQ (p.savedStateRevision() != before, step.moves);
    }
}

// Each root attribute of a rich document, changed to another value the reader keeps, changes
// the fingerprint: a setting added to the document without being watched fails here.
TEST (SavedStateChanges, EverySettingTheDocumentKeepsMovesTheFingerprint)
{
    VeltrancioAudioProcessor rich;
    vt::test::fillRichState (rich);
    const auto base = documentOf (rich);
    ASSERT_NE (base, nullptr);

    VeltrancioAudioProcessor reference;
    ASSERT_TRUE (load (reference, *base));
    const auto baseFingerprint = settingsFingerprint (reference);
    EXPECT_EQ (settingsFingerprint (reference), baseFingerprint) << "the same settings, the same fingerprint";

    int checked = 0;
    for (int i = 0; i < base->getNumAttributes(); ++i)
    {
        const auto name = base->getAttributeName (i);
        if (name == "version")
            continue;
        SCOPED_TRACE (name.toStdString());
        const auto original = base->getAttributeValue (i);
        bool kept = false;
        for (const auto* candidate : { "1", "0", "2", "3", "0.75", "7", "Other name", "ff102030" })
        {
            if (original == candidate)
                continue;
            auto changed = std::make_unique<juce::XmlElement> (*base);
            changed->setAttribute (name, candidate);
            VeltrancioAudioProcessor p;
            if (! load (p, *changed))
                continue;
            const auto after = documentOf (p);
            if (after == nullptr || after->getStringAttribute (name) == original)
                continue; // the reader clamped it back to the same value
            kept = true;
            EXPECT_NE (settingsFingerprint (p), baseFingerprint) << name << " = " << candidate;
            break;
        }
        checked += kept ? 1 : 0;
    }
    EXPECT_GT (checked, 40) << "the rich document's settings were not changed";

    // The settings kept in elements of their own.
    const struct
    {
        const char* name;
        std::function<void (VeltrancioAudioProcessor&)> change;
    } elements[] = {
        { "a mapping slot", [] (VeltrancioAudioProcessor& p) { p.setParameterMapping (9, 3, "Other"); } },
        { "a trigger cue", [] (VeltrancioAudioProcessor& p) { p.triggerCues.clear(); } },
        { "a saved design", [] (VeltrancioAudioProcessor& p) { p.savedDesigns.push_back (p.savedDesigns.empty() ? NoteDesign {} : p.savedDesigns.front()); } },
        { "a per-pitch setting", [] (VeltrancioAudioProcessor& p) { p.customNoteSettings[99] = CustomNoteSetting {}; } },
        { "the hosted instrument's file", [] (VeltrancioAudioProcessor& p) {
              juce::XmlElement hosted ("HostedPlugin");
              hosted.setAttribute ("filePath", "/elsewhere/Other.vst3");
              p.pluginHost.restoreState (hosted);
          } },
    };
    for (const auto& e : elements)
    {
        SCOPED_TRACE (e.name);
        VeltrancioAudioProcessor p;
        ASSERT_TRUE (load (p, *base));
        e.change (p);
        EXPECT_NE (settingsFingerprint (p), baseFingerprint);
    }
}

// What a host wrapper watches leaves out what the host's own parameter values set: a host that
// automates a slot never sees its project changed by that. Every change the musician makes
// meanwhile moves the revision or the watched fingerprint, a setting a slot reaches included.
TEST (SavedStateChanges, TheHostsValuesMoveNothingWatchedAndTheMusiciansChangesDo)
{
    const struct
    {
        const char* name;
        std::function<void (VeltrancioAudioProcessor&)> change;
    } changes[] = {
        { "nothing but the host's ramp", [] (VeltrancioAudioProcessor&) {} },
        { "the waveform", [] (VeltrancioAudioProcessor& p) { p.builtInSynth.setWaveform ((p.builtInSynth.getWaveform() + 1) % 5); } },
        { "the octave", [] (VeltrancioAudioProcessor& p) { p.builtInSynth.setOctave (p.builtInSynth.getOctave() + 1); } },
        { "hold, which no slot reaches", [] (VeltrancioAudioProcessor& p) { p.builtInSynth.setHold (0.25); } },
        { "attack, which a slot reaches", [] (VeltrancioAudioProcessor& p) { p.builtInSynth.setAttack (0.5); } },
        { "attack, by less than half a slot step", [] (VeltrancioAudioProcessor& p) { p.builtInSynth.setAttack (p.builtInSynth.getAttack() + 0.001); } },
        { "a slot unmapped", [] (VeltrancioAudioProcessor& p) { p.clearParameterMapping (6); } },
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.name);
        VeltrancioAudioProcessor p;
        p.resetMappingsForBuiltInSynth();
        p.followMappedTargets();
        const auto marks = [&p] { return std::pair { p.savedStateRevision(), settingsFingerprint (p, HostReach::leftOut) }; };

        // The host ramps the cutoff's and the level's slots, as a host applies a value (set, then
        // tell the listeners), the wrapper's main-thread work following between its values.
        float ramp = 0.3f;
        const auto hostRamp = [&] (int values) {
            for (int i = 0; i < values; ++i, ramp += 0.0037f)
            {
                for (const int slot : { 0, 7 })
                {
                    auto& parameter = *p.getMappableParameter (slot);
                    static_cast<juce::AudioProcessorParameter&> (parameter).setValue (ramp);
                    parameter.sendValueChangedMessageToListeners (ramp);
                }
                p.followMappedTargets();
            }
        };
        const auto before = marks();
        const auto cutoffBefore = p.builtInSynth.getFilterCutoff();
        hostRamp (40);
        ASSERT_NE (p.builtInSynth.getFilterCutoff(), cutoffBefore) << "the host's values did not reach the cutoff";
        EXPECT_EQ (marks(), before) << "the host's ramp alone";

        c.change (p);
        hostRamp (40);
        const bool isChange = std::string_view (c.name) != "nothing but the host's ramp";
        EXPECT_EQ (marks() != before, isChange);
    }

    // Every setting still moves the whole fingerprint, the slots' values among them.
    VeltrancioAudioProcessor p;
    p.resetMappingsForBuiltInSynth();
    const auto whole = settingsFingerprint (p);
    p.getMappableParameter (2)->setValueNotifyingHost (0.25f);
    EXPECT_NE (settingsFingerprint (p), whole);
}
