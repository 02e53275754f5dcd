#include "core/VeltrancioAudioProcessor.h"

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
    return { p.pluginHost.createStateXml(), p.useBuiltInSynth.load(), p.useSamplerMode.load(), readMappings (p) };
}

/** The same notes in the same order, whatever ids and play keys the two stores gave them. */
bool sameNotesButIds (const std::vector<NoteData>& a, const std::vector<NoteData>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        auto x = a[i];
        x.id = b[i].id;
        x.playKey = b[i].playKey;
        if (! (x == b[i]))
            return false;
    }
    return true;
}
} // namespace

void VeltrancioAudioProcessor::linkNotesFrom (VeltrancioAudioProcessor* other)
{
    if (other == nullptr || other == this)
        return;
    bool refusedLinkBack = false;
    std::vector<NoteData> theirs;
    const bool found = InstanceRegistry::getInstance().withInstance (other, [&] (VeltrancioAudioProcessor& o) {
        if (o.notesLinkSource == this)
            refusedLinkBack = true;
        else
            theirs = o.sketchStore.getNotes();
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

    sketchStore.pushUndoSnapshot();
    sketchStore.replaceNotes (theirs);
    notesLinkSyncedRevision = static_cast<std::uint64_t> (sketchStore.getChangeCounter());
    notesLinkSource = other;
}

void VeltrancioAudioProcessor::syncNotesToLinkedInstance()
{
    if (notesLinkSource == nullptr)
        return;
    // The counter is read before the copy: an edit landing in between is pushed next time.
    const auto revision = static_cast<std::uint64_t> (sketchStore.getChangeCounter());
    if (revision == notesLinkSyncedRevision)
        return; // nothing changed: the lender's undo history gets no empty step
    const auto mine = sketchStore.getNotes();
    const bool found = InstanceRegistry::getInstance().withInstance (notesLinkSource, [&] (VeltrancioAudioProcessor& source) {
        // Changed and changed back (a dialog's preview cancelled): the lender has these notes.
        if (sameNotesButIds (mine, source.sketchStore.getNotes()))
            return;
        source.sketchStore.pushUndoSnapshot();
        source.sketchStore.replaceNotes (mine);
    });
    if (found)
        notesLinkSyncedRevision = revision;
}

void VeltrancioAudioProcessor::unlinkNotes()
{
    // Without a notes source there is nothing to give back (and the saved own notes may be
    // empty because only a synth is borrowed: replacing with them would wipe the sketch).
    if (linkSavedSetup == nullptr || notesLinkSource == nullptr)
        return;
    syncNotesToLinkedInstance();
    sketchStore.pushUndoSnapshot();
    sketchStore.replaceNotes (linkSavedSetup->ownNotes);
    linkSavedSetup->ownNotes.clear();
    notesLinkSource = nullptr;
    notesLinkSyncedRevision = 0;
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
            theirs = readSynthSetup (o);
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
        notesLinkSource = nullptr;
    if (synthLinkSource == nullptr && notesLinkSource == nullptr)
        linkSavedSetup.reset();
}
