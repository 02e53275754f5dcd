/*
 * Hands registerEditorFactory a captureless lambda that allocates a new editor for the processor
 * it is given, on each call.
 */
#include "editor/MainEditorFactory.h"

#include "core/EditorFactory.h"
#include "editor/VeltrancioAudioProcessorEditor.h"

namespace vt
{
void registerMainEditorFactory() noexcept
{
    registerEditorFactory ([] (VeltrancioAudioProcessor& processor) -> juce::AudioProcessorEditor*
                           { return new VeltrancioAudioProcessorEditor (processor); });
}
} // namespace vt
