#include "StampTestSupport.h"

#include "editor/services/ShortcutRegistry.h"

using namespace vt::test;

namespace
{
/** The Stamp tool with two notes well away from where its chord ghost is looked for. */
struct GhostRig : StampFixture
{
    GhostRig()
    {
        ShortcutRegistry::getInstance().resetToDefaults();
        roll.selectTool (RollTool::pencil);
        plain = paintToImage (roll, roll.getWidth(), roll.getHeight());
        roll.selectTool (RollTool::stamp);
    }

    /** Hovers where a C major chord would go and looks at its E row a beat later. */
    bool ghostShows()
    {
        roll.onMove (PointerFixture::hover (xAt (1.0), yAt (60)));
        const int x = static_cast<int> (xAt (2.0)), y = static_cast<int> (yAt (64));
        return paintToImage (roll, roll.getWidth(), roll.getHeight()).getPixelAt (x, y) != plain.getPixelAt (x, y);
    }

    void typeKey (char c) { roll.keyPressed (juce::KeyPress (c - 'a' + 'A', {}, static_cast<juce::juce_wchar> (c))); }

    int a = addNote (48, 6.0, 1.0), b = addNote (50, 6.0, 1.0);
    juce::Image plain;
};
} // namespace

TEST (StampGhostHiding, TheGhostComesBackWhenAGestureThatHidItEnds)
{
    const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier), shift (juce::ModifierKeys::shiftModifier);
    struct Case
    {
        const char* name;
        std::function<void (GhostRig&)> gesture;
    };
    const Case cases[] = {
        { "a note moved",
          [] (GhostRig& r) {
              r.press (r.xAt (6.5), r.yAt (48));
              r.drag (r.xAt (7.5), r.yAt (46));
              r.release (r.xAt (7.5), r.yAt (46));
          } },
        { "a group moved",
          [shift] (GhostRig& r) {
              r.click (r.xAt (6.5), r.yAt (48));
              r.click (r.xAt (6.5), r.yAt (50), shift);
              r.press (r.xAt (6.5), r.yAt (48));
              r.drag (r.xAt (7.5), r.yAt (46));
              r.release (r.xAt (7.5), r.yAt (46));
          } },
        { "a rubber band drawn",
          [ctrl] (GhostRig& r) {
              r.press (r.xAt (5.0), r.yAt (52), ctrl);
              r.drag (r.xAt (8.0), r.yAt (44), ctrl);
              r.release (r.xAt (8.0), r.yAt (44), ctrl);
          } },
        { "a move whose release never came, then Select and back to Stamp by key",
          [] (GhostRig& r) {
              r.press (r.xAt (6.5), r.yAt (48));
              r.typeKey ('e');
              ASSERT_EQ (r.roll.currentTool, RollTool::select);
              r.typeKey ('s');
              ASSERT_EQ (r.roll.currentTool, RollTool::stamp);
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        GhostRig rig;
        ASSERT_TRUE (rig.ghostShows());
        c.gesture (rig);
        EXPECT_TRUE (rig.ghostShows());
    }
}

TEST (StampGhostHiding, TheGhostStaysHiddenWhileANoteIsBeingMoved)
{
    GhostRig rig;
    rig.press (rig.xAt (6.5), rig.yAt (48));
    rig.drag (rig.xAt (7.5), rig.yAt (46));
    EXPECT_FALSE (rig.ghostShows());
    rig.release (rig.xAt (7.5), rig.yAt (46));
}
