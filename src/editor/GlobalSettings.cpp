/*
 * Keeps the process-wide settings and stores them in a JSON file. The first getInstance call runs
 * the constructor, which loads the file and, if that gave no valid session id, makes one and saves
 * at once. load and save hold the same lock.
 */
#include "editor/GlobalSettings.h"

#include "platform/SpecialFolders.h"

namespace
{
juce::String makeSessionId()
{
    juce::Random random;
    juce::String id;
    for (int i = 0; i < 32; ++i)
        id << juce::String::toHexString (random.nextInt (16));
    return id;
}

bool isSessionId (const juce::String& s)
{
    return s.length() == 32 && s.containsOnly ("0123456789abcdef");
}
} // namespace

GlobalSettings& GlobalSettings::getInstance()
{
    static GlobalSettings instance;
    return instance;
}

GlobalSettings::GlobalSettings()
{
    load();
    if (! isSessionId (sessionId))
    {
        sessionId = makeSessionId();
        save();
    }
}

juce::File GlobalSettings::getSettingsFile()
{
    return vt::platform::appDataFolder().getChildFile ("settings.json");
}

void GlobalSettings::load()
{
    const juce::ScopedLock sl (lock);
    const auto json = juce::JSON::parse (getSettingsFile().loadFileAsString());
    auto* obj = json.getDynamicObject();
    // A missing file or unparsable text gives no object, and the members keep the values they had.
    if (obj == nullptr)
        return;
    if (const auto id = obj->getProperty ("sessionId").toString(); isSessionId (id))
        sessionId = id;
    // Each key is checked by itself: a wrong type leaves its setting alone, while a number out of
    // range is clamped, so 200 becomes 96 and 0 becomes 1.
    if (const auto v = obj->getProperty ("pitchBendRange"); v.isInt() || v.isDouble())
        pitchBendRange.store (juce::jlimit (1, 96, (int) v));
    if (const auto v = obj->getProperty ("mpeHighSampleRecording"); v.isBool() || v.isInt())
        mpeHighSampleRecording.store ((bool) v);
    if (const auto v = obj->getProperty ("keyboardLayout"); v.isInt() || v.isDouble())
        keyboardLayout.store (juce::jlimit (0, 2, (int) v));
}

bool GlobalSettings::save() const
{
    const juce::ScopedLock sl (lock);
    // The object starts empty, so a key in the old file that is not set here is lost.
    auto obj = std::make_unique<juce::DynamicObject>();
    obj->setProperty ("sessionId", sessionId);
    obj->setProperty ("pitchBendRange", pitchBendRange.load());
    obj->setProperty ("mpeHighSampleRecording", mpeHighSampleRecording.load());
    obj->setProperty ("keyboardLayout", keyboardLayout.load());
    const auto file = getSettingsFile();
    if (! file.getParentDirectory().createDirectory())
        return false;
    // The var takes over the released object and frees it by reference count.
    return file.replaceWithText (juce::JSON::toString (juce::var (obj.release())));
}
