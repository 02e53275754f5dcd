#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

class VeltrancioAudioProcessor;

namespace vt
{
/** Builds the main editor window for a processor. The processor's library knows no window:
    the program on top (the plug-in module, the standalone application, a test of the window)
    registers the factory once at start; without one, the processor has no editor. */
using EditorFactory = juce::AudioProcessorEditor* (*) (VeltrancioAudioProcessor&);

/** Sets the factory every processor's createEditor uses (any thread; the last call wins). */
void registerEditorFactory (EditorFactory) noexcept;

/** The registered factory, or nullptr when none was registered. */
EditorFactory registeredEditorFactory() noexcept;
} // namespace vt
