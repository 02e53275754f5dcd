#include "core/EditorFactory.h"
#include "core/VeltrancioAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
/** An editor that records the processor it was built for. */
class StubEditor final : public juce::AudioProcessorEditor
{
public:
    explicit StubEditor (VeltrancioAudioProcessor& p) : juce::AudioProcessorEditor (p), owner (&p) { setSize (40, 30); }
    VeltrancioAudioProcessor* owner;
};

juce::AudioProcessorEditor* makeStub (VeltrancioAudioProcessor& p) { return new StubEditor (p); }

/** Leaves the factory as the test found it. */
struct FactoryRestorer
{
    vt::EditorFactory saved = vt::registeredEditorFactory();
    ~FactoryRestorer() { vt::registerEditorFactory (saved); }
};
} // namespace

TEST (EditorFactory, TheProcessorHasAnEditorOnlyWhileAFactoryIsRegistered)
{
    const FactoryRestorer restorer;
    auto processor = std::make_unique<VeltrancioAudioProcessor>();

    // The processor's tests link no window: nothing is registered, so hosts are told so.
    vt::registerEditorFactory (nullptr);
    EXPECT_FALSE (processor->hasEditor());
    EXPECT_EQ (processor->createEditorIfNeeded(), nullptr);

    vt::registerEditorFactory (&makeStub);
    EXPECT_TRUE (processor->hasEditor());
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        auto* stub = dynamic_cast<StubEditor*> (editor.get());
        ASSERT_NE (stub, nullptr);
        EXPECT_EQ (stub->owner, processor.get());
        EXPECT_EQ (processor->getActiveEditor(), editor.get());
        processor->editorBeingDeleted (editor.get()); // as a host's wrapper does
    }

    vt::registerEditorFactory (nullptr);
    EXPECT_FALSE (processor->hasEditor());
}
