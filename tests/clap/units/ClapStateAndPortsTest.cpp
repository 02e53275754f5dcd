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
                               const auto n = std::min<uint64_t> ({ size, src.maxPerRead, src.bytes.size() - src.pos });
                               std::memcpy (data, src.bytes.data() + src.pos, n);
                               src.pos += n;
                               return static_cast<int64_t> (n);
                           } };
};

struct Endless
{
    clap_istream_t stream { this, [] (const clap_istream_t*, void* data, uint64_t size) -> int64_t {
                               std::memset (data, 'x', size);
                               return static_cast<int64_t> (size);
                           } };
};
}

TEST (ClapState, LoadsWhateverTheStreamDeliversInPieces)
{
    SmallProcessor p;
    Source src;
    for (int i = 0; i < 200000; ++i)
        src.bytes.push_back (static_cast<char> (i * 7));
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
    EXPECT_EQ (p.loads, 0);

    Source empty;
    EXPECT_TRUE (vt::clap::loadState (p, empty.stream)) << "an empty state is a state";
    EXPECT_EQ (p.loads, 1);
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
