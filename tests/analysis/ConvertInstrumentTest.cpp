// Convert on melodies played by sampled instruments (strings, winds, voices, a choir, plucked
// guitar and bass struck again at their pitch, pitch-wheel bends, staccato, slurred runs, a
// room with noise), rendered at test time and scored against the notes that played them.
#include "AnalysisTestSupport.h"
#include "ConvertedSamples.h"
#include "InstrumentRenders.h"

#include <cstdio>
#include <map>

namespace
{
namespace rec = vt::test::recordings;
namespace ins = vt::test::instruments;
using vt::test::analysis::convertSamples;

std::vector<rec::HeardNote> heardOf (const std::vector<NoteData>& notes)
{
    std::vector<rec::HeardNote> out;
    for (const auto& n : notes)
        out.push_back ({ n.start / 2.0, (n.start + n.len) / 2.0, static_cast<double> (n.nn) });
    return out;
}

std::string listNotes (const std::vector<NoteData>& notes)
{
    std::string s;
    for (const auto& n : notes)
        s += std::to_string (n.nn) + " at " + std::to_string (n.start / 2.0).substr (0, 5) + " s for " + std::to_string (n.len / 2.0).substr (0, 5)
             + " s; ";
    return s;
}

/** The folder renders go to for this process, inside the test's home (a name of its own, as
    test processes may run side by side); removed when the tests end. */
juce::File renderFolder()
{
    static const juce::File folder = [] {
        auto f = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                     .getChildFile ("instrument-renders-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        f.createDirectory();
        return f;
    }();
    return folder;
}

std::vector<ins::Melody> instrumentSet();

/** The renders of the instrument set, made once per process. */
const std::vector<std::vector<float>>& instrumentRenders()
{
    static const auto renders = ins::render (instrumentSet(), renderFolder());
    return renders;
}

struct RenderFolderCleanup : ::testing::Environment
{
    void TearDown() override { renderFolder().deleteRecursively(); }
};
[[maybe_unused]] const auto* const cleanup = ::testing::AddGlobalTestEnvironment (new RenderFolderCleanup);

/** How far (cents) each heard note's curve strays from what the played note it matches
    holds (`held`: its key and bends, and its sample's own intonation), over the part of the
    heard note where that note sounds; the worst of all. */
double worstCurveCents (const ins::Melody& m, const std::vector<NoteData>& notes, const ins::HeldPitches& held, std::string& where)
{
    double worst = 0.0;
    for (const auto& n : notes)
    {
        const double start = n.start / 2.0, end = (n.start + n.len) / 2.0;
        for (size_t i = 0; i < m.notes.size(); ++i)
        {
            const auto& p = m.notes[i];
            if (p.key != n.nn || std::abs (p.start - start) > 0.05)
                continue;
            for (double t = std::max (start, p.start); t < std::min (end, p.start + p.length); t += 0.002)
            {
                const double d = 100.0 * held.awayFrom (i, t, n.nn + n.pitchOffsetAtFraction ((t - start) / (end - start)));
                if (d > worst)
                {
                    worst = d;
                    where = "note " + std::to_string (n.nn) + " at " + std::to_string (start).substr (0, 5) + " s, " + std::to_string (t).substr (0, 5)
                            + " s";
                }
            }
        }
    }
    return worst;
}

/** The renders of each melody's notes alone. */
std::vector<std::vector<float>> soloRenders (const std::vector<ins::Melody>& set)
{
    std::vector<ins::Melody> solos;
    for (const auto& m : set)
        solos.push_back (ins::soloOf (m));
    return ins::render (solos, renderFolder());
}

std::vector<ins::Melody> instrumentSet()
{
    using ins::line;
    std::vector<ins::Melody> set;
    const auto join = [] (std::vector<ins::Played> a, const std::vector<ins::Played>& b) {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    };
    set.push_back ({ "violin legato", 40, line ({ 67, 71, 76, 74, 72, 69, 71, 67, 66, 67, 74 }, 0.3, 0.55, 0.03) });
    set.push_back ({ "cello legato", 42, line ({ 48, 52, 55, 53, 50, 45, 47, 48, 43, 48 }, 0.3, 0.6, 0.03) });
    set.push_back ({ "flute", 73, line ({ 76, 79, 81, 84, 83, 79, 76, 74, 76 }, 0.3, 0.5, 0.02) });
    set.push_back ({ "clarinet", 71, line ({ 65, 69, 72, 70, 67, 64, 65, 60, 65 }, 0.3, 0.5, -0.03) });
    set.push_back ({ "alto sax", 65, line ({ 57, 60, 64, 62, 59, 55, 57, 52, 57 }, 0.3, 0.55, -0.05) });
    set.push_back ({ "trumpet", 56, line ({ 72, 76, 79, 76, 77, 74, 71, 72 }, 0.3, 0.5, -0.04) });
    set.push_back ({ "voice oohs", 53, line ({ 60, 62, 64, 67, 64, 60 }, 0.3, 1.3, 0.02) });
    set.push_back ({ "choir aahs", 52, line ({ 53, 57, 60, 57, 55, 53 }, 0.3, 1.4, 0.02) });
    {
        // Struck again at the same pitch, as loud and softer, over the ringing string.
        std::vector<ins::Played> g;
        double at = 0.3;
        for (const auto& [key, second] : { std::pair { 45, 100 }, std::pair { 50, 60 }, std::pair { 55, 100 }, std::pair { 59, 70 }, std::pair { 64, 100 },
                                           std::pair { 52, 100 }, std::pair { 40, 100 } })
        {
            g.push_back ({ at, 0.45, key, 100 });
            g.push_back ({ at + 0.45, 0.45, key, second });
            at += 0.9;
        }
        set.push_back ({ "nylon guitar struck again", 24, g });
        std::vector<ins::Played> b;
        at = 0.3;
        for (const auto& [key, second] : { std::pair { 31, 100 }, std::pair { 36, 65 }, std::pair { 38, 100 }, std::pair { 41, 70 }, std::pair { 33, 100 },
                                           std::pair { 28, 100 } })
        {
            b.push_back ({ at, 0.5, key, 100 });
            b.push_back ({ at + 0.5, 0.5, key, second });
            at += 1.0;
        }
        set.push_back ({ "acoustic bass struck again", 32, b });
    }
    {
        // Bends of 2 to 5 semitones over 0.3 to 0.6 s, each on a note of its own.
        ins::Melody m { "tenor sax bends", 66, {} };
        m.bendRange = 5;
        double at = 0.3;
        for (const auto& [key, semitones, seconds] : { std::tuple { 55, 2.0, 0.4 }, std::tuple { 58, 3.0, 0.5 }, std::tuple { 53, 4.0, 0.6 },
                                                       std::tuple { 60, 5.0, 0.3 }, std::tuple { 56, 2.0, 0.6 }, std::tuple { 51, 3.0, 0.3 } })
        {
            m.notes.push_back ({ at, 1.1, key, 100 });
            m.bends.push_back ({ at + 0.25, seconds, semitones, at + 1.2 });
            m.notes.push_back ({ at + 1.3, 0.4, key + 2, 100 });
            at += 1.9;
        }
        set.push_back (m);
        ins::Melody v { "violin bends", 40, {} };
        v.bendRange = 4;
        at = 0.3;
        for (const auto& [key, semitones, seconds] : { std::tuple { 69, 2.0, 0.5 }, std::tuple { 72, 4.0, 0.4 }, std::tuple { 64, 3.0, 0.6 },
                                                       std::tuple { 67, -2.0, 0.3 } })
        {
            v.notes.push_back ({ at, 1.1, key, 100 });
            v.bends.push_back ({ at + 0.3, seconds, semitones, at + 1.45 });
            at += 1.5;
        }
        set.push_back (v);
    }
    {
        // Staccato sixteenths at 120 BPM, held a little under half their length.
        std::vector<ins::Played> s;
        const int keys[] { 72, 74, 76, 79, 77, 74, 71, 72, 76, 72, 69, 67, 69, 71, 72, 79, 84, 79, 76, 72 };
        for (size_t i = 0; i < std::size (keys); ++i)
            s.push_back ({ 0.3 + 0.125 * static_cast<double> (i), 0.055, keys[i], 100 });
        set.push_back ({ "clarinet staccato", 71, s });
    }
    {
        // Slurred sixteenths at 140 BPM, each run ending on its last short note.
        const double sixteenth = 60.0 / 140.0 / 4.0;
        auto runs = join (line ({ 60, 62, 64, 65 }, 0.3, sixteenth, 0.01), line ({ 67, 69, 71, 72 }, 1.2, sixteenth, 0.01));
        runs = join (runs, line ({ 77, 76, 74, 72, 71, 72 }, 2.1, sixteenth, 0.01));
        runs = join (runs, line ({ 65, 67, 69, 70, 72 }, 3.3, sixteenth, 0.01));
        set.push_back ({ "flute slurred runs", 73, runs });
        set.push_back ({ "violin slurred runs", 40, runs });
    }
    {
        ins::Melody g { "nylon guitar in a room", 24, line ({ 52, 57, 60, 64, 62, 60, 59, 57, 57, 55, 52 }, 0.3, 0.45, 0.0) };
        g.room = true;
        set.push_back (g);
        ins::Melody c { "clarinet in a room", 71, line ({ 62, 65, 69, 67, 65, 64, 62, 60, 62 }, 0.3, 0.5, -0.02) };
        c.room = true;
        set.push_back (c);
    }
    return set;
}

/** One key played from 0.3 s on: a note for each stroke, of its length and followed by its
    gap, then a last note `lastLength` long. */
std::vector<ins::Played> repeatedKey (int key, std::initializer_list<std::pair<double, double>> strokes, double lastLength)
{
    std::vector<ins::Played> notes;
    double at = 0.3;
    for (const auto& [length, gap] : strokes)
    {
        notes.push_back ({ at, length, key, 100 });
        at += length + gap;
    }
    notes.push_back ({ at, lastLength, key, 100 });
    return notes;
}

/** Renders the set and expects the notes `picks` names of each melody (every note of a melody
    it names none for) once in what Convert finds, at their key and within 50 ms of their onset.
    Returns what Convert found in each render. */
std::vector<std::vector<NoteData>> expectNotesOnceAtTheirOnsets (const std::vector<ins::Melody>& set, const std::vector<std::vector<size_t>>& picks = {})
{
    const auto renders = ins::render (set, renderFolder());
    std::vector<std::vector<NoteData>> found (set.size());
    for (size_t k = 0; k < set.size(); ++k)
    {
        if (renders[k].empty())
        {
            ADD_FAILURE() << set[k].name << ": the render failed";
            continue;
        }
        found[k] = convertSamples (renders[k]);
        const auto& notes = found[k];
        auto chosen = k < picks.size() ? picks[k] : std::vector<size_t> {};
        if (chosen.empty())
            for (size_t i = 0; i < set[k].notes.size(); ++i)
                chosen.push_back (i);
        for (const size_t i : chosen)
        {
            const auto& p = set[k].notes[i];
            const auto atOnset = std::count_if (notes.begin(), notes.end(), [&p] (const NoteData& n) {
                return n.nn == p.key && std::abs (n.start / 2.0 - p.start) <= 0.05;
            });
            EXPECT_EQ (atOnset, 1) << set[k].name << ": " << p.key << " at " << p.start << " s: " << listNotes (notes);
        }
    }
    return found;
}

/** Renders each case's melody and expects the notes its `steps` name once in what Convert
    finds, at their key and within 50 ms of their onset. */
template <typename Cases>
void expectStepsOnceAtTheirOnsets (const Cases& cases)
{
    std::vector<ins::Melody> set;
    std::vector<std::vector<size_t>> picks;
    for (const auto& c : cases)
    {
        set.push_back (c.melody);
        picks.push_back (c.steps);
    }
    expectNotesOnceAtTheirOnsets (set, picks);
}

/** Renders the set and expects Convert to find each played note, at its key and on time, and
    nothing else: no note cut into pieces, none made of a release. */
void expectThePlayedNotesAndNoOther (const std::vector<ins::Melody>& set)
{
    const auto renders = ins::render (set, renderFolder());
    for (size_t k = 0; k < set.size(); ++k)
    {
        if (renders[k].empty())
        {
            ADD_FAILURE() << set[k].name << ": the render failed";
            continue;
        }
        const auto notes = convertSamples (renders[k]);
        rec::NoteScore score;
        score.add (set[k].name, set[k].truth(), heardOf (notes));
        EXPECT_EQ (score.found, score.played) << set[k].name << ": " << listNotes (notes);
        EXPECT_EQ (score.heard, score.played) << set[k].name << ": " << listNotes (notes);
    }
}

/** Renders the set and expects each played note once in what Convert finds, at its key and
    within 50 ms of its onset. */
void expectEachNoteOnceAtItsOnset (const std::vector<ins::Melody>& set)
{
    expectNotesOnceAtTheirOnsets (set);
}
} // namespace

// Convert finds the notes of recorded instruments and voices at their key and on time, with
// curves that hold to the pitch the audio holds: every input scores at least 0.7 and all of
// them 0.92, with no octave or twelfth; the median onset lag stays within 20 ms on every input
// (a choir swelling in, a flute and a clarinet changing note), 95 % of the notes start within
// 50 ms, and no curve strays 50 cents from the pitch its note holds: the key and bends plus
// the sample's own intonation (a singer's scoop), measured on each note rendered alone.
TEST (ConvertInstruments, FindsTheNotesOfRecordedInstrumentsOnTime)
{
    ASSERT_TRUE (ins::synthesiser().existsAsFile() && ins::soundFont().existsAsFile())
        << "fluidsynth and the fluid-soundfont-gm font are needed: run tools/install-deps.sh";
    rec::NoteScore total;
    std::string misses;
    const auto set = instrumentSet();
    const auto solos = soloRenders (set);
    for (size_t k = 0; k < set.size(); ++k)
    {
        const auto& m = set[k];
        const auto& samples = instrumentRenders()[k];
        ASSERT_FALSE (samples.empty()) << m.name << ": the render failed";
        const auto notes = convertSamples (samples);
        rec::NoteScore one;
        one.add (m.name, m.truth(), heardOf (notes));
        total.add (m.name, m.truth(), heardOf (notes));
        ASSERT_FALSE (solos[k].empty()) << m.name << ": the render of its notes alone failed";
        const auto solo = ins::soloOf (m);
        std::string where, keyWhere;
        const double curve = worstCurveCents (m, notes, ins::HeldPitches (m, solo, solos[k]), where);
        // For comparison: the same against the keys and bends alone.
        const double fromKeys = worstCurveCents (m, notes, ins::HeldPitches (m, solo, {}), keyWhere);
        std::printf ("%-28s F %.3f (%d of %d, heard %d), octave errors %d, median onset lag %+5.1f ms, within 50 ms %3.0f %%, curve %4.0f cents (%s), "
                     "%4.0f from the keys\n",
                     m.name.c_str(), one.fMeasure(), one.found, one.played, one.heard, one.octaveErrors, 1000.0 * one.medianLag(),
                     100.0 * one.shareWithin (0.05), curve, where.c_str(), fromKeys);
        if (getenv ("VT_CONVERT_VERBOSE") != nullptr)
            std::printf ("    %s\n", listNotes (notes).c_str());
        for (const auto& miss : one.misses)
            misses += miss + "\n";
        EXPECT_GE (one.fMeasure(), 0.7) << m.name << ": " << listNotes (notes);
        EXPECT_EQ (one.octaveErrors, 0) << m.name << ": " << listNotes (notes);
        EXPECT_LE (std::abs (one.medianLag()), 0.02) << m.name;
        EXPECT_LE (curve, 50.0) << m.name << ": " << where;
    }
    std::printf ("%-28s F %.3f, octave errors %d, median onset lag %+.1f ms, within 50 ms %.1f %%\n", "all", total.fMeasure(), total.octaveErrors,
                 1000.0 * total.medianLag(), 100.0 * total.shareWithin (0.05));
    EXPECT_GE (total.fMeasure(), 0.92) << misses;
    EXPECT_GE (total.shareWithin (0.05), 0.95) << misses;
    EXPECT_EQ (total.octaveErrors, 0) << misses;
}

// A note that swells in slowly, alone or under the note before it (a bowed or sung legato
// where one note fades out as the next fades in), starts where its sound starts, not where
// it grows loud enough to win.
TEST (ConvertInstruments, ASlowAttackStartsWhereItsSoundStarts)
{
    using rec::Wave;
    const auto ramp = [] (double t, double from, double seconds) { return std::clamp ((t - from) / seconds, 0.0, 1.0); };
    struct Case
    {
        const char* name;
        std::vector<float> samples;
        std::vector<double> starts;
    };
    const auto crossfade = [&] (Wave wave, double first, double second) {
        auto a = rec::lead (wave, 2.0, [first] (double) { return first; }, [&] (double t) { return t < 0.3 ? 0.0 : 1.0 - ramp (t, 1.0, 0.2); });
        const auto b = rec::lead (wave, 2.0, [second] (double) { return second; }, [&] (double t) { return t < 1.7 ? ramp (t, 1.0, 0.2) : 0.0; });
        for (size_t i = 0; i < a.size(); ++i)
            a[i] += b[i];
        return a;
    };
    const auto ringThenSwell = [&] (double first, double second, double seconds) {
        // Held to 1.2 s, then ringing away 60 dB a second; the second key enters at 1.6 s.
        auto a = rec::lead (Wave::saw, 2.6, [first] (double) { return first; },
                            [] (double t) { return t < 0.3 ? 0.0 : std::pow (10.0, -60.0 * std::max (0.0, t - 1.2) / 20.0); });
        const auto b = rec::lead (Wave::saw, 2.6, [second] (double) { return second; }, [&, seconds] (double t) {
            return t < 1.6 || t > 2.3 ? 0.0 : std::pow (10.0, -60.0 * (1.0 - ramp (t, 1.6, seconds)) / 20.0);
        });
        for (size_t i = 0; i < a.size(); ++i)
            a[i] += b[i];
        return a;
    };
    const Case cases[] {
        { "sung C4 swelling over 300 ms", rec::lead (Wave::voice, 1.6, [] (double) { return 60.0; }, [&] (double t) { return t < 1.3 ? ramp (t, 0.3, 0.3) : 0.0; }), { 0.3 } },
        { "saw G3 swelling over 250 ms", rec::lead (Wave::saw, 1.6, [] (double) { return 55.0; }, [&] (double t) { return t < 1.3 ? ramp (t, 0.3, 0.25) : 0.0; }), { 0.3 } },
        { "saw C3 fading into E3", crossfade (Wave::saw, 48.0, 52.0), { 0.3, 1.0 } },
        { "sung A3 fading into C4", crossfade (Wave::voice, 57.0, 60.0), { 0.3, 1.0 } },
        // A section's bowed entry: after a gap the note before rings through, the next key climbs
        // steadily in decibels out of far below it and shows only once it has climbed 35 dB.
        { "saw A3 ringing on, F#4 swelling in from 60 dB down over 250 ms", ringThenSwell (57.0, 66.0, 0.25), { 0.3, 1.6 } },
    };
    for (const auto& c : cases)
    {
        const auto notes = convertSamples (c.samples);
        ASSERT_EQ (notes.size(), c.starts.size()) << c.name << ": " << listNotes (notes);
        for (size_t i = 0; i < notes.size(); ++i)
            EXPECT_NEAR (notes[i].start / 2.0, c.starts[i], 0.03) << c.name << ", note " << i << ": " << listNotes (notes);
    }
}

// A note that swells in under the note before, in a room whose echoes and noise sound where it
// starts, rises out of sight before it rises clear of them: it starts where its rise began.
TEST (ConvertInstruments, ASwellUnderTheNoteBeforeStartsWhereItsRiseBegan)
{
    using rec::Wave;
    const auto ramp = [] (double t, double from, double seconds) { return std::clamp ((t - from) / seconds, 0.0, 1.0); };
    struct Case
    {
        std::string name;
        std::vector<float> samples;
        double start;
    };
    std::vector<Case> cases;
    for (const auto& [wave, waveName] : { std::pair { Wave::saw, "saw" }, std::pair { Wave::square, "square" } })
        for (const auto& keys : { std::pair { 60.0, 63.0 }, std::pair { 55.0, 57.0 }, std::pair { 64.0, 62.0 } })
            for (const double swell : { 0.2, 0.3 })
            {
                const double first = keys.first, second = keys.second;
                auto a = rec::lead (wave, 2.0, [first] (double) { return first; }, [&] (double t) { return t < 0.3 ? 0.0 : 1.0 - ramp (t, 1.1, 0.2); });
                const auto b = rec::lead (wave, 2.0, [second] (double) { return second; }, [&, swell] (double t) { return t < 1.7 ? ramp (t, 1.0, swell) : 0.0; });
                for (size_t i = 0; i < a.size(); ++i)
                    a[i] += b[i];
                cases.push_back ({ std::string (waveName) + " " + std::to_string (static_cast<int> (second)) + " swelling over " + std::to_string (swell).substr (0, 3)
                                       + " s under " + std::to_string (static_cast<int> (first)),
                                   rec::inSmallRoom (a), 1.0 });
            }
    for (const auto& c : cases)
    {
        const auto notes = convertSamples (c.samples);
        ASSERT_EQ (notes.size(), 2u) << c.name << ": " << listNotes (notes);
        EXPECT_NEAR (notes[1].start / 2.0, c.start, 0.012) << c.name << ": " << listNotes (notes);
    }
}

// Where a note passes into the next, both sound for a moment and their common period lies
// an octave, a twelfth or further below: that is no note, and the next note starts on time.
TEST (ConvertInstruments, AnOverlapMakesNoNoteBelowBoth)
{
    std::vector<ins::Melody> set;
    set.push_back ({ "violin B4 E5 B4 G4 D5", 40, ins::line ({ 71, 76, 71, 67, 74 }, 0.3, 0.55, 0.03) });
    set.push_back ({ "violin G4 D5 G5 D5", 40, ins::line ({ 67, 74, 79, 74 }, 0.3, 0.55, 0.03) });
    // A guitar ringing into the next note in a room: their shared period lies two octaves and
    // more below.
    ins::Melody guitar { "nylon guitar E3 A3 C4 E4 in a room", 24, ins::line ({ 52, 57, 60, 64 }, 0.3, 0.45) };
    guitar.room = true;
    set.push_back (guitar);
    const auto renders = ins::render (set, renderFolder());
    for (size_t k = 0; k < set.size(); ++k)
    {
        ASSERT_FALSE (renders[k].empty()) << set[k].name << ": the render failed";
        const auto notes = convertSamples (renders[k]);
        rec::NoteScore score;
        score.add (set[k].name, set[k].truth(), heardOf (notes));
        EXPECT_EQ (score.found, score.played) << set[k].name << ": " << listNotes (notes);
        EXPECT_EQ (score.heard, score.played) << set[k].name << ": " << listNotes (notes);
        EXPECT_EQ (score.octaveErrors, 0) << set[k].name << ": " << listNotes (notes);
    }
    // A short note that low is kept when it sounds itself: a lead leaping down to a brief
    // bass note and back up, with 30 ms between them.
    std::vector<float> leaps;
    std::vector<rec::PlayedNote> played;
    double at = 0.2;
    for (const auto& [key, seconds] : { std::pair { 76.0, 0.4 }, std::pair { 48.0, 0.25 }, std::pair { 79.0, 0.4 }, std::pair { 55.0, 0.25 }, std::pair { 67.0, 0.4 } })
    {
        const double k = key;
        const auto tone = rec::lead (rec::Wave::saw, seconds, [k] (double) { return k; }, [] (double) { return 1.0; });
        rec::addAt (leaps, tone, at);
        played.push_back ({ at, at + seconds, key });
        at += seconds + 0.03;
    }
    leaps.resize (leaps.size() + static_cast<size_t> (0.3 * rec::rate), 0.0f);
    const auto notes = convertSamples (leaps);
    rec::NoteScore score;
    score.add ("leaps", played, heardOf (notes));
    EXPECT_EQ (score.found, score.played) << "leaps: " << listNotes (notes);
}

// Slurred sixteenths at 140 BPM are a note each, down to the run's last short note before
// the sound stops: a sawtooth gliding 25 ms between them, and a flute and a violin whose
// notes hold still for only a moment between quick moves.
TEST (ConvertInstruments, ASlurredRunIsANoteASixteenth)
{
    const double sixteenth = 60.0 / 140.0 / 4.0;
    std::vector<ins::Melody> set;
    auto runs = ins::line ({ 60, 62, 64, 65 }, 0.3, sixteenth, 0.01);
    for (const auto& n : ins::line ({ 74, 72, 71, 69, 67 }, 1.2, sixteenth, 0.01))
        runs.push_back (n);
    set.push_back ({ "flute", 73, runs });
    set.push_back ({ "violin", 40, runs });
    auto renders = ins::render (set, renderFolder());
    const auto saw = rec::legato ("saw", rec::Wave::saw, { { 60, sixteenth }, { 62, sixteenth }, { 64, sixteenth }, { 65, sixteenth } }, 0.0, 5.0);
    set.push_back ({ "saw", 0, ins::line ({ 60, 62, 64, 65 }, 0.25, sixteenth) });
    renders.push_back (saw.samples);
    for (size_t k = 0; k < set.size(); ++k)
    {
        ASSERT_FALSE (renders[k].empty()) << set[k].name << ": the render failed";
        const auto notes = convertSamples (renders[k]);
        rec::NoteScore score;
        score.add (set[k].name, set[k].truth(), heardOf (notes));
        EXPECT_EQ (score.found, score.played) << set[k].name << ": " << listNotes (notes);
        EXPECT_EQ (score.heard, score.played) << set[k].name << ": " << listNotes (notes);
    }
}

// A note's curve holds its own pitch from its start to its end: it neither starts at the
// note before nor ends at the note after (fast plucked sixteenths, a leap up from a plucked
// note, a legato line, slurred flute sixteenths).
TEST (ConvertInstruments, ACurveHoldsItsOwnPitchFromStartToEnd)
{
    struct Case
    {
        std::string name;
        std::vector<float> samples;
        std::vector<rec::PlayedNote> played;
    };
    std::vector<Case> cases;
    const auto sixteenths = rec::plucked ("sixteenths", { { 74, 0.107 }, { 76, 0.107 }, { 79, 0.107 }, { 76, 0.107 }, { 74, 0.107 }, { 71, 0.2 } }, 0.2, 6.0);
    cases.push_back ({ sixteenths.name, sixteenths.samples, sixteenths.notes });
    const auto leap = rec::plucked ("leap", { { 62, 0.3 }, { 77, 0.4 }, { 65, 0.4 } });
    cases.push_back ({ leap.name, leap.samples, leap.notes });
    const auto line = rec::legato ("legato saw", rec::Wave::saw, { { 50, 0.35 }, { 53, 0.35 }, { 57, 0.4 }, { 52, 0.5 } }, 0.0, 5.0);
    cases.push_back ({ line.name, line.samples, line.notes });
    const ins::Melody flute { "flute", 73, ins::line ({ 72, 74, 76, 77, 79 }, 0.3, 0.125, 0.01) };
    const auto renders = ins::render ({ flute }, renderFolder());
    cases.push_back ({ flute.name, renders[0], flute.truth() });
    for (const auto& c : cases)
    {
        ASSERT_FALSE (c.samples.empty()) << c.name;
        const auto notes = convertSamples (c.samples);
        rec::NoteScore score;
        score.add (c.name, c.played, heardOf (notes));
        EXPECT_EQ (score.found, score.played) << c.name << ": " << listNotes (notes);
        for (const auto& n : notes)
            for (double f = 0.0; f <= 1.0; f += 0.01)
                ASSERT_LT (std::abs (n.pitchOffsetAtFraction (f)), 0.5)
                    << c.name << ": the note at " << n.start / 2.0 << " s strays at " << f << " of its length: " << listNotes (notes);
    }
}

// A bend by the pitch wheel is one note at the key it bends from, its curve following the
// bend, however the instrument wobbles on the way: two to four semitones over 0.3 to 0.6 s
// on a violin and a saxophone (the violin's vibrato makes a slow bend climb in stairs).
TEST (ConvertInstruments, ABendIsOneNote)
{
    std::vector<ins::Melody> set;
    for (const auto& [program, key, semitones, seconds] : { std::tuple { 40, 72, 4.0, 0.4 }, std::tuple { 40, 67, -2.0, 0.3 },
                                                           std::tuple { 40, 62, 3.0, 0.4 }, std::tuple { 40, 66, 4.0, 0.6 },
                                                           std::tuple { 40, 67, 2.0, 0.5 }, std::tuple { 40, 72, 2.0, 0.5 },
                                                           std::tuple { 40, 62, 3.0, 0.6 }, std::tuple { 40, 64, 3.0, 0.6 },
                                                           std::tuple { 66, 53, 4.0, 0.6 },
                                                           std::tuple { 66, 58, 3.0, 0.5 } })
    {
        ins::Melody m { "program " + std::to_string (program) + ", key " + std::to_string (key) + " bent " + std::to_string (semitones), program,
                        { { 0.3, 1.1, key, 100 } } };
        m.bendRange = 4;
        m.bends.push_back ({ 0.6, seconds, semitones, 1.6 });
        set.push_back (m);
    }
    const auto renders = ins::render (set, renderFolder());
    const auto solos = soloRenders (set);
    for (size_t k = 0; k < set.size(); ++k)
    {
        ASSERT_FALSE (renders[k].empty()) << set[k].name << ": the render failed";
        ASSERT_FALSE (solos[k].empty()) << set[k].name << ": the render of its note alone failed";
        const auto notes = convertSamples (renders[k]);
        EXPECT_EQ (notes.size(), 1u) << set[k].name << ": " << listNotes (notes);
        if (notes.empty())
            continue;
        EXPECT_EQ (notes[0].nn, set[k].notes[0].key) << set[k].name;
        EXPECT_NEAR (notes[0].start / 2.0, 0.3, 0.05) << set[k].name;
        std::string where;
        const ins::HeldPitches held (set[k], ins::soloOf (set[k]), solos[k]);
        EXPECT_LE (worstCurveCents (set[k], notes, held, where), 50.0) << set[k].name << ": " << where;
    }
}

// A string plucked again at its pitch, as hard as before or softer, over its own ringing, is
// a second note from the new pluck, and the ringing after it no note of its own where its
// octave takes over: nylon guitar and acoustic bass, high and low.
TEST (ConvertInstruments, AStringPluckedAgainIsTwoNotes)
{
    std::vector<ins::Melody> set;
    for (const auto& [program, key, second, seconds] :
         { std::tuple { 24, 50, 60, 0.45 }, std::tuple { 24, 52, 100, 0.45 }, std::tuple { 24, 52, 70, 0.45 }, std::tuple { 24, 40, 100, 0.45 },
           std::tuple { 24, 40, 70, 0.45 }, std::tuple { 32, 28, 100, 0.45 }, std::tuple { 32, 28, 70, 0.45 }, std::tuple { 32, 36, 70, 0.45 },
           std::tuple { 25, 40, 100, 0.45 }, std::tuple { 25, 40, 70, 0.5 } })
        set.push_back ({ "program " + std::to_string (program) + ", key " + std::to_string (key) + " again at velocity " + std::to_string (second), program,
                         { { 0.3, seconds, key, 100 }, { 0.3 + seconds, seconds, key, second } } });
    const auto renders = ins::render (set, renderFolder());
    for (size_t k = 0; k < set.size(); ++k)
    {
        ASSERT_FALSE (renders[k].empty()) << set[k].name << ": the render failed";
        const auto notes = convertSamples (renders[k]);
        rec::NoteScore score;
        score.add (set[k].name, set[k].truth(), heardOf (notes));
        EXPECT_EQ (score.found, 2) << set[k].name << ": " << listNotes (notes);
        EXPECT_EQ (score.heard, 2) << set[k].name << ": " << listNotes (notes);
    }
}

// Tuned percussion's low keys (C3 to A3), each struck again after a short gap: a steel drum's
// octave sounds 10 dB over its fundamental and its fifth partial faint, yet its third and fifth
// partials thin out as the key's series does, and each stroke is heard at the key struck, in
// each font; a marimba's and a kalimba's too.
TEST (ConvertInstruments, TunedPercussionsLowKeysStruckAgainAreHeardAtTheirKeys)
{
    const auto line = [] (std::vector<int> keys) {
        std::vector<ins::Played> played;
        double at = 0.3;
        for (size_t k = 0; k < keys.size(); ++k)
        {
            played.push_back ({ at, 0.35, keys[k], 100 });
            at += k + 1 < keys.size() && keys[k + 1] == keys[k] ? 0.4 : 0.45;
        }
        return played;
    };
    struct Case
    {
        const char* name;
        int program;
        const char* font;
    };
    const Case cases[] {
        { "steel drums", 114, "" },
        { "steel drums, another font", 114, "/usr/share/sounds/sf2/TimGM6mb.sf2" },
        { "marimba", 12, "" },
        { "kalimba", 108, "" },
    };
    std::vector<ins::Melody> set;
    for (const auto& c : cases)
    {
        ins::Melody m { c.name, c.program, line ({ 48, 48, 55, 52, 52, 57 }) };
        m.font = c.font;
        set.push_back (m);
    }
    const auto renders = ins::render (set, renderFolder());
    for (size_t k = 0; k < set.size(); ++k)
    {
        ASSERT_FALSE (renders[k].empty()) << set[k].name << ": the render failed";
        const auto notes = convertSamples (renders[k]);
        rec::NoteScore score;
        score.add (set[k].name, set[k].truth(), heardOf (notes));
        EXPECT_EQ (score.found, score.played) << set[k].name << ": " << listNotes (notes);
        EXPECT_EQ (score.octaveErrors, 0) << set[k].name << ": " << listNotes (notes);
    }
}

// A note an octave or a twelfth above the one before is a note of its own, though the pitch
// jumps by the interval a string ringing out slips by: a nylon guitar's E3 plucked over its E2
// still ringing, and a flute and a clarinet slurring up with no onset. Plucked softer over
// the E2 still held, the E3 is still heard at its key; a grace note an octave above its note
// is a note of its own.
TEST (ConvertInstruments, ALeapUpAnOctaveOrATwelfthIsTwoNotes)
{
    std::vector<ins::Melody> set;
    set.push_back ({ "nylon guitar E2 E3", 24, ins::line ({ 40, 52, 40, 52 }, 0.3, 0.5) });
    set.push_back ({ "flute C5 C6", 73, ins::line ({ 72, 84, 72, 84 }, 0.3, 0.5, 0.02) });
    set.push_back ({ "clarinet F4 C6", 71, ins::line ({ 65, 84, 65 }, 0.3, 0.5) });
    const auto renders = ins::render (set, renderFolder());
    for (size_t k = 0; k < set.size(); ++k)
    {
        ASSERT_FALSE (renders[k].empty()) << set[k].name << ": the render failed";
        const auto notes = convertSamples (renders[k]);
        rec::NoteScore score;
        score.add (set[k].name, set[k].truth(), heardOf (notes));
        EXPECT_EQ (score.found, score.played) << set[k].name << ": " << listNotes (notes);
        EXPECT_EQ (score.octaveErrors, 0) << set[k].name << ": " << listNotes (notes);
    }
    const ins::Melody over { "nylon guitar E3 plucked softer over its E2 held", 24, { { 0.3, 1.2, 40, 100 }, { 0.8, 0.5, 52, 60 } } };
    const auto render = ins::render ({ over }, renderFolder());
    ASSERT_FALSE (render[0].empty()) << over.name << ": the render failed";
    const auto notes = convertSamples (render[0]);
    EXPECT_TRUE (std::any_of (notes.begin(), notes.end(), [] (const NoteData& n) { return n.nn == 52; })) << over.name << ": " << listNotes (notes);
    // Nor is a violin's grace note an octave above the note it leads into part of that note,
    // short as it is.
    const ins::Melody grace { "violin G5 grace note into G4", 40, { { 0.3, 0.15, 79, 100 }, { 0.45, 1.0, 67, 100 } } };
    const auto graceRender = ins::render ({ grace }, renderFolder());
    ASSERT_FALSE (graceRender[0].empty()) << grace.name << ": the render failed";
    const auto graceNotes = convertSamples (graceRender[0]);
    rec::NoteScore score;
    score.add (grace.name, grace.truth(), heardOf (graceNotes));
    EXPECT_EQ (score.found, score.played) << grace.name << ": " << listNotes (graceNotes);
}

// An ensemble's held notes stay whole: several voices of a choir, each detuned by a few
// cents on a channel of its own and through the synthesiser's chorus, drift in and out of
// phase, so the level sinks and swells and the waveform blurs while the pitch holds. Neither
// is a new note: every played note is heard once, on time, and nothing starts inside it.
TEST (ConvertInstruments, AnEnsemblesHeldNotesStayWhole)
{
    std::vector<ins::Melody> set;
    for (const auto& voices : { std::vector<double> { -12.0, 0.0, 12.0 }, std::vector<double> { -9.0, -3.0, 4.0, 10.0 } })
    {
        ins::Melody m { "voice oohs, " + std::to_string (voices.size()) + " voices", 53, ins::line ({ 57, 62, 60, 64, 59 }, 0.3, 1.6, 0.02) };
        m.voices = voices;
        m.chorus = true;
        set.push_back (m);
    }
    const auto renders = ins::render (set, renderFolder());
    for (size_t k = 0; k < set.size(); ++k)
    {
        ASSERT_FALSE (renders[k].empty()) << set[k].name << ": the render failed";
        const auto notes = convertSamples (renders[k]);
        rec::NoteScore score;
        score.add (set[k].name, set[k].truth(), heardOf (notes));
        EXPECT_EQ (score.found, score.played) << set[k].name << ": " << listNotes (notes);
        EXPECT_EQ (score.heard, score.played) << set[k].name << ": " << listNotes (notes);
    }
}

// A held voice is one note through a breath (the sound fading out for 40-50 ms and back in,
// the pitch going on where it was) and through an ensemble's swell (the level rising and falling again with no
// new attack).
TEST (ConvertInstruments, AHeldVoiceBreathesAndSwellsAsOneNote)
{
    using rec::Wave;
    const auto ramp = [] (double t, double from, double seconds) { return std::clamp ((t - from) / seconds, 0.0, 1.0); };
    // The sound fades out over 15 ms, stays down, and fades back in over 15 ms.
    const auto breath = [ramp] (double from, double seconds, double depth) {
        return [=] (double t) {
            if (t < 0.3 || t > 1.7)
                return 0.0;
            const double down = ramp (t, from - 0.015, 0.015) - ramp (t, from + seconds, 0.015);
            return 1.0 - (1.0 - depth) * down;
        };
    };
    const auto vibrato = [] (double key) { return [key] (double t) { return key + 0.25 * std::sin (2.0 * 3.14159265358979 * 5.5 * t); }; };
    // Three voices a little apart in pitch swelling together from half their level to full and
    // back over 0.3 s each way.
    const auto ensemble = [&] (double key) {
        const auto gate = [&] (double t) {
            return t < 0.3 || t > 1.7 ? 0.0 : 0.5 + 0.5 * ramp (t, 0.8, 0.3) - 0.5 * ramp (t, 1.15, 0.3);
        };
        std::vector<float> sum;
        for (const double detune : { -0.08, 0.0, 0.07 })
            rec::addAt (sum, rec::lead (Wave::voice, 2.0, [key, detune] (double) { return key + detune; }, gate, 0.15f), 0.0);
        return sum;
    };
    struct Case
    {
        const char* name;
        std::vector<float> samples;
    };
    const Case cases[] {
        { "sung C4, the sound gone for 40 ms", rec::lead (Wave::voice, 2.0, [] (double) { return 60.0; }, breath (0.9, 0.04, 0.0)) },
        { "sung A3 with vibrato, the sound gone for 50 ms", rec::lead (Wave::voice, 2.0, vibrato (57.0), breath (1.0, 0.05, 0.0)) },
        { "sung E4, the sound down to a tenth for 45 ms", rec::lead (Wave::voice, 2.0, [] (double) { return 64.0; }, breath (0.85, 0.045, 0.1)) },
        { "three voices on F3 swelling", ensemble (53.0) },
        { "three voices on C4 swelling", ensemble (60.0) },
    };
    for (const auto& c : cases)
    {
        const auto notes = convertSamples (c.samples);
        EXPECT_EQ (notes.size(), 1u) << c.name << ": " << listNotes (notes);
        if (notes.empty())
            continue;
        EXPECT_NEAR (notes.front().start / 2.0, 0.3, 0.03) << c.name;
        EXPECT_NEAR ((notes.back().start + notes.back().len) / 2.0, 1.7, 0.05) << c.name;
    }
}

// A key plucked softly right as a loud one stops, far under it, only fades from its first
// moment as the loud one's release would; but it is plucked, and is a note of its own.
TEST (ConvertInstruments, ASoftPluckRightAfterALoudOneIsANoteOfItsOwn)
{
    expectThePlayedNotesAndNoOther ({ { "jazz guitar", 26, { { 0.3, 0.55, 76, 120 }, { 0.85, 0.45, 56, 64 }, { 1.5, 0.55, 79, 120 }, { 2.05, 0.45, 58, 64 } } } });
}

// A synth voice's layers cancel for a moment again and again as a key is held: the level dips
// a few decibels with the short level plunging under it, and the sound climbs out much as it
// began. Nothing is played again: each held note is one note.
TEST (ConvertInstruments, ASynthVoicesHeldNotesStayWhole)
{
    expectThePlayedNotesAndNoOther ({ { "synth voice", 54, { { 0.3, 1.4, 65, 120 }, { 1.9, 1.3, 72, 104 }, { 3.4, 1.0, 79, 120 }, { 4.55, 1.7, 70, 112 } } } });
}

// A square lead in another font swells and sinks its level 10 to 14 dB a few times a second as a
// key is held, slowly each way, each climb lighting the spectrum up a little (on its higher keys
// climbing out the way the key's sharp attack began); and a voice lead's formant sweeps its layers
// apart and back, the level dipping 8 to 11 dB. Nothing is played again: each held note is one note.
TEST (ConvertInstruments, ALeadsOwnSlowSwingLeavesItsHeldNotesWhole)
{
    ins::Melody square { "square lead, another font", 80,
                         { { 0.3, 1.3, 71, 80 }, { 1.75, 1.07, 80, 98 }, { 3.0, 1.1, 78, 120 }, { 4.25, 0.6, 78, 94 }, { 5.0, 1.05, 69, 75 }, { 6.2, 1.13, 64, 107 }, { 7.5, 0.9, 60, 73 },
                           { 8.7, 1.37, 76, 87 }, { 10.3, 0.95, 72, 96 }, { 11.4, 1.29, 76, 64 } } };
    square.font = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    ins::Melody voice { "voice lead", 85, { { 0.3, 1.3, 77, 87 }, { 1.75, 1.24, 79, 77 }, { 3.15, 0.66, 77, 81 }, { 3.95, 1.09, 75, 90 }, { 5.2, 1.53, 77, 109 } } };
    voice.font = "/usr/share/sounds/sf3/MuseScore_General.sf3";
    expectThePlayedNotesAndNoOther ({ square, voice });
}

// A tubular bell's strike note sounds where its lowest partial is faint, and a nylon guitar's
// low keys where their fundamental sits far under the octave: their partials may look like two
// ranks a fifth apart, an octave up, yet each tone rings down from its strike. Each is heard at
// the key struck, none an octave up.
TEST (ConvertInstruments, AStruckTonesRingingDownIsHeardAtTheKeyStruck)
{
    ins::Melody bells { "tubular bells, another font", 14, { { 0.3, 1.16, 72, 105 }, { 1.7, 0.62, 71, 109 }, { 2.4, 1.12, 71, 116 }, { 3.6, 1.05, 71, 114 }, { 4.9, 1.15, 71, 78 } } };
    bells.font = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    ins::Melody guitar { "nylon guitar, low keys", 24, { { 0.3, 0.85, 45, 107 }, { 1.3, 0.66, 48, 93 }, { 2.1, 0.5, 48, 72 }, { 2.8, 1.09, 48, 107 }, { 4.0, 1.15, 48, 72 } } };
    guitar.font = "/usr/share/sounds/sf3/MuseScore_General.sf3";
    expectEachNoteOnceAtItsOnset ({ bells, guitar });
}

// A celesta's key struck again reads a semitone sharp for the first 50 ms of its stroke, less
// surely voiced than the rest, before it settles. That lean is the stroke's own first moment,
// not a grace note: the key is heard once, from its stroke.
TEST (ConvertInstruments, ACelestasStrokeLeaningSharpIsOneNoteAtItsKey)
{
    ins::Melody m { "celesta", 8, { { 0.3, 0.55, 71, 120 }, { 1.0, 0.2, 71, 80 }, { 1.24, 0.45, 70, 64 }, { 1.69, 0.5, 70, 112 }, { 2.19, 0.25, 71, 64 }, { 2.44, 0.6, 67, 120 } } };
    m.font = "/usr/share/sounds/sf3/MuseScore_General_Full.sf3";
    expectThePlayedNotesAndNoOther ({ m });
}

// An electric piano's key struck 50 ms after the one before is let go: the note before's release
// stirs the new key's partials before the stroke, yet the key starts at its stroke, at the
// latest 25 ms before it.
TEST (ConvertInstruments, AnEPianosKeyStruckAfterAReleaseStartsAtItsStroke)
{
    const ins::Melody m { "e-piano", 4, { { 0.3, 0.65, 76, 112 }, { 1.0, 0.5, 69, 72 }, { 1.55, 0.45, 74, 104 } } };
    const auto notes = expectNotesOnceAtTheirOnsets ({ m })[0];
    for (const auto& p : m.notes)
        for (const auto& n : notes)
            if (n.nn == p.key && std::abs (n.start / 2.0 - p.start) <= 0.05)
                EXPECT_GE (n.start / 2.0, p.start - 0.025) << m.name << ": " << p.key << " at " << p.start << " s: " << listNotes (notes);
}

// A choir's detuned voices beat slowest at the lowest harmonic, which fades far for a moment
// inside a held note: the pitch is still the note's, not the octave or the twelfth above that
// its remaining harmonics share. No note starts there, at the key of a harmonic above the note.
TEST (ConvertInstruments, AChoirsHeldNoteKeepsItsPitchWhereItsLowestHarmonicFades)
{
    ins::Melody m { "choir aahs, 3 voices", 52, ins::line ({ 57, 62, 60, 64, 59 }, 0.3, 1.2, 0.02) };
    m.voices = { -12.0, 0.0, 12.0 };
    m.chorus = true;
    const auto renders = ins::render ({ m }, renderFolder());
    ASSERT_FALSE (renders[0].empty()) << m.name << ": the render failed";
    const auto notes = convertSamples (renders[0]);
    for (const auto& p : m.notes)
        for (const auto& n : notes)
        {
            const double start = n.start / 2.0;
            if (start <= p.start + 0.3 || start >= p.start + p.length - 0.1)
                continue;
            for (const int above : { 12, 19, 24 })
                EXPECT_NE (n.nn, p.key + above) << m.name << ": inside the note " << p.key << " at " << p.start << " s: " << listNotes (notes);
        }
}

// A line of held notes sung or played by an ensemble (choir aahs, voice oohs, a synth voice,
// a choir pad), three or four voices detuned by a few cents each through the synthesiser's
// chorus, all twelve rendered in one run as a set: a note whole is heard once, at its key,
// starting within 50 ms of its onset, with nothing else starting inside it. Where a pad's or a
// choir's note swells in slowly, the note before rings on under it and the two share a period
// two octaves or a twelfth below (the period of a fourth), tracked on and off, with moments
// lost between, for longer than a moment: that is no note of its own; nor is a moment where
// the beating voices hide the pitch a new note. The table holds the notes that came apart in
// those ways.
TEST (ConvertInstruments, AnEnsemblesLineKeepsItsHeldNotesWhole)
{
    const std::vector<int> programs { 52, 53, 54, 91 };
    const std::vector<std::vector<double>> detunes { { -12.0, 0.0, 12.0 }, { -9.0, -3.0, 4.0, 10.0 }, { -20.0, -7.0, 6.0, 18.0 } };
    std::vector<ins::Melody> set;
    for (const int program : programs)
        for (size_t d = 0; d < detunes.size(); ++d)
        {
            ins::Melody m { "program " + std::to_string (program) + ", detunes " + std::to_string (d), program,
                            ins::line ({ 57, 62, 60, 64, 59, 55, 60, 65, 62 }, 0.3, 1.2, 0.02) };
            m.voices = detunes[d];
            m.chorus = true;
            set.push_back (m);
        }
    const auto renders = ins::render (set, renderFolder());
    const auto indexOf = [&] (int program, size_t d) {
        return static_cast<size_t> (std::find (programs.begin(), programs.end(), program) - programs.begin()) * detunes.size() + d;
    };
    struct Case
    {
        int program;
        size_t detunes;
        std::vector<size_t> notes; ///< indices into the line
    };
    // A choir's note comes in with a loud moment where its lowest harmonic is all but missing
    // and the pitch reads an octave, a twelfth or two octaves above it: that burst is the
    // note's own start, no note above it, and the note keeps its key.
    const Case bursts[] {
        { 52, 0, { 4, 7 } },
        { 52, 1, { 3, 4, 7 } },
        { 52, 2, { 2, 4, 6 } },
    };
    // Runs check (melody, its note i, the notes found) for every note of a table.
    const auto eachNote = [&] (const auto& table, const auto& check) {
        for (const auto& c : table)
        {
            const auto k = indexOf (c.program, c.detunes);
            const auto& m = set[k];
            ASSERT_FALSE (renders[k].empty()) << m.name << ": the render failed";
            const auto notes = convertSamples (renders[k]);
            for (const size_t i : c.notes)
                check (m, i, notes);
        }
    };
    eachNote (bursts, [&] (const ins::Melody& m, size_t i, const auto& notes) {
        const auto& p = m.notes[i];
        int above = 0, atKey = 0;
        for (const auto& n : notes)
        {
            const double start = n.start / 2.0;
            above += start > p.start + 0.1 && start < p.start + p.length - 0.1
                             && (n.nn == p.key + 12 || n.nn == p.key + 19 || n.nn == p.key + 24) ? 1 : 0;
            atKey += start > p.start - 0.1 && start < p.start + 0.6 && n.nn == p.key ? 1 : 0;
        }
        EXPECT_EQ (above, 0) << m.name << ": note " << i << " (" << p.key << " at " << p.start << " s): " << listNotes (notes);
        EXPECT_EQ (atKey, 1) << m.name << ": note " << i << " (" << p.key << " at " << p.start << " s): " << listNotes (notes);
    });
    // Held notes come out once, at their key, on time, with nothing starting inside them. A
    // choir's note taking over from the one before through a stretch where the beating voices
    // hide every pitch but the sound stays up starts where the one before stops. One that
    // swells for a few hundred milliseconds before its pitch is found, out of silence or under
    // the note before, starts where its own harmonics leave their floor, not in the silence.
    // Where its pitch slips away for a moment and comes back with no stroke, it stays one note.
    // A change of note where the voices waver between the two pitches for a while is still
    // one, and a note that slides into its pitch from a semitone away keeps the pitch it holds.
    // Where a pad's note sounds on under the next a tone below, their sum reads between them.
    const Case cases[] {
        { 52, 0, { 0, 3, 4, 7, 8 } },
        { 52, 1, { 0, 2, 3, 4, 5, 6, 7 } },
        { 52, 2, { 0, 1, 2, 3, 4, 5, 6, 7, 8 } },
        { 53, 0, { 2 } },
        { 53, 2, { 1, 3, 6, 8 } },
        { 54, 0, { 3, 5, 6, 7, 8 } },
        { 54, 1, { 1, 3, 4, 5, 6, 8 } },
        { 54, 2, { 3, 4, 6, 7, 8 } },
        { 91, 0, { 1, 2, 3, 4, 6, 7 } },
        { 91, 1, { 1, 2, 6, 7 } },
        { 91, 2, { 1, 2, 4, 7 } },
    };
    eachNote (cases, [&] (const ins::Melody& m, size_t i, const auto& notes) {
        const auto& p = m.notes[i];
        int onTime = 0, inside = 0;
        for (const auto& n : notes)
        {
            const double start = n.start / 2.0;
            onTime += std::abs (start - p.start) <= 0.05 && n.nn == p.key ? 1 : 0;
            inside += start > p.start + 0.1 && start < p.start + p.length - 0.1 ? 1 : 0;
        }
        EXPECT_EQ (onTime, 1) << m.name << ": note " << i << " (" << p.key << " at " << p.start << " s): " << listNotes (notes);
        EXPECT_EQ (inside, 0) << m.name << ": note " << i << " (" << p.key << " at " << p.start << " s): " << listNotes (notes);
    });
}

// A key played again after a gap of 40 to 100 ms is a note of its own, struck at its onset:
// a trumpet and a trombone re-tongued and a pan flute, where the sound falls into the gap and
// climbs out of it again at one pitch with a new attack (a held voice's breath and an
// ensemble's beats stay whole in the tests above).
TEST (ConvertInstruments, AKeyPlayedAgainAfterAGapIsANoteOfItsOwn)
{
    std::vector<ins::Melody> set;
    for (const auto& [name, program, key] : { std::tuple { "trumpet", 56, 60 }, std::tuple { "trombone", 57, 55 }, std::tuple { "pan flute", 75, 79 } })
    {
        ins::Melody m { std::string (name) + " repeating " + std::to_string (key), program, {} };
        m.notes = repeatedKey (key, { { 0.25, 0.04 }, { 0.25, 0.06 }, { 0.25, 0.08 }, { 0.25, 0.1 }, { 0.25, 0.05 } }, 0.25);
        set.push_back (m);
    }
    expectEachNoteOnceAtItsOnset (set);
}

// A key played again after a gap of 60 to 150 ms is a note of its own where its attack is
// soft: a brass section and a piccolo, whose sound falls 9 dB and more into the gap and climbs
// out of it with only a faint onset.
TEST (ConvertInstruments, ASoftKeyPlayedAgainAfterAGapIsANoteOfItsOwn)
{
    std::vector<ins::Melody> set;
    for (const auto& [name, program, key] : { std::tuple { "brass section", 61, 55 }, std::tuple { "piccolo", 72, 79 } })
    {
        ins::Melody m { std::string (name) + " repeating " + std::to_string (key), program, {} };
        m.notes = repeatedKey (key, { { 0.25, 0.06 }, { 0.25, 0.08 }, { 0.25, 0.1 }, { 0.25, 0.15 }, { 0.25, 0.08 } }, 0.25);
        set.push_back (m);
    }
    expectEachNoteOnceAtItsOnset (set);
}

// A brass section's key played again in a room, after gaps of 40 to 150 ms the reverb fills:
// the level falls only 5 dB or so and the pitch fades from hearing while the new attack's
// noise climbs back nearly to the level after it, which is a note of its own with only a
// faint onset (a held voice's and an ensemble's pitch fades with their level, in the tests
// above).
TEST (ConvertInstruments, ASectionsKeyPlayedAgainInARoomIsANoteOfItsOwn)
{
    std::vector<ins::Melody> set;
    for (const int key : { 57, 53 })
    {
        ins::Melody m { "brass section in a room repeating " + std::to_string (key), 61, {} };
        m.room = true;
        m.notes = repeatedKey (key, { { 0.2, 0.04 }, { 0.2, 0.06 }, { 0.25, 0.08 }, { 0.3, 0.1 }, { 0.2, 0.15 } }, 0.3);
        set.push_back (m);
    }
    expectEachNoteOnceAtItsOnset (set);
}

// A string section's key bowed again after gaps of 40 to 150 ms: the new stroke's attack is
// soft and the sound falls only some 7 to 11 dB between strokes, no deeper than an ensemble's
// beats (whose held notes stay whole in the tests above), but what climbs out of the gap runs
// the course the note ran as it began, which a beat's swell does not.
TEST (ConvertInstruments, AStringSectionsKeyBowedAgainIsANoteOfItsOwn)
{
    const ins::Melody m { "string ensemble bowing 61 again", 48,
                          { { 0.30, 0.37, 69, 100 }, { 0.65, 0.37, 67, 100 }, { 1.40, 0.25, 61, 100 }, { 1.69, 0.25, 61, 100 }, { 2.00, 0.30, 61, 100 },
                            { 2.38, 0.25, 61, 100 }, { 2.73, 0.25, 61, 100 }, { 3.13, 0.25, 61, 100 } } };
    expectEachNoteOnceAtItsOnset ({ m });
}

// A key played again whose sound, after the gap, dips a second time as the new stroke settles:
// the level's lowest point lies 50 to 120 ms after the stroke begins, and the note is placed
// where the sound climbing out of the gap starts the course the note began with.
TEST (ConvertInstruments, AKeyPlayedAgainStartsWhereItsSoundStartsOver)
{
    const ins::Melody lead { "voice lead playing 62 again", 85,
                             { { 0.30, 0.30, 62, 100 }, { 0.64, 0.25, 62, 100 }, { 0.95, 0.30, 62, 100 }, { 1.33, 0.25, 62, 100 }, { 1.68, 0.25, 62, 100 },
                               { 2.08, 0.30, 62, 100 }, { 2.83, 0.30, 68, 100 } } };
    expectEachNoteOnceAtItsOnset ({ lead });
}

// Strings or a choir bowing or singing a key again whose new stroke starts its sound over less
// like the note's own start (the courses correlate 0.55 to 0.65) still come out as notes of
// their own where the level falls 8 dB or more into the gap before them, deeper than a held
// note's early swell.
TEST (ConvertInstruments, AnEnsemblesKeyBowedAgainAfterADeepGapIsANoteOfItsOwn)
{
    const auto bowedAgain = [] (const char* name, int program, double length, double gap) {
        ins::Melody m { name, program, { { 0.3, 0.45, 62, 100 } } };
        double at = 0.8;
        for (int i = 0; i < 6; ++i, at += length + gap)
            m.notes.push_back ({ at, length, 67, 100 });
        m.notes.push_back ({ at + 0.2, 0.4, 64, 100 });
        return m;
    };
    const struct
    {
        ins::Melody melody;
        std::vector<size_t> strokes;
    } cases[] = {
        { bowedAgain ("slow strings bowing 67 again", 49, 0.45, 0.07), { 2, 3, 5, 6 } },
        { bowedAgain ("synth strings bowing 67 again", 50, 0.45, 0.09), { 3, 4, 5, 6 } },
        { bowedAgain ("choir singing 67 again", 52, 0.45, 0.07), { 3, 6 } },
    };
    // Each alone: a render's sound depends on what the synthesiser played before it.
    for (const auto& c : cases)
        expectNotesOnceAtTheirOnsets ({ c.melody }, { c.strokes });
}

// Slow strings bowing a key again after a legato run, where the tracker heard the key's first
// stroke only once it had climbed over the ringing of the run's last note: the strokes after it
// are placed from where the key's sound began, not from where it was first heard (some 50 ms
// later).
TEST (ConvertInstruments, SlowStringsBowingAgainAfterALegatoRunAreOnTime)
{
    ins::Melody m { "slow strings in a hall bowing 60 again after a run", 49,
                    { { 0.30, 0.11, 67, 100 }, { 0.40, 0.11, 69, 100 }, { 0.50, 0.11, 71, 100 }, { 0.60, 0.11, 72, 100 }, { 0.70, 0.80, 71, 100 },
                      { 1.90, 0.40, 60, 100 }, { 2.35, 0.40, 60, 100 }, { 2.82, 0.40, 60, 100 }, { 3.34, 0.40, 60, 100 }, { 4.085, 0.40, 62, 100 } } };
    m.room = m.chorus = m.silentRoom = true;
    expectNotesOnceAtTheirOnsets ({ m }, { { 6, 7, 8 } });
}

// A key played again after a gap of 80 to 120 ms is a note of its own where the sound sinks
// slowly into the gap and swells out of it again: a shakuhachi and a calliope, whose level
// falls 9 dB and more over their release and comes back as loud with an onset.
TEST (ConvertInstruments, AKeyPlayedAgainOutOfASlowGapIsANoteOfItsOwn)
{
    std::vector<ins::Melody> set;
    for (const auto& [name, program, key] : { std::tuple { "shakuhachi", 77, 76 }, std::tuple { "calliope", 82, 69 } })
    {
        ins::Melody m { std::string (name) + " repeating " + std::to_string (key), program, {} };
        m.notes = repeatedKey (key, { { 0.3, 0.08 }, { 0.3, 0.1 }, { 0.3, 0.12 } }, 0.3);
        set.push_back (m);
    }
    expectEachNoteOnceAtItsOnset (set);
}

// A quick run of 90 ms notes that steps up a semitone and back down to a held note is a note
// a step: the short hold a semitone up is no vibrato's crest, since the pitch settles below
// it and stays (a square lead, an alto sax, a clarinet and a flute).
TEST (ConvertInstruments, ARunsStepUpAndBackIsANoteOfItsOwn)
{
    struct Case
    {
        const char* name;
        int program, base;
        double step;
    };
    const Case cases[] {
        { "square lead", 80, 70, 0.09 }, { "square lead lower", 80, 62, 0.09 }, { "alto sax", 65, 62, 0.09 },
        { "alto sax higher", 65, 70, 0.09 }, { "clarinet", 71, 70, 0.09 },    { "flute", 73, 70, 0.09 },
    };
    std::vector<ins::Melody> set;
    for (const auto& c : cases)
    {
        ins::Melody m { c.name, c.program, ins::line ({ c.base, c.base + 2, c.base + 4, c.base + 5 }, 0.3, c.step, 0.01) };
        m.notes.push_back ({ 0.3 + 4.0 * c.step, 0.8, c.base + 4, 100 });
        set.push_back (m);
    }
    expectEachNoteOnceAtItsOnset (set);
}

// A run of 120 ms steps into a held note, played in a room with chorus, is a note a step: a
// step whose period the tracker loses for a moment between the two notes beside it is no less
// a note (a soprano sax, a harmonica).
TEST (ConvertInstruments, ARunsStepsInARoomAreNotesOfTheirOwn)
{
    std::vector<ins::Melody> set;
    for (const auto& [name, program, base] : { std::tuple { "soprano sax", 64, 60 }, std::tuple { "harmonica", 22, 60 } })
    {
        ins::Melody m { std::string (name) + " running up from " + std::to_string (base), program, ins::line ({ base, base + 2, base + 4, base + 5 }, 0.3, 0.12, 0.01) };
        m.notes.push_back ({ 0.3 + 4.0 * 0.12, 0.8, base + 4, 100 });
        m.room = true;
        m.chorus = true;
        set.push_back (m);
    }
    expectEachNoteOnceAtItsOnset (set);
}

// A string section's detached notes of 70 ms, 130 ms apart in a room, are each found at their
// key and onset: the tracker offers each one's pitch steadily but too faintly to voice it.
TEST (ConvertInstruments, AStringSectionsDetachedNotesAreFound)
{
    ins::Melody m { "synth strings in a room around 74", 51, {} };
    for (const int step : { 0, -2, 0, 3, 2, -2 })
        m.notes.push_back ({ 0.3 + 0.2 * static_cast<double> (m.notes.size()), 0.07, 74 + step, 100 });
    m.room = true;
    expectEachNoteOnceAtItsOnset ({ m });
}

// A slow string section's detached notes of 70 ms, 200 ms apart after a held note: each stroke
// barely swells before it is let go, and the tracker finds no period in it. A step up a semitone
// from where the next note comes in comes out at its own key, on time, not as the head of the
// next note, which reaches back over it to where the harmonics rose.
TEST (ConvertInstruments, ASlowSectionsDetachedStepIsANoteOfItsOwn)
{
    struct Case
    {
        const char* name;
        const char* font;
        bool room;
    };
    const Case cases[] {
        { "slow strings detached in a room", "", true },
        { "slow strings detached, another font", "/usr/share/sounds/sf2/TimGM6mb.sf2", false },
    };
    std::vector<ins::Melody> set;
    std::vector<std::vector<size_t>> picks;
    for (const auto& c : cases)
    {
        ins::Melody m { c.name, 49, { { 0.3, 0.3, 67, 100 } } };
        for (const int key : { 68, 66, 68, 71, 70, 66 })
            m.notes.push_back ({ 1.0 + 0.2 * static_cast<double> (m.notes.size() - 1), 0.07, key, 100 });
        m.room = c.room;
        m.font = c.font;
        set.push_back (m);
        picks.push_back ({ 4 });
    }
    expectNotesOnceAtTheirOnsets (set, picks);
}

// Staccato notes of 70 ms struck out of quiet are each found at their key and onset: a low
// note's first frames offer the octave below and its pitch holds only a few frames more, yet
// it sounds plainly (an acoustic and a picked bass).
TEST (ConvertInstruments, AShortNoteStruckOutOfQuietIsFound)
{
    struct Case
    {
        const char* name;
        int program;
        std::vector<int> keys;
    };
    const Case cases[] {
        { "acoustic bass", 32, { 45, 43, 45, 48, 47, 43 } },
        { "picked bass", 34, { 45, 43, 45, 48, 47, 43 } },
    };
    std::vector<ins::Melody> set;
    for (const auto& c : cases)
    {
        ins::Melody m { std::string (c.name) + " staccato", c.program, {} };
        double at = 0.3;
        for (const int key : c.keys)
        {
            m.notes.push_back ({ at, 0.07, key, 105 });
            at += 0.2;
        }
        set.push_back (m);
    }
    expectEachNoteOnceAtItsOnset (set);
}

// A slapped string's pitch is there from the slap on, but spread thin: no frame offers it with
// the weight a plucked note's has. Each note struck out of quiet still comes out at its key and
// on time, repeated at one key or stepping.
TEST (ConvertInstruments, ASlappedNoteStruckOutOfQuietIsFound)
{
    ins::Melody repeated { "slap bass repeating 34", 37, {} };
    for (int i = 0; i < 5; ++i)
        repeated.notes.push_back ({ 0.3 + 0.4 * i, 0.3, 34, 100 });
    expectEachNoteOnceAtItsOnset ({ { "slap bass detached", 37, ins::line ({ 45, 48, 43, 50, 46 }, 0.3, 0.42, -0.12) }, repeated });
}

// A soft entry that strikes no onset, its pitch offered steadily but with too little weight
// for the tracker to voice it at once: a choir's legato step up to a key it has not sung yet,
// in a room with the chorus on, is heard at its key and on time.
TEST (ConvertInstruments, ASoftEntryWithoutAnOnsetIsHeard)
{
    ins::Melody m { "choir aahs legato in a room", 52, {} };
    double at = 0.3;
    for (const auto& [key, length] : { std::pair { 60, 0.37 }, std::pair { 62, 0.37 }, std::pair { 64, 0.47 }, std::pair { 65, 0.47 }, std::pair { 62, 0.52 },
                                       std::pair { 66, 0.37 }, std::pair { 64, 0.52 } })
    {
        m.notes.push_back ({ at, length, key, 100 });
        at += length - 0.02;
    }
    m.room = true;
    m.chorus = true;
    const auto renders = ins::render ({ m }, renderFolder());
    ASSERT_FALSE (renders[0].empty()) << m.name << ": the render failed";
    const auto notes = convertSamples (renders[0]);
    const auto& entry = m.notes[5];
    const auto atOnset = std::count_if (notes.begin(), notes.end(), [&entry] (const NoteData& n) {
        return n.nn == entry.key && std::abs (n.start / 2.0 - entry.start) <= 0.05;
    });
    EXPECT_EQ (atOnset, 1) << m.name << ": " << entry.key << " at " << entry.start << " s: " << listNotes (notes);
}

// A lead whose two oscillators sound a fifth apart repeats its waveform two octaves below the
// key, where nothing sounds: each note comes out at the key played.
TEST (ConvertInstruments, ALeadInFifthsIsHeardAtItsKey)
{
    expectEachNoteOnceAtItsOnset ({ { "fifths lead detached", 86, ins::line ({ 60, 62, 65, 67, 64, 69, 72, 67 }, 0.3, 0.45, -0.06) },
                                    { "fifths lead legato", 86, ins::line ({ 57, 60, 62, 64, 62, 60 }, 0.3, 0.4, 0.02) } });
}

// A drawbar or a percussive organ's registration sounds a pure rank an octave or two below
// the key, louder than the key, and the ranks over it; each note comes out at the key played.
TEST (ConvertInstruments, AnOrgansRanksBelowItsKeyAreHeardAtItsKey)
{
    expectEachNoteOnceAtItsOnset ({ { "drawbar organ detached", 16, ins::line ({ 60, 62, 64, 65, 67, 64, 60 }, 0.3, 0.4, -0.06) },
                                    { "percussive organ detached", 17, ins::line ({ 62, 65, 64, 67, 69, 65 }, 0.3, 0.4, -0.06) },
                                    { "drawbar organ legato", 16, ins::line ({ 57, 60, 62, 64, 62, 60 }, 0.3, 0.4, 0.02) } });
}

// Staccato notes (70 ms, a note each 200 ms) on an organ whose rank below the key sounds: each
// short note's release rings on into the gap, and still each comes out at the key played.
TEST (ConvertInstruments, AnOrgansShortNotesAreHeardAtTheirKey)
{
    auto staccato = ins::line ({ 65, 63, 65, 62, 63, 65, 63, 65 }, 0.3, 0.2, -0.13);
    staccato.back().length = 0.07;
    expectEachNoteOnceAtItsOnset ({ { "percussive organ staccato", 17, staccato }, { "rock organ staccato", 18, staccato } });
}

// The same staccato in a room with the synthesiser's chorus on: each short note's windows take
// in its neighbours' releases and reverb, and still each comes out at the key played.
TEST (ConvertInstruments, AnOrgansShortNotesInARoomAreHeardAtTheirKey)
{
    ins::Melody m { "percussive organ staccato in a room", 17, ins::line ({ 64, 65, 63, 65, 68, 67, 63 }, 0.3, 0.2, -0.13) };
    m.notes.front().length = 0.3;
    m.notes.back().length = 0.07;
    m.room = true;
    m.chorus = true;
    expectEachNoteOnceAtItsOnset ({ m });
}

// A rock organ's registration in its upper keys sounds the rank an octave below the key and the
// key's fifth over a faint rank at the key itself; each note comes out at the key played.
TEST (ConvertInstruments, ARockOrgansUpperKeysAreHeardAtTheirKey)
{
    expectEachNoteOnceAtItsOnset ({ { "rock organ detached", 18, ins::line ({ 65, 69, 64, 68, 67, 70, 66, 68 }, 0.3, 0.42, -0.12) },
                                    { "rock organ held", 18, ins::line ({ 64, 68, 68, 69, 67 }, 0.3, 0.47, -0.07) } });
}

// A key played again after a longer gap (100 to 150 ms) is a note of its own too, where the
// note before fades out over its release into the gap: an alto and a tenor sax and a tuba.
TEST (ConvertInstruments, AKeyPlayedAgainAfterItsReleaseIsANoteOfItsOwn)
{
    std::vector<ins::Melody> set;
    for (const auto& [name, program, key] : { std::tuple { "alto sax", 65, 77 }, std::tuple { "tenor sax", 66, 58 }, std::tuple { "tuba", 58, 57 } })
    {
        ins::Melody m { std::string (name) + " repeating " + std::to_string (key), program, {} };
        m.notes = repeatedKey (key, { { 0.3, 0.1 }, { 0.2, 0.15 }, { 0.25, 0.12 }, { 0.3, 0.15 } }, 0.3);
        set.push_back (m);
    }
    expectEachNoteOnceAtItsOnset (set);
}

// A voice singing its key again after a gap of 40 to 150 ms is a note of its own: the sound
// sinks only 5 to 10 dB into the gap (its release fills it, and the voices' beats dip as
// deep inside a held note), but each new syllable starts its pitch over a little sharp and
// settles, where the pitch before held still (voice oohs, short notes and held ones). The
// table leaves out the syllables whose new start the sound does not show: out of a note too
// short to settle, or out of too short a gap.
TEST (ConvertInstruments, AVoiceSingingItsKeyAgainIsANoteOfItsOwn)
{
    std::vector<ins::Melody> set;
    for (const int key : { 60, 64 })
        set.push_back ({ "voice oohs repeating " + std::to_string (key), 53,
                         repeatedKey (key, { { 0.25, 0.04 }, { 0.2, 0.06 }, { 0.25, 0.08 }, { 0.3, 0.1 }, { 0.2, 0.15 } }, 0.25) });
    set.push_back ({ "voice oohs holding 68", 53, repeatedKey (68, { { 0.4, 0.05 }, { 0.4, 0.07 }, { 0.4, 0.12 } }, 0.4) });
    expectNotesOnceAtTheirOnsets (set, { {}, { 0, 1, 3, 4, 5 }, { 0, 2, 3 } });
}

// A key played again out of a gap of 60 to 100 ms where the sound falls 18 dB and more is a
// note of its own, even where its attack is too soft to stand out in the spectrum (a
// harmonica).
TEST (ConvertInstruments, AKeyPlayedAgainOutOfADeepGapIsANoteOfItsOwn)
{
    std::vector<ins::Melody> set;
    for (const auto& [name, program, key] : { std::tuple { "harmonica", 22, 68 }, std::tuple { "harmonica lower", 22, 62 } })
    {
        ins::Melody m { std::string (name) + " repeating " + std::to_string (key), program, {} };
        m.notes = repeatedKey (key, { { 0.3, 0.06 }, { 0.2, 0.08 }, { 0.25, 0.1 }, { 0.2, 0.06 } }, 0.25);
        set.push_back (m);
    }
    expectEachNoteOnceAtItsOnset (set);
}

// A key played again after a gap in which the pitch fades from hearing is a note of its own
// where the sound comes back as loud with a sharp attack: a pan flute and a bassoon.
TEST (ConvertInstruments, AKeyPlayedAgainAfterAVoicelessGapIsANoteOfItsOwn)
{
    std::vector<ins::Melody> set;
    for (const auto& [name, program, key] : { std::tuple { "pan flute", 75, 77 }, std::tuple { "bassoon", 70, 48 } })
    {
        ins::Melody m { std::string (name) + " repeating " + std::to_string (key), program, {} };
        m.notes = repeatedKey (key, { { 0.3, 0.1 }, { 0.2, 0.15 }, { 0.25, 0.12 }, { 0.2, 0.15 } }, 0.3);
        set.push_back (m);
    }
    expectEachNoteOnceAtItsOnset (set);
}

// A key held steady for 0.4 s and played again after a gap of 50 to 120 ms is a note of its
// own: the sound fades into the gap and back to the level it left, as a breath would, but the
// new attack builds its harmonics up one after another, where a voice faded back in brings
// them back together (a tuba, a trombone and a tenor sax).
TEST (ConvertInstruments, AHeldKeyPlayedAgainWithANewAttackIsNoBreath)
{
    std::vector<ins::Melody> set;
    for (const auto& [name, program, key] : { std::tuple { "tuba", 58, 50 }, std::tuple { "trombone", 57, 71 }, std::tuple { "tenor sax", 66, 52 } })
    {
        ins::Melody m { std::string (name) + " holding " + std::to_string (key), program, {} };
        m.notes = repeatedKey (key, { { 0.4, 0.05 }, { 0.4, 0.07 }, { 0.4, 0.12 } }, 0.4);
        set.push_back (m);
    }
    expectEachNoteOnceAtItsOnset (set);
}

// A string ensemble's legato change of key a step away is a note of its own from where it
// comes in, though the key before rings on under it and the tracked pitch glides through the
// blend of the two: slow strings slurred down a semitone and a tone, and strings slurred up.
TEST (ConvertInstruments, AnEnsemblesLegatoStepIsANoteOfItsOwn)
{
    struct Case
    {
        ins::Melody melody;
        std::vector<size_t> steps; ///< the notes that change key out of the one before
    };
    std::vector<Case> cases {
        { { "strings slurred", 48, { { 0.3, 0.37, 63, 100 }, { 0.65, 0.52, 65, 100 }, { 1.15, 0.47, 67, 100 }, { 1.6, 0.37, 68, 100 } } }, { 1, 2, 3 } },
        { { "slow strings slurred down", 50, { { 0.3, 0.47, 70, 100 }, { 0.75, 0.52, 69, 100 }, { 1.25, 0.37, 67, 100 } } }, { 1, 2 } },
        { { "synth strings slurred down a semitone", 50, { { 0.3, 0.47, 73, 100 }, { 0.75, 0.47, 72, 100 }, { 1.2, 0.47, 69, 100 }, { 1.65, 0.47, 68, 100 }, { 2.1, 0.47, 66, 100 } } },
          { 3 } },
    };
    expectStepsOnceAtTheirOnsets (cases);
}

// A leap up an octave out of a note whose release still rings is the key leapt to: the two
// sounds share the lower note's period, which the tracker holds on to, but the partial an
// octave up climbs out of the fading second harmonic, well above a fundamental that only
// fades (a choir pad, and a square lead, a shakuhachi and an ocarina in a room).
TEST (ConvertInstruments, ALeapUpAnOctaveOverARingingNoteIsTheKeyLeaptTo)
{
    struct Case
    {
        const char* name;
        int program, base;
        bool room;
    };
    const Case cases[] {
        { "choir pad", 91, 58, false }, { "square lead", 80, 66, true }, { "shakuhachi", 77, 76, true }, { "ocarina", 79, 69, true },
    };
    std::vector<ins::Melody> set;
    for (const auto& c : cases)
    {
        ins::Melody m { std::string (c.name) + " leaping an octave", c.program, ins::line ({ c.base, c.base + 12, c.base + 7, c.base, c.base + 12 }, 0.3, 0.45, -0.05) };
        m.room = c.room;
        set.push_back (m);
    }
    expectNotesOnceAtTheirOnsets (set, std::vector<std::vector<size_t>> (set.size(), { 1, 4 }));
}

// A note bent up and let go only in its release is one note: the wheel springing back moves
// the pitch of a release that only fades, far below the note, and no one played that (voice
// oohs and a flute, their last note bent a tone).
TEST (ConvertInstruments, AReleaseWhosePitchSpringsBackIsNoNote)
{
    std::vector<ins::Melody> set;
    for (const auto& [name, program, key] : { std::tuple { "voice oohs", 53, 62 }, std::tuple { "flute", 73, 72 } })
    {
        ins::Melody m { std::string (name) + " bent and let go", program, ins::line ({ key - 3, key - 1, key }, 0.3, 0.45, -0.05) };
        m.notes.back().length = 1.0;
        const double at = m.notes.back().start;
        m.bends.push_back ({ at + 0.3, 0.3, 2.0, at + 1.1 });
        set.push_back (m);
    }
    const auto renders = ins::render (set, renderFolder());
    for (size_t k = 0; k < set.size(); ++k)
    {
        ASSERT_FALSE (renders[k].empty()) << set[k].name << ": the render failed";
        const auto notes = convertSamples (renders[k]);
        rec::NoteScore score;
        score.add (set[k].name, set[k].truth(), heardOf (notes));
        EXPECT_EQ (score.found, score.played) << set[k].name << ": " << listNotes (notes);
        EXPECT_EQ (score.heard, score.played) << set[k].name << ": " << listNotes (notes);
    }
}

// A bowed or sung note that swells in after a short rest and is bent up a tone 300 ms on starts
// where it was played, no longer up to 200 ms late: the swell out of the ringing of the notes
// before climbs at the key the note is played at, though most of the note holds the pitch it is
// bent to. Slow strings, synth strings and choir aahs on two fonts, in a room with chorus.
TEST (ConvertInstruments, ASwellBentAfterItsEntryStartsWhereItWasPlayed)
{
    struct Case
    {
        const char* name;
        int program, key;
        const char* font;
    };
    const Case cases[] {
        { "slow strings", 49, 72, "" },
        { "slow strings", 49, 67, "" },
        { "slow strings", 49, 65, "/usr/share/sounds/sf3/MuseScore_General_Full.sf3" },
        { "choir aahs", 52, 61, "/usr/share/sounds/sf3/MuseScore_General_Full.sf3" },
        { "synth strings", 50, 67, "" },
    };
    std::vector<ins::Melody> set;
    for (const auto& c : cases)
    {
        ins::Melody m { std::string (c.name) + " " + std::to_string (c.key) + " bent after a rest", c.program,
                        ins::line ({ c.key - 13, c.key - 1, c.key - 6, c.key - 13, c.key - 1 }, 0.3, 0.45, -0.05) };
        const double at = m.notes.back().start + m.notes.back().length + 0.35;
        m.notes.push_back ({ at, 1.0, c.key, 100 });
        m.bends.push_back ({ at + 0.3, 0.3, 2.0, at + 1.1 });
        m.room = true;
        m.chorus = true;
        m.silentRoom = true;
        m.font = c.font;
        set.push_back (m);
    }
    expectNotesOnceAtTheirOnsets (set, std::vector<std::vector<size_t>> (set.size(), { 5 }));
}

// A bowed or sung note bent up a tone and let go, its wheel springing back 100 ms into a release
// that rings on loud (strings and choirs fade slowly): the ringing at the key the note was bent
// from is no note of its own, though it sounds only a few dB under the note. The key played
// again as the wheel springs back, a little softer than the bent note's loudest, still is. Slow
// strings, string ensemble, synth strings, choir aahs, voice oohs, synth voice and a choir pad,
// dry and in a room with chorus.
TEST (ConvertInstruments, ASlowReleaseFallingBackFromABendIsNoNote)
{
    struct Case
    {
        const char* name;
        int program, key;
        bool room, playedAgain;
    };
    const Case cases[] {
        { "slow strings", 49, 67, false, false },   { "slow strings", 49, 74, true, false },   { "synth strings", 50, 60, false, false },
        { "synth strings", 50, 74, true, false },   { "choir aahs", 52, 67, false, false },    { "synth voice", 54, 67, false, false },
        { "choir pad", 91, 67, false, false },      { "string ensemble", 48, 67, false, false }, { "string ensemble", 48, 60, false, true },
        { "slow strings", 49, 60, false, true },    { "slow strings", 49, 60, true, true },    { "voice oohs", 53, 67, false, true },
        { "synth strings", 50, 72, true, true },
    };
    std::vector<ins::Melody> set;
    for (const auto& c : cases)
    {
        ins::Melody m { std::string (c.name) + " " + std::to_string (c.key) + (c.room ? " in a room" : "") + " bent and "
                            + (c.playedAgain ? "played again as the wheel springs back" : "let go"),
                        c.program, ins::line ({ c.key - 5, c.key - 1 }, 0.3, 0.45, -0.05) };
        m.notes.push_back ({ 1.25, c.playedAgain ? 1.1 : 1.0, c.key, 100 });
        m.bends.push_back ({ 1.55, 0.3, 2.0, 2.35 });
        if (c.playedAgain)
            m.notes.push_back ({ 2.35, 0.6, c.key, 100 });
        m.room = c.room;
        m.chorus = c.room;
        set.push_back (m);
    }
    const auto renders = ins::render (set, renderFolder());
    for (size_t k = 0; k < set.size(); ++k)
    {
        ASSERT_FALSE (renders[k].empty()) << set[k].name << ": the render failed";
        const auto notes = convertSamples (renders[k]);
        if (notes.size() != set[k].notes.size())
        {
            ADD_FAILURE() << set[k].name << ": " << listNotes (notes);
            continue;
        }
        for (size_t i = 0; i < notes.size(); ++i)
            EXPECT_EQ (notes[i].nn, set[k].notes[i].key) << set[k].name << ": " << listNotes (notes);
    }
}

// A whistle's level dips briefly, again and again, as its note sounds on (a flutter), each dip
// with a sharp onset as it climbs back: a held note is still one note, and its key played again
// after a gap still a note of its own. Nothing else comes out.
TEST (ConvertInstruments, AWhistlesFlutterLeavesItsNotesWhole)
{
    std::vector<ins::Melody> set;
    set.push_back ({ "whistle held", 78, ins::line ({ 76, 78, 80, 81, 78 }, 0.3, 0.6) });
    ins::Melody repeated { "whistle repeating 78", 78, {} };
    repeated.notes = repeatedKey (78, { { 0.25, 0.04 }, { 0.3, 0.06 }, { 0.45, 0.08 }, { 0.2, 0.1 } }, 0.5);
    set.push_back (repeated);
    const auto found = expectNotesOnceAtTheirOnsets (set);
    for (size_t k = 0; k < set.size(); ++k)
        EXPECT_EQ (found[k].size(), set[k].notes.size()) << set[k].name << ": " << listNotes (found[k]);
}

// A whistle's sample dies away as it is held, so its sound has long been falling when the gap
// before its key played again comes: the key played again after 70 to 150 ms is still a note
// of its own where the level climbs quickly back out of the gap.
TEST (ConvertInstruments, AWhistlesKeyPlayedAgainAfterItDiesAwayIsANoteOfItsOwn)
{
    ins::Melody m { "whistle repeating 88", 78, {} };
    m.notes = repeatedKey (88, { { 0.4, 0.07 }, { 0.4, 0.12 }, { 0.3, 0.15 } }, 0.3);
    expectEachNoteOnceAtItsOnset ({ m });
}

// A reed organ's key played again after 50 to 120 ms: the new reed's speech builds up after
// the level has climbed back out of the gap, so its onset comes a moment after the climb, yet
// it is a note of its own, struck where the level climbs.
TEST (ConvertInstruments, AReedOrgansKeyPlayedAgainIsANoteOfItsOwn)
{
    ins::Melody m { "reed organ repeating 58", 20, {} };
    m.notes = repeatedKey (58, { { 0.4, 0.05 }, { 0.4, 0.07 }, { 0.4, 0.12 } }, 0.4);
    expectEachNoteOnceAtItsOnset ({ m });
}

// A note struck an octave above the note before shares every harmonic with it, and an
// ocarina's or a whistle's tracked pitch can hold the key before for a moment after the stroke:
// the note still comes in at its key where it is struck, in a room and dry.
TEST (ConvertInstruments, ANoteStruckAnOctaveUpComesInAtItsKey)
{
    ins::Melody ocarina { "ocarina leaping in a room", 79, ins::line ({ 69, 81, 76, 69, 81 }, 0.3, 0.45, -0.05) };
    ocarina.room = true;
    expectEachNoteOnceAtItsOnset ({ ocarina, { "whistle leaping", 78, ins::line ({ 68, 80, 75, 68, 80 }, 0.3, 0.45, -0.05) } });
}

// A flute's key played again after a gap of 40 to 150 ms starts where it is played: its new
// note swells out of the gap's bottom under the release of the note before, and comes in
// there, not where it has grown loud.
TEST (ConvertInstruments, AFlutesKeyPlayedAgainStartsWhereItIsPlayed)
{
    ins::Melody m { "flute repeating 86", 73, {} };
    m.notes = repeatedKey (86, { { 0.3, 0.04 }, { 0.25, 0.06 }, { 0.2, 0.08 }, { 0.3, 0.1 }, { 0.25, 0.15 } }, 0.2);
    expectEachNoteOnceAtItsOnset ({ m });
}

// Slapped staccato notes of 70 ms, struck out of quiet, are each found at their key and onset:
// the sound dies within the tracker's window and its pitch slides down onto the key while it
// is struck, so the pitch it holds is steady yet weakly marked.
TEST (ConvertInstruments, AShortSlappedNoteIsFound)
{
    ins::Melody m { "slap bass staccato", 37, {} };
    double at = 0.3;
    for (const int key : { 45, 43, 45, 48, 47, 43 })
    {
        m.notes.push_back ({ at, 0.07, key, 105 });
        at += 0.2;
    }
    expectEachNoteOnceAtItsOnset ({ m });
}

// A low slapped key played again and again out of quiet, after a held note: its period is
// long, so the tracker holds its pitch only some 90 ms into each note, where the slap rose out
// of the quiet well before. Each note starts at its slap.
TEST (ConvertInstruments, ALowNoteStartsAtItsAttackWhereItsPitchComesLate)
{
    ins::Melody m { "slap bass repeating 34 after a held 44", 37, { { 0.3, 0.52, 44, 100 } } };
    for (const auto& [start, length] : { std::pair { 1.2, 0.3 }, std::pair { 1.54, 0.25 }, std::pair { 1.85, 0.2 }, std::pair { 2.13, 0.3 }, std::pair { 2.53, 0.3 },
                                         std::pair { 2.98, 0.2 } })
        m.notes.push_back ({ start, length, 34, 100 });
    expectEachNoteOnceAtItsOnset ({ m });
}

// A quick legato run whose top step goes a key up and comes back to hold: each step that
// holds its key is a note of its own at its onset, however slowly the voices swell into it
// (voice oohs) or however far the pitch lags behind the sound (a recorder in a room), where
// the steps folded into the held note before.
TEST (ConvertInstruments, AQuickRunsStepsIntoAHeldNoteAreNotesOfTheirOwn)
{
    struct Case
    {
        ins::Melody melody;
        std::vector<size_t> steps; ///< the notes that must each be found at their onset
    };
    const auto run = [] (const char* name, int program, std::vector<int> keys, double step, double length, bool room) {
        ins::Melody m { name, program, {} };
        const int held = keys.back();
        keys.pop_back();
        for (size_t i = 0; i < keys.size(); ++i)
            m.notes.push_back ({ 0.3 + step * static_cast<double> (i), length, keys[i], 100 });
        m.notes.push_back ({ 0.3 + step * static_cast<double> (keys.size()), 0.8, held, 100 });
        m.room = room;
        m.chorus = room;
        return m;
    };
    std::vector<Case> cases {
        { run ("voice oohs", 53, { 65, 67, 69, 70, 69 }, 0.1, 0.11, false), { 3, 4 } },
        { run ("recorder in a room", 74, { 79, 81, 83, 84, 83 }, 0.12, 0.13, true), { 2, 3, 4 } },
    };
    expectStepsOnceAtTheirOnsets (cases);
}

// A run that ends a semitone over the held key and steps back down to it: the step up and the
// held key are notes of their own, where the tracker stays on the held key through the step (a
// pad choir, steps of 120 ms) and where it follows the step (a trumpet).
TEST (ConvertInstruments, ARunsStepUpAndBackToTheHeldKeyIsANoteOfItsOwn)
{
    struct Case
    {
        ins::Melody melody;
        std::vector<size_t> steps; ///< the notes that must each be found at their onset
    };
    // Two staccato notes, a pause, then the run up to a semitone over the held key.
    const auto run = [] (const char* name, int program, int held, double step) {
        ins::Melody m { name, program, {} };
        m.notes.push_back ({ 0.3, 0.07, held + 2, 100 });
        m.notes.push_back ({ 0.5, 0.07, held - 2, 100 });
        const int keys[] { held - 4, held - 2, held, held + 1 };
        for (size_t i = 0; i < 4; ++i)
            m.notes.push_back ({ 1.1 + step * static_cast<double> (i), step + 0.01, keys[i], 100 });
        m.notes.push_back ({ 1.1 + step * 4.0, 0.8, held, 100 });
        return m;
    };
    std::vector<Case> cases {
        { run ("pad choir held on F", 91, 65, 0.12), { 5, 6 } },
        { run ("trumpet held on F, a step the tracker follows", 56, 65, 0.12), { 5, 6 } },
    };
    // Each alone: a render's sound depends on what the synthesiser played before it.
    for (const auto& c : cases)
        expectNotesOnceAtTheirOnsets ({ c.melody }, { c.steps });
}

// Each step of a fast slurred run up to a held note is a note of its own, the last step a
// semitone above the held note included: every step holds its key for 60 ms or more between
// two quick moves, though the chorus's detuned copies blur each move (an accordion, an
// ocarina, a recorder and a flute, in steps of 90 to 120 ms).
TEST (ConvertInstruments, EachStepOfAFastRunIsANote)
{
    struct Case
    {
        const char* name;
        int program, base;
        double step;
        bool chorus = false;
    };
    const Case cases[] {
        { "accordion with chorus", 21, 63, 0.09, true },
        { "ocarina with chorus", 79, 77, 0.1, true },
        { "recorder with chorus", 74, 79, 0.12, true },
        { "flute", 73, 79, 0.12 },
    };
    std::vector<ins::Melody> set;
    for (const auto& c : cases)
    {
        ins::Melody m { c.name, c.program, ins::line ({ c.base, c.base + 2, c.base + 4, c.base + 5 }, 0.3, c.step, 0.01) };
        m.notes.push_back ({ 0.3 + 4.0 * c.step, 0.8, c.base + 4, 100 });
        m.chorus = c.chorus;
        set.push_back (m);
    }
    expectEachNoteOnceAtItsOnset (set);
}

// A brass section's 70 ms staccato notes in a room, after two held notes: each stroke rises
// out of the ringing of the note before too softly for a plain attack, yet the level fell well
// away before it. The held notes come out, and more than a third of the staccato notes at their
// key and on time (heard by their attacks alone, fewer than that).
TEST (ConvertInstruments, ABrassSectionsStaccatoInARoomIsHeard)
{
    std::vector<ins::Melody> set;
    for (const auto& keys : { std::vector<int> { 64, 67, 66, 64, 67, 66 }, std::vector<int> { 64, 62, 64, 67, 66, 62 }, std::vector<int> { 67, 69, 71, 69, 67, 66 } })
    {
        ins::Melody m { "brass section staccato in a room " + std::to_string (keys[1]), 61, { { 0.3, 0.3, 68, 100 }, { 0.72, 0.3, 63, 100 } } };
        double at = 1.44;
        for (const int key : keys)
        {
            m.notes.push_back ({ at, 0.07, key, 100 });
            at += 0.2;
        }
        m.room = true;
        set.push_back (m);
    }
    const auto renders = ins::render (set, renderFolder());
    int staccato = 0, heard = 0;
    std::string missed;
    for (size_t k = 0; k < set.size(); ++k)
    {
        ASSERT_FALSE (renders[k].empty()) << set[k].name << ": the render failed";
        const auto notes = convertSamples (renders[k]);
        for (const auto& p : set[k].notes)
        {
            const bool found = std::any_of (notes.begin(), notes.end(), [&p] (const NoteData& n) {
                return n.nn == p.key && std::abs (n.start / 2.0 - p.start) <= 0.05;
            });
            if (p.length > 0.1)
            {
                EXPECT_TRUE (found) << set[k].name << ": the held " << p.key << " at " << p.start << " s: " << listNotes (notes);
                continue;
            }
            ++staccato;
            heard += found ? 1 : 0;
            if (! found)
                missed += set[k].name + ": " + std::to_string (p.key) + " at " + std::to_string (p.start).substr (0, 4) + " s; ";
        }
    }
    EXPECT_GT (3 * heard, staccato) << "heard " << heard << " of " << staccato << "; missed " << missed;
}

// A new key that swells in under the ringing of the note before, where the pitch tracker holds
// on to that note or hears nothing at all, is a note of its own at its key: its partials rise
// out of the note before's, one key after another (a choir and a church organ in a room).
TEST (ConvertInstruments, ANewKeySwellingInUnderTheNoteBeforeIsANoteOfItsOwn)
{
    struct Case
    {
        ins::Melody melody;
        std::vector<size_t> steps; ///< the notes that swell in unheard
    };
    std::vector<Case> cases {
        { { "choir aahs legato in a room", 52,
            { { 0.3, 0.37, 60, 100 }, { 0.65, 0.37, 62, 100 }, { 1.0, 0.47, 64, 100 }, { 1.45, 0.47, 65, 100 }, { 1.9, 0.52, 62, 100 }, { 2.4, 0.37, 66, 100 },
              { 2.75, 0.52, 64, 100 } } },
          { 4 } },
        { { "church organ legato in a room", 19, { { 0.3, 0.47, 60, 100 }, { 0.75, 0.37, 62, 100 }, { 1.1, 0.37, 64, 100 }, { 1.45, 0.37, 65, 100 } } }, { 1, 2 } },
    };
    for (auto& c : cases)
    {
        c.melody.room = true;
        c.melody.chorus = true;
    }
    expectStepsOnceAtTheirOnsets (cases);
}

// Strings that leap up an octave and step down a fifth while the octave still rings: the pitch
// tracker hears the period the two keys share, an octave under the first key, as the fifth
// swells in, and may go on hearing it as the first key comes back under the fifth. The fifth is
// a note of its own at its key, on time, and so is the first key played again after it (synth
// strings and slow strings).
TEST (ConvertInstruments, AFifthSwellingInUnderTheOctaveBeforeIsANoteOfItsOwn)
{
    struct Case
    {
        ins::Melody melody;
        std::vector<size_t> steps; ///< the fifth, and the first key after it
    };
    const auto leap = [] (std::string name, int program, int key) {
        ins::Melody m { std::move (name), program, {} };
        double at = 0.3;
        for (const int k : { key, key + 12, key + 7, key, key + 12 })
        {
            m.notes.push_back ({ at, 0.4, k, 100 });
            at += 0.45;
        }
        return m;
    };
    const std::vector<Case> cases {
        { leap ("synth strings D4 D5 A4", 50, 62), { 2 } },
        { leap ("synth strings D#4 D#5 A#4", 50, 63), { 2, 3 } },
        { leap ("slow strings A#4 A#5 F5", 49, 70), { 2, 3 } },
        { leap ("slow strings E4 E5 B4", 49, 64), { 2 } },
        { leap ("synth strings F#3 F#4 C#4", 50, 54), { 2, 3 } },
        { leap ("synth strings G4 G5 D5", 50, 67), { 2, 3 } },
    };
    expectStepsOnceAtTheirOnsets (cases);
}

// Strings that leap up an octave out of a key they bow on: the pitch tracker goes on hearing the
// key below for a third of a second while the new stroke climbs in, its fundamental the lower
// key's octave. Each octave is a note of its own at its key, on time (synth strings after a key
// bowed again, as the key before still rings).
TEST (ConvertInstruments, AnOctaveBowedOverTheKeyBeforeIsANoteOfItsOwn)
{
    struct Case
    {
        ins::Melody melody;
        std::vector<size_t> steps; ///< the octaves
    };
    const auto leap = [] (std::string name, int before, int key) {
        ins::Melody m { std::move (name), 50, {} };
        for (const double at : { 0.3, 0.76, 1.22, 1.74 })
            m.notes.push_back ({ at, 0.4, before, 100 });
        double at = 2.485;
        for (const int k : { key, key + 12, key + 7, key, key + 12 })
        {
            m.notes.push_back ({ at, 0.4, k, 100 });
            at += 0.45;
        }
        m.notes.push_back ({ at + 0.3, 1.0, key + 13, 100 });
        return m;
    };
    const std::vector<Case> cases {
        { leap ("synth strings A4 bowed again, F#3 F#4 C#4", 69, 54), { 5, 8 } },
        { leap ("synth strings A4 bowed again, F3 F4 C4", 69, 53), { 5, 8 } },
        { leap ("synth strings G4 bowed again, F3 F4 C4", 67, 53), { 5, 8 } },
    };
    // Each alone: a render's sound depends on what the synthesiser played before it.
    for (const auto& c : cases)
        expectNotesOnceAtTheirOnsets ({ c.melody }, { c.steps });
}

// A slow section's stroke an octave up swells in so slowly under the note before's release
// that no onset marks it and the tracker never leaves the key below: the note before's
// fundamental and third harmonic fall away while the partial an octave up, and the one two
// octaves up, ring on and climb (slow strings in a room).
TEST (ConvertInstruments, AnOctaveSwellingInOverTheKeyBeforeIsANoteOfItsOwn)
{
    ins::Melody m { "slow strings C4 bowed again, D4 D5 A4 D4 D5", 49, {} };
    for (const double at : { 0.3, 0.75, 1.22, 1.74 })
        m.notes.push_back ({ at, 0.4, 60, 100 });
    double at = 2.485;
    for (const int k : { 62, 74, 69, 62, 74 })
    {
        m.notes.push_back ({ at, 0.4, k, 100 });
        at += 0.45;
    }
    m.notes.push_back ({ at + 0.3, 1.0, 75, 100 });
    m.room = true;
    m.silentRoom = true;
    // The notes after the octaves too: each cut leaves the notes around it whole at their keys.
    expectNotesOnceAtTheirOnsets ({ m }, { { 5, 6, 7, 8 } });
}

// The same from another font whose octave swells in so late that the note before gives way to
// it, at the octave, before the partials have been followed long enough: they are followed on
// into the octave the note after sounds (slow strings in a room with the chorus on).
TEST (ConvertInstruments, AnOctaveSwellingInLateOverTheKeyBeforeIsANoteOfItsOwn)
{
    ins::Melody m { "slow strings B3 B4 F#4 B3 B4 C#4 in another font", 49, {} };
    m.font = "/usr/share/sounds/sf3/MuseScore_General_Full.sf3";
    m.room = m.chorus = m.silentRoom = true;
    double at = 0.3;
    for (const int k : { 59, 71, 66, 59, 71 })
    {
        m.notes.push_back ({ at, 0.4, k, 100 });
        at += 0.45;
    }
    m.notes.push_back ({ at + 0.3, 1.0, 61, 100 });
    expectNotesOnceAtTheirOnsets ({ m }, { { 4, 5 } });
}

// A slow section's leap an octave up, 50 ms after the note before lets go: every harmonic of the
// new key is one of the key below's, and the tracker stays on the key below for 300 ms while
// the new stroke climbs. The leap comes out at its own onset, taken where the note before's
// second harmonic sank lowest beside its fundamental before the new stroke took it over (slow
// strings of another font, E3 to E4).
TEST (ConvertInstruments, ASlowLeapAnOctaveUpStartsOnTime)
{
    ins::Melody m { "slow strings A3 bowed again, E3 E4 B3", 49, {} };
    for (const double at : { 0.3, 0.75, 1.22, 1.74 })
        m.notes.push_back ({ at, 0.4, 57, 100 });
    double at = 2.485;
    for (const int k : { 52, 64, 59 })
    {
        m.notes.push_back ({ at, 0.4, k, 100 });
        at += 0.45;
    }
    m.notes.push_back ({ at + 0.3, 1.0, 55, 100 });
    m.font = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    expectNotesOnceAtTheirOnsets ({ m }, { { 4, 5, 6 } });
}

// A key played again in a room after gaps of 60 to 80 ms is a note of its own where the sound
// falls 9 dB and more into the gap and climbs out of it quickly with no onset to speak of: the
// new attack builds its harmonics up one after another (an accordion, a tango accordion).
TEST (ConvertInstruments, AReedsKeyPlayedAgainWithASoftAttackIsANoteOfItsOwn)
{
    std::vector<ins::Melody> set;
    std::vector<std::vector<size_t>> picks;
    for (const auto& [name, program, key, again] : { std::tuple { "accordion", 21, 58, size_t { 2 } }, std::tuple { "tango accordion", 23, 64, size_t { 3 } },
                                                     std::tuple { "tango accordion", 23, 71, size_t { 2 } } })
    {
        ins::Melody m { std::string (name) + " in a room repeating " + std::to_string (key), program, {} };
        m.room = true;
        m.notes = repeatedKey (key, { { 0.25, 0.04 }, { 0.2, 0.06 }, { 0.2, 0.08 }, { 0.25, 0.1 }, { 0.2, 0.15 } }, 0.25);
        set.push_back (m);
        picks.push_back ({ 0, again });
    }
    expectNotesOnceAtTheirOnsets (set, picks);
}

// A key played again after a gap of 40 to 70 ms is a note of its own where the sound falls
// only 6 to 9 dB into the gap, within 60 ms, and climbs out of it with a faint onset as the new
// attack builds its harmonics up one after another (a flute).
TEST (ConvertInstruments, AKeyPlayedAgainOutOfAShallowGapIsANoteOfItsOwn)
{
    std::vector<ins::Melody> set;
    std::vector<std::vector<size_t>> picks;
    for (const auto& [key, again] : { std::pair { 72, size_t { 3 } }, std::pair { 74, size_t { 1 } } })
    {
        ins::Melody m { "flute repeating " + std::to_string (key), 73, {} };
        m.notes = repeatedKey (key, { { 0.4, 0.05 }, { 0.4, 0.07 }, { 0.3, 0.04 }, { 0.2, 0.06 }, { 0.2, 0.08 } }, 0.4);
        set.push_back (m);
        picks.push_back ({ 0, again });
    }
    expectNotesOnceAtTheirOnsets (set, picks);
}

// A slow legato entry that swells in under the note before, still ringing, starts where it is
// played, not where it overtakes that note and the tracker follows it: the new key's own
// partials climb out of their floor well before (voice oohs stepping up a tone, strings leaping
// down a fourth in a room).
TEST (ConvertInstruments, ASlowLegatoEntryStartsWhereItIsPlayed)
{
    struct Case
    {
        ins::Melody melody;
        std::vector<size_t> steps; ///< the notes that swell in late
    };
    std::vector<Case> cases {
        { { "voice oohs legato", 53, { { 0.3, 0.47, 60, 100 }, { 0.75, 0.37, 62, 100 }, { 1.1, 0.47, 64, 100 }, { 1.55, 0.47, 65, 100 } } }, { 2 } },
        { { "strings legato in a room", 49, { { 0.3, 0.4, 62, 100 }, { 0.75, 0.4, 74, 100 }, { 1.2, 0.4, 69, 100 }, { 1.65, 0.4, 62, 100 } }, {}, 2, true, {}, true },
          { 2 } },
    };
    expectStepsOnceAtTheirOnsets (cases);
}

// A trumpet's key played again after a gap of 120 ms, where its period blurs in the trough as
// the new breath catches: the spectrum's jolt there strikes a new note.
TEST (ConvertInstruments, AKeyPlayedAgainThroughABlurredTroughIsANoteOfItsOwn)
{
    ins::Melody m { "trumpet repeating 67", 57, {} };
    m.notes = repeatedKey (67, { { 0.4, 0.05 }, { 0.4, 0.07 }, { 0.4, 0.12 }, { 0.3, 0.04 }, { 0.2, 0.06 }, { 0.2, 0.08 } }, 0.4);
    expectNotesOnceAtTheirOnsets ({ m }, { { 0, 2, 3 } });
}

// A horn's key played again 40 ms after a note of 300 ms: the sound falls quickly into a
// shallow gap with no onset to speak of, but the spectrum jolts as the new breath catches.
TEST (ConvertInstruments, AHornsKeyPlayedAgainWithAJoltInItsGapIsANoteOfItsOwn)
{
    ins::Melody m { "horn repeating 64", 60, {} };
    m.notes = repeatedKey (64, { { 0.4, 0.05 }, { 0.4, 0.07 }, { 0.4, 0.12 }, { 0.3, 0.04 }, { 0.2, 0.06 }, { 0.2, 0.08 } }, 0.4);
    expectNotesOnceAtTheirOnsets ({ m }, { { 0, 4 } });
}

// An oboe's key played again after gaps of 70 and 80 ms: the sound climbs back slower than
// a quick stroke's, but the spectrum leaps as the new attack catches in the trough.
TEST (ConvertInstruments, AnOboesKeyPlayedAgainWithASlowClimbAndAJoltIsANoteOfItsOwn)
{
    ins::Melody m { "oboe repeating 73", 68, {} };
    m.notes = repeatedKey (73, { { 0.4, 0.05 }, { 0.4, 0.07 }, { 0.4, 0.12 }, { 0.3, 0.04 }, { 0.2, 0.06 }, { 0.2, 0.08 } }, 0.4);
    expectNotesOnceAtTheirOnsets ({ m }, { { 0, 1, 2, 3, 5, 6 } });
}

// A piccolo's phrase in a quiet room with the synthesiser's chorus: after a run into a key held
// steadily, the key is blown again four times, and the stroke after a gap of 70 ms climbs back
// with no onset to speak of: a note of its own all the same.
TEST (ConvertInstruments, APiccolosKeyBlownAgainAfterItWasHeldSteadilyIsANoteOfItsOwn)
{
    ins::Melody m { "piccolo phrase in a quiet room", 72,
                    { { 0.30, 0.47, 76, 100 }, { 0.75, 0.37, 78, 100 }, { 1.10, 0.37, 80, 100 }, { 1.45, 0.37, 81, 100 }, { 1.80, 0.47, 78, 100 },
                      { 2.25, 0.52, 82, 100 }, { 2.75, 0.47, 80, 100 }, { 3.60, 0.30, 83, 100 }, { 3.94, 0.30, 83, 100 }, { 4.30, 0.30, 83, 100 },
                      { 4.68, 0.25, 83, 100 }, { 5.03, 0.20, 83, 100 }, { 5.38, 0.20, 83, 100 }, { 6.03, 0.30, 79, 100 }, { 6.45, 0.30, 82, 100 },
                      { 6.87, 0.30, 81, 100 }, { 7.29, 0.30, 85, 100 }, { 7.71, 0.30, 80, 100 }, { 8.43, 0.07, 81, 100 }, { 8.63, 0.07, 79, 100 },
                      { 8.83, 0.07, 81, 100 }, { 9.03, 0.07, 84, 100 }, { 9.23, 0.07, 83, 100 }, { 9.43, 0.07, 79, 100 }, { 10.03, 0.11, 72, 100 },
                      { 10.13, 0.11, 74, 100 }, { 10.23, 0.11, 76, 100 }, { 10.33, 0.11, 77, 100 }, { 10.43, 0.80, 76, 100 }, { 11.63, 0.40, 76, 100 },
                      { 12.08, 0.40, 76, 100 }, { 12.55, 0.40, 76, 100 }, { 13.07, 0.40, 76, 100 } } };
    m.room = true;
    m.chorus = true;
    m.silentRoom = true;
    expectNotesOnceAtTheirOnsets ({ m }, { { 31 } });
}

// Synth strings' detuned layers beat against each other and pull the tracked pitch down to
// near the middle between the key played and the one below, while their partials still crowd
// around the key's harmonics: a legato line's step up to 67, read at about 66.5, is heard at 67.
TEST (ConvertInstruments, ADetunedEnsemblesKeyIsHeardAtItsPartials)
{
    ins::Melody m { "synth strings legato around 65", 50, {} };
    double at = 0.3;
    for (const auto& [key, length] : { std::pair { 63, 0.37 }, std::pair { 65, 0.52 }, std::pair { 67, 0.47 }, std::pair { 68, 0.37 }, std::pair { 65, 0.52 },
                                       std::pair { 69, 0.47 }, std::pair { 67, 0.47 } })
    {
        m.notes.push_back ({ at, length, key, 100 });
        at += length - 0.02;
    }
    const auto renders = ins::render ({ m }, renderFolder());
    ASSERT_FALSE (renders[0].empty()) << m.name << ": the render failed";
    const auto notes = convertSamples (renders[0]);
    const auto& entry = m.notes[2];
    const auto atOnset = std::count_if (notes.begin(), notes.end(), [&entry] (const NoteData& n) {
        return n.nn == entry.key && std::abs (n.start / 2.0 - entry.start) <= 0.05;
    });
    EXPECT_EQ (atOnset, 1) << m.name << ": " << entry.key << " at " << entry.start << " s: " << listNotes (notes);
}

// A slow string section's key bowed again, from another font whose strokes swell in so slowly
// that each is still climbing 200 ms after it was bowed: the sound climbing out of the gap
// runs the course the note ran only some 100 ms after its start, and the new stroke comes out
// as a note of its own where it was bowed, dry or in a room with the chorus on.
TEST (ConvertInstruments, ASlowStringSectionsKeyBowedAgainIsANoteOfItsOwn)
{
    const auto bowedAgain = [] (int key, double length, std::vector<double> gaps, bool room) {
        ins::Melody m { "slow strings bowing " + std::to_string (key) + " again" + (room ? " in a room" : ""), 49, { { 0.3, 0.4, key + 9, 100 } } };
        m.font = "/usr/share/sounds/sf3/MuseScore_General_Full.sf3";
        m.room = m.chorus = m.silentRoom = room;
        double at = 0.75;
        for (const double gap : gaps)
        {
            m.notes.push_back ({ at, length, key, 100 });
            at += length + gap;
        }
        m.notes.push_back ({ at, length, key, 100 });
        return m;
    };
    const struct
    {
        ins::Melody melody;
        std::vector<size_t> strokes; ///< none named: every note
    } cases[] = {
        { bowedAgain (58, 0.4, { 0.05, 0.07, 0.12 }, false), {} },
        { bowedAgain (57, 0.4, { 0.05, 0.07, 0.12 }, true), {} },
        { bowedAgain (57, 0.25, { 0.04, 0.06, 0.08, 0.1, 0.15 }, true), { 1, 2, 4, 5, 6 } },
    };
    // Each alone: a render's sound depends on what the synthesiser played before it.
    for (const auto& c : cases)
        expectNotesOnceAtTheirOnsets ({ c.melody }, { c.strokes });
}

// A key a major third over the note before, played as that note still rings: the pitch tracker
// loses the period while the two beat and comes back at the period they share, two octaves under
// the note before, where the new key sounds the fifth partial. The new key is a note of its own
// at its key, on time (a nylon guitar, and synth voices in a room).
TEST (ConvertInstruments, AThirdUpOverARingingNoteIsTheKeyPlayed)
{
    struct Case
    {
        ins::Melody melody;
        std::vector<size_t> steps; ///< the third
    };
    const auto phrase = [] (std::string name, int program, std::initializer_list<int> keys, double length, double step, bool room) {
        ins::Melody m { std::move (name), program, {} };
        double at = 0.3;
        for (const int k : keys)
        {
            m.notes.push_back ({ at, length, k, 100 });
            at += step;
        }
        m.room = room;
        m.chorus = room;
        return m;
    };
    // Slow strings bowed legato in another font: F4 still rings as A4 swells in under it, and the
    // tracker holds F4 until it finds the shared period.
    ins::Melody slowStrings { "slow strings legato, another font, D#4 F4 G4 G#4 F4 A4 G4", 49,
                              { { 0.3, 0.37, 63, 100 }, { 0.65, 0.47, 65, 100 }, { 1.1, 0.47, 67, 100 }, { 1.55, 0.37, 68, 100 },
                                { 1.9, 0.37, 65, 100 }, { 2.25, 0.37, 69, 100 }, { 2.6, 0.47, 67, 100 } } };
    slowStrings.font = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    const std::vector<Case> cases {
        { phrase ("nylon guitar B3 C4 A3 C#4 B3", 25, { 59, 60, 57, 61, 59 }, 0.47, 0.45, false), { 3 } },
        { phrase ("synth voice in a room E4 F4 D4 F#4 E4", 54, { 64, 65, 62, 66, 64 }, 0.52, 0.5, true), { 3 } },
        { slowStrings, { 5 } },
    };
    expectStepsOnceAtTheirOnsets (cases);
}

// A slow section's legato entry a minor third up, played 120 ms after the note before lets go
// in a room: the new key's partials sit level under the old key's ringing tail for some 45 ms
// before the stroke's climb breaks out of it, and that level stretch is where it was played.
TEST (ConvertInstruments, ASlowEntryHeldLevelUnderTheKeyBeforesTailStartsOnTime)
{
    ins::Melody m { "slow strings in a room, A3 bowed again, F#4 A4 G#4 C5 G4", 49, {} };
    for (const auto& [at, length] : { std::pair { 0.3, 0.3 }, { 0.64, 0.25 }, { 0.95, 0.25 }, { 1.28, 0.3 }, { 1.68, 0.25 }, { 2.08, 0.2 } })
        m.notes.push_back ({ at, length, 57, 100 });
    double at = 2.73;
    for (const int k : { 66, 69, 68, 72, 67 })
    {
        m.notes.push_back ({ at, 0.3, k, 100 });
        at += 0.42;
    }
    m.room = true;
    expectNotesOnceAtTheirOnsets ({ m }, { { 7 } });
}
