#pragma once

#include "generators/Tuning.h"

#include <optional>

// Scala scale files (".scl") read into custom tunings. A pitch line holding a
// "." is in cents; any other is a ratio ("3/2", or "2" for 2/1).
namespace vt::scala
{
struct Result
{
    std::optional<Tuning> tuning; ///< set when the file could be read
    juce::String error;           ///< why it could not, for the user
};

/** Parses the text of a Scala file; fallbackName names a tuning whose
    description line is empty. */
Result parse (const juce::String& text, const juce::String& fallbackName);

/** Reads and parses a file (refused when missing or over 1 MB); the tuning
    keeps the file's full path as its source. */
Result fromScalaFile (const juce::File&);
} // namespace vt::scala
