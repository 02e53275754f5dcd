#pragma once
#include "files/FileCommandUi.h"
#include "files/OfflineRender.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class VeltrancioAudioProcessor;

/** The Export Audio menu and the offline render of the sketch on a worker thread.

    While a render runs the processor's `offlineRenderActive` is set, so the audio thread
    produces silence. Starting a render waits on the processor's callback lock, so the audio
    thread has left the instrument for certain, and then prepares the instrument at the
    render's rate on the message thread; the worker only renders blocks, and the message
    thread prepares the instrument back at the live rate when the result arrives. A second render is refused
    while one runs, and other commands must not change or unload the sound source while
    `isRendering()`. Destroying this object (with the editor) cancels a running render,
    joins its worker and restores the instrument and every flag, so the audio thread never
    shares the instrument with the worker. Message thread only. */
class AudioRenderCommands
{
public:
    AudioRenderCommands (VeltrancioAudioProcessor&, FileCommandUi&);
    ~AudioRenderCommands();

    /** The release tail of the next render, set by the menu. */
    double renderTailSeconds = 2.0;
    /** True from Render until the result is handed back (the editor draws its veil). */
    bool renderInProgress = false;

    /** The roll's playback end (its loop end); by default the processor's manual loop end,
        else the last note end rounded up to 4 beats (16 without notes). */
    std::function<double()> playbackEndBeat;
    /** Called when renderInProgress changes (the editor repaints). */
    std::function<void()> onRenderStateChanged;
    /** Called with the finished file (the result window opens). */
    std::function<void (const juce::File&, const RenderSettings&)> onRenderSucceeded;
    /** Starts the worker; replaceable so that tests can make the start fail. Throws
        std::system_error when no thread can be started. */
    std::function<std::thread (std::function<void()>)> startThread = [] (std::function<void()> body) {
        return std::thread (std::move (body));
    };

    bool isRendering() const noexcept { return worker.joinable() || renderInProgress; }

    /** "No synth loaded" without a sound source, else the menu of tails and Render. */
    void showExportAudioMenu();
    /** Starts a render; false (nothing changed) when one already runs, or when the sampler
        would render without a sample (which it says), true once the worker is started. A
        worker that cannot start restores every flag and reports the failure. */
    bool startAudioRender (bool useHostedPlugin, bool useSampler);

private:
    struct AudioRenderJob;
    /** Message thread, with the audio thread held off: the instrument at the render's rate
        and its block call; empty when the hosted instrument has gone. */
    RenderCallback prepareInstrument (bool useHostedPlugin, bool useSampler, const RenderSettings&);
    void runJob (AudioRenderJob&);
    /** Message thread: restores the instrument's live rate and the flags, then reports. */
    void showAudioRenderResult (bool success, const juce::File& outputFile, const RenderSettings& settings,
                                double hostSampleRate, int hostBlockSize, bool outputWasEnabled);
    void restoreAfterRender (double hostSampleRate, int hostBlockSize, bool outputWasEnabled);
    double defaultPlaybackEndBeat() const;

    VeltrancioAudioProcessor& processor;
    FileCommandUi& ui;
    std::thread worker;
    std::atomic<bool> cancel { false };
    std::unique_ptr<AudioRenderJob> pendingRestore; ///< the running job's live settings, for the destructor
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
