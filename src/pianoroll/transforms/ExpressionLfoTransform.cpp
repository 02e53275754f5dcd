#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "generators/lfo/LfoPoints.h"
#include "pianoroll/transforms/CurveLfoLaunch.h"
#include "pianoroll/transforms/LfoValueMapping.h"
#include "pianoroll/transforms/PreviewAnchors.h"

#include <optional>

// The LFO dialog on a range of one expression curve of a note (pressure, slide or pan). The
// dialog works in semitones: values are shown as v x 12 - 6. Previews write the curve, Apply
// restores it and adds an expression LFO segment (one undo step), Cancel restores it.

namespace
{
using Roll = PianoRollEditor;
using vt::lfomap::toDialog;
using vt::transforms::CurveLfoKind;
using vt::transforms::CurveLfoRange;

/** What the callbacks hold, fixed at launch. */
struct ExprLaunch
{
    int noteId = -1, curve = 1, first = 0, last = 1;
    std::vector<PitchPoint> points; ///< the curve at launch
    bool curveEdited = false;       ///< and its edited flag
    double tFirst = 0.0, tLast = 1.0, vFirst = 0.5, vLast = 0.5;
    double noteLength = 1.0; ///< beats, for the dialog's rate label
    /** An edited segment, out of its list while the dialog is open, and where it was. */
    std::optional<ExprLfoSegment> edited;
    int editedIndex = -1;
    std::vector<ExprLfoSegment> segments; ///< the note's expression LFOs at launch, anchored on `points`
};

std::vector<PitchPoint>& curveOf (NoteData& n, int curve) { return curve == 1 ? n.PressP : curve == 2 ? n.SlideP : n.PanP; }
const std::vector<PitchPoint>& curveOf (const NoteData& n, int curve) { return curve == 1 ? n.PressP : curve == 2 ? n.SlideP : n.PanP; }
bool& editedFlagOf (NoteData& n, int curve) { return curve == 1 ? n.prEd : curve == 2 ? n.slEd : n.paEd; }
ExprLfoTarget typeOf (int curve) { return curve == 1 ? ExprLfoTarget::pressure : curve == 2 ? ExprLfoTarget::slide : ExprLfoTarget::pan; }
int curveOfType (ExprLfoTarget t) { return t == ExprLfoTarget::pressure ? 1 : t == ExprLfoTarget::slide ? 2 : 3; }

vt::lfo::BaseCurve baseLine (const ExprLaunch& l)
{
    return [tf = l.tFirst, tl = l.tLast, vf = l.vFirst, vl = l.vLast] (double t) {
        if (tf >= tl)
            return toDialog (vf);
        const double u = std::clamp ((t - tf) / (tl - tf), 0.0, 1.0);
        return toDialog ((vl - vf) * u + vf);
    };
}

/** The launch's curve gets `points` in one store change, the curve's LFO segments staying on
    their points; `edited` is the curve's edited flag afterwards. With `withSegment` an edited
    segment goes back to its place. */
void writeLaunchCurve (Roll& roll, const ExprLaunch& l, const std::vector<PitchPoint>& points, bool edited, bool withSegment)
{
    auto note = roll.sketchStore->findNote (l.noteId);
    if (! note.has_value())
        return;
    auto& curve = curveOf (*note, l.curve);
    const auto next = vt::transforms::sortedByTime (points);
    vt::transforms::followAcrossPreview (note->ExprLFO, curve, l.segments, l.points, next,
                                         [type = typeOf (l.curve)] (const ExprLfoSegment& s) { return s.type == type; });
    curve = next;
    editedFlagOf (*note, l.curve) = edited;
    if (withSegment && l.edited.has_value())
    {
        const auto at = std::clamp (l.editedIndex, 0, static_cast<int> (note->ExprLFO.size()));
        note->ExprLFO.insert (note->ExprLFO.begin() + at, *l.edited);
    }
    roll.sketchStore->replaceNote (l.noteId, *note);
}

/** The curve as at launch (with its edited flag) and, `withSegment`, an edited segment back
    at its place, in one store change. */
void restoreLaunchState (Roll& roll, const ExprLaunch& l, bool withSegment = true)
{
    writeLaunchCurve (roll, l, l.points, l.curveEdited, withSegment);
}

void previewExpr (Roll& roll, const ExprLaunch& l, const std::vector<PitchPoint>& generated)
{
    writeLaunchCurve (roll, l, vt::lfomap::spliceRange (l.points, l.first, l.last, vt::lfomap::pointsFromDialog (generated)), true, false);
    roll.syncFromStore();
    roll.repaint();
}

void closeExpr (Roll& roll)
{
    vt::transforms::onReplace (roll, vt::transforms::TransformKind::lfo) = {};
    vt::transforms::closeTransformDialog (roll, roll.lfoDialog);
    roll.syncFromStore();
    roll.repaint();
}

void applyExpr (Roll& roll, const ExprLaunch& l)
{
    if (roll.lfoDialog == nullptr)
        return;
    auto s = roll.lfoDialog->buildSegment();
    const auto base = baseLine (l);
    // Generated again in the dialog's units over the launch anchors, then mapped back.
    s.t0 = l.tFirst;
    s.t1 = l.tLast;
    s.p0 = toDialog (l.vFirst);
    s.p1 = toDialog (l.vLast);
    s.ai0 = s.ai1 = -1;
    ExprLfoSegment e;
    e.type = typeOf (l.curve);
    e.t0 = l.tFirst;
    e.t1 = l.tLast;
    e.v0 = l.vFirst;
    e.v1 = l.vLast;
    e.ai0 = l.first;
    e.ai1 = l.last;
    e.cy = s.cy;
    e.dp = s.dp;
    e.tied = s.tied;
    e.perp = s.perp;
    e.ESP = s.SP;
    e.EDP = s.DP;
    e.EEP = s.EP;
    e.EAP = vt::lfomap::pointsFromDialog (generateLfoPoints (s, base));

    auto& store = *roll.sketchStore;
    restoreLaunchState (roll, l);
    store.pushUndoSnapshot();
    if (l.edited.has_value())
        if (const auto n = store.findNote (l.noteId); n && l.editedIndex >= 0)
            store.removeExprLfo (l.noteId, std::min (l.editedIndex, static_cast<int> (n->ExprLFO.size()) - 1));
    store.addExprLfo (l.noteId, e);
    roll.exprSelectedPoints.clear();
    roll.exprSelectionNoteId = -1;
    closeExpr (roll);
}

void cancelExpr (Roll& roll, const ExprLaunch& l)
{
    restoreLaunchState (roll, l, false);
    if (l.edited.has_value())
        roll.sketchStore->addExprLfo (l.noteId, *l.edited);
    closeExpr (roll);
}

/** A new LFO launch replaces this one: the preview stays in the curve as its own undo step,
    an edited segment back in its list. */
void commitExprPreview (Roll& roll, const ExprLaunch& l)
{
    const auto now = roll.sketchStore->findNote (l.noteId);
    if (! now.has_value())
        return;
    const auto preview = curveOf (*now, l.curve);
    if (preview == l.points && ! l.edited.has_value())
        return;
    restoreLaunchState (roll, l);
    roll.sketchStore->pushUndoSnapshot();
    writeLaunchCurve (roll, l, preview, true, false);
    roll.syncFromStore();
}

CurveLfoRange rangeOf (const ExprLaunch& l)
{
    return { l.tFirst, toDialog (l.vFirst), l.tLast, toDialog (l.vLast), l.noteLength, baseLine (l) };
}

LFODialog* openExpressionLfo (Roll& roll, int noteId, int curve, int first, int last, const std::optional<ExprLfoSegment>& edited,
                              int editedIndex)
{
    auto launch = std::make_shared<ExprLaunch>();
    const auto valid = [&roll, launch, noteId, curve, first, last, edited, editedIndex] {
        const auto* n = roll.findRollNote (noteId);
        if (n == nullptr || first < 0 || first >= last || last >= static_cast<int> (curveOf (*n, curve).size()))
            return false;
        auto& l = *launch;
        l = { noteId, curve, first, last, curveOf (*n, curve), false, 0.0, 1.0, 0.5, 0.5, n->len, edited, editedIndex, n->ExprLFO };
        l.curveEdited = curve == 1 ? n->prEd : curve == 2 ? n->slEd : n->paEd;
        l.tFirst = l.points[static_cast<size_t> (first)].t;
        l.vFirst = l.points[static_cast<size_t> (first)].value;
        l.tLast = l.points[static_cast<size_t> (last)].t;
        l.vLast = l.points[static_cast<size_t> (last)].value;
        return true;
    };
    const CurveLfoKind<ExprLaunch> kind { rangeOf, previewExpr, applyExpr, cancelExpr, commitExprPreview };
    return vt::transforms::launchCurveLfo (roll, valid, launch, kind);
}
} // namespace

void PianoRollEditor::showExpressionLfoDialog (int noteId, int curve, int firstIndex, int lastIndex)
{
    if (auto* d = openExpressionLfo (*this, noteId, curve, firstIndex, lastIndex, std::nullopt, -1))
        d->generateAndPreview();
}

void PianoRollEditor::editExpressionLfo (int noteId, int segmentIndex)
{
    syncFromStore();
    const auto* n = findRollNote (noteId);
    if (n == nullptr || segmentIndex < 0 || segmentIndex >= static_cast<int> (n->ExprLFO.size()))
        return;
    const auto segment = n->ExprLFO[static_cast<size_t> (segmentIndex)];
    const int curve = curveOfType (segment.type);
    const auto& points = curveOf (*n, curve);
    if (points.empty())
        return;
    const int count = static_cast<int> (points.size());
    int first = 0, last = count - 1;
    if (segment.ai0 >= 0 && segment.ai0 < count && segment.ai1 >= 0 && segment.ai1 < count)
    {
        first = segment.ai0;
        last = segment.ai1;
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            if (points[static_cast<size_t> (i)].t <= segment.t0 + 0.001)
                first = i;
            if (points[static_cast<size_t> (i)].t <= segment.t1 + 0.001)
                last = i;
        }
    }
    auto* d = openExpressionLfo (*this, noteId, curve, first, last, segment, segmentIndex);
    if (d == nullptr)
        return; // nothing opened: the segment never left its list
    // The segment leaves its list only now that its dialog exists.
    sketchStore->removeExprLfo (noteId, segmentIndex);
    LfoSegment loaded;
    loaded.t0 = segment.t0;
    loaded.t1 = segment.t1;
    loaded.p0 = toDialog (segment.v0);
    loaded.p1 = toDialog (segment.v1);
    loaded.cy = segment.cy;
    loaded.dp = segment.dp;
    loaded.tied = segment.tied;
    loaded.perp = segment.perp;
    loaded.SP = segment.ESP;
    loaded.DP = segment.EDP;
    loaded.EP = segment.EEP;
    d->loadSegment (loaded);
    syncFromStore();
    repaint();
}
