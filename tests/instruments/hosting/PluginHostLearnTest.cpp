/*
 * Moves parameters between a call to startLearnSnapshot and one to findChangedParameter, and
 * checks which index comes back. The first call records the values; the second compares against
 * them, fills in the name of the winner and uses the snapshot up, so every search needs a fresh
 * one. A result of -1 stands for no match.
 */
#include "HostingTestSupport.h"

using namespace vt::test;

TEST (PluginHostLearn, FindsTheParameterThatMovedMost)
{
    HostRig rig;
    ASSERT_TRUE (rig.host.loadInstrument (std::make_unique<RecordingInstrument> ("Learn", 2, 10)));
    auto& params = rig.host.getInstrument()->getParameters();

    struct Case
    {
        const char* what;
        std::vector<std::pair<int, float>> moves;
        int expected;
    };
    // A move of 0.001 gives -1 and one of 0.0011 gives 3, so the threshold itself does not count.
    // In the tie, 6 is moved before 4, yet 4 is expected: index decides, not order of movement.
    const std::vector<Case> cases {
        { "nothing moved", {}, -1 },
        { "too small", { { 7, 0.0005f } }, -1 },
        { "exactly the threshold", { { 7, 0.001f } }, -1 },
        { "just above", { { 3, 0.0011f } }, 3 },
        { "a real move", { { 7, 0.2f } }, 7 },
        { "largest wins", { { 2, 0.1f }, { 8, 0.3f } }, 8 },
        { "tie goes to the lower index", { { 6, 0.25f }, { 4, 0.25f } }, 4 },
    };
    for (const auto& c : cases)
    {
        // Back to the middle before each snapshot, so the moves of the previous case are not taken
        // for new ones.
        for (auto* p : params)
            p->setValue (0.5f);
        rig.host.startLearnSnapshot();
        for (const auto& [index, delta] : c.moves)
            params[index]->setValue (0.5f + delta);
        juce::String name = "unchanged";
        EXPECT_EQ (rig.host.findChangedParameter (name), c.expected) << c.what;
        if (c.expected >= 0)
        {
            EXPECT_EQ (name, params[c.expected]->getName (128)) << c.what;
        }
        // The snapshot is used up.
        EXPECT_EQ (rig.host.findChangedParameter (name), -1) << c.what;
    }
}

TEST (PluginHostLearn, HiddenControllerParametersNeverMatch)
{
    TempFolders folders;
    HostRig rig;
    ASSERT_TRUE (loadAndWait (rig.host, plainBundle()).ok);
    auto& params = rig.host.getInstrument()->getParameters();
    int hidden = -1;
    for (int i = 0; i < params.size() && hidden < 0; ++i)
        if (! params[i]->isAutomatable())
            hidden = i;
    ASSERT_GE (hidden, 0) << "the framework's VST3s expose hidden MIDI controller parameters";

    rig.host.startLearnSnapshot();
    // The hidden parameter jumps by at least half its range and the other by 0.01. If hidden ones
    // took part, the larger jump would win.
    params[hidden]->setValue (params[hidden]->getValue() > 0.5f ? 0.0f : 1.0f);
    params[7]->setValue (params[7]->getValue() + 0.01f);
    juce::String name;
    EXPECT_EQ (rig.host.findChangedParameter (name), 7);
    EXPECT_EQ (name, "Macro 6");

    rig.host.startLearnSnapshot();
    params[hidden]->setValue (params[hidden]->getValue() > 0.5f ? 0.0f : 1.0f);
    EXPECT_EQ (rig.host.findChangedParameter (name), -1);
}

TEST (PluginHostLearn, NoInstrumentGivesMinusOne)
{
    PluginHost host;
    host.startLearnSnapshot();
    juce::String name;
    EXPECT_EQ (host.findChangedParameter (name), -1);
}
