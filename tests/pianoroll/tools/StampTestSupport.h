#pragma once
#include "CurveTestSupport.h"

#include "pianoroll/commands/patterns/PatternLibrary.h"
#include "pianoroll/tools/CustomChords.h"
#include "platform/SpecialFolders.h"

#include <set>

namespace vt::test
{
/** An application-data folder of the test's own for custom chords and patterns; the
    process-wide pattern library starts empty in it. */
struct ScratchAppData
{
    ScratchAppData()
    {
        folder.createDirectory();
        vt::platform::setFolderOverride (vt::platform::Folder::appData, folder);
        PatternLibrary::getInstance().patterns.clear();
        PatternLibrary::getInstance().rebuildTagList();
    }
    ~ScratchAppData()
    {
        vt::platform::setFolderOverride (vt::platform::Folder::appData, {});
        PatternLibrary::getInstance().patterns.clear();
        PatternLibrary::getInstance().rebuildTagList();
        folder.deleteRecursively();
    }
    juce::File stamps() const { return folder.getChildFile ("Stamps"); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("vt_stamp_test_" + juce::Uuid().toString());
};

/** The Stamp tool on a roll with its own application data; prompts are captured. */
struct StampFixture : PointerFixture
{
    StampFixture()
    {
        roll.selectTool (RollTool::stamp);
        roll.textPrompter = [this] (const juce::String& title, const juce::String&, const juce::String& initial,
                                    std::function<void (const juce::String&)> done) {
            promptTitle = title;
            promptInitial = initial;
            promptDone = std::move (done);
        };
    }

    /** The roll painted whole, for where it lays out what it paints; no pixel is filled, as
        none is read. */
    void paint() { paintWithoutPixels (roll); }
    void pressAt (juce::Rectangle<float> r, juce::ModifierKeys m = {}) { click (r.getCentreX(), r.getCentreY(), m); }
    void rightPressAt (juce::Rectangle<float> r)
    {
        roll.onPress ({ { r.getCentreX(), r.getCentreY() }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 1 });
        roll.onRelease ({ { r.getCentreX(), r.getCentreY() }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 1 });
    }
    /** Answers the captured prompt with OK and the text. */
    void answer (const juce::String& text)
    {
        ASSERT_TRUE (promptDone != nullptr) << "no prompt was open";
        auto done = std::move (promptDone);
        promptDone = nullptr;
        done (text);
    }

    std::multiset<int> pitches() const
    {
        std::multiset<int> out;
        for (const auto& n : store.getNotes())
            out.insert (n.nn);
        return out;
    }

    ScratchAppData appData;
    juce::String promptTitle, promptInitial;
    std::function<void (const juce::String&)> promptDone;
};

/** A pattern note at an offset, optionally with pitch points. */
inline PatternNote patternNote (double beat, int pitch, double length, int velocity = 100, std::vector<PitchPoint> points = {})
{
    PatternNote n;
    n.beatOffset = beat;
    n.pitchOffset = pitch;
    n.lengthBeats = length;
    n.velocity = velocity;
    n.pitchPoints = std::move (points);
    return n;
}
} // namespace vt::test
