/*
 * Reads Scala scale text into a custom tuning. One pass over the lines skips comments and moves
 * through three stages, description, count and pitches; the gathered pitches are then stored as
 * offsets from their nearest semitones and the tuning is checked before it is returned. The file
 * variant wraps the same parser with a size limit and records the source path. A refusal returns
 * no tuning, only a message for the user.
 */
#include "generators/ScalaImport.h"

#include "generators/TuningFiles.h"
#include "generators/files/UserTextFiles.h"

#include <cmath>

namespace vt::scala
{
namespace
{
struct Pitch
{
    double cents = 0.0;
    juce::String error;
};

bool startsWithNumber (const juce::String& s)
{
    const auto c = s[0];
    return juce::CharacterFunctions::isDigit (c) || c == '-' || c == '+' || c == '.';
}

// A zero on either side gives 0 cents instead of an infinite logarithm; 3/2 gives about 702.
double ratioCents (double n, double d) { return n > 0.0 && d > 0.0 ? 1200.0 * std::log2 (n / d) : 0.0; }

Pitch readPitch (const juce::String& line)
{
    // Text after the first space or tab is ignored, so "3/2 fifth" reads as 3/2.
    const auto token = line.upToFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf ("\t", false, false);
    if (! startsWithNumber (token))
        return { 0.0, "a pitch line that is not a number: \"" + line + "\"" };
    if (token.containsChar ('.'))
        return { token.getDoubleValue(), {} };

    const auto numText = token.upToFirstOccurrenceOf ("/", false, false);
    const auto denText = token.containsChar ('/')
                             ? token.fromFirstOccurrenceOf ("/", false, false).upToFirstOccurrenceOf ("/", false, false)
                             : juce::String ("1");
    const double n = numText.getDoubleValue(), d = denText.getDoubleValue();
    if (n < 0.0 || d < 0.0)
        return { 0.0, "a negative ratio: \"" + line + "\"" };
    return { ratioCents (n, d), {} };
}

juce::String nameFromFileName (const juce::String& fileName)
{
    auto base = fileName.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    return base.containsChar ('.') ? base.upToLastOccurrenceOf (".", false, false) : base;
}
} // namespace

Result parse (const juce::String& text, const juce::String& fallbackName)
{
    Tuning t;
    t.category = "Custom";
    t.builtIn = false;
    t.numIntervals = 12;

    enum class Stage { description, count, pitches } stage = Stage::description;
    std::vector<double> pitches;
    bool countSeen = false;
    juce::StringArray lines;
    lines.addLines (text);
    for (auto line : lines)
    {
        line = line.trim();
        if (line.startsWithChar ('!'))
            continue;
        if (stage == Stage::description)
        {
            // A blank description still uses up its stage, so the next line that is not a comment
            // is taken as the count.
            t.name = line.isNotEmpty() ? line : nameFromFileName (fallbackName);
            stage = Stage::count;
        }
        else if (stage == Stage::count)
        {
            const double count = line.getDoubleValue();
            // The negated range test also refuses a NaN, and it has to come before the cast to int
            // below.
            if (! (count >= 1.0 && count <= tuning::maxSteps))
                return { std::nullopt, "The number of notes must be 1 to " + juce::String (tuning::maxSteps)
                                           + " (the file gives \"" + line + "\")." };
            t.numIntervals = static_cast<int> (count);
            countSeen = true;
            stage = Stage::pitches;
        }
        else if (line.isNotEmpty() && static_cast<int> (pitches.size()) < t.numIntervals)
        {
            // Blank lines and lines past the declared count never get here, so trailing text
            // cannot make the import fail.
            const auto p = readPitch (line);
            if (p.error.isNotEmpty())
                return { std::nullopt, "The file holds " + p.error + "." };
            if (! std::isfinite (p.cents))
                return { std::nullopt, "The file holds a pitch that is not a finite number: \"" + line + "\"." };
            pitches.push_back (p.cents);
        }
    }
    if (! countSeen)
        return { std::nullopt, "The file has no number of notes." };

    // Degree 0 is the unison, which the file does not list, so the first pitch goes to degree 1
    // and the last of a full list, the interval of repetition, is dropped. If the file holds too
    // few pitches, the remaining degrees stay at 0. A pitch of 701.955 is stored as 701.955 - 700
    // = 1.955.
    t.centOffsets.assign (static_cast<size_t> (t.numIntervals), 0.0);
    for (size_t i = 0; i < pitches.size() && i + 1 < t.centOffsets.size(); ++i)
        t.centOffsets[i + 1] = pitches[i] - 100.0 * vt::nearestInt (pitches[i] / 100.0);
    t.rootDependent = t.numIntervals == 12;

    if (! tuning::isValid (t))
        return { std::nullopt, "The file's pitches lie too far from the notes they tune." };
    return { std::move (t), {} };
}

Result fromScalaFile (const juce::File& file)
{
    // Checked before reading, so an oversized file is never loaded into memory.
    if (file.getSize() > userfiles::maxFileBytes)
        return { std::nullopt, "The file is larger than 1 MB." };
    const auto text = userfiles::readText (file);
    if (! text)
        return { std::nullopt, "The file could not be read." };
    auto result = parse (*text, file.getFileName());
    if (result.tuning)
        result.tuning->sourcePath = file.getFullPathName();
    return result;
}
} // namespace vt::scala
