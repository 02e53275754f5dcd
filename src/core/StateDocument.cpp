#include "core/StateDocument.h"

#include "core/BuiltInSynthSlots.h"
#include "core/InstanceRegistry.h"
#include "core/SamplerStateXml.h"
#include "core/SketchFileName.h"
#include "core/StateContainer.h"
#include "core/StateNotesXml.h"
#include "core/StateSketchBounds.h"
#include "core/StateSettingsXml.h"
#include "core/StateTriggerXml.h"
#include "core/StateXmlValues.h"
#include "core/VeltrancioAudioProcessor.h"
#include "model/SketchLimits.h"
#include "services/SkinManager.h"
#include "platform/MidiDebugLog.h"

#include <new>
#include <optional>

using vt::state::findChild;
using vt::state::isTag;

namespace
{
/** True when a "HostedPlugin" element names an instrument (or carries its state), which the
    plug-in host may not be able to bring back at once. */
bool describesInstrument (const vt::xml::Element& hosted)
{
    for (const auto* child : hosted.getChildIterator())
        if (! isTag (*child, "RecentPaths"))
            return true;
    return false;
}

/** The "HostedPlugin" element to save: the plug-in host's own while an instrument is loaded;
    otherwise the element of the last restore that named an instrument not (yet) loaded, kept
    unchanged so that saving never drops an instrument the host could not reload. */
std::unique_ptr<juce::XmlElement> hostedPluginElement (VeltrancioAudioProcessor& p)
{
    if (p.pluginHost.hasPlugin())
    {
        p.unappliedHostedPluginState.reset();
        return p.pluginHost.createStateXml();
    }
    if (p.unappliedHostedPluginState != nullptr)
        return std::make_unique<juce::XmlElement> (*p.unappliedHostedPluginState);
    return p.pluginHost.createStateXml();
}

/** The "Theme" element to save: the skin service's own, unless the last restore carried a
    theme the service could not take in full and the skin is still as that restore left it;
    then the document's element goes back unchanged. */
std::unique_ptr<juce::XmlElement> themeElement (VeltrancioAudioProcessor& p)
{
    auto current = SkinManager::getInstance().createXml();
    if (p.unappliedThemeState != nullptr && p.themeStateAfterRestore != nullptr && current != nullptr
        && current->isEquivalentTo (p.themeStateAfterRestore.get(), false))
        return std::make_unique<juce::XmlElement> (*p.unappliedThemeState);
    p.unappliedThemeState.reset();
    p.themeStateAfterRestore.reset();
    return current;
}

void restoreTheme (VeltrancioAudioProcessor& p, const vt::xml::Element* theme)
{
    p.unappliedThemeState.reset();
    p.themeStateAfterRestore.reset();
    if (theme == nullptr)
        return;
    auto element = theme->toXmlElement();
    if (element == nullptr)
        return;
    auto& skins = SkinManager::getInstance();
    skins.restoreFromXml (*element);
    if (auto after = skins.createXml(); after != nullptr && ! after->isEquivalentTo (element.get(), false))
    {
        p.unappliedThemeState = std::move (element);
        p.themeStateAfterRestore = std::move (after);
    }
}

/** Everything of a document that is read before anything is applied. */
struct ParsedContent
{
    std::optional<std::vector<NoteData>> notes;
    std::optional<std::vector<CCLane>> lanes;
    std::vector<TriggerModRoute> routes;
    std::vector<TriggerCue> cues;
};

ParsedContent parseContent (const vt::xml::Element& root)
{
    ParsedContent c;
    if (const auto* notes = findChild (root, "Notes"))
        c.notes = vt::state::readNotes (*notes);
    if (const auto* lanes = findChild (root, "CCLanes"))
    {
        c.lanes = vt::state::readLanes (*lanes);
        std::vector<NoteData> none;
        vt::state::renumberLanes (*c.lanes, c.notes ? *c.notes : none);
    }
    else if (c.notes)
    {
        // The writer leaves an empty lane list out: a sketch saved without lanes comes back
        // without lanes, not with the ones this instance had before.
        c.lanes.emplace();
    }
    c.routes = vt::state::readTriggerRoutes (root);
    c.cues = vt::state::readTriggerCues (findChild (root, "TriggerCues"));
    return c;
}
} // namespace

void writeStateDocument (VeltrancioAudioProcessor& p, juce::MemoryBlock& dest)
{
    using namespace vt::state;

    // The root's attributes and its children are written side by side and joined at the end:
    // the document interleaves them (settings attributes after the notes, and so on).
    // The store keeps the sketch within its bound; should it hold more anyway, what a reader
    // would refuse is left out (the last notes and lanes) rather than the document being unreadable.
    // A preview nobody has applied yet is left out: the sketch as it was before it is saved.
    std::vector<NoteData> notes;
    std::vector<CCLane> lanes;
    p.sketchStore.getSettledSketch (notes, lanes);
    vt::sketch_limits::trimToSketchBound (notes, lanes);

    std::string head = R"(<?xml version="1.0" encoding="UTF-8"?>)";
    std::string children;
    // Room for a typical note with curves, so the text is not copied again and again as it grows.
    children.reserve (notes.size() * 512 + 16384);
    vt::xml::Writer root (head);
    vt::xml::Writer body (children);

    const auto rootTag = VeltrancioAudioProcessor::createRootElement()->getTagName();
    root.startElement (rootTag);
    root.attribute ("version", "0.9.9.1");
    if (p.instanceName.isNotEmpty())
        root.attribute ("instanceName", p.instanceName);
    if (p.sketchFileName.isNotEmpty())
        root.attribute ("sketchFile", p.sketchFileName);

    if (const auto hosted = hostedPluginElement (p))
        body.element (*hosted);
    writeParamMappings (body, p);
    writeNotes (body, notes);

    writeOutputSettings (root, p);
    writeTriggerRoutes (root, body, p.triggerModRoutes);
    if (! p.triggerCues.empty())
        writeTriggerCues (body, p.triggerCues);

    if (const auto theme = themeElement (p))
        body.element (*theme);

    writeViewSettings (root, p);
    writeSynthSettings (root, p.builtInSynth);
    writeSamplerState (body, p.builtInSampler, p.unappliedSamplerFile ? &*p.unappliedSamplerFile : nullptr);
    writeUiSettings (root, p);

    if (! p.savedDesigns.empty())
        writeSavedDesigns (body, p.savedDesigns);
    writeColourOptions (root, p);
    if (! p.savedExprGrads.empty())
        writeSavedExprGrads (body, p.savedExprGrads);

    if (! lanes.empty())
        writeLanes (body, lanes);
    if (! p.customNoteSettings.empty())
        writeCustomNoteSettings (body, p.customNoteSettings);
    writeTuneSnap (root, p);

    const auto closing = "</" + rootTag.toStdString() + ">";
    head.reserve (head.size() + 1 + children.size() + closing.size());
    head += '>';
    head += children;
    head += closing;
    vt::writeStateContainer (head, dest);
}

namespace
{
/** Bit i set: built-in slot i's setting is set by a mapped slot, so by the host's values. */
std::uint32_t builtInSettingsSlotsReach (const VeltrancioAudioProcessor& p)
{
    std::uint32_t reached = 0;
    if (! p.slotsReachBuiltInSynth())
        return reached;
    for (const auto* slot : p.mappableParameters)
        if (slot != nullptr && juce::isPositiveAndBelow (slot->getMappedIndex(), vt::core::builtInSlotCount))
            reached |= 1u << slot->getMappedIndex();
    return reached;
}
} // namespace

std::uint64_t settingsFingerprint (VeltrancioAudioProcessor& p, HostReach reach)
{
    using namespace vt::state;
    const bool withHostReach = reach == HostReach::included;

    std::string attributes, children;
    vt::xml::Writer root (attributes);
    vt::xml::Writer body (children);
    root.startElement ("Settings");
    root.attribute ("instanceName", p.instanceName);
    root.attribute ("hostedFile", p.pluginHost.getFilePath());
    writeParamMappings (body, p, withHostReach);
    writeOutputSettings (root, p);
    writeTriggerRoutes (root, body, p.triggerModRoutes);
    writeTriggerCues (body, p.triggerCues);
    writeViewSettings (root, p);
    writeSynthSettings (root, p.builtInSynth, withHostReach ? 0 : builtInSettingsSlotsReach (p));
    writeSamplerState (body, p.builtInSampler, p.unappliedSamplerFile ? &*p.unappliedSamplerFile : nullptr);
    writeUiSettings (root, p);
    writeSavedDesigns (body, p.savedDesigns);
    writeColourOptions (root, p);
    writeSavedExprGrads (body, p.savedExprGrads);
    writeCustomNoteSettings (body, p.customNoteSettings);
    writeTuneSnap (root, p);
    root.endElement();

    std::uint64_t h = 14695981039346656037ull; // FNV-1a
    for (const auto* text : { &attributes, &children })
    {
        for (const char c : *text)
        {
            h ^= static_cast<unsigned char> (c);
            h *= 1099511628211ull;
        }
        h ^= 0xff; // keeps the two texts apart
        h *= 1099511628211ull;
    }
    return h;
}

namespace
{
bool readStateDocumentUnguarded (VeltrancioAudioProcessor& p, const void* data, int size)
{
    using namespace vt::state;

    auto document = vt::readStateContainer (data, size);
    if (document == nullptr)
        return false;
    const auto* root = &document->getRoot();
    if (! (isTag (*root, "Veltrancio") || isTag (*root, "Corvinel")))
        return false;

    // Read and check the sketch before touching the instance.
    const auto* notesElement = findChild (*root, "Notes");
    const auto* lanesElement = findChild (*root, "CCLanes");
    const char* refusal = firstListOverLimit (notesElement, lanesElement);
    if (refusal == nullptr && documentSketchBytes (notesElement, lanesElement) > vt::sketch_limits::maxSketchBytes)
        refusal = "bytes of sketch";
    if (refusal != nullptr)
    {
        if (auto& log = MidiDebugLog::instance(); log.isEnabled())
        {
            MidiLogLine line;
            line << "STATE: document refused, too many " << refusal;
            log.write (line);
        }
        return false;
    }
    auto content = parseContent (*root);

    if (const auto* hosted = findChild (*root, "HostedPlugin"))
    {
        auto element = hosted->toXmlElement();
        if (element != nullptr)
            p.pluginHost.restoreState (*element);
        if (element != nullptr && describesInstrument (*hosted) && ! p.pluginHost.hasPlugin())
            p.unappliedHostedPluginState = std::move (element);
        else
            p.unappliedHostedPluginState.reset();
    }

    if (root->hasAttribute ("instanceName"))
    {
        p.instanceName = root->getStringAttribute ("instanceName");
        InstanceRegistry::getInstance().setInstanceName (&p, p.instanceName);
    }

    // A document from before the sketch's file name was kept, or a new sketch's, names none.
    p.sketchFileName = vt::state::legalFileName (root->getStringAttribute ("sketchFile"));

    if (const auto* mappings = findChild (*root, "ParamMappings"))
        readParamMappings (*mappings, p);
    p.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withParameterInfoChanged (true));

    readOutputSettings (*root, p);

    p.triggerModRoutes = std::move (content.routes);
    p.triggerCues = std::move (content.cues);
    p.publishTriggerCues();
    if (p.triggerEnabled.load() && ! p.triggerCues.empty())
        p.playbackMode.exchange (static_cast<std::int32_t> (PlaybackMode::trigger));

    restoreTheme (p, findChild (*root, "Theme"));

    readViewSettings (*root, p);
    readTuneSnap (*root, p);
    readSynthSettings (*root, p.builtInSynth);
    // An older document without the sampler's child leaves the sampler as it is.
    if (const auto* sampler = findChild (*root, "Sampler"))
        p.unappliedSamplerFile = readSamplerState (*sampler, p.builtInSampler);

    if (const auto* designs = findChild (*root, "SavedDesigns"))
        p.savedDesigns = readSavedDesigns (*designs);
    readColourOptions (*root, p);
    if (const auto* grads = findChild (*root, "SavedExprGrads"))
        p.savedExprGrads = readSavedExprGrads (*grads);
    p.customNoteSettings = readCustomNoteSettings (findChild (*root, "CustomNoteSettings"));
    readUiSettings (*root, p);

    // The parsed text is let go before the store copies the sketch for the audio side, so a
    // large sketch is never held three times over. One swap under one lock: the audio side
    // never sees the sketch empty or half loaded.
    root = nullptr;
    document.reset();
    const bool notesLoaded = static_cast<bool> (content.notes);
    if (content.notes)
        p.sketchStore.replaceSketch (std::move (*content.notes), std::move (content.lanes));
    else if (content.lanes)
        p.sketchStore.setLanes (*content.lanes);
    // The loaded sketch is the one to save; the window closes a dialog that previewed over
    // the old one without writing anything (applyRestoredState).
    p.sketchStore.releaseSettledSketch();
    // Instances linked to this one hold the loaded notes too, window or not.
    if (notesLoaded)
        p.spreadReplacedNotes();

    p.stateRestored.exchange (true);
    p.bendRangeSettled = true;
    p.forgetMappedTargetLooks();
    p.notifyHostOfStateChange();
    return true;
}
} // namespace

bool readStateDocument (VeltrancioAudioProcessor& p, const void* data, int size)
{
    // Memory running out while a document is read refuses the document; it never reaches the host.
    try
    {
        return readStateDocumentUnguarded (p, data, size);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}
