#include "datatran/import/dtlayer.h"

#include <cstring>

#include "datatran/import/dtimp.h"
#include "model/ctx.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "model/stdrecs.h"
#include "modelfile/mfnames.h"
#include "regen/paname.h"
#include "ui/cvtext.h"
#include "ui/text16.h"

namespace {

bool empty(const ELEM_REF& e) {
  return e.off == 0;
}

// The set of curve records on view layer v: found by the view's 4-character name, or made
// and entered in the 3-D set table. It becomes the active filter record; layer := -k.
void set3d(int32_t& v, int32_t& status) {
  ELEM_REF view = DTIMP.view[v];
  char name[5] = {' ', ' ', ' ', ' ', 0};
  el_byname4(2, name, view, status);
  if (status != 0) return;
  name[4] = 0;
  TEXT16 name16[260] = {};
  cs_nat2ucs(2, 0, name, name16, status);
  if (status != 0) return;
  ELEM_REF set{0, 0};
  int32_t st = 0;
  // The set made for this view layer in this import, then a set of the view's name.
  const int32_t made = DTIMP.set3dof[v];
  if (made >= 1 && made < DT_LAYERS && !empty(DTIMP.set3d[made])) {
    set = DTIMP.set3d[made];
  } else {
    rg_ctxrun(name16, set, st);
  }
  if (st != 0 || empty(set)) {
    int32_t k = 0;
    md_stdrecs(1, 0, set, k, status);
    if (status != 0) return;
    // The table holds sets 1 to 63; a set number outside them cannot be entered.
    if (k < 1 || k >= DT_LAYERS) {
      status = 1;
      return;
    }
    // The 4-character name ended by a NUL byte (the naming pads it).
    char field[5] = {};
    std::memcpy(field, name, 4);
    mf_openel6(set, field, status);
    // The view itself may hold the name (11, taken): the set then stays unnamed and is
    // found again through the table.
    if (status == 11) status = 0;
    if (status != 0) return;
    DTIMP.set3d[k] = set;
    DTIMP.set3dof[v] = k;
  }
  md_setfiltrec(1, set, status);
  if (status != 0) return;
  int32_t k = 0, v2 = 0;
  ELEM_REF active{0, 0};
  el_findset(set, k, v2, active, status);
  if (status != 0) return;
  if (k < 1 || k >= DT_LAYERS) {
    status = 1;
    return;
  }
  // A set found by its name is entered as well, so that the next view layer can release it.
  if (empty(DTIMP.set3d[k])) DTIMP.set3d[k] = set;
  DTIMP.curset = -k;
  v = -k;
}

}  // namespace

void dt_setlayer(int32_t& layer, const int32_t& curve, int32_t& status) {
  status = 0;
  int32_t v = layer;
  const int32_t c = DTIMP.layer;
  if (v < -63 || v > 63) {
    status = 1;
    return;
  }
  if (v < 0) {
    const ELEM_REF s = DTIMP.set[-v];
    if (empty(s)) {
      status = 1;
      return;
    }
    md_setauxview(1, s);
    DTIMP.curset = v;
  } else if (c >= 0) {
    if (curve == 0 || v == 0) {
      if (empty(DTIMP.view[v])) {
        status = 1;
        return;
      }
      md_setview(DTIMP.view[v]);
      DTIMP.curview = v;
    } else {
      set3d(v, status);
      if (status != 0) return;
    }
  } else {
    const int32_t ac = c < -63 ? 63 : -c;
    const ELEM_REF s = DTIMP.set[ac];
    const ELEM_REF s3 = DTIMP.set3d[ac];
    if (empty(s) && empty(s3)) {
      status = 1;
      return;
    }
    if (!empty(s)) {
      md_setauxview(0, s);
    } else {
      int32_t st = 0;
      md_setfiltrec(0, s3, st);
    }
    DTIMP.curset = 0;
    if (curve == 1 && v != 0) {
      set3d(v, status);
      if (status != 0) return;
    } else if (DTIMP.curview != v && curve == 0) {
      if (empty(DTIMP.view[v])) {
        status = 1;
        return;
      }
      md_setview(DTIMP.view[v]);
      DTIMP.curview = v;
    }
  }
  DTIMP.layer = v;
  layer = v;
}
