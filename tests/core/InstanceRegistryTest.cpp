/*
 * Checks how the registry names, colours, lists and removes instances, and when it copies their
 * notes. FakeInstance supplies the two callbacks a registration takes, a revision and the notes,
 * and counts the note copies. Stand supplies a distinct address as the key. A test changes the
 * fake's fields directly and then asks the registry, so a stale cache shows as an unchanged copy
 * count.
 */
#include "core/InstanceRegistry.h"

#include <gtest/gtest.h>

#include <array>

// The registry never looks behind its keys, so these tests register stand-in addresses in a
// registry of their own.
namespace
{
struct Stand
{
    // Only the address matters, so a Stand must stay where it is while its key is registered. The
    // cast pointer must not be dereferenced.
    std::array<char, 8> bytes {};
    VeltrancioAudioProcessor* key() { return reinterpret_cast<VeltrancioAudioProcessor*> (bytes.data()); }
};

struct FakeInstance
{
    std::uint64_t revision = 1;
    std::vector<NoteData> notes;
    int provided = 0;

    void registerIn (InstanceRegistry& r, VeltrancioAudioProcessor* key)
    {
        // Both callbacks capture this, so the fake must not move or die while the registry may
        // still call them. The revision query is not counted; only note copies raise provided.
        r.registerInstance (key, [this] { return revision; }, [this] { ++provided; return notes; });
    }
};

NoteData noteAt (int pitch)
{
    NoteData n;
    n.nn = pitch;
    return n;
}
} // namespace

TEST (InstanceRegistry, NamesCountUpAndColoursFollowTheEntriesPresent)
{
    InstanceRegistry r;
    Stand a, b, c;
    FakeInstance fa, fb, fc;
    fa.registerIn (r, a.key());
    fb.registerIn (r, b.key());
    EXPECT_EQ (r.getInstanceName (a.key()), "Veltrancio 1");
    EXPECT_EQ (r.getInstanceName (b.key()), "Veltrancio 2");
    EXPECT_EQ (r.getInstanceColour (a.key()), 0xff6366f1u);
    EXPECT_EQ (r.getInstanceColour (b.key()), 0xffec4899u);

    r.unregisterInstance (a.key());
    fc.registerIn (r, c.key());
    // The number keeps counting; the colour is chosen by how many are open (one).
    EXPECT_EQ (r.getInstanceName (c.key()), "Veltrancio 3");
    // With a gone, only b is open, so c gets palette index 1, the same colour b already has.
    // Colours are therefore not unique among open instances.
    EXPECT_EQ (r.getInstanceColour (c.key()), 0xffec4899u);
    EXPECT_EQ (r.getInstanceName (a.key()), "");

    // A second registration of an open instance changes nothing.
    fa.registerIn (r, c.key());
    EXPECT_EQ (r.getInstanceName (c.key()), "Veltrancio 3");
}

TEST (InstanceRegistry, ColoursWrapAfterEight)
{
    InstanceRegistry r;
    std::array<Stand, 9> stands;
    std::array<FakeInstance, 9> fakes;
    for (size_t i = 0; i < stands.size(); ++i)
        fakes[i].registerIn (r, stands[i].key());
    // The ninth instance, i = 8, wraps to palette[0] and shares the first one's colour.
    for (size_t i = 0; i < stands.size(); ++i)
        EXPECT_EQ (r.getInstanceColour (stands[i].key()), InstanceRegistry::palette[i % 8]) << i;
    EXPECT_EQ (r.countOtherInstances (stands[0].key()), 8);
    Stand outsider;
    // An unregistered key excludes nobody, so all nine count; a registered one leaves itself out
    // and gets eight.
    EXPECT_EQ (r.countOtherInstances (outsider.key()), 9);
}

TEST (InstanceRegistry, RenameAndEmptyName)
{
    InstanceRegistry r;
    Stand a, unknown;
    FakeInstance fa;
    fa.registerIn (r, a.key());
    r.setInstanceName (a.key(), "Bass");
    EXPECT_EQ (r.getInstanceName (a.key()), "Bass");
    r.setInstanceName (a.key(), "");
    // An empty name falls back to the bare product name, without the number given at registration.
    EXPECT_EQ (r.getInstanceName (a.key()), "Veltrancio");
    r.setInstanceName (unknown.key(), "Ghost");
    // Renaming an unknown key must not create an entry for it.
    EXPECT_FALSE (r.contains (unknown.key()));
}

TEST (InstanceRegistry, SummariesCopyNotesOnlyWhenTheRevisionMoved)
{
    InstanceRegistry r;
    Stand a, b;
    FakeInstance fa, fb;
    fa.notes = { noteAt (60), noteAt (62) };
    fb.notes = { noteAt (70) };
    fa.registerIn (r, a.key());
    fb.registerIn (r, b.key());

    auto rows = r.getInstanceSummaries (b.key());
    ASSERT_EQ (rows.size(), 2u);
    // The rows are matched by key, so the test does not depend on their order.
    const auto& rowA = rows[0].processor == a.key() ? rows[0] : rows[1];
    const auto& rowB = rows[0].processor == b.key() ? rows[0] : rows[1];
    EXPECT_EQ (rowA.noteCount, 2);
    EXPECT_FALSE (rowA.isSelf);
    EXPECT_EQ (rowB.noteCount, 1);
    EXPECT_TRUE (rowB.isSelf);
    EXPECT_NE (rowA.id, rowB.id);
    // The first request fills the cache with one copy; the counts below build on this.
    EXPECT_EQ (fa.provided, 1);

    // Summaries and note lists draw on the same cache, so neither call copies again.
    r.getInstanceSummaries (b.key());
    r.getOtherInstancesNotes (b.key());
    EXPECT_EQ (fa.provided, 1) << "no edit, no copy";

    fa.notes.push_back (noteAt (64));
    r.getInstanceSummaries (b.key());
    EXPECT_EQ (fa.provided, 1) << "notes changed but the revision did not: the cache stands";
    // The revision goes from 1 to 2, which is what makes the next request copy. An owner must
    // raise it with its edits, or others keep seeing the old notes.
    ++fa.revision;
    rows = r.getInstanceSummaries (b.key());
    EXPECT_EQ (fa.provided, 2);
    EXPECT_EQ ((rows[0].processor == a.key() ? rows[0] : rows[1]).noteCount, 3);
}

TEST (InstanceRegistry, OtherInstancesNotesCarryTheirOwnerAndLeaveOutTheExcluded)
{
    InstanceRegistry r;
    Stand a, b, c;
    FakeInstance fa, fb, fc;
    fa.notes = { noteAt (60) };
    fb.notes = { noteAt (61), noteAt (62) };
    fc.notes = { noteAt (63) };
    fa.registerIn (r, a.key());
    fb.registerIn (r, b.key());
    fc.registerIn (r, c.key());
    r.setInstanceName (b.key(), "Keys");

    auto notes = r.getOtherInstancesNotes (a.key());
    // Two notes from b and one from c; a's own note is left out.
    ASSERT_EQ (notes.size(), 3u);
    for (const auto& n : notes)
    {
        EXPECT_NE (n.source, a.key());
        EXPECT_EQ (n.sourceColour, r.getInstanceColour (n.source));
        EXPECT_EQ (n.sourceName, r.getInstanceName (n.source));
        EXPECT_EQ (n.sourceId, r.getInstanceId (n.source));
    }

    // Exclusion goes by id, not by key. Leaving out b drops its two notes, and c's single 63
    // remains.
    notes = r.getOtherInstancesNotes (a.key(), { r.getInstanceId (b.key()) });
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].note.nn, 63);
    EXPECT_EQ (notes[0].source, c.key());
}

TEST (InstanceRegistry, RemovalTellsTheOthersOnceWithoutTheLockThenErases)
{
    InstanceRegistry r;
    Stand a, b, c;
    FakeInstance fa, fb, fc;
    fa.registerIn (r, a.key());
    fb.registerIn (r, b.key());
    fc.registerIn (r, c.key());

    std::vector<VeltrancioAudioProcessor*> heardByB, heardByC, heardByA;
    bool stillRegisteredWhileTold = false;
    r.addRemovedListener (b.key(), [&] (VeltrancioAudioProcessor* gone) {
        heardByB.push_back (gone);
        // Asking the registry here would deadlock if the listener ran under its lock.
        stillRegisteredWhileTold = r.contains (gone);
    });
    r.addRemovedListener (c.key(), [&] (VeltrancioAudioProcessor* gone) { heardByC.push_back (gone); });
    r.addRemovedListener (a.key(), [&] (VeltrancioAudioProcessor* gone) { heardByA.push_back (gone); });
    r.addRemovedListener (a.key(), {});
    // The empty function was not stored, so only the real listener counts.
    EXPECT_EQ (r.countListeners (a.key()), 1);

    // Fetched before the removal, since the id can't be looked up by key afterwards.
    const auto idA = r.getInstanceId (a.key());
    r.unregisterInstance (a.key());
    EXPECT_EQ (heardByB, std::vector<VeltrancioAudioProcessor*> { a.key() });
    EXPECT_EQ (heardByC, std::vector<VeltrancioAudioProcessor*> { a.key() });
    EXPECT_TRUE (heardByA.empty()) << "an instance is not told of its own removal";
    // The entry is erased after the listeners have run, so they can still look up the instance
    // that is leaving.
    EXPECT_TRUE (stillRegisteredWhileTold);
    EXPECT_FALSE (r.contains (a.key()));
    EXPECT_EQ (r.countListeners (a.key()), 0);
    EXPECT_EQ (r.findInstance (idA), nullptr);

    // The same address registered again is a new instance with a new id.
    fa.registerIn (r, a.key());
    // The id tells the two registrations apart where the address cannot, so a stored id does not
    // resolve to the newcomer.
    EXPECT_NE (r.getInstanceId (a.key()), idA);
    EXPECT_EQ (r.findInstance (idA), nullptr);
    EXPECT_EQ (r.findInstance (r.getInstanceId (a.key())), a.key());

    r.unregisterInstance (b.key());
    // First a, then b: c has now heard two removals.
    EXPECT_EQ (heardByC.size(), 2u);
    EXPECT_EQ (heardByB.size(), 1u) << "a removed instance's listener is gone with it";
}

TEST (InstanceRegistry, WithInstanceRunsOnlyForRegisteredInstances)
{
    InstanceRegistry r;
    Stand a, other;
    FakeInstance fa;
    fa.registerIn (r, a.key());
    int calls = 0;
    EXPECT_TRUE (r.withInstance (a.key(), [&] (VeltrancioAudioProcessor&) { ++calls; }));
    EXPECT_FALSE (r.withInstance (other.key(), [&] (VeltrancioAudioProcessor&) { ++calls; }));
    // Null is treated like an unregistered key: false is returned and the callback does not run.
    EXPECT_FALSE (r.withInstance (nullptr, [&] (VeltrancioAudioProcessor&) { ++calls; }));
    EXPECT_EQ (calls, 1);
}
