/*
 * Names the chord sounding at a beat and ranks the keys that fit the notes up to it.
 * getChordAndKeyText gathers two things from the notes, a set of pitch classes for
 * nameChordFromPitchClasses and twelve counts for estimateKeys, and joins both results into one
 * text. In a PitchClassSet bit n stands for pitch class n, with C as 0, so chords and keys are
 * matched by rotating and masking bits.
 */
#include "pianoroll/panels/scales/ChordDetection.h"

#include <cmath>

namespace vt::roll
{
namespace
{
const char* const pitchClassNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
const char* const modeNames[] = { "maj", "min" };
// Indexed by mode like modeNames; the rightmost digit is the root.
constexpr std::array<PitchClassSet, 2> keyModeSets { 0b101010110101, 0b010110101101 }; // 0 2 4 5 7 9 11 / 0 2 3 5 7 8 10

/** -1 for a pitch no note can have (not finite or far out of range): it names nothing. */
int pitchClassOf (double pitch) noexcept
{
    // Written as a negated test so that NaN, which fails every comparison, is caught too. The
    // limit also keeps the cast to long in range.
    if (! (std::abs (pitch) < 1.0e9))
        return -1;
    const auto p = static_cast<long> (std::round (pitch));
    // The remainder of a negative number is negative in C++, so 12 is added: -1 gives 11.
    return static_cast<int> (((p % 12) + 12) % 12);
}

void add (PitchClassSet& s, int pc) noexcept
{
    // Skips the -1 of pitchClassOf, since shifting by a negative amount is undefined.
    if (pc >= 0)
        s = static_cast<PitchClassSet> (s | (1u << pc));
}

void count (std::array<int, 12>& counts, int pc) noexcept
{
    if (pc >= 0)
        ++counts[static_cast<size_t> (pc)];
}

bool has (PitchClassSet s, int pc) noexcept { return (s & (1u << pc)) != 0; }

int countOf (PitchClassSet s) noexcept
{
    int n = 0;
    for (int pc = 0; pc < 12; ++pc)
        n += has (s, pc) ? 1 : 0;
    return n;
}

/** Rotates the set so that root becomes 0. */
PitchClassSet relativeTo (PitchClassSet s, int root) noexcept
{
    PitchClassSet r = 0;
    for (int pc = 0; pc < 12; ++pc)
        if (has (s, pc))
            r = static_cast<PitchClassSet> (r | (1u << ((pc - root + 12) % 12)));
    return r;
}

// Intervals are semitones above the root, which is left out itself. The set folds them into one
// octave, so 14 is stored as 2 and matches in whatever octave the note sounds.
ChordPattern pattern (const char* name, std::vector<int> intervals, int priority)
{
    PitchClassSet set = 0;
    for (int i : intervals)
        set = static_cast<PitchClassSet> (set | (1u << (i % 12)));
    return { name, std::move (intervals), priority, set };
}

bool comesBefore (const KeyCandidate& a, const KeyCandidate& b, const std::array<int, 12>& counts) noexcept
{
    // One note among 200 is worth 0.5 points, so the margin of 0.01 there only absorbs float
    // rounding. Ties go to the key whose root occurs more often, then to major.
    if (std::abs (a.percent - b.percent) > 0.01f)
        return a.percent > b.percent;
    const int ca = counts[static_cast<size_t> (a.root)], cb = counts[static_cast<size_t> (b.root)];
    if (ca != cb)
        return ca > cb;
    return a.mode < b.mode;
}
} // namespace

PitchClassSet pitchClassSetOf (std::initializer_list<int> pitchClasses) noexcept
{
    PitchClassSet s = 0;
    for (int pc : pitchClasses)
        s = static_cast<PitchClassSet> (s | (1u << (((pc % 12) + 12) % 12)));
    return s;
}

const std::vector<ChordPattern>& getChordPatterns()
{
    // Higher priority wins when several patterns fit, so richer chords outrank the triads inside
    // them: 4, 7, 10 and 2 above a root fit maj, 7 and add9 too, but are named 9.
    static const std::vector<ChordPattern> patterns {
        pattern ("maj", { 4, 7 }, 10),         pattern ("min", { 3, 7 }, 10),         pattern ("dim", { 3, 6 }, 8),
        pattern ("aug", { 4, 8 }, 8),          pattern ("sus2", { 2, 7 }, 7),         pattern ("sus4", { 5, 7 }, 7),
        pattern ("maj7", { 4, 7, 11 }, 12),    pattern ("7", { 4, 7, 10 }, 12),       pattern ("min7", { 3, 7, 10 }, 12),
        pattern ("dim7", { 3, 6, 9 }, 11),     pattern ("m7b5", { 3, 6, 10 }, 11),    pattern ("minMaj7", { 3, 7, 11 }, 11),
        pattern ("aug7", { 4, 8, 10 }, 11),    pattern ("maj9", { 4, 7, 11, 14 }, 14), pattern ("9", { 4, 7, 10, 14 }, 14),
        pattern ("min9", { 3, 7, 10, 14 }, 14), pattern ("add9", { 4, 7, 14 }, 13),   pattern ("madd9", { 3, 7, 14 }, 13),
        pattern ("6", { 4, 7, 9 }, 11),        pattern ("min6", { 3, 7, 9 }, 11),     pattern ("5", { 7 }, 3),
    };
    return patterns;
}

juce::String nameChordFromPitchClasses (PitchClassSet set)
{
    set = static_cast<PitchClassSet> (set & 0x0fff);
    const int size = countOf (set);
    if (size == 0)
        return {};
    if (size == 1)
        for (int pc = 0; pc < 12; ++pc)
            if (has (set, pc))
                return pitchClassNames[pc];

    int bestPriority = -1, bestScore = -1, bestRoot = -1;
    const ChordPattern* best = nullptr;
    for (int root = 0; root < 12; ++root)
    {
        if (! has (set, root))
            continue;
        // The root's own bit is removed because the patterns don't list it.
        const auto intervals = static_cast<PitchClassSet> (relativeTo (set, root) & ~1u);
        const int others = countOf (intervals);
        for (const auto& p : getChordPatterns())
        {
            // Each interval of the pattern has to be present, while extra notes are allowed and
            // only lower the score.
            if ((p.intervalSet & intervals) != p.intervalSet)
                continue;
            const int score = 4 * static_cast<int> (p.intervals.size()) - others;
            // C E G A fits 6 on C with priority 11 and min7 on A with 12, so it is named Amin7.
            // Only a strictly better match replaces the last, so C E G#, an aug on each of its
            // notes, takes the lowest root and becomes Caug.
            if (p.priority > bestPriority || (p.priority == bestPriority && score > bestScore))
            {
                bestPriority = p.priority;
                bestScore = score;
                bestRoot = root;
                best = &p;
            }
        }
    }
    if (best != nullptr)
        return juce::String (pitchClassNames[bestRoot]) + best->name;

    // Nothing fitted, so the notes are listed upwards from C: C and E alone give "C E".
    juce::String names;
    for (int pc = 0; pc < 12; ++pc)
        if (has (set, pc))
            names << (names.isEmpty() ? "" : " ") << pitchClassNames[pc];
    return names;
}

std::vector<KeyCandidate> estimateKeys (const std::array<int, 12>& counts)
{
    long total = 0;
    for (int c : counts)
        total += c;
    // Also prevents a division by zero below.
    if (total == 0)
        return {};

    std::vector<KeyCandidate> sorted;
    sorted.reserve (24);
    for (int root = 0; root < 12; ++root)
        for (int mode = 0; mode < 2; ++mode)
        {
            long in = 0;
            for (int pc = 0; pc < 12; ++pc)
                if (has (keyModeSets[static_cast<size_t> (mode)], (pc - root + 12) % 12))
                    in += counts[static_cast<size_t> (pc)];
            // The percentage is the share of counted notes inside the key: with C twice, E once
            // and F# once, C maj holds 3 of 4, or 75.
            KeyCandidate k { root, mode, static_cast<float> (in) / static_cast<float> (total) * 100.0f,
                             juce::String (pitchClassNames[root]) + " " + modeNames[mode] };
            // Insertion: equal candidates keep the order in which they were made.
            if (! sorted.empty() && comesBefore (k, sorted.front(), counts))
            {
                sorted.insert (sorted.begin(), std::move (k));
                continue;
            }
            auto at = sorted.size();
            while (at > 0 && comesBefore (k, sorted[at - 1], counts))
                --at;
            sorted.insert (sorted.begin() + static_cast<std::ptrdiff_t> (at), std::move (k));
        }
    // All 24 keys were inserted, so this only cuts. One each of A, C, E and G leaves C maj, G maj
    // and E min, all at 100 %.
    sorted.resize (3);
    return sorted;
}

juce::String getChordAndKeyText (std::span<const NoteData> notes, double beat)
{
    PitchClassSet sounding = 0;
    std::array<int, 12> counts {};
    for (const auto& n : notes)
    {
        if (n.ghosted)
            continue;
        // A positive noteOffBeat replaces the end given by the length. The end is exclusive, so a
        // note from 0 to 1 no longer sounds at beat 1.
        const double end = n.noteOffBeat > 0.0 ? n.noteOffBeat : n.start + n.len;
        if (n.start <= beat && beat < end)
        {
            // A note of almost no length takes its plain pitch, without asking for an offset
            // inside it.
            const double offset = n.len < 1.0e-4 ? 0.0 : n.pitchOffsetAt (beat);
            add (sounding, pitchClassOf (n.nn + offset));
        }
        // For the key, notes that have already ended still count, but one starting exactly at the
        // beat doesn't yet.
        if (n.start + n.len > 0.0 && n.start < beat)
        {
            if (n.PP.empty())
                count (counts, pitchClassOf (n.nn));
            else
                for (const auto& p : n.PP)
                    if (n.start + n.len * p.t <= beat)
                        count (counts, pitchClassOf (n.nn + p.value));
        }
    }

    juce::String text;
    if (const auto chord = nameChordFromPitchClasses (sounding); chord.isNotEmpty())
        text << "Chord: " << chord;
    bool first = true;
    for (const auto& k : estimateKeys (counts))
    {
        if (k.percent < 20.0f)
            continue;
        if (first)
            text << (text.isEmpty() ? "" : "  |  ") << "Key: ";
        else
            text << "  ";
        first = false;
        // The cast drops the fraction, so 87.5 is shown as 87%.
        text << k.name << " " << juce::String (static_cast<int> (k.percent)) << "%";
    }
    return text;
}
} // namespace vt::roll
