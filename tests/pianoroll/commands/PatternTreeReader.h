/*
 * Turns the JSON text of a pattern into a Pattern by building the full var tree first and then
 * picking values out of it. patternFromJsonTree copies the name, date and tags and passes the
 * elements of "notes" to readNote, which reads plain values through number and the four point
 * lists through readCurve. Bad input is not reported: a missing or wrongly typed number becomes
 * its fallback, one out of range is clamped, and lists stop at a cap. Text that does not parse to
 * an object still gives a Pattern, named after the file.
 */
#pragma once
// The pattern file reader as it was first written: juce::JSON::parse into a tree of vars, then
// the values picked from it, with escaped surrogate pairs read as the one character they
// stand for. Kept for tests only, as the reference the streaming reader must agree with on
// every input.
#include "pianoroll/commands/patterns/Pattern.h"
#include "platform/SafeText.h"

#include <algorithm>
#include <cmath>

namespace vt::test::patterntree
{
using namespace vt::roll;
using Props = juce::NamedValueSet;

// Bools count as numbers, so true reads as 1 before clamping, while a number written as a string
// gives the fallback. With the velocity limits 1 to 127 and fallback 100, 300 reads as 127 and
// "90" as 100.
inline double number (const Props& p, const char* key, double fallback, double lo, double hi)
{
    if (! p.contains (key))
        return fallback;
    const auto& v = p[key];
    if (! (v.isInt() || v.isInt64() || v.isDouble() || v.isBool()))
        return fallback;
    const double d = static_cast<double> (v);
    // The finite test comes first because std::clamp would pass a NaN through; an infinity gives
    // the fallback, not the nearer limit.
    return std::isfinite (d) ? std::clamp (d, lo, hi) : fallback;
}

inline std::vector<PitchPoint> readCurve (const Props& note, const char* key, bool pitch)
{
    std::vector<PitchPoint> out;
    // A missing key yields a void var, so it takes the same path as a value that is no array: an
    // empty curve.
    const auto* array = note[key].getArray();
    if (array == nullptr)
        return out;
    for (const auto& element : *array)
    {
        // The cap applies before the sort, so the points kept are the first in file order, not the
        // earliest in time.
        if (static_cast<int> (out.size()) >= maxPatternCurvePoints)
            break;
        PitchPoint p;
        // An element that is not an object still adds a point with this neutral value, and so uses
        // up one place under the cap.
        p.value = pitch ? 0.0 : 0.5;
        if (auto* o = element.getDynamicObject())
        {
            const auto& q = o->getProperties();
            p.t = number (q, "t", 0.0, 0.0, 1.0);
            p.value = pitch ? number (q, "p", 0.0, -128.0, 128.0) : number (q, "v", 0.5, 0.0, 1.0);
            p.hix = number (q, "hix", 0.0, -maxPatternHandle, maxPatternHandle);
            p.hiy = number (q, "hiy", 0.0, -maxPatternHandle, maxPatternHandle);
            p.hox = number (q, "hox", 0.0, -maxPatternHandle, maxPatternHandle);
            p.hoy = number (q, "hoy", 0.0, -maxPatternHandle, maxPatternHandle);
            if (pitch)
            {
                p.broken = q.contains ("brk") && static_cast<bool> (q["brk"]);
                // Unlike "brk", which goes through var's own bool conversion, "org" must be a
                // number or a bool; a string leaves it false.
                p.org = number (q, "org", 0.0, -1.0e9, 1.0e9) != 0.0;
            }
        }
        out.push_back (p);
    }
    // Points that share a time must stay in file order, since their order decides which value
    // comes before the jump; a plain sort could swap them.
    std::stable_sort (out.begin(), out.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
    return out;
}

inline PatternNote readNote (const juce::var& element)
{
    PatternNote n;
    auto* o = element.getDynamicObject();
    // A non-object element becomes a default note rather than being skipped, so the note count
    // still matches the array.
    if (o == nullptr)
        return n;
    const auto& p = o->getProperties();
    n.beatOffset = number (p, "beatOffset", 0.0, 0.0, maxPatternOffsetBeats);
    // The cast drops the fraction towards zero after clamping: 3.7 becomes 3 and -3.7 becomes -3.
    n.pitchOffset = static_cast<int> (number (p, "pitchOffset", 0.0, -127.0, 127.0));
    n.lengthBeats = number (p, "lengthBeats", 1.0, minPatternLength, maxPatternLength);
    n.velocity = static_cast<int> (number (p, "velocity", 100.0, 1.0, 127.0));
    n.pitchPoints = readCurve (p, "pitchPoints", true);
    n.pressure = readCurve (p, "pressure", false);
    n.slide = readCurve (p, "slide", false);
    n.pan = readCurve (p, "pan", false);
    return n;
}
inline Pattern patternFromJsonTree (const juce::String& text, const juce::File& file, bool isFactory)
{
    Pattern pattern;
    pattern.file = file;
    pattern.isFactory = isFactory;
    pattern.name = file.getFileNameWithoutExtension();
    const auto parsed = juce::JSON::parse (vt::safetext::joinEscapedSurrogatePairs (text));
    if (auto* o = parsed.getDynamicObject())
    {
        const auto& p = o->getProperties();
        // The mere presence of the key replaces the file name, even when its value is empty or not
        // a string.
        if (p.contains ("name"))
            pattern.name = p["name"].toString();
        pattern.createdDate = p.contains ("createdDate") ? p["createdDate"].toString() : juce::String();
        if (const auto* tags = p["tags"].getArray())
            for (const auto& t : *tags)
                if (pattern.tags.size() < static_cast<size_t> (maxPatternNotes))
                    pattern.tags.push_back (t.toString());
        if (const auto* notes = p["notes"].getArray())
            for (const auto& element : *notes)
            {
                if (static_cast<int> (pattern.notes.size()) >= maxPatternNotes)
                    break;
                pattern.notes.push_back (readNote (element));
            }
    }
    // Runs last, once the notes are in place, and also for a pattern that got none.
    pattern.updateBounds();
    return pattern;
}

} // namespace vt::test::patterntree
