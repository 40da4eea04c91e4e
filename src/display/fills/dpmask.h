// Area-fill masking: polylines, fill area sets and circles of an element drawn under the
// area fills (view-set nodes of type 3025) of a higher masking level and the same owner are
// cut at the fills' boundaries; a covered line part is hidden (mode 1) or drawn dashed (mode
// 2), a fill area loses what the fill covers.
#pragma once

#include <cstdint>
#include <vector>

#include "model/mdtab.h"

void dp_plmask(const ELEM_REF& elem, const int32_t& n, const float* x, const float* y,
               const float& width);
void dp_fasmask(const ELEM_REF& elem, const int32_t& nloops, const int32_t* counts, const float* x,
                const float* y);
// 1 when a node that masks elem comes near the circle (their enclosing circles overlap).
int32_t dp_circmask(const ELEM_REF& elem, const float& cx, const float& cy, const float& r);

// A polyline with a flag per segment (flag k belongs to the segment from point k to k + 1):
// 0 visible, 1 hidden, 2 dashed.
struct DP_FLAGPL {
  std::vector<float> x, y;
  std::vector<int32_t> flag;
};
// Splits the polyline at the boundary of node (a view-set node's address value): hidden
// segments pass through whole, every other piece inside the fill takes the node's mode.
void dp_plclip(const int32_t& node, const DP_FLAGPL& in, DP_FLAGPL& out);
// The loop set (x, y) minus the area fill of node: the remaining loops, and for mode 2 the
// covered pieces of the loop set's outline.
void dp_fasclip(const int32_t& node, const int32_t& nloops, const int32_t* counts, const float* x,
                const float* y, int32_t& nloops2, std::vector<int32_t>& counts2,
                std::vector<float>& x2, std::vector<float>& y2, int32_t& nedge,
                std::vector<int32_t>& edgecounts, std::vector<float>& edgex,
                std::vector<float>& edgey);
// Every boundary loop of an area fill, whole, as (x, y) pairs, each closed by its first point;
// total the number of points. No loops when the fill's parts cannot be read.
void dp_mskloops(const ELEM_REF& fill, int32_t& nloops, std::vector<int32_t>& counts,
                 int32_t& total, std::vector<float>& xy);
// While sym_content > 0: maps the loops' points in place, mode 0 from instance into model
// coordinates (sym_matrix), otherwise back by its inverse. status: the point transform's.
void dp_instxform(const int32_t& mode, const int32_t& nloops, const int32_t* counts, float* x,
                  float* y, int32_t& status);
// The masking reference: flag (sym_content, or 0 in the nested-instance case seen in the
// view it was marked in) and the instance that stands for the element, none otherwise.
void dp_mskinst(int32_t& flag, ELEM_REF& ref);
