#pragma once
#include "core/HostTransportRequest.h"
#include "core/RollDisplayOptions.h"
#include "core/RollTool.h"
#include "core/RollViewState.h"
#include "model/StoreEditTypes.h"
#include "pianoroll/PreviewSink.h"
#include "pianoroll/RollEnvironment.h"
#include "pianoroll/RollLinks.h"
#include "pianoroll/commands/ChordPreview.h"
#include "pianoroll/commands/HostTransportRoute.h"
#include "pianoroll/commands/NoteMenu.h"
#include "pianoroll/commands/RollCommandState.h"
#include "pianoroll/commands/RollAuditionState.h"
#include "pianoroll/commands/StampSettings.h"
#include "files/MpeMidiExport.h"
#include "pianoroll/panels/ExportPanelLayout.h"
#include "pianoroll/panels/ExportPanelState.h"
#include "pianoroll/panels/ExpressionPanelState.h"
#include "pianoroll/panels/expression/ExpressionGestureState.h"
#include "pianoroll/panels/LinkPanelLayout.h"
#include "pianoroll/panels/LinkPanelState.h"
#include "pianoroll/panels/NoteDesignState.h"
#include "pianoroll/panels/design/DesignPanelState.h"
#include "pianoroll/panels/RecordTargetState.h"
#include "pianoroll/panels/RollPanelFlags.h"
#include "pianoroll/panels/ScaleTable.h"
#include "pianoroll/panels/HelpOverlayState.h"
#include "pianoroll/panels/ScanOverlayState.h"
#include "pianoroll/panels/scales/CustomNoteSettingsDialog.h"
#include "pianoroll/panels/scales/ScaleDialogsState.h"
#include "pianoroll/panels/trigger/TriggerDialogState.h"
#include "pianoroll/panels/ShortcutOverlayState.h"
#include "pianoroll/panels/settings/SettingsPanelState.h"
#include "pianoroll/tools/BrushStrokeState.h"
#include "pianoroll/tools/ChromeGestureState.h"
#include "pianoroll/tools/CurveGestureState.h"
#include "pianoroll/tools/GamepadCursorState.h"
#include "pianoroll/commands/KeyboardMidiState.h"
#include "pianoroll/tools/PencilGestureState.h"
#include "pianoroll/tools/PerformGestureState.h"
#include "pianoroll/tools/PressGuard.h"
#include "pianoroll/tools/PanelScrollState.h"
#include "pianoroll/tools/PointPlacementState.h"
#include "pianoroll/tools/PointerEvent.h"
#include "pianoroll/tools/RightPressState.h"
#include "pianoroll/tools/SelectGestureState.h"
#include "pianoroll/tools/ChordTables.h"
#include "pianoroll/panels/PatternBrowserLayout.h"
#include "pianoroll/panels/PatternPanelState.h"
#include "pianoroll/panels/StampPanelLayout.h"
#include "pianoroll/tools/StampGestureState.h"
#include "pianoroll/tools/RollGestureState.h"
#include "pianoroll/tools/RollHoverState.h"
#include "pianoroll/tools/RollSelectionState.h"
#include "pianoroll/tools/SetPitchEditorState.h"
#include "pianoroll/transforms/ArpState.h"
#include "pianoroll/transforms/GeneratorMemory.h"
#include "pianoroll/transforms/PitchLfoState.h"
#include "pianoroll/transforms/RampState.h"
#include "pianoroll/transforms/TransformSlots.h"
#include "pianoroll/transforms/UnisonState.h"
#include "pianoroll/view/CameraPathState.h"
#include "pianoroll/view/CardStackState.h"
#include "pianoroll/view/RollVeils.h"
#include "pianoroll/view/BottomBarLayout.h"
#include "pianoroll/view/ChromeLayout.h"
#include "pianoroll/view/ImageOverlayState.h"
#include "pianoroll/view/NavigatorState.h"
#include "pianoroll/view/NoteLayerState.h"
#include "pianoroll/view/AudioTraceState.h"
#include "pianoroll/view/NotePaintSettings.h"
#include "pianoroll/view/PaintLayers.h"
#include "pianoroll/view/RollChromeState.h"
#include "pianoroll/view/RollGeometry.h"
#include "pianoroll/view/RollHintState.h"
#include "pianoroll/view/RollHitRects.h"
#include "pianoroll/view/RollPaintCaches.h"
#include "pianoroll/view/RollSketchCopy.h"
#include "pianoroll/view/RollTransportState.h"
#include "pianoroll/view/VisualizerState.h"
#include "pianoroll/transforms/SimplifyState.h"
#include "pianoroll/transforms/StrumChopJoinTuneState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>

class SketchStore;
class VeltrancioAudioProcessor;

/** The piano roll: one immediate-mode canvas that paints the sketch and every in-canvas
    panel in a fixed order of layers and decodes pointer and key input on what it drew.

    Its state is a set of small records, one per concern, that the class inherits, so every
    member keeps its own name (PianoRollEditor::zoomX, ::notes, ::currentTool). Methods are
    declared here by capability and defined in one file per capability under
    src/pianoroll/{view,tools,panels,commands,transforms}. Pure arithmetic lives in free
    functions (RollGeometry, Timeline, CameraFollow, ScaleTable, ChordPreview, ...).

    Message thread only. The roll paints and hit-tests its own copy of the sketch, which
    syncFromStore refreshes when the store's change counter moved; every edit goes to the
    store first. Preview MIDI leaves through a PreviewSink (the processor's preview queue);
    clocks, key state and shared settings come from a RollEnvironment. */
struct GamepadState;
struct ButtonEdges;

class PianoRollEditor : public juce::Component,
                        public juce::FileDragAndDropTarget,
                        public juce::SettableTooltipClient,
                        public juce::Timer,
                        public RollLinks,
                        public RollSketchCopy,
                        public RollViewState,
                        public RollDisplayOptions,
                        public RollTransportState,
                        public RollSelectionState,
                        public RollGestureState,
                        public PencilGestureState,
                        public RollHoverState,
                        public PerformGestureState,
                        public GamepadCursorState,
                        public StampSettings,
                        public RollAuditionState,
                        public RollHintState,
                        public RollHitRects,
                        public RollPanelFlags,
                        public ExpressionPanelState,
                        public ExpressionGestureState,
                        public NoteDesignState,
                        public ScaleDialogsState,
                        public TriggerDialogState,
                        public CameraPathState,
                        public ImageOverlayState,
                        public RollPaintCaches,
                        public GeneratorMemory,
                        public LinkPanelState,
                        public RollChromeState,
                        public NavigatorState,
                        public BrushStrokeState,
                        public PointDragState,
                        public BezierGestureState,
                        public PointBoxState,
                        public NoteMenuState,
                        public SetPitchEditorState,
                        public NoteLayerState,
                        public AudioTraceState,
                        public RightPressState,
                        public PointPlacementState,
                        public PanelScrollState,
                        public SelectGestureState,
                        public StampGestureState,
                        public PatternPanelState,
                        public CustomChordEditorState,
                        public ExportPanelState,
                        public ShortcutOverlayState,
                        public HelpOverlayState,
                        public ScanOverlayState,
                        public RecordTargetState,
                        public VisualizerState,
                        public ChromeGestureState,
                        public KeyboardMidiState,
                        public PitchLfoState,
                        public SimplifyState,
                        public TransformSlots,
                        public ArpState,
                        public UnisonState,
                        public RampState,
                        public StrumChopJoinTuneState,
                        public RollCommandState,
                        public SettingsPanelState,
                        public DesignPanelState,
                        public NoteDesignPanelState,
                        public CardStackState
{
public:
    using Tool = RollTool;
    static constexpr int timerIntervalMs = 33;

    explicit PianoRollEditor (SketchStore& store);
    ~PianoRollEditor() override;

    // ======== Links, seams and the saved view (PianoRollEditor.cpp) ========

    /** Links the processor: its scan object, flags, tempo and preview queue. */
    void attachProcessor (VeltrancioAudioProcessor&);
    /** Takes a saved view (sanitised: finite zoom within the input limits, scroll in range,
        expression panel 150 to 400 high) and display options; repaints. */
    void restoreViewState (const RollViewState&, const RollDisplayOptions&);
    /** Writes the view and display options back (the processor's record). */
    void storeViewState (RollViewState&, RollDisplayOptions&) const;
    /** Hands the view, display options and loop end to the linked processor, for its saved
        state; nothing while the processor holds a restored state the window has not taken. */
    void handKeptSettingsToProcessor();
    void setEnvironment (std::unique_ptr<RollEnvironment>);
    RollEnvironment& getEnvironment() noexcept { return *environment; }
    /** Replaces the preview destination (tests); null goes back to the processor's queue. */
    void setPreviewSink (PreviewSink*);
    PreviewOutbox& getPreviewOutbox() noexcept { return previewOutbox; }

    /** Selects a tool; the Camera tool toggles and returns to the tool before it. */
    void selectTool (Tool);
    void setScaleHighlight (bool on, int root, int index);
    /** The scale highlight card (replacing an open one); every edit reaches the roll at once. */
    void showScaleHighlightDialog();
    /** A row's name and colour card beside the keyboard strip at the press's height. */
    void showCustomNoteSettingsDialog (int pitch, float x, float y);
    /** Stores (or erases) the row's entry, mirrors the map into the processor and, with the
        automatic colour on, recolours the row's notes as one undo step. */
    void applyCustomNoteSettings (int pitch, const CustomNoteSettingsDialog::Result&);
    /** Opens the trigger cue dialog over the roll, or closes the open one (panels/trigger/). */
    void toggleMidiTriggerDialog();
    /** Hands the dialog's cues, switches and learn over to the processor and republishes. */
    void applyTriggerDialogChanges();
    /** Hands the cues over a last time (a learn is abandoned) and removes the dialog. */
    void closeMidiTriggerDialog();
    /** The selected notes' first start and last end, or (-1, -1). */
    std::pair<double, double> getSelectionBeatRange() const;
    void showMpeRecordingPanel();
    void hideMpeRecordingPanel();
    /** Draws what was asked to be painted in the window now, not at its next refresh (up to a
        refresh period later): a card just opened from a menu shows at once. */
    void drawPendingFrameNow();
    /** Opens the computer-keyboard dialog, or brings the open one to the front. */
    void showKeyboardMidiDialog();
    /** Mirror the selected notes in time or in pitch, as one undo step each. */
    void flipSelectedHorizontally();
    void flipSelectedVertically();
    /** Places the chosen Stamp pattern with its first row on basePitch, as one undo step. */
    void placePattern (double beat, int basePitch);
    /** Presses, drags, releases and hover over the expression panel (panels/expression/). */
    bool pressExpressionPanel (const PointerEvent&);
    bool dragExpressionPanel (const PointerEvent&);
    bool releaseExpressionPanel (const PointerEvent&);
    bool hoverExpressionPanel (float x, float y);
    /** Note-offs for every held computer-keyboard key (ascending key codes), maps emptied. */
    void releaseKeyboardMidiNotes();

    // ======== Game controller (tools/GamepadHandling.cpp, tools/GamepadSelectionMenu.cpp) ========

    /** One poll of the controller (message thread). */
    void handleGamepad (const GamepadState&, const ButtonEdges&);
    /** The menu of actions on the selected notes at the controller's cursor (none selected: nothing). */
    void showSelectionMenu();
    void onSelectionMenuResult (int id);
    /** One undo step, then every selected note removed; with none selected, clears the active note and points. */
    void deleteSelectedNotes();
    /** Selects the non-ghost notes in the box from the marquee anchor to the cursor. */
    void boxSelectNotes();
    /** Steps the tool through Pencil..Stamp (delta -1 or +1), wrapping. */
    void cycleTool (int delta);

    // ======== Simplify (transforms/SimplifyNotesAction.cpp) ========

    /** Opens the Simplify dialog over the pitch curves of the selected notes (one undo step);
        nothing when no selected note has more than two pitch points. */
    void showSimplifyNotesDialog();
    /** Simplify over the run of selected points of one note (at least three selected). */
    void showSimplifyPointsDialog (int noteId);
    /** Simplify over the shown expression curve (pressure, slide or pan) of the selected and
        active notes with three or more points. */
    void showSimplifyExpressionDialog();
    /** Simplify over the points of the shown CC lane (three or more). */
    void showSimplifyLaneDialog();

    // ======== Strum, chop, join and tune (transforms/StrumActions.cpp, ChopActions.cpp,
    //          JoinActions.cpp, TuneActions.cpp) ========

    void showStrumDialog();
    void previewStrum();
    void applyStrum();
    void cancelStrum();
    /** Repeats the last applied strum on the selection (the dialog before the first Apply). */
    void quickStrum();
    /** The chop dialog over the selected notes; a range -1, -1 chops the whole notes (or the
        span of two selected points of a single note). One undo step, pushed at launch. */
    void showRhythmDialog (double rangeStart, double rangeEnd);
    void applyChopToOriginals();
    /** Save (bake false) keeps the chop on the notes; Bake turns it into notes. */
    void saveChop (bool bake);
    void cancelChop();
    /** Cuts the selection into real notes with the last saved chop (the dialog before one). */
    void quickChop();
    void joinSelectedNotes();
    void joinNotesAtSelectedPoints();
    void showJoinSettingsDialog();
    void showTuneDialog();
    void showTunePointsDialog();
    void applyTuneDialog (std::set<int> noteIds, std::set<std::pair<int, int>> points);
    void applyTunePointsDialog (std::set<std::pair<int, int>> points);
    void closeTuneDialog();
    /** Repeats the last applied tuning on the selected notes and the notes of selected points. */
    void quickTune();

    /** Closes the visualizer when it is shown, else opens a fresh one over the grid. */
    void toggleVisualizer();
    /** Makes the open visualizer no larger than the room (the roll was resized). */
    void fitVisualizerToRoom();
    void resetTransientDragState();
    /** One line of text through the prompt seam (a framework alert window when unset); done runs only on OK. */
    void promptForText (const juce::String& title, const juce::String& message, const juce::String& initial,
                        std::function<void (const juce::String&)> done);
    /** Starts the roll's timer when it is not running (input handlers, timed actions). */
    void wakeTimer();

    // ======== Coordinates, layout and timeline (view/RollCoordinates.cpp) ========

    RollGeometry getGeometry() const noexcept;
    int yToPitch (float y) const noexcept;
    float pitchToY (int pitch) const noexcept;
    double xToBeat (float x) const noexcept;
    float beatToX (double beat) const noexcept;
    double pixelsToSemitones (float dy) const noexcept;
    float semitonesToPixels (double semitones) const noexcept;
    float getVisibleRowCount() const noexcept;
    float getVisibleBeatCount() const noexcept;
    float getRowHeight() const noexcept;
    float getPixelsPerBeat() const noexcept;
    float getExprPanelTotalHeight() const noexcept;
    juce::Rectangle<float> getGridBounds() const noexcept;
    /** The side action bar and the corner buttons for the current size, grid and drawer. */
    vt::roll::SideBarLayout currentSideBarLayout() const;
    /** Asks for the side action bar's buttons to be drawn again (with their shadows), and
        nothing else of the roll. */
    void repaintSideBarButtons();
    /** The toolbar's rectangles for the current size, scale and scale name. */
    vt::roll::ToolbarLayout currentToolbarLayout() const;
    /** The bottom row's rectangles: the status strip, the playback panel and the chips. */
    vt::roll::BottomBarLayout currentBottomBarLayout() const;
    juce::Rectangle<float> getExprPanelHeaderBounds() const noexcept;
    juce::Rectangle<float> getVelocityLaneBounds() const noexcept;
    void updateLayoutMetrics();
    void updateKeyboardWidth();
    int computeTimelineLength();
    /** The end of the last note, in beats (0 without notes), kept until the notes change. */
    double notesLastEnd() const;
    double getPlaybackEndBeat() const;
    juce::String getPlayheadChordText() const;
    void autoScrollNearEdges (float x, float y);
    RollGlobalOptions globalOptions() const;

    // ======== Rows, names and scales (view/RowsAndScales.cpp) ========

    bool isBlackKeyRow (int pitch) const noexcept;
    juce::String getNoteName (int pitch) const;
    juce::String getRowName (int pitch) const;
    bool isPitchInScale (int pitch) const noexcept;
    int snapPitchToScale (int pitch) const noexcept;

    // ======== Expression panel hit tests and panel queries (view/PanelQueries.cpp) ========

    int findLaneNoteAtX (float x) const;
    int hitTestVelocityHandle (float x, float y) const;
    int velocityFromY (float y) const noexcept;
    /** A lane value 0..1 to y in the value area and back (the lowest eleventh reads 0). */
    float laneValueToY (double v) const noexcept;
    double laneYToValue (float y) const noexcept;
    bool isAnyPanelOpen() const noexcept;
    bool isBlockingPanelOpen() const noexcept;

    // ======== Image overlay animation (view/ReferenceImageLayer.cpp) ========

    /** Advances the image overlay's animation by at most one frame, on the frames' own delays
        (100 ms for a frame without one), and asks for a repaint of the overlay's area when the
        frame changes. The editor's timer runs it every tick. Returns whether a frame changed. */
    bool stepImageOverlayAnimation();
    /** Whether an animated overlay is playing where the musician can see it: shown, with
        frames, and the roll visible in its window. Whoever drives the step keeps its rate up
        only while this holds. */
    bool isAnimatingOverlay() const;
    /** Milliseconds until the next frame of an animated overlay in sight is due, counted from
        the last step; -1 when no animation plays. */
    int overlayFrameDueInMs();
    /** An animation whose window was found off the screen (minimised, unmapped, or inside a
        host's hidden window) rests: its steps ask the window system nothing more until the
        window may have come back, or this long has passed. */
    static constexpr double overlayRestRecheckMs = 1000.0;
    /** What the steps go by: an animated overlay is shown, the roll visible, and its window on
        the screen as last found (see overlayRestRecheckMs). */
    bool overlayAnimationInSight();
    /** The roll's window may be on the screen again (the window system asked for part of it to
        be drawn, or something in it asked for a repaint): a resting animation looks at once. */
    void overlayWindowMayShow() noexcept { imageOverlayWindowHiddenAtMs.reset(); }
    /** The roll's area the overlay image covers, inside the grid (empty without an image). */
    juce::Rectangle<int> imageOverlayArea() const;

    // ======== New-note defaults (view/NewNoteDefaults.cpp) ========

    void applyNewNoteExpressionDefaults (int noteId);
    void applyCurrentDesignToNote (int noteId);
    void applyCustomRowColourToNote (int noteId, int pitch);
    /** The same for a note not yet in the store (its own pitch's row). */
    void colourNoteForRow (NoteData&) const;

    // ======== Store synchronisation (view/StoreSync.cpp) ========

    /** Refreshes the note and lane copy when the store's counters moved; true when it copied. */
    bool syncFromStore();

    // ======== Roll timer (view/RollTimer.cpp) ========

    void timerCallback() override;
    /** Exchanges linked notes: this instance's borrowed ones with their lender, unless a panel,
        a gesture or a dialog's preview is open, and those of borrowers without a window of
        their own. When the store changed from the other side, the roll shows it at once. */
    void exchangeLinkedNotes();

    // ======== Chord preview and count-in (commands/ChordPreviewPlayback.cpp, commands/CountIn.cpp) ========

    /** Space went down in Stamp mode: the preview starts when it is still held after 300 ms. */
    void beginSpaceHold();
    std::vector<int> getCurrentChordIntervals() const;
    /** The chords of a family (6: the user's own, shared by every roll; others: built in). */
    std::vector<vt::roll::ChordType> getChordFamily (int family) const;
    vt::roll::ChordType getCurrentChord() const;
    /** The current chord's name ("Major", "Sus4"), as the Stamp tool's hints show it. */
    juce::String getCurrentChordName() const;
    void startCountIn (int beats, double startBeat, bool forwardSpace);
    /** The single-note menu for contextMenuNoteId at noteMenuX (a right click or hold on a note). */
    void showNoteContextMenu();
    /** Where a click at x falls on a note: its curve segment, LFO and the segment's times. */
    vt::roll::NoteMenuContext noteMenuContextAt (int noteId, float clickX) const;
    /** Acts on a single-note menu choice; 0 (dismissed) does nothing. */
    void onNoteContextMenuResult (int itemId, const vt::roll::NoteMenuContext&);
    /** Replaces the bent notes among these by plain notes of their rounded pitches (one undo step). */
    void convertNotesToStandardMidi (const std::set<int>& noteIds);
    /** The scan's convert button: stops a running conversion, else traces the spectrogram into
        notes on the worker's thread (commands/ScanConvert.cpp). */
    void convertScanToNotes();
    /** The conversion's notes, on the message thread: one undo step, the new notes selected. */
    void onScanNotesReady (std::vector<NoteData> scanned);

    // ======== Camera operations (view/CameraOps.cpp) ========

    bool isCameraLocked() const noexcept;
    float getContentEndBeat();
    void centreOn (double beat, double pitch);
    void centreOnBeat (double beat);
    void scrollByBeats (float delta);
    void scrollByRows (float delta);

    // ======== Paint pipeline (view/PaintPipeline.cpp) ========

    void paint (juce::Graphics&) override;
    void resized() override;
    /** Called for every layer a paint draws, in order, before its painter; returning true
        replaces the painter (tests record the order or draw probes). */
    std::function<bool (juce::Graphics&, RollLayer)> layerHook;
    RollLayerFlags getLayerFlags() const;

    // The stack of cards and dialogs (CardStack.cpp): one order, front to back, for paint,
    // presses and hover; a card or dialog opened or pressed comes to the front.
    /** The open cards, the one in front first. */
    std::vector<RollLayer> cardsTopDown() const;
    /** Where dialogs and cards may lie: below the toolbar, above the bottom bar (CardRoom.h). */
    juce::Rectangle<int> cardRoom() const noexcept;
    /** How a painted card whose own layout puts it at `natural`, with its finishing row from
        footTop down (and its content above the row ending at bodyEnd, when given), stands in the
        room at its present scroll (CardFits.cpp). */
    vt::roll::CardFit fitPaintedCard (RollLayer, juce::Rectangle<int> natural, int footTop,
                                      std::optional<int> bodyEnd = std::nullopt) const;
    /** The same for a layout in fractional pixels: the whole pixels it covers, its finishing
        row from the pixel row footTop falls in, its content to the pixel row bodyEnd ends in. */
    vt::roll::CardFit fitPaintedCard (RollLayer, juce::Rectangle<float> natural, float footTop,
                                      std::optional<float> bodyEnd = std::nullopt) const;
    /** The fit of an open painted card as it is drawn now; nothing for a card that is closed or
        that lays itself out without a fit. One case per card, in CardFits.cpp. */
    std::optional<vt::roll::CardFit> paintedCardFit (RollLayer) const;
    /** The mouse wheel over a painted card taller than the room scrolls it; true when it did. */
    bool scrollCardAt (juce::Point<float>, float deltaY);
    /** The painted card drawn on top at a point, of those with a fit (CardFits.cpp). */
    std::optional<RollLayer> topCardAt (juce::Point<float>) const;
    /** Takes in cards opened and closed since the last call (opened ones come to the front). */
    void updateCardOrder();
    /** Moves a card, or RollLayer::childDialogs, to the front and redraws. */
    void bringCardToFront (RollLayer);
    bool hasChildDialogs() const;
    /** A press reached one of the roll's children (or a child of one), after the child's own
        handler had it; `press` is the framework's count of mouse presses for a press of the
        mouse (-1: none). */
    void childPressed (juce::Component*, int press = -1);
    /** The area a card takes presses in as it is drawn now (all of the roll for a card that
        takes every press). */
    juce::Rectangle<float> cardBounds (RollLayer) const;
    /** True where a card drawn over the child dialogs lies. */
    bool cardOverDialogsAt (juce::Point<float>) const;
    /** What is drawn over a layer as the roll stands now: the Stamp and scan panels, the corner
        buttons, the open cards (all of the roll for one that dims it, vt::roll::dimsTheRoll) and
        the floating navigator painted after it and, for a layer painted under the child
        dialogs, those dialogs. A text
        field of the layer's card (a component of its own, which the roll's painting cannot
        cover) hides where one of them lies, and hover lights nothing of the layer there, as a
        press there goes to what covers it (CardStack.cpp). */
    std::vector<juce::Rectangle<float>> areasOver (RollLayer) const;
    /** Where the bodies of the cards and panels drawn over a layer stand as the roll stands now
        (each layer's groundsOf, a card that dims the roll counted by its card only), and the
        child dialogs over it: a component laid over that layer (the window's status strip)
        leaves them clear. */
    std::vector<juce::Rectangle<int>> bodiesOver (RollLayer) const;
    /** The veils of the open cards that dim the roll (vt::roll::veilColour) drawn over a layer
        as the roll stands now, in the order they are drawn: a component laid over that layer
        (the window's status strip over the bottom bar) shows through them as the layer does. */
    std::vector<juce::Colour> veilsOver (RollLayer) const;
    /** Where a settings card lays its veil and in what colour. Settings cards drawn one right
        over another darken the roll together: the lowest lays one veil around them as dark as
        all of theirs in turn, and each veils only its own ground and the cards under it. */
    std::vector<vt::roll::VeilFill> settingsVeils (RollLayer) const;
    /** Something is drawn over the layer at the point. */
    bool coveredAt (RollLayer, juce::Point<float>) const;
    /** Something is drawn over some of the area of the layer. */
    bool coveredOver (RollLayer, juce::Rectangle<int>) const;
    /** The pointer as the hover of a layer sees it: far off everything where something is drawn
        over the layer there, so that nothing of the layer lights where a press would not reach it. */
    juce::Point<float> hoverPointOn (RollLayer, juce::Point<float>) const;
    /** Draws the cards in front of the child dialogs, back to front, each on the plain ground
        (groundUnder), so that nothing of the dialogs shows through it. */
    void paintCardsOverDialogs (juce::Graphics&);
    /** Last in the roll's painting: the plain ground under each child dialog, so that nothing
        the roll painted there shows through it. */
    void groundUnderDialogs (juce::Graphics&);
    // What the cards and panels stand on (CardGround.cpp).
    /** Where a layer's card or panels stand, as they are drawn now: the shown part of an open
        card, the Stamp, scan, image and playback panels, the scan's progress or failure card,
        the computer keyboard's warning and the floating navigator; nothing for the other layers. */
    std::vector<juce::Rectangle<int>> groundsOf (RollLayer) const;
    /** Paints the plain ground under a layer's card or panels, just before the layer: what was
        painted there before shows nowhere through them. */
    void groundUnder (juce::Graphics&, RollLayer);
    /** For each of the layers one paint draws (in that order): where the plain ground of the
        layers after it paints over whatever it draws, whole (inside the ground's rounded
        corners). Empty where that ground could show what lies under it (a see-through
        background). */
    std::vector<juce::RectangleList<int>> groundsOverEach (const std::vector<RollLayer>&) const;
    /** Paints the background and the grid, with nothing on them, over an area (its corners
        slightly rounded). */
    void paintPlainGround (juce::Graphics&, juce::Rectangle<int>);
    /** In a dialog's opening frame (openingFrameArea) that asks for nothing outside the dialog:
        paints the plain ground over all of it, square, and returns true; the roll's own
        painting, there only in the corners the dialog's rounding leaves, follows in the next
        frame. False (nothing painted) for any other paint. */
    bool paintOpeningGround (juce::Graphics&);
    void childrenChanged() override;
    juce::Colour currentBackgroundColour() const;
    void loadRunnerFrames();
    void tintRunnerFrames (std::uint32_t argb);

    // Layer painters, in paint order. Each reads the roll's state and draws; none edits.
    void paintGrid (juce::Graphics&);
    /** The grid layer's picture over the part of its area within a rectangle: while a whole
        paint runs, from the tiles of a cache (with the notes in them when withNotes and nothing
        drawn between the two layers shows). */
    void paintGridPicture (juce::Graphics&, vt::roll::TiledLayerCache&, bool withNotes, juce::Rectangle<int> within);
    /** The grid's rows, shading and lines; paintGrid reuses a picture of them while the view holds still. */
    void paintGridLayers (juce::Graphics&);
    /** Where the grid layer paints: right of the keyboard, below the grid's top. */
    juce::Rectangle<int> gridLayerArea() const noexcept;
    /** The 3 px scale and predictor marks at the grid's left edge (over the grid tiles). */
    void paintScaleStripes (juce::Graphics&);
    /** scrollY rounded to the whole pixel the tiles are drawn at. */
    float tiledScrollY() const noexcept;
    void paintLinkedInstanceNotes (juce::Graphics&);
    void paintSpectrogram (juce::Graphics&);
    void paintImageOverlay (juce::Graphics&);
    void paintRuler (juce::Graphics&);
    void paintToolbar (juce::Graphics&);
    void paintMarkerBand (juce::Graphics&);
    void paintNavigatorStrip (juce::Graphics&);
    void paintLoopEndMarker (juce::Graphics&);
    void paintToolButtons (juce::Graphics&);
    void paintCameraPath (juce::Graphics&);
    void paintNoteLayer (juce::Graphics&);
    /** One note as a bar, width-following bar or pitch ribbon with label, LFO overlay and
        handles (view/NotePainter*.cpp). Work is bounded by the note's visible part. */
    void paintNote (juce::Graphics&, const NoteData&, bool selected);
    void paintBezierHandles (juce::Graphics&, const NoteData&, bool selected);
    /** A note's row name at its left end (kept inside the view for long notes). */
    void paintNoteLabel (juce::Graphics&, const NoteData&);
    /** How far above and below its curve a note's marks may reach, in pixels. */
    float noteMarkMargin (float rowH, float widthFactor) const noexcept;
    /** Every visible note's label, over the notes: labels follow the view's edge, so they
        are not part of the note tiles. */
    void paintNoteLabels (juce::Graphics&);
    /** Draws `area` (the grid's part of the screen) from a tile cache, painting missing tiles
        with `painter` at a view placed on each tile (view/TiledPainting.cpp). */
    void paintTiled (juce::Graphics&, vt::roll::TiledLayerCache&, juce::Rectangle<int> area,
                     const std::function<void (juce::Graphics&)>& painter);
    /** True when this paint may bake the notes into the grid's tiles (nothing between the
        two layers shows over the grid): one copy per frame instead of a copy and a blend. */
    bool notesCanJoinGridTiles();
    /** Per paint: the note layer's inputs compared with the last paint's, ranges computed once. */
    void prepareNoteLayer();
    /** The cached part of the note layer: baselines, pitch-wheel overlays, notes, segment
        highlight, points, end knobs, LFO preview (view/NoteLayerPainter.cpp). */
    void paintNotesAndMarks (juce::Graphics&);
    /** The notes the note layer's painters walk: while the layer is painted from its cache,
        only those that can reach the grid's area and the selected ones; otherwise all. */
    vt::roll::NotesToPaint notesToPaint() const noexcept { return { notes, notesPicked }; }
    void paintChopCurves (juce::Graphics&);
    void paintPitchWheelOverlay (juce::Graphics&, const NoteData&, const std::vector<NoteData>& allNotes);
    NotePaintSettings notePaint;
    void paintSideActionBar (juce::Graphics&);
    void paintMarquee (juce::Graphics&);
    void paintNotesSelectionBox (juce::Graphics&);
    void paintPointsSelectionBox (juce::Graphics&);
    void paintCutLine (juce::Graphics&);
    void paintStrokePreview (juce::Graphics&);
    void paintBrushStrokePreview (juce::Graphics&);
    void paintAudioTraceCandidates (juce::Graphics&);
    void paintJoinPulse (juce::Graphics&);
    void paintChordStampGhost (juce::Graphics&);
    void paintPatternGhost (juce::Graphics&);
    void paintStampPanel (juce::Graphics&);
    void paintPerformOverlay (juce::Graphics&);
    void paintTriggerPlayheads (juce::Graphics&);
    void paintPlayheadRunner (juce::Graphics&);
    void paintGamepadCursor (juce::Graphics&);
    void paintAudioScanCards (juce::Graphics&);
    /** The scan's progress card while it runs, its failure card after it ran out of memory,
        else nothing (AudioScanCards.cpp). */
    juce::Rectangle<float> scanNoticeCard() const;
    /** The floating scan panel (panels/ScanOverlayPainter.cpp); stores scanPanelBounds. */
    void paintScanPanel (juce::Graphics&);
    void paintCrosshair (juce::Graphics&);
    void paintKeyboard (juce::Graphics&);
    /** Keys with a non-ghost note under a playhead (the trigger voices' in poly mode), once per paint. */
    std::array<bool, 128> buildSoundingKeys() const;
    /** Repaints the keyboard column when the keys lit for the notes under the playhead (or the
        trigger playheads) differ from those it last served: the playhead's own repaints leave
        the column alone. The editor's timer calls it after moving the playhead. */
    void serveSoundingKeys();
    /** Places the computer-keyboard panel again when its share of the room changed (another
        panel opened, folded or closed). */
    void servePanelShares();
    juce::Rectangle<int> servedKeyboardRoom; ///< the computer-keyboard panel's share of the room, as last served
    /** The reference pitch class of the tuning labels: the active note's, else the lowest selected. */
    int tuningReferencePitchClass() const;
    void paintExpressionPanel (juce::Graphics&);
    /** The bottom-centre playback panel (view/PlaybackPanelPainter.cpp); sets playbackPanelDrawn. */
    void paintPlaybackPanel (juce::Graphics&);
    void paintStatusChips (juce::Graphics&);
    void paintImageOverlayPanel (juce::Graphics&);
    void paintCornerButtons (juce::Graphics&);
    void paintShortcutButton (juce::Graphics&);
    // (paintCustomChordEditor, with the Stamp panel's members)
    void paintSaveAsPatternPanel (juce::Graphics&);
    void paintNoteDesignPanel (juce::Graphics&);
    void paintDesignPanel (juce::Graphics&);
    void paintExportPanel (juce::Graphics&);
    void paintDisabledVeil (juce::Graphics&);
    void paintHintBanner (juce::Graphics&);
    void paintSegmentHoldRing (juce::Graphics&);
    void paintHeldSegmentEnds (juce::Graphics&);
    void paintKeyboardWarning (juce::Graphics&);
    /** Where the computer keyboard's warning stands while it shows, else nothing (CanvasNotices.cpp). */
    juce::Rectangle<float> keyboardWarningArea() const;
    void paintShortcutOverlay (juce::Graphics&);
    void paintFileDropOverlay (juce::Graphics&);
    void paintHelpOverlay (juce::Graphics&);
    void paintPreferencesPanel (juce::Graphics&);
    void paintCameraSettingsPanel (juce::Graphics&);
    void paintFloatingNavigator (juce::Graphics&);
    void paintLinkPanel (juce::Graphics&);
    void paintSynthSwapCard (juce::Graphics&);
    void paintMergeDragPreview (juce::Graphics&);
    void paintMpeDefaultsPanel (juce::Graphics&);
    void paintMpeRecordingPanel (juce::Graphics&);
    void paintTuningSnapPanel (juce::Graphics&);
    void paintSetPitchEditor (juce::Graphics&);
    void paintPlaybackSettingsPanel (juce::Graphics&);
    // Cards drawn at the place their own layout gives them (with the pointer's place on that
    // drawing for their hover looks); the painters above draw them where their fit shows them.
    void paintHelpCard (juce::Graphics&);
    void paintExportCard (juce::Graphics&);
    void paintSetPitchCard (juce::Graphics&);
    void paintMpeRecordingCard (juce::Graphics&, juce::Point<float> mouse);
    void paintMpeDefaultsCard (juce::Graphics&, juce::Point<float> mouse);
    void paintTuningSnapCard (juce::Graphics&, juce::Point<float> mouse);

    // ======== Link panel, merge drag, rename and synth swap (panels/LinkPanel*.cpp) ========

    /** Each returns true when it claimed the press, drag or release. */
    bool handleSynthSwapPress (juce::Point<float>);
    bool handleLinkPanelPress (juce::Point<float>);
    bool handleLinkPanelDoubleClick (juce::Point<float>);
    bool dragMerge (juce::Point<float>);
    bool releaseMerge (juce::Point<float>);
    void showInstanceRenameEditor();
    /** Keeps the rename field over the own row as the Link panel is shown (hidden while scrolled away). */
    void placeRenameEditor();
    void commitInstanceRename (bool commit);
    /** Appends copies of the notes with fresh ids in one store call and one undo step. */
    void mergeNotesFromInstance (const std::vector<NoteData>& notesToMerge);
    /** A short warning under the Link panel that the roll's timer fades out. */
    void showLinkNotice (const juce::String&);
    vt::roll::LinkPanelLayout currentLinkPanelLayout (int otherInstances) const;
    vt::roll::SynthSwapCardLayout currentSynthSwapLayout() const;

    // ======== Export panel and MIDI drag-out (panels/ExportPanel*.cpp) ========

    juce::Rectangle<int> getExportPanelBounds() const noexcept;
    vt::roll::ExportPanelLayout currentExportPanelLayout() const noexcept;
    /** Where the open panel stands in the roll's room now; Cancel and the button beside it are
        its finishing row. */
    vt::roll::CardFit exportPanelFit() const;
    /** The chosen MIDI format, or for "follow" the one the processor's output mode plays. */
    int resolveExportMidiFormat() const noexcept;
    /** A hosted instrument is loaded or the built-in one is chosen. */
    bool isAudioExportAvailable() const noexcept;
    /** The MPE settings of the panel's MIDI tab, as the MPE writer takes them. */
    vt::files::MpeExportOptions exportMpeOptions() const noexcept;
    /** While the panel is open these take every event; false when it is closed. */
    bool pressExportPanel (const PointerEvent&);
    bool hoverExportPanel (const PointerEvent&);
    bool dragExportPanel (const PointerEvent&);
    bool releaseExportPanel();

    // ======== Chrome: toolbar, side bar, chips, markers, banners, tool art (view/*Painter.cpp, view/ToolIcons.cpp, view/HintBanners.cpp) ========

    /** Builds the tool icons, hint icons and cursors from the embedded artwork (missing art stays empty). */
    void createToolIcons();
    /** The cursor of the current tool. */
    juce::MouseCursor getToolCursor() const;
    /** The status bar's hint for what the pointer is over or the current tool, and its icon (null: none). */
    void getToolHintText (juce::String& text, const juce::Image*& icon) const;
    /** The collapsible playback panel at the bottom centre. */
    juce::Rectangle<int> getPlaybackPanelBounds() const;
    /** The playback panel where it is drawn (it is left out where the roll cannot hold it whole),
        else empty. */
    juce::Rectangle<int> shownPlaybackPanelBounds() const;
    /** Where the loop end flag stands, or would stand with the marker switched on. */
    double getLoopMarkerBeat() const;
    /** Where a trigger cue without an end of its own stops: the manual loop end when set,
        else the last note's end rounded up to a bar (16 with no notes). */
    double getLoopEndBeat() const;
    /** The part of the grid not covered by the keyboard or the expression panel. */
    juce::Rectangle<float> visibleGridArea() const;
    /** Refreshes the navigator's pitch range when the sketch changed since the last time. */
    void updateNavigatorPitchRange();
    /** The docked strip's 5-pixel marker for a beat; empty when not docked or out of range. */
    juce::Rectangle<int> getNavigatorMarkerBounds (double beat) const;
    /** The view box and playhead over a navigator map; stores navigatorViewBox. */
    void paintNavigatorViewBox (juce::Graphics&, juce::Rectangle<float> map, double startBeat, double endBeat, int low, int high, bool floating);
    /** The y of a continuous pitch: whole pitches at their row centres. */
    float continuousPitchY (double pitch) const noexcept;
    /** The Perform tool's status pill text for the current state. */
    juce::String getPerformPillText() const;
    void showStuckNotesHint();
    void showPolyphonyHint();
    void showOutputDisabledHint();
    void showPauseDawHint();
    /** In the standalone application with no audio device open nothing plays: says so, and where to choose one. */
    void showNoAudioDeviceHint();
    void showPitchModeHint();
    /** One step of the banner's rise and fade (the editor's timer, every tick). */
    void fadeHintBanner();

    // ======== Pointer input (tools/PointerDispatch.cpp) ========

    void mouseMove (const juce::MouseEvent&) override;
    /** A status text names a control under the pointer; it goes when the pointer leaves. */
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    /** Coming into view, the roll refuses presses that went down before (see PressGuard). */
    void visibilityChanged() override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseMagnify (const juce::MouseEvent&, float scaleFactor) override;
    void onPress (const PointerEvent&);
    void onDrag (const PointerEvent&);
    void onRelease (const PointerEvent&);
    void onMove (const PointerEvent&);
    /** Sends the current expression (pan CC10, slide CC74, pressure) on a channel 1..16. */
    void sendExpressionPreview (int channel);

    // ======== Hit testing (tools/HitTestQueries.cpp; the arithmetic is tools/HitTesting.cpp) ========

    int noteIdAt (float x, float y, bool curveOnly, bool includeGhosts) const noexcept;
    int noteStartEdgeAt (float x, float y) const noexcept;
    int noteEndEdgeAt (float x, float y) const noexcept;
    int endKnobAt (float x, float y) const noexcept;
    std::pair<int, int> pitchPointAt (float x, float y) const noexcept;
    int bezierHandleAt (int noteId, float x, float y, bool& isInHandle) const noexcept;
    std::pair<int, int> pitchSegmentAt (float x, float y) const noexcept;
    /** A pitch segment under an LFO span, hit on its plain (unmodulated) curve: (note, first point). */
    std::pair<int, int> lfoEdgeAt (float x, float y) const noexcept;
    std::pair<int, int> lfoSegmentAt (float x, float y) const noexcept;
    bool isNoteAt (int pitch, double beat) const noexcept;
    bool playheadHitTest (float x, float y) const noexcept;
    double snapBeatToGrid (double beat, bool bypass) const noexcept;
    double snapBeatToGridNonNegative (double beat, bool bypass) const noexcept;
    bool isNoteSelected (int noteId) const noexcept;
    bool isPitchPointSelected (int noteId, int pointIndex) const noexcept;
    const NoteData* findRollNote (int noteId) const noexcept;

    // ======== Pencil (tools/PencilTool.cpp, tools/PencilMove.cpp, tools/PencilResize.cpp) ========

    /** A left or middle press on the grid with the Pencil; always ends the press. */
    void pencilPress (const PointerEvent&);
    /** A drag while one of the Pencil's states is set; false when none is. */
    bool pencilDrag (const PointerEvent&);
    void pencilRelease (const PointerEvent&);

    // ======== Pitch curves: point drags, Point tool, handles and bends (tools/PointDrag*.cpp,
    //          tools/PointTool.cpp, tools/BezierGestures.cpp, tools/LfoRegeneration.cpp) ========

    /** The curve steps of a left press in the note grid (handles, Alt shaping, segments, a
        single point); true when one took the press. The Pencil's note steps follow otherwise. */
    bool curvePress (const PointerEvent&);
    /** A left press with the Point tool; always ends the press. */
    void pointToolPress (const PointerEvent&);
    /** A middle press on a point or segment (handles, straighten, bend); false elsewhere. */
    bool curveMiddlePress (const PointerEvent&);
    /** Drags served before the Pencil's: the pending segment press, handles and bends. */
    bool curveDragBeforePencil (const PointerEvent&);
    /** Drags served after the Pencil's: the point drag, the point box and point marquee. */
    bool curveDragAfterPencil (const PointerEvent&);
    void curveRelease (const PointerEvent&);
    void clearCurveDragStates();
    /** Adds a point at (t, value); an empty curve gets its start and automatic end too. */
    void addPitchPointToNote (int noteId, double t, double value);
    /** Re-anchors a note's pitch (or expression) LFO segments on its current curve and
        generates their points again, in one store change. */
    void regeneratePitchLfos (int noteId);
    void regenerateExprLfos (int noteId);
    /** The selected points' box handle under the pointer, 0..8, or -1. */
    int hitTestPointSelectionHandle (float x, float y) const;
    vt::roll::SelectionBounds getSelectedPointsBounds() const;
    /** The output's pitch-bend range in semitones (48 without a processor). */
    int outputBendRangeForCurves() const;

    // ======== The note and pitch-point menus (tools/CurveMenus.cpp, tools/CurveMenuActions.cpp) ========

    void showMultiNoteMenu (int noteId);
    void onSelectionContextMenuResult (int itemId, int noteId);
    void showGhostNoteMenu (int noteId);
    void onGhostNoteMenuResult (int itemId, int noteId);
    /** Point tool, several points selected, a right press beside the points and LFO bands:
        the Join Points menu opens; true when it did (tools/JoinPointsMenu.cpp). */
    bool offerJoinPoints (float x, float y);
    void onJoinPointsMenuResult (int itemId);
    void showPitchPointMenu (int noteId, int pointIndex, float x, float y);
    /** Acts on a pitch-point menu choice for the points the menu was built for. */
    void onPitchPointMenuResult (int itemId, const std::set<std::pair<int, int>>& menuPoints);
    /** The menu of an expression LFO segment (the expression panel's right press): it acts
        on that note's expression LFO list, never on its pitch LFOs. */
    void showExprLfoMenu (int noteId, int segmentIndex, juce::Point<float> at);
    void onExprLfoMenuResult (int itemId, int noteId, int segmentIndex);

    // ======== Pitch LFO dialog (transforms/PitchLfoTransform.cpp) ========

    /** Opens the LFO dialog over pitch points first..last of a note (an LFO spanning exactly
        them is edited); its previews show in the note until Apply, Bake or Cancel. */
    void showPitchLfoDialog (int noteId, int firstIndex, int lastIndex);
    /** After a point of the dialog's note moved: its anchors follow and the dialog previews again. */
    void followLfoDialogAnchors (int noteId, int pointIndex);
    /** A point of the dialog's note outside its range moved: the dialog's copies take it. */
    void keepOutsideEdit (int shownIndex, int shownCount);
    /** After handles of the dialog's note changed: the dialog's copies take the new shapes. */
    void followLfoDialogShape (int noteId);
    /** Hands the dialog a base curve over lfoBasePoints and the anchors' times and values. */
    void refreshLfoDialogBase();
    /** The popup of a pitch LFO segment: "Edit LFO", "Bake LFO to Points", "Delete LFO". */
    void showPitchLfoMenu (int noteId, int segmentIndex, juce::Point<float> at);
    void onPitchLfoMenuResult (int itemId, int noteId, int segmentIndex);
    /** Repeats the last applied LFO on the selected notes; true when a note changed. */
    bool quickLfo();

    // ======== Expression and lane LFO dialogs (transforms/ExpressionLfoTransform.cpp,
    //          transforms/LaneLfoTransform.cpp) ========

    /** The LFO dialog over points first..last of a note's expression curve (1 pressure,
        2 slide, 3 pan). */
    void showExpressionLfoDialog (int noteId, int curve, int firstIndex, int lastIndex);
    /** "Edit LFO" of an expression LFO segment: the segment leaves its list while the dialog
        edits it, and comes back unchanged on Cancel or a launch that opens nothing. */
    void editExpressionLfo (int noteId, int segmentIndex);
    void showLaneLfoDialog (int laneId, int firstIndex, int lastIndex);
    void editLaneLfo (int laneId, int segmentIndex);
    /** The popup of a lane LFO segment: "Edit LFO...", "Bake LFO to Points", "Delete LFO". */
    void showLaneLfoMenu (int laneId, int segmentIndex, juce::Point<float> at);
    void onLaneLfoMenuResult (int itemId, int laneId, int segmentIndex);

    // ======== Arpeggiate, unison and ramp (transforms/ArpTransform.cpp,
    //          transforms/UnisonTransform.cpp, transforms/RampTransform.cpp) ========

    void showArpDialog();
    void showUnisonDialog();
    void showRampDialog();
    /** Writes a ramp with the last applied settings into every selected note; true when a
        note changed (one undo step then, none otherwise). */
    bool quickRamp();

    // ======== Tuning Snap of edited notes (commands/TuningSnapApply.cpp) ========

    /** Loads the tuning at tuningIndex (built-in tunings, then the user's); false when none is there. */
    bool loadSelectedTuning();
    /** With Tuning Snap on, retunes the notes' curves to the selected tuning (no undo step). */
    void applyTuningSnapToNote (int noteId);
    void applyTuningSnapToNotes (const std::set<int>& noteIds);
    /** One drag step's moves, retuned in the same store change while Tuning Snap is on. */
    void moveNotesWithTuningSnap (const std::vector<NoteMoveTarget>& targets);

    // ======== Settings panels (panels/settings/*.cpp) ========

    /** Opens Playback Settings with its two fields showing the values in force. */
    void openPlaybackSettings();
    /** Applies the two fields (values of at least 1, bounded) when asked, then closes. */
    void closePlaybackSettings (bool apply);
    /** Places the Playback Settings fields where the card shows them. */
    void placePlaybackSettingsFields();
    /** Places the text fields of the open cards where their cards show them now: after a
        resize, a scroll of a card and a change of the room; a field its card's scrolled part
        hides is hidden (SetPitchEditor.cpp). */
    void placeCardFields();
    /** Opens or closes the Tuning Snap panel; opening builds the tuning list afresh. */
    void toggleTuningSnapPanel();
    /** Reads the built-in and the user's tunings into the cached list. */
    void rebuildTuningList();
    /** Changes the interface scale (100, 125 or 150 per cent) and resizes the window to match. */
    void applyUiScale (int percent);

    // ======== Design panels (panels/design/*.cpp) ========

    /** Shows the Note Design panel for a note (the note and selection menus' "Change Design"). */
    void openNoteDesign (int noteId, bool fromSelectionMenu);
    /** Makes the note's design the one new notes get; other default-design notes follow its colours. */
    void loadNoteDesign (int noteId);

    // ======== Set Pitch editor (tools/SetPitchEditor.cpp, tools/SetPitchEditorPainter.cpp) ========

    void openSetPitchEditor (const std::set<std::pair<int, int>>& points, const std::set<int>& noteIds);
    /** Applies the entry and closes; a refused entry keeps the editor open with its error. */
    bool applySetPitch();
    void closeSetPitchEditor();
    /** Every press while the editor is open ends here. */
    bool setPitchEditorPress (const PointerEvent&);
    /** Where the open editor stands in the roll's room now; Cancel and Apply are its finishing row. */
    vt::roll::CardFit setPitchEditorFit() const;
    /** The entry field the open editor's mode shows (note or frequency); none while closed. */
    juce::TextEditor* setPitchEntryField() const noexcept;

    // ======== Stamp panel, chord ghost and custom chords (panels/StampPanel*.cpp, panels/CustomChordEditor*.cpp) ========

    vt::roll::StampPanelLayout stampPanelLayout() const;
    /** The Stamp panel laid out in a part of the roll's room (where it would stand there). */
    vt::roll::StampPanelLayout stampPanelLayoutIn (juce::Rectangle<int> room) const;
    /** With the Stamp tool: the custom chord editor's presses and a custom chip's menu. */
    bool pressStampOverlay (const PointerEvent&);
    /** A press inside the Stamp panel (before the grid's); true when it took it. */
    bool pressStampPanel (const PointerEvent&);
    /** Panel, gate and chord editor drags; true when one is running. */
    bool dragStampPanel (const PointerEvent&);
    void releaseStampPanel();
    /** Shows the chord-name texts the ghost's box shows: {family + " › ", note, chord and length}. */
    std::pair<juce::String, juce::String> chordGhostTexts (int row, double lengthBeats) const;
    void openCustomChordEditor (int index);
    bool handleCustomChordEditorClick (float x, float y);
    bool dragCustomChordEditor (float x, float y);
    /** The editor and its veil, in a layer of their own over the Stamp panel and the corner buttons. */
    void paintCustomChordEditor (juce::Graphics&);
    /** Stores the editor's chord (new or edited) and closes; nothing without a name and two intervals. */
    void saveCustomChordEditor();
    /** Whether the editor is on screen: open, with the Stamp tool on its Chords page. */
    bool customChordEditorShown() const noexcept;
    /** While the editor is shown it takes every key: a printable one opens the name prompt with
        the character typed after the name, Escape closes as Cancel does, Return saves when Save
        is enabled. False while it is not shown. */
    bool customChordEditorKey (const juce::KeyPress&);
    void deleteCustomChord (int index);
    void showCustomChordMenu (int index, juce::Point<float> at);

    // ======== Patterns: browser, placement and Save as Pattern (panels/PatternBrowser*.cpp, panels/SaveAsPatternPanel.cpp) ========

    void paintPatternBrowser (juce::Graphics&, juce::Rectangle<float> area);
    /** The library's patterns the search text and tag filter let through (cached). */
    const std::vector<int>& currentPatternResults();
    /** The browser laid out in the Patterns page's area, scrolled as far as its cards go at
        most: the one layout its painter, presses and wheel share. */
    vt::roll::PatternBrowserLayout patternBrowserLayout() const;
    /** How many patterns the search text and tag filter let through. */
    int patternResultCount() const;
    /** How far below the top of the Patterns page's browser area what it shows ends, where that
        is before the page's end (no cards: a note only); nothing where it reaches the end. */
    std::optional<float> patternsPageContentEnd() const;
    bool pressPatternBrowser (const PointerEvent&);
    /** The wheel over the Patterns page: its cards scroll while they can move that way; at
        their end a page taller than the room scrolls instead. True when the list took it. */
    bool wheelPatternList (juce::Point<float>, float deltaY);
    void removePatternSearchEditor();
    void showPatternMenu (int patternIndex, juce::Point<float> at);
    void onPatternMenuResult (int itemId, int patternIndex);
    /** Builds the pending pattern from the selection and opens the Save as Pattern panel. */
    void openPatternNameEditor();
    void closePatternNameEditor();
    /** Names, tags and saves the pending pattern, then closes the panel. */
    void savePendingPattern();
    bool pressSaveAsPatternPanel (const PointerEvent&);
    /** A prompt through the prompt seam with a named, labelled field; done runs only on OK.
        With typingOn the initial text is what the user has begun typing: the field shows it
        unselected with the caret at its end, so further keys go on from there. */
    void promptForField (const juce::String& title, const juce::String& message, const juce::String& fieldName,
                         const juce::String& label, const juce::String& initial, std::function<void (const juce::String&)> done,
                         bool typingOn = false);

    // ======== Set Pitch prompt (commands/SetPitchPrompt.cpp) ========

    /** Asks for one target pitch for the selected notes (the selection menu's "Set Pitch..."). */
    void openSetPitchPrompt();
    /** OK with the typed text: notes without a curve take the nearest pitch, curved ones a flat
        curve at the exact target; unreadable text changes nothing. */
    void onSetPitchPromptResult (const juce::String& text, const std::set<int>& noteIds);

    // ======== Right presses, erase sweep and holds (tools/RightPress.cpp, tools/EraseSweep.cpp, tools/SegmentHoldCheck.cpp) ========

    /** A right press on the grid that no panel claimed. */
    void rightPress (const PointerEvent&);
    /** Past 4 px a right drag cancels a pending menu; while erasing it deletes what it
        crosses. True when the erase sweep took the event. */
    bool rightDrag (const PointerEvent&);
    /** Quick Delete clicks, pending menus, the end of the erase sweep; true when one acted. */
    bool rightRelease (const PointerEvent&);
    /** The editor window's timer, every tick: a Quick Delete press held 250 ms opens its menu. */
    void checkLongPressMenus();
    /** The editor window's timer, every tick: a segment press held 600 ms becomes a note move. */
    void checkSegmentHold();

    // ======== Select tool, rubber band, group move and selection box (tools/SelectTool.cpp, tools/SelectionQueries.cpp, tools/NoteBoxDrag.cpp) ========

    /** The handle (0 top-left, clockwise to 7 left-middle) of the selected notes' box within
        6 px of the pointer, or -1. */
    int hitTestNoteSelectionHandle (float x, float y) const;
    vt::roll::SelectionBounds getSelectedNotesBounds() const;
    /** Selects the notes (ghosts excepted) the band between two corners touches. */
    void marqueeSelect (float x1, float y1, float x2, float y2, bool additive);
    /** A left press with the Select tool: a box handle, a selected note, else a rubber band. */
    void selectPress (const PointerEvent&);
    void startMarquee (const PointerEvent&);
    void startGroupMove (const PointerEvent&, bool duplicate);
    void startNoteBoxDrag (int handle);
    /** Band, group move and box drags; false when none is running. */
    bool selectDrag (const PointerEvent&);
    bool selectRelease (const PointerEvent&);
    /** The Pencil on the selection box (after Select All or a band); true when it took the press. */
    bool pencilPressSelectionBox (const PointerEvent&);

    // ======== Cut tool (tools/CutTool.cpp; the crossing search is tools/SliceGeometry.cpp) ========

    void cutPress (const PointerEvent&);
    bool cutDrag (const PointerEvent&);
    bool cutRelease();
    /** Splits every note the line crosses; the caller pushes the undo step. */
    void sliceNotes (float x1, float y1, float x2, float y2);
    /** A line end: snapped to the grid unless Alt, to the row centre with Shift. */
    juce::Point<float> snapSliceEnd (const PointerEvent&) const;

    // ======== Perform tool press and release (tools/PerformTool.cpp) ========

    /** A left press while the sketch plays starts a take at the playhead. */
    void performPress (const PointerEvent&);
    /** Ends a take: one note with the performed curve, selected; true when one was running. */
    bool performRelease();

    // ======== Stamp tool in the grid (tools/StampTool.cpp) ========

    /** A left press with the Stamp tool: select, move, or arm a chord at the pointer. */
    void stampPress (const PointerEvent&);
    /** Places the armed chord; the release x sets its length. True when one was placed. */
    bool stampRelease (const PointerEvent&);

    // ======== Pitch-point placement with the Pencil (tools/PointPlacement.cpp) ========

    bool addPitchPointsHeld (const juce::ModifierKeys&) const;
    /** An "Add Pitch Points" press on a note; true when the press ends there. */
    bool placePointOnNote (const PointerEvent&, int noteId);
    /** An "Add Pitch Points" press on empty grid beside the active note; true when it ends there. */
    bool placePointOnEmptyGrid (const PointerEvent&);

    // ======== Audition and undo of pointer gestures (tools/PointerAudition.cpp) ========

    /** Sounds a note as it is at a fraction of its length: bend centre, its pan, slide and
        pressure there, note-on 80 on channel 16 (a grabbed expression or pitch point). */
    void auditionNoteAt (int noteId, double t);
    /** The note's pan (CC10), slide (CC74) and pressure at a fraction, on channel 16. */
    void sendNoteExpressionPreview (int noteId, double t);
    /** Ends the previous preview note and sounds a pitch on channel 16, bent by semitones. */
    void auditionNoteOn (int pitch, double bendSemitones);
    /** A pitch-wheel on channel 16; repeated values are not resent (a fast drag cannot
        crowd the preview queue). */
    void sendPreviewBend (double semitones);
    /** Bend centre, note-off, all-sound-off and all-notes-off on channel 16. */
    void releaseAudition();
    /** Marks the press's state as the undo step of a gesture that has not edited yet. */
    void armGestureUndo() noexcept { undoPending = true; }
    /** Pushes the armed undo step, once, just before a gesture's first edit. */
    void commitGestureUndo();

    // ======== Hover, wheel and double click (tools/HoverFeedback.cpp, tools/WheelZoom.cpp) ========

    void updateHover (float x, float y);
    /** Scroll, or zoom with Ctrl (horizontal) and Alt (vertical), around the pointer. */
    void applyWheel (const PointerEvent&, float deltaX, float deltaY, bool isSmooth = false);
    void applyPinch (const PointerEvent&, float scaleFactor);
    /** The wheel over an open overlay's list, or the Perform take's expression value; true
        when it took the wheel (tools/PanelWheel.cpp). */
    bool applyPanelWheel (const PointerEvent&, float deltaY);
    /** The top card or panel drawn over the roll at a point, where the wheel goes no further
        (the floating navigator aside); none over the bare roll. */
    std::optional<RollLayer> panelUnderWheel (juce::Point<float>) const;
    void onDoubleClick (const PointerEvent&);

    // ======== Toolbar, ruler, keyboard strip and navigator (tools/ToolbarPresses.cpp,
    //          tools/RulerPresses.cpp, tools/KeyboardStripPresses.cpp, tools/NavigatorInteraction.cpp) ========

    /** Each press returns true when it claimed the press. */
    bool pressToolbarBand (const PointerEvent&);
    bool pressToolButton (const PointerEvent&);
    bool pressPlaybackPanel (const PointerEvent&);
    /** Automatic (0) or trigger (1) playback, written to the roll and both processor flags. */
    void setPlaybackModeFromControl (int mode);
    /** Asks the audio thread to end and forget the output engine's play state at its next block. */
    void requestEngineReset();
    void showSnapMenu (juce::Rectangle<float> button);
    void showGridMenu (juce::Rectangle<float> button);
    void handleSnapMenuResult (int id);
    void handleGridMenuResult (int id);
    void toggleSnapOption (int id);
    /** Clears every ghost flag in one undo step. */
    void unghostAllNotes();
    bool pressRuler (const PointerEvent&);
    bool dragRuler (const PointerEvent&);
    bool releaseRulerMarkers();
    void releaseTimeRange();
    /** The play start marker (drawn, saved and played from). */
    void setPlayStart (double beat);
    bool pressKeyboardStrip (const PointerEvent&);
    bool pressMiddleButton (const PointerEvent&);
    bool pressGhostPaint (const PointerEvent&);
    bool dragKeyboardPanOrGhost (const PointerEvent&);
    bool releaseKeyboardPanOrGhost();
    bool hoverCursor (const PointerEvent&);
    /** Status text and cursor over the tool buttons and header controls; true when the
        pointer is in the toolbar band (tools/ToolbarHover.cpp). */
    bool hoverToolbar (const PointerEvent&);
    /** The key label of tool button k's shortcut; empty without a key. */
    juce::String toolButtonKeyLabel (int toolIndex) const;
    bool handleNavigatorClick (const PointerEvent&);
    bool handleNavigatorDrag (const PointerEvent&);
    bool releaseNavigator();
    /** Ends chrome drags whose release never arrived (called by every press). */
    void clearStaleChromeDrags();
    juce::Rectangle<float> floatingNavigatorBounds() const noexcept;

    // ======== Keys (commands/KeyDispatch.cpp) ========

    bool keyPressed (const juce::KeyPress&) override;
    bool keyStateChanged (bool isKeyDown) override;
    void modifierKeysChanged (const juce::ModifierKeys&) override;
    void focusLost (FocusChangeType) override;
    /** An open prompt's field, or the owner's dialog over the roll, keeps the keyboard: the
        roll hands it on. */
    void focusGained (FocusChangeType) override;
    /** The field of the open in-canvas prompt that takes the typing (Set Pitch's entry, the
        Save as Pattern name); none when no such prompt is open. */
    juce::TextEditor* promptFieldTakingKeys() const noexcept;
    /** The field every key goes to: an open prompt's field, else a field of the roll that has
        the keyboard (the pattern search); none when the roll's commands get the keys. */
    juce::TextEditor* textFieldTakingKeys() const noexcept;
    /** Space (Shift+Space: the Stamp tool's chord at once) as the key table runs it; true when taken. */
    bool pressSpace (bool shift);
    /** For a Space press: true when it is the key repeating while held since the press
        taken before (to be ignored); otherwise it is taken as a new press. */
    bool isHeldSpaceRepeat();
    /** Call on each key release the window sees: a Space that is up again ends its hold. */
    void forgetLiftedSpace();
    /** Whether the keyboard has pressed Space again since the Space held now was taken. */
    bool spacePressedAgainSinceTaken();
    /** The Space taken last is up: the next press is a new one. */
    void endSpaceHold();

    // ======== Shortcut actions (commands/ShortcutDispatch.cpp) ========

    /** Runs one shortcut action as its key does; false for one the roll has no key action for. */
    bool runShortcutAction (int actionId);
    /** Frames the selected notes (all notes when none is selected); nothing without notes. */
    void zoomToFit();
    /** A shown visualizer takes the lowest selected note as its focus. */
    void focusVisualizerOnSelection();

    // ======== Space and the Play button (commands/PreviewTransport.cpp) ========

    /** Starts local playback at the time range or play marker (after a count-in in the Perform
        tool or while recording is armed), stops it when it runs, or cancels a count-in. */
    void togglePreviewPlayback();
    /** Space in the roll: the host's transport with spaceBarDAW, else togglePreviewPlayback,
        or the pause hint while the host plays. Always consumed. */
    bool handleSpaceKey();
    /** How a request reaches the host's transport here: the switch's look and hint. */
    vt::roll::HostTransportRoute hostTransportRoute() const noexcept;
    /** Asks the host's transport to toggle play or to start: through the plug-in interface
        when the host offers it, else by sending Space to the host's window. False when
        neither reaches a host; then nothing was asked. Message thread. */
    bool requestHostTransport (HostTransportRequest request);
    /** Whether requestHostTransport would reach a host now. */
    bool canReachHostTransport();
    double previewStartBeat() const;
    bool isOutputSwitchedOff() const noexcept;
    bool isLocalPlaybackRunning() const noexcept;
    bool wantsCountIn() const noexcept;
    void cancelCountIn();

    // ======== Escape (commands/EscapeKey.cpp) ========

    /** Closes the innermost open panel; with none open and a processor, the panic. True when taken. */
    bool handleEscapeKey();
    /** Forgets every audition, chord preview and held key without sending anything. */
    void forgetSoundingPreviews();

    // ======== Computer-keyboard MIDI (commands/KeyboardMidiInput.cpp) ========

    /** True while keyboard MIDI is on, there is an audio side and Ctrl is not held. */
    bool keyboardMidiTakesKeys (const juce::ModifierKeys&) const noexcept;
    /** Octave keys, note keys and unmapped letters and digits; true when the key was taken. */
    bool playKeyboardMidiKey (const juce::KeyPress&);
    /** Note-offs (and recorded notes while armed) for held keys that are up now; true when any. */
    bool releaseLiftedKeyboardKeys();
    void repaintKeyboardMidi();

    // ======== Files dropped on the roll (tools/FileDrop.cpp) ========

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    /** The ghost's landing beat and octave shift for a pointer at (x, y). */
    void placeFileDrag (int x, int y);

private:
    PressGuard pressGuard;
    void moveGamepadCursor (const GamepadState&, const ButtonEdges&, double step, std::int64_t now);
    void gamepadPressA (const GamepadState&, const ButtonEdges&, float x, float y);
    void gamepadHoldA (const GamepadState&, const ButtonEdges&, double step);
    void gamepadMarquee (const GamepadState&);
    // Timer steps (view/RollTimer.cpp).
    void serveLinkMirroring();
    void serveLinkStatusFade();
    void serveHelpAnimation();
    void serveLongPress();
    void serveSegmentHold();
    void serveActiveNoteHold();
    void serveHeldSynthKeys();
    void serveAudioScan();
    bool hasPendingWork() const;

    // Chord preview steps (commands/ChordPreviewPlayback.cpp).
    void serveSpaceHold();
    void serveSpaceRelease();
    void serveArpeggioStep();
    void serveGhostPreview();
    void serveStrayPreviewNotes();
    void serveLeavingStamp();
    void startChordPreview (int pitch);
    int chordPreviewPitch();
    vt::roll::PreviewChord makeChordAt (int basePitch) const;
    void soundPreviewNote (int pitch, int channel);
    void releasePreviewNote (int pitch, int channel);
    void releaseHeldPreviewNotes();
    void releaseSingleVoices();
    void sendAllNotesOffOnMemberChannels();
    double currentTempo() const;

    // Pencil steps (tools/PencilTool.cpp, tools/PencilMove.cpp, tools/PencilResize.cpp).
    void pencilPressEmptyGrid (const PointerEvent&);
    void pencilPressNote (const PointerEvent&, int noteId);
    void pencilDragNewNote (const PointerEvent&);
    void pencilDragMove (const PointerEvent&);
    void pencilMakeCopies();
    void pressSegment (const PointerEvent&, int noteId, double fraction);
    void dragSegment (const PointerEvent&);
    void releaseSegment (const PointerEvent&);
    int outputBendRange() const;
    bool pressNoteEdgeOrKnob (const PointerEvent&);
    bool pressTailOrEndZone (const PointerEvent&, int noteId);
    void beginEndResize (int noteId);
    void dragEndKnob (const PointerEvent&);
    void dragResize (const PointerEvent&);
    void releaseEndKnob (const PointerEvent&);
    void releaseResize();
    void resetPencilState();
    void clearStaleDragStates();

    // Right presses and the erase sweep (tools/RightPress.cpp, tools/EraseSweep.cpp).
    void requestMenu (RollMenuKind);
    int multiNoteMenuTargetAt (float x, float y, int noteUnderPointer) const;
    void rightPressOnNoteOrPoint (const PointerEvent&, int noteUnderPointer);
    void openSingleNoteMenu();
    void erasePitchPoint (int noteId, int index);
    void eraseNote (int noteId);
    void startEraseSweep (bool undoAlreadyPushed);
    void eraseSweepTo (juce::Point<float>);
    bool endEraseSweep();

    // Select tool steps (tools/SelectTool.cpp, tools/NoteBoxDrag.cpp).
    void makeGroupCopies();
    // Hover over the side action bar (tools/SideBarHover.cpp); true when it took the move.
    bool hoverSideBar (const PointerEvent&);
    // The wheel over a side action bar taller than the grid scrolls it (tools/SideBarWheel.cpp);
    // true when the bar took the wheel.
    bool wheelSideBar (const PointerEvent&, float deltaY, bool isSmooth);
    // CC-lane points following a note move (tools/LaneFollow.cpp).
    void resetLaneFollow() noexcept;
    /** Moves the captured lane points by `offset` beats; `starts` are the moved notes' ids
        and start beats at the press. */
    void moveLanePointsAlong (const std::vector<std::pair<int, double>>& starts, double offset);
    // Stamp chord wheel and patterns (tools/StampWheel.cpp).
    bool stampWheel (const PointerEvent&, float dx, float dy);
    void dragGroupMove (const PointerEvent&);
    void dragNoteBox (const PointerEvent&);

    // Stamp steps (tools/StampTool.cpp).
    void toggleNoteInSelection (int noteId);
    void placeStampChord (double length);
    // Stamp notes (tools/StampNotes.cpp).
    struct StampPlanNote
    {
        NoteData note;
        bool arpeggiated = false, bass = false;
    };
    /** The notes a chord stamp at a beat and row writes (pitch, start, length, velocity). */
    std::vector<StampPlanNote> planStampChord (double beat, int row, double length) const;
    /** The chord ghost's plan and the anchor, length and settings it was made for. */
    std::optional<std::pair<std::array<double, 16>, std::vector<StampPlanNote>>> chordGhostCache;
    /** Gives a new note what a drawn note gets: expression defaults, the current design and
        the row's automatic colour. */
    void styleNewNote (NoteData& note, bool expressionDefaults) const;

    // Point placement steps (tools/PointPlacement.cpp).
    double pointValueAt (const NoteData&, float y, bool ctrl) const;
    void insertPlacedPoint (int noteId, double t, double value);
    bool dragPlacedPoint (const PointerEvent&);
    void resetPointPlacement() noexcept;

    // Count-in and Perform (commands/CountIn.cpp, tools/PerformRecording.cpp).
    void serveCountIn();
    bool servePerformRecording();
    void commitPerformPass();
    /** Turns the take into a note ending at `endBeat`; returns its id, or -1 (tools/PerformTool.cpp). */
    int commitPerformTake (double endBeat, bool withExpression, bool selectNote);
    /** The take's performed expression level as the note's curve of the performed kind. */
    void writePerformedExpression (NoteData&, double first, double span) const;
    /** After another tool was chosen mid-take: keeps the take as a release would, ends the audition. */
    void finishPerformTakeOnToolChange();
    double performPitchAt (float y) const;

    // Link panel steps (panels/LinkPanelPresses.cpp).
    void openSynthSwap (InstanceId target);
    void pressLinkMidi (InstanceId target);
    void startMergeDrag (const InstanceSummary& source, juce::Point<float>);

    // Side bar flip buttons' slide-out (view/SideActionBarPainter.cpp).
    void stepFlipAnimation (double nowMs);
    void showHint (const juce::String& title, const juce::String& subtitle);
    /** Empties the rectangles of chrome layers a paint may skip, so no click finds a hidden control. */
    void clearSkippableChromeRects();

    // Toolbar, ruler, keyboard strip and navigator steps (tools/*Presses.cpp, tools/NavigatorInteraction.cpp).
    void showPopup (const juce::PopupMenu&, juce::Rectangle<float> button, int minimumWidth, std::function<void (int)> done);
    void askCustomPitchDivision();
    void setTriggerPlaybackMode (bool on);
    double rulerBeatAt (float x, bool altHeld) const;
    bool pressCueMarkers (float x, bool altHeld);
    void publishDialogCues();
    void soundKeyboardPitch (int pitch);
    void paintGhostAt (juce::Point<float>);
    void dragViewPan (const PointerEvent&);
    bool inDockedStrip (float y) const noexcept;
    juce::Rectangle<float> navigatorMap() const noexcept;
    std::pair<int, int> navigatorMapRange();
    bool clickFloatingNavigator (juce::Point<float>);
    bool clickDockedNavigator (juce::Point<float>);
    void beginViewBoxGesture (juce::Point<float>, int part);
    void dragNavigatorView (juce::Point<float>);
    void resizeNavigatorView (juce::Point<float>);

    // Paint steps (view/PaintPipeline.cpp).
    void keepTimelineInStep();
    void applyCameraForPaint();
    void paintLayer (juce::Graphics&, RollLayer);
    void createCardStack();
    void detachCardStack();
    std::vector<juce::Component*> cardFields (RollLayer) const;
    void arrangeCardFields();

    std::unique_ptr<RollEnvironment> environment;
    std::unique_ptr<PreviewSink> processorSink;
    PreviewOutbox previewOutbox;
    int lastPreviewBendValue = -1; ///< the last pitch-wheel sent on channel 16 (-1: none)

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoRollEditor)
};

/** The MIDI note a computer key plays on this roll (its octave, the global layout), or -1. */
int keyToMidiNote (const PianoRollEditor& roll, int keyCode);
