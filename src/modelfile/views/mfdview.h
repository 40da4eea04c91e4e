// Drafting views and draft views: the current drafting view of a model, drawings by name,
// the sheet model, and the clip rectangles carried between a view and its draft views.
#pragma once

#include <cstdint>
#include <vector>

#include "model/mdtab.h"
#include "ui/text16.h"

// A 2-D placement: origin x, origin y, direction cosine, direction sine, scale.
struct MF_PLACE {
  double x, y, c, s, k;
};

// Turns v out of the direction of p into the direction of q.
void mf_rot2(const MF_PLACE& p, const MF_PLACE& q, double* v);
// Word 27 of the model's record: its current drafting view (0 none).
int32_t mf_dvcurrent(const int32_t& model);
// The drawing of that name (root entry 15 of the model, of the overlay model in overlay mode
// when the current slot is below 201); status 201 when there is none.
void mf_dvfind(const TEXT16* name, ELEM_REF& drawing, int32_t& status);
// Loads the sheet model named by the current view's sheet record into the slot: from the
// directory of the current model's file, else from the format library. Status 1 no sheet
// name (or a number other than 0), 2 the sheet model cannot be read.
void mf_sheetload(const int32_t& slot, int32_t& status);

// The corners (x1, y1) to (x4, y4) of a clip rectangle carried from the source to the target
// placement, in single precision.
void mf_dvclipxf(const MF_PLACE& src, const MF_PLACE& dst, float* corners);
// Whether the rectangle is upright on the sheet (either corner order), the test relative to
// the rectangle's size.
bool mf_dvupright(const float* corners);
// The direction (cosine, sine) that turns a draft view of placement dv so that the edge (from
// the second to the third corner, on the sheet) runs along the sheet's x axis, either way.
void mf_dvturn(const MF_PLACE& dv, const double* edge, double& c, double& s);

// Carries the clip rectangle at word position index of view a's 37000/1 into draft view b
// (mode 1, turning b once when the result is not upright) or back (modes 2 and 3). Status 0;
// 12 a negative index or another mode; 1 no such rectangle.
void mf_dvcliptx(const int32_t& mode, const ELEM_REF& a, const ELEM_REF& b, const int32_t& index,
                 int32_t& status);

// Makes a drafting view the current one of its model (record word 27), entering its drawing
// first; flag 0: none. Returns 0.
int32_t mf_draftvu2(const int32_t& flag, const ELEM_REF& dview);
// Enters (1) or leaves (0) a drawing (record word 26); entering the drawing already entered,
// or leaving one that is not, does nothing. On entering, the drawing's name and its three
// value pairs go into the drafting settings, or the settings' values into a drawing that
// has none. Returns 0.
int32_t mf_draftvu3(const int32_t& mode, const ELEM_REF& drawing);

// Creates a draft view (subtype 40) of a view element or of the sheet record; count 0 or more
// also builds its copy, count above 0 first hands the view's clip rectangles over.
void mf_dvnew(const int32_t& count, const ELEM_REF& view, ELEM_REF& dv, int32_t& status);
// Creates a draft view (subtype 41) of the views named name (4 characters) in the models of
// the overlay scope, in the overlay model when there is one. A view of that name is made in
// the current model from the first one found elsewhere when it has none; the draft view
// takes its placement (zeros without a view). Count as in mf_dvnew.
void mf_dvnamed(const int32_t& count, const char* name, ELEM_REF& dv, int32_t& status);
// Hands the view's clip rectangles (37000/1, 8 values each) over to the draft view; with
// count 2 every further rectangle gets a draft view of its own.
void mf_dvclips(const int32_t& count, const ELEM_REF& view, const ELEM_REF& dv, int32_t& status);
// Builds the draft view's copy in slot 229 (mode 1 first deletes the previous one): the
// linked view, the sheet model's main view for the sheet record, or (subtype 41, in overlay
// mode) the like-named views of the overlay scope. Status 1 for another mode than -1, 0, 1,
// or mode -1 without a copy.
void mf_dvbuild(const int32_t& mode, const ELEM_REF& dv, int32_t& status);
// A new draft view of the same view (or name) with the source's placement, built with mode 0.
void mf_dvcopy(const ELEM_REF& src, ELEM_REF& dst, int32_t& status);

// The sheet border's rectangle from the corner (a, b) and the drafting settings' sheet size:
// written into rect when it exists, else created (bits 28-29 set) and made the first relation
// of border, which is created too (type 3011, sub-type 20) when it is none.
void mf_dvframe(const double& a, const double& b, ELEM_REF& border, ELEM_REF& rect,
                int32_t& status);
// Creates a drafting view in the drawing from the drafting settings and makes it current: its
// sheet record, the draft view of the sheet record and the sheet border.
void mf_draftvu(const ELEM_REF& drawing, ELEM_REF& dview, int32_t& status);

// The drafting views a drawing lists, in order.
std::vector<ELEM_REF> mf_dvviews(const ELEM_REF& drawing);
// The sheet record of a drafting view (offset 0 when it has none).
ELEM_REF mf_dvsheet(const ELEM_REF& dview);
// The draft views linked with an element (its view-set links of kind 41), at most 64.
std::vector<ELEM_REF> mf_dvlinked(const ELEM_REF& e);
