#include "modelfile/io/mfsize.h"

#include <cmath>
#include <cstring>

#include "annotation/dimelem.h"
#include "base/blkall.h"
#include "model/attr.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdref.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/weight.h"
#include "modelfile/mfhdr.h"
#include "modelfile/mfrecs.h"

namespace {

// Whether the property block holds a sub-record of the code, whatever its sub-code.
bool has_code(const ELEM_REF& e, int32_t code) {
  int32_t* rec = nullptr;
  const int32_t* h = el_hdrw(e, &rec);
  if (h == nullptr || ((static_cast<uint32_t>(h[EH_TYPE]) >> 30) & 1u) == 0) return false;
  if (h[EH_ID] < 1 || h[EH_ID] >= rec[MR_DATAEND]) return false;
  const int32_t* b = md_datw(rec, h[EH_ID]);
  const int64_t len = b[0];
  if (len < 2 || h[EH_ID] + len > rec[MR_DATAEND]) return false;
  for (int64_t p = PB_FIRST; p < len;) {
    int32_t n = b[p] & 0xFFFF;
    if (static_cast<int32_t>(static_cast<uint32_t>(b[p]) >> 16) == code) return true;
    if (n < 1) break;
    p += n;
  }
  return false;
}

bool patterned(const ELEM_REF& e) {
  int32_t f = el_fontof(e);
  return f >= 20 && f <= 38;
}

double dbl_value(const ELEM_REF& e, int32_t k) {
  double v = 0.0;
  if (el_datlen(e) > 0) el_getpts(e, 1, k, &v);
  return v;
}

// Live, non-deleted elements of a model in array order.
template <typename F>
void each_element(int32_t handle, F&& f) {
  const int32_t* rec = md_recptr(handle);
  if (rec == nullptr) return;
  const int32_t end = rec[MR_ELEMEND];
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < end; off += EL_HDRWORDS) {
    rec = md_recptr(handle);
    if (rec == nullptr || (el_hdrp(rec, off)[EH_TYPE] & 0xFFFF) == 0) continue;
    if (!f(ELEM_REF{handle, off})) return;
  }
}

}  // namespace

int32_t mf_bittest(const int32_t& mask, const int32_t& bit) {
  if (bit < 0 || bit > 31) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(mask) & (1u << bit));
}

int32_t mf_blanklen(const char* text) {
  if (text == nullptr) return 0;
  int32_t n = static_cast<int32_t>(std::strlen(text));
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}

void mf_fontset(const ELEM_REF& ref, int32_t& status) {
  static const int kOk[] = {0,  1,  2,  3,  4,  5,  7,  9,  10, 12, 14, 15, 16, 23, 25,
                            38, 39, 40, 41, 42, 43, 45, 47, 48, 50, 52, 53, 54, 61, 63};
  auto ok = [](uint32_t c) {
    for (int v : kOk)
      if (static_cast<uint32_t>(v) == c) return true;
    return false;
  };
  uint32_t w = el_hw(ref, EH_COLR);
  status = ok((w >> 8) & 0xFFu) && ok(w & 0xFFu) ? 0 : 84;
}

void mf_dimalign(const ELEM_REF& a, const ELEM_REF& b, int32_t& status) {
  // End points of a (x, y pairs) against the point of b.
  double pa[4] = {0, 0, 0, 0}, pb[2] = {0, 0};
  if (el_datlen(a) > 0) el_getpts(a, 4, 0, pa);
  if (el_datlen(b) > 0) el_getpts(b, 2, 0, pb);
  bool near = false;
  for (int k = 0; k < 2; ++k)
    if (std::fabs(pa[2 * k] - pb[0]) <= 0.0001 || std::fabs(pa[2 * k + 1] - pb[1]) <= 0.0001)
      near = true;
  status = near ? 0 : 84;
}

void mf_dimcompat(const ELEM_REF& ref, const int32_t& mask, int32_t& status) {
  status = 0;
  const int32_t T = el_gettype(ref), S = el_getsubtype(ref);
  if (T != 3015 && T != 3016 && T != 3020 && T != 3021 && T != 3022) return;
  ELEM_REF part[8];
  int32_t st = 0;
  el_dimparts(ref, part, st);
  double ext = 0.0;
  el_pts3012(ref, 1, 0, &ext);
  const bool F = ext > 0.01;
  const bool b3 = mf_bittest(mask, 3) != 0, b11 = mf_bittest(mask, 11) != 0;
  if (b3 && (T == 3016 || T == 3015 || T == 3021)) {
    status = 84;
    return;
  }
  if (b11) {
    if ((T == 3015 || T == 3020 || T == 3021) && S == 12) {
      status = 84;
      return;
    }
    const int idx[7] = {0, 1, 2, 3, 4, 6, 7};
    for (int k : idx) {
      if (part[k].off == 0) continue;
      mf_fontset(part[k], st);
      if (st != 0) {
        status = 84;
        return;
      }
    }
    if (F && (part[6].off != 0 || part[7].off != 0)) {
      status = 84;
      return;
    }
    if (T == 3022 && (part[6].off != 0 || part[7].off != 0)) {
      status = 84;
      return;
    }
    if (T == 3016 && F && S >= 1 && S <= 3) {
      status = 84;
      return;
    }
  }
  if (T == 3022 && (b3 || (b11 && S == 12))) {
    auto codes_ok = [](const ELEM_REF& p, bool wide) {
      uint32_t w = el_hw(p, EH_COLR);
      auto ok = [&](uint32_t c) { return wide ? (c == 0 || c == 1 || c == 3 || c == 41) : (c == 0 || c == 10); };
      return ok((w >> 8) & 0xFFu) && ok(w & 0xFFu);
    };
    if ((part[0].off != 0 && !codes_ok(part[0], true)) || (part[1].off != 0 && !codes_ok(part[1], true)) ||
        (part[3].off != 0 && !codes_ok(part[3], false)) || (part[4].off != 0 && !codes_ok(part[4], false)) ||
        F) {
      status = 84;
      return;
    }
    if (S == 12) {
      mf_dimalign(part[0], part[3], st);
      if (st == 0) mf_dimalign(part[1], part[4], st);
      if (st != 0) {
        status = 84;
        return;
      }
    }
    if (el_datlen(ref) > 5) status = 84;
  }
}

void mf_compat(const int32_t& /*a*/, const int32_t& /*b*/, const int32_t& handle,
               const int32_t& mask, int32_t& status) {
  const uint32_t m = static_cast<uint32_t>(mf_ca.w[mask == 2 ? 2 : 1]);
  auto bit = [&](int b) { return ((m >> b) & 1u) != 0; };
  status = 0;
  if (bit(1)) {
    int32_t index = 0;
    ELEM_REF ctl{0, 0};
    at_ctlref(index, ctl);
    if (ctl.off != 0 && mf_liveref(ctl) && el_datlen(ctl) > 511) {
      int32_t w = 0;
      el_getwords(ctl, 1, 511, &w);
      if ((static_cast<uint32_t>(w) >> 24) > 239) {
        status = 84;
        return;
      }
    }
  }
  each_element(handle, [&](const ELEM_REF& e) {
    const int32_t T = el_gettype(e), S = el_getsubtype(e);
    bool refuse = false;
    if (T == 2050 && bit(15)) refuse = true;
    if (T == 2002 && S == 20 && bit(18)) refuse = true;
    if (T == 21 && S == 3 && bit(19)) refuse = true;
    if (T == 12 && S <= 4 && bit(23) && patterned(e)) refuse = true;
    if (T == 12 && S == 4 && !bit(23) && has_code(e, 19)) refuse = true;
    if (T == 3011 && S == 1 && bit(20) && has_code(e, 19)) refuse = true;
    if (T == 20601 && bit(21) && has_code(e, 3)) refuse = true;
    if (T == 20600 && S == 1 && bit(22)) refuse = true;
    if (T == 2 && bit(17) && el_fontof(e) == 8 && el_getwidthb(e) != 0) refuse = true;
    if (T == 2002 && (bit(7) || (bit(1) && S == 20 && !bit(18)))) {
      int32_t sub = 0, index = 0, word = 0, st = 0;
      double v[8] = {};
      el_reftgt2002(e, sub, index, word, v, st);
      if (bit(7) && st == 0 && (index > 255 || word > 200)) refuse = true;
      if (bit(1) && S == 20 && !bit(18) && st == 0 && index != 0) refuse = true;
    }
    if (T == 2 && (S == 9 || S == 10)) {
      if (bit(12) && el_fontof(e) == 8) {
        refuse = true;
      } else if (bit(2)) {
        double nx = dbl_value(e, 0), ny = dbl_value(e, 1);
        double len = std::fabs(dbl_value(e, 4) - dbl_value(e, 3));
        if (len > 0.0001 && std::fabs(nx) > 0.0001 && std::fabs(ny) > 0.0001) refuse = true;
      }
    }
    if (T == 3025 && bit(8)) refuse = true;
    if (!refuse && (bit(3) || bit(11))) {
      int32_t st = 0;
      mf_dimcompat(e, static_cast<int32_t>(m), st);
      refuse = st != 0;
    }
    if (refuse) status = 84;
    return !refuse;
  });
  if (status != 0) return;
  int32_t st = 0;
  if (bit(1)) {
    // Model references of root entry 13: group names of at most 4 characters, subgroup
    // names of at most 6, trailing blanks not counted.
    ELEM_REF tbl{handle, 0};
    md_rootent(handle, 13, tbl, st);
    const int32_t n = st == 0 && mf_liveref(tbl) ? el_datlen(tbl) : 0;
    for (int32_t p = 1; p <= n; ++p) {
      ELEM_REF r{handle, 0};
      el_getcomp(tbl, p, r, st);
      if (st != 0 || !mf_liveref(r)) continue;
      char group[15] = {}, subgroup[15] = {}, name[21] = {};
      el_getmdlname(r, group, subgroup, name, st);
      if (st == 0 && (mf_blanklen(group) > 4 || mf_blanklen(subgroup) > 6)) {
        status = 84;
        return;
      }
    }
  }
  if (!bit(14)) return;
  ELEM_REF d{handle, 0};
  md_rootent(handle, 5, d, st);
  if (st == 0 && mf_liveref(d) && el_datlen(d) >= 11) {
    char name[21] = {};
    el_getwords(d, 5, 6, reinterpret_cast<int32_t*>(name));
    if (mf_blanklen(name) > 12) status = 84;
  }
}

void mf_walksize(int32_t& size) {
  const int32_t h = md_curhdl();
  md_sizereset(h);
  int64_t sum = 223;
  const ELEM_REF root{h, 1};
  int32_t st = 0;
  each_element(h, [&](const ELEM_REF& e) {
    const int32_t T = el_gettype(e);
    if (T == 4505 || T == 2003) {
      ELEM_INFO info{};
      int32_t count = 0, n = 0, w = 0;
      el_unpack(e, info, count);
      el_datcount(2, e, n);
      el_weight(info.w, nullptr, n, w);
      sum += w;
    }
    int32_t w = 0;
    mf_walkel(e, w, st);
    sum += w;
    if (patterned(e)) md_setcounted(h);
    return true;
  });
  if (has_code(root, 12)) sum += 4;
  size = sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
  md_setsize(h, size);
}

void mf_chksize(const int32_t& handle, int32_t& status) {
  const int32_t saved = md_curhdl();
  md_select(handle);
  const int32_t h = md_curhdl();
  mf_compat(0, 0, h, 1, status);
  if (status == 0) {
    int32_t size = 0;
    mf_walksize(size);
    if (size > mf_ca.w[MF_CA_SIZELIM]) {
      status = -3;
    } else {
      int32_t counts[2] = {0, 0}, kind = 0;
      mf_rdhdr(counts, kind);
      if (kind == 2) status = 86;
    }
  }
  md_select(saved);
}
