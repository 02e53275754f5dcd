/*
 * Sends MIDI to a BuiltInSynth and checks, from the state of its voices, which voice a message
 * reaches and what it changes there. Notes on channel 1 share the voices and take them in turn,
 * while a channel from 2 to 15 drives the voice numbered two below it and channel 16 the preview
 * voice. A message goes in through send() or sendRaw(), which render one block, and the voice is
 * read afterwards.
 */
#include "SynthTestSupport.h"
#include <gtest/gtest.h>

using namespace vt::test::synth;

namespace
{
/** An engine prepared at 48 kHz with a slow attack, so that envelope levels
    show whether a voice was restarted. Each send() renders one short block. */
struct BuiltInSynthMidiTest : testing::Test
{
    BuiltInSynth synth;
    juce::AudioBuffer<float> buffer { 2, 64 };

    void SetUp() override
    {
        // With an attack of one second each block of 64 samples raises a level by 64 / 48000,
        // about 0.0013, so a level shows how long an envelope has run. The release of ten seconds
        // keeps released voices in Release, and so not free, to the end of a test.
        synth.setAttack (1.0);
        synth.setRelease (10.0);
        synth.setSampleRate (48000.0);
    }

    // The messages share position 0 and are applied in the order given, which the controller
    // sequences depend on.
    void send (std::initializer_list<juce::MidiMessage> messages)
    {
        juce::MidiBuffer midi;
        for (const auto& m : messages)
            midi.addEvent (m, 0);
        synth.renderNextBlock (buffer, midi);
    }

    void sendRaw (std::initializer_list<std::uint8_t> bytes)
    {
        const std::vector<std::uint8_t> data (bytes);
        juce::MidiBuffer midi;
        midi.addEvent (data.data(), static_cast<int> (data.size()), 0);
        synth.renderNextBlock (buffer, midi);
    }

    // Returns the live voice, not a copy: a value to compare with later has to be stored before
    // the next send().
    const SynthVoice& voice (int i) const { return synth.getVoice (i); }

    static juce::MidiMessage on (int channel, int note, int velocity = 100)
    {
        return juce::MidiMessage::noteOn (channel, note, static_cast<juce::uint8> (velocity));
    }
    static juce::MidiMessage off (int channel, int note) { return juce::MidiMessage::noteOff (channel, note); }
    static juce::MidiMessage cc (int channel, int number, int value) { return juce::MidiMessage::controllerEvent (channel, number, value); }
};
} // namespace

TEST_F (BuiltInSynthMidiTest, ChannelOneTakesFreeVoicesThenStealsInTurnWithoutRestarting)
{
    for (int n = 0; n < 14; ++n)
        send ({ on (1, 40 + n) });
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ (voice (i).note, 40 + i) << i;

    // After 14 blocks this is 14 x 64 / 48000, about 0.0187. One more block of an unbroken
    // envelope gives 0.02, whereas a restart would give just 0.0013.
    const double level0 = voice (0).level;
    ASSERT_GT (level0, 0.0);
    const double phase0 = voice (0).unisonPhases[0];

    juce::MidiBuffer midi;
    midi.addEvent (on (1, 90), 0);
    synth.renderNextBlock (buffer, midi); // the fifteenth note: voice 14 mod 14 = 0
    EXPECT_EQ (voice (0).note, 90);
    EXPECT_EQ (voice (0).stage, EnvelopeStage::Attack);
    EXPECT_NEAR (voice (0).level, level0 + 64.0 / 48000.0, 1e-9) << "the envelope continues";
    EXPECT_NE (voice (0).unisonPhases[0], phase0);

    send ({ on (1, 91) }); // the sixteenth: voice 1
    EXPECT_EQ (voice (1).note, 91);
    EXPECT_TRUE (synth.isKeyHeld (90));
    EXPECT_TRUE (synth.isKeyHeld (91));
    // Key 40 lost its voice to note 90 but was not let go, so held keys are tracked apart from the
    // voices that play them.
    EXPECT_TRUE (synth.isKeyHeld (40));
}

TEST_F (BuiltInSynthMidiTest, ChannelOneReleasesEveryVoiceOfTheNote)
{
    send ({ on (1, 60), on (1, 60), on (1, 64) });
    ASSERT_TRUE (voice (0).active && voice (1).active && voice (2).active);
    EXPECT_TRUE (synth.isKeyHeld (60));

    send ({ off (1, 60) });
    EXPECT_EQ (voice (0).stage, EnvelopeStage::Release);
    EXPECT_EQ (voice (1).stage, EnvelopeStage::Release);
    EXPECT_EQ (voice (2).stage, EnvelopeStage::Attack);
    EXPECT_FALSE (synth.isKeyHeld (60));
    EXPECT_TRUE (synth.isKeyHeld (64));

    // A voice in Release is not free: the next note takes voice 3.
    send ({ on (1, 67) });
    EXPECT_EQ (voice (3).note, 67);

    // Note-on with velocity 0 is a note-off.
    send ({ on (1, 64, 0) });
    EXPECT_EQ (voice (2).stage, EnvelopeStage::Release);
}

TEST_F (BuiltInSynthMidiTest, ChannelOneBendFollowsItsRpnRangeAndSparesReleasedVoices)
{
    send ({ on (1, 60), on (1, 62) });
    send ({ off (1, 62) });
    send ({ juce::MidiMessage::pitchWheel (1, 16383) });
    EXPECT_NEAR (voice (0).pitchBend, 12.0 * 8191.0 / 8192.0, 1e-9) << "default range 12";
    EXPECT_EQ (voice (1).pitchBend, 0.0) << "released on channel 1: not bent";

    // The MPE configuration message addresses RPN 6 and leaves the bend range alone.
    send ({ cc (1, 101, 0), cc (1, 100, 6), cc (1, 6, 14), cc (1, 38, 0) });
    // Wheel 0 is the full -8192 / 8192 of the range, exactly -12; had the 14 sent to RPN 6 been
    // taken as a range, this would be -14.
    send ({ juce::MidiMessage::pitchWheel (1, 0) });
    EXPECT_NEAR (voice (0).pitchBend, -12.0, 1e-9);

    // Controllers 101 and 100 select RPN 0, the bend range; 6 then sets 24 semitones and 38 sets 0
    // cents.
    send ({ cc (1, 101, 0), cc (1, 100, 0), cc (1, 6, 24), cc (1, 38, 0) });
    send ({ juce::MidiMessage::pitchWheel (1, 0) });
    EXPECT_NEAR (voice (0).pitchBend, -24.0, 1e-9);

    // A new channel-1 note starts at the current channel-1 bend.
    send ({ on (1, 70) });
    EXPECT_NEAR (voice (2).pitchBend, -24.0, 1e-9);
}

TEST_F (BuiltInSynthMidiTest, ChannelOneAllNotesOffReleasesAndClearsHeldKeys)
{
    // Notes 60 and 61 take voices 0 and 1, then channel 3 puts note 70 on voice 1 and channel 4
    // puts note 72 on voice 2.
    send ({ on (1, 60), on (1, 61), on (3, 70), on (4, 72) });
    send ({ cc (1, 123, 0) });
    EXPECT_EQ (voice (0).stage, EnvelopeStage::Release);
    EXPECT_EQ (voice (1).stage, EnvelopeStage::Release) << "taken over on channel 3, still a channel-1 note";
    EXPECT_EQ (voice (2).stage, EnvelopeStage::Attack) << "only a member-channel note";
    EXPECT_FALSE (synth.isKeyHeld (60));
    EXPECT_FALSE (synth.isKeyHeld (61));
}

TEST_F (BuiltInSynthMidiTest, MemberChannelsDriveTheirOwnVoice)
{
    // Bend and pressure come before the note, so the idle voice has to keep them for it. One wheel
    // step is 48 / 8192 semitones, which is the tolerance allowed for the rounded 7.
    send ({ bendMessage (5, 7.0, 48.0), juce::MidiMessage::channelPressureChange (5, 127), cc (5, 74, 127), on (5, 64) });
    const auto& v = voice (3);
    EXPECT_TRUE (v.active);
    EXPECT_EQ (v.note, 64);
    EXPECT_NEAR (v.pitchBend, 7.0, 48.0 / 8192.0);
    EXPECT_EQ (v.pressure, 1.0);
    EXPECT_FALSE (voice (2).active);
    EXPECT_FALSE (voice (4).active);

    send ({ juce::MidiMessage::pitchWheel (5, 16383) });
    EXPECT_NEAR (v.pitchBend, 48.0 * 8191.0 / 8192.0, 1e-9);

    // A note-off for another note still releases the channel's voice.
    send ({ off (5, 10) });
    EXPECT_EQ (v.stage, EnvelopeStage::Release);

    send ({ on (15, 50), on (16, 52) });
    EXPECT_EQ (voice (13).note, 50);
    EXPECT_TRUE (synth.getPreviewVoice().active);
    EXPECT_EQ (synth.getPreviewVoice().note, 52);
    send ({ cc (16, 123, 0) });
    EXPECT_EQ (synth.getPreviewVoice().stage, EnvelopeStage::Release);
}

TEST_F (BuiltInSynthMidiTest, MemberNoteTakesItsVoiceEvenFromAChannelOneNote)
{
    send ({ on (1, 60) });
    // The level after one block. A restart would only reach this same value again in the next
    // block, so just a continued envelope exceeds it.
    const double level = voice (0).level;
    send ({ on (2, 72) });
    EXPECT_EQ (voice (0).note, 72);
    EXPECT_EQ (voice (0).stage, EnvelopeStage::Attack);
    EXPECT_GT (voice (0).level, level) << "legato: the envelope continues";
}

TEST_F (BuiltInSynthMidiTest, MalformedMessagesChangeNothing)
{
    sendRaw ({ 0x91 });             // note-on with no data
    sendRaw ({ 0x91, 60 });         // note-on without velocity
    sendRaw ({ 0xE1, 0 });          // bend with one byte
    sendRaw ({ 0x3C, 0x40, 0x40 }); // stray data bytes
    sendRaw ({ 0xF0, 0x7E, 0xF7 }); // system exclusive
    for (int i = 0; i < BuiltInSynth::numVoices; ++i)
    {
        EXPECT_FALSE (voice (i).active) << i;
        EXPECT_EQ (voice (i).pitchBend, 0.0) << i;
    }
    EXPECT_FALSE (synth.getPreviewVoice().active);

    // Masking with 0x7F turns 0xBC into note 0x3C and 0xFF into velocity 127.
    sendRaw ({ 0x91, 0xBC, 0xFF }); // data bytes with the top bit set are masked
    EXPECT_EQ (voice (0).note, 0x3C);
}

TEST_F (BuiltInSynthMidiTest, DisplayStateIsPublishedPerBlock)
{
    EXPECT_FALSE (synth.getVoiceDisplayState (3).active);
    send ({ on (5, 64) });
    const auto state = synth.getVoiceDisplayState (3);
    EXPECT_TRUE (state.active);
    EXPECT_EQ (state.stage, EnvelopeStage::Attack);
    EXPECT_FLOAT_EQ (state.level, static_cast<float> (voice (3).level));
    EXPECT_FALSE (synth.getVoiceDisplayState (BuiltInSynth::numVoices + 1).active);
    EXPECT_FALSE (synth.getVoiceDisplayState (-1).active);
}
