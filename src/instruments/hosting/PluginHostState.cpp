// The hosted instrument in the state document: which plug-in, its own state bytes, the
// file it came from and the recently loaded files.
#include "instruments/hosting/PluginHost.h"

std::unique_ptr<juce::XmlElement> PluginHost::createStateXml() const
{
    // A restored instrument that is not (yet) loaded is written back as it was read, so a
    // save while its load is in flight, or after it failed, loses nothing.
    if (pluginNode == nullptr && unappliedRestore != nullptr)
        return std::make_unique<juce::XmlElement> (*unappliedRestore);

    auto xml = std::make_unique<juce::XmlElement> ("HostedPlugin");
    if (auto* instrument = getInstrument())
    {
        // An instrument made in this process has no description a later load could use.
        if (getPluginInstance() != nullptr)
            if (auto description = pluginDescription.createXml())
                xml->addChildElement (description.release());
        juce::MemoryBlock state;
        instrument->getStateInformation (state);
        if (state.getSize() > 0)
            xml->createNewChildElement ("PluginState")->addTextElement (state.toBase64Encoding());
        if (filePath.isNotEmpty())
            xml->setAttribute ("filePath", filePath);
    }
    if (! recentPaths.isEmpty())
    {
        auto* recent = xml->createNewChildElement ("RecentPaths");
        for (const auto& path : recentPaths)
            recent->createNewChildElement ("Path")->addTextElement (path);
    }
    return xml;
}

void PluginHost::restoreState (const juce::XmlElement& xml)
{
    if (! xml.hasTagName ("HostedPlugin"))
        return;
    unappliedRestore.reset();
    const juce::XmlElement* recent = nullptr;
    for (const auto* child : xml.getChildIterator())
        if (recent == nullptr && child->getTagName() == "RecentPaths")
            recent = child;
    if (recent != nullptr)
    {
        recentPaths.clear();
        for (auto* path : recent->getChildIterator())
            if (const auto text = path->getAllSubText().trim(); text.isNotEmpty())
                recentPaths.add (text);
    }
    filePath = xml.getStringAttribute ("filePath");

    // Tags compare exactly: the framework's own lookup ignores case.
    const auto firstChildTagged = [&xml] (const char* tag) -> const juce::XmlElement*
    {
        for (const auto* child : xml.getChildIterator())
            if (child->getTagName() == tag)
                return child;
        return nullptr;
    };
    const auto* descriptionXml = firstChildTagged ("plugin");
    if (descriptionXml == nullptr)
        descriptionXml = firstChildTagged ("PLUGIN");
    if (descriptionXml == nullptr)
        return;
    // The framework reads only the upper-case tag (and asserts on any other spelling).
    juce::XmlElement descriptionCopy (*descriptionXml);
    descriptionCopy.setTagName ("PLUGIN");
    juce::PluginDescription description;
    if (! description.loadFromXml (descriptionCopy))
        return;

    auto saved = std::make_shared<const juce::XmlElement> (xml);
    unappliedRestore = saved;
    restoringState = true;
    const int generation = ++loadGeneration;
    juce::MessageManager::callAsync ([token = std::weak_ptr<PluginHost*> (alive), description, saved, generation]
    {
        if (const auto host = token.lock())
            (*host)->loadRestoredPlugin (description, saved, generation);
    });
}

void PluginHost::loadRestoredPlugin (const juce::PluginDescription& description,
                                     std::shared_ptr<const juce::XmlElement> saved, int generation)
{
    if (generation != loadGeneration)
    {
        restoringState = false;
        return;
    }
    startLoad (description,
               [token = std::weak_ptr<PluginHost*> (alive), saved, generation] (bool ok, const juce::String&)
               {
                   if (const auto host = token.lock())
                       (*host)->onRestoredPluginLoaded (ok, *saved, generation);
               },
               generation);
}

void PluginHost::onRestoredPluginLoaded (bool ok, const juce::XmlElement& saved, int generation)
{
    // A newer restore may have set the flag again; only this restore's own end clears it.
    if (generation == loadGeneration)
        restoringState = false;
    if (! ok)
        return;
    auto* instrument = getInstrument();
    if (instrument == nullptr)
        return;
    for (const auto* child : saved.getChildIterator())
    {
        if (child->getTagName() != "PluginState")
            continue;
        juce::MemoryBlock state;
        if (state.fromBase64Encoding (child->getAllSubText()) && state.getSize() > 0)
            instrument->setStateInformation (state.getData(), (int) state.getSize());
    }
}
