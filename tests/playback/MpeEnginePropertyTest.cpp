// Randomised runs: every message valid and inside its block, no note left
// sounding after a stop, and the indexed lookups give exactly the output of
// plain linear scans.
#include "RandomSketch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

using namespace vt::test;

namespace
{
struct Block
{
    std::vector<Ev> events;
    int numSamples = 0;
    bool mpe = true;
};

/** Drives an engine through a random session, calling onBlock with each
    block's events. Both engines of an equivalence run see the same session. */
class Session
{
public:
    // The flag goes to the sketch generator and is also kept, because run() picks its block spans
    // by it.
    Session (std::uint64_t seed, bool wild) : rnd (seed, wild), wildValues (wild) {}

    /** `withLookup`, when given, receives a lookup built for every new or changed list, as
        the store builds one with each snapshot. */
    template <typename OnBlock>
    void run (std::vector<MpeOutputEngine*> engines, int numBlocks, OnBlock&& onBlock, const MpeOutputEngine* withLookup = nullptr)
    {
        std::vector<NoteData> notes = rnd.notes (rnd.integer (0, 60), 16.0);
        vt::NoteLookup lookup;
        // Refills one lookup object in place, so the address handed to the engine stays the same
        // throughout the session. It has to run after each change of the list and before any
        // engine renders from it.
        const auto buildLookup = [&] {
            lookup.reserve (notes.size());
            lookup.build (notes);
        };
        buildLookup();
        double position = 0.0;
        bool isPlaying = true;
        juce::MidiBuffer out;

        for (int b = 0; b < numBlocks; ++b)
        {
            // One block in twenty has -1, 0 or 1 samples, to reach the empty and one-sample cases
            // often.
            const int numSamples = rnd.chance (0.05) ? rnd.integer (-1, 1) : rnd.integer (2, 1024);
            // Normally the block's length in seconds times 1 to 8 beats per second, so 480 samples
            // at 2 beats per second span 0.02 beats. Rarely the span is zero or, in wild sessions,
            // a value that need not fit the block's length at all.
            const double span = rnd.chance (0.03) ? (wildValues ? rnd.value (-1.0, 1.0) : 0.0) : numSamples / 48000.0 * rnd.real (1.0, 8.0);

            if (rnd.chance (0.05))
                position = rnd.real (-1.0, 17.0); // jump or wrap
            if (rnd.chance (0.04))
                isPlaying = ! isPlaying;
            // All random choices are made before the loop over the engines. Drawn inside it, they
            // would differ from one engine to the next and the two outputs could no longer be
            // compared.
            const bool switchMode = rnd.chance (0.03);
            const int newMode = rnd.integer (0, 1);
            const bool reset = rnd.chance (0.02);
            // A panic and a voice release write straight into the buffer, so they are kept out of
            // blocks without samples, which are expected to stay empty.
            const bool panic = rnd.chance (0.02) && numSamples > 0;
            const bool releaseVoice = rnd.chance (0.05) && numSamples > 0;
            // Stays within 0 to numSamples - 1; the condition avoids asking for a range that ends
            // below its start.
            const int releaseAt = numSamples > 0 ? rnd.integer (0, numSamples - 1) : 0;
            const int voice = rnd.integer (0, 7);
            const bool newMod = rnd.chance (0.1);
            const auto mod = rnd.triggerMod();
            // The ranges are set anew in each block, so an unusual one normally returns to 48 or
            // 12 in the next block and the engine meets the change in both directions.
            const double range = rnd.chance (0.05) ? rnd.value (0.5, 100.0) : 48.0;
            const double monoRange = rnd.chance (0.05) ? rnd.value (0.5, 100.0) : 12.0;
            const bool newNotes = rnd.chance (0.03);
            const auto replacement = newNotes ? rnd.notes (rnd.integer (0, 60), 16.0) : std::vector<NoteData> {};
            const bool edit = ! notes.empty() && rnd.chance (0.05);
            const auto editIndex = notes.empty() ? 0 : static_cast<std::size_t> (rnd.integer (0, static_cast<int> (notes.size()) - 1));
            const double editStart = rnd.value (0.0, 16.0);

            if (newNotes)
                notes = replacement;
            if (edit)
                notes[editIndex].start = editStart; // same storage, same size
            if (edit || newNotes)
                buildLookup();

            for (auto* engine : engines)
            {
                // Cleared for each engine, so that a block reported to onBlock holds the events of
                // one engine only.
                out.clear();
                if (edit || newNotes)
                    engine->notesChanged(); // as the processor does after refilling its list
                if (switchMode)
                    engine->setOutputMode (outputModeFromCode (newMode));
                if (reset)
                    engine->requestPlaybackReset();
                if (newMod)
                    engine->triggerModulation() = mod;
                engine->setBendRange (range);
                engine->setMonoBendRange (monoRange);
                // Panic and release events go into the same buffer ahead of the rendered ones, so
                // the callback sees them as part of this block.
                if (panic)
                    engine->allNotesOff (out);
                if (releaseVoice)
                    engine->releaseTriggerVoice (out, releaseAt, voice);
                // Only the chosen engine gets the prebuilt lookup; any other receives null and has
                // to find its notes without it.
                engine->renderBlock (out, notes, position, position + span, numSamples, isPlaying,
                                     engine == withLookup ? &lookup : nullptr);
                onBlock (*engine, Block { events (out), numSamples, engine->getOutputMode() != OutputMode::pitchWheel });
            }
            // Moves on once per block, after all engines have rendered the same stretch.
            position += span;
        }

        // End: a stopped block with samples ends everything.
        for (auto* engine : engines)
        {
            out.clear();
            // Needs a positive sample count, because a stop in an empty block would leave its
            // note-offs pending and the notes would count as left sounding.
            engine->renderBlock (out, notes, position, position + 0.01, 64, false);
            onBlock (*engine, Block { events (out), 64, engine->getOutputMode() != OutputMode::pitchWheel });
        }
    }

    RandomSketch rnd;
    bool wildValues;
};

// Program change and channel pressure carry one data byte, the other channel messages two. System
// messages (0xF0 and up) do not fit this rule, so the caller rules them out first.
int expectedLength (int status)
{
    return (status == 0xC0 || status == 0xD0) ? 2 : 3;
}

/** Note-ons minus note-offs per channel and note; all-notes-off clears a channel. */
class SoundingNotes
{
public:
    void apply (const std::vector<Ev>& evs)
    {
        for (const auto& e : evs)
        {
            const int ch = e.channel();
            if (e.status() == 0x90)
                ++count[{ ch, e.bytes[1] }];
            else if (e.status() == 0x80)
            {
                auto& c = count[{ ch, e.bytes[1] }];
                // Never goes below zero, so a spare note-off cannot hide a later hanging note: an
                // off followed by an on counts 1, not 0.
                c = std::max (0, c - 1);
            }
            else if (e.status() == 0xB0 && e.bytes[1] == 0x7B)
                for (auto& [key, c] : count)
                    if (key.first == ch)
                        c = 0;
        }
    }

    void dump() const
    {
        for (const auto& [key, c] : count)
            if (c != 0)
                std::printf ("left: ch %d note %d count %d\n", key.first, key.second, c);
    }

    // Zero only if no channel holds a note, since counts never go negative and so cannot cancel
    // each other.
    int total() const
    {
        int t = 0;
        for (const auto& [key, c] : count)
            t += c;
        return t;
    }

private:
    std::map<std::pair<int, int>, int> count;
};
} // namespace

TEST (MpeEngineProperty, EveryMessageIsValidAndNothingIsLeftSounding)
{
    for (std::uint64_t seed = 1; seed <= 100; ++seed)
    {
        SCOPED_TRACE (seed);
        MpeOutputEngine engine;
        // Every fourth session begins in pitch-wheel mode. The session's own random switches can
        // change the mode later in either case.
        if (seed % 4 == 0)
            engine.setOutputMode (OutputMode::pitchWheel);
        SoundingNotes sounding;
        Session session (seed, true);
        // A failed ASSERT inside this callback returns from the callback only; the session then
        // goes on with its next block.
        session.run ({ &engine }, 300, [&] (MpeOutputEngine& e, const Block& block)
        {
            if (block.numSamples <= 0)
            {
                ASSERT_TRUE (block.events.empty());
            }
            for (const auto& ev : block.events)
            {
                const int status = ev.bytes[0];
                ASSERT_GE (status, 0x80);
                ASSERT_LT (status, 0xF0);
                ASSERT_EQ (static_cast<int> (ev.bytes.size()), expectedLength (ev.status()));
                // Data bytes have seven bits. One of 0x80 or more would be read as the start of
                // another message.
                for (std::size_t i = 1; i < ev.bytes.size(); ++i)
                    ASSERT_LT (ev.bytes[i], 0x80);
                ASSERT_NE (ev.channel(), 16) << "channel 16 belongs to previews";
                ASSERT_GE (ev.sample, 0);
                ASSERT_LT (ev.sample, block.numSamples);
                if (ev.status() == 0x90)
                {
                    ASSERT_GE (ev.bytes[2], 1) << "a note-on of velocity 0 would be a note-off";
                }
            }
            sounding.apply (block.events);
            const int active = e.getActiveVoices();
            ASSERT_GE (active, 0);
            ASSERT_LE (active, 16);
        });
        // Checked after run() has rendered its closing stopped block, so anything still counted
        // here is a note that never received its end.
        EXPECT_EQ (sounding.total(), 0);
        if (sounding.total() != 0)
            sounding.dump();
        EXPECT_EQ (engine.getActiveVoices(), 0);
    }
}

TEST (MpeEngineProperty, IndexedLookupsMatchLinearScans)
{
    for (std::uint64_t seed = 100; seed < 160; ++seed)
    {
        SCOPED_TRACE (seed);
        MpeOutputEngine indexed;
        MpeOutputEngine linear;
        linear.prepare (0); // no room for an index: every lookup scans the list
        std::vector<Block> a, b;
        // Even seeds run wild sessions and odd ones tame sessions, so both kinds of input are
        // compared.
        Session session (seed, seed % 2 == 0);
        session.run ({ &indexed, &linear }, 250, [&] (MpeOutputEngine& e, const Block& block)
        {
            (&e == &indexed ? a : b).push_back (block);
        });
        ASSERT_EQ (a.size(), b.size());
        // Comparing block by block stops at the first difference and names its block, which is the
        // place to start looking.
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ (a[i].events, b[i].events) << "block " << i;
    }
}

// The lookup the store builds with each snapshot must answer exactly as the engine's own index.
TEST (MpeEngineProperty, PrebuiltLookupsMatchTheEnginesOwnIndex)
{
    for (std::uint64_t seed = 200; seed < 240; ++seed)
    {
        SCOPED_TRACE (seed);
        MpeOutputEngine own;
        // Receives the session's lookup through run()'s last argument, while the other engine
        // plays the same blocks from the index it builds itself.
        MpeOutputEngine prebuilt;
        std::vector<Block> a, b;
        Session session (seed, seed % 2 == 0);
        session.run ({ &own, &prebuilt }, 250, [&] (MpeOutputEngine& e, const Block& block)
        {
            (&e == &own ? a : b).push_back (block);
        }, &prebuilt);
        ASSERT_EQ (a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ (a[i].events, b[i].events) << "block " << i;
    }
}
