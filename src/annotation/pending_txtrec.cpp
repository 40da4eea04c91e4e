// pending: see pending_txtrec.h.
#include "annotation/pending_txtrec.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"

int32_t dim_nameopt = 2;

namespace {

int32_t units_of(const TEXT16* t, int32_t cap) {
  int32_t n = 0;
  while (t != nullptr && n < cap && !t[n].is_end()) ++n;
  return n;
}

// A note (3018) keeps its three placement points in values 0-5; it has no attribute
// record or text of its own here.
bool note_place(const ELEM_REF& e) {
  if (el_hdrc(e) == nullptr || el_gettype(e) != 3018) return false;
  int32_t t = 0, s = 0, d = 0, n = 0;
  el_gethdr(e, t, s, d, n);
  return n >= 6;
}

}  // namespace

void txt_settext(const int32_t& mode, const ELEM_REF& e, int32_t& type, double* point,
                 int32_t* attr, int32_t& bytes, TEXT16* text, int32_t& status) {
  type = el_gettype(e);
  if (mode >= 4 && mode <= 7) {
    txt_modtxent(mode - 4, e, point, attr, bytes, text, status);
    return;
  }
  if (note_place(e)) {
    if ((mode == 0 || mode == 1) && point != nullptr) el_getpts(e, 6, 0, point);
    if ((mode == 0 || mode == 2) && attr != nullptr) std::memset(attr, 0, 4 * TXT_ATTRWORDS);
    if (mode != 1 && text != nullptr) text[0] = TX_END;
    bytes = 0;
    status = 0;
    return;
  }
  double o[2];
  TXT_ATTRW a{};
  int32_t b = 0;
  std::vector<TEXT16> t(TXT_TEXTMAX + 1);
  txt_getattr(o, a, b, t, e, status);
  if (status != 0) {
    if (text != nullptr) text[0] = TX_END;
    bytes = 0;
    return;
  }
  if ((mode == 0 || mode == 1) && point != nullptr) {
    point[0] = o[0];
    point[1] = o[1];
  }
  if ((mode == 0 || mode == 2) && attr != nullptr) std::memcpy(attr, a.data(), sizeof a);
  if (mode != 1 && text != nullptr) {
    std::memcpy(text, t.data(), static_cast<size_t>(b + 2));
    bytes = b;
  }
}

void txt_modtxent(const int32_t& mode, const ELEM_REF& e, const double* point, const int32_t* attr,
                  const int32_t& bytes, const TEXT16* text, int32_t& status) {
  if (note_place(e)) {
    if (mode == 0 || mode == 1) el_putpts(e, 6, 0, point);
    status = 0;
    return;
  }
  double o[2];
  TXT_ATTRW a{};
  int32_t b = 0;
  std::vector<TEXT16> t(TXT_TEXTMAX + 1);
  txt_getattr(o, a, b, t, e, status);
  if (status != 0) return;
  if (mode == 0 || mode == 1) {
    o[0] = point[0];
    o[1] = point[1];
  }
  if (mode == 0 || mode == 2) std::memcpy(a.data(), attr, sizeof a);
  if (mode == 0 || mode == 3) {
    b = bytes / 2 > TXT_TEXTMAX ? 2 * TXT_TEXTMAX : bytes;
    if (b > 0) std::memcpy(t.data(), text, static_cast<size_t>(b));
    t[static_cast<size_t>(b / 2)] = TX_END;
  }
  ELEM_REF r = e;
  txt_mkrecord(2, o, a, b, t.data(), r, status);
}

void maktxt(const int32_t& /*mode*/, const int32_t* types, const double* points,
            const int32_t* attr, const TEXT16* text, ELEM_REF& e, int32_t& status) {
  e = ELEM_REF{0, 0};
  if (types[0] != 1002) {
    status = 12;
    return;
  }
  const int32_t units = units_of(text, TXT_TEXTMAX);
  std::span<const int32_t, TXT_ATTRWORDS> a(attr, TXT_ATTRWORDS);
  txt_mkrecord(types[1] >= 10 ? types[1] : 1, points, a, 2 * units, text, e, status);
  if (status == 0 && types[1] > 0 && types[1] < 10) el_setsubtype(types[1], e);
}

void dim_getcomp(const int32_t& /*model*/, double& value, int32_t& status) {
  value = 0.0;
  status = 0;
}

void dim_setopt(const int32_t& mode) {
  if (mode == 1 || mode == 2) dim_nameopt = mode;
}
