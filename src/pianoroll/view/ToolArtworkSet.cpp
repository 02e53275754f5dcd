#include "pianoroll/view/ToolArtworkSet.h"

#include "pianoroll/view/ToolArtwork.h"

namespace vt::roll::artwork
{
namespace
{
ToolSet buildToolSet()
{
    ToolSet set;
    static const char* const buttons[] = { "tool-pencil.svg", "tool-point.svg", "tool-select.svg", "tool-cut.svg",
                                           "tool-brush.svg", "tool-stamp.svg", "tool-perform.svg" };
    for (size_t i = 0; i < set.buttons.size(); ++i)
        set.buttons[i] = loadDrawable (buttons[i]);

    set.hints[0] = render ("cursor-pencil.svg", 64, 64);
    set.hints[1] = render ("cursor-point.svg", 64, 64);
    set.hints[2] = render ("tool-select.svg", 64, 64);
    set.hints[3] = render ("cursor-cut.svg", 64, 64);
    set.hints[4] = render ("cursor-brush.svg", 64, 64);
    set.hints[5] = render ("tool-stamp.svg", 49, 55);

    set.cursors[0] = cursor ("cursor-pencil.svg", 3, 3);
    set.cursors[1] = cursor ("cursor-point.svg", 4, 4);
    set.cursors[2] = cursor ("cursor-select.svg", 3, 0);
    set.cursors[3] = cursor ("cursor-cut.svg", 2, 4);
    set.cursors[4] = cursor ("cursor-brush.svg", 10, 8);
    set.cursors[5] = cursor ("cursor-stamp.svg", 3, 0);
    set.cursors[6] = set.cursors[4];
    set.cursors[7] = cursor ("cursor-camera-point.svg", 9, 2);
    set.cursors[8] = cursor ("cursor-hover.svg", 9, 2);
    set.cursors[9] = moveCursor();
    set.cursors[10] = cursor ("cursor-grab.svg", 12, 12);
    set.cursors[11] = juce::MouseCursor::NormalCursor;
    return set;
}

/** Holds the set until the framework shuts down. Shutdown deletes such objects newest first,
    so the holder must be registered after the display connection its cursors need to be
    freed: it is made once the set, and with it that connection, exists. */
class SharedToolSet final : public juce::DeletedAtShutdown
{
public:
    explicit SharedToolSet (ToolSet s) : set (std::move (s)) {}
    ~SharedToolSet() override { current = nullptr; }
    SharedToolSet (const SharedToolSet&) = delete;
    SharedToolSet& operator= (const SharedToolSet&) = delete;

    const ToolSet set;
    /** A plain pointer: nothing of it is left to destroy when the module unloads. */
    static inline SharedToolSet* current = nullptr;
};
} // namespace

const ToolSet& toolSet()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (SharedToolSet::current == nullptr)
    {
        auto set = buildToolSet();
        SharedToolSet::current = new SharedToolSet (std::move (set));
    }
    return SharedToolSet::current->set;
}
} // namespace vt::roll::artwork
