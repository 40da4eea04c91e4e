#include "modelfile/mfstore.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "base/blkall.h"
#include "model/elarray.h"
#include "model/eltype.h"
#include "model/propblk.h"
#include "model/weight.h"
#include "modelfile/mfhdr.h"
#include "modelfile/io/mfload.h"
#include "modelfile/upgrade/mfupg.h"

int32_t mf_deptrack = 0;

void mf_storestart() {
  mf_deptrack = 0;
  MDHDR_BITS = 0;
  mf_drparmstart();
  mf_upgstart();
}

namespace {

// Directory word s-1 of a sectioned block (value s-1).
int32_t dirword(const ELEM_REF& e, int32_t s) {
  int32_t w = 0;
  el_getwords(e, 1, s - 1, &w);
  return w;
}

void setcount(const ELEM_REF& e, int32_t s, int32_t count) {
  int32_t w = dirword(e, s);
  w = static_cast<int32_t>((static_cast<uint32_t>(w) & 0xFFFF0000u) |
                           (static_cast<uint32_t>(count) & 0xFFFFu));
  el_putwords(e, 1, s - 1, &w);
}

// Appends a sub-record of `words` words (built by the caller in rec) at the end of
// section 4 and counts it.
void append_sec4(const ELEM_REF& e, const std::vector<int32_t>& sub, int32_t& status) {
  int32_t* b = el_datablk(e);
  if (b == nullptr || b[0] < 7) {
    status = 1;
    return;
  }
  int32_t pos = 0;
  int32_t n = static_cast<int32_t>(sub.size());
  el_dsubins(e, 4, -1, n, pos, status);
  if (status != 0) return;
  el_putwords(e, n, pos, sub.data());
  int32_t count = static_cast<int32_t>(static_cast<uint32_t>(dirword(e, 4)) & 0xFFFFu);
  setcount(e, 4, count + 1);
}

}  // namespace

void el_datins(const int32_t& mode, const ELEM_REF& e, const int32_t& n, const int32_t& p,
               const int32_t* src, int32_t& status) {
  int32_t len = el_datlen(e);
  if (el_datablk(e) == nullptr) {
    status = 1;
    return;
  }
  if (n < 0 || p < -1 || p > len || mode < 0 || mode > 2) {
    status = 2;
    return;
  }
  if (el_gettype(e) < 4000) {
    int32_t kb = 0;
    mf_kindbit(1, kb);
    if (kb != 0) {
      int32_t info[10] = {3009, 4, 0, 0, 0, 0, 0, 0, 0, 0};
      int32_t st = 0;
      // The growth counts against the element's own model.
      const int32_t saved = md_curhdl();
      if (e.hdl != 0) md_select(e.hdl);
      md_addsize(info, n, nullptr, st);
      md_select(saved);
      if (st != 0) {
        status = st;
        return;
      }
    }
  }
  status = 0;
  if (n == 0) return;
  // The source may lie in the model's own arrays, which the growth can move.
  std::vector<int32_t> words(static_cast<std::size_t>(n), mode == 1 ? src[0] : 0);
  if (mode == 2) std::memcpy(words.data(), src, 4u * static_cast<uint32_t>(n));
  int32_t at = p == -1 ? len : p;
  el_datresize(1, e, len + n, status);
  if (status != 0) return;
  int32_t* b = el_datablk(e);
  std::memmove(b + 2 + at + n, b + 2 + at, 4u * static_cast<uint32_t>(len - at));
  std::memcpy(b + 2 + at, words.data(), 4u * static_cast<uint32_t>(n));
}

void el_insdata(const int32_t& mode, const ELEM_REF& e, const int32_t& n, const int32_t& pos,
                const int32_t* words, int32_t& status) {
  if ((mode != 0 && words == nullptr)) {
    status = 2;
    return;
  }
  el_datins(mode, e, n, pos, words, status);
}

void el_dsubdir(const ELEM_REF& e, int32_t* pos, int32_t* count, int32_t& status) {
  int32_t* b = el_datablk(e);
  if (b == nullptr || b[0] < 7) {
    status = 1;
    return;
  }
  for (int32_t s = 0; s < 5; ++s) {
    uint32_t w = static_cast<uint32_t>(b[2 + s]);
    pos[s] = static_cast<int32_t>(w >> 16);
    count[s] = static_cast<int32_t>(w & 0xFFFFu);
  }
  status = 0;
}

void el_rectblpos(const ELEM_REF& e, int32_t& hpos, int32_t& dpos, int32_t& handle) {
  // Positions in MD_ANCHOR: header word 0 of the element, the length word of its block.
  handle = e.hdl == 0 ? md_curhdl() : e.hdl;
  const int32_t* rec = md_recptr(handle);
  hpos = rec != nullptr ? md_elemidx(handle) - 1 + e.off : 0;
  int32_t d = el_hdrc(ELEM_REF{handle, e.off})[EH_DATA];
  dpos = rec != nullptr && d > 0 && d < md_datasize(handle) ? md_dataidx(handle) + d - 1 : 0;
}

void el_rectblreset(const ELEM_REF& e, const int32_t& key, int32_t& status) {
  int32_t index = 0, count = 0;
  int32_t pos = el_tabfind(1, e, key, index, count);
  if (pos == 0) {
    status = 1;
    return;
  }
  int32_t last = 0;
  el_getwords(e, 1, pos + ME_LAST, &last);
  el_putwords(e, 1, pos + ME_CUR, &last);
  status = 0;
}

void mf_strvprec(const int32_t& mode, const ELEM_REF& e, const int32_t& key, const int32_t& kind,
                 const int32_t* hint, int32_t& status) {
  int32_t* b = el_datablk(e);
  if (b == nullptr || b[0] < 7) {
    status = 1;
    return;
  }
  int32_t count = static_cast<int32_t>(static_cast<uint32_t>(dirword(e, 3)) & 0xFFFFu);
  if (count >= 32767) {
    status = -2;
    return;
  }
  int32_t at = -1;
  if (mode == 1) {
    int32_t index = 0, cnt = 0;
    int32_t pos = el_tabfind(1, e, hint[1], index, cnt);
    if (pos == 0) {
      status = 1;
      return;
    }
    at = hint[0] != 0 ? pos + ME_WORDS : pos;
  } else {
    at = mode;  // the position itself: -1 after the last entry, 0 in front of the first
  }
  int32_t pos = 0;
  el_dsubins(e, 3, at, ME_WORDS, pos, status);
  if (status != 0) return;
  int32_t ent[ME_WORDS] = {key, static_cast<int32_t>(static_cast<uint32_t>(kind) << 16), 0, 0, 0};
  el_putwords(e, ME_WORDS, pos, ent);
  setcount(e, 3, count + 1);
}

void mf_strvprec2(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& kind,
                  const int32_t& form, const int32_t& n, const double* values, int32_t& status) {
  if ((form != 4 && form != 5 && form != 6) || n < 0) {
    status = 1;
    return;
  }
  int32_t f = form;
  if (f == 4) f = md_getflag88(e.hdl) == 1 ? 6 : 5;
  int64_t words = (f == 6 ? 2 * static_cast<int64_t>(n) : n) + 2;
  if (words > 0xFFFF) {
    status = 1;
    return;
  }
  std::vector<int32_t> sr(static_cast<std::size_t>(words), 0);
  sr[0] = static_cast<int32_t>((static_cast<uint32_t>(code) << 16) | static_cast<uint32_t>(words));
  sr[1] =
      static_cast<int32_t>((static_cast<uint32_t>(sub) << 16) |
                           ((static_cast<uint32_t>(kind) & 0xFFu) << 8) | static_cast<uint32_t>(f));
  for (int32_t k = 0; k < n; ++k) {
    if (f == 6)
      word_putdbl(&sr[2 + 2 * static_cast<std::size_t>(k)], values[k]);
    else
      word_putflt(&sr[2 + static_cast<std::size_t>(k)], static_cast<float>(values[k]));
  }
  append_sec4(e, sr, status);
}

void mf_upg_tbl(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& kind,
                const int32_t& form, const int32_t& n, const int32_t* values, int32_t& status) {
  if (n < 0 || (form != 2 && form != 3) || n > 0xFFF0 * (form == 2 ? 2 : 1)) {
    status = 1;
    return;
  }
  int32_t nw = form == 3 ? n : (n + 1) / 2;
  int32_t hdr = form == 3 ? 2 : 3;
  std::vector<int32_t> sr(static_cast<std::size_t>(nw + hdr), 0);
  sr[0] =
      static_cast<int32_t>((static_cast<uint32_t>(code) << 16) | static_cast<uint32_t>(nw + hdr));
  sr[1] = static_cast<int32_t>((static_cast<uint32_t>(sub) << 16) |
                               ((static_cast<uint32_t>(kind) & 0xFFu) << 8) |
                               static_cast<uint32_t>(form));
  if (form == 2) sr[2] = n;
  if (nw > 0)
    std::memcpy(&sr[static_cast<std::size_t>(hdr)], values, 4u * static_cast<uint32_t>(nw));
  append_sec4(e, sr, status);
}

void mf_upg_view(const int32_t& mode, const ELEM_REF& e, const int32_t* link, int32_t& status) {
  ELEM_REF owner{link[0], link[1]};
  int32_t key = link[2];
  int32_t index = 0, count = 0;
  int32_t pos = el_tabfind(1, owner, key, index, count);
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  if (pos == 0 || h == nullptr || !el_slotok(rec, e.off)) {
    status = 1;
    return;
  }
  // The entry lies whole inside the owner's block (the table search bounds it there); it is
  // changed in place.
  int32_t* orec = md_recptr(owner.hdl);
  int32_t* ent = el_datablk(owner) + 2 + pos;
  const int32_t o = owner.off;
  h[EH_OWNER] = o;
  h[EH_KIND] = static_cast<int32_t>(
      word_setbits(static_cast<uint32_t>(h[EH_KIND]), 16, 16, static_cast<uint32_t>(key)));
  // Where the element goes: 0 front, 1 end, 2 after x, 3 before x.
  int where = 1;
  int32_t x = 0;
  if (mode == 1)
    where = link[3] == 0 ? 0 : 1;
  else if (mode == 3)
    where = link[4] == 0 ? 0 : 1;
  else if (mode == 2) {
    x = link[3];
    if (x != 0 && el_slotok(rec, x) && el_hdrp(rec, x)[EH_OWNER] == o)
      where = link[4] == -1 ? 2 : 3;
  }
  if (ent[ME_FIRST] == 0) {
    h[EH_PREV] = o;
    h[EH_NEXT] = o;
    ent[ME_FIRST] = ent[ME_LAST] = e.off;
  } else if (where == 0) {
    int32_t f = ent[ME_FIRST];
    h[EH_PREV] = o;
    h[EH_NEXT] = f;
    if (el_slotok(rec, f)) el_hdrp(rec, f)[EH_PREV] = e.off;
    ent[ME_FIRST] = e.off;
  } else if (where == 1) {
    int32_t l = ent[ME_LAST];
    h[EH_PREV] = l;
    h[EH_NEXT] = o;
    if (el_slotok(rec, l)) el_hdrp(rec, l)[EH_NEXT] = e.off;
    ent[ME_LAST] = e.off;
  } else if (where == 2) {
    int32_t* xh = el_hdrp(rec, x);
    int32_t nx = xh[EH_NEXT];
    h[EH_PREV] = x;
    h[EH_NEXT] = nx;
    if (nx == o)
      ent[ME_LAST] = e.off;
    else if (el_slotok(rec, nx))
      el_hdrp(rec, nx)[EH_PREV] = e.off;
    xh[EH_NEXT] = e.off;
  } else {
    int32_t* xh = el_hdrp(rec, x);
    int32_t pv = xh[EH_PREV];
    h[EH_NEXT] = x;
    h[EH_PREV] = pv;
    if (pv == o)
      ent[ME_FIRST] = e.off;
    else if (el_slotok(rec, pv))
      el_hdrp(rec, pv)[EH_NEXT] = e.off;
    xh[EH_PREV] = e.off;
  }
  md_markrec(orec);
  status = 0;
}

void el_chainlink(const int32_t& mode, const ELEM_REF& e, const int32_t* link, int32_t& status) {
  mf_upg_view(mode, e, link, status);
}

void mf_kindbit(const int32_t& k, int32_t& n) {
  n = 0;
  if (k < 0 || k > 31 || md_curhdl() == MD_SLOT_ALIAS) return;
  for (int w = MF_CA_KINDMASK1; w <= MF_CA_KINDMASK2; ++w)
    if (((static_cast<uint32_t>(mf_ca.w[w]) >> k) & 1u) != 0) ++n;
}

int32_t mf_txttest(const ELEM_REF& e) {
  const int32_t* h = el_hdrc(e);
  const int32_t kind = el_sext(word_bits(static_cast<uint32_t>(h[EH_KIND]), 16, 16), 16);
  const int32_t t = static_cast<int32_t>(static_cast<uint32_t>(h[EH_TYPE]) & 0xFFFFu);
  const int32_t s = static_cast<int32_t>((static_cast<uint32_t>(h[EH_TYPE]) >> 16) & 0xFFu);
  if (kind == 0 || kind == 6 || kind == 23 || kind >= 31) return 0;
  if (kind == 4) {
    if (t == 2000 || t == 2001) return 0;
    if (t == 2002) return s == 2 || s == 3 || s == 4 ? -1 : 0;
    return -1;
  }
  if (kind == 15) return el_refkindof(t) == 1 ? -1 : 0;
  return -1;
}

namespace {
bool close_rel(double a, double b) {
  double m = std::fmax(std::fmax(std::fabs(a), std::fabs(b)), 1.0);
  return std::fabs(a - b) / m < 1.0e-6;
}
}  // namespace

int32_t mf_cmpvec5(const double* a, const double* b) {
  for (int k = 0; k < 5; ++k)
    if (!close_rel(a[k], b[k])) return 0;
  return 1;
}

int32_t mf_cmpgeo(const double* a, const double* b) {
  // Origins within 0.01 of each other, and each pair of axes parallel or opposite.
  double d2 = 0.0;
  for (int k = 0; k < 3; ++k) d2 += (a[9 + k] - b[9 + k]) * (a[9 + k] - b[9 + k]);
  if (d2 > 0.0001) return 0;
  for (int ax = 0; ax < 3; ++ax) {
    double dot = 0.0;
    for (int k = 0; k < 3; ++k) dot += a[3 * ax + k] * b[3 * ax + k];
    if (std::fabs(std::fabs(dot) - 1.0) > 0.0001) return 0;
  }
  return 1;
}
