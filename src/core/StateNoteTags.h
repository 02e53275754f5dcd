#pragma once
#include <juce_core/juce_core.h>

/** The element and attribute names of the notes and lanes in the state document, shared by
    their reader and writer and by the document's size measure. */
namespace vt::state::id
{
#define VT_ID(name) inline const juce::Identifier name (#name);
VT_ID (Notes) VT_ID (Note) VT_ID (nn) VT_ID (start) VT_ID (len) VT_ID (vel) VT_ID (relVel)
VT_ID (colA) VT_ID (colB) VT_ID (desDef) VT_ID (ghosted) VT_ID (prEd) VT_ID (slEd) VT_ID (paEd)
VT_ID (lineW) VT_ID (opac) VT_ID (ptCol) VT_ID (exprCol) VT_ID (exprGrad) VT_ID (exprCCLane)
VT_ID (ExprGS) VT_ID (PP) VT_ID (PressP) VT_ID (SlideP) VT_ID (PanP) VT_ID (LFO) VT_ID (ExprLFO) VT_ID (Chop)
VT_ID (t) VT_ID (p) VT_ID (v) VT_ID (c) VT_ID (hix) VT_ID (hiy) VT_ID (hox) VT_ID (hoy) VT_ID (broken) VT_ID (org)
VT_ID (t0) VT_ID (t1) VT_ID (p0) VT_ID (p1) VT_ID (v0) VT_ID (v1) VT_ID (cy) VT_ID (dp) VT_ID (tied) VT_ID (perp)
VT_ID (ai0) VT_ID (ai1) VT_ID (type)
VT_ID (SP) VT_ID (DP) VT_ID (EP) VT_ID (GP) VT_ID (ESP) VT_ID (EDP) VT_ID (EEP) VT_ID (EAP)
VT_ID (mode) VT_ID (slices) VT_ID (gap) VT_ID (curve) VT_ID (rs) VT_ID (re) VT_ID (rlen) VT_ID (rrate)
VT_ID (CSP) VT_ID (CVP) VT_ID (CGP) VT_ID (CSlice) VT_ID (CRG) VT_ID (s) VT_ID (e)
VT_ID (CCLanes) VT_ID (CCLane) VT_ID (cc) VT_ID (ch) VT_ID (name) VT_ID (color) VT_ID (defVal)
VT_ID (CCP) VT_ID (CCLFO) VT_ID (CDP) VT_ID (CEP) VT_ID (id)
#undef VT_ID
} // namespace vt::state::id
