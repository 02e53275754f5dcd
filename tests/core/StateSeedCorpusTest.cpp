// Writes the fuzzer's seed documents. Not part of the normal run; from the repository folder:
//   VT_STATE_CORPUS_DIR=tests/fuzz/corpus test_core --gtest_also_run_disabled_tests
//       --gtest_filter='StateSeedCorpus.*'
#include "StateTestSketch.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
void writeSeed (const juce::File& dir, const char* name, const juce::MemoryBlock& block)
{
    // A fatal assertion leaves only this helper, so after a failed write the caller still goes on
    // to the next seed.
    ASSERT_TRUE (dir.getChildFile (name).replaceWithData (block.getData(), block.getSize()));
}
} // namespace

TEST (StateSeedCorpus, DISABLED_WriteSeeds)
{
    // getenv returns null for an unset variable, and the assertion ends the test before the path
    // is used.
    const auto* path = std::getenv ("VT_STATE_CORPUS_DIR");
    ASSERT_NE (path, nullptr) << "set VT_STATE_CORPUS_DIR";
    // A relative path is resolved against the working directory; an absolute one is taken as it
    // is.
    const juce::File dir = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    ASSERT_TRUE (dir.createDirectory());

    {
        // Each of these two seeds gets its own processor, so nothing from the filled state leaks
        // into the new-instance document.
        VeltrancioAudioProcessor p;
        vt::test::fillRichState (p);
        writeSeed (dir, "rich.vt", vt::test::saveState (p));
    }
    {
        VeltrancioAudioProcessor p;
        writeSeed (dir, "new-instance.vt", vt::test::saveState (p));
    }
    // Combines a different root name with a pitch curve that ends at t = 1 and value 0 without
    // org, the shape that reading migrates.
    writeSeed (dir, "older-root.vt", vt::test::containerFor (R"(<Corvinel editorW="900"><Notes><Note nn="64" start="1" len="2"><PP t="0" p="0"/><PP t="0.5" p="2"/><PP t="1" p="0"/></Note></Notes></Corvinel>)"));
    // Rows 0 and 2 are present and row 1 is missing, so the indices have a gap. Only row 2 brings
    // its own curve.
    writeSeed (dir, "four-row-routes.vt", vt::test::containerFor (R"(<Veltrancio triggerModRoute0En="1" triggerModRoute0Tgt="1" triggerModRoute2En="1" triggerModRoute2Tgt="3" triggerModRoute2Ovr="1"><triggerModRoute2Curve><Pt t="0" p="0" hix="0" hiy="0" hox="0.2" hoy="0.1" hb="1"/><Pt t="1" p="1" hix="0" hiy="0" hox="0" hoy="0" hb="0"/></triggerModRoute2Curve></Veltrancio>)"));
    writeSeed (dir, "switch-routes.vt", vt::test::containerFor (R"(<Veltrancio triggerModPitch="1" triggerModPressure="1" triggerModPressureOvr="1" triggerModSlide="0"/>)"));
    // The second cue has no note and the first lane has no id, which leads into the default and
    // renumbering paths. Colours are signed decimals: -65536 is 0xffff0000 as a 32-bit value.
    writeSeed (dir, "cues-and-lanes.vt", vt::test::containerFor (R"(<Veltrancio triggerEnabled="1"><TriggerCues><Cue note="48" beat="4" loopDur="2"/><Cue beat="8" endBeat="12" loopDur="3" name="B"/></TriggerCues><CCLanes><CCLane cc="-1" ch="2"><CCP t="0" v="0.5"/><CCP t="4" v="1"/><CCLFO t0="0" t1="4"><CGP t="0" v="0.2"/></CCLFO></CCLane><CCLane id="1"/></CCLanes><CustomNoteSettings><CNS nn="36" name="Kick" autoCol="1" colA="-65536"/></CustomNoteSettings></Veltrancio>)"));
    writeSeed (dir, "sampler.vt", vt::test::containerFor (R"(<Veltrancio useSamplerMode="1"><Sampler octave="1" semitones="-2" levelDb="-6" hermite="0" attack="0.01" hold="0" decay="0.3" sustain="0.8" release="0.2" filterOn="1" filterType="2" cutoff="5000" resonance="0.2" path="/nonexistent/samples/kick.wav" loopMode="1" loopStart="100" loopEnd="4000" crossfade="256" startMarker="10" endMarker="0" rootNote="48"/></Veltrancio>)"));
    // The ampersand in the slot name is escaped, because the text has to be well-formed XML before
    // it is wrapped.
    writeSeed (dir, "hosted-and-theme.vt", vt::test::containerFor (R"(<Veltrancio><HostedPlugin filePath="/p/Foo.vst3"><PLUGIN name="Foo"/><PluginState>AAECAw==</PluginState><RecentPaths><Path>/p/Foo.vst3</Path></RecentPaths></HostedPlugin><ParamMappings><Slot index="3" hostedParam="7" name="Cut &amp; off" value="0.5"/></ParamMappings><Theme skinIndex="1" customBg="-15658735"/></Veltrancio>)"));
}

// Replays one input the fuzzer reported (a state block or document text):
//   VT_STATE_REPLAY=path/to/crash-file test_core --gtest_also_run_disabled_tests
//       --gtest_filter='StateSeedCorpus.*Replay*'
TEST (StateSeedCorpus, DISABLED_ReplayInput)
{
    const auto* path = std::getenv ("VT_STATE_REPLAY");
    ASSERT_NE (path, nullptr) << "set VT_STATE_REPLAY";
    juce::MemoryBlock input;
    // Fails when the file cannot be loaded, so an empty block is not replayed by mistake.
    ASSERT_TRUE (juce::File::getCurrentWorkingDirectory().getChildFile (path).loadFileAsData (input));

    // As the fuzzer does: the bytes as a state block, and as document text inside one.
    const auto wrapped = vt::test::stateBlockAs<juce::MemoryBlock> (
        std::string (static_cast<const char*> (input.getData()), input.getSize()));
    for (const auto& block : { input, wrapped })
    {
        VeltrancioAudioProcessor p;
        p.setStateInformation (block.getData(), (int) block.getSize());
        // Reads the flag and clears it in one step. Input that was not restored is skipped rather
        // than failed, and the cleared flag lets the later check speak for the second restore
        // alone.
        if (! p.stateRestored.exchange (false))
            continue;
        // The first save is the reference, not the input, because reading may clamp, sort or
        // migrate values. Saving, restoring and saving again must then give identical bytes.
        const auto first = vt::test::saveState (p);
        p.setStateInformation (first.getData(), (int) first.getSize());
        EXPECT_TRUE (p.stateRestored.load());
        const auto second = vt::test::saveState (p);
        // Drops the first 8 bytes and the last one, so a block of 100 bytes yields 91 bytes of
        // text. It serves the failure message only; the check itself compares whole blocks.
        auto textOf = [] (const juce::MemoryBlock& m)
        { return juce::String::fromUTF8 (static_cast<const char*> (m.getData()) + 8, (int) m.getSize() - 9); };
        const auto a = textOf (first), b = textOf (second);
        int at = 0;
        // Stops at the first differing character, or at the end of the shorter text if one is a
        // prefix of the other.
        while (at < a.length() && at < b.length() && a[at] == b[at])
            ++at;
        // Shows up to 200 characters on either side of the difference. A start below 0 is fine,
        // since substring treats it as 0.
        EXPECT_TRUE (first == second) << "first difference at " << at << ":\n"
                                      << a.substring (at - 200, at + 200) << "\n----\n" << b.substring (at - 200, at + 200);
    }
}
