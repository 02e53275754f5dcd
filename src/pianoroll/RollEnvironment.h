#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

/** The process-wide settings the roll reads, as one value (the settings service fills it). */
struct RollGlobalOptions
{
    int uiScalePercent = 100;
    bool autoExpandTimeline = false;
    float cameraFollowSmoothing = 0.5f;
    float cameraShakeAmount = 0.0f;
    bool showQuickStartOnOpen = true;
    bool quickBarCollapsed = false;
    int rightClickMode = 0; ///< 1 quick delete, 0 context menu
    bool rightClickFollow = true; ///< the note menu offers "Follow Note"
    float trackpadScrollSpeed = 4.0f; ///< 1..5: how far a trackpad swipe scrolls
    bool hideGhostsDuringPlayback = false;
    bool mpeHighSampleRecording = false;
    bool useSoftwareRenderer = true;
    int assignWidthSource = 0;         ///< 0 off, 1 pressure, 2 slide, 3 pan

    /** clamp(uiScale, 100, 150) / 100. */
    float uiScaleFactor() const noexcept
    {
        return static_cast<float> (juce::jlimit (100, 150, uiScalePercent)) / 100.0f;
    }
};

/** The shared preferences the roll's settings panels change. */
enum class RollOption
{
    rightClickMode,
    uiScale,
    trackpadScrollSpeed,
    autoExpandTimeline,
    hideGhostsDuringPlayback,
    mpeHighSampleRecording,
    useSoftwareRenderer,
    assignWidthSource,
    cameraRightClickFollow,
    cameraFollowSmoothing,
    cameraShakeAmount,
    showQuickStartOnOpen,
};

/** What the roll asks of the world outside the canvas: clocks, the real-time key and mouse
    state, the shared settings and the host window. Production uses the framework; tests
    use a fake that answers at once and records what was asked. Later tools add the menu
    and prompt presenter, the file chooser, drag and drop and "reveal in folder" here. */
class RollEnvironment
{
public:
    virtual ~RollEnvironment() = default;

    /** Monotonic milliseconds; holds, long presses, count-in and arpeggio steps use it. */
    virtual std::int64_t nowMs() = 0;
    /** Monotonic seconds with sub-millisecond resolution (camera shake). */
    virtual double nowSeconds() = 0;
    /** Whether the key that types a space is held right now. */
    virtual bool isSpaceKeyDown() = 0;
    /** The same as the key events handled so far tell it: a release handled late, or one a
        held key's repeat sends, reads up here while isSpaceKeyDown knows better. */
    virtual bool isSpaceKeyDownByEvents() { return isSpaceKeyDown(); }
    /** How many times the keyboard's Space has gone down since the count began (a held key's
        repeats are no presses): the first call begins it. Tells a late release (Space is down
        again because it was pressed again) from a repeat's. nullopt when it cannot be counted. */
    virtual std::optional<std::uint64_t> spacePressesOnKeyboard() { return std::nullopt; }
    /** Ends the count spacePressesOnKeyboard began. */
    virtual void stopCountingSpacePresses() {}
    /** Whether the key with this key code is held, as the key events handled so far tell it
        (computer-keyboard notes): a held key's repeat may read up here for a moment. */
    virtual bool isKeyDown (int keyCode) { return juce::KeyPress::isKeyCurrentlyDown (keyCode); }
    /** Whether the display's keyboard itself has the key down now, whatever release events
        its repeats send; nullopt when it cannot be asked. */
    virtual std::optional<bool> isKeyHeldOnKeyboard (int keyCode)
    {
        juce::ignoreUnused (keyCode);
        return std::nullopt;
    }
    /** The mouse position relative to the component. */
    virtual juce::Point<float> mousePosition (const juce::Component&) = 0;
    virtual juce::ModifierKeys modifiers() = 0;
    virtual RollGlobalOptions globalOptions() = 0;
    /** Sends one Space press and release to the host's top-level window (its transport), when
        a host's window holds the roll's; false, and nothing sent, otherwise. */
    virtual bool forwardSpaceToHost (juce::Component&) = 0;
    /** Whether forwardSpaceToHost can reach the host's transport from this window; when it
        cannot, Space with "spaceBarDAW" plays the sketch itself, as the main window does. */
    virtual bool canForwardSpaceToHost (juce::Component&) { return false; }
    /** A random index in 0..size-1 (random arpeggio pattern). */
    virtual int randomIndex (int size) = 0;
    /** Shows a popup menu at a roll position and hands the chosen item id (0: dismissed)
        to `done`, later, on the message thread. Tests record the menu and answer. */
    virtual void showMenu (juce::Component& roll, const juce::PopupMenu& menu, juce::Point<float> at, std::function<void (int)> done);
    /** Remembers whether the side action bar is collapsed (saved with the user's settings). */
    virtual void storeQuickBarCollapsed (bool) {}
    /** Starts dragging one file out of the window (into the host or a file browser); the
        file is copied, never moved. */
    virtual void startExternalFileDrag (const juce::File&);
    /** A message box that does not wait for its answer. */
    virtual void showAlert (const juce::String& title, const juce::String& message);
    /** The same with a warning icon: something the user asked for failed. */
    virtual void showWarning (const juce::String& title, const juce::String& message);
    /** Opens a folder in the system's file browser. */
    virtual void revealFolder (const juce::File& folder) { folder.startAsProcess(); }
    /** Changes one shared preference (clamped to its range). With saveNow false only the
        value in memory changes (a slider being dragged); saveGlobalOptions writes it later. */
    virtual void storeGlobalOption (RollOption, double, bool saveNow = true) { juce::ignoreUnused (saveNow); }
    /** Writes the shared preferences as they are now. */
    virtual void saveGlobalOptions() {}
};

/** The framework's clocks, key state and mouse. */
std::unique_ptr<RollEnvironment> makeJuceRollEnvironment();
