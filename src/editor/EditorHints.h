#pragma once
#include <juce_core/juce_core.h>

class PianoRollEditor;

/** The roll's warning banners that the editor window raises. */
namespace vt::editor
{
void showRollHint (PianoRollEditor&, const juce::String& title, const juce::String& subtitle);
void showPolyphonyHint (PianoRollEditor&);
void showStuckNotesHint (PianoRollEditor&);
/** An edit or a recording was not kept: it would have made the sketch larger than a project can save. */
void showSketchFullHint (PianoRollEditor&);
} // namespace vt::editor
