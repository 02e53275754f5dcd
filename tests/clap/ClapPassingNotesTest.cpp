// The host's notes pass through to the plug-in's MIDI output beside the sketch's own notes,
// each on an MPE member channel. A receiver pairs notes by channel and key, so the two must
// never hold one channel and key at once: a note-on there would end or restart the other.
#include "ClapPluginFixture.h"
#include "support/ClapInstance.h"
#include "support/StateBlock.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

using namespace vt::test;

TEST (ClapPassingNotes, HostNotesAndSketchNotesNeverShareAChannelAndKey)
{
    ClapInstance instance;
    ASSERT_EQ (instance.load(), "");
    const auto* plugin = instance.plugin;

    // The sketch plays keys 60.. from beat 0, one a beat, each 0.9 beats long; the host plays
    // the same keys at the same time from a clip (a chord on 60, 64, 67 for four beats, then 72).
    std::string notes;
    for (int i = 0; i < 8; ++i)
        notes += "<Note nn=\"" + std::to_string (60 + i) + "\" start=\"" + std::to_string (i) + "\" len=\"0.9\" vel=\"100\"/>";
    ByteSource source { stateBlock (stateDocument ("<Notes>" + notes + "</Notes>", " useBuiltInSynth=\"1\" midiOutputMode=\"0\"")) };
    ASSERT_TRUE (instance.extension<clap_plugin_state_t> (CLAP_EXT_STATE)->load (plugin, &source.stream));
    ASSERT_TRUE (plugin->activate (plugin, testSampleRate, 1, testBlockSize));
    instance.host.audioThread = std::this_thread::get_id();
    ASSERT_TRUE (plugin->start_processing (plugin));

    const double beatsPerBlock = testBlockSize / testSampleRate * 2.0; // 120 BPM
    const int blocksPerBeat = static_cast<int> (1.0 / beatsPerBlock);
    std::map<std::pair<int, int>, int> open; // (channel, key) -> note-ons without their note-off
    int noteOns = 0;
    for (int block = 0; block < 8 * blocksPerBeat; ++block)
    {
        SCOPED_TRACE ("block " + std::to_string (block));
        clap_event_transport_t t {};
        t.header = { sizeof (t), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
        t.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
        t.tempo = 120.0;
        t.song_pos_beats = static_cast<clap_beattime> (block * beatsPerBlock * CLAP_BEATTIME_FACTOR);
        InputEvents in;
        if (block == 0)
            for (const int key : { 60, 64, 67 })
                in.add (noteEvent (CLAP_EVENT_NOTE_ON, 0, 0, static_cast<int16_t> (key), 0.8));
        if (block == 4 * blocksPerBeat)
        {
            for (const int key : { 60, 64, 67 })
                in.add (noteEvent (CLAP_EVENT_NOTE_OFF, 0, 0, static_cast<int16_t> (key), 0.0));
            in.add (noteEvent (CLAP_EVENT_NOTE_ON, 1, 0, 64, 0.8));
        }
        OutputEvents out;
        StereoOutput audio (testBlockSize);
        processBlock (plugin, testBlockSize, in, out, audio, &t, block * static_cast<int64_t> (testBlockSize));
        for (const auto& ev : out.events)
        {
            if (ev.header().type != CLAP_EVENT_MIDI)
                continue;
            const auto& m = ev.as<clap_event_midi_t>();
            const int type = m.data[0] & 0xf0, channel = (m.data[0] & 0x0f) + 1, key = m.data[1];
            if (type == 0x90 && m.data[2] > 0)
            {
                ++noteOns;
                const auto place = std::make_pair (channel, key);
                EXPECT_EQ (open[place]++, 0) << "a second note-on of key " << key << " on channel " << channel;
            }
            else if (type == 0x80 || type == 0x90)
                open[std::make_pair (channel, key)] = 0;
        }
    }
    EXPECT_GE (noteOns, 12) << "the sketch and the host both played";
    plugin->stop_processing (plugin);
    plugin->deactivate (plugin);
}
