/*
 * Checks how a CLAP transport event becomes a JUCE position. positionFromTransport takes the event
 * and the sample rate, and sets a field when the event's flags claim it and its value is usable;
 * otherwise the field stays empty. ClapPlayHead keeps the result of its last update for the
 * processor to read.
 */
#include "clap/ClapPlayHead.h"

#include <gtest/gtest.h>

namespace
{
// Fills in every value the tests look at whatever the flags say, so a field that shows up
// unclaimed is caught by its real value. Beats and seconds are fixed-point numbers, scaled by the
// CLAP factors.
clap_event_transport_t transport (uint32_t flags)
{
    clap_event_transport_t t {};
    t.header = { sizeof (t), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
    t.flags = flags;
    t.tempo = 96.0;
    t.song_pos_beats = 10 * CLAP_BEATTIME_FACTOR + CLAP_BEATTIME_FACTOR / 2; // 10.5 beats
    t.song_pos_seconds = 6 * CLAP_SECTIME_FACTOR + CLAP_SECTIME_FACTOR / 4;  // 6.25 s
    t.bar_start = 8 * CLAP_BEATTIME_FACTOR;
    t.bar_number = 2;
    t.loop_start_beats = 4 * CLAP_BEATTIME_FACTOR;
    t.loop_end_beats = 12 * CLAP_BEATTIME_FACTOR;
    t.tsig_num = 7;
    t.tsig_denom = 8;
    return t;
}
}

// A host may pass no transport at all; that gives a stopped position without tempo or beats, not a
// failure.
TEST (ClapPlayHead, NoTransportIsFreeRunning)
{
    const auto info = vt::clap::positionFromTransport (nullptr, 48000.0);
    EXPECT_FALSE (info.getIsPlaying());
    EXPECT_FALSE (info.getBpm().hasValue());
    EXPECT_FALSE (info.getPpqPosition().hasValue());
}

TEST (ClapPlayHead, EveryClaimedFieldArrives)
{
    const auto t = transport (CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE
                              | CLAP_TRANSPORT_HAS_TIME_SIGNATURE | CLAP_TRANSPORT_IS_PLAYING | CLAP_TRANSPORT_IS_LOOP_ACTIVE);
    const auto info = vt::clap::positionFromTransport (&t, 48000.0);
    EXPECT_TRUE (info.getIsPlaying());
    EXPECT_FALSE (info.getIsRecording());
    EXPECT_TRUE (info.getIsLooping());
    EXPECT_DOUBLE_EQ (*info.getBpm(), 96.0);
    EXPECT_DOUBLE_EQ (*info.getPpqPosition(), 10.5);
    EXPECT_DOUBLE_EQ (*info.getPpqPositionOfLastBarStart(), 8.0);
    EXPECT_EQ (*info.getBarCount(), 2);
    EXPECT_DOUBLE_EQ (*info.getTimeInSeconds(), 6.25);
    // The transport has no sample position, so it is worked out: 6.25 s at 48000 samples per
    // second is 300000.
    EXPECT_EQ (*info.getTimeInSamples(), 300000);
    EXPECT_EQ (info.getTimeSignature()->numerator, 7);
    EXPECT_EQ (info.getTimeSignature()->denominator, 8);
    EXPECT_DOUBLE_EQ (info.getLoopPoints()->ppqStart, 4.0);
    EXPECT_DOUBLE_EQ (info.getLoopPoints()->ppqEnd, 12.0);
}

TEST (ClapPlayHead, UnclaimedOrImpossibleFieldsStayUnset)
{
    // Tempo, beats, time signature and loop all hold plausible values here, but no flag claims
    // them.
    auto t = transport (CLAP_TRANSPORT_IS_RECORDING);
    auto info = vt::clap::positionFromTransport (&t, 48000.0);
    EXPECT_TRUE (info.getIsRecording());
    EXPECT_FALSE (info.getIsPlaying());
    EXPECT_FALSE (info.getBpm().hasValue());
    EXPECT_FALSE (info.getPpqPosition().hasValue());
    EXPECT_FALSE (info.getTimeSignature().hasValue());
    EXPECT_FALSE (info.getLoopPoints().hasValue());

    // The beats timeline is claimed but the loop is not active, so the loop's start and end must
    // stay out.
    t = transport (CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_TIME_SIGNATURE | CLAP_TRANSPORT_HAS_BEATS_TIMELINE);
    t.tempo = 0.0;
    t.tsig_denom = 0;
    info = vt::clap::positionFromTransport (&t, 48000.0);
    EXPECT_FALSE (info.getBpm().hasValue()) << "a tempo of 0 would divide by zero downstream";
    EXPECT_FALSE (info.getTimeSignature().hasValue());
    EXPECT_FALSE (info.getLoopPoints().hasValue()) << "loop points only while looping";

    // A test such as tempo <= 0 is false for NaN, so this needs a check that zero does not cover.
    t.tempo = std::nan ("");
    info = vt::clap::positionFromTransport (&t, 48000.0);
    EXPECT_FALSE (info.getBpm().hasValue());
}

TEST (ClapPlayHead, PlayHeadReportsTheLastUpdate)
{
    vt::clap::ClapPlayHead head;
    const auto t = transport (CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_IS_PLAYING);
    head.update (&t, 44100.0);
    ASSERT_TRUE (head.getPosition().hasValue());
    EXPECT_TRUE (head.getPosition()->getIsPlaying());
    // An update without a transport replaces the whole position. If the old one stayed, the
    // processor would go on believing that the host is playing.
    head.update (nullptr, 44100.0);
    EXPECT_FALSE (head.getPosition()->getIsPlaying());
}
