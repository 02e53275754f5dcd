#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace vt::roll::artwork
{
/** The tool artwork every roll shows, in the slots the roll keeps it in. A missing or broken
    resource leaves its slot empty (the cursor slots: the framework's normal cursor). */
struct ToolSet
{
    /** The tool buttons' icons, Pencil .. Perform: drawn, never added to a component. */
    std::array<std::shared_ptr<const juce::Drawable>, 7> buttons;
    /** The hint icons, Pencil .. Perform (Perform has none), then an empty Camera slot: its
        icon takes the skin's colour and is the roll's own. */
    std::array<juce::Image, 8> hints;
    /** The pointers: the six tools, Perform's, the camera point, hover, move, grab, normal. */
    std::array<juce::MouseCursor, 12> cursors;
};

/** The tool artwork, parsed and rendered on first use and then shared by every roll of the
    process: copies of its images and cursors share its pixels and platform cursors. Message
    thread only. It is released with the framework's other shutdown objects, while the display
    its cursors were made on is still open; a later first use after a new start builds it anew. */
const ToolSet& toolSet();
} // namespace vt::roll::artwork
