#pragma once
#include <atomic>
#include <functional>

namespace juce
{
class Component;
class File;
}

class AudioScan;
class SketchStore;
class VeltrancioAudioProcessor;

/** The roll's links to the processor and the callbacks its owner fills. Flags are the
    processor's atomics; the roll reads them with atomic loads and never writes the
    host-playing or processing-suspended flags. */
struct RollLinks
{
    explicit RollLinks (SketchStore& store) : sketchStore (&store) {}

    SketchStore* sketchStore;
    VeltrancioAudioProcessor* processor = nullptr;
    AudioScan* audioScan = nullptr;
    const std::atomic<bool>* hostPlayingFlag = nullptr;
    const std::atomic<bool>* outputDisabledFlag = nullptr; ///< processing suspended
    std::atomic<bool>* outputEnabledFlag = nullptr;
    const std::atomic<double>* hostBpm = nullptr;

    std::function<void (double startBeat)> onTransportRequest;
    std::function<void (int kind)> onExportMidi;
    std::function<void()> onExportAudio;
    std::function<void()> onSaveSketch;
    std::function<void()> onCloseHostedEditor;
    /** Writes the hosted instrument's state to the desktop dump file (nothing without one). */
    std::function<void()> onSaveHostedInstrumentState;
    /** A dropped image goes the File menu's way: true when it was placed (or refused with a
        message), false when it cannot be decoded. */
    std::function<bool (const juce::File&)> onDropImage;
    /** A dropped audio file: the scan question of the File menu. */
    std::function<void (const juce::File&)> onDropAudio;
    /** The owner's open dialog that covers the roll and keeps the keyboard (none: null). */
    std::function<juce::Component*()> dialogTakingKeys;
    /** Takes the window's new size limits after an interface scale change, for an owner that
        keeps its window's limits itself (none: a resizable window around the roll takes them). */
    std::function<void (int minWidth, int minHeight, int maxWidth, int maxHeight)> setWindowLimits;
};
