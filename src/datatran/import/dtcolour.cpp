#include "datatran/import/dtcolour.h"

#include <cmath>
#include <cstring>

#include "datatran/common/dtcnvtext.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/import/dthdr.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtindisp.h"
#include "datatran/import/dtinend.h"
#include "datatran/common/dtread.h"
#include "display/dpattr.h"
#include "model/attr.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/vsrel.h"
#include "modelfile/mfhdr.h"
#include "tavrin.h"

namespace {

constexpr int32_t kNamedFirst = 127;  // first data word of the named colours
constexpr int32_t kKindColour = 13, kKindWidth = 4;

int32_t byte_of(uint32_t w, int32_t k) {  // k = 3 the top byte
  return static_cast<int32_t>((w >> (8 * k)) & 0xFFu);
}

// Data word j of the record at p (length len), 0 beyond it.
uint32_t data(int32_t p, int32_t len, int32_t j) {
  int32_t w = 0;
  if (j >= 1 && j < len) dt_getwords(p, 1, j - 1, &w);
  return static_cast<uint32_t>(w);
}

int32_t record_length(int32_t p) {
  int32_t f[6];
  dt_hdrbits(p, f);
  return f[DT_HLEN];
}

// A member of the assignment record: its element, converted now when it was not yet.
// Positions outside the area are reported and skipped (offset 0). error: a conversion 101.
ELEM_REF member(int32_t p, int32_t len, int32_t j, bool& error, bool& skip) {
  skip = false;
  const uint32_t w = data(p, len, 3 + (j - 1) / 2);
  const int32_t stored = static_cast<int32_t>(j % 2 == 1 ? w >> 16 : w & 0xFFFFu);
  int32_t q = 0;
  dt_refpos(stored, q);
  ELEM_REF ref{DTIMP.model, 0};
  if (q == 0) {
    int32_t f[6];
    dt_hdrbits(p, f);
    char text[DT_DESCLEN];
    dt_elemdesc(p, f[DT_HKIND], f[DT_HSUB], f[DT_HLEN], text, DT_DESCLEN);
    dt_rptval(800107, DTRPT, 0, 1, text, DT_DESCLEN);
    skip = true;
    return ref;
  }
  dt_convref(q, ref);
  if (ref.off == -1) {
    skip = true;  // consumed without an element
    return ref;
  }
  if (ref.off == 0) {
    int32_t st = 0;
    dt_indisp(q, ref, st);
    if (st == 101) error = true;
  }
  if (ref.off != 0 && !mf_liveref(ref)) ref.off = 0;
  return ref;
}

}  // namespace

void dt_convref(const int32_t& p, ELEM_REF& ref) {
  ref = ELEM_REF{0, 0};
  int32_t f[6];
  dt_hdrbits(p, f);
  if (f[DT_HVIS] != 0 || f[DT_HSUB] != 0 || f[DT_HKIND] != 0 || f[DT_HBIT23] != 0 ||
      f[DT_HLAYER] != 0)
    return;
  if (!dt_inarea(p, 2)) return;
  dt_elemref(p, ref);
  if (ref.off == 0) ref.off = -1;
}

void dt_colctlrd(const int32_t& p, int32_t* count, int32_t* sources, int32_t* switches,
                 int32_t* prios) {
  const int32_t len = record_length(p);
  const uint32_t w1 = data(p, len, 1), w2 = data(p, len, 2), w3 = data(p, len, 3),
                 w6 = data(p, len, 6);
  count[0] = byte_of(w1, 3);
  count[1] = 0;
  for (int32_t k = 0; k < 4; ++k) sources[k] = byte_of(w2, 3 - k);
  for (int32_t k = 0; k < 3; ++k) sources[4 + k] = byte_of(w3, 3 - k);
  const int32_t sw = byte_of(w3, 0);
  const int32_t bit[5] = {4, 5, 3, 6, 2};
  for (int32_t k = 0; k < 8; ++k) switches[k] = k < 5 ? (sw >> bit[k]) & 1 : 0;
  for (int32_t k = 0; k < 4; ++k) prios[k] = byte_of(w6, 3 - k);
  if (len <= kNamedFirst || !dt_inarea(p, len)) return;
  int32_t counter = 1, slot = 0, idx = 0;
  ELEM_REF ctl{0, 0};
  at_ctlref(idx, ctl);
  for (int32_t j = kNamedFirst; j < len; ++j) {
    int32_t raw = 0;
    dt_getraw(p, 1, j - 1, &raw);
    uint8_t b[4];
    std::memcpy(b, &raw, 4);
    char out[5] = {};
    int32_t st = 0;
    dt_cnvtext(2, 2, b, out, 5, st);
    char name[4] = {' ', ' ', ' ', ' '};
    for (int32_t i = 0; i < 4 && out[i] != '\0'; ++i) name[i] = out[i];
    const int32_t colour = b[3];
    ELEM_REF e{0, 0};
    el_byname4(0, name, e, st);  // the store finds by name in mode 0
    if (st == 0 && e.off != 0) {
      el_setcolor_tree(colour, e, st);
      el_putsubx(e, 64, 0, 3, 1, &counter, 0, st);
      if (st == 0) ++counter;
    } else if (ctl.off != 0) {
      int32_t units[2];
      std::memcpy(units, name, 4);
      units[1] = 0;
      el_putsubx(ctl, 65, 0, 21, 2, units, slot, st);
      slot += 2;
    }
  }
}

void dt_incolctl(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status) {
  static_cast<void>(info);
  status = 0;
  ref = ELEM_REF{0, 0};
  if (value != 0 && value != 1) {
    dt_rptelem(msg);
    return;
  }
  // The record's colours go into the attribute control element: a drawing without one gets
  // it first, built from the colour table, so that nothing of the record is lost.
  {
    int32_t idx = 0, words[4] = {0, 0, 0, 0}, state = 0, s0 = 0;
    ELEM_REF ctl{0, 0};
    at_ctlref(idx, ctl);
    if (ctl.off == 0) at_ctlrec(1, 0, words, state, s0);
  }
  int32_t count[2], sources[7], switches[8], prios[4];
  dt_colctlrd(p, count, sources, switches, prios);
  int32_t n = count[0], st = 0;
  at_curcolor(3, n, st);
  for (int32_t i = 1; i <= 7; ++i) {
    int32_t v = sources[i - 1];
    dp_attrset(2, i, v, st);
  }
  int32_t op = 2;
  pccsws(&op, switches, &st);
  // The record's data words mirror the attribute control element's, so P1 to P4 are the
  // priorities of colour sources 1 to 4 as pccpri lists them (the export writes that list
  // with source 5 taken out); source 5 comes last. Only an order of 1 to 4 is applied.
  bool seen[5] = {false, false, false, false, false};
  bool order = true;
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t pk = prios[k];
    if (pk < 1 || pk > 4 || seen[pk]) {
      order = false;
      break;
    }
    seen[pk] = true;
  }
  if (order) {
    int32_t list[5] = {0, 0, 0, 0, 5};
    for (int32_t k = 0; k < 4; ++k) list[k] = prios[k];
    op = 2;
    pccpri(&op, list, &st);
  }
  // The colour table entries that the record holds.
  const int32_t len = record_length(p);
  for (int32_t d = 1; d <= count[0] && d + 6 < len; ++d) {
    const uint32_t w = data(p, len, d + 6);
    int32_t rec[4] = {byte_of(w, 2), byte_of(w, 1), byte_of(w, 0), byte_of(w, 3)};
    int32_t have[4] = {0, 0, 0, 0}, state = 0, s2 = 0;
    at_ctlrec(6, d, have, state, s2);
    if (rec[0] != have[0] || rec[1] != have[1] || rec[2] != have[2]) {
      at_ctlrec(-8, d, rec, state, s2);
      dt_colnumchk(2, d, 0, s2);
    }
  }
  if (!order) dt_inend(1, p, ref, status);
}

void dt_inattrset(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                  const int32_t& kind, const int32_t& n, ELEM_REF& ref, int32_t& status) {
  status = 0;
  ref = ELEM_REF{0, 0};
  bool error = false;
  if (value != 0 && value != 1 && value != 2) {
    dt_rptelem(msg);
    return;
  }
  if (n <= 0 || len < 4 || !dt_inarea(p, len)) return;
  // The members lie in data words 3 to L - 3 (a colour's two words close the record) or
  // L - 2 (a width's one word).
  const int32_t room = 2 * (len - (kind == kKindColour ? 5 : 4));
  const int32_t members = n < room ? n : room;
  if (kind == kKindColour) {
    int32_t words[4] = {0, 0, 0, 0}, state = 0, st = 0;
    at_ctlrec(-1, 0, words, state, st);
    int32_t eleven = 11;
    at_curcolor(3, eleven, st);
    const uint32_t rgb = data(p, len, len - 2);
    const int32_t c = static_cast<int32_t>(data(p, len, len - 1));
    int32_t have[4] = {0, 0, 0, 0};
    at_ctlrec(6, c, have, state, st);
    int32_t rec[4] = {byte_of(rgb, 2), byte_of(rgb, 1), byte_of(rgb, 0), 50};
    if (rec[0] != have[0] || rec[1] != have[1] || rec[2] != have[2])
      at_ctlrec(-8, c, rec, state, st);
    for (int32_t j = 1; j <= members; ++j) {
      bool skip = false;
      const ELEM_REF e = member(p, len, j, error, skip);
      if (skip || e.off <= 0) continue;
      el_setcolor_tree(c, e, st);
      if (st != 0) {
        status = st;
        return;
      }
    }
  } else if (kind == kKindWidth) {
    ELEM_REF ctl{0, 0};
    int32_t st = 0;
    at_gettab(1, ctl, st);
    if (st == -1) {
      status = -1;
      return;
    }
    double w = 0.0;
    dt_readelem(p, 1, len - 2, &w);
    // The width entry keeps the width in single precision.
    if (!dt_fitsflt(w)) {
      dt_inend(1, p, ref, status);
      return;
    }
    w = static_cast<float>(w);
    for (int32_t j = 1; j <= members; ++j) {
      bool skip = false;
      const ELEM_REF e = member(p, len, j, error, skip);
      if (skip || e.off <= 0) continue;
      int32_t entry = 0;
      at_getval(1, 1, w, entry, st);
      if (st == 1) {
        int32_t flag = 0;
        double v = w;
        at_entry(3, 1, 0, flag, v, st);
        if (st == 0) at_getval(1, 1, w, entry, st);
      }
      if (st == -1) {
        status = -1;
        return;
      }
      int32_t t = 1, code = 0;
      el_widthcode(2, e, t, entry, code, st);
    }
  }
  if (error) status = 101;
}
