#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace vt::test
{
/** Sits on a component as its cached image and hears every area asked to be painted again. */
class RepaintRecorder final : public juce::CachedComponentImage
{
public:
    explicit RepaintRecorder (juce::Component& c) : component (c) {}
    void paint (juce::Graphics& g) override
    {
        if (! painted)
            askedBeforeFirstPaint = asked;
        painted = true;
        component.paintEntireComponent (g, false);
    }
    bool invalidateAll() override
    {
        asked.push_back (component.getLocalBounds());
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        asked.push_back (area);
        return true;
    }
    void releaseResources() override {}

    std::vector<juce::Rectangle<int>> asked;
    /** What was asked when the component was first drawn: its first frame. */
    std::vector<juce::Rectangle<int>> askedBeforeFirstPaint;
    bool painted = false;

private:
    juce::Component& component;
};
} // namespace vt::test
