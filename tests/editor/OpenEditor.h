/*
 * Opens a processor's editor for a test, swaps in the fake environment and replaces the routing
 * effects with recorders, so tests can read which host configurations and engine resets were asked
 * for. The processor is only referenced and must outlive this object.
 */
#pragma once
#include "FakeEditorEnvironment.h"
#include "core/VeltrancioAudioProcessor.h"
#include "editor/VeltrancioAudioProcessorEditor.h"
#include "pianoroll/PianoRollEditor.h"

#include <memory>

namespace vt::test
{
/** A processor's editor with a fake environment, closed the way a host closes it. */
struct OpenEditor
{
    explicit OpenEditor (VeltrancioAudioProcessor& p) : processor (p)
    {
        editor.reset (static_cast<VeltrancioAudioProcessorEditor*> (processor.createEditor()));
        auto fake = std::make_unique<FakeEditorEnvironment>();
        env = fake.get();
        editor->setEnvironment (std::move (fake));
        editor->routingEffects = { [this] (int channels) { hostConfigurations.push_back (channels); },
                                   [this] { ++engineResets; } };
    }
    // Closing here, before members are destroyed, ends the editor while the vector its recorders
    // write to still exists.
    ~OpenEditor() { close(); }

    void close()
    {
        // A test may close early; the destructor's second call then does nothing.
        if (editor != nullptr)
        {
            processor.editorBeingDeleted (editor.get());
            editor.reset();
        }
    }
    VeltrancioAudioProcessorEditor& e() { return *editor; }
    PianoRollEditor& roll() { return *editor->getPianoRoll(); }

    VeltrancioAudioProcessor& processor;
    std::unique_ptr<VeltrancioAudioProcessorEditor> editor;
    FakeEditorEnvironment* env = nullptr; ///< owned by the editor
    std::vector<int> hostConfigurations;
    int engineResets = 0;
};
} // namespace vt::test
