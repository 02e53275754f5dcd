/*
 * Turns a held voice into note copies for one audio block. scheduleVoiceNotes filters the sketch's
 * notes against the cue's window, works out each note's geometry once, then hands every pass that
 * may touch the block to scheduleTriggerNote, which makes the exact overlap test and appends
 * either one whole copy or its chop pieces. The first pass plays the whole window; repeats play
 * only the section after the loop-back point. The other functions derive the window length and
 * loop-back offset from a cue. No state is kept between blocks, so passes are recomputed from the
 * voice's start each time.
 */
#include "playback/TriggerScheduling.h"

#include "model/ChopExpansion.h"

#include <algorithm>
#include <cmath>

namespace vt::trigger
{
namespace
{
bool isPlayable (const NoteData& n) noexcept { return std::isfinite (n.start) && std::isfinite (n.len); }

/** A pass number from a beat ratio, kept inside the 64-bit range. */
std::int64_t passNumber (double v) noexcept { return (std::int64_t) std::clamp (v, -1.0e15, 1.0e15); }

/** The parts of a note that every pass of one voice shares. */
struct NoteGeometry
{
    double cut = 0.0;         ///< the part of the note before the cue
    double startOffset = 0.0; ///< where the note starts in the cue's window
    // Where the note ends in the cue's window, possibly past the window's end. With the cue at
    // beat 4, a note at 3 lasting 4 beats has cut 1, startOffset 0 and endOffset 3.
    double endOffset = 0.0;
};

// The span being filled, in playhead beats: start belongs to it, end doesn't.
struct Block
{
    double start = 0.0;
    double end = 0.0;
};

/** One note of the sketch with the pieces its chop cuts it into (empty when it plays whole). */
struct SourceNote
{
    const NoteData& note;
    std::span<const NoteData> pieces;
};

/** The pieces of a copy starting at `start` whose key is `key`, as cutting the copy would give. */
void appendPieces (ReusableNoteList& out, std::span<const NoteData> pieces, double start, std::int32_t key)
{
    for (const auto& piece : pieces)
    {
        // The template's key only supplies the slot; both keys are rebuilt from the copy's key,
        // which differs by voice and pass.
        const int slot = vt::chop::pieceSlot (piece.playKey);
        auto& p = out.append (piece);
        p.start = start + piece.start;
        p.id = vt::chop::legacyPieceId (key, slot);
        p.playKey = vt::chop::pieceKey (key, slot);
    }
}

void scheduleTriggerNote (ReusableNoteList& out, const SourceNote& source, const NoteGeometry& g, const TriggerVoice& voice,
                          int voiceIndex, std::int64_t pass, double shift, double windowStart, double windowEnd,
                          const Block& block)
{
    const NoteData& note = source.note;
    // Skips a note that is over before the loop-back point, or that starts after the window.
    if (shift >= g.endOffset || g.startOffset >= voice.loopLength)
        return;
    const double newStart = windowStart + std::max (0.0, g.startOffset - shift);
    // Where the uncut note would have begun on the playhead. Continuing the example with a voice
    // started at 10, a 4-beat window and a loop-back offset of 2: pass 0 starts at 10 with origin
    // 9 and end 13; pass 1 starts at 14 with origin 11 and end 15.
    const double origin = newStart - (std::max (0.0, shift - g.startOffset) + g.cut);
    const double end = origin + note.len;
    if (! (std::min (windowEnd, end) > block.start && newStart < block.end))
        return;
    if (! source.pieces.empty())
    {
        appendPieces (out, source.pieces, newStart, makeTriggerNoteKey (note.id, voiceIndex, pass));
        return;
    }
    auto& copy = out.append (note);
    copy.start = newStart;
    // Released at its own end, or at the window's end when that comes first: on its sample.
    copy.noteOffBeat = std::min (windowEnd, end);
    copy.curveOrigin = origin;
    copy.id = makeTriggerNoteKey (note.id, voiceIndex, pass);
    copy.playKey = 0;
}
} // namespace

double windowEndFromNotes (std::span<const NoteData> notes, double beat) noexcept
{
    double e = beat + 4.0;
    for (const auto& n : notes)
        if (isPlayable (n) && n.getEnd() > beat && n.start < beat + 64.0)
            e = std::max (e, n.getEnd());
    // Bars are counted from the cue, not from beat 0: for a cue at 2 and a last note ending at 9,
    // 7 beats round up to 8 and the window ends at 10.
    return beat + 4.0 * std::ceil ((std::min (e, beat + 64.0) - beat) * 0.25);
}

double polyLoopLength (const TriggerCue& cue, std::span<const NoteData> notes) noexcept
{
    if (cue.endBeat > cue.beat)
        return cue.endBeat - cue.beat;
    if (cue.loopDur > 0.0)
        return cue.loopDur;
    return windowEndFromNotes (notes, cue.beat) - cue.beat;
}

double loopBackOffset (const TriggerCue& cue) noexcept
{
    // A negative loop-back means none, and one at or before the cue repeats the whole window.
    return cue.loopBack >= 0.0 && cue.loopBack > cue.beat ? cue.loopBack - cue.beat : 0.0;
}

void scheduleVoiceNotes (ReusableNoteList& out, std::span<const NoteData> notes, const TriggerVoice& voice,
                         int voiceIndex, double blockStart, double blockLength, bool loopWhileHeld,
                         const ChopPieceTable& chopped)
{
    // The negated comparison also rejects a NaN loop length, and a block that begins before the
    // voice adds nothing.
    if (! voice.active || ! (voice.loopLength > 0.0) || ! std::isfinite (voice.loopLength)
        || ! std::isfinite (voice.start) || ! std::isfinite (blockStart) || blockStart - voice.start < 0.0)
        return;

    const Block block { blockStart, blockStart + blockLength };
    const double cueBeat = voice.cueBeat;
    const double loopLength = voice.loopLength;
    // An 8-beat window with offset 6 repeats its last 2 beats; an offset at or past the window's
    // end leaves no section, so all 8 beats repeat.
    const bool loopsBack = loopLength - voice.loopBackOffset > 0.000001;
    const double section = loopsBack ? loopLength - voice.loopBackOffset : loopLength;
    const double shift = loopsBack ? voice.loopBackOffset : 0.0;
    const double firstEnd = voice.start + loopLength;

    // The table must fit this very note list, with one closing offset; otherwise notes play whole.
    const bool haveTable = chopped.offsets.size() == notes.size() + 1 && chopped.offsets.back() <= chopped.pieces.size();
    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        const auto& note = notes[i];
        if (! isPlayable (note) || ! (note.getEnd() > cueBeat + 0.001) || ! (note.start < cueBeat + loopLength))
            continue;
        NoteGeometry g;
        g.cut = std::max (0.0, cueBeat - note.start);
        g.startOffset = std::max (note.start, cueBeat) - cueBeat;
        g.endOffset = note.len - g.cut + g.startOffset;
        const bool cut = haveTable && note.chopOn && chopped.offsets[i] < chopped.offsets[i + 1];
        const SourceNote source { note, cut ? chopped.pieces.subspan (chopped.offsets[i], chopped.offsets[i + 1] - chopped.offsets[i])
                                            : std::span<const NoteData> {} };

        scheduleTriggerNote (out, source, g, voice, voiceIndex, 0, 0.0, voice.start, firstEnd, block);

        if (! loopWhileHeld || ! (section > 0.000001) || ! (block.end > firstEnd))
            continue;
        // Pass k covers firstEnd + (k - 1) * section up to firstEnd + k * section. With firstEnd
        // 14, section 2 and a block from 17 to 17.5, kFirst is 2 (16 to 18) and kLast is 3, which
        // the overlap test then rejects.
        const auto kFirst = std::max<std::int64_t> (1, passNumber (std::floor ((block.start - firstEnd) / section)) + 1);
        const auto kLast = std::min<std::int64_t> (passNumber (std::ceil ((block.end - firstEnd) / section)) + 1, kFirst + 4);
        for (auto k = kFirst; k <= kLast; ++k)
            scheduleTriggerNote (out, source, g, voice, voiceIndex, k, shift, firstEnd + (double) (k - 1) * section,
                                 firstEnd + (double) k * section, block);
    }
}
} // namespace vt::trigger
