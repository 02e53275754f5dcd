/*
 * Checks that the chord ghost of the Stamp tool hides while a note is dragged and returns when the
 * gesture ends, by release or by a change of tool. The ghost is detected by pixels: one spot is
 * compared with an image painted earlier under the Pencil, where no chord ghost is drawn.
 */
#include "StampTestSupport.h"

#include "services/ShortcutRegistry.h"

using namespace vt::test;

namespace
{
/** The Stamp tool with two notes above where its chord ghost is looked for, clear of its panel. */
struct GhostRig : StampFixture
{
    GhostRig()
    {
        // The registry is shared by the whole process, and typeKey relies on the default keys for
        // Select and Stamp.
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

    // Takes lower-case letters only: the key code is the capital, the typed character the letter
    // itself.
    void typeKey (char c) { roll.keyPressed (juce::KeyPress (c - 'a' + 'A', {}, static_cast<juce::juce_wchar> (c))); }

    // These initialisers run before the constructor's body, so both notes are already in the plain
    // image and cannot be mistaken for the ghost.
    int a = addNote (72, 3.0, 1.0), b = addNote (74, 3.0, 1.0);
    juce::Image plain;
};
} // namespace

TEST (StampGhostHiding, TheGhostComesBackWhenAGestureThatHidItEnds)
{
    struct Case
    {
        const char* name;
        std::function<void (GhostRig&)> gesture;
    };
    const Case cases[] = {
        { "a note moved",
          [] (GhostRig& r) {
              r.press (r.xAt (3.5), r.yAt (72));
              r.drag (r.xAt (4.0), r.yAt (71));
              r.release (r.xAt (4.0), r.yAt (71));
              EXPECT_EQ (r.stored (r.a).nn, 71) << "the press took the note";
          } },
        { "a move whose release never came, then Select and back to Stamp by key",
          [] (GhostRig& r) {
              r.press (r.xAt (3.5), r.yAt (72));
              r.typeKey ('e');
              // A failed ASSERT leaves just this lambda; the loop still goes on to its last check.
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
    rig.press (rig.xAt (3.5), rig.yAt (72));
    rig.drag (rig.xAt (4.0), rig.yAt (71));
    // The hover inside ghostShows arrives in the middle of the drag and must not bring the ghost
    // back.
    EXPECT_FALSE (rig.ghostShows());
    rig.release (rig.xAt (4.0), rig.yAt (71));
    EXPECT_TRUE (rig.ghostShows());
}
