// pending: see pending_dtsettrans.h.
#include "datatran/pending_dtsettrans.h"

#include <cmath>

#include "annotation/dimelem.h"
#include "annotation/dimtxtangle.h"
#include "annotation/dimbuild.h"
#include "annotation/txtattr.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "model/elhdr.h"

DT_SETTRANS_CALLS dt_settranscalls{};

void dt_settrans(const ELEM_REF& dim, const double& oldangle, const double& newangle,
                 int32_t& status) {
  // Recorded ahead of the type check, so a refused dimension is counted too.
  ++dt_settranscalls.count;
  dt_settranscalls.dim = dim;
  dt_settranscalls.oldangle = oldangle;
  dt_settranscalls.newangle = newangle;
  status = 0;
  int32_t type = 0, kind = 0;
  el_gettypes(dim, type, kind);
  if (!dim_istype(type)) {
    status = 1;
    return;
  }
  ELEM_REF parts[DIMP_COUNT] = {};
  int32_t st = 0;
  el_dimparts(dim, parts, st);
  const ELEM_REF text = parts[DIMP_TEXT];
  if (st != 0 || text.off == 0) {
    status = 1;
    return;
  }
  // Taken before the rebuild, because the last step puts this state back on the dimension.
  const int32_t disp = el_getdisp(dim);
  int32_t types[2] = {0, 0}, at[TXT_ATTRWORDS] = {}, bytes = 0;
  txt_query(2, text, types, nullptr, at, bytes, {}, st);
  if (st == 0) {
    constexpr double kPi = 3.141592653589793;
    // at[5] is in tenths of a degree, the change in radians: 900 becomes pi/2 before the change is
    // added.
    const double t = at[5] / 10.0 * kPi / 180.0 + (newangle - oldangle);
    int32_t angle = at[5];
    // The vector passed is the text direction turned a quarter turn: t = 0 gives (0, 1).
    dim_txtangle(type, kind, -std::sin(t), std::cos(t), angle);
    at[5] = angle % 3600;
    txt_modtxent(2, text, types, nullptr, at, 0, nullptr, st);
  }
  // A failed text step is kept as status 1, yet the rebuild below still runs.
  if (st != 0) status = 1;
  double pts[2 * TXT_QPOINTS] = {};
  // Queried after the text was modified, so the rebuild starts from its present points.
  txt_query(1, text, types, pts, nullptr, bytes, {}, st);
  if (st != 0) {
    status = 1;
    return;
  }
  double was[2] = {0.0, 0.0};
  dim_build(-2, dim, pts, was, st);
  if (st != 0) status = 1;
  el_setattrs_tree(disp, dim);
}
