#pragma once
#include "model/CurveEvaluation.h"
#include "model/LfoSegment.h"
#include "model/NoteChop.h"
#include "model/PitchPoint.h"
#include <cstdint>
#include <vector>

/** The record of one sketched note. A plain value type: copies are deep and
    memberwise (every field, including `id`, `noteOffBeat`, `curveOrigin` and
    `playKey`). The record enforces no invariant; the store's edit operations
    keep curves sorted, values in range and `len` at its minimum.

    Curve look-ups never divide by a zero, negative or non-finite length: such
    a note evaluates every curve at t 0 (pitch: 0 semitones). */
struct NoteData
{
    std::int32_t nn = 60;
    double start = 0.0;
    double len = 1.0;
    std::int32_t vel = 100;
    std::vector<PitchPoint> PP;     ///< pitch curve (semitones), sorted by t
    std::vector<PitchPoint> PressP; ///< pressure 0..1
    std::vector<PitchPoint> SlideP; ///< slide 0..1
    std::vector<PitchPoint> PanP;   ///< pan 0..1, 0.5 centre
    bool prEd = false;
    bool slEd = false;
    bool paEd = false;
    std::int32_t relVel = 64;
    double noteOffBeat = -1.0;  ///< runtime: when > 0 playback ends the note here
    double curveOrigin = -1.0;  ///< runtime: when >= 0 the beat of curve t 0
    std::int32_t id = 0;
    bool ghosted = false;
    bool customColours = false;
    std::uint32_t colA = 0xff22c55e;
    std::uint32_t colB = 0xff16a34a;
    bool desDef = false;
    std::int32_t exprCol = 0;
    std::int32_t exprGrad = 0;
    std::vector<GradientStop> ExprGS;
    std::int32_t exprCCLane = -1;
    float lineW = -1.0f;
    float opac = 1.0f;
    bool customPointColour = false;
    std::uint32_t ptCol = 0xfffbbf24;
    std::vector<LfoSegment> LFO;
    std::vector<ExprLfoSegment> ExprLFO;
    bool chopOn = false;
    NoteChop Chop;

    /** Runtime only, never saved: the playback identity of a chop piece
        (a 64-bit key made by chop expansion, see ChopExpansion.h). 0 for every
        whole note; the store resets it to 0 whenever it gives a note an id.
        Use `playbackKey` rather than reading it directly. */
    std::int64_t playKey = 0;

    double getEnd() const noexcept { return start + len; }

    /** Pitch offset in semitones at a beat (0 for a note shorter than 0.0001). */
    double pitchOffsetAt (double beat) const noexcept;
    /** Pitch offset at a fraction of the note (clamped to 0..1); a pitch LFO
        segment with generated points covering t wins over `PP`. */
    double pitchOffsetAtFraction (double t) const noexcept;
    /** Pressure 0..1 at a beat; 1.0 without pressure curve or covering segment. */
    double pressureAt (double beat) const noexcept;
    /** Slide 0..1 at a beat; 0.5 without curve or covering segment. */
    double slideAt (double beat) const noexcept;
    /** Pan 0..1 at a beat; 0.5 without curve or covering segment. */
    double panAt (double beat) const noexcept;

    /** The fraction of the note at a beat, clamped to 0..1 (0 for a note of
        zero, negative or non-finite length, or a NaN beat). */
    double fractionAt (double beat) const noexcept;

    void ensureDefaultPressureCurve();
    void ensureDefaultSlideCurve();
    void ensureDefaultPanCurve();
    /** Sorts `PP` by t, ascending. */
    void sortPitchPoints();

    bool operator== (const NoteData&) const = default;
};

/** The default two-point expression curves. */
std::vector<PitchPoint> defaultPressureCurve();
std::vector<PitchPoint> defaultSlideCurve();
std::vector<PitchPoint> defaultPanCurve();

/** The identity the output engine follows a sounding note by: `playKey` for
    chop pieces, otherwise `id`. Unique within one playback list (pieces of
    different notes never collide, and never collide with a 32-bit note id). */
inline std::int64_t playbackKey (const NoteData& n) noexcept
{
    return n.playKey != 0 ? n.playKey : static_cast<std::int64_t> (n.id);
}
