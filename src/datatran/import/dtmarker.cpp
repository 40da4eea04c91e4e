/*
 * Carries a marker between its transfer record, a set of plain arrays and the one element at root
 * entry 12. The import unpacks the record into an integer block, two reals and two lists;
 * dt_markerel then decides by mode and by the presence of a marker whether to go on. dt_putmarker
 * checks the values and either rewrites the existing element or has dt_newmarker create one. List
 * counts are checked before the fixed arrays are filled.
 */
#include "datatran/import/dtmarker.h"

#include <cstring>

#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/import/dtingeom.h"
#include "datatran/common/dtread.h"
#include "model/colrtab.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "model/weight.h"
#include "modelfile/mfconic.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupggeom.h"
#include "tasks/edgrid.h"
#include "tavrin.h"

namespace {

constexpr int32_t kMarkerType = 2004;
constexpr int32_t kRootMarker = 12;
// Six leading values and two full lists: 46.
constexpr int32_t kMaxValues = 6 + 2 * DT_MARKLIST;

// lo is masked so that a negative value cannot spill into the upper half: pack(1, -1) is
// 0x0001FFFF.
int32_t pack(int32_t hi, int32_t lo) {
  return static_cast<int32_t>((static_cast<uint32_t>(hi) << 16) | (static_cast<uint32_t>(lo) & 0xFFFFu));
}

double real1(int32_t w) {
  double v = 0.0;
  mf_upg_13a(&w, 1, &v);
  return v;
}

}  // namespace

void dt_inmarker(const int32_t& value, const int32_t& msg, const int32_t* hdr, const int32_t& p,
                 const int32_t* info, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(info);
  status = 0;
  ref = ELEM_REF{0, 0};
  if (value != 0) {
    dt_rptelem(msg);
    return;
  }
  const int32_t len = hdr[DT_HLEN];
  int32_t block[DT_MARKBLOCK] = {};
  if (len < 8 || !dt_inarea(p, len)) {
    status = 2;
    return;
  }
  int32_t w[6];
  dt_getwords(p, 6, 1, w);  // data words 2 to 7
  int32_t s = 0, h = 0;
  dt_sbits(w[0], s, h);
  // h is the data word where the second list starts; the first starts at word 8. With length 14
  // and h 11, words 8 to 10 and 11 to 13 give three values each.
  const int32_t c1 = h - 8, c2 = len - h;
  // Lists of 1 to 20 values that lie inside the record; anything else is refused before a
  // value is read.
  if (c1 < 1 || c2 < 1 || c1 > DT_MARKLIST || c2 > DT_MARKLIST) {
    status = 2;
    return;
  }
  block[0] = s;
  dt_sbits(w[1], block[1], block[2]);
  block[3] = c1;
  block[4] = c2;
  dt_sbits(w[4], block[5], block[6]);
  dt_sbits(w[5], block[7], block[8]);
  double reals[2] = {real1(w[2]), real1(w[3])};
  int32_t raw[DT_MARKLIST];
  double list1[DT_MARKLIST], list2[DT_MARKLIST];
  dt_getwords(p, c1, 7, raw);
  for (int32_t i = 0; i < c1; ++i) list1[i] = real1(raw[i]);
  dt_getwords(p, c2, h - 1, raw);
  for (int32_t i = 0; i < c2; ++i) list2[i] = real1(raw[i]);
  // Mode 3 leaves a marker that the model already has unchanged and returns 1.
  dt_markerel(3, ref, block, reals, list1, list2, status);
}

void dt_putmarker(const int32_t& mode, const int32_t* block, const double* reals,
                  const double* list1, const double* list2, ELEM_REF& ref, int32_t& status) {
  status = 0;
  if (mode != 1) {
    status = 1;
    return;
  }
  const int32_t s = block[0], k1 = block[1], k2 = block[2], c1 = block[3], c2 = block[4];
  bool bad = (s != 0 && s != 1) || (k1 != 0 && k1 != 1) || (k2 != 1 && k2 != 2) || c1 < 1 ||
             c2 < 1 || c1 > DT_MARKLIST || c2 > DT_MARKLIST;
  // Written as a negated comparison so that a NaN is refused along with zero and negative values.
  for (int32_t i = 0; !bad && i < c1; ++i) bad = !(list1[i] > 0.0);
  for (int32_t i = 0; !bad && i < c2; ++i) bad = !(list2[i] > 0.0);
  if (bad) {
    status = 2;
    return;
  }
  const int32_t n = c1 + c2 + 6;
  // v[0] to v[3] stay zero; the four packed words are written separately, after the values.
  double v[kMaxValues] = {};
  v[4] = reals[0];
  v[5] = reals[1];
  for (int32_t i = 0; i < c1; ++i) v[6 + i] = list1[i];
  for (int32_t i = 0; i < c2; ++i) v[6 + c1 + i] = list2[i];
  // c1 + 7 is the place of the second list in v, counted from 1: with c1 = 3 it is 10. The
  // transfer record holds c1 + 8 instead.
  const int32_t words[4] = {pack(s, c1 + 7), pack(k1, k2), pack(block[5], block[6]),
                            pack(block[7], block[8])};
  ELEM_REF have{0, 0};
  md_rootent12(0, have);
  if (have.off == 0) {
    dt_newmarker(block, n, v, words, ref, status);
    return;
  }
  // The existing element is rewritten in place, so its root entry needs no change.
  ref = have;
  ELEM_INFO hinfo{};
  int32_t count = 0;
  el_unpack(have, hinfo, count);
  hinfo.w[2] = s;
  el_puthdr(have, hinfo);
  mf_upg_txtel(have, n, v, status);
  if (status == 0) el_putints(have, 4, 0, words);
}

void dt_newmarker(const int32_t* block, const int32_t& n, const double* values,
                  const int32_t* words, ELEM_REF& ref, int32_t& status) {
  status = 0;
  const int32_t saved = md_curhdl();
  int32_t mode = 0;
  gtovmd(&mode);
  // The root entry is made in the model selected here, and the caller's model is selected again at
  // the end, after failures too.
  if (mode == 1 || mode == 2) md_select(MD_SLOT_OVERLAY);
  const int32_t h = md_curhdl();
  ref = ELEM_REF{h, 0};
  const bool dbl = md_getflag88(h) == 1;
  const int32_t desc[8] = {kMarkerType, 0, block[0], 0, 0, -colr_role(11), 0, 0};
  int32_t kb = 0;
  mf_kindbit(1, kb);
  if (kb != 0) {
    int32_t info[10] = {kMarkerType, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    md_addsize(info, n, values, status);
  }
  if (status == 0) {
    int32_t idx = 0;
    // A double-precision model needs two words for each value, so 12 values take 24.
    el_create(desc, dbl ? 2 * n : n, ref, idx, status);
    if (status != 0) ref.off = 0;
  }
  if (status == 0) {
    if (dbl) el_setdouble(1, ref);
    el_putpts(ref, n, 0, values);
    // Follows el_putpts because both write from position 0; the other way round, the zeros in
    // values would cover the packed words.
    el_putints(ref, 4, 0, words);
    el_addmember(ELEM_REF{h, 1}, kRootMarker, ref, status);
    // Translated because 2 already means values out of range to the callers.
    if (status == 2) status = 10;
  }
  md_select(saved);
}

void dt_markerel(const int32_t& mode, ELEM_REF& ref, int32_t* block, double* reals, double* list1,
                 double* list2, int32_t& status) {
  status = 0;
  if (mode < 1 || mode > 4) {
    status = 1;
    return;
  }
  ELEM_REF have{0, 0};
  md_rootent12(0, have);
  const bool present = have.off != 0;
  if (mode == 1) {
    ref = have;
    if (!present) {
      ref.off = 0;
      status = 1;
      return;
    }
    ed_rdmarker(0, have, block, reals, list1, list2, status);
    if (status != 0) status = 1;
    return;
  }
  // Mode 4 passes both tests, and dt_putmarker then picks rewriting or creation by itself.
  if ((mode == 2 && !present) || (mode == 3 && present)) {
    status = 1;
    return;
  }
  dt_putmarker(1, block, reals, list1, list2, ref, status);
}
