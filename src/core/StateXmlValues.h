#pragma once
#include "core/StateXmlReader.h"
#include "core/StateXmlWriter.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

/** Reading and writing single values of the state document, and the clamps that keep
    values read from a document inside the ranges the rest of the plug-in relies on. */
namespace vt::state
{
/** Writes a double in the shortest text that reads back to exactly the same value. */
inline void setDouble (xml::Writer& w, xml::Name name, double value) { w.attribute (name, value); }
/** Floats are widened to double and written as doubles. */
inline void setFloat (xml::Writer& w, xml::Name name, float value) { w.attribute (name, static_cast<double> (value)); }
inline void setInt (xml::Writer& w, xml::Name name, int value) { w.attribute (name, value); }
/** Booleans are written as "1" and "0". */
inline void setBool (xml::Writer& w, xml::Name name, bool value) { w.attribute (name, value); }
/** Colours are written as the signed decimal of the 32-bit ARGB value. */
inline void setColour (xml::Writer& w, xml::Name name, std::uint32_t argb) { w.attribute (name, static_cast<int> (argb)); }

inline int getInt (const xml::Element& e, xml::Name name, int def) { return e.getIntAttribute (name, def); }
inline double getDouble (const xml::Element& e, xml::Name name, double def) { return e.getDoubleAttribute (name, def); }
inline float getFloat (const xml::Element& e, xml::Name name, float def)
{
    const auto d = e.getDoubleAttribute (name, static_cast<double> (def));
    // Narrowing an out-of-range double is undefined; such a value reads as not finite.
    if (std::isfinite (d) && std::abs (d) > static_cast<double> (std::numeric_limits<float>::max()))
        return d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float> (d);
}
inline bool getBool (const xml::Element& e, xml::Name name, bool def) { return e.getBoolAttribute (name, def); }
inline std::uint32_t getColour (const xml::Element& e, xml::Name name, std::uint32_t def)
{
    return static_cast<std::uint32_t> (e.getIntAttribute (name, static_cast<int> (def)));
}

/** Tags are compared exactly: "Corvinel" and "CORVINEL" are different elements. */
inline bool isTag (const xml::Element& e, xml::Name tag) { return e.hasTagName (tag); }

/** The first child with exactly this tag, or null. */
inline const xml::Element* findChild (const xml::Element& e, xml::Name tag) { return e.getChildByName (tag); }

//==============================================================================
// Clamps applied on read.

/** The value when finite, otherwise def. */
inline double finiteOr (double v, double def) noexcept { return std::isfinite (v) ? v : def; }
inline float finiteOr (float v, float def) noexcept { return std::isfinite (v) ? v : def; }

/** A finite value clamped to lo..hi; a non-finite one becomes def. */
inline double clampFinite (double v, double lo, double hi, double def) noexcept
{
    return std::isfinite (v) ? std::clamp (v, lo, hi) : def;
}
inline float clampFinite (float v, float lo, float hi, float def) noexcept
{
    return std::isfinite (v) ? std::clamp (v, lo, hi) : def;
}

/** A finite value strictly above 0, otherwise def. */
inline double positiveOr (double v, double def) noexcept { return std::isfinite (v) && v > 0.0 ? v : def; }
inline float positiveOr (float v, float def) noexcept { return std::isfinite (v) && v > 0.0f ? v : def; }

/** An index inside lo..hi, otherwise def. */
inline int indexOr (int v, int lo, int hi, int def) noexcept { return v >= lo && v <= hi ? v : def; }

/** A palette index wrapped into 0..size-1 (negative values wrap from the end). */
inline int wrapIndex (int v, int size) noexcept { return ((v % size) + size) % size; }

//==============================================================================
// Limits on what one document may add.

// The sketch's notes and lanes, and every list inside them, are read whole: whatever the
// store holds and the writer writes comes back, because all three keep to the same list
// limits and the same bound on the whole sketch (model/SketchLimits.h), and a document
// beyond them is refused. The parser's bounds on the text are sized from the same bound.

inline constexpr int maxChopSliceSetting = 1024;
// Settings lists the editor fills from a handful of entries; elements beyond them are skipped.
inline constexpr int maxGradientStops = 256;
inline constexpr int maxSavedDesigns = 1024;
inline constexpr int maxSavedGradients = 1024;
inline constexpr int maxMappingSlots = 128;
} // namespace vt::state
