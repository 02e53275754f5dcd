#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

/** Ids of the rebindable piano-roll actions (plain ints, as stored and passed around).
    Id 19 has a JSON name but no binding, so it never matches. */
namespace ShortcutAction
{
enum : int
{
    toolPencil = 0,
    toolPoint,
    toolPerform,
    toolSelect,
    toolCut,
    toolBrush,
    toolStamp,
    quickJoin,
    quickLFO,
    quickRamp,
    strum,
    chop,
    unison,
    tune,
    zoomToFit,
    cycleFollow,
    toggleOscilloscope,
    toggleReveal,
    toggleHelp,
    openLFODialog
};
}

/** The mouse modes whose modifier key the user chooses. */
namespace ModifierMode
{
enum : int
{
    highlightSelect = 0,
    addPitchPoints = 1
};
}

/** Which modifier key serves a mouse mode. rawctrl listens to Ctrl like ctrl but only comes
    from the settings file, and counts as a different value in the conflict checks. */
namespace ModifierKind
{
enum : int
{
    ctrl = 0,
    alt = 1,
    shift = 2,
    rawctrl = 3
};
}

struct ShortcutBinding
{
    int actionId = 0;
    juce::juce_wchar key = 0;    ///< lower-case; 0 = none
    juce::juce_wchar altKey = 0; ///< lower-case; 0 = none
    bool ignoreWithCtrl = false; ///< never fires while Ctrl is held
    juce::String name;
    juce::String category;
};

struct ModifierBinding
{
    int modeId = 0;
    int modifier = ModifierKind::ctrl;
    int defaultModifier = ModifierKind::ctrl;
    juce::String name;
    juce::String description;
};

struct KeyConflict
{
    bool valid = false;       ///< the character may be bound at all
    bool conflict = false;
    int otherActionId = 20;   ///< 20 when there is no conflict
    juce::String otherName;
};

/** The process-wide table of single-key shortcuts and mouse-mode modifiers. Message thread
    only. Nothing here saves: whoever changes a binding saves the settings afterwards. */
class ShortcutRegistry
{
public:
    static ShortcutRegistry& getInstance();

    /** A registry holding the defaults (tests; the process uses getInstance). */
    ShortcutRegistry();

    void buildDefaultBindings();
    void buildDefaultModifiers();
    void resetToDefaults();
    void setBinding (int actionId, juce::juce_wchar key, juce::juce_wchar altKey, bool ignoreWithCtrl,
                     const juce::String& name, const juce::String& category);

    ShortcutBinding getBinding (int actionId) const;
    juce::String getActionName (int actionId) const;
    static juce::String getActionJsonName (int actionId);
    bool hasKey (int actionId) const;
    bool hasAltKey (int actionId) const;
    bool isDefaultBinding (int actionId) const;
    std::vector<int> getActionIds() const;
    std::vector<int> getModifierModeIds() const;

    juce::String getKeyLabel (int actionId) const;
    juce::String getAltKeyLabel (int actionId) const;
    /** "V/M" style: the key, then "/" and the alternate key when there is one. */
    juce::String getKeyText (int actionId) const;

    ModifierBinding getModifierBinding (int mode) const;
    static juce::String getModifierName (const ModifierBinding&);
    static juce::String getModifierKindLabel (int kind);
    bool isModifierDefault (int mode) const;

    bool matches (int actionId, const juce::KeyPress&) const;
    bool isModifierHeld (int mode, const juce::ModifierKeys&) const;

    KeyConflict findKeyConflict (int actionId, juce::juce_wchar c) const;
    void setKey (int actionId, juce::juce_wchar c);
    void setAltKey (int actionId, juce::juce_wchar c);
    void clearAltKey (int actionId);
    void clearKeys (int actionId);

    void setModifier (int mode, int kind);
    bool hasModifierConflict (int mode) const;
    juce::String getModifierConflictName (int mode) const;
    bool hasAnyModifierConflict() const;

    /** Applies the stored deviations from the settings file's "shortcuts" object. */
    void loadShortcutsJson (const juce::var&);
    /** Applies the settings file's "modifiers" object. */
    void loadModifiersJson (const juce::var&);
    /** The "shortcuts" object to store: only actions whose keys differ from the defaults. */
    juce::var createShortcutsJson() const;
    /** The "modifiers" object to store: only modes whose modifier differs from the default. */
    juce::var createModifiersJson() const;

    /** True for a character that may be bound: not 0, tab, newline, space or another control
        character. */
    static bool isBindableKey (juce::juce_wchar c) noexcept;

private:
    void stealKey (int actionId, juce::juce_wchar c);

    std::map<int, ShortcutBinding> bindings;
    std::map<int, ShortcutBinding> defaults;
    std::map<int, ModifierBinding> modifiers;
};
