#include "modelfile/io/mfswap.h"

#include <set>

#include "base/fileunit.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "modelfile/io/mfcheck.h"
#include "modelfile/mfhdr.h"

namespace {

// The values of one block (word 2 on), every operation clamped to them.
struct Vals {
  int32_t* v = nullptr;
  int32_t n = 0;  // value count L - 2

  bool range(int64_t k, int64_t& cnt) const {
    if (v == nullptr || k < 0 || k >= n || cnt <= 0) return false;
    if (k + cnt > n) cnt = n - k;
    return true;
  }
  void pairs(int64_t cnt, int64_t k) const {
    if (range(k, cnt)) mf_swappairs(static_cast<int32_t>(cnt), v + k);
  }
  void bytes(int64_t cnt, int64_t k) const {
    if (range(k, cnt)) ut_swap4(static_cast<int32_t>(cnt), v + k, v + k);
  }
  void halves(int64_t cnt, int64_t k) const {
    if (range(k, cnt)) mf_swaphalves(static_cast<int32_t>(cnt), v + k, v + k);
  }
  int32_t at(int64_t k) const { return k >= 0 && k < n ? v[k] : 0; }
};

// The block at data offset off of a model; empty when there is none.
Vals block_at(const int32_t* rec, int32_t off) {
  Vals b;
  if (rec == nullptr || off < 1 || off >= rec[MR_DATAEND]) return b;
  int32_t* w = md_datw(rec, off);
  if (w[0] < 2 || int64_t{off} + w[0] > rec[MR_DATAEND]) return b;
  b.v = w + 2;
  b.n = w[0] - 2;
  return b;
}

int32_t lo16s(int32_t w) {
  return static_cast<int16_t>(static_cast<uint32_t>(w) & 0xFFFFu);
}
int32_t lo16(int32_t w) {
  return static_cast<int32_t>(static_cast<uint32_t>(w) & 0xFFFFu);
}
int32_t hi16(int32_t w) {
  return static_cast<int32_t>(static_cast<uint32_t>(w) >> 16);
}

void below5001(const Vals& b, int32_t T, int32_t S, bool D, int32_t level) {
  const int64_t L = int64_t{b.n} + 2;
  if (D) {
    if (T == 21) {
      b.pairs(L - 4, 2);
    } else if (T == 2001 || T == 2002 || T == 2005) {
      b.pairs(L - 4, 0);
    } else if (T == 2010) {
      b.pairs(12, 8);
      for (int64_t p = 20; p + 2 <= b.n;) {
        int64_t n = 2 * int64_t{lo16s(b.v[p])} - 2;
        if (n < 0) break;
        b.pairs(n, p + 2);
        p += 2 + n;
      }
    } else if (T == 2004) {
      b.pairs(4, 4);
      b.pairs(L - 14, 12);
    } else if (T == 2003) {
      b.pairs(12, 0);
      b.bytes(10, 12);
    } else if (T == 1002) {
      b.bytes(L - 20, 18);
    } else if (T == 3009 && S == 2) {
      b.pairs(4, 0);
      if (L - 8 > 0) b.pairs(L - 8, 6);
    } else {
      b.pairs(L - 2, 0);
    }
    return;
  }
  switch (T) {
    case 1002:
      b.bytes(L - 11, 9);
      break;
    case 3008: {
      int32_t k = (b.at(0) >> 8) & 0xFF;
      if (k == 1) b.bytes(L - 3, 1);
      if (k == 5) b.pairs(L - 3, 1);
      break;
    }
    case 2050:
      if (b.at(4) != 0 || S == 4) b.bytes(L - 9, 7);
      break;
    case 4502:
      b.bytes(L - 2, 0);
      break;
    case 3009:
      if (S == 33) {
        b.bytes(L - 2, 0);
      } else if (S == 34) {
        int32_t k = b.at(0);
        if (k == 4) b.bytes(L - 7, 5);
        if (k == 6) b.bytes(L - 6, 4);
        if (k == 8) b.bytes(L - 8, 6);
      }
      break;
    case 4700:
    case 3101:
      b.bytes(L - 3, 1);
      break;
    case 2003:
      b.bytes(5, 6);
      break;
    case 3001:
      b.bytes(18, 10);
      break;
    case 2012:
      b.pairs(4, 0);
      for (int64_t p = 4; p + 8 <= b.n && b.v[p] != 0;) {
        int64_t n = 2 * int64_t{b.v[p + 3]};
        if (n <= 0) break;
        b.pairs(n, p + 8);
        p += 8 + n;
      }
      break;
    case 3002:
      if (S == 0 && level <= 5)
        for (int64_t k = 0; k < L - 2; k += 2) b.bytes(1, k);
      break;
    default:
      break;
  }
}

void typeinfo(const Vals& b) {
  if (b.n + 2 < 7) return;
  int64_t p = hi16(b.v[3]);
  int32_t count = lo16(b.v[3]);
  for (int32_t i = 0; i < count && p >= 0 && p < b.n; ++i) {
    int32_t n = lo16(b.v[p]);
    if (n < 1) break;
    int32_t kind = b.at(p + 1) & 0xFF;
    if (kind == 1 || kind == 7) {
      b.bytes(n - 3, p + 3);
    } else if (kind == 6) {
      b.pairs(n - 2, p + 2);
    } else if (hi16(b.v[p]) == 201) {
      b.bytes(lo16(b.at(p + 4)), p + 5 + lo16(b.at(p + 3)));
    }
    p += n;
  }
}

}  // namespace

void mf_swappairs(const int32_t& n, int32_t* words) {
  for (int32_t k = 0; k + 1 < n; k += 2) {
    int32_t t = words[k];
    words[k] = words[k + 1];
    words[k + 1] = t;
  }
}

void mf_swaphalves(const int32_t& n, const int32_t* from, int32_t* to) {
  for (int32_t k = 0; k < n; ++k) {
    uint32_t w = static_cast<uint32_t>(from[k]);
    to[k] = static_cast<int32_t>((w << 16) | (w >> 16));
  }
}

void mf_subrange(const ELEM_REF& ref, int32_t& first, int32_t& count, int32_t& status) {
  const int32_t* rec = md_recptr(ref.hdl);
  Vals b = mf_liveref(ref) ? block_at(rec, el_hdrp(rec, ref.off)[EH_DATA]) : Vals{};
  if (b.v == nullptr || b.n + 2 < 7) {
    status = 1;
    return;
  }
  first = hi16(b.v[3]);
  count = lo16(b.v[3]);
  status = 0;
}

void mf_rdseg(const ELEM_REF& ref, const int32_t* header) {
  const int32_t* rec = md_recptr(ref.hdl);
  Vals b = block_at(rec, header[EH_DATA]);
  if (b.v == nullptr) return;
  const uint32_t w0 = static_cast<uint32_t>(header[EH_TYPE]);
  const int32_t T = static_cast<int32_t>(w0 & 0xFFFFu);
  const int32_t S = static_cast<int32_t>((w0 >> 16) & 0xFFu);
  const bool D = (w0 >> 31) != 0;
  const int64_t L = int64_t{b.n} + 2;
  if (T >= 1 && T < 5001) {
    below5001(b, T, S, D, rec[MR_LEVEL]);
  } else if (T >= 10000 && T <= 19999) {
    if (!D) return;
    if (T == 19000) b.pairs(L - 4, 0);
    else if (T == 14000 || T == 14010) b.pairs(L - 4, 1);
    else b.pairs(L - 2, 0);
  } else if (T >= 20000 && T <= 24999) {
    typeinfo(b);
  }
}

void mf_rdseg2(const int32_t& handle, const int32_t* header) {
  const int32_t* rec = md_recptr(handle);
  if (rec == nullptr || header[EH_ID] < 1 || header[EH_ID] >= rec[MR_DATAEND]) return;
  int32_t* w = md_datw(rec, header[EH_ID]);
  const int64_t len = w[0];
  if (len < 2 || header[EH_ID] + len > rec[MR_DATAEND]) return;
  // Word positions inside the block; each sub-record is at least one word long.
  auto op = [&](int kind, int64_t p, int64_t cnt) {
    if (cnt <= 0 || p >= len) return;
    if (p + cnt > len) cnt = len - p;
    if (kind == 0) ut_swap4(static_cast<int32_t>(cnt), w + p, w + p);
    if (kind == 1) mf_swappairs(static_cast<int32_t>(cnt), w + p);
    if (kind == 2) mf_swaphalves(static_cast<int32_t>(cnt), w + p, w + p);
  };
  for (int64_t p = 4; p < len;) {
    int32_t code = hi16(w[p]);
    int64_t n = lo16(w[p]);
    if (n < 1) break;
    if (code == 3 || code == 4) {
      op(0, p + 1, n - 1);
    } else if (code == 8 || code == 9) {
      op(1, p + 1, n - 1);
    } else if (code > 10 && p + 1 < len) {
      int32_t sub = lo16(w[p + 1]);
      if (sub == 1 || sub == 7) op(0, p + 2, n - 2);
      else if (sub == 2 && code == 36000) op(2, p + 2, n - 2);
      else if (sub == 6) op(1, p + 2, n - 2);
    }
    p += n;
  }
}

void mf_fixlen(const int32_t& handle, int32_t& status) {
  (void)status;
  ELEM_REF list{handle, 0};
  int32_t st = 0;
  md_rootent19(handle, list, st);
  if (st != 0 || !mf_liveref(list)) return;
  const int32_t* rec = md_recptr(handle);
  int32_t len = el_datlen(list);
  std::set<int32_t> seen;
  for (int32_t k = 2; k <= len; ++k) {
    ELEM_REF e{handle, 0};
    el_getcomp(list, k, e, st);
    if (st != 0 || !mf_liveref(e) || !seen.insert(e.off).second) continue;
    const int32_t* h = el_hdrp(rec, e.off);
    Vals b = block_at(rec, h[EH_DATA]);
    if (b.v == nullptr) continue;
    const int64_t L = int64_t{b.n} + 2;
    switch (h[EH_TYPE] & 0xFFFF) {
      case 5014:
        b.bytes(L - 2, 0);
        break;
      case 5017:
        b.bytes(131, 1);
        break;
      case 5018: {
        const int at[6][2] = {{8, 0}, {4, 12}, {8, 51}, {4, 63}, {4, 102}, {4, 107}};
        for (auto& a : at) b.bytes(a[0], a[1]);
        break;
      }
      case 5020: {
        int64_t c = b.at(0);
        for (int64_t r = 0; r < c && 1 + 15 * r < b.n; ++r) b.bytes(13, 1 + 15 * r);
        break;
      }
      case 5021:
        for (int64_t r = 0; 54 * (r + 1) <= L - 2; ++r) {
          b.bytes(4, 54 * r);
          b.bytes(18, 54 * r + 10);
          b.bytes(20, 54 * r + 33);
        }
        break;
      case 5024:
        for (int64_t r = 0; 11 * (r + 1) <= L - 2; ++r) b.bytes(4, 11 * r);
        break;
      default:
        break;
    }
  }
}

void mf_rdsegs(const int32_t& handle, int32_t& status) {
  int32_t* rec = md_recptr(handle);
  if (rec == nullptr || rec[MR_ELEM] == 0 || rec[MR_DATA] == 0) {
    status = 80;
    return;
  }
  int32_t ne = rec[MR_ELEMEND], nd = rec[MR_DATAEND];
  if (ne < 0 || nd < 0 || ne > rec[MR_ELEMALLOC] + 1 || nd > rec[MR_DATAALLOC] + 1) {
    status = 80;
    return;
  }
  int32_t* ea = el_hdrp(rec, 1);
  int32_t* da = md_datw(rec, 1);
  ut_swap4(ne < rec[MR_ELEMALLOC] ? ne : rec[MR_ELEMALLOC], ea, ea);
  ut_swap4(nd < rec[MR_DATAALLOC] ? nd : rec[MR_DATAALLOC], da, da);
  mf_validate(handle, status);
  for (int32_t off = 1; status == 0 && off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    const int32_t* h = el_hdrp(rec, off);
    mf_rdseg(ELEM_REF{handle, off}, h);
    if (((static_cast<uint32_t>(h[EH_TYPE]) >> 30) & 1u) != 0) mf_rdseg2(handle, h);
  }
  if (status == 0) mf_fixlen(handle, status);
}
