#include "files/OfflineRender.h"

#include "model/ChopExpansion.h"
#include "platform/SpecialFolders.h"
#include "playback/MpeOutputEngine.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>

namespace
{
double usableTempo (double bpm) noexcept { return std::isfinite (bpm) && bpm > 0.0 ? bpm : 120.0; }

std::unique_ptr<juce::AudioFormatWriter> createWavWriter (const juce::File& file, const RenderSettings& s)
{
    auto stream = std::make_unique<juce::FileOutputStream> (file, 32768);
    if (stream->failedToOpen())
        return nullptr;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), s.sampleRate, 2, s.bitsPerSample, {}, 0));
    if (writer != nullptr)
        stream.release(); // the writer owns it now
    return writer;
}

/** Renders every block into the writer; false when the instrument throws, a write fails or
    the render is cancelled. */
bool renderBlocks (juce::AudioFormatWriter& writer, const RenderCallback& instrument, const std::vector<NoteData>& notes,
                   const RenderSettings& s, const std::atomic<bool>* cancel)
{
    MpeOutputEngine engine;
    engine.prepare (std::max<std::size_t> (notes.size(), MpeOutputEngine::defaultNoteCapacity));
    const auto total = renderLengthInFrames (s);
    const int blockSize = std::max (1, s.blockSize);
    const double beatsPerSecond = usableTempo (s.tempoBpm) / 60.0;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (65536);

    // The notes play up to the first frame at or after the end beat (a hair of rounding spared);
    // there everything still sounding is released, inside its block, and nothing starts.
    const double beatsLong = std::isfinite (s.endBeat - s.startBeat) ? std::max (0.0, s.endBeat - s.startBeat) : 0.0;
    const auto musicFrames = static_cast<std::int64_t> (
        std::min ((double) total, std::max (0.0, std::ceil (beatsLong / beatsPerSecond * s.sampleRate - 1e-7))));

    std::int64_t position = 0;
    double beat = s.startBeat;
    while (position < total)
    {
        if (cancel != nullptr && cancel->load())
            return false;
        const int n = static_cast<int> (std::min<std::int64_t> (total - position, blockSize));
        // From the frame count, so no rounding builds up over a long render.
        const double nextBeat = s.startBeat + static_cast<double> (position + n) / s.sampleRate * beatsPerSecond;
        buffer.clear();
        midi.clear();
        const auto playedHere = static_cast<int> (std::clamp<std::int64_t> (musicFrames - position, 0, n));
        if (playedHere > 0)
            engine.renderBlock (midi, notes, beat, playedHere < n || position + n == musicFrames ? s.endBeat : nextBeat,
                                playedHere, true);
        if (playedHere < n)
            engine.renderStretch (midi, playedHere, notes, s.endBeat, nextBeat, n - playedHere, false, false);
        try
        {
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, n);
            instrument (block, midi);
        }
        catch (...)
        {
            return false;
        }
        if (! writer.writeFromAudioSampleBuffer (buffer, 0, n))
            return false;
        position += n;
        beat = nextBeat;
    }

    // Leave no voice of the instrument sounding; this block is not written.
    midi.clear();
    engine.allNotesOff (midi);
    buffer.clear();
    try
    {
        instrument (buffer, midi);
    }
    catch (...)
    {
    }
    return true;
}
} // namespace

std::int64_t renderLengthInFrames (const RenderSettings& s)
{
    const double beats = std::isfinite (s.endBeat - s.startBeat) ? std::max (0.0, s.endBeat - s.startBeat) : 0.0;
    const double tail = std::isfinite (s.tailSeconds) ? std::clamp (s.tailSeconds, 0.0, 600.0) : 0.0;
    const double rate = std::isfinite (s.sampleRate) && s.sampleRate > 0.0 ? s.sampleRate : 44100.0;
    const double frames = (tail + beats * (60.0 / usableTempo (s.tempoBpm))) * rate;
    // At most six hours: a loop end far out must not fill the disk.
    return static_cast<std::int64_t> (std::min (frames, rate * 6.0 * 3600.0));
}

bool renderSketchToWav (const juce::File& outputFile, RenderCallback instrument, const std::vector<NoteData>& notes,
                        const RenderSettings& settings, const std::atomic<bool>* cancel)
{
    if (! instrument || ! (settings.sampleRate > 0.0) || outputFile.getFullPathName().isEmpty())
        return false;
    const auto playable = expandChoppedNotes (notes);

    juce::TemporaryFile temp (outputFile, juce::TemporaryFile::useHiddenFile);
    {
        auto writer = createWavWriter (temp.getFile(), settings);
        if (writer == nullptr)
            return false;
        if (! renderBlocks (*writer, instrument, playable, settings, cancel))
            return false;
        if (! writer->flush())
            return false;
    } // the writer completes the header and closes the file here
    const auto dataBytes = renderLengthInFrames (settings) * 2 * (settings.bitsPerSample / 8);
    if (temp.getFile().getSize() < dataBytes)
        return false; // the disk filled up or the stream failed on the way
    return temp.overwriteTargetFileWithTemporary();
}

juce::File getAudioExportFolder()
{
    auto folder = vt::platform::tempFolder().getChildFile ("Veltrancio_AudioExport");
    folder.createDirectory();
    return folder;
}

juce::File makeRenderFilePath()
{
    return getAudioExportFolder().getChildFile ("Veltrancio_render_" + juce::String (juce::Time::currentTimeMillis())
                                                + ".wav");
}

void deleteOldRenders()
{
    for (const auto& f : getAudioExportFolder().findChildFiles (juce::File::findFiles, false, "Veltrancio_render_*.wav"))
        f.deleteFile();
}

double computeRenderEndBeat (double playbackEndBeat, const std::vector<NoteData>& notes)
{
    if (std::isfinite (playbackEndBeat) && playbackEndBeat > 0.0 && playbackEndBeat <= 100000.0)
        return playbackEndBeat;
    double last = 0.0;
    for (const auto& n : notes)
        if (std::isfinite (n.getEnd()))
            last = std::max (last, n.getEnd());
    return std::max (std::ceil (last / 4.0) * 4.0, 16.0);
}
