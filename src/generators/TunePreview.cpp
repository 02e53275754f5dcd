/*
 * Builds the text that shows how far a retuning moves each note or point, in cents. The main
 * previewText plans the retuning, applies the plan to copies and compares the curves before and
 * after. The rows are then listed plainly, grouped under chords or sorted by beat, depending on
 * the root mode and on whether some row names a point. Separate helpers limit a typed reference
 * pitch and group the tunings by category.
 */
#include "generators/TunePreview.h"

#include "generators/PitchNames.h"
#include "generators/TuningPlan.h"
#include "generators/TuningRoots.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace vt::tune
{
namespace
{
const juce::String rule = juce::String::fromUTF8 ("\xe2\x94\x80\xe2\x94\x80");

juce::String pitchName (int pitch)
{
    // Rounds the octave down for negative pitches, where plain division would round towards zero:
    // -1 gives -(12 / 12) = -1 and -13 gives -2.
    const int octave = pitch >= 0 ? pitch / 12 : -((11 - pitch) / 12);
    return pitchClassName (pitch) + juce::String (octave);
}

/** A row for a semitone moved by c cents. */
juce::String centsRowText (int pitch, double c)
{
    const auto name = pitchName (pitch);
    if (std::abs (c) < 0.01)
        return name + "   no change";
    return name + "   " + (c > 0 ? "+" : "") + juce::String (c, 1) + juce::String::fromUTF8 ("\xc2\xa2") + "  ("
           + (c > 0 ? "sharper" : "flatter") + ")";
}
} // namespace

juce::String rowText (const Tuning& t, int pitch, int root, double referenceHz)
{
    // Asks the tuning directly about one key, without a plan or any notes.
    return centsRowText (pitch, t.centsFor (pitch, root, referenceHz));
}

juce::String previewText (const Tuning& t, const std::vector<NoteData>& notes, bool autoRoot, int root,
                          double referenceHz)
{
    return previewText (t, notes, {}, autoRoot, root, referenceHz);
}

juce::String previewText (const Tuning& t, const std::vector<NoteData>& notes,
                          const std::set<std::pair<int, int>>& pointsAlone, bool autoRoot, int root, double referenceHz)
{
    // The rows are what Apply does: the curves it writes are made here on copies of the notes,
    // and each row says how far its point (or its note without points) moves.
    const auto plan = planTuning (notes, pointsAlone, t, autoRoot, root, referenceHz);
    const auto tuned = tunedCopies (notes, plan);
    std::unordered_map<int, size_t> indexOf;
    // Runs backwards so that, should two notes share an id, the first one is written last and
    // wins.
    for (size_t i = notes.size(); i-- > 0;)
        indexOf[notes[i].id] = i;
    const auto moved = [&] (const TuneRow& r) {
        const auto found = indexOf.find (r.noteId);
        if (found == indexOf.end())
            return 0.0;
        const auto& was = notes[found->second].PP;
        const auto& now = tuned[found->second].PP;
        // A negative index stands for a note without points. It sounded at offset 0, so the first
        // value of its new curve is the whole move.
        if (r.pointIndex < 0)
            return was.empty() && ! now.empty() ? now.front().value * 100.0 : 0.0;
        const auto k = static_cast<size_t> (r.pointIndex);
        // A point beyond either curve counts as not moved, so its row reads "no change".
        return k < was.size() && k < now.size() ? (now[k].value - was[k].value) * 100.0 : 0.0;
    };
    juce::String text;
    const auto addRow = [&] (const TuneRow& r) { text << centsRowText (r.pitch, moved (r)) << "\n"; };
    // Root headers only make sense when the plan finds the roots itself and there are at least two
    // notes; otherwise the rows follow in plan order.
    if (! (plan.autoRoot && notes.size() >= 2))
    {
        for (const auto& r : plan.rows)
            addRow (r);
        return text;
    }

    const bool anyPoints = std::any_of (plan.rows.begin(), plan.rows.end(), [] (const TuneRow& r) { return r.pointIndex >= 0; });
    if (! anyPoints)
    {
        // Notes without points under the chord whose root they take.
        for (size_t c = 0; c < plan.clusters.size(); ++c)
        {
            const auto& cluster = plan.clusters[c];
            // A chord that no row refers to gets no header.
            const bool used = std::any_of (plan.rows.begin(), plan.rows.end(),
                                           [c] (const TuneRow& r) { return r.cluster == static_cast<int> (c); });
            if (! used)
                continue;
            text << rule << " Beat " << juce::String (cluster.start, 1) << "-" << juce::String (cluster.end, 1)
                 << ": Root " << pitchClassName (cluster.root) << " " << rule << "\n";
            for (const auto& r : plan.rows)
                if (r.cluster == static_cast<int> (c))
                    addRow (r);
        }
        return text;
    }

    // With points, by beat: a header wherever the beat or the root changes.
    auto rows = plan.rows;
    std::stable_sort (rows.begin(), rows.end(), [] (const TuneRow& a, const TuneRow& b) {
        if (std::abs (a.beat - b.beat) < 0.01)
            return a.pitch < b.pitch;
        return a.beat < b.beat;
    });
    // Lies far from ordinary beats, so the first row opens with a header.
    double lastBeat = -999.0;
    int lastRoot = -1;
    for (const auto& r : rows)
    {
        if (std::abs (r.beat - lastBeat) > 0.01 || r.root != lastRoot)
        {
            text << rule << " Beat " << juce::String (r.beat, 1) << ": Root " << pitchClassName (r.root) << " " << rule << "\n";
            lastBeat = r.beat;
            lastRoot = r.root;
        }
        addRow (r);
    }
    return text;
}

double clampReference (const juce::String& text)
{
    // The finite check is needed because clamp would pass a NaN through. Text that is not a number
    // reads as 0 and ends up at 200.
    const double v = text.getDoubleValue();
    return std::clamp (std::isfinite (v) ? v : 0.0, 200.0, 600.0);
}

TuningLists buildLists (const std::vector<Tuning>& all)
{
    TuningLists lists;
    for (const auto& t : all)
        lists.categories.addIfNotAlreadyThere (t.category);
    // The sort must come before the entries are filled, because each list of entries is matched to
    // its category by position.
    std::sort (lists.categories.begin(), lists.categories.end(),
               [] (const juce::String& a, const juce::String& b) { return a.compare (b) < 0; });
    lists.entries.resize (static_cast<size_t> (lists.categories.size()));
    // Entries are indexes into `all`, not copies, so they hold only while that list keeps its
    // order; within a category they stay ascending.
    for (size_t i = 0; i < all.size(); ++i)
        lists.entries[static_cast<size_t> (lists.categories.indexOf (all[i].category))].push_back (static_cast<int> (i));
    return lists;
}
} // namespace vt::tune
