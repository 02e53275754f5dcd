#include "core/VeltrancioAudioProcessor.h"

#include "core/LinkedNotesMerge.h"

#include <algorithm>

// Link: one instance borrows another's notes or sound source and gives them back.
//
// Everything here runs on the message thread. Another instance is reached only through
// InstanceRegistry::withInstance, which holds the registry mutex while the other instance is
// used, so an instance that is closing (its destructor unregisters first) is never touched
// after it has left. Lock order: registry, then one store; the own store is always released
// before the other instance's is taken.

namespace
{
struct SynthSetup
{
    std::unique_ptr<juce::XmlElement> hostedState;
    bool useBuiltInSynth = true;
    bool useSamplerMode = false;
    std::vector<LinkSavedSetup::Mapping> mappings;
    std::optional<SamplerSound> sampler; ///< the sampler's sound, while the sampler is what plays
};

std::vector<LinkSavedSetup::Mapping> readMappings (const VeltrancioAudioProcessor& p)
{
    std::vector<LinkSavedSetup::Mapping> out ((size_t) VeltrancioAudioProcessor::numMappableParameters);
    for (int slot = 0; slot < VeltrancioAudioProcessor::numMappableParameters; ++slot)
        if (const auto* param = p.getMappableParameter (slot); param != nullptr && param->isMapped())
            out[(size_t) slot] = { param->getMappedIndex(), param->getMappedName() };
    return out;
}

SynthSetup readSynthSetup (const VeltrancioAudioProcessor& p)
{
    return { p.pluginHost.createStateXml(), p.useBuiltInSynth.load(), p.useSamplerMode.load(), readMappings (p), std::nullopt };
}

/** What plays in `p`, the sampler's sound included when the sampler is its source. */
SynthSetup readLentSetup (const VeltrancioAudioProcessor& p)
{
    auto setup = readSynthSetup (p);
    if (setup.useBuiltInSynth && setup.useSamplerMode)
        setup.sampler = vt::core::copySamplerSound (p.builtInSampler, p.unappliedSamplerFile);
    return setup;
}

/** Notes the linked instance changed, taken in as no step of this store's history: the
    notes both hold keep their ids, a note edited there takes the place of the note it was, and
    the store's own steps get the same change, so an undo here takes back only what was done
    here and keeps what was done there. `sentThen` and `heldThen`: the notes the sender and this
    store held at the last exchange; `hereOfBefore`: the sender's id of every note both held as
    one before, to this store's. */
void takeInLinkedNotes (SketchStore& store, const std::vector<NoteData>& notes, const std::vector<NoteData>& sentThen,
                        const std::vector<NoteData>& heldThen, const std::map<int, int>& hereOfBefore)
{
    store.takeInChange (vt::link::forTakingIn (notes, store.getNotes(), sentThen, heldThen, hereOfBefore));
}

} // namespace

void VeltrancioAudioProcessor::linkNotesFrom (VeltrancioAudioProcessor* other)
{
    if (other == nullptr || other == this)
        return;
    bool refusedLinkBack = false;
    std::vector<NoteData> theirs;
    std::uint64_t theirRevision = 0;
    const bool found = InstanceRegistry::getInstance().withInstance (other, [&] (VeltrancioAudioProcessor& o) {
        if (o.notesLinkSource == this)
            refusedLinkBack = true;
        else
        {
            // Read before the copy: an edit landing in between is taken at the next exchange.
            theirRevision = static_cast<std::uint64_t> (o.sketchStore.getChangeCounter());
            theirs = o.sketchStore.getNotes();
        }
    });
    if (! found)
        return;
    if (refusedLinkBack)
    {
        linkedBack.exchange (true);
        return;
    }

    if (linkSavedSetup == nullptr)
        linkSavedSetup = std::make_unique<LinkSavedSetup>();
    // Re-borrowing from another lender keeps the notes saved at the first borrowing.
    if (linkSavedSetup->ownNotes.empty() && notesLinkSource == nullptr)
        linkSavedSetup->ownNotes = sketchStore.getNotes();

    // Borrowing is one step; undo stops there while the notes are borrowed, since what lies
    // under it is this instance's own sketch, not the one it now shares.
    sketchStore.pushUndoSnapshot();
    sketchStore.setUndoFloor (sketchStore.getUndoToken());
    sketchStore.replaceNotes (theirs);
    notesLinkSyncedRevision = static_cast<std::uint64_t> (sketchStore.getChangeCounter());
    notesLinkLenderRevision = theirRevision;
    notesLinkAgreedOwn = sketchStore.getNotes();
    notesLinkAgreedLender = std::move (theirs);
    notesLinkLenderIdOf.clear();
    notesLinkOwnIdOf.clear();
    vt::link::pairIds (notesLinkAgreedOwn, notesLinkAgreedLender, notesLinkLenderIdOf, notesLinkOwnIdOf);
    notesLinkSource = other;
}

bool VeltrancioAudioProcessor::syncNotesToLinkedInstance()
{
    if (notesLinkSource == nullptr)
        return false;
    // A dialog previewing into either sketch holds no edit yet: the exchange waits for it.
    // The counters are read before the copies: an edit landing in between is exchanged next time.
    if (sketchStore.holdsSettledSketch())
        return false;
    const auto ownRevision = static_cast<std::uint64_t> (sketchStore.getChangeCounter());
    const bool ownChanged = ownRevision != notesLinkSyncedRevision;
    std::vector<NoteData> mine;
    if (ownChanged)
        mine = sketchStore.getNotes();

    // Only one side changed: the other gets its notes. Both did: each gets the lender's notes
    // with this instance's changes on top, so neither side's change is put under an older copy;
    // a note both changed keeps the lender's form, so it comes out once, the same everywhere.
    bool lenderChanged = false;
    bool deferred = false;
    std::uint64_t lenderRevision = notesLinkLenderRevision;
    std::vector<NoteData> agreed, lenderNow;
    const bool found = InstanceRegistry::getInstance().withInstance (notesLinkSource, [&] (VeltrancioAudioProcessor& source) {
        auto& store = source.sketchStore;
        if (store.holdsSettledSketch())
        {
            deferred = true;
            return;
        }
        lenderRevision = static_cast<std::uint64_t> (store.getChangeCounter());
        lenderChanged = lenderRevision != notesLinkLenderRevision;
        if (! ownChanged && ! lenderChanged)
            return;
        lenderNow = store.getNotes();
        if (! ownChanged)
        {
            agreed = lenderNow; // taken in below, with the registry let go
            return;
        }
        agreed = lenderChanged ? vt::link::mergeNotes (notesLinkAgreedOwn, mine, lenderNow, notesLinkAgreedLender, notesLinkLenderIdOf) : mine;
        // Changed and changed back (a dialog's preview cancelled): the lender has these notes.
        if (vt::link::sameNotes (agreed, lenderNow))
            return;
        takeInLinkedNotes (store, agreed, notesLinkAgreedOwn, notesLinkAgreedLender, notesLinkLenderIdOf);
        lenderRevision = static_cast<std::uint64_t> (store.getChangeCounter());
        lenderNow = store.getNotes();
    });
    if (! found || deferred || (! ownChanged && ! lenderChanged))
        return false;
    // An own edit landing after the counter was read (a state restored on another thread) is
    // exchanged next time, unless the notes taken in here replaced it.
    notesLinkSyncedRevision = ownRevision;
    std::vector<NoteData> ownNow = ownChanged ? std::move (mine) : sketchStore.getNotes();
    if (lenderChanged && ! vt::link::sameNotes (agreed, ownNow))
    {
        takeInLinkedNotes (sketchStore, agreed, notesLinkAgreedLender, notesLinkAgreedOwn, notesLinkOwnIdOf);
        notesLinkSyncedRevision = static_cast<std::uint64_t> (sketchStore.getChangeCounter());
        ownNow = sketchStore.getNotes();
    }
    notesLinkLenderRevision = lenderRevision;
    notesLinkAgreedOwn = std::move (ownNow);
    notesLinkAgreedLender = std::move (lenderNow);
    vt::link::pairIds (notesLinkAgreedOwn, notesLinkAgreedLender, notesLinkLenderIdOf, notesLinkOwnIdOf);
    return true;
}

void VeltrancioAudioProcessor::spreadLinkedNotes (bool withOwnLender)
{
    // Instances whose notes may have changed since their neighbours last exchanged with them,
    // each passing the change on. A window's own timer exchanges this instance with its lender
    // just before, so the lender is among them from the start. Exchanges converge (the sides
    // agree after each), and the count of rounds bounds even a ring of borrowings.
    auto& registry = InstanceRegistry::getInstance();
    std::vector<VeltrancioAudioProcessor*> changed { this };
    if (notesLinkSource != nullptr)
        changed.push_back (notesLinkSource);
    auto roundsLeft = 4 * registry.getInstances().size() + 4;
    // Whether p's exchange with its lender (when that is `borrowing`, or any) is made here.
    const auto exchangedHere = [&registry, this, withOwnLender] (VeltrancioAudioProcessor* p, VeltrancioAudioProcessor* borrowing) {
        bool ok = false;
        registry.withInstance (p, [&] (VeltrancioAudioProcessor& o) {
            ok = (&o == this ? withOwnLender : o.getActiveEditor() == nullptr) && o.notesLinkSource != nullptr
                 && (borrowing == nullptr || o.notesLinkSource == borrowing);
        });
        return ok;
    };
    while (! changed.empty() && roundsLeft-- > 0)
    {
        auto* const at = changed.back();
        changed.pop_back();
        if (! registry.contains (at))
            continue;
        // Its lender, unless a window of its own exchanges with it.
        if (exchangedHere (at, nullptr))
            if (auto* const lender = at->notesLinkSource; at->syncNotesToLinkedInstance())
                changed.push_back (lender);
        // The instances borrowing from it: one that brought a change of its own changed this
        // one too, for the borrowers exchanged before it and for its lender.
        for (auto* const other : registry.getInstances())
            if (other != at && exchangedHere (other, at) && other->syncNotesToLinkedInstance())
            {
                changed.push_back (other);
                if (std::find (changed.begin(), changed.end(), at) == changed.end())
                    changed.push_back (at);
            }
    }
}

void VeltrancioAudioProcessor::unlinkNotes()
{
    // Without a notes source there is nothing to give back (and the saved own notes may be
    // empty because only a synth is borrowed: replacing with them would wipe the sketch).
    if (linkSavedSetup == nullptr || notesLinkSource == nullptr)
        return;
    syncNotesToLinkedInstance();
    sketchStore.setUndoFloor (0);
    sketchStore.pushUndoSnapshot();
    sketchStore.replaceNotes (linkSavedSetup->ownNotes);
    linkSavedSetup->ownNotes.clear();
    notesLinkSource = nullptr;
    notesLinkSyncedRevision = 0;
    notesLinkLenderRevision = 0;
    notesLinkAgreedOwn.clear();
    notesLinkAgreedLender.clear();
    notesLinkLenderIdOf.clear();
    notesLinkOwnIdOf.clear();
    if (synthLinkSource == nullptr)
        linkSavedSetup.reset();
}

void VeltrancioAudioProcessor::linkSynthFrom (VeltrancioAudioProcessor* other)
{
    if (other == nullptr || other == this)
        return;
    bool refusedLinkBack = false;
    SynthSetup theirs;
    const bool found = InstanceRegistry::getInstance().withInstance (other, [&] (VeltrancioAudioProcessor& o) {
        if (o.synthLinkSource == this)
            refusedLinkBack = true;
        else
            theirs = readLentSetup (o);
    });
    if (! found)
        return;
    if (refusedLinkBack)
    {
        linkedBack.exchange (true);
        return;
    }

    if (linkSavedSetup == nullptr)
        linkSavedSetup = std::make_unique<LinkSavedSetup>();
    if (linkSavedSetup->hostedPluginState == nullptr)
    {
        auto own = readSynthSetup (*this);
        linkSavedSetup->hostedPluginState = std::move (own.hostedState);
        linkSavedSetup->useBuiltInSynth = own.useBuiltInSynth;
        linkSavedSetup->useSamplerMode = own.useSamplerMode;
        linkSavedSetup->mappings = std::move (own.mappings);
    }

    useBuiltInSynth.exchange (theirs.useBuiltInSynth);
    useSamplerMode.exchange (theirs.useSamplerMode);
    if (! theirs.useBuiltInSynth && theirs.hostedState != nullptr)
    {
        try
        {
            pluginHost.unloadPlugin();
            pluginHost.restoreState (*theirs.hostedState);
        }
        catch (...)
        {
            useBuiltInSynth.exchange (linkSavedSetup->useBuiltInSynth);
            useSamplerMode.exchange (linkSavedSetup->useSamplerMode);
            return;
        }
    }

    if (theirs.sampler.has_value())
    {
        // The lender's sample and settings, as its sampler plays them (or the file it could not
        // read, said here as there); the own sound is kept to come back at the unlinking.
        if (! linkSavedSetup->ownSampler.has_value())
            linkSavedSetup->ownSampler = vt::core::copySamplerSound (builtInSampler, unappliedSamplerFile);
        vt::core::applySamplerSound (std::move (*theirs.sampler), builtInSampler, unappliedSamplerFile);
    }

    for (int slot = 0; slot < numMappableParameters; ++slot)
    {
        const auto& m = theirs.mappings[(size_t) slot];
        if (m.mappedIndex >= 0)
            setParameterMapping (slot, m.mappedIndex, m.name);
        else if (const auto* p = getMappableParameter (slot); p != nullptr && p->isMapped())
            clearParameterMapping (slot);
    }
    synthLinkSource = other;
}

void VeltrancioAudioProcessor::unlinkSynth()
{
    if (linkSavedSetup == nullptr || linkSavedSetup->hostedPluginState == nullptr)
        return;
    auto& saved = *linkSavedSetup;
    useBuiltInSynth.exchange (saved.useBuiltInSynth);
    useSamplerMode.exchange (saved.useSamplerMode);
    if (! saved.useBuiltInSynth)
    {
        pluginHost.unloadPlugin();
        pluginHost.restoreState (*saved.hostedPluginState);
    }
    if (saved.ownSampler.has_value())
    {
        vt::core::applySamplerSound (std::move (*saved.ownSampler), builtInSampler, unappliedSamplerFile);
        saved.ownSampler.reset();
    }
    const int n = std::min (numMappableParameters, static_cast<int> (saved.mappings.size()));
    for (int slot = 0; slot < n; ++slot)
    {
        const auto& m = saved.mappings[(size_t) slot];
        if (m.mappedIndex < 0)
            clearParameterMapping (slot);
        else
            setParameterMapping (slot, m.mappedIndex, m.name);
    }
    saved.hostedPluginState.reset();
    saved.mappings.clear();
    synthLinkSource = nullptr;
    if (notesLinkSource == nullptr)
        linkSavedSetup.reset();
}

void VeltrancioAudioProcessor::onInstanceRemoved (VeltrancioAudioProcessor* removed)
{
    // Called by the registry while the removed instance is still registered, so the last
    // push of borrowed notes still reaches it.
    if (removed == nullptr)
        return;
    if (removed == synthLinkSource)
        unlinkSynth();
    if (removed == notesLinkSource)
        unlinkNotes();
    // Whatever could not be given back is at least forgotten: no pointer to a closed instance stays.
    if (removed == synthLinkSource)
        synthLinkSource = nullptr;
    if (removed == notesLinkSource)
    {
        notesLinkSource = nullptr;
        sketchStore.setUndoFloor (0);
    }
    if (synthLinkSource == nullptr && notesLinkSource == nullptr)
        linkSavedSetup.reset();
}
