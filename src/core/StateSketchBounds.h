#pragma once
#include "core/StateXmlReader.h"

#include <cstddef>

/** The state document's notes and lanes measured against the sketch limits before they are
    read: the length of every list, and the size of the sketch as a whole. */
namespace vt::state
{
/** What of these "Notes" and "CCLanes" elements (either may be null) is a list longer than
    the sketch limits allow (SketchLimits.h: the store and the writer keep to the same
    limits), in words such as "pitch curve points of a note"; null when every list fits.
    A document with such a list is refused. */
const char* firstListOverLimit (const xml::Element* notesElement, const xml::Element* lanesElement);

/** What the sketch in these "Notes" and "CCLanes" elements (either may be null) counts against
    sketch_limits::maxSketchBytes, as sketchBytes counts the decoded sketch (an element the
    reader skips may count too, never less): a document saved from a store within the bound
    is within it. Besides the limit on each list, a document is refused as a whole when this
    is above the bound. */
std::size_t documentSketchBytes (const xml::Element* notesElement, const xml::Element* lanesElement);
} // namespace vt::state
