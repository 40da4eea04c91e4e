// pending: see pending_txtel.h.
#include "annotation/pending_txtel.h"

#include "model/elarray.h"
#include "model/elhdr.h"

namespace {

// Keeps a text element's placement, attributes and text in one run of numbered values that the
// readers and writers address by fixed index. Each of them first asks holds_text, which wants type
// 1002 or 3018 and at least 12 values, and otherwise answers status 1. Only txt_puttext changes
// the element's length, because the text comes last.
bool holds_text(const ELEM_REF& e) {
  if (el_hdrc(e) == nullptr || e.off < 1) return false;
  const int32_t t = el_gettype(e);
  int32_t ty = 0, s = 0, d = 0, n = 0;
  el_gethdr(e, ty, s, d, n);
  return (t == 1002 || t == 3018) && n >= TXT_NVALUES;
}

}  // namespace

void txt_settext(const int32_t& /*mode*/, const ELEM_REF& e, TXT_PLACE& pl, TXT_ATTR& at,
                 int32_t& status) {
  // Both results are cleared before the check, so a caller that gets status 1 sees zeros.
  pl = TXT_PLACE{};
  at = TXT_ATTR{};
  if (!holds_text(e)) {
    status = 1;
    return;
  }
  el_getpts(e, 6, 0, &pl.p[0][0]);
  el_getpts(e, 4, 6, at.size);
  el_getints(e, 1, 10, &at.angle);
  el_getints(e, 1, 11, &at.kind);
  status = 0;
}

void txt_modtxent(const int32_t& mode, const ELEM_REF& e, const TXT_PLACE& pl, int32_t& status) {
  if (mode != 1 || !holds_text(e)) {
    status = 1;
    return;
  }
  el_putpts(e, 6, 0, &pl.p[0][0]);
  status = 0;
}

void txt_modtxent(const int32_t& mode, const ELEM_REF& e, const TXT_PLACE& /*pl*/,
                  const TXT_ATTR& at, int32_t& status) {
  if (mode != 2 || !holds_text(e)) {
    status = 1;
    return;
  }
  el_putpts(e, 4, 6, at.size);
  el_putints(e, 1, 10, &at.angle);
  el_putints(e, 1, 11, &at.kind);
  status = 0;
}

void txt_gettext(const ELEM_REF& e, TEXT16* text, int32_t& len, int32_t& status) {
  len = 0;
  text[0] = TX_END;
  if (!holds_text(e)) {
    status = 1;
    return;
  }
  int32_t t = 0, s = 0, d = 0, n = 0;
  el_gethdr(e, t, s, d, n);
  status = 0;
  // An element with exactly 12 values has no text part: status 0 with length 0.
  if (n <= TXT_NVALUES) return;
  int32_t count = 0;
  el_getints(e, 1, TXT_NVALUES, &count);
  // A count of 5 needs 12 + 1 + 5 = 18 values; one that does not fit leaves the text empty, still
  // with status 0.
  if (count < 0 || count > 256 || TXT_NVALUES + 1 + count > n) return;
  for (int32_t k = 0; k < count; ++k) {
    int32_t u = 0;
    el_getints(e, 1, TXT_NVALUES + 1 + k, &u);
    text[k] = TEXT16::of(static_cast<uint16_t>(u));
  }
  text[count] = TX_END;
  len = count;
}

void txt_puttext(const ELEM_REF& e, const TEXT16* text, int32_t& status) {
  if (!holds_text(e)) {
    status = 1;
    return;
  }
  int32_t count = 0;
  while (count < 256 && !text[count].is_end()) ++count;
  const int32_t n = TXT_NVALUES + 1 + count;
  // Lengths are in words, and a double element takes two per value: 5 units give 18 values, so 36
  // words.
  const int32_t words = el_isdouble(e) != 0 ? 2 * n : n;
  if (el_datlen(e) != words) {
    el_datresize(0, e, words, status);
    if (status != 0) return;
  }
  el_putints(e, 1, TXT_NVALUES, &count);
  for (int32_t k = 0; k < count; ++k) {
    const int32_t u = text[k].value();
    el_putints(e, 1, TXT_NVALUES + 1 + k, &u);
  }
  status = 0;
}
