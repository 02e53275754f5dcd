#include "generators/TunePreview.h"

#include "generators/PitchNames.h"
#include "generators/TuningRoots.h"

#include <algorithm>
#include <cmath>

namespace vt::tune
{
namespace
{
const juce::String rule = juce::String::fromUTF8 ("\xe2\x94\x80\xe2\x94\x80");

juce::String pitchName (int pitch)
{
    const int octave = pitch >= 0 ? pitch / 12 : -((11 - pitch) / 12);
    return pitchClassName (pitch) + juce::String (octave);
}

struct Event
{
    double beat;
    int pitch;
};

std::vector<Event> pointEvents (const std::vector<NoteData>& notes)
{
    std::vector<Event> events;
    for (const auto& n : notes)
    {
        if (n.PP.empty())
            events.push_back ({ n.start, n.nn });
        for (const auto& p : n.PP)
            events.push_back ({ n.start + n.len * p.t, n.nn + vt::nearestInt (p.value) });
    }
    std::stable_sort (events.begin(), events.end(), [] (const Event& a, const Event& b) {
        if (std::abs (a.beat - b.beat) < 0.01)
            return a.pitch < b.pitch;
        return a.beat < b.beat;
    });
    return events;
}
} // namespace

juce::String rowText (const Tuning& t, int pitch, int root, double referenceHz)
{
    const double c = t.centsFor (pitch, root, referenceHz);
    const auto name = pitchName (pitch);
    if (std::abs (c) < 0.01)
        return name + "   no change";
    return name + "   " + (c > 0 ? "+" : "") + juce::String (c, 1) + juce::String::fromUTF8 ("\xc2\xa2") + "  ("
           + (c > 0 ? "sharper" : "flatter") + ")";
}

juce::String previewText (const Tuning& t, const std::vector<NoteData>& notes, bool autoRoot, int root,
                          double referenceHz)
{
    juce::String text;
    if (! (autoRoot && t.rootDependent && notes.size() >= 2))
    {
        for (const auto& n : notes)
            text << rowText (t, n.nn, root, referenceHz) << "\n";
        return text;
    }
    const bool anyPoints = std::any_of (notes.begin(), notes.end(), [] (const NoteData& n) { return ! n.PP.empty(); });
    if (anyPoints)
    {
        double last = -999.0;
        for (const auto& e : pointEvents (notes))
        {
            const int beatRoot = lowestSoundingPitchClassAt (notes, e.beat);
            if (std::abs (e.beat - last) > 0.01)
            {
                text << rule << " Beat " << juce::String (e.beat, 1) << ": Root " << pitchClassName (beatRoot) << " " << rule << "\n";
                last = e.beat;
            }
            text << rowText (t, e.pitch, beatRoot, referenceHz) << "\n";
        }
        return text;
    }
    for (const auto& cluster : groupOverlappingNotes (notes))
    {
        text << rule << " Beat " << juce::String (cluster.start, 1) << "-" << juce::String (cluster.end, 1) << ": Root "
             << pitchClassName (cluster.root) << " " << rule << "\n";
        for (const auto& n : notes)
            if (std::find (cluster.ids.begin(), cluster.ids.end(), n.id) != cluster.ids.end())
                text << rowText (t, n.nn, cluster.root, referenceHz) << "\n";
    }
    return text;
}

double clampReference (const juce::String& text)
{
    const double v = text.getDoubleValue();
    return std::clamp (std::isfinite (v) ? v : 0.0, 200.0, 600.0);
}

TuningLists buildLists (const std::vector<Tuning>& all)
{
    TuningLists lists;
    for (const auto& t : all)
        lists.categories.addIfNotAlreadyThere (t.category);
    std::sort (lists.categories.begin(), lists.categories.end(),
               [] (const juce::String& a, const juce::String& b) { return a.compare (b) < 0; });
    lists.entries.resize (static_cast<size_t> (lists.categories.size()));
    for (size_t i = 0; i < all.size(); ++i)
        lists.entries[static_cast<size_t> (lists.categories.indexOf (all[i].category))].push_back (static_cast<int> (i));
    return lists;
}
} // namespace vt::tune
