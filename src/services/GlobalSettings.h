#pragma once
#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>

class ShortcutRegistry;

/** The preferences every instance in the process shares, kept in "settings.json" in the
    application-data folder and rewritten after every change. Made on first use and loaded
    then; created, loaded and saved on the message thread only.

    Fields are public and read directly by painters and handlers; a writer without a setter
    assigns the field and calls save(). The scan folders are the exception: scans read them on
    their own threads, so they sit behind a lock and are handed out as copies. */
class GlobalSettings
{
public:
    static GlobalSettings& getInstance();

    /** A settings object for one file, loaded from it at once, with the given shortcut table
        receiving the stored key bindings (tests; the process uses getInstance). */
    GlobalSettings (const juce::File& settingsFile, ShortcutRegistry&);

    GlobalSettings (const GlobalSettings&) = delete;
    GlobalSettings& operator= (const GlobalSettings&) = delete;

    /** Writes all settings and the shortcut deviations as one line of JSON; false when the
        file could not be written (callers may ignore it). */
    bool save() const;
    /** Reads the file; values out of range are mended, a missing, unreadable or empty file
        changes nothing. A file that does not parse as a JSON object, or is nested too deeply
        to be parsed safely, is renamed aside (".refused" added to its name) and the defaults
        stay. A missing session id is then made and saved. */
    void load();

    /** Once after a load that set a damaged settings file aside: the message telling the
        musician where it went; empty otherwise and on every later call. */
    juce::String takeSetAsideNotice();
    /** Where a refused settings file was moved by the last load; empty when none was. */
    juce::File getSetAsideFile() const { return setAsideFile; }

    /** The product folder under the user's application-data folder (not created here). */
    static juce::File getAppDataFolder();
    /** "settings.json" in the application-data folder, which is created when missing. */
    static juce::File getSettingsFile();

    // Getters
    int getUiScalePercent() const noexcept;
    float getUiScaleFactor() const noexcept;
    bool getShowQuickStartOnOpen() const noexcept { return showQuickStartOnOpen; }
    int getRightClickMode() const noexcept { return rightClickMode; }
    bool getAutoExpandTimeline() const noexcept { return autoExpandTimeline; }
    bool getHideGhostsDuringPlayback() const noexcept { return hideGhostsDuringPlayback; }
    bool getMpeHighSampleRecording() const noexcept { return mpeHighSampleRecording.load(); }
    bool getUseSoftwareRenderer() const noexcept { return useSoftwareRenderer; }
    float getCameraFollowSmoothing() const noexcept { return cameraFollowSmoothing; }
    bool getCameraRightClickFollow() const noexcept { return cameraRightClickFollow; }
    float getCameraShakeAmount() const noexcept { return cameraShakeAmount; }
    double getFollowOffset() const noexcept { return followOffset; }

    /** The last browsed folder while it exists, else the Documents folder, else the home
        folder (see vt::platform::chooserStartFolder). */
    juce::File getLastBrowseDirectory() const;
    /** Remembers a chosen file's folder (or the folder itself) and saves. */
    void setLastBrowseDirectory (const juce::File&);

    // Setters: each clamps as noted, stores and saves.
    void setShowQuickStartOnOpen (bool);
    void setRightClickMode (int);          ///< 0..1
    void setUiScale (int);                 ///< 100..150
    void setTrackpadScrollSpeed (float);   ///< 1..5
    void setAutoExpandTimeline (bool);
    void setCameraFollowSmoothing (float); ///< 0..1
    void setCameraRightClickFollow (bool);
    void setCameraShakeAmount (float);     ///< 0..1
    void setHideGhostsDuringPlayback (bool);
    void setMpeHighSampleRecording (bool);
    void setQuickBarCollapsed (bool);
    void setAssignWidthSource (int);       ///< 0..3
    void setUseSoftwareRenderer (bool);

    /** A copy of the extra plug-in scan folders; safe on any thread. */
    juce::StringArray getCustomScanPaths() const;
    /** Replaces the scan folders and saves (message thread). */
    void setCustomScanPaths (const juce::StringArray&);
    /** Appends a folder unless it is listed already, and saves (message thread). */
    void addCustomScanPath (const juce::File& folder);

    juce::String defaultMidiDirectory;
    juce::String sessionId;            ///< 32 lower-case hexadecimal digits, made when missing
    bool showQuickStartOnOpen = true;
    int rightClickMode = 0;            ///< 0 context menu, 1 quick delete; any integer loads
    int uiScale = 100;                 ///< percent; 100..200 on disk, readers use 100..150
    bool showSynthQuickStart = true;
    bool showModeOnboarding = true;
    std::atomic<int> pitchBendRange { 48 }; ///< 12, 24, 48 or 96
    double followOffset = 0.0;         ///< beats, 0..4
    float trackpadScrollSpeed = 4.0f;  ///< 1..5; 3 when a readable file lacks it
    bool autoExpandTimeline = false;
    bool hideGhostsDuringPlayback = false;
    std::atomic<bool> mpeHighSampleRecording { false };
    int keyAnalysisBars = 4;           ///< 1, 4, 8, 16 or 32
    float cameraFollowSmoothing = 0.5f;
    bool cameraRightClickFollow = true;
    float cameraShakeAmount = 0.0f;
    int pluginHostingMode = 0;         ///< 0 auto, 1 embedded, 2 native window
    bool quickBarCollapsed = false;
    int assignWidthSource = 0;         ///< 0 off, 1 pressure, 2 slide, 3 pan
    std::atomic<int> keyboardLayout { 0 }; ///< 0 QWERTY, 1 AZERTY, 2 QWERTZ
    bool useSoftwareRenderer = true;
    juce::String lastBrowseDirectory;

private:
    GlobalSettings();
    juce::File fileToUse() const;
    juce::File rememberedBrowseDirectory() const;
    void readFile();
    void setAside (const juce::File&);
    void readFrom (const juce::var& parsed);
    juce::var toJson() const;

    const juce::File fixedFile;         ///< empty: the application-data settings file
    ShortcutRegistry& shortcuts;
    mutable std::mutex scanPathLock;
    juce::StringArray customScanPaths;
    juce::File setAsideFile;
    juce::String setAsideNotice;
};
