#pragma once
#include <juce_core/juce_core.h>

#include <atomic>

/** The settings every instance in the process shares, kept in "settings.json" in the
    application-data folder. Made on first use and loaded then. */
class GlobalSettings
{
public:
    static GlobalSettings& getInstance();

    /** Writes all settings to "settings.json" at once; false when the file could not be written. */
    bool save() const;
    /** Reads "settings.json"; missing or malformed values keep their defaults. */
    void load();

    static juce::File getSettingsFile();

    juce::String sessionId;            ///< 32 lower-case hexadecimal digits, made when missing
    std::atomic<int> pitchBendRange { 48 };
    std::atomic<bool> mpeHighSampleRecording { false };
    std::atomic<int> keyboardLayout { 0 }; ///< 0 QWERTY, 1 AZERTY, 2 QWERTZ

private:
    GlobalSettings();
    juce::CriticalSection lock;
};
