#pragma once
#include <juce_graphics/juce_graphics.h>

namespace vt::editor
{
/** The text cut at its end with "..." to fit a width: the whole text when it fits, else its
    longest beginning that fits with the dots (just the dots when none does). */
juce::String cutToWidth (const juce::String& text, const juce::Font&, float width);

/** What the status strip draws of a message in a width. A message that names what it is about
    in square brackets (the Stamp's chord: "(S) Stamp [7ths > Maj7]  |  ...") keeps that name
    readable: the rest gives way first. In order, the first that fits (cut after the bracket at
    the earliest): the whole message; its first field with the bracket's field and what follows
    it; the bracket's field alone; that without its key "(S) "; that with the name alone in the
    bracket; the name alone. A message without a bracket is cut at its end. */
juce::String statusTextToFit (const juce::String& text, const juce::Font&, float width);
} // namespace vt::editor
