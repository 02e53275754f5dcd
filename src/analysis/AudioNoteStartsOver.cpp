#include "analysis/AudioNoteStartsOver.h"

#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNotePartials.h"
#include "analysis/AudioNoteWindows.h"
#include "analysis/AudioShortSpectra.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace vt::audionotes
{
namespace
{
/** Window and step of the short spectra (seconds). */
constexpr double courseWindow = 0.046, courseStep = 0.01;
/** How long each course runs (s), and the partials followed. */
constexpr double courseLength = 0.25;
constexpr int coursePartials = 8;
/** A partial is held no more than this far under its value where the course ends (dB). */
constexpr double courseFloorDb = 30.0;
/** A partial whose loudest over a course stays this far under the loudest partial's is not
    sounded by the tone (a square's even ones) and is left out of how far the partials move
    apart: held at its floor, it would part from any swell (dB). */
constexpr double absentDb = 40.0;
/** Notes shorter than this are not searched (s). */
constexpr double shortestStartedOver = 0.5;
/** Dips searched from this long after the note's start (s), how deep they fall under the
    loudest within `dipSides` either side (dB), and how near the loudest after them climbs
    back to the loudest before (dB): a release's last swell stays far under the note. */
constexpr double firstDip = 0.15, dipDb = 3.0, dipSides = 0.3, climbsBackDb = 6.0;
/** A dip's bottom is the lowest within this of it (s), and of two bottoms closer than
    `dipsApart` the deeper stands. */
constexpr double dipBottom = 0.015, dipsApart = 0.04;
/** Where the start's course is sought around the note's start (s). */
constexpr double startBefore = 0.08, startAfter = 0.04;
/** A note whose level still climbs `slowSwellDb` or more from its lowest over the first
    `slowFoot` seconds to where it stands `slowSwellAt` seconds in swells in slowly (a slow
    string section): the bottom of a dip matches a point further into its start, and the
    start's course is sought up to `slowStartAfter` after the note's start. */
constexpr double slowSwellDb = 10.0, slowFoot = 0.1, slowSwellAt = 0.2, slowStartAfter = 0.1;
/** Where the dip's course is sought around its bottom (s). */
constexpr double dipAround = 0.02;
/** How closely the two courses must correlate, and the share of the dip's course that must be
    the partials moving apart rather than one swell common to them all (a voice fading out for a
    breath and back in at once moves them all alike). */
constexpr double sameCourse = 0.65, ownCourse = 0.1;
/** Where an onset within `sharpAround` seconds of the dip's bottom stands `sharpOnset` times
    over the flux around it (a click across the spectrum), the partials the tone does not sound
    count among those moving apart: the click fills them. */
constexpr double sharpOnset = 20.0, sharpAround = 0.05;
/** A note that began with an onset this sharp (a struck, plucked or tongued start) is struck
    again only where an onset as strong as a restrike's (`restrikeRatio`) lies within
    `sharpAround` of a dip's bottom: a dip with none is the tone's own (a struck tone's courses
    beating as it rings, a lead's sweep). */
constexpr double sharpStart = 5.0;
/** Courses that correlate less, down to `nearlySameCourse`, still mark a new stroke where the
    level falls `deepDipDb` or more into the dip and the note's start gives the alignment a
    measure: a held reed's or lead's early swell falls less. */
constexpr double nearlySameCourse = 0.55, deepDipDb = 8.0;
/** A dip within this long of the note's start (or of the stroke cut before it) (s) is a stroke
    only where its course agrees with the start's `earlyCourse` or better, or an onset as sharp
    as a jump (`jumpRatio`) marks it: a soft pad's attack gives way to its swell so soon, climbing
    out only nearly the way the note began. */
constexpr double earlyDip = 0.25, earlyCourse = 0.75;
/** A dip whose course agrees with the start's under `partedCourse`, and is mostly its partials
    moving apart (`partedShareOfNoStroke` or more of it), is the patch's own formant or filter
    swinging where no onset as sharp as a jump (`jumpRatio`) marks it: a key played again climbs
    out of its gap with its partials rising together, or the way the note began (a patch's own
    swing lights the spectrum up a little as it climbs, twice the flux around it or so). A
    note that swells in slowly is held to it only where the short level plunges too
    (`swingPlungeDb`): a slow string section bowed again builds its partials up apart, as its
    note began. */
constexpr double partedCourse = 0.75, partedShareOfNoStroke = 0.75;
/** A note that swells in slowly swings so too where the short level (12 ms) falls this much
    further into the dip than the loudness (dB): a voice's formant sweeping its layers apart
    cancels them for a moment, where a section bowed again fills its gap with its partials. */
constexpr double swingPlungeDb = 2.5;
/** Courses that only nearly agree are a beat's trough, no stroke, where the short level (12 ms)
    falls this much further into the dip than the loudness (dB), within `dipBottom` twice over
    of its bottom. */
constexpr double beatPlungeDb = 6.0;
/** In a dip shallower than `shallowBeatDb`, a plunge of `shallowPlungeDb` marks such a trough
    whatever the courses, unless an onset as sharp as a jump (`jumpRatio`) marks a stroke: a
    synth voice's layers cancel so in dips of a few decibels and climb out much as the note
    began (dB). */
constexpr double shallowBeatDb = 8.0, shallowPlungeDb = 3.5;
/** A dip no deeper than `rippleDb`, evenly spaced with two twins (dips within `twinDb` as deep
    whose courses correlate with the start's no more than `twinCourse` less), each `ripplePeriod`
    seconds or less after the one before and the two spaces within `rippleEven` seconds of each
    other, is the sound's own modulation (a patch's tremolo, down to 2.5 a second), no stroke: a
    key struck again and again falls deeper into its gaps and keeps no such exact beat. The
    patch keeps its beat through the take: in a note too short for three dips, a dip one such
    period (within `rippleEven`) from a twin, or one period (within `startOnBeat`) after the
    note's start, is the same modulation. (A synth brass's slow tremolo deepens to 16 dB as the
    key is held.) */
constexpr double rippleDb = 17.0, twinDb = 2.0, twinCourse = 0.1, ripplePeriod = 0.4, rippleEven = 0.015, startOnBeat = 0.03;
/** A beat slower than this (s) is a ripple only where a fourth dip (no deeper than `rippleDb`,
    as deep as the three or not: a tremolo deepening as the key is held) keeps it, or where two
    detuned layers beat: each of the three dips is mostly its partials moving apart
    (`partedShareOfNoStroke`), and over the three the key's second partial, beating twice as fast
    as its first, repeats half a beat on more closely than the first does. A string section
    bowing a key again three times in time keeps a beat as slow for three dips, its partials
    parting as each stroke builds them up, but each partial swells with the stroke, on its beat.
    The layers' beat scales with the key (their detuning is a share of the pitch): in a note at
    another key, a dip whose partials move apart lies on it where such a twin lies the beat,
    scaled to that key, away. */
constexpr double quickRipple = 0.27;
/** Three dips evenly spaced this close (s), the one judged no deeper than the others, are the
    sound's own flutter (a voice lead's formant wobbling six times a second or faster): no
    player's keys are played again so quickly and so evenly within a held note, where a sharp
    onset does not mark them. */
constexpr double flutterPeriod = 0.15;
/** In a note that began with a sharp onset (`sharpStart`), a dip shallower than `slowSwingDb`
    that the level sinks into and swells out of `slowSwing` or more each way (from and to within
    `slowSwingEdge` (3 dB) of its loudest within `dipSides` on that side) is the tone's own swing
    unless an onset `slowSwingOnset` times over the flux around it marks its climb: the key
    struck again falls with a release and climbs with an attack as quick as the one it began
    with. (A pad or a wind that swells in slowly may well be played again out of a slow dip.) */
constexpr double slowSwingDb = 18.0;
constexpr float slowSwingEdge = 0.708f; // 3 dB
/** Where the two courses' best alignment places the new stroke's start (the dip's course
    matched to the start's course that many seconds after the note's start), the cut lies there;
    where the start's best course is the earliest sought, the note's start gives no reliable
    measure and the cut lies this long before the dip's bottom (s): the level's window centres
    it late. The piece before it is no shorter than `firstStrokeAtLeast`, the new stroke no
    shorter than `newStrokeAtLeast`. */
constexpr double cutBefore = 0.025, firstStrokeAtLeast = 0.1, newStrokeAtLeast = 0.2;
/** A note that swells in slowly is at times heard only once its key has climbed over the
    ringing of the note before, the tracker hearing no pitch for `headSeconds` after its start
    save a frame in ten (`headUnvoiced`). Where the key's lowest partial lay at its weakest,
    within `footBefore` before the note's start, `footUnderDb` or more under its loudest within
    `footAfter` after it, and the note's start already stands `startClimbedDb` or more up that
    climb, the sound began at the last moment the partial stood within `footNearDb` of that
    weakest, and a new stroke matched to the note's course is placed from there. (A partial the
    note before rings into lies not so far under; a weakest moment at the far end of the search
    is no foot.) */
constexpr double footBefore = 0.08, footAfter = 0.1, footUnderDb = 30.0, footNearDb = 3.0, startClimbedDb = 15.0;
constexpr double headSeconds = 0.1, headUnvoiced = 0.9;

/** Whether the tracker hears no pitch over the head of the note, save a frame in ten. */
bool unvoicedHead (const FoundNote& note, const PitchFrames& frames)
{
    const int first = std::clamp (static_cast<int> (std::lround (note.start / frames.secondsPerFrame)), 0, frames.size() - 1);
    const int last = std::clamp (static_cast<int> (std::lround ((note.start + headSeconds) / frames.secondsPerFrame)), first, frames.size() - 1);
    int unvoiced = 0;
    for (int t = first; t <= last; ++t)
        unvoiced += frames.pitch[static_cast<size_t> (t)] <= 0.0f ? 1 : 0;
    return unvoiced >= headUnvoiced * (last - first + 1);
}

/** How long before `start` the sound of `key` began (0 where it began at `start`). */
double lateByOf (ShortSpectra& spectra, double key, double start)
{
    const double hz = hzOfKey (key);
    const int steps = static_cast<int> (std::lround (footBefore / courseStep));
    std::vector<double> before;
    for (int k = 0; k <= steps; ++k)
    {
        if (! spectra.measure (start - k * courseStep))
            return 0.0;
        before.push_back (20.0 * std::log10 (spectra.partial (hz) + 1.0e-9));
    }
    double loudest = -400.0;
    for (double s = start; s <= start + footAfter + 1.0e-9; s += courseStep)
        if (spectra.measure (s))
            loudest = std::max (loudest, 20.0 * std::log10 (spectra.partial (hz) + 1.0e-9));
    const double weakest = *std::min_element (before.begin(), before.end());
    if (loudest - weakest < footUnderDb || before.front() - weakest < startClimbedDb)
        return 0.0;
    for (int k = 0; k < steps; ++k)
        if (before[static_cast<size_t> (k)] <= weakest + footNearDb)
            return k * courseStep;
    return 0.0;
}

/** The course of the first partials of `key` from `from` on: each partial's decibels about their
    own mean, scaled to unit length; empty where the spectra do not reach. `sounded`, where
    given, receives the partials the tone sounds over the course. */
std::vector<double> courseFrom (ShortSpectra& spectra, double key, double from, std::vector<int>* sounded = nullptr)
{
    if (sounded != nullptr)
        sounded->clear();
    const int steps = static_cast<int> (std::lround (courseLength / courseStep)) + 1;
    std::vector<double> db (static_cast<size_t> (steps * coursePartials));
    for (int s = 0; s < steps; ++s)
    {
        if (! spectra.measure (from + s * courseStep))
            return {};
        for (int h = 0; h < coursePartials; ++h)
            db[static_cast<size_t> (h * steps + s)] = 20.0 * std::log10 (spectra.partial ((h + 1) * hzOfKey (key)) + 1.0e-9);
    }
    std::vector<double> peaks (coursePartials);
    for (int h = 0; h < coursePartials; ++h)
        peaks[static_cast<size_t> (h)] = *std::max_element (db.begin() + h * steps, db.begin() + (h + 1) * steps);
    const double strongestPeak = *std::max_element (peaks.begin(), peaks.end());
    double norm = 0.0;
    for (int h = 0; h < coursePartials; ++h)
    {
        const auto first = db.begin() + h * steps, last = first + steps;
        if (sounded != nullptr && peaks[static_cast<size_t> (h)] >= strongestPeak - absentDb)
            sounded->push_back (h);
        const double floor = *(last - 1) - courseFloorDb;
        double mean = 0.0;
        for (auto it = first; it != last; ++it)
        {
            *it = std::max (*it, floor);
            mean += *it;
        }
        mean /= steps;
        for (auto it = first; it != last; ++it)
        {
            *it -= mean;
            norm += *it * *it;
        }
    }
    if (! (norm > 0.0))
        return {};
    for (auto& v : db)
        v /= std::sqrt (norm);
    return db;
}

double courseCorrelation (const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.empty() || a.size() != b.size())
        return -1.0;
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += a[i] * b[i];
    return sum;
}

/** The share of a course that is no swell common to all the partials it sounds. */
double partedShare (const std::vector<double>& c, const std::vector<int>& sounding)
{
    if (c.empty())
        return 0.0;
    const int steps = static_cast<int> (c.size()) / coursePartials;
    if (sounding.empty())
        return 0.0;
    double rest = 0.0, all = 0.0;
    for (int s = 0; s < steps; ++s)
    {
        double mean = 0.0;
        for (const int h : sounding)
            mean += c[static_cast<size_t> (h * steps + s)];
        mean /= static_cast<double> (sounding.size());
        for (const int h : sounding)
        {
            const double v = c[static_cast<size_t> (h * steps + s)];
            rest += (v - mean) * (v - mean);
            all += v * v;
        }
    }
    return all > 0.0 ? rest / all : 0.0;
}

/** The frame at `seconds`, inside the take. */
int frameAt (const PitchFrames& frames, double seconds)
{
    return std::clamp (static_cast<int> (std::lround (seconds / frames.secondsPerFrame)), 0, frames.size() - 1);
}

/** The loudness at frame `t` in decibels. */
double loudnessDb (const PitchFrames& frames, int t)
{
    return 20.0 * std::log10 (frames.loudness[static_cast<size_t> (t)] + 1.0e-9);
}

/** The bottoms (frames) of the dips in the note's level, and how deep each falls (dB). */
std::vector<int> dipsIn (const FoundNote& note, const PitchFrames& frames, std::vector<double>& depths)
{
    const auto frameOf = [&frames] (double s) { return frameAt (frames, s); };
    const int first = frameOf (note.start), last = frameOf (note.end);
    const int sides = static_cast<int> (std::lround (dipSides / frames.secondsPerFrame));
    const int near = std::max (1, static_cast<int> (std::lround (dipBottom / frames.secondsPerFrame)));
    const int apart = static_cast<int> (std::lround (dipsApart / frames.secondsPerFrame));
    const auto db = [&frames] (int t) { return loudnessDb (frames, t); };
    std::vector<int> dips;
    depths.clear();
    for (int t = frameOf (note.start + firstDip); t < frameOf (note.end - newStrokeAtLeast); ++t)
    {
        bool lowest = true;
        for (int u = std::max (first, t - near); u <= std::min (last, t + near) && lowest; ++u)
            lowest = u == t || db (t) <= db (u);
        if (! lowest)
            continue;
        double before = db (t), after = db (t);
        for (int u = std::max (first, t - sides); u < t; ++u)
            before = std::max (before, db (u));
        for (int u = t + 1; u <= std::min (last, t + sides); ++u)
            after = std::max (after, db (u));
        const double depth = std::min (before, after) - db (t);
        if (depth < dipDb || after < before - climbsBackDb)
            continue;
        if (! dips.empty() && t - dips.back() < apart)
        {
            if (depth > depths.back())
            {
                dips.back() = t;
                depths.back() = depth;
            }
            continue;
        }
        dips.push_back (t);
        depths.push_back (depth);
    }
    return dips;
}

/** How deep the short level falls (dB) around the dip whose bottom is at frame `bottom`, under
    the lower of its loudest within `dipSides` before and after. */
double shortDepthOf (const PitchFrames& frames, int bottom)
{
    const auto frameOf = [&frames] (double s) { return static_cast<int> (std::lround (s / frames.secondsPerFrame)); };
    const auto db = [&frames] (int t) { return 20.0 * std::log10 (frames.level[static_cast<size_t> (std::clamp (t, 0, frames.size() - 1))] + 1.0e-9); };
    const int near = frameOf (2.0 * dipBottom), sides = frameOf (dipSides);
    double lowest = db (bottom), before = lowest, after = lowest;
    for (int t = bottom - near; t <= bottom + near; ++t)
        lowest = std::min (lowest, db (t));
    for (int t = bottom - sides; t < bottom; ++t)
        before = std::max (before, db (t));
    for (int t = bottom + 1; t <= bottom + sides; ++t)
        after = std::max (after, db (t));
    return std::min (before, after) - lowest;
}

/** Whether the note's level, `slowSwellAt` in, still stands `slowSwellDb` over its lowest of the
    first `slowFoot` seconds. */
bool swellsInSlowly (const FoundNote& note, const PitchFrames& frames)
{
    const auto db = [&frames] (double s) { return loudnessDb (frames, frameAt (frames, s)); };
    double foot = db (note.start);
    for (double s = note.start; s <= note.start + slowFoot + 1.0e-9; s += frames.secondsPerFrame)
        foot = std::min (foot, db (s));
    return db (note.start + slowSwellAt) - foot >= slowSwellDb;
}

/** How a dip's course best matches the note's start: the correlation, the share of the course
    that is its partials moving apart (of those the tone sounds, and of all), where the dip's
    course was taken (s) and which of the start's courses it matched. */
struct DipMatch
{
    double best = -1.0, own = 0.0, ownWithMissing = 0.0, at = 0.0;
    size_t start = 0;
};

/** The correlation of `x` with itself `lag` steps on, over the steps where both lie in it. */
double selfCorrelation (const std::vector<double>& x, size_t lag)
{
    if (lag == 0 || x.size() < lag + 2)
        return 0.0;
    const size_t n = x.size() - lag;
    double ma = 0.0, mb = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        ma += x[i];
        mb += x[i + lag];
    }
    ma /= static_cast<double> (n);
    mb /= static_cast<double> (n);
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        ab += (x[i] - ma) * (x[i + lag] - mb);
        aa += (x[i] - ma) * (x[i] - ma);
        bb += (x[i + lag] - mb) * (x[i + lag] - mb);
    }
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt (aa * bb) : 0.0;
}

/** How much more alike the key's second partial is to itself half a beat of `period` on than
    its first is, over [from, to] (s): two detuned layers beat each partial as fast as its number,
    so the second's level repeats there and the first's is turned about. */
double secondBeatsFaster (ShortSpectra& spectra, double key, double from, double to, double period)
{
    const double hz = hzOfKey (key);
    std::vector<double> first, second;
    for (double s = from; s <= to + 1.0e-9; s += courseStep)
    {
        if (! spectra.measure (s))
            return 0.0;
        first.push_back (20.0 * std::log10 (spectra.partial (hz) + 1.0e-9));
        second.push_back (20.0 * std::log10 (spectra.partial (2.0 * hz) + 1.0e-9));
    }
    const auto half = static_cast<size_t> (std::lround (0.5 * period / courseStep));
    return selfCorrelation (second, half) - selfCorrelation (first, half);
}

/** Whether dips `d` and `e` are twins: about as deep (`twinDb`), `e` climbing out about as like
    the note's start as `d` does (`twinCourse`). */
bool twins (const std::vector<double>& depths, const std::vector<DipMatch>& matches, size_t d, size_t e)
{
    return e != d && std::abs (depths[e] - depths[d]) <= twinDb && matches[e].best >= matches[d].best - twinCourse;
}

/** The period (s) on which dip `d` and two twins of it fall evenly spaced (and a fourth dip, on
    a beat slower than `quickRipple`, unless `layersBeat (from, to, period)` finds detuned layers
    beating over the three, `layered` then set), the ripple of the sound's own modulation; 0 where
    they do not. */
template <typename LayersBeat>
double ripplePeriodOf (const std::vector<int>& dips, const std::vector<double>& depths, const std::vector<DipMatch>& matches, size_t d, double secondsPerFrame,
                       const LayersBeat& layersBeat, bool& layered)
{
    layered = false;
    if (depths[d] > rippleDb)
        return 0.0;
    for (size_t e = 0; e < dips.size(); ++e)
        for (size_t f = e + 1; f < dips.size(); ++f)
            if (twins (depths, matches, d, e) && twins (depths, matches, d, f))
            {
                std::array<int, 3> at { dips[d], dips[e], dips[f] };
                std::sort (at.begin(), at.end());
                const double first = (at[1] - at[0]) * secondsPerFrame, second = (at[2] - at[1]) * secondsPerFrame;
                if (std::max (first, second) > ripplePeriod || std::abs (first - second) > rippleEven)
                    continue;
                const double period = 0.5 * (first + second);
                if (period <= quickRipple)
                    return period;
                // Detuned layers beating part their partials in every trough.
                if (std::min ({ matches[d].own, matches[e].own, matches[f].own }) >= partedShareOfNoStroke
                    && layersBeat (at[0] * secondsPerFrame, at[2] * secondsPerFrame, period))
                {
                    layered = true;
                    return period;
                }
                // A slow beat holds for a fourth dip, before or after the three.
                for (size_t g = 0; g < dips.size(); ++g)
                    if (g != d && g != e && g != f && depths[g] <= rippleDb
                        && (std::abs ((at[0] - dips[g]) * secondsPerFrame - period) <= rippleEven
                            || std::abs ((dips[g] - at[2]) * secondsPerFrame - period) <= rippleEven))
                        return period;
            }
    return 0.0;
}

/** The beats the take's ripples show: their periods (s), and those of detuned layers beating as
    the number of cycles of the key heard that they last (the period times the key's frequency). */
struct TakesBeats
{
    std::vector<double> periods, layerCycles;
};

/** Whether dip `d`, in a note at `key`, falls on a beat the take's ripples show: a twin of it
    lies one period away, or it lies one period after the start of its note (or of the stroke cut
    before it), where the patch's modulation begins again with each key; or, its partials moving
    apart as a twin's do, the twin lies one layers' beat away at this key. */
bool onTakesBeat (const std::vector<int>& dips, const std::vector<double>& depths, const std::vector<DipMatch>& matches, size_t d,
                  double noteStart, double key, const TakesBeats& beats, double secondsPerFrame)
{
    const auto& periods = beats.periods;
    if (depths[d] > rippleDb || periods.empty())
        return false;
    const auto parted = [&matches] (size_t e) { return matches[e].own >= partedShareOfNoStroke; };
    if (parted (d))
        for (size_t e = 0; e < dips.size(); ++e)
            if (twins (depths, matches, d, e) && parted (e))
                for (const double cycles : beats.layerCycles)
                    if (std::abs (std::abs (dips[e] - dips[d]) * secondsPerFrame - cycles / hzOfKey (key)) <= rippleEven)
                        return true;
    const auto onBeat = [&periods] (double space, double within) {
        return std::any_of (periods.begin(), periods.end(), [&] (double p) { return std::abs (space - p) <= within; });
    };
    for (size_t e = 0; e < dips.size(); ++e)
        if (twins (depths, matches, d, e) && onBeat (std::abs (dips[e] - dips[d]) * secondsPerFrame, rippleEven))
            return true;
    return onBeat (dips[d] * secondsPerFrame - noteStart, startOnBeat);
}

/** Whether dip `d` and two of its neighbours, before it, after it or one each side, fall
    evenly spaced (within `rippleEven`) `flutterPeriod` or less apart, `d` no deeper than the
    deeper of the two (a key played again among a reed's beating falls deeper than its beat). */
bool onFlutter (const std::vector<int>& dips, const std::vector<double>& depths, size_t d, double secondsPerFrame)
{
    const auto evenTrio = [&] (size_t a) {
        if (a + 2 >= dips.size())
            return false;
        const double first = (dips[a + 1] - dips[a]) * secondsPerFrame, second = (dips[a + 2] - dips[a + 1]) * secondsPerFrame;
        const double others = std::max ({ a == d ? 0.0 : depths[a], a + 1 == d ? 0.0 : depths[a + 1], a + 2 == d ? 0.0 : depths[a + 2] });
        return std::max (first, second) <= flutterPeriod && std::abs (first - second) <= rippleEven && depths[d] <= others;
    };
    for (size_t a = d >= 2 ? d - 2 : 0; a <= d; ++a)
        if (evenTrio (a))
            return true;
    return false;
}

void pieceAfter (FoundNote& note, FoundNote& piece, double cut, const PitchFrames& frames)
{
    piece.start = cut;
    piece.end = note.end;
    piece.key = 0.0;
    for (size_t i = 0; i < note.times.size(); ++i)
        if (note.times[i] >= cut)
        {
            piece.times.push_back (note.times[i]);
            piece.pitches.push_back (note.pitches[i]);
        }
    measureFromFrames (piece, frames);
    while (! note.times.empty() && note.times.back() >= cut)
    {
        note.times.pop_back();
        note.pitches.pop_back();
    }
    note.end = cut;
}
} // namespace

void splitStrokesStartedOver (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal, const std::vector<Onset>& onsets)
{
    if (notes.empty() || ! (signal.sampleRate > 0.0) || frames.size() == 0 || ! (frames.secondsPerFrame > 0.0))
        return;
    ShortSpectra spectra (signal, courseWindow);
    std::vector<int> every (coursePartials);
    for (int h = 0; h < coursePartials; ++h)
        every[static_cast<size_t> (h)] = h;
    const int slowSwingFrames = static_cast<int> (std::lround (slowSwing / frames.secondsPerFrame));
    const int dipSidesFrames = static_cast<int> (std::lround (dipSides / frames.secondsPerFrame));
    const auto onsetNear = [&onsets, &frames] (int frame, double ratio) {
        return std::any_of (onsets.begin(), onsets.end(), [&] (const Onset& o) {
            return std::abs (o.frame - frame) * frames.secondsPerFrame <= sharpAround && o.ratio >= ratio;
        });
    };

    // Every note's dips and how each matches its note's start, measured before any is cut: a
    // dip the note's own modulation repeats is judged against its twins, in its note and in
    // the take.
    struct Searched
    {
        bool searched = false, startedSharply = false, slow = false;
        double key = 0.0;
        double lateBy = 0.0;
        std::vector<double> startOffsets, depths;
        std::vector<int> dips;
        std::vector<DipMatch> matches;
        std::vector<double> ripples; ///< each dip's ripple period (0 where it keeps none)
    };
    std::vector<Searched> searched (notes.size());
    std::vector<std::vector<double>> starts;
    TakesBeats beats;
    for (size_t n = 0; n < notes.size(); ++n)
    {
        const auto& note = notes[n];
        auto& found = searched[n];
        if (note.end - note.start < shortestStartedOver || note.pitches.empty())
            continue;
        const double key = std::round (keyOf (note));
        found.key = key;
        starts.clear();
        found.slow = swellsInSlowly (note, frames);
        const double latest = found.slow ? slowStartAfter : startAfter;
        found.lateBy = found.slow && unvoicedHead (note, frames) ? lateByOf (spectra, key, note.start) : 0.0;
        for (double s = note.start - startBefore; s <= note.start + latest + 1.0e-9; s += courseStep)
            if (auto c = courseFrom (spectra, key, s); ! c.empty())
            {
                starts.push_back (std::move (c));
                found.startOffsets.push_back (s - note.start);
            }
        if (starts.empty())
            continue;
        found.searched = true;
        found.startedSharply = onsetNear (static_cast<int> (std::lround (note.start / frames.secondsPerFrame)), sharpStart);
        found.dips = dipsIn (note, frames, found.depths);
        found.matches.resize (found.dips.size());
        for (size_t d = 0; d < found.dips.size(); ++d)
        {
            const double bottom = frames.secondsAt (found.dips[d]);
            auto& m = found.matches[d];
            m.at = bottom;
            std::vector<int> sounded;
            for (double s = bottom - dipAround; s <= bottom + dipAround + 1.0e-9; s += courseStep)
            {
                const auto c = courseFrom (spectra, key, s, &sounded);
                for (size_t j = 0; j < starts.size(); ++j)
                    if (const double r = courseCorrelation (c, starts[j]); r > m.best)
                    {
                        m.best = r;
                        m.own = partedShare (c, sounded);
                        m.ownWithMissing = partedShare (c, every);
                        m.at = s;
                        m.start = j;
                    }
            }
        }
        const auto layersBeat = [&] (double from, double to, double period) { return secondBeatsFaster (spectra, key, from, to, period) > 0.0; };
        for (size_t d = 0; d < found.dips.size(); ++d)
        {
            bool layered = false;
            found.ripples.push_back (ripplePeriodOf (found.dips, found.depths, found.matches, d, frames.secondsPerFrame, layersBeat, layered));
            if (found.ripples.back() > 0.0)
                beats.periods.push_back (found.ripples.back());
            if (layered)
                beats.layerCycles.push_back (found.ripples.back() * hzOfKey (key));
        }
    }

    std::vector<FoundNote> out;
    for (size_t n = 0; n < notes.size(); ++n)
    {
        const auto& found = searched[n];
        FoundNote note = std::move (notes[n]);
        if (! found.searched)
        {
            out.push_back (std::move (note));
            continue;
        }
        const auto& dips = found.dips;
        const auto& depths = found.depths;
        const auto& startOffsets = found.startOffsets;
        for (size_t d = 0; d < dips.size(); ++d)
        {
            const double bottom = frames.secondsAt (dips[d]);
            const auto fits = [&note] (double cut) {
                const bool pitchedAfter = ! note.times.empty() && note.times.back() >= cut;
                return cut - note.start >= firstStrokeAtLeast && note.end - cut >= newStrokeAtLeast && pitchedAfter && note.times.front() < cut;
            };
            if (! fits (bottom - cutBefore))
                continue;
            const auto& m = found.matches[d];
            const double best = m.best, own = m.own, ownWithMissing = m.ownWithMissing, bestAt = m.at;
            const size_t bestStart = m.start;
            const bool alignedAtEdge = startOffsets[bestStart] < -startBefore + 0.5 * courseStep;
            const bool sure = best >= sameCourse || (best >= nearlySameCourse && depths[d] >= deepDipDb && ! alignedAtEdge);
            const int bottomFrame = dips[d];
            const bool sharp = onsetNear (bottomFrame, sharpOnset), jump = onsetNear (bottomFrame, jumpRatio);
            if (! sure || (own < ownCourse && ! (sharp && ownWithMissing >= ownCourse)))
                continue;
            if (bottom - note.start < earlyDip && best < earlyCourse && ! jump)
                continue;
            if (found.startedSharply && ! onsetNear (bottomFrame, restrikeRatio))
                continue;
            // A beat between a patch's detuned voices cancels them for a moment: the short
            // level plunges far under the loudness's own dip, where a stroke's gap empties both.
            // In a shallow dip a smaller plunge tells it, however like the start it climbs out.
            const double plunge = shortDepthOf (frames, dips[d]) - depths[d];
            if ((! found.slow || plunge >= swingPlungeDb) && best < partedCourse && own >= partedShareOfNoStroke && ! jump)
                continue;
            if (best < sameCourse && ! sharp && plunge >= beatPlungeDb)
                continue;
            if (depths[d] < shallowBeatDb && plunge >= shallowPlungeDb && ! jump)
                continue;
            // A patch's tremolo dips again and again on a beat, each about as deep and each
            // climbing out the way the note began: a stroke stands out of the note's own ripple,
            // and of the beat the take shows it elsewhere.
            if (! sharp
                && (found.ripples[d] > 0.0
                    || onTakesBeat (dips, depths, found.matches, d, note.start, found.key, beats, frames.secondsPerFrame)))
                continue;
            // In a note struck sharply, a trough the sound sinks into and swells out of slowly,
            // with no clear onset as it climbs, is its own swing.
            if (found.startedSharply && depths[d] < slowSwingDb)
            {
                const auto swing = troughSwing (frames.loudness, bottomFrame, frameAt (frames, note.start), frameAt (frames, note.end) + 1, dipSidesFrames, slowSwingEdge);
                const int climbEnd = swing.rose;
                const bool climbMarked = std::any_of (onsets.begin(), onsets.end(), [&] (const Onset& o) {
                    return o.frame >= bottomFrame - sharpAround / frames.secondsPerFrame && o.frame <= climbEnd && o.ratio >= slowSwingOnset;
                });
                if (bottomFrame - swing.fell >= slowSwingFrames && swing.rose - bottomFrame >= slowSwingFrames && ! climbMarked)
                    continue;
            }
            // A flutter of the sound's own dips too quick for a player's keys, the dip no deeper
            // than its neighbours however their depths vary, is no stroke either.
            if (! jump && onFlutter (dips, depths, d, frames.secondsPerFrame))
                continue;
            const double cut = alignedAtEdge ? bottom - cutBefore : bestAt - startOffsets[bestStart] - found.lateBy;
            if (! fits (cut))
                continue;
            FoundNote piece;
            pieceAfter (note, piece, cut, frames);
            out.push_back (std::move (note));
            note = std::move (piece);
        }
        out.push_back (std::move (note));
    }
    notes = std::move (out);
}
} // namespace vt::audionotes
