/*
 * Checks how a PluginHost writes its instrument to XML and brings it back. The tests that need an
 * instrument load a test bundle through a HostRig, take the element from createStateXml() and hand
 * it to restoreState(), often on a second rig, then compare parameters, recorded MIDI or another
 * save. restoreState() returns before the load has finished, so a test has to pump until
 * isRestoringState() clears before it looks at the instrument. Pending, failed and damaged
 * restores are covered too.
 */
#include "HostingTestSupport.h"

using namespace vt::test;

namespace
{
// A missing child gives an empty string, so a comparison against a present one fails with a
// message instead of dereferencing null.
juce::String childText (const juce::XmlElement& xml, const char* name)
{
    const auto* child = xml.getChildByName (name);
    return child != nullptr ? child->toString() : juce::String();
}

bool restoreAndWait (HostRig& rig, const juce::XmlElement& saved)
{
    // Read before restoreState(), or a load counted during that call would go unnoticed and the
    // wait would not end in success.
    const int before = rig.host.getLoadCounter();
    rig.host.restoreState (saved);
    return pumpUntil ([&] { return rig.host.getLoadCounter() > before && ! rig.host.isRestoringState(); });
}
} // namespace

TEST (PluginHostState, NothingLoadedGivesAnEmptyElement)
{
    // With no recent paths, not even an empty "RecentPaths" child is written.
    PluginHost host;
    const auto xml = host.createStateXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("HostedPlugin"));
    EXPECT_EQ (xml->getNumChildElements(), 0);
    EXPECT_EQ (xml->getNumAttributes(), 0);
}

TEST (PluginHostState, SaveRestoreSaveGivesTheSameElement)
{
    // Declared first, so it is destroyed after both rigs.
    TempFolders folders;
    std::unique_ptr<juce::XmlElement> first;
    {
        HostRig rig;
        ASSERT_TRUE (loadAndWait (rig.host, plainBundle()).ok);
        auto* gain = parameterNamed (*rig.host.getInstrument(), "Gain");
        // 0.8 differs from the default of 0.5, so finding it after the restore shows that the
        // saved state was applied.
        gain->setValueNotifyingHost (0.8f);
        rig.runPastMute();
        rig.midi.addEvent (juce::MidiMessage::noteOn (3, 64, 0.5f), 7);
        rig.run();
        // Taken after blocks and a note have run, so the save comes from an instrument in use. The
        // element outlives this rig, which is gone before the second one starts.
        first = rig.host.createStateXml();
    }
    ASSERT_NE (first->getChildByName ("PLUGIN"), nullptr);
    ASSERT_NE (first->getChildByName ("PluginState"), nullptr);
    EXPECT_EQ (first->getStringAttribute ("filePath"), plainBundle());
    EXPECT_EQ (first->getChildByName ("RecentPaths")->getNumChildElements(), 1);

    HostRig fresh;
    ASSERT_TRUE (restoreAndWait (fresh, *first));
    auto* instrument = fresh.host.getInstrument();
    ASSERT_NE (instrument, nullptr);
    EXPECT_NEAR (parameterNamed (*instrument, "Gain")->getValue(), 0.8f, 1.0e-6f);
    // Restored instruments keep their saved MPE switch: the default step does not run.
    EXPECT_EQ (parameterNamed (*instrument, "MPE Enable")->getValue(), 1.0f);

    const auto second = fresh.host.createStateXml();
    // Two missing children would compare equal here; the checks on the first element above rule
    // that out.
    for (const auto* name : { "PLUGIN", "PluginState", "RecentPaths" })
        EXPECT_EQ (childText (*second, name), childText (*first, name)) << name;
    EXPECT_EQ (second->getStringAttribute ("filePath"), plainBundle());
}

TEST (PluginHostState, RestoreDoesNotSwitchMpeOnAndStillConfigures)
{
    TempFolders folders;
    juce::XmlElement saved ("HostedPlugin");
    {
        HostRig rig;
        ASSERT_TRUE (loadAndWait (rig.host, plainBundle()).ok);
        // A plain load leaves this switch on, so it is turned off after the load and before the
        // save.
        parameterNamed (*rig.host.getInstrument(), "MPE Enable")->setValueNotifyingHost (0.0f);
        // Copies the element, because the pointer returned by createStateXml() dies with this
        // statement.
        saved = *rig.host.createStateXml();
    }
    HostRig rig;
    ASSERT_TRUE (restoreAndWait (rig, saved));
    auto* instrument = rig.host.getInstrument();
    EXPECT_EQ (parameterNamed (*instrument, "MPE Enable")->getValue(), 0.0f);
    rig.runPastMute();
    for (int i = 0; i < 5; ++i)
        rig.run();
    const auto received = recordedMidi (*instrument);
    ASSERT_FALSE (received.empty());
    // Guards the indexes 2 and 4 used below.
    ASSERT_GE (received.size(), 5u);
    // A control change on channel 1 (b0), controller 6 for data entry, value 0x0f: the MPE
    // configuration message asking for 15 member channels.
    EXPECT_EQ (received[2].hex, "b0060f");
    EXPECT_EQ (received[4].hex, "b0647f"); // the configuration's last message
}

TEST (PluginHostState, RecentPathsAreTakenOverWhole)
{
    PluginHost host;
    juce::XmlElement saved ("HostedPlugin");
    auto* recent = saved.createNewChildElement ("RecentPaths");
    // Thirteen children give twelve paths. The tag name does not matter, as "Other" at index 11 is
    // kept; the text is trimmed, so "  /p/0 " becomes "/p/0"; and the blank child added after the
    // loop is dropped.
    for (int i = 0; i < 12; ++i)
        recent->createNewChildElement (i % 2 == 0 ? "Path" : "Other")->addTextElement ("  /p/" + juce::String (i) + " ");
    recent->createNewChildElement ("Path")->addTextElement ("   ");
    host.restoreState (saved);
    ASSERT_EQ (host.getRecentPaths().size(), 12);
    EXPECT_EQ (host.getRecentPaths()[0], "/p/0");
    EXPECT_EQ (host.getRecentPaths()[11], "/p/11");

    // No "RecentPaths": the list stays. An empty one: the list empties.
    host.restoreState (juce::XmlElement ("HostedPlugin"));
    EXPECT_EQ (host.getRecentPaths().size(), 12);
    juce::XmlElement empty ("HostedPlugin");
    empty.createNewChildElement ("RecentPaths");
    host.restoreState (empty);
    EXPECT_TRUE (host.getRecentPaths().isEmpty());

    // Another tag is ignored.
    juce::XmlElement other ("Something");
    // Holds a path, so the list would not stay empty if the element were read.
    other.createNewChildElement ("RecentPaths")->createNewChildElement ("Path")->addTextElement ("/x");
    host.restoreState (other);
    EXPECT_TRUE (host.getRecentPaths().isEmpty());
}

// While a restore is pending or after it has failed, the host hands back the element it was given,
// so saving a project does not lose an instrument that is missing for now. Passing false to
// isEquivalentTo() makes the order of attributes count as well.
TEST (PluginHostState, AFailedOrPendingRestoreIsWrittenBackUnchanged)
{
    TempFolders folders;
    // A saved instrument whose bundle is gone.
    const auto copy = folders.root.getFile().getChildFile ("moved").getChildFile ("VtTestSynth.vst3");
    ASSERT_TRUE (bundleOf (VT_TEST_VST3_PLAIN).copyDirectoryTo (copy));
    juce::XmlElement saved ("HostedPlugin");
    {
        HostRig rig;
        ASSERT_TRUE (loadAndWait (rig.host, copy.getFullPathName()).ok);
        saved = *rig.host.createStateXml();
    }
    // The saved description now points at a bundle that no longer exists, so the load has to fail.
    ASSERT_TRUE (copy.deleteRecursively());

    HostRig rig;
    rig.host.restoreState (saved);
    EXPECT_TRUE (rig.host.isRestoringState());
    // Saved while the load is in flight: the element as it was read.
    EXPECT_TRUE (rig.host.createStateXml()->isEquivalentTo (&saved, false));
    // Waits for the flag alone; restoreAndWait() would also demand a higher load counter, and this
    // restore is meant to fail.
    ASSERT_TRUE (pumpUntil ([&] { return ! rig.host.isRestoringState(); }));
    EXPECT_FALSE (rig.host.hasPlugin());
    // Failed: still the element as it was read, and the flag is cleared.
    EXPECT_TRUE (rig.host.createStateXml()->isEquivalentTo (&saved, false));
    EXPECT_EQ (rig.host.getFilePath(), copy.getFullPathName());

    // Until an instrument is loaded.
    ASSERT_TRUE (loadAndWait (rig.host, plainBundle()).ok);
    // A successful load replaces the kept element, whose path was that of the deleted copy.
    EXPECT_EQ (rig.host.createStateXml()->getStringAttribute ("filePath"), plainBundle());
}

TEST (PluginHostState, DamagedPartsAreSkipped)
{
    TempFolders folders;
    HostRig rig;
    // An empty description, under the lower-case tag: recent paths and file path are taken
    // over, the load fails quietly and the restore ends.
    juce::XmlElement saved ("HostedPlugin");
    saved.setAttribute ("filePath", "/a.vst3");
    saved.createNewChildElement ("plugin");
    saved.createNewChildElement ("RecentPaths")->createNewChildElement ("Path")->addTextElement ("/a.vst3");
    rig.host.restoreState (saved);
    // Even a description with nothing in it goes through the asynchronous load, so the flag is up
    // at first.
    EXPECT_TRUE (rig.host.isRestoringState());
    ASSERT_TRUE (pumpUntil ([&] { return ! rig.host.isRestoringState(); }));
    EXPECT_FALSE (rig.host.hasPlugin());
    EXPECT_EQ (rig.host.getFilePath(), "/a.vst3");
    EXPECT_EQ (rig.host.getRecentPaths(), juce::StringArray ("/a.vst3"));

    // State text that does not decode: the instrument keeps its defaults.
    {
        HostRig source;
        ASSERT_TRUE (loadAndWait (source.host, plainBundle()).ok);
        saved = *source.host.createStateXml();
    }
    // addTextElement() appends, so the valid state text has to be removed first.
    saved.getChildByName ("PluginState")->deleteAllTextElements();
    saved.getChildByName ("PluginState")->addTextElement ("not base64 at all");
    // Uses the same rig as the failed restore above: that failure does not block a later one, and
    // unreadable state does not stop the instrument from loading.
    ASSERT_TRUE (restoreAndWait (rig, saved));
    EXPECT_NEAR (parameterNamed (*rig.host.getInstrument(), "Gain")->getValue(), 0.5f, 1.0e-6f);
}

TEST (PluginHostState, StateDumpWritesTheInstrumentsBytes)
{
    TempFolders folders;
    HostRig rig;
    const auto target = folders.root.getFile().getChildFile ("veltrancio_plugin_state.bin");
    // With no instrument the dump reports false and leaves no file behind.
    EXPECT_FALSE (rig.host.getPluginState (target));
    EXPECT_FALSE (target.exists());
    ASSERT_TRUE (loadAndWait (rig.host, plainBundle()).ok);
    ASSERT_TRUE (rig.host.getPluginState (target));
    juce::MemoryBlock expected;
    // Asks the instrument directly. No block runs between the dump and this call, so both should
    // give the same bytes.
    rig.host.getInstrument()->getStateInformation (expected);
    juce::MemoryBlock written;
    ASSERT_TRUE (target.loadFileAsData (written));
    EXPECT_EQ (written, expected);
}
