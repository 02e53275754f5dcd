/*
 * Renders the sketch to a WAV on a worker thread, then hands the sound source back to live
 * playback. showExportAudioMenu() leads to startAudioRender(), which silences the processor,
 * gathers notes and settings into a job and readies the instrument; runJob() renders it and posts
 * the outcome to showAudioRenderResult(). A finished render, a thread that fails to start and
 * destruction in mid-render all go through restoreAfterRender(), so whatever a render must undo
 * belongs there.
 */
#include "files/AudioRenderCommands.h"

#include "core/SamplerNotice.h"
#include "core/VeltrancioAudioProcessor.h"

#include <cmath>
#include <system_error>

struct AudioRenderCommands::AudioRenderJob
{
    RenderCallback instrument; ///< empty when the hosted instrument had gone: the render fails
    juce::File outputFile;
    // A copy of the sketch's notes, so edits made during the render do not reach the worker.
    std::vector<NoteData> notes;
    RenderSettings settings;
    double hostSampleRate = 44100.0;
    int hostBlockSize = 512;
    bool outputWasEnabled = true;
};

AudioRenderCommands::AudioRenderCommands (VeltrancioAudioProcessor& p, FileCommandUi& u) : processor (p), ui (u) {}

AudioRenderCommands::~AudioRenderCommands()
{
    alive.reset(); // a result already posted finds nobody
    // restoreAfterRender() below calls onRenderStateChanged, which could reach an owner that is
    // itself being destroyed.
    onRenderStateChanged = nullptr;
    onRenderSucceeded = nullptr;
    cancel.store (true);
    if (worker.joinable())
        worker.join();
    // Still set only if a render's result was never handled. This has to follow the join, as the
    // worker may use the instrument until then.
    if (pendingRestore != nullptr)
        restoreAfterRender (pendingRestore->hostSampleRate, pendingRestore->hostBlockSize,
                            pendingRestore->outputWasEnabled);
}

void AudioRenderCommands::showExportAudioMenu()
{
    if (! processor.pluginHost.hasPlugin() && ! processor.useBuiltInSynth.load())
    {
        ui.showAlert (FileCommandUi::AlertIcon::info, "Export Audio",
                      "No synth loaded. Load a synth, built-in synth, or sampler first to render audio.");
        return;
    }

    static constexpr double tails[] = { 0.0, 1.0, 2.0, 4.0, 6.0, 10.0 };
    static constexpr const char* names[] = { "No tail (0s)", "1 second", "2 seconds", "4 seconds", "6 seconds", "10 seconds" };
    std::vector<FileCommandUi::MenuItem> items;
    items.push_back ({ 0, "Release Tail (reverb/delay)", false, true });
    // Ids are the index plus one, since 0 means dismissed: id 4 selects tails[3], 4.0 seconds.
    // Comparing doubles exactly works because the menu stores values taken from this same table.
    for (int i = 0; i < 6; ++i)
        items.push_back ({ i + 1, names[i], renderTailSeconds == tails[i], false });
    items.push_back ({});
    items.push_back ({ 10, "Render", false, false });

    // The source is fixed when the menu opens. If the plugin goes before Render is picked,
    // prepareInstrument() returns an empty callback and the render is reported as failed.
    const bool useHosted = processor.pluginHost.hasPlugin();
    const bool useSampler = processor.useSamplerMode.load();
    ui.showMenu (items, [weak = std::weak_ptr<bool> (alive), this, useHosted, useSampler] (int result) {
        if (weak.lock() == nullptr)
            return;
        if (result >= 1 && result <= 6)
        {
            renderTailSeconds = tails[result - 1];
            showExportAudioMenu(); // again, so the new tick shows and Render is one click away
        }
        else if (result == 10)
        {
            startAudioRender (useHosted, useSampler);
        }
    });
}

double AudioRenderCommands::defaultPlaybackEndBeat() const
{
    if (processor.loopEndManual && processor.loopEndBeat > 0.0)
        return processor.loopEndBeat;
    double last = 0.0;
    for (const auto& n : processor.sketchStore.getNotes())
        if (std::isfinite (n.getEnd()))
            last = std::max (last, n.getEnd());
    // Rounds up to whole groups of 4 beats: a last end of 9.5 gives ceil (2.375) * 4 = 12, while
    // exactly 8 stays 8.
    return last > 0.0 ? std::ceil (last / 4.0) * 4.0 : 16.0;
}

bool AudioRenderCommands::startAudioRender (bool useHostedPlugin, bool useSampler)
{
    if (isRendering())
        return false;
    // A sampler without a sample renders seconds of silence: that is said, not rendered.
    if (useSampler && ! useHostedPlugin)
    {
        if (const auto silent = vt::core::samplerSilentRenderText (processor); silent.isNotEmpty())
        {
            ui.showAlert (FileCommandUi::AlertIcon::warning, "Export Audio", silent);
            return false;
        }
    }
    // Tests and claims the flag in one step. From here on a path that gives up must go through
    // restoreAfterRender(), or the processor stays silent.
    if (processor.offlineRenderActive.exchange (true))
        return false;

    if (processor.localPlayActive.exchange (false))
        processor.stopRequested.exchange (true);

    auto job = std::make_unique<AudioRenderJob>();
    // The previous value goes into the job, so an output that was already off is still off after
    // the render.
    job->outputWasEnabled = processor.outputEnabled.exchange (false);
    // The rate and block size the host last prepared the processor with.
    const double hostRate = processor.currentSampleRate;
    job->hostSampleRate = std::isfinite (hostRate) && hostRate > 0.0 ? hostRate : 44100.0;
    job->hostBlockSize = processor.currentBlockSize > 0 ? processor.currentBlockSize : 512;
    const double bpm = processor.hostBpm.load();
    job->settings.tempoBpm = std::isfinite (bpm) && bpm > 0.0 ? bpm : 120.0;
    job->notes = processor.sketchStore.getNotes();
    job->settings.endBeat = computeRenderEndBeat (playbackEndBeat ? playbackEndBeat() : defaultPlaybackEndBeat(),
                                                  job->notes);
    job->settings.tailSeconds = renderTailSeconds;
    job->outputFile = makeRenderFilePath();
    deleteOldRenders();

    // Must follow the claim of offlineRenderActive, which keeps later audio blocks out of the
    // instrument. An empty result still goes to the worker, so this failure comes back the same
    // way as a failed render.
    job->instrument = prepareInstrument (useHostedPlugin, useSampler, job->settings);

    renderInProgress = true;
    if (onRenderStateChanged)
        onRenderStateChanged();

    // The job is about to move into the worker's closure, so the values to restore are kept here
    // as well.
    pendingRestore = std::make_unique<AudioRenderJob>();
    pendingRestore->hostSampleRate = job->hostSampleRate;
    pendingRestore->hostBlockSize = job->hostBlockSize;
    pendingRestore->outputWasEnabled = job->outputWasEnabled;

    cancel.store (false);
    try
    {
        // std::function needs a copyable closure, which a captured unique_ptr would prevent; hence
        // the shared_ptr.
        worker = startThread ([this, j = std::shared_ptr<AudioRenderJob> (std::move (job))] { runJob (*j); });
    }
    catch (const std::system_error&)
    {
        const auto restore = std::move (pendingRestore);
        restoreAfterRender (restore->hostSampleRate, restore->hostBlockSize, restore->outputWasEnabled);
        ui.showAlert (FileCommandUi::AlertIcon::warning, "Export Audio",
                      "Failed to render audio. Make sure a synth is loaded and try again.");
        return false;
    }
    return true;
}

RenderCallback AudioRenderCommands::prepareInstrument (bool useHostedPlugin, bool useSampler,
                                                      const RenderSettings& settings)
{
    // The wrapper holds this lock around every block: once we have held it, the audio thread
    // has left the block it was in, and every later block sees offlineRenderActive. The
    // instrument is then the render's, and it is prepared here, on the message thread (a
    // hosted VST3 instrument must be set up and activated there); the worker only renders.
    {
        const juce::ScopedLock handshake (processor.getCallbackLock());
    }

    if (useHostedPlugin)
    {
        if (! processor.pluginHost.hasPlugin())
            return {};
        processor.pluginHost.prepareToPlay (settings.sampleRate, settings.blockSize);
        return [this] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) { processor.pluginHost.processOfflineBlock (b, m); };
    }
    if (useSampler)
    {
        processor.builtInSampler.setSampleRate (settings.sampleRate);
        return [this] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) { processor.builtInSampler.renderNextBlock (b, m); };
    }
    processor.builtInSynth.setSampleRate (settings.sampleRate);
    return [this] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) { processor.builtInSynth.renderNextBlock (b, m); };
}

void AudioRenderCommands::runJob (AudioRenderJob& job)
{
    const auto& instrument = job.instrument;
    // An empty callback counts as false, so nothing is rendered and failure is posted.
    const bool success = instrument && renderSketchToWav (job.outputFile, instrument, job.notes, job.settings, &cancel);

    // The values are copied into the message because the job may be destroyed, with the worker's
    // closure, before the message runs.
    ui.postToMessageThread ([weak = std::weak_ptr<bool> (alive), this, success, file = job.outputFile,
                             settings = job.settings, rate = job.hostSampleRate, block = job.hostBlockSize,
                             wasEnabled = job.outputWasEnabled] {
        if (weak.lock() != nullptr)
            showAudioRenderResult (success, file, settings, rate, block, wasEnabled);
    });
}

void AudioRenderCommands::restoreAfterRender (double hostSampleRate, int hostBlockSize, bool outputWasEnabled)
{
    // Back to the live rate while the audio thread is still held off. The host may have
    // prepared the processor anew during the render (which then left the source alone):
    // its latest rate wins.
    const double rate = processor.currentSampleRate > 0.0 ? processor.currentSampleRate : hostSampleRate;
    // If the job recorded 512 and the host has since prepared with 256, 256 is used; the recorded
    // size serves only when the processor holds no positive one.
    const int block = processor.currentBlockSize > 0 ? processor.currentBlockSize : hostBlockSize;
    if (processor.pluginHost.hasPlugin())
        processor.pluginHost.prepareToPlay (rate, block);
    processor.builtInSampler.setSampleRate (rate);
    processor.builtInSynth.setSampleRate (rate);

    processor.outputEnabled.exchange (outputWasEnabled);
    // Cleared only after the sources are back at the live rate, since this lets the audio thread
    // use them again.
    processor.offlineRenderActive.store (false);
    pendingRestore.reset();
    renderInProgress = false;
    if (onRenderStateChanged)
        onRenderStateChanged();
}

void AudioRenderCommands::showAudioRenderResult (bool success, const juce::File& outputFile,
                                                 const RenderSettings& settings, double hostSampleRate,
                                                 int hostBlockSize, bool outputWasEnabled)
{
    // A finished thread stays joinable until it is joined: without this isRendering() would keep
    // refusing renders, and assigning a new thread to worker would terminate the program.
    if (worker.joinable())
        worker.join(); // it has posted this and is ending
    restoreAfterRender (hostSampleRate, hostBlockSize, outputWasEnabled);

    if (success && outputFile.existsAsFile())
    {
        if (onRenderSucceeded)
            onRenderSucceeded (outputFile, settings);
        return;
    }
    ui.showAlert (FileCommandUi::AlertIcon::warning, "Export Audio",
                  "Failed to render audio. Make sure a synth is loaded and try again.");
}
