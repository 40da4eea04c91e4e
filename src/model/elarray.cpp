#include "model/elarray.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/memory.h"
#include "curves/blkabort.h"
#include "model/complist.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "model/walkrels.h"
#include "modelfile/mfstore.h"
#include "ui/txcopy.h"

namespace {

inline void mark(int32_t* rec) {
  md_markrec(rec);
}

// Words to add to an array so that room reaches need, in 8192-word steps. A large array
// grows by at least a quarter of its size (still in whole steps), so that a long run of
// appends grows and compacts it a logarithmic number of times, not once per 8192 words.
int64_t growth(int64_t need, int64_t room, int64_t alloc) {
  if (need <= room) return 0;
  int64_t g = ((need - room + MR_GROW - 1) / MR_GROW) * MR_GROW;
  int64_t quarter = ((alloc / 4 + MR_GROW - 1) / MR_GROW) * MR_GROW;
  return g > quarter ? g : quarter;
}

// Resizes an array of a record (address word aw, index word iw, allocated word nw) by
// grow words; false with everything unchanged when the memory service refuses.
bool grow_array(int32_t* rec, int aw, int iw, int nw, int64_t grow) {
  int64_t words = static_cast<int64_t>(rec[nw]) + grow;
  if (words > INT32_MAX / 4) return false;
  int32_t st = 0;
  int32_t a = ut_growtab(0, rec[aw], static_cast<int32_t>(4 * words), &st);
  if (a == 0) return false;
  rec[aw] = a;
  rec[iw] = md_anchoridx(static_cast<addr32>(a));
  rec[nw] = static_cast<int32_t>(words);
  return true;
}

// A header offset that names a whole header slot inside the element array in use.
bool valid_hdr(const int32_t* rec, int32_t off) {
  return el_slotok(rec, off) && int64_t{off} + EL_HDRWORDS - 1 <= rec[MR_ELEMALLOC];
}

// The header word of the block's owner that holds the block's offset src, in the order 6,
// 8, 7, and 5 while the element has a property block; nullptr when no live header owns it.
inline int32_t* owner_word(const int32_t* rec, int32_t* elem, int32_t owner, int32_t src) {
  if (elem == nullptr || !valid_hdr(rec, owner)) return nullptr;
  int32_t* h = elem + (owner - 1);
  if (h[EH_DATA] == src) return &h[EH_DATA];
  if (h[EH_REL] == src) return &h[EH_REL];
  if (h[EH_BREF] == src) return &h[EH_BREF];
  if (word_bits(static_cast<uint32_t>(h[EH_TYPE]), 30, 1) != 0 && h[EH_ID] == src) return &h[EH_ID];
  return nullptr;
}

// Value word k (0-based, raw) of an element's data block.
inline int32_t* vword(int32_t* blk, int32_t k) {
  return blk + 2 + k;
}

using elarray_detail::fitting;

bool is_double(const ELEM_REF& e) {
  return el_isdouble(e) != 0;
}

}  // namespace

void el_reserve(const int32_t& handle, const int32_t& h, const int32_t& d, int32_t& status) {
  status = 0;
  int32_t* rec = md_recptr(handle);
  if (rec == nullptr || h < 0 || d < 0) {
    status = 1;
    return;
  }
  int64_t egrown = 0;
  if (h > 0) {
    int64_t need = static_cast<int64_t>(h) + EL_HDRWORDS;
    int64_t room = static_cast<int64_t>(rec[MR_ELEMALLOC]) - rec[MR_ELEMEND];
    if (room - 1 < need) {
      // Freed headers count as room; the walk is bounded by the number of header slots.
      int32_t ent = rec[MR_FREE];
      int64_t limit = rec[MR_ELEMEND] / EL_HDRWORDS + 1;
      for (int64_t k = 0; k < limit && need > room && ent < rec[MR_ELEMEND] && valid_hdr(rec, ent);
           ++k) {
        room += EL_HDRWORDS;
        ent = el_hdrp(rec, ent)[EH_NEXT];
      }
    }
    int64_t grow = growth(need, room, rec[MR_ELEMALLOC]);
    if (grow > 0) {
      if (!grow_array(rec, MR_ELEM, MR_ELEMIDX, MR_ELEMALLOC, grow)) {
        status = -1;
        return;
      }
      egrown = grow;
    }
  }
  if (d > 0) {
    int64_t need = d;
    int64_t room = static_cast<int64_t>(rec[MR_DATAALLOC]) - rec[MR_DATAEND] - 1;
    if (need > room) {
      PAKDAT(handle, 0);
      need += 2048;
      room = static_cast<int64_t>(rec[MR_DATAALLOC]) - rec[MR_DATAEND] - 1;
    }
    int64_t grow = growth(need, room, rec[MR_DATAALLOC]);
    if (grow > 0 && !grow_array(rec, MR_DATA, MR_DATAIDX, MR_DATAALLOC, grow)) {
      // Give back the element growth of this call, so a refusal leaves the sizes as they were.
      if (egrown > 0) grow_array(rec, MR_ELEM, MR_ELEMIDX, MR_ELEMALLOC, -egrown);
      status = -1;
      return;
    }
  }
  if (h > 0 || d > 0) mark(rec);
}

void el_blkaddr(const int32_t& flags, const ELEM_REF& e, const int32_t& cur, const int32_t& n,
                int32_t& newoff, int32_t& status) {
  status = 0;
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  int32_t c = cur;
  if (h == nullptr || n < 0 || n > INT32_MAX / 2 - 4) {
    status = 1;
    return;
  }
  int32_t want = n + 2;
  // The header word that holds the block, so that its offset can be read again after a
  // compaction has moved it.
  int hw = -1;
  int32_t L = 0;
  bool atend = false;
  int64_t delta = want;
  if (c != 0) {
    const int order[4] = {EH_DATA, EH_REL, EH_BREF, EH_ID};
    for (int k : order) {
      if (k == EH_ID && word_bits(static_cast<uint32_t>(h[EH_TYPE]), 30, 1) == 0) continue;
      if (h[k] == c) {
        hw = k;
        break;
      }
    }
    int32_t end = rec[MR_DATAEND];
    if (hw < 0 || c < 1 || c >= end) {
      status = 1;
      return;
    }
    int32_t* b = md_datw(rec, c);
    L = b[0];
    if (L < 2 || static_cast<int64_t>(c) + L > end || b[1] != e.off) {
      status = 1;
      return;
    }
    atend = c + L == end;
    delta = n == 0 && flags < 2 ? -L : static_cast<int64_t>(want) - L;
  }
  if (delta > 0) {
    int32_t need = static_cast<int32_t>(atend ? delta : want);
    el_reserve(e.hdl, 0, need, status);
    if (status != 0) return;
    h = el_hdrw(e, &rec);
    if (hw >= 0) c = h[hw];
  }
  int32_t* b = c != 0 ? md_datw(rec, c) : nullptr;
  int32_t out = c;
  if (atend) {
    if (delta > 0 && (flags & 1) != 0)
      std::memset(md_datw(rec, rec[MR_DATAEND]), 0, 4u * static_cast<uint32_t>(delta));
    rec[MR_DATAEND] += static_cast<int32_t>(delta);
    if (n == 0 && flags < 2)
      out = 0;
    else
      b[0] = want;
  } else if (c != 0 && delta < 0) {
    if (n == 0 && flags < 2) {
      b[1] = 0;
      out = 0;
    } else {
      b[0] = want;
      b[want] = static_cast<int32_t>(-delta);
      if (-delta > 1) b[want + 1] = 0;
    }
  } else if (c != 0 && delta == 0) {
    out = c;
  } else {
    int32_t at = rec[MR_DATAEND];
    int32_t* nb = md_datw(rec, at);
    nb[0] = want;
    if ((flags & 1) != 0) {
      int32_t oldlen = b != nullptr ? L : 2;
      if (b != nullptr)
        std::memcpy(nb + 1, b + 1, 4u * static_cast<uint32_t>(oldlen - 1));
      else
        nb[1] = e.off;
      if (want > oldlen) std::memset(nb + oldlen, 0, 4u * static_cast<uint32_t>(want - oldlen));
    } else {
      nb[1] = e.off;
    }
    if (b != nullptr) b[1] = 0;
    out = at;
    rec[MR_DATAEND] += want;
  }
  mark(rec);
  newoff = out;
}

void el_datresize(const int32_t& mode, const ELEM_REF& e, const int32_t& n, int32_t& status) {
  int32_t* h = el_hdrw(e);
  if (h == nullptr) {
    status = 1;
    return;
  }
  int32_t cur = h[EH_DATA], out = cur;
  el_blkaddr(mode + 2, e, cur, n, out, status);
  if (status == 0) el_hdrw(e)[EH_DATA] = out;
}

void el_setdata(const ELEM_REF& e, const int32_t& n, const int32_t* values, int32_t& status) {
  status = 0;
  el_datresize(0, e, n, status);
  if (status == 0) el_putwords(e, n, 0, values);
}

void PAKDAT(const int32_t& handle, const int32_t& /*mode*/) {
  int32_t* rec = md_recptr(handle);
  if (rec == nullptr || rec[MR_DATA] == 0) return;
  int32_t end = rec[MR_DATAEND];
  if (end > rec[MR_DATAALLOC] + 1) end = rec[MR_DATAALLOC] + 1;
  // Nothing in the walk reserves room, so both arrays stay where they are: resolve them
  // once. data[k - 1] is data word k; elem[o - 1] is word 0 of the header at offset o.
  int32_t* data = md_datw(rec, 1);
  int32_t* elem = rec[MR_ELEM] != 0 ? el_hdrp(rec, 1) : nullptr;
  int32_t src = 1, dst = 1;
  // Kept blocks that lie end to end in the source are moved together: the run starts at
  // source offset run_src and goes to run_dst; run_len words are pending.
  int32_t run_src = 0, run_dst = 0, run_len = 0;
  auto flush = [&]() {
    int32_t* to = data + (run_dst - 1);
    const int32_t* from = data + (run_src - 1);
    if (run_len > 32) {
      std::memmove(to, from, 4u * static_cast<uint32_t>(run_len));
    } else {
      // Short runs are copied front to back in line: the destination lies below the
      // source, so a forward copy is safe where they overlap.
      for (int32_t k = 0; k < run_len; ++k) to[k] = from[k];
    }
    run_len = 0;
  };
  while (src < end) {
    int32_t* b = data + (src - 1);
    // The walk hops from length word to length word, so the processor cannot run ahead
    // on its own: fetch the words a few cache lines on early.
    __builtin_prefetch(b + 128);
    int32_t L = b[0];
    // Every block's length is tested before it is used: a length of 0 or less would
    // never advance the walk, one past the end would read outside the array.
    if (L < 1 || (L >= 2 && static_cast<int64_t>(src) + L > end)) {
      flush();
      int32_t flag = 0;
      blk_abort("PAKDAT", 5, flag);
      return;
    }
    if (L == 1 || b[1] == 0) {
      // Dropped: a pending run cannot grow across it.
      flush();
    } else if (src == dst) {
      // No free space yet: the block stays where it is.
      dst += L;
    } else {
      int32_t* ref = owner_word(rec, elem, b[1], src);
      if (ref != nullptr) {
        *ref = dst;
        if (run_len > 0 && run_src + run_len == src) {
          run_len += L;
        } else {
          flush();
          run_src = src;
          run_dst = dst;
          run_len = L;
        }
        dst += L;
      } else {
        // Owned by nobody: dropped like a free block.
        flush();
      }
    }
    src += L;
  }
  flush();
  rec[MR_DATAEND] = dst;
}

int32_t el_usedwords(const int32_t& handle) {
  const int32_t* rec = md_recptr(handle);
  if (rec == nullptr) return 0;
  int64_t used = 0;
  if (rec[MR_ELEM] != 0 && rec[MR_ELEMEND] > 1) {
    used = rec[MR_ELEMEND] - 1;
    // Freed headers are not in use; the walk is bounded by the number of header slots.
    const int64_t limit = rec[MR_ELEMEND] / EL_HDRWORDS + 1;
    int32_t ent = rec[MR_FREE];
    for (int64_t k = 0; k < limit && ent < rec[MR_ELEMEND] && valid_hdr(rec, ent); ++k) {
      used -= EL_HDRWORDS;
      ent = el_hdrp(rec, ent)[EH_NEXT];
    }
  }
  if (rec[MR_DATA] != 0) {
    int32_t end = rec[MR_DATAEND];
    if (end > rec[MR_DATAALLOC] + 1) end = rec[MR_DATAALLOC] + 1;
    const int32_t* data = md_datw(rec, 1);
    int32_t* elem = rec[MR_ELEM] != 0 ? el_hdrp(rec, 1) : nullptr;
    // The blocks that a live header refers to; a damaged length ends the walk.
    for (int32_t src = 1; src < end;) {
      const int32_t L = data[src - 1];
      if (L < 1 || static_cast<int64_t>(src) + L > end) break;
      if (L >= 2 && data[src] != 0 && owner_word(rec, elem, data[src], src) != nullptr) used += L;
      src += L;
    }
  }
  return static_cast<int32_t>(std::min<int64_t>(used, INT32_MAX));
}

int32_t el_dataidx(const ELEM_REF& e) {
  const int32_t* r = md_recptr(e.hdl);
  return r == nullptr ? 0 : r[MR_DATAIDX] + el_hdrc(e)[EH_DATA] - 1;
}

int32_t el_datlen(const ELEM_REF& e) {
  int32_t* b = el_datablk(e);
  return b == nullptr ? 0 : b[0] - 2;
}

void el_datcount(const int32_t& mode, const ELEM_REF& e, int32_t& n) {
  // The header is found once for the block and the precision bit.
  n = 0;
  const int32_t* r = md_recptr(e.hdl);
  if (r == nullptr || e.off <= 0) return;
  const int32_t* h = el_hdrp(r, e.off);
  if (h[EH_DATA] != 0) n = md_datw(r, h[EH_DATA])[0] - 2;
  if (mode == 2 && (static_cast<uint32_t>(h[EH_TYPE]) >> 31) != 0) n /= 2;
}

void el_getints(const ELEM_REF& e, const int32_t& n, const int32_t& i, int32_t* values) {
  int32_t* b = el_datablk(e);
  if (b == nullptr) return;
  const bool dbl = is_double(e);
  const int32_t m = fitting(b, n, i, dbl ? 2 : 1);
  for (int32_t k = 0; k < m; ++k) values[k] = dbl ? *vword(b, 2 * (i + k)) : *vword(b, i + k);
  for (int32_t k = m; k < n; ++k) values[k] = 0;
}

void el_getdbls(const ELEM_REF& e, const int32_t& n, const int32_t& i, double* values) {
  int32_t* b = el_datablk(e);
  if (b == nullptr) return;
  const int32_t m = fitting(b, n, i, 2);
  for (int32_t k = 0; k < m; ++k) values[k] = word_getdbl(vword(b, 2 * (i + k)));
  for (int32_t k = m; k < n; ++k) values[k] = 0.0;
}

namespace {

// The data block of e and the record of its model, found once; nullptr when there is none.
int32_t* held_block(const ELEM_REF& e, int32_t*& rec) {
  rec = md_recptr(e.hdl);
  if (rec == nullptr || e.off <= 0) return nullptr;
  const int32_t d = el_hdrp(rec, e.off)[EH_DATA];
  return d == 0 ? nullptr : md_datw(rec, d);
}

}  // namespace

void el_getwords(const ELEM_REF& e, const int32_t& n, const int32_t& i, int32_t* values) {
  int32_t* rec = nullptr;
  int32_t* b = held_block(e, rec);
  if (b == nullptr || n <= 0) return;
  const int32_t m = fitting(b, n, i, 1);
  if (m > 0) std::memcpy(values, vword(b, i), 4u * static_cast<uint32_t>(m));
  if (m < n) std::memset(values + m, 0, 4u * static_cast<uint32_t>(n - m));
}

void el_putpts(const ELEM_REF& e, const int32_t& n, const int32_t& i, const double* values) {
  int32_t st = 0;
  el_prechange(1, e, st);
  // After the change notices the header is found once for the block, the precision bit and
  // the element's kind.
  int32_t* rec = md_recptr(e.hdl);
  if (rec == nullptr || e.off <= 0) return;
  const int32_t* h = el_hdrp(rec, e.off);
  if (h[EH_DATA] == 0) return;
  int32_t* b = md_datw(rec, h[EH_DATA]);
  const bool dbl = (static_cast<uint32_t>(h[EH_TYPE]) >> 31) != 0;
  const int32_t m = fitting(b, n, i, dbl ? 2 : 1);
  if (dbl) {
    for (int32_t k = 0; k < m; ++k) word_putdbl(vword(b, 2 * (i + k)), values[k]);
  } else {
    for (int32_t k = 0; k < m; ++k) word_putflt(vword(b, i + k), static_cast<float>(values[k]));
  }
  if (el_sext(word_bits(static_cast<uint32_t>(h[EH_KIND]), 16, 16), 16) != 6) mark(rec);
}

void el_putints(const ELEM_REF& e, const int32_t& n, const int32_t& i, const int32_t* values) {
  int32_t st = 0;
  if (el_gettype(e) != 21) el_prechange(1, e, st);
  int32_t* rec = nullptr;
  if (el_hdrw(e, &rec) == nullptr) return;
  int32_t* b = el_datablk(e);
  if (b == nullptr) return;
  const bool dbl = is_double(e);
  const int32_t m = fitting(b, n, i, dbl ? 2 : 1);
  if (dbl) {
    for (int32_t k = 0; k < m; ++k) {
      *vword(b, 2 * (i + k)) = values[k];
      *vword(b, 2 * (i + k) + 1) = 0;
    }
  } else if (m > 0) {
    std::memcpy(vword(b, i), values, 4u * static_cast<uint32_t>(m));
  }
  mark(rec);
}

void el_putdbls(const ELEM_REF& e, const int32_t& n, const int32_t& i, const double* values) {
  int32_t st = 0;
  el_prechange(1, e, st);
  int32_t* rec = nullptr;
  if (el_hdrw(e, &rec) == nullptr) return;
  int32_t* b = el_datablk(e);
  if (b == nullptr) return;
  const int32_t m = fitting(b, n, i, 2);
  for (int32_t k = 0; k < m; ++k) word_putdbl(vword(b, 2 * (i + k)), values[k]);
  mark(rec);
}

void el_putwords(const ELEM_REF& e, const int32_t& n, const int32_t& i, const int32_t* values) {
  int32_t* rec = nullptr;
  int32_t* b = held_block(e, rec);
  if (b == nullptr) return;
  const int32_t m = fitting(b, n, i, 1);
  if (m > 0) std::memmove(vword(b, i), values, 4u * static_cast<uint32_t>(m));
  mark(rec);
}

void el_cvtprec(const int32_t& flags, const int32_t& n, const double* srcd, const int32_t* srcw,
                double* dstd, int32_t* dstw) {
  if (n <= 0) return;
  bool sd = (flags & 1) != 0, dd = (flags & 2) != 0;
  if (!sd && dd) {
    for (int32_t k = 0; k < n; ++k) dstd[k] = static_cast<double>(word_getflt(srcw + k));
  } else if (sd && !dd) {
    for (int32_t k = 0; k < n; ++k) word_putflt(dstw + k, static_cast<float>(srcd[k]));
  } else if (sd) {
    std::memmove(dstd, srcd, 8u * static_cast<uint32_t>(n));
  } else {
    std::memmove(dstw, srcw, 4u * static_cast<uint32_t>(n));
  }
}

void el_prechange(const int32_t& mode, const ELEM_REF& e, int32_t& status) {
  status = 0;
  int32_t count = 0;
  if (mf_deptrack != 0) {
    el_relcount(e, count);
    for (int32_t p = 0; p < count; ++p) {
      ELEM_REF r{0, 0};
      el_getrels(e, 1, p, &r);
      int32_t f6 = 0;
      el_getbit(r, 6, f6);
      if (r.off != 0 && f6 == 1) {
        el_walkrels(mode, e, status);
        break;
      }
    }
  }
  if (el_getbit12(e) != 0) {
    el_vsnotice(mode, e, status);
    return;
  }
  if (mf_deptrack == 0) {
    el_relcount(e, count);
    for (int32_t p = 0; p < count; ++p) {
      ELEM_REF r{0, 0};
      el_getrels(e, 1, p, &r);
      if (r.off != 0 && el_getbit12(r) != 0) {
        el_vsnotice(mode, r, status);
        return;
      }
    }
  }
}

void el_getcomp(const ELEM_REF& e, const int32_t& n, ELEM_REF& ref, int32_t& status) {
  ref = ELEM_REF{e.hdl, 0};
  status = -1;
  int32_t len = el_datlen(e);
  int32_t* b = el_datablk(e);
  if (b == nullptr) return;
  if (n != -1) {
    if (n >= 1 && n <= len) {
      ref.off = *vword(b, n - 1);
      if (ref.off != 0) status = 0;
    }
    return;
  }
  for (int32_t p = len; p >= 1; --p) {
    int32_t w = *vword(b, p - 1);
    if (w != 0) {
      ref.off = w;
      status = p;
      return;
    }
  }
}

int32_t el_tabword(const int32_t& k) {
  static constexpr int8_t kTab[42] = {0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0,
                                      0, 3, 3, 0, 0, 0, 2, 1, 1, 0, 0, 0, 0, 0,
                                      0, 0, 3, 2, 2, 2, 0, 0, 0, 0, 0, 0, 2, 2};
  return k >= 0 && k < 42 ? kTab[k] : 0;
}

void el_readtext(const ELEM_REF& e, int32_t& kind, int32_t& form, TEXT16* text, int32_t& bytes,
                 int32_t& count) {
  int32_t pair[2] = {0, 0}, bits = 0;
  int32_t arg[2] = {e.hdl, e.off};
  el_relbits(0, arg, pair, bits);
  int32_t* b = el_datablk(e);
  if ((bits & 4) == 0 || b == nullptr || el_datlen(e) < 1) {
    kind = form = bytes = count = 0;
    text[0] = TX_END;
    return;
  }
  int32_t w0 = *vword(b, 0);
  kind = w0 >> 16;
  form = static_cast<int16_t>(w0 & 0xFFFF) / 256;
  int32_t n = el_datlen(e) - 1;
  if (n > 129) n = 129;
  bytes = 4 * n;
  if (form == 0 || n == 0) {
    text[0] = TX_END;
  } else {
    // The words hold the units in their stored byte order.
    TEXT16 units[2 * 129];
    for (int32_t k = 0; k < n; ++k) std::memcpy(units + 2 * k, vword(b, 1 + k), 4);
    if (form == 1) {
      if (units[2 * n - 1].is_end()) bytes = 4 * (n - 1) + 2;
      tx_copyn(bytes / 2, units, text);
    } else {
      std::memcpy(text, units, sizeof(TEXT16) * 2u * static_cast<uint32_t>(n));
    }
  }
  count = 0;
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  if (h != nullptr && h[EH_REL] >= 1 && h[EH_REL] < rec[MR_DATAEND]) {
    int32_t* rl = md_datw(rec, h[EH_REL]);
    for (int32_t k = rl[0] - 2; k >= 1; --k)
      if (rl[1 + k] != 0) {
        count = k;
        break;
      }
  }
}

void el_cpyvals(const int32_t& overlap, const int32_t& n, const int32_t* src, int32_t* dst) {
  if (n <= 0) return;
  if (overlap != 0) {
    for (int32_t k = n - 1; k >= 0; --k) dst[k] = src[k];
  } else {
    std::memmove(dst, src, 4u * static_cast<uint32_t>(n));
  }
}

void el_putblock(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& n,
                 const int32_t* values, int32_t& status) {
  if (n < 0) {
    status = 3;
    return;
  }
  int32_t p = 0;
  el_dsubfind(e, code, sub, p, status);
  if (status != 0) return;
  int32_t* b = el_datablk(e);
  int32_t S = static_cast<int32_t>(static_cast<uint32_t>(*vword(b, p)) & 0xFFFFu);
  int32_t form = static_cast<int32_t>(static_cast<uint32_t>(*vword(b, p + 1)) & 0xFFu);
  int32_t cap = S - 2, need = n;
  if (form == 2) {
    cap = S - 3;
    need = (n + 1) / 2;
  }
  if (need > cap) {
    int32_t pos = 0;
    el_dsubins(e, 4, p + S - 1, need - cap, pos, status);
  } else if (need < cap) {
    el_dsubdel(e, 4, p + S - (cap - need), cap - need, status);
  }
  if (status != 0) return;
  el_dsubfind(e, code, sub, p, status);
  if (status != 0) return;
  b = el_datablk(e);
  uint32_t w0 = static_cast<uint32_t>(*vword(b, p)) & 0xFFFF0000u;
  if (form != 2) {
    *vword(b, p) = static_cast<int32_t>(w0 | static_cast<uint32_t>(need + 2));
    if (n > 0) std::memmove(vword(b, p + 2), values, 4u * static_cast<uint32_t>(n));
  } else {
    *vword(b, p) = static_cast<int32_t>(w0 | static_cast<uint32_t>(need + 3));
    *vword(b, p + 2) = n;
    for (int32_t k = 0; k < need; ++k) {
      uint32_t lo = static_cast<uint32_t>(values[2 * k]) & 0xFFFFu;
      uint32_t hi = 2 * k + 1 < n ? static_cast<uint32_t>(values[2 * k + 1]) & 0xFFFFu : 0u;
      *vword(b, p + 3 + k) = static_cast<int32_t>(lo | (hi << 16));
    }
  }
}
