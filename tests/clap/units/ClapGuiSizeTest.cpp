// Sizes both ways between host and editor, without a display: the editor is
// never put on screen here (the test host's GUI tests do that).
#include "clap/ClapGui.h"

#include "ClapTestHost.h"
#include "SmallProcessor.h"

#include <gtest/gtest.h>

using namespace vt::test;

namespace
{
// Fixture with a processor that has an editor, a recording host and the gui between them. Members
// are destroyed in reverse order, so the gui goes first, while the processor and host it refers to
// still exist.
class ClapGuiSize : public ::testing::Test
{
protected:
    ClapGuiSize()
    {
        processor.withEditor = true;
        // Done before any create(), so that the gui can already reach the host when an editor
        // opens.
        gui.attachToHost();
        gui.onOpenChanged = [this] (bool open) { openEvents.push_back (open); };
    }

    // What the gui's callback writes is declared before the gui, so that it
    // outlives the gui's destructor (which reports the editor closing).
    std::vector<bool> openEvents;
    SmallProcessor processor;
    ClapTestHost host;
    vt::clap::ClapGui gui { processor, *host.get() };
};
}

TEST_F (ClapGuiSize, EditorResizingItselfAsksTheHost)
{
    ASSERT_TRUE (gui.create (CLAP_WINDOW_API_X11, false));
    uint32_t w = 0, h = 0;
    ASSERT_TRUE (gui.getSize (w, h));
    EXPECT_EQ (w, 400u);
    EXPECT_EQ (h, 300u);

    auto* editor = processor.getActiveEditor();
    ASSERT_NE (editor, nullptr);
    editor->setSize (640, 480);
    // Exactly one request: the host's acceptance must not set off a second one.
    ASSERT_EQ (host.resizeRequests.size(), 1u);
    EXPECT_EQ (host.resizeRequests[0], std::make_pair (640u, 480u));
    ASSERT_TRUE (gui.getSize (w, h));
    EXPECT_EQ (w, 640u);
    EXPECT_EQ (h, 480u);

    gui.destroy();
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
    // One opening and one closing, reported in that order; destroy() also deletes the editor.
    EXPECT_EQ (openEvents, (std::vector<bool> { true, false }));
}

TEST_F (ClapGuiSize, HostResizingIsHeldToTheEditorsLimits)
{
    ASSERT_TRUE (gui.create (CLAP_WINDOW_API_X11, false));
    EXPECT_TRUE (gui.canResize());
    clap_gui_resize_hints_t hints {};
    ASSERT_TRUE (gui.getResizeHints (hints));
    EXPECT_TRUE (hints.can_resize_horizontally);
    EXPECT_FALSE (hints.preserve_aspect_ratio);

    EXPECT_TRUE (gui.setSize (800, 600));
    auto* editor = processor.getActiveEditor();
    EXPECT_EQ (editor->getWidth(), 800);
    EXPECT_EQ (editor->getHeight(), 600);
    // The gui has to tell a size set by the host from one the editor chose, or each host resize
    // would come back as a new request.
    EXPECT_TRUE (host.resizeRequests.empty()) << "the host's own resize is not echoed back";

    uint32_t w = 50, h = 5000;
    // Each side is limited by itself, as no aspect ratio is kept: 50 rises to the minimum width
    // 200 and 5000 falls to the maximum height 1200. setSize() refuses such a size instead of
    // correcting it, so a host adjusts first.
    ASSERT_TRUE (gui.adjustSize (w, h));
    EXPECT_EQ (w, 200u);
    EXPECT_EQ (h, 1200u);
    EXPECT_FALSE (gui.setSize (50, 5000)) << "a size the editor does not take is refused";
    EXPECT_EQ (editor->getWidth(), 800) << "and changes nothing";
    EXPECT_EQ (editor->getHeight(), 600);
    EXPECT_TRUE (gui.setSize (w, h)) << "the adjusted size is taken";
    EXPECT_EQ (editor->getWidth(), 200);
    EXPECT_EQ (editor->getHeight(), 1200);

    EXPECT_FALSE (gui.setScale (2.0)) << "the display's scale is read by the framework";
    uint32_t nowW = 0, nowH = 0;
    ASSERT_TRUE (gui.getSize (nowW, nowH));
    EXPECT_EQ (nowW, 200u);
    EXPECT_EQ (nowH, 1200u);
}

TEST_F (ClapGuiSize, ARefusedResizeRequestLeavesTheEditorAsItWas)
{
    ASSERT_TRUE (gui.create (CLAP_WINDOW_API_X11, false));
    host.acceptResize = false;
    auto* editor = processor.getActiveEditor();
    ASSERT_NE (editor, nullptr);
    editor->setSize (640, 480);
    // Still one request after the editor has gone back to 400 x 300: restoring the old size must
    // not ask the host again.
    ASSERT_EQ (host.resizeRequests.size(), 1u);
    EXPECT_EQ (editor->getWidth(), 400);
    EXPECT_EQ (editor->getHeight(), 300);
    uint32_t w = 0, h = 0;
    ASSERT_TRUE (gui.getSize (w, h));
    EXPECT_EQ (w, 400u);
    EXPECT_EQ (h, 300u);
}

TEST_F (ClapGuiSize, NoEditorNoGui)
{
    // Must precede create(), which then fails without reporting an opening; later calls return
    // false and need no editor.
    processor.withEditor = false;
    EXPECT_FALSE (gui.create (CLAP_WINDOW_API_X11, false));
    uint32_t w = 0, h = 0;
    EXPECT_FALSE (gui.getSize (w, h));
    EXPECT_FALSE (gui.show());
    EXPECT_TRUE (openEvents.empty());
}
