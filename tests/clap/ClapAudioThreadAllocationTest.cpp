// process() must not allocate: every allocation in this process goes through
// the counting functions below (they interpose the C library's for the module
// too), and the test counts those made on its thread during process() calls.
#include "ClapPluginFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc (std::size_t);
void __libc_free (void*);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
}

namespace
{
thread_local bool counting = false;
thread_local long allocations = 0;

inline void noteAllocation() noexcept
{
    if (counting)
        ++allocations;
}
}

extern "C" {
void* malloc (std::size_t n)
{
    noteAllocation();
    return __libc_malloc (n);
}

void free (void* p)
{
    __libc_free (p);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t n)
{
    noteAllocation();
    return __libc_realloc (p, n);
}

void* memalign (std::size_t alignment, std::size_t n)
{
    noteAllocation();
    return __libc_memalign (alignment, n);
}

void* aligned_alloc (std::size_t alignment, std::size_t n)
{
    noteAllocation();
    return __libc_memalign (alignment, n);
}

int posix_memalign (void** out, std::size_t alignment, std::size_t n)
{
    noteAllocation();
    *out = __libc_memalign (alignment, n);
    return *out != nullptr ? 0 : ENOMEM;
}
}

using namespace vt::test;

namespace
{
class ClapAudioThread : public PluginFixture
{
protected:
    /** A busy block's input: notes, controllers, a choke and a change of every parameter. */
    void fillInput()
    {
        in.add (noteEvent (CLAP_EVENT_NOTE_ON, 3, 1, 60, 0.9));
        in.add (midiEvent (40, 0xB1, 74, 20));
        in.add (midiEvent (41, 0xE1, 0, 70));
        in.add (noteEvent (CLAP_EVENT_NOTE_OFF, 400, 1, 60, 0.2));
        in.add (noteEvent (CLAP_EVENT_NOTE_CHOKE, 500, -1, -1, 0.0));
        const auto* params = extension<clap_plugin_params_t> (plugin, CLAP_EXT_PARAMS);
        for (uint32_t i = 0; i < std::min (params->count (plugin), 8u); ++i)
        {
            clap_param_info_t info {};
            ASSERT_TRUE (params->get_info (plugin, i, &info));
            in.add (paramEvent (7, info.id, info.default_value));
        }

        transport.header = { sizeof (transport), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
        transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_HAS_TIME_SIGNATURE
                        | CLAP_TRANSPORT_IS_PLAYING;
        transport.tempo = 128.0;
        transport.tsig_num = 4;
        transport.tsig_denom = 4;
        out.events.reserve (1 << 14); // the host's own storage must not count
    }

    /** Runs `blocks` blocks from block `first` on, counting allocations on this thread when asked. */
    void run (int first, int blocks, bool count)
    {
        for (int b = first; b < first + blocks; ++b)
        {
            transport.song_pos_beats = static_cast<clap_beattime> (b * 0.02 * CLAP_BEATTIME_FACTOR);
            out.events.clear();
            counting = count;
            const auto status = processBlock (plugin, testBlockSize, in, out, audio, &transport, b * testBlockSize);
            counting = false;
            ASSERT_NE (status, CLAP_PROCESS_ERROR);
        }
    }

    InputEvents in;
    OutputEvents out;
    StereoOutput audio { testBlockSize };
    clap_event_transport_t transport {};
};
}

TEST_F (ClapAudioThread, ProcessDoesNotAllocate)
{
    // The counter itself works (the volatile keeps the optimiser from dropping a pair
    // of malloc and free whose memory nobody reads).
    counting = true;
    void* volatile probe = std::malloc (16);
    counting = false;
    std::free (probe);
    ASSERT_EQ (allocations, 1);
    allocations = 0;

    // ... and sees the module's allocations too (saving a state allocates).
    struct Sink
    {
        static int64_t write (const clap_ostream_t*, const void*, uint64_t size) { return static_cast<int64_t> (size); }
    };
    const clap_ostream_t sink { nullptr, Sink::write };
    counting = true;
    extension<clap_plugin_state_t> (plugin, CLAP_EXT_STATE)->save (plugin, &sink);
    counting = false;
    ASSERT_GT (allocations, 0) << "the module's allocations bypass the counter";
    allocations = 0;

    activate (plugin);
    fillInput();
    run (0, 8, false); // first blocks may settle lazily built state
    run (8, 200, true);
    EXPECT_EQ (allocations, 0) << "allocations on the audio thread during process()";
    deactivate (plugin);
}

// Whatever the audio thread needs is built in activate: the very first block, busy and with
// the transport playing (so it sends the output's configuration too), allocates nothing, in
// a fresh instance and after a deactivation and a new activation at another block size.
TEST_F (ClapAudioThread, TheFirstBlockAfterActivationAllocatesNothing)
{
    fillInput();
    activate (plugin);
    run (0, 1, true);
    EXPECT_EQ (allocations, 0) << "allocations in the first process() after activate";
    run (1, 4, false);
    deactivate (plugin);

    allocations = 0;
    ASSERT_TRUE (plugin->activate (plugin, testSampleRate, 1, testBlockSize * 2));
    host.audioThread = std::this_thread::get_id();
    ASSERT_TRUE (plugin->start_processing (plugin));
    run (5, 1, true);
    EXPECT_EQ (allocations, 0) << "allocations in the first process() after a new activate";
    deactivate (plugin);
}
