/*
 * Holds the user's settings in memory and mirrors them in one JSON file. Construction loads the
 * file, giving each value a default and, for many, a range check; the setters here change a member
 * and then rewrite the whole file through toJson and an atomic replace. Shortcuts and modifiers
 * live in the registry but share the file. The scan path list is guarded by a mutex and a few
 * values are atomic; the other members have no lock. A file that can't be parsed is moved aside,
 * and a notice about it waits to be collected once.
 */
#include "services/GlobalSettings.h"

#include "platform/FileChooserWindow.h"

#include "services/AtomicTextFile.h"
#include "services/SetAsideFile.h"
#include "services/ShortcutRegistry.h"
#include "platform/SafeText.h"
#include "platform/SpecialFolders.h"

#include <cmath>
#include <utility>
#include <limits>

namespace
{
// Upper-case digits and dashes fail too, so load() replaces an id written that way.
bool isSessionId (const juce::String& s)
{
    return s.length() == 32 && s.containsOnly ("0123456789abcdef");
}

juce::String makeSessionId()
{
    // The framework's version-4 UUID as 32 lower-case hexadecimal digits.
    return juce::Uuid().toString().toLowerCase();
}

/** Reads one key of the parsed file: the missing-key value when the top level is not an
    object or lacks the key. */
class Reader
{
public:
    // Keeps a bare pointer into the parsed value, which must therefore outlive the reader.
    explicit Reader (const juce::var& parsed) : obj (parsed.getDynamicObject()) {}

    // The typed getters take a void result as a missing key and return their default.
    juce::var get (const char* key) const
    {
        if (obj == nullptr || ! obj->hasProperty (key))
            return {};
        return obj->getProperty (key);
    }

    bool has (const char* key) const { return obj != nullptr && obj->hasProperty (key); }

    int getInt (const char* key, int missing) const
    {
        const auto v = get (key);
        if (v.isVoid())
            return missing;
        if (v.isDouble() || v.isInt64())
        {
            // Converted with a clamp: a huge or non-finite number must not overflow the int.
            const double d = v;
            // NaN fails the comparison and gives the lowest int, which a range check then raises
            // to its lower bound and oneOf swaps for its fallback.
            if (! std::isfinite (d))
                return d > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
            // Fractions are cut toward zero: 47.9 reads as 47, and 1e12 becomes the largest int
            // for the caller to bring into range.
            return (int) juce::jlimit ((double) std::numeric_limits<int>::min(),
                                       (double) std::numeric_limits<int>::max(), std::trunc (d));
        }
        return (int) v;
    }

    double getDouble (const char* key, double missing) const
    {
        const auto v = get (key);
        if (v.isVoid())
            return missing;
        const double d = v;
        // NaN would slip through the callers' jlimit, since both of its comparisons are false;
        // infinities do get clamped there.
        return std::isnan (d) ? missing : d;
    }

    bool getBool (const char* key, bool missing) const
    {
        const auto v = get (key);
        return v.isVoid() ? missing : (bool) v;
    }

    juce::String getString (const char* key) const { return get (key).toString(); }

private:
    const juce::DynamicObject* obj;
};

// Doesn't round to the nearest allowed value: a pitch bend range of 36 becomes the fallback 48,
// not 24.
int oneOf (int value, std::initializer_list<int> allowed, int fallback)
{
    for (const auto a : allowed)
        if (a == value)
            return value;
    return fallback;
}
} // namespace

// Created on the first call, which therefore reads the settings file and may also write it.
GlobalSettings& GlobalSettings::getInstance()
{
    static GlobalSettings instance;
    return instance;
}

// An empty file stands for the settings file in the application data folder. Only this constructor
// installs the chooser callbacks; they capture this object, so it must live as long as choosers
// can open.
GlobalSettings::GlobalSettings() : GlobalSettings (juce::File(), ShortcutRegistry::getInstance())
{
    // Every chooser of the process opens where the musician browsed last, at the interface scale.
    vt::platform::setChooserSettings ({ [this] { return rememberedBrowseDirectory(); },
                                        [this] (const juce::File& chosen) { setLastBrowseDirectory (chosen); },
                                        [this] { return getUiScaleFactor(); } });
}

// Uses the given file and registry and leaves the process's choosers alone. Constructing can write
// to disk, because load() saves when it has to make a session id.
GlobalSettings::GlobalSettings (const juce::File& settingsFile, ShortcutRegistry& registry)
    : fixedFile (settingsFile), shortcuts (registry)
{
    load();
}

juce::File GlobalSettings::getAppDataFolder() { return vt::platform::appDataFolder(); }

juce::File GlobalSettings::getSettingsFile()
{
    const auto folder = getAppDataFolder();
    folder.createDirectory(); // a failure shows up as an unreadable, unwritable file
    return folder.getChildFile ("settings.json");
}

// Creates the parent folder on the way, because the atomic write in save() refuses a target whose
// folder doesn't exist.
juce::File GlobalSettings::fileToUse() const
{
    if (fixedFile != juce::File())
    {
        fixedFile.getParentDirectory().createDirectory();
        return fixedFile;
    }
    return getSettingsFile();
}

void GlobalSettings::load()
{
    // May return early with nothing applied. The id check below still runs then, so when no valid
    // id is held a complete file is written straight away.
    readFile();
    // The heartbeat must never report an empty or damaged id: a missing one is made and
    // written at once.
    if (! isSessionId (sessionId))
    {
        sessionId = makeSessionId();
        save();
    }
}

void GlobalSettings::readFile()
{
    const auto file = fileToUse();
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return;
    const auto text = file.loadFileAsString();
    const auto parsed = vt::safetext::parseJson (text);
    if (parsed.getDynamicObject() == nullptr) // an array counts as an object to the framework
    {
        // A file the musician edited by hand and broke keeps every setting they had: it is
        // kept aside instead of the defaults being saved over it. An empty one holds nothing.
        if (text.containsNonWhitespaceChars())
            setAside (file);
        return;
    }
    readFrom (parsed);
    const Reader r (parsed);
    // A file without one of these sections leaves the registry's current entries as they are.
    if (const auto v = r.get ("shortcuts"); v.isObject())
        shortcuts.loadShortcutsJson (v);
    if (const auto v = r.get ("modifiers"); v.isObject())
        shortcuts.loadModifiersJson (v);
}

void GlobalSettings::setAside (const juce::File& file)
{
    // The damaged file is kept for the musician to look at; the next save writes a fresh one
    // (over the file itself when it could not be moved).
    const auto target = vt::files::setFileAside (file);
    // An empty result means the file couldn't be moved, and the notice then names no location.
    setAsideFile = target;
    setAsideNotice = "Your settings file could not be read, so the default settings are in use.";
    if (target != juce::File())
        setAsideNotice << "\nThe old file was kept as:\n" << target.getFullPathName();
}

// Hands the text out once: the exchange empties the member, so a second call returns an empty
// string.
juce::String GlobalSettings::takeSetAsideNotice() { return std::exchange (setAsideNotice, {}); }

// An absent key sets its member to the default given here. The two directories are different: an
// absent or empty entry leaves the current value in place.
void GlobalSettings::readFrom (const juce::var& parsed)
{
    const Reader r (parsed);
    {
        // The list is built before the lock is taken, so the disk checks don't hold up other
        // threads. Relative paths and folders that don't exist at load are left out, and the next
        // save omits them too.
        juce::StringArray folders;
        if (const auto* list = r.get ("customScanPaths").getArray())
            for (const auto& entry : *list)
                if (const auto path = entry.toString(); juce::File::isAbsolutePath (path) && juce::File (path).isDirectory())
                    folders.add (path);
        const std::lock_guard<std::mutex> lock (scanPathLock);
        customScanPaths = folders;
    }
    if (const auto dir = r.getString ("defaultMidiDirectory"); dir.isNotEmpty())
        defaultMidiDirectory = dir;
    // Taken as it stands; load() checks its form afterwards.
    sessionId = r.getString ("sessionId");
    showQuickStartOnOpen = r.getBool ("showQuickStartOnOpen", true);
    rightClickMode = r.getInt ("rightClickMode", 0);
    // A stored value up to 200 is kept and saved back, while the scale getters cap what they
    // return at 150: a stored 180 gives 150 percent and a factor of 1.5.
    uiScale = juce::jlimit (100, 200, r.getInt ("uiScale", 100));
    showSynthQuickStart = r.getBool ("showSynthQuickStart", true);
    showModeOnboarding = r.getBool ("showModeOnboarding", true);
    pitchBendRange.store (oneOf (r.getInt ("pitchBendRange", 48), { 12, 24, 48, 96 }, 48));
    followOffset = juce::jlimit (0.0, 4.0, r.getDouble ("followOffset", 0.0));
    // Clamped as a double before narrowing, so a huge number lands on 5 instead of overflowing the
    // float.
    trackpadScrollSpeed = (float) juce::jlimit (1.0, 5.0, r.getDouble ("trackpadScrollSpeed", 3.0));
    autoExpandTimeline = r.getBool ("autoExpandTimeline", false);
    hideGhostsDuringPlayback = r.getBool ("hideGhostsDuringPlayback", false);
    mpeHighSampleRecording.store (r.getBool ("mpeHighSampleRecording", false));
    keyAnalysisBars = oneOf (r.getInt ("keyAnalysisBars", 4), { 1, 4, 8, 16, 32 }, 4);
    cameraFollowSmoothing = (float) juce::jlimit (0.0, 1.0, r.getDouble ("cameraFollowSmoothing", 0.5));
    cameraRightClickFollow = r.getBool ("cameraRightClickFollow", true);
    cameraShakeAmount = (float) juce::jlimit (0.0, 1.0, r.getDouble ("cameraShakeAmount", 0.0));
    pluginHostingMode = juce::jlimit (0, 2, r.getInt ("pluginHostingMode", 0));
    quickBarCollapsed = r.getBool ("quickBarCollapsed", false);
    assignWidthSource = juce::jlimit (0, 3, r.getInt ("assignWidthSource", 0));
    if (const auto dir = r.getString ("lastBrowseDirectory"); dir.isNotEmpty())
        lastBrowseDirectory = dir;
    keyboardLayout.store (juce::jlimit (0, 2, r.getInt ("keyboardLayout", 0)));
    useSoftwareRenderer = r.getBool ("useSoftwareRenderer", true);
}

// Builds the whole document from memory, so keys in the old file that aren't set here vanish at
// the next save. Each name must match the one readFrom or readFile looks up, or the setting falls
// back to its default on the next start.
juce::var GlobalSettings::toJson() const
{
    auto obj = std::make_unique<juce::DynamicObject>();
    juce::Array<juce::var> folders;
    for (const auto& path : getCustomScanPaths())
        folders.add (path);
    obj->setProperty ("customScanPaths", folders);
    // Empty text is left out, which reads back the same way, as readFrom ignores an empty
    // directory.
    if (defaultMidiDirectory.isNotEmpty())
        obj->setProperty ("defaultMidiDirectory", defaultMidiDirectory);
    if (sessionId.isNotEmpty())
        obj->setProperty ("sessionId", sessionId);
    obj->setProperty ("showQuickStartOnOpen", showQuickStartOnOpen);
    obj->setProperty ("rightClickMode", rightClickMode);
    obj->setProperty ("uiScale", uiScale);
    obj->setProperty ("showSynthQuickStart", showSynthQuickStart);
    obj->setProperty ("showModeOnboarding", showModeOnboarding);
    obj->setProperty ("pitchBendRange", pitchBendRange.load());
    obj->setProperty ("followOffset", followOffset);
    obj->setProperty ("trackpadScrollSpeed", (double) trackpadScrollSpeed);
    obj->setProperty ("autoExpandTimeline", autoExpandTimeline);
    obj->setProperty ("hideGhostsDuringPlayback", hideGhostsDuringPlayback);
    obj->setProperty ("mpeHighSampleRecording", mpeHighSampleRecording.load());
    obj->setProperty ("keyAnalysisBars", keyAnalysisBars);
    obj->setProperty ("cameraFollowSmoothing", (double) cameraFollowSmoothing);
    obj->setProperty ("cameraRightClickFollow", cameraRightClickFollow);
    obj->setProperty ("cameraShakeAmount", (double) cameraShakeAmount);
    obj->setProperty ("pluginHostingMode", pluginHostingMode);
    obj->setProperty ("quickBarCollapsed", quickBarCollapsed);
    obj->setProperty ("assignWidthSource", assignWidthSource);
    obj->setProperty ("keyboardLayout", keyboardLayout.load());
    obj->setProperty ("useSoftwareRenderer", useSoftwareRenderer);
    if (lastBrowseDirectory.isNotEmpty())
        obj->setProperty ("lastBrowseDirectory", lastBrowseDirectory);
    // The registry must return an object here, since its properties are counted directly. An empty
    // section is omitted, and readFile then leaves the registry untouched.
    if (const auto keys = shortcuts.createShortcutsJson(); keys.getDynamicObject()->getProperties().size() > 0)
        obj->setProperty ("shortcuts", keys);
    if (const auto mods = shortcuts.createModifiersJson(); mods.getDynamicObject()->getProperties().size() > 0)
        obj->setProperty ("modifiers", mods);
    // The var takes over ownership by reference count, so the unique_ptr has to let go.
    return juce::var (obj.release());
}

// Writes compact JSON on a single line. The setters ignore the result, so after a failed write the
// new value lasts only in memory until a later save succeeds.
bool GlobalSettings::save() const
{
    const auto text = juce::JSON::toString (toJson(), true, 15);
    return vt::files::replaceWithTextAtomically (fileToUse(), text);
}

int GlobalSettings::getUiScalePercent() const noexcept { return juce::jlimit (100, 150, uiScale); }

float GlobalSettings::getUiScaleFactor() const noexcept
{
    // Stays between 1.0 and 1.5: 125 gives 1.25.
    return uiScale < 100 ? 1.0f : (float) juce::jmin (uiScale, 150) / 100.0f;
}

juce::File GlobalSettings::rememberedBrowseDirectory() const
{
    // A juce::File must be built from an absolute path, so empty or relative text gives an empty
    // File instead.
    return juce::File::isAbsolutePath (lastBrowseDirectory) ? juce::File (lastBrowseDirectory) : juce::File();
}

juce::File GlobalSettings::getLastBrowseDirectory() const
{
    return vt::platform::chooserStartFolder (rememberedBrowseDirectory());
}

void GlobalSettings::setLastBrowseDirectory (const juce::File& chosen)
{
    // A chosen file, even one that doesn't exist yet, stores the folder it is in; a chosen folder
    // stores itself.
    lastBrowseDirectory = chosen.isDirectory() ? chosen.getFullPathName()
                                               : chosen.getParentDirectory().getFullPathName();
    save();
}

// These one-line setters rewrite the file on every call, even when the value is unchanged; the
// numeric ones clamp first.
void GlobalSettings::setShowQuickStartOnOpen (bool v) { showQuickStartOnOpen = v; save(); }
void GlobalSettings::setRightClickMode (int v) { rightClickMode = juce::jlimit (0, 1, v); save(); }
void GlobalSettings::setUiScale (int v) { uiScale = juce::jlimit (100, 150, v); save(); }
void GlobalSettings::setAutoExpandTimeline (bool v) { autoExpandTimeline = v; save(); }
void GlobalSettings::setCameraRightClickFollow (bool v) { cameraRightClickFollow = v; save(); }
void GlobalSettings::setHideGhostsDuringPlayback (bool v) { hideGhostsDuringPlayback = v; save(); }
void GlobalSettings::setMpeHighSampleRecording (bool v) { mpeHighSampleRecording.store (v); save(); }
void GlobalSettings::setQuickBarCollapsed (bool v) { quickBarCollapsed = v; save(); }
void GlobalSettings::setAssignWidthSource (int v) { assignWidthSource = juce::jlimit (0, 3, v); save(); }
void GlobalSettings::setUseSoftwareRenderer (bool v) { useSoftwareRenderer = v; save(); }

void GlobalSettings::setTrackpadScrollSpeed (float v)
{
    // As in the two setters below, NaN is dropped before the clamp, which would let it through to
    // the member and the file; nothing is saved then.
    if (std::isnan (v))
        return;
    trackpadScrollSpeed = juce::jlimit (1.0f, 5.0f, v);
    save();
}

void GlobalSettings::setCameraFollowSmoothing (float v)
{
    if (std::isnan (v))
        return;
    cameraFollowSmoothing = juce::jlimit (0.0f, 1.0f, v);
    save();
}

void GlobalSettings::setCameraShakeAmount (float v)
{
    if (std::isnan (v))
        return;
    cameraShakeAmount = juce::jlimit (0.0f, 1.0f, v);
    save();
}

// Returns a copy, so the caller can walk the list without holding the lock.
juce::StringArray GlobalSettings::getCustomScanPaths() const
{
    const std::lock_guard<std::mutex> lock (scanPathLock);
    return customScanPaths;
}

void GlobalSettings::setCustomScanPaths (const juce::StringArray& folders)
{
    {
        // The lock must end before save(), because toJson takes the same non-recursive mutex
        // through getCustomScanPaths and would deadlock.
        const std::lock_guard<std::mutex> lock (scanPathLock);
        customScanPaths = folders;
    }
    save();
}

void GlobalSettings::addCustomScanPath (const juce::File& folder)
{
    {
        // A path already in the list isn't added twice, though the file is still rewritten.
        const std::lock_guard<std::mutex> lock (scanPathLock);
        customScanPaths.addIfNotAlreadyThere (folder.getFullPathName());
    }
    save();
}
