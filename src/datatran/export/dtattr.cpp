#include "datatran/export/dtattr.h"

#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtgroup.h"
#include "datatran/export/dtprop.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/elhdr.h"
#include "model/propblk.h"

namespace {

constexpr int32_t kDescChars = 60;

// Message msg with the description of the element kind.
void report_kind(int32_t msg, int32_t type, int32_t subtype) {
  char text[kDescChars];
  int32_t m = 0;
  dt_outmsgtxt(type, subtype, m, text, kDescChars);
  dt_rptval(msg, DTRPT, 0, 1, text, kDescChars);
}

// The reals the host form could not hold since the last element, reported with the
// element's kind: a value that is not finite (the element's converter left the element
// out, or a writer of its further records wrote 0 in the value's place) and a value beyond
// the range (written as the largest value of its sign). Either sets status 100 unless the
// status is already set.
void report_reals(int32_t prevst, int32_t type, int32_t subtype, int32_t& status) {
  const int32_t clamped = DTREC.clamped, nonfinite = DTREC.nonfinite;
  DTREC.clamped = DTREC.nonfinite = 0;
  const bool left_out = prevst == DT_NONFINITE || nonfinite > 0;
  if (left_out) report_kind(DT_MSGNONFINITE, type, subtype);
  if (clamped > 0 && prevst == 0) report_kind(DT_MSGCLAMPED, type, subtype);
  if ((left_out || clamped > 0) && status == 0) {
    int32_t st = 0;
    dt_chkstat(0, -8, st);
    status = st != 0 ? st : 100;
  }
}

int32_t attr_flags(int32_t b2, int32_t b3) {
  if (b2 == 60 || b3 == 60) return 1;
  if (b2 == 59 || b3 == 59) return 2;
  if (b2 == 0 || b3 == 0) return 0;
  return 2;
}

}  // namespace

void dt_putattr(const int32_t& prevst, const int32_t& type, const int32_t& subtype,
                const ELEM_REF& elem, int32_t& status) {
  // Callers may pass one word as both the previous status and the status.
  const int32_t prev = prevst;
  status = 0;
  if (prev == DT_NONFINITE) {
    report_reals(prev, type, subtype, status);
    return;
  }
  if (prev != 0) {
    DTREC.clamped = DTREC.nonfinite = 0;
    report_kind(800026, type, subtype);
    if (prev == DTREC.stop) status = DTREC.stop;
    return;
  }
  // The attributes of the first element referred to, else the element's own.
  // The referenced-element count of el_memrelcnt; its related count is not needed.
  int32_t kind = 0, members = 0, groups = 0;
  el_getmembers(elem, kind, members, groups);
  ELEM_REF src = elem;
  if (members > 0) {
    ELEM_REF first{0, 0};
    el_getrefs(elem, 1, 0, &first);
    if (first.off != 0) src = first;
  }
  // The source's header unpacked once: line font, width, colour and bytes 2 and 3.
  ELEM_INFO hdr{};
  int32_t values = 0;
  el_unpack(src, hdr, values);
  const int32_t f = hdr.w[3];
  const int32_t b2 = hdr.w[6], b3 = hdr.w[7];
  const int32_t version = DTCOM.version;
  const bool patterned = f >= 20;
  int32_t font = patterned ? f - 20 : 0;
  const int32_t colour = type == 2001 && version < 2100 ? 0 : hdr.w[5];
  int32_t width = hdr.w[4];
  if ((type == 1002 && version == 2010) || type == 2002 || (type == 3018 && subtype == 5))
    width = 0;
  const int32_t wbyte = el_getfontpat(elem);
  if (wbyte != 0) width = wbyte + 239;
  int32_t pattern = 0;
  if (patterned) {
    if (version == 2010 && type == 12) {
      report_kind(800167, type, subtype);
      dt_rptmsg(800368, DTRPT, 0);
      font = 0;
    } else {
      dt_dbl2hfp(el_getpatval(elem), pattern);
    }
  }
  int32_t flags = attr_flags(b2, b3);
  if (type == 1002 && (version == 2100 || version == 3300)) {
    flags |= 0x80;
    int32_t wk = 0, entry = 0, code = 0, st = 0;
    el_widthcode(1, elem, wk, entry, code, st);
    width = st == 0 && wk == 2 ? 2 : 0;
  }
  if (colour != 0 || width != 0 || patterned) {
    int32_t word = 0;
    dt_pack4b(font, width, colour, flags, word);
    const int32_t desc[5] = {1, 3, 15, DTEXP.view, pattern != 0 ? 1 : 0};
    int32_t hdrpos = 0;
    dt_putgroup(desc, word, &pattern, hdrpos, status);
    if (status != 0) return;
  }
  dt_outsubent(elem, status);
  if (status == DTREC.stop) return;
  report_reals(0, type, subtype, status);
  if (patterned && DTEXP.patflag == 0) {
    if (int64_t{DTREC.fill} + DT_PATWORDS > DTREC.capacity) {
      dt_rptmsg(DT_FULLMSG, DTRPT, 0);
      status = DTREC.stop;
      return;
    }
    dt_putwords(DTREC.fill, DT_PATWORDS, -1, DT_PATREC);
    DTREC.fill += DT_PATWORDS;
    DTEXP.patflag = 1;
  }
}
