#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class PianoRollEditor;

/** The roll's commands: one table of rows (id, label, keys, enabled test, action). The key
    handler walks the rows in order and runs the first whose key matches; menus, the side bar,
    the game controller and the editor's header take their labels, key texts and enabled
    states from the same rows, so a shortcut and a menu item can never disagree. */
namespace vt::roll
{
enum class CommandId : int
{
    pluginStateDump,
    undo,
    redo,
    selectAll,
    quickRamp,
    rampDialog,
    simplify,
    alignNoteOn,
    strum,
    strumDialog,
    chop,
    chopDialog,
    unison,
    tune,
    tuneDialog,
    joinPoints,
    copy,
    cut,
    paste,
    deselect,
    duplicate,
    toolPoint,
    toolPencil,
    toolSelect,
    toolCut,
    toolBrush,
    toolStamp,
    toolPerform,
    performMode,
    help,
    cycleFollow,
    zoomToFit,
    stampChordPreview,
    space,
    deleteSelection,
    scrollLeft,
    scrollLeftFar,
    scrollRight,
    scrollRightFar,
    scrollUp,
    scrollDown,
    stepUp,
    stepDown,
    octaveUp,
    octaveDown,
    join,
    joinDialog,
    lfo,
    lfoDialog,
    lfoDialogNoEnds,
    visualizer,
    reveal,
    rider,
    // Rows without a key of their own: menus and the launcher hook reach them.
    simplifyNotes,
    simplifyExpression,
    simplifyPoints,
    simplifyLane,
    flipVertical,
    flipHorizontal,
    changeDesign,
    saveAsPattern,
    arpeggiate,
    tunePoints,
    quickLfo,
    quickStrum,
    quickChop,
    quickTune,
    expressionLfoDialog,
    expressionLfoEdit,
    laneLfoDialog,
    laneLfoMenu,
};

/** One key that runs a row: a fixed key with an exact modifier set, the registry's key of a
    shortcut action, or Ctrl plus that action's primary key. */
struct CommandKey
{
    enum class Kind
    {
        fixed,
        action,
        ctrlAction
    };
    Kind kind = Kind::fixed;
    int keyCode = 0;      ///< fixed keys: letters as upper-case characters, named keys as the framework's codes
    int modifiers = 0;    ///< fixed keys: the exact set of shift, ctrl and alt flags
    int shortcutAction = -1;
    /** A fixed key given by its text character instead ("n"); Ctrl must not be held. */
    juce::juce_wchar character = 0;

    static CommandKey fixedKey (int code, int mods = 0) { return { Kind::fixed, code, mods, -1, 0 }; }
    static CommandKey ctrl (int code) { return fixedKey (code, juce::ModifierKeys::ctrlModifier); }
    static CommandKey typed (juce::juce_wchar c) { return { Kind::fixed, 0, 0, -1, c }; }
    static CommandKey action (int id) { return { Kind::action, 0, 0, id, 0 }; }
    static CommandKey ctrlAction (int id) { return { Kind::ctrlAction, 0, 0, id, 0 }; }
};

/** What a launch names: a note and a range of its points (-1 when not given). */
struct CommandTarget
{
    int noteId = -1, first = -1, last = -1;
};

struct RollCommand
{
    CommandId id {};
    juce::String label;
    std::vector<CommandKey> keys; ///< the first is the one labels show
    juce::String launcher;        ///< the launcher name this row answers, or empty
    /** Whether the command can act now (menus grey it out; its key does nothing). Null: always. */
    std::function<bool (const PianoRollEditor&)> enabled;
    /** Null while the command does not exist yet: the row shows disabled and its key does
        nothing. Returns false when the key should go on to the later rows. */
    std::function<bool (PianoRollEditor&, const CommandTarget&)> action;
    /** A key whose row is not enabled goes on to the later rows instead of being swallowed. */
    bool passOnWhenDisabled = false;
};

bool keyMatches (const CommandKey&, const juce::KeyPress&);
/** "Ctrl+Z", "Delete", "L", "Ctrl+L"; empty for an action without a key. */
juce::String keyText (const CommandKey&);

class RollCommandTable
{
public:
    RollCommandTable() = default;
    explicit RollCommandTable (std::vector<RollCommand> rowsInKeyOrder) : rows (std::move (rowsInKeyOrder)) {}

    const std::vector<RollCommand>& getRows() const noexcept { return rows; }
    const RollCommand* find (CommandId) const noexcept;
    RollCommand* find (CommandId) noexcept;
    const RollCommand* findLauncher (const juce::String& name) const noexcept;
    /** Gives a row its action (a transform added later, or a test's recorder). */
    void setAction (CommandId, std::function<bool (PianoRollEditor&, const CommandTarget&)>);

    /** The key text of the row's first key; empty when it has none. */
    juce::String keyText (CommandId) const;
    /** The row's label with its key: "Undo  (Ctrl+Z)"; the bare label without a key. */
    juce::String labelWithKey (CommandId) const;
    /** The action exists and the enabled test passes. */
    bool isAvailable (CommandId, const PianoRollEditor&) const;
    /** Runs the row when it is available; true when it ran. */
    bool run (CommandId, PianoRollEditor&, const CommandTarget& = {}) const;
    /** Runs the row answering a launcher name when it is available; true when one ran. */
    bool runLauncher (const juce::String& name, PianoRollEditor&, const CommandTarget&) const;
    /** Walks the rows in order: the first row whose key matches takes it (returns true),
        unless it is disabled with passOnWhenDisabled or its action declines. */
    bool dispatchKey (PianoRollEditor&, const juce::KeyPress&) const;

private:
    std::vector<RollCommand> rows;
};

/** The roll's table, in the order keys are tried. */
RollCommandTable makeRollCommandTable();

/** A menu's items follow their rows: each item whose id maps to a row is disabled while that
    row's command does not exist yet. */
void applyCommandStates (juce::PopupMenu&, const std::vector<std::pair<int, CommandId>>& itemRows,
                         const RollCommandTable&, const PianoRollEditor&);
} // namespace vt::roll
