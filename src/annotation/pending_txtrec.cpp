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

int32_t fbits(float f) {
  int32_t w = 0;
  std::memcpy(&w, &f, 4);
  return w;
}
float fval(int32_t w) {
  float f = 0;
  std::memcpy(&f, &w, 4);
  return f;
}

int32_t units_of(const TEXT16* t, int32_t cap) {
  int32_t n = 0;
  while (t != nullptr && n < cap && !t[n].is_end()) ++n;
  return n;
}

// The data block of a text element from its parts.
std::vector<int32_t> block_of(const double* origin, const int32_t* a, int32_t units,
                              const TEXT16* text) {
  const int32_t b = 2 * units;
  std::vector<int32_t> w(static_cast<size_t>(9 + (b + 3) / 4), 0);
  int32_t angle = a[5] % 3600;
  if (angle < 0) angle += 3600;
  const int32_t f1 = a[8] == 1 || a[8] == 3 ? 1 : 0, f2 = a[8] == 2 || a[8] == 3 ? 1 : 0;
  const uint32_t wa = (static_cast<uint32_t>(angle) & 0xFFFFu) << 16 |
                      (static_cast<uint32_t>(a[6]) & 15u) << 12 | static_cast<uint32_t>(f1) << 11 |
                      static_cast<uint32_t>(f2) << 10 | (static_cast<uint32_t>(a[9]) & 3u) << 8 |
                      (static_cast<uint32_t>(a[10]) & 15u) << 4 |
                      (static_cast<uint32_t>(a[11]) & 15u);
  const uint32_t wb = (static_cast<uint32_t>(a[12]) & 0xFFFFu) << 16 |
                      (static_cast<uint32_t>(a[13]) & 0xFFu) << 8 |
                      (static_cast<uint32_t>(a[7]) & 0xFFu);
  w[0] = a[0];
  w[1] = static_cast<int32_t>(wa);
  w[2] = fbits(static_cast<float>(origin[0]));
  w[3] = fbits(static_cast<float>(origin[1]));
  w[4] = a[1];
  w[5] = static_cast<int32_t>(wb);
  w[6] = a[2];
  w[7] = a[3];
  w[8] = a[4];
  if (units > 0) std::memcpy(w.data() + 9, text, static_cast<size_t>(b));
  return w;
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

float txt_real(const int32_t* attr, int32_t i) {
  return fval(attr[i]);
}
void txt_setreal(int32_t* attr, int32_t i, float v) {
  attr[i] = fbits(v);
}

void txt_getattr(double* origin, int32_t* attr, int32_t& bytes, TEXT16* text, const ELEM_REF& e,
                 int32_t& status) {
  text[0] = TX_END;
  bytes = 0;
  const int32_t t = el_gettype(e);
  if (el_hdrw(e) == nullptr || (t != 1002 && t != 13000)) {
    status = 1;
    return;
  }
  const int32_t n = el_datlen(e);
  if (n < 9) {
    status = 1;
    return;
  }
  std::vector<int32_t> w(static_cast<size_t>(n));
  el_getwords(e, n, 0, w.data());
  int32_t units = 2 * (n - 9);
  if (units > TXT_MAXUNITS) units = TXT_MAXUNITS;
  std::memcpy(text, w.data() + 9, static_cast<size_t>(2 * units));
  while (units > 0 && (text[units - 1].is_end() || text[units - 1] == TX_BLANK)) --units;
  text[units] = TX_END;
  bytes = 2 * units;
  const uint32_t wa = static_cast<uint32_t>(w[1]), wb = static_cast<uint32_t>(w[5]);
  attr[0] = w[0];
  attr[1] = w[4];
  attr[2] = w[6];
  attr[3] = w[7];
  attr[4] = w[8];
  attr[5] = static_cast<int16_t>(wa >> 16);
  attr[6] = static_cast<int32_t>((wa >> 12) & 15u);
  attr[7] = static_cast<int32_t>(wb & 0xFFu);
  attr[8] = static_cast<int32_t>(((wa >> 11) & 1u) | ((wa >> 10) & 1u) << 1);
  attr[9] = static_cast<int32_t>((wa >> 8) & 3u);
  attr[10] = static_cast<int32_t>((wa >> 4) & 15u);
  attr[11] = static_cast<int32_t>(wa & 15u);
  attr[12] = static_cast<int16_t>(wb >> 16);
  attr[13] = static_cast<int32_t>((wb >> 8) & 0xFFu);
  origin[0] = fval(w[2]);
  origin[1] = fval(w[3]);
  status = 0;
}

void txt_mkrecord(const int32_t& kind, const double* origin, const int32_t* attr,
                  const int32_t& bytes, const TEXT16* text, ELEM_REF& e, int32_t& status) {
  const int32_t k = kind < 0 ? -kind : kind;
  if (k == 0 || (k >= 4 && k <= 9)) {
    status = 9;
    return;
  }
  int32_t units = bytes / 2;
  if (units > TXT_MAXUNITS) units = TXT_MAXUNITS;
  units = units_of(text, units);
  std::vector<int32_t> w = block_of(origin, attr, units, text);
  const int32_t nw = static_cast<int32_t>(w.size());
  status = 0;
  if (k == 2) {
    el_setdouble(0, e);
  } else {
    const int32_t desc[8] = {k == 3 ? 13000 : 1002, k >= 10 ? k : 0, 1, 0, 0, 0, 0, 0};
    std::vector<double> zero(static_cast<size_t>(nw), 0.0);
    int32_t id = 0;
    el_newrec(desc, nw, zero.data(), id, e, status);
    if (status != 0) return;
    el_setdouble(0, e);
  }
  el_setdata(e, nw, w.data(), status);
}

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
  int32_t a[TXT_ATTRWORDS];
  int32_t b = 0;
  std::vector<TEXT16> t(TXT_MAXUNITS + 1);
  txt_getattr(o, a, b, t.data(), e, status);
  if (status != 0) {
    if (text != nullptr) text[0] = TX_END;
    bytes = 0;
    return;
  }
  if ((mode == 0 || mode == 1) && point != nullptr) {
    point[0] = o[0];
    point[1] = o[1];
  }
  if ((mode == 0 || mode == 2) && attr != nullptr) std::memcpy(attr, a, sizeof a);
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
  int32_t a[TXT_ATTRWORDS];
  int32_t b = 0;
  std::vector<TEXT16> t(TXT_MAXUNITS + 1);
  txt_getattr(o, a, b, t.data(), e, status);
  if (status != 0) return;
  if (mode == 0 || mode == 1) {
    o[0] = point[0];
    o[1] = point[1];
  }
  if (mode == 0 || mode == 2) std::memcpy(a, attr, sizeof a);
  if (mode == 0 || mode == 3) {
    b = bytes / 2 > TXT_MAXUNITS ? 2 * TXT_MAXUNITS : bytes;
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
  const int32_t units = units_of(text, TXT_MAXUNITS);
  txt_mkrecord(types[1] >= 10 ? types[1] : 1, points, attr, 2 * units, text, e, status);
  if (status == 0 && types[1] > 0 && types[1] < 10) el_setsubtype(types[1], e);
}

void dim_getcomp(const int32_t& /*model*/, double& value, int32_t& status) {
  value = 0.0;
  status = 0;
}

void dim_setopt(const int32_t& mode) {
  if (mode == 1 || mode == 2) dim_nameopt = mode;
}
