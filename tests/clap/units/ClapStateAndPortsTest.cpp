/*
 * Checks the loading of state from a CLAP stream, and the ports and tail a processor reports to
 * the host. loadState collects the stream in pieces up to a bound and hands the processor the
 * whole state once the stream has ended properly, so a failed or oversized stream leaves it
 * untouched. Source and Endless stand in for the host's stream; the port and tail functions are
 * asked directly.
 */
#include "clap/ClapPorts.h"
#include "clap/ClapState.h"

#include "SmallProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

using namespace vt::test;

namespace
{
// A stream over a fixed list of bytes that gives out at most maxPerRead at a time. Its ctx points
// at the object itself, so a copy would still read from the original; the tests build each one in
// place.
struct Source
{
    std::vector<char> bytes;
    size_t pos = 0;
    uint64_t maxPerRead = 3;
    bool failAtEnd = false;

    clap_istream_t stream { this, [] (const clap_istream_t* s, void* data, uint64_t size) -> int64_t {
                               auto& src = *static_cast<Source*> (s->ctx);
                               if (src.pos == src.bytes.size() && src.failAtEnd)
                                   return -1;
                               // With nothing left this is 0, which is how a CLAP stream reports
                               // its end. With failAtEnd the line above returns -1 there instead,
                               // an error after good data.
                               const auto n = std::min<uint64_t> ({ size, src.maxPerRead, src.bytes.size() - src.pos });
                               std::memcpy (data, src.bytes.data() + src.pos, n);
                               src.pos += n;
                               return static_cast<int64_t> (n);
                           } };
};

// A stream without an end: it fills each request completely, so asked is also the number of bytes
// delivered. A reader has to stop by itself.
struct Endless
{
    uint64_t asked = 0;
    clap_istream_t stream { this, [] (const clap_istream_t* s, void* data, uint64_t size) -> int64_t {
                               static_cast<Endless*> (s->ctx)->asked += size;
                               std::memset (data, 'x', size);
                               return static_cast<int64_t> (size);
                           } };
};
}

TEST (ClapState, LoadsWhateverTheStreamDeliversInPieces)
{
    SmallProcessor p;
    Source src;
    // The pattern repeats after 256 bytes, so pieces that are swapped or shifted by a smaller
    // amount show up in the comparison.
    for (int i = 0; i < 200000; ++i)
        src.bytes.push_back (static_cast<char> (i * 7));
    // Too little for the 200000 bytes in two reads, and no even divisor of them, so the last piece
    // is a short one.
    src.maxPerRead = 70001;
    ASSERT_TRUE (vt::clap::loadState (p, src.stream));
    ASSERT_EQ (p.state.getSize(), src.bytes.size());
    EXPECT_EQ (std::memcmp (p.state.getData(), src.bytes.data(), src.bytes.size()), 0);
}

TEST (ClapState, FailingOrOversizedStreamsLeaveTheProcessorAlone)
{
    SmallProcessor p;
    Source broken { { 'a', 'b', 'c' } };
    broken.failAtEnd = true;
    EXPECT_FALSE (vt::clap::loadState (p, broken.stream));
    Endless endless;
    EXPECT_FALSE (vt::clap::loadState (p, endless.stream, 1 << 20));
    // The three bytes that came before the error must not reach the processor as a state.
    EXPECT_EQ (p.loads, 0);

    Source empty;
    EXPECT_TRUE (vt::clap::loadState (p, empty.stream)) << "an empty state is a state";
    EXPECT_EQ (p.loads, 1);
}

TEST (ClapState, AStreamPastTheBoundIsRefusedAsSoonAsItPassesIt)
{
    SmallProcessor p;
    // Bounds on and off the read size and the collecting block size.
    for (const uint64_t bound : { uint64_t { 1 }, uint64_t { 65536 }, uint64_t { 3 << 20 }, uint64_t { (5 << 20) + 7 } })
    {
        SCOPED_TRACE (bound);
        Endless endless;
        EXPECT_FALSE (vt::clap::loadState (p, endless.stream, bound));
        // The extra byte is what tells a state of exactly the bound from a longer one. With a
        // bound of 1, two bytes are asked for; the last request is cut to fit, not rounded up to a
        // full block.
        EXPECT_EQ (endless.asked, bound + 1) << "the stream is read one byte past the bound, no further";

        Source exact;
        exact.bytes.assign (static_cast<size_t> (bound), 'y');
        // A different last byte shows that the end of the state arrived and not just its size.
        exact.bytes.back() = 'z';
        exact.maxPerRead = 40000;
        ASSERT_TRUE (vt::clap::loadState (p, exact.stream, bound)) << "a state right at the bound loads";
        ASSERT_EQ (p.state.getSize(), bound);
        EXPECT_EQ (static_cast<const char*> (p.state.getData())[bound - 1], 'z');
    }
    // One load for each of the four bounds; the refused streams added none.
    EXPECT_EQ (p.loads, 4);
}

TEST (ClapPorts, PortsFollowTheProcessor)
{
    SmallProcessor p;
    EXPECT_EQ (vt::clap::audioPortCount (p, true), 0u);
    ASSERT_EQ (vt::clap::audioPortCount (p, false), 1u);
    clap_audio_port_info_t info {};
    ASSERT_TRUE (vt::clap::audioPortInfo (p, 0, false, info));
    EXPECT_STREQ (info.name, "Output");
    EXPECT_STREQ (info.port_type, CLAP_PORT_STEREO);
    // Index 1 is one past the single output port.
    EXPECT_FALSE (vt::clap::audioPortInfo (p, 1, false, info));

    EXPECT_EQ (vt::clap::notePortCount (p, true), 1u);
    EXPECT_EQ (vt::clap::notePortCount (p, false), 0u) << "this processor makes no MIDI";
    clap_note_port_info_t note {};
    ASSERT_TRUE (vt::clap::notePortInfo (p, 0, true, note));
    EXPECT_EQ (note.preferred_dialect, CLAP_NOTE_DIALECT_MIDI) << "no MPE support declared";
    EXPECT_FALSE (vt::clap::notePortInfo (p, 0, false, note));
}

TEST (ClapPorts, TailInSamples)
{
    SmallProcessor p;
    struct Case
    {
        double seconds, rate;
        uint32_t samples;
    };
    // 10 s at 48000 is 480000 samples. 1e9 s at 192000 would be 1.92e14, more than 32 bits hold,
    // so it stops at UINT32_MAX like an infinite tail. A negative or NaN length and a rate of 0
    // give no tail, which keeps such values out of the conversion to an integer.
    const Case cases[] = {
        { 10.0, 48000.0, 480000u }, { 0.0, 48000.0, 0u }, { -1.0, 48000.0, 0u },
        { std::numeric_limits<double>::infinity(), 48000.0, UINT32_MAX }, { 1e9, 192000.0, UINT32_MAX },
        { std::nan (""), 48000.0, 0u }, { 10.0, 0.0, 0u },
    };
    for (const auto& c : cases)
    {
        p.tail = c.seconds;
        EXPECT_EQ (vt::clap::tailSamples (p, c.rate), c.samples) << c.seconds << " s at " << c.rate;
    }
}
