#include "datatran/import/dtdimtxt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "annotation/dimtxtangle.h"
#include "annotation/txtattr.h"
#include "annotation/txtmod.h"
#include "base/units.h"
#include "datatran/common/dtcnvtext.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/import/dtdimst.h"
#include "datatran/import/dtimp.h"
#include "datatran/common/dtread.h"
#include "model/complist.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "modelfile/symbols/mfsymhelp.h"
#include "ui/txcopy.h"

namespace {

constexpr int32_t kMaxWords = 129;
constexpr uint16_t kDrop = 0xF701, kOpen = 0xF710, kClose = 0xF711;
constexpr int32_t kMarkCode = 33000;

bool is(const TEXT16& t, uint16_t code) {
  return t == TEXT16::of(code);
}

}  // namespace

void dt_dimtxtmarks(TEXT16* text) {
  int32_t n = 0;
  tx_len(text, n);
  std::vector<TEXT16> t(text, text + n);
  // Drop marks.
  int32_t drops = 0;
  for (const TEXT16& u : t) drops += is(u, kDrop) ? 1 : 0;
  if (drops == 3) {
    int32_t seen = 0;
    for (size_t i = 0; i < t.size(); ++i)
      if (is(t[i], kDrop) && ++seen == 2) {
        t.erase(t.begin() + static_cast<long>(i));
        break;
      }
  } else if (drops > 3) {
    std::vector<TEXT16> out;
    int32_t seen = 0;
    for (const TEXT16& u : t) {
      if (is(u, kDrop)) ++seen;
      if (seen >= 3 && is(u, kDrop)) continue;
      out.push_back(u);
    }
    t.swap(out);
  }
  // U+F711 pairs: a scan over the U+F711 marks, a second over the U+F710 marks stepping once
  // for each U+F711 found while any remain.
  size_t i = 0, j = 0;
  int32_t c11 = 0, c10 = 0;
  long prev = -1, last = -1;
  for (;;) {
    while (i < t.size() && !is(t[i], kClose)) ++i;
    if (i >= t.size()) break;
    ++c11;
    while (j < t.size() && !is(t[j], kOpen)) ++j;
    if (j < t.size()) {
      ++c10;
      ++j;
    }
    if (c11 % 2 == 0 && (c10 % 2 == 1 || c10 == 0) && prev >= 0) {
      t[static_cast<size_t>(prev)] = TEXT16::of(kOpen);
      c11 = c10 = 0;
    }
    prev = static_cast<long>(i);
    last = prev;
    ++i;
  }
  if (c11 == 1 && c10 == 0 && last >= 0) t[static_cast<size_t>(last)] = TEXT16::of(kOpen);
  std::copy(t.begin(), t.end(), text);
  text[t.size()] = TEXT16::of(0);
}

void dt_dimcomptxt(const int32_t& mode, const int32_t& p, const int32_t& k, const ELEM_REF& dim,
                   const int32_t* hdr, const double* values, ELEM_REF& text, int32_t& status) {
  static_cast<void>(mode);
  int32_t attr[TXT_ATTRWORDS] = {};
  text = ELEM_REF{0, 0};
  status = 0;
  int32_t dtype = 0, kind = 0;
  el_gettypes(dim, dtype, kind);
  const int32_t len = hdr[DT_HLEN];
  // The text part lies within the sub-element; one of exactly k + 4 words has no font word.
  if (len < k + 4 || !dt_inarea(p, len)) return;
  int32_t block[TXT_ATTRWORDS] = {};
  dt_parmblk(1, block);
  double h = dt_datareal(p, k + 1);
  if (h <= 0.25 * drwunits.pttol) h = DTIMP.dflttxth;
  // The height and the sizes derived from it are kept in single precision: a text part
  // whose sizes do not fit is refused with its dimension.
  const double base = DTIMP.txtbase != 0.0 ? DTIMP.txtbase : 1.0;
  double sizes[4] = {h, 0.0, 0.0, 0.0};
  for (int32_t w = 0; w < 3; ++w) sizes[1 + w] = h * (DTCOM.txtprop[w] / base);
  for (int32_t w = 0; w < 4; ++w) {
    if (!dt_fitsflt(sizes[w])) {
      status = 1;
      return;
    }
    txt_setreal(attr, w, static_cast<float>(sizes[w]));
  }
  attr[4] = block[4];
  const uint32_t A = static_cast<uint32_t>(dt_dataword(p, k + 2));
  if (DTDIMST.approx != 0) {
    const int32_t a = static_cast<int32_t>(A);
    int32_t st = 0;
    el_putsubx(dim, kMarkCode, 0, 3, 1, &a, 1, st);
  }
  attr[9] = static_cast<int32_t>((A >> 8) & 0xFu);
  attr[10] = static_cast<int32_t>((A >> 4) & 0xFu);
  attr[11] = static_cast<int32_t>(A & 0xFu);
  const int32_t p1 = static_cast<int32_t>((A >> 12) & 3u);
  const bool p2 = ((A >> 10) & 1u) != 0;
  const double pos = dt_datareal(p, k + 3);
  double T[2], D[2];
  if (hdr[DT_HKIND] == 2) {
    T[0] = values[0] * values[2] + values[1] * pos;
    T[1] = values[1] * values[2] - values[0] * pos;
    D[0] = values[0];
    D[1] = values[1];
  } else if (hdr[DT_HKIND] == 3) {
    T[0] = values[0] + values[2] * std::cos(pos);
    T[1] = values[1] + values[2] * std::sin(pos);
    D[0] = T[0] - values[0];
    D[1] = T[1] - values[1];
  } else {
    return;  // no point and no direction: no text
  }
  // The text's origin is kept in single precision too.
  if (!dt_fitsflt(T[0]) || !dt_fitsflt(T[1])) {
    status = 1;
    return;
  }
  if (dtype != 3016 && dtype != 3022) dim_txtangle(dtype, kind, D[0], D[1], attr[5]);
  const uint32_t B = len >= k + 5 ? static_cast<uint32_t>(dt_dataword(p, k + 4)) : 0u;
  // A font number above 255 reaches into the next field: it is no font of the byte.
  const int32_t font = static_cast<int32_t>(B & 0xFFFFu);
  attr[7] = font >= 1 && font <= 255 ? font : block[7];
  attr[12] = static_cast<int32_t>(B >> 16);
  attr[13] = static_cast<int32_t>((B >> 8) & 0xFFu);
  // The host text: the words after the font word, at most 129.
  const int32_t n = std::min(len - (k + 5), kMaxWords);
  std::vector<TEXT16> str(4 * static_cast<size_t>(std::max(n, 0)) + 2, TEXT16::of(0));
  if (n >= 1) {
    std::vector<int32_t> raw(static_cast<size_t>(n));
    dt_getraw(p, n, k + 4, raw.data());
    int32_t cs = 0;
    dt_cnvtext(1, 4 * n, raw.data(), str.data(), 4 * n + 1, cs);
    int32_t used = 0;
    tx_lentrim(str.data(), used);
    str[static_cast<size_t>(used)] = TEXT16::of(0);
  }
  dt_dimtxtmarks(str.data());
  if (DTDIMST.approx != 0) attr[11] = 0;
  const int32_t types[2] = {1002, 10};
  int32_t st = 0;
  mf_setstep(0, types, T, attr, 0, str.data(), text, st);
  if (st != 0) {
    text = ELEM_REF{0, 0};
    status = st;
    return;
  }
  if (hdr[DT_HVIS] == 0) el_setattrs_tree(0, text);
  if (dtype == 3015 || dtype == 3020)
    attr[6] = 2;
  else
    attr[6] = p1 == 0 || p1 == 2 ? (p2 ? 2 : 0) : (p2 ? 3 : 1);
  txt_modtxent(2, text, types, nullptr, attr, 0, str.data(), st);
  el_insrels(dim, 1, 500, &text, status);
  if (status != 0) return;
  if (DTIMP.txtflag != 0) {
    int32_t ms = 0;
    el_putsub(text, kMarkCode, 0, 3, 1, &DTIMP.txtflag, ms);
  }
}
