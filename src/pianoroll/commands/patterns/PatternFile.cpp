/*
 * Turns roll notes into a pattern and a pattern into its JSON text, and reads pattern files back
 * through patternFromJson. makePatternFromNotes stores the notes relative to their lowest pitch
 * and earliest start, then updateBounds derives the totals, two of which patternToJson writes out.
 * Those totals are plain fields, so updateBounds has to run again after the notes change and
 * before the text is made. The small helpers at the end make file names, tags and dates.
 */
#include "pianoroll/commands/patterns/Pattern.h"

#include <algorithm>
#include <cmath>

// Pattern files: one JSON object per ".vtkstamp" file (the reader is PatternReader.cpp).

void Pattern::updateBounds()
{
    noteCount = static_cast<int> (notes.size());
    totalBeats = 0.0;
    pitchSpan = 0;
    if (! notes.empty())
    {
        int lo = notes.front().pitchOffset, hi = lo;
        for (const auto& n : notes)
        {
            // The pattern ends where its latest-ending note ends, which need not be the last one
            // in the list.
            totalBeats = std::max (totalBeats, n.beatOffset + n.lengthBeats);
            lo = std::min (lo, n.pitchOffset);
            hi = std::max (hi, n.pitchOffset);
        }
        // The span is a difference, not a row count: offsets 0 and 7 give 7, and a single note
        // gives 0.
        pitchSpan = hi - lo;
    }
    thumbnailDirty = true;
}

namespace vt::roll
{
namespace
{
bool hasHandles (const PitchPoint& p) noexcept
{
    return std::abs (p.hix) > 0.0001 || std::abs (p.hiy) > 0.0001 || std::abs (p.hox) > 0.0001 || std::abs (p.hoy) > 0.0001;
}

juce::var pointJson (const PitchPoint& p, bool pitch)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("t", p.t);
    o->setProperty (pitch ? "p" : "v", p.value);
    // All four handle values are written as soon as one of them exceeds the threshold in
    // hasHandles; brk goes out only along with them.
    if (hasHandles (p))
    {
        o->setProperty ("hix", p.hix);
        o->setProperty ("hiy", p.hiy);
        o->setProperty ("hox", p.hox);
        o->setProperty ("hoy", p.hoy);
        if (pitch && p.broken)
            o->setProperty ("brk", true);
    }
    if (pitch && p.org)
        o->setProperty ("org", 1);
    return juce::var (o);
}

void addCurve (juce::DynamicObject& note, const char* key, const std::vector<PitchPoint>& curve, bool pitch)
{
    // An empty curve leaves its key out of the note altogether.
    if (curve.empty())
        return;
    juce::Array<juce::var> points;
    for (const auto& p : curve)
        points.add (pointJson (p, pitch));
    note.setProperty (key, points);
}

} // namespace

Pattern makePatternFromNotes (const std::vector<NoteData>& notes)
{
    Pattern pattern;
    if (notes.empty())
        return pattern;
    int lowest = 127;
    double earliest = notes.front().start;
    for (const auto& n : notes)
    {
        lowest = std::min (lowest, static_cast<int> (n.nn));
        earliest = std::min (earliest, n.start);
    }
    // Notes at beats 4 and 5.5 on pitches 60 and 67 get beat offsets 0 and 1.5 and pitch offsets 0
    // and 7.
    for (const auto& n : notes)
        pattern.notes.push_back ({ n.start - earliest, n.nn - lowest, n.len, n.vel, n.PP, n.PressP, n.SlideP, n.PanP });
    pattern.createdDate = isoDateNow();
    pattern.updateBounds();
    return pattern;
}

juce::String patternToJson (const Pattern& pattern)
{
    auto* root = new juce::DynamicObject();
    // This var shares ownership of the reference-counted object, so the raw root pointer stays
    // valid through the function and the object is freed afterwards.
    juce::var keep (root);
    root->setProperty ("name", pattern.name);
    root->setProperty ("version", 1);
    root->setProperty ("totalBeats", pattern.totalBeats);
    root->setProperty ("pitchSpan", pattern.pitchSpan);
    root->setProperty ("createdDate", pattern.createdDate);
    juce::Array<juce::var> tags;
    for (const auto& t : pattern.tags)
        tags.add (t);
    root->setProperty ("tags", tags);
    juce::Array<juce::var> notes;
    for (const auto& n : pattern.notes)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("beatOffset", n.beatOffset);
        o->setProperty ("pitchOffset", n.pitchOffset);
        o->setProperty ("lengthBeats", n.lengthBeats);
        o->setProperty ("velocity", n.velocity);
        addCurve (*o, "pitchPoints", n.pitchPoints, true);
        addCurve (*o, "pressure", n.pressure, false);
        addCurve (*o, "slide", n.slide, false);
        addCurve (*o, "pan", n.pan, false);
        notes.add (juce::var (o));
    }
    root->setProperty ("notes", notes);
    return juce::JSON::toString (keep, true, 15);
}

Pattern readPatternFile (const juce::File& file, bool isFactory)
{
    // Goes through the same parser with empty text, so the result still carries its file and
    // factory flag.
    if (! file.existsAsFile() || file.getSize() > maxPatternFileBytes)
        return patternFromJson ({}, file, isFactory);
    return patternFromJson (file.loadFileAsString(), file, isFactory);
}

juce::String patternFileBaseName (const juce::String& name)
{
    juce::String out;
    for (const auto c : name)
    {
        // Replacement comes before the filter, so "My Lead: 2" becomes My_Lead__2, while an
        // accented letter is dropped.
        const juce::juce_wchar replaced = juce::String (" /\\:*?\"<>|").containsChar (c) ? '_' : c;
        if ((replaced >= 'a' && replaced <= 'z') || (replaced >= 'A' && replaced <= 'Z') || (replaced >= '0' && replaced <= '9')
            || replaced == '_' || replaced == '-')
            out += juce::String::charToString (replaced);
    }
    return out.isEmpty() ? juce::String ("stamp") : out;
}

std::vector<juce::String> parseTagList (const juce::String& text)
{
    std::vector<juce::String> out;
    juce::StringArray pieces;
    // The text "Bass, ,LEAD" gives bass and lead; the typed order and any duplicates are kept.
    pieces.addTokens (text.trim(), ",", {});
    for (const auto& piece : pieces)
        if (const auto tag = piece.trim().toLowerCase(); tag.isNotEmpty())
            out.push_back (tag);
    return out;
}

juce::String isoDateNow()
{
    return juce::Time::getCurrentTime().toISO8601 (true);
}
} // namespace vt::roll
