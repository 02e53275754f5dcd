#pragma once
#include "model/NoteData.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

/** The settings of one offline render. */
struct RenderSettings
{
    double sampleRate = 44100.0;
    std::int32_t blockSize = 512;
    double tempoBpm = 120.0;
    double startBeat = 0.0;
    double endBeat = 16.0;
    double tailSeconds = 2.0;
    std::int32_t bitsPerSample = 24;
};

/** Renders one block of an instrument from the block's MIDI into a cleared buffer. */
using RenderCallback = std::function<void (juce::AudioBuffer<float>&, juce::MidiBuffer&)>;

/** Frames a render of these settings writes: (tail + beats × 60 ÷ tempo) × rate, truncated.
    A tempo that is not a positive number counts as 120; the tail is clamped to 0..600 s. */
std::int64_t renderLengthInFrames (const RenderSettings&);

/** Renders the notes (chopped notes are expanded, as playback does) through the instrument
    into a stereo WAV file: the notes play as MPE from startBeat, are released in the first
    block at or after endBeat, and the tail rings out. The file is written beside the target
    under a temporary name and renamed into place when complete. False, with no file, when it
    cannot be written, the instrument throws, or `cancel` becomes true. */
bool renderSketchToWav (const juce::File& outputFile, RenderCallback instrument, const std::vector<NoteData>& notes,
                        const RenderSettings& settings, const std::atomic<bool>* cancel = nullptr);

/** The render folder "Veltrancio_AudioExport" in the temporary folder (created here). */
juce::File getAudioExportFolder();
/** "Veltrancio_render_" + milliseconds since 1970 + ".wav" in the render folder. */
juce::File makeRenderFilePath();
/** Deletes every "Veltrancio_render_*.wav" directly inside the render folder. */
void deleteOldRenders();

/** The render's end beat from the roll's playback end: that value, unless it is above
    100,000 (the loop marker is off); then the last note end rounded up to 4 beats, at
    least 16. */
double computeRenderEndBeat (double playbackEndBeat, const std::vector<NoteData>& notes);
