#include "model/propblk.h"

#include <cstring>

#include "model/complist.h"
#include "model/delete.h"
#include "model/geom.h"
#include "model/vsrel.h"
#include "model/weight.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupg.h"

namespace {

inline int hdrsize(uint32_t code) {
  return code >= 11 ? 2 : 1;
}

// Word 0 of the element's property block, checked against the data array in use;
// nullptr when the element has none or the offset is unusable.
int32_t* propblk(const ELEM_REF& e, int32_t** recp = nullptr, int32_t** hp = nullptr) {
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  if (recp != nullptr) *recp = rec;
  if (hp != nullptr) *hp = h;
  if (h == nullptr || word_bits(static_cast<uint32_t>(h[EH_TYPE]), 30, 1) == 0) return nullptr;
  int32_t off = h[EH_ID];
  if (off < 1 || off >= rec[MR_DATAEND]) return nullptr;
  int32_t* b = md_datw(rec, off);
  if (b[PB_LEN] < PB_FIRST || static_cast<int64_t>(off) + b[PB_LEN] > rec[MR_DATAEND])
    return nullptr;
  return b;
}

// Resizes the property block to `words` words in total, keeping its contents.
void resize_prop(const ELEM_REF& e, int32_t words, int32_t& status) {
  int32_t* h = el_hdrw(e);
  int32_t cur = h[EH_ID], out = cur;
  el_blkaddr(1 + 2, e, cur, words - 2, out, status);
  if (status == 0) el_hdrw(e)[EH_ID] = out;
}

// ---- Sectioned data blocks ----

struct Dir {
  int32_t* blk = nullptr;  // data block word 0
  int32_t nvals = 0;       // value words (L - 2)
};

bool dir_of(const ELEM_REF& e, Dir& d) {
  d.blk = el_datablk(e);
  if (d.blk == nullptr || d.blk[0] < 7) return false;
  d.nvals = d.blk[0] - 2;
  return true;
}

inline int32_t* val(const Dir& d, int32_t k) {
  return d.blk + 2 + k;
}
inline int32_t secpos(const Dir& d, int32_t s) {
  return static_cast<int32_t>(static_cast<uint32_t>(*val(d, s - 1)) >> 16);
}
inline int32_t seccnt(const Dir& d, int32_t s) {
  return static_cast<int32_t>(static_cast<uint32_t>(*val(d, s - 1)) & 0xFFFFu);
}
inline void setsec(const Dir& d, int32_t s, int32_t pos, int32_t cnt) {
  *val(d, s - 1) = static_cast<int32_t>((static_cast<uint32_t>(pos) << 16) |
                                        (static_cast<uint32_t>(cnt) & 0xFFFFu));
}

int32_t secsize(const Dir& d, int32_t s) {
  int32_t pos = secpos(d, s);
  if (pos == 0) return 0;
  int32_t cnt = seccnt(d, s);
  switch (s) {
    case 1:
      return cnt + 2;
    case 2:
      return cnt;
    case 3:
      return 5 * cnt;
    case 4: {
      int32_t end = secpos(d, 5) != 0 ? secpos(d, 5) : d.nvals;
      return end > pos ? end - pos : 0;
    }
    default:
      return cnt;
  }
}

// First entry position and entry count of the member table, bounded by the block.
bool table_of(const ELEM_REF& e, Dir& d, int32_t& pos, int32_t& count) {
  if (!dir_of(e, d)) return false;
  pos = secpos(d, 3);
  if (pos == 0) return false;
  count = seccnt(d, 3);
  if (pos + ME_WORDS * static_cast<int64_t>(count) > d.nvals)
    count = pos < d.nvals ? (d.nvals - pos) / ME_WORDS : 0;
  return true;
}

}  // namespace

// ---- Property blocks -------------------------------------------------------------

int32_t el_subfind(const int32_t* block, const int32_t& code, const int32_t& sub, int32_t& form,
                   int32_t& count, int32_t& fsub) {
  int32_t end = block[PB_LEN];
  int32_t pos = PB_FIRST;
  uint32_t want = static_cast<uint32_t>(code);
  while (pos < end) {
    uint32_t w0 = static_cast<uint32_t>(block[pos]);
    uint32_t c = w0 >> 16;
    int32_t len = static_cast<int32_t>(w0 & 0xFFFFu);
    // A length that would not advance past the header or that runs past the block ends
    // the walk: the sub-record is damaged.
    if (c < 2 || len < hdrsize(c) || static_cast<int64_t>(pos) + len > end) return 0;
    if (c == want) {
      bool hit = c <= 10;
      if (!hit) {
        uint32_t s = static_cast<uint32_t>(block[pos + 1]) >> 16;
        hit = sub == -1 || s == (static_cast<uint32_t>(sub) & 0xFFFFu);
      }
      if (hit) {
        count = len - hdrsize(c);
        if (c >= 11) {
          form = static_cast<int32_t>(static_cast<uint32_t>(block[pos + 1]) & 0xFFFFu);
          fsub = static_cast<int32_t>(static_cast<uint32_t>(block[pos + 1]) >> 16);
        } else {
          form = 0;
          fsub = 0;
        }
        return pos;
      }
    }
    pos += len;
  }
  return 0;
}

int32_t el_findsub(const ELEM_REF& e, const int32_t& code, const int32_t& sub, int32_t& form,
                   int32_t& count, int32_t& fsub, int32_t& status) {
  if (code < 2) {
    status = 3;
    return 0;
  }
  int32_t* b = propblk(e);
  int32_t pos = b != nullptr ? el_subfind(b, code, sub, form, count, fsub) : 0;
  status = pos != 0 ? 0 : 1;
  return pos;
}

void el_propget_v(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& n,
                  const int32_t& start, int32_t& form, void* values, int32_t& nread,
                  int32_t& status) {
  nread = 0;
  if (code < 2 || n < 1) {
    status = 3;
    return;
  }
  // The block is found once, for the search and the copy.
  int32_t count = 0, fsub = 0;
  int32_t* b = propblk(e);
  const int32_t pos = b != nullptr ? el_subfind(b, code, sub, form, count, fsub) : 0;
  status = pos != 0 ? 0 : 1;
  if (status != 0) return;
  if (start < 0 || start >= count) {
    status = 3;
    return;
  }
  int32_t k = n < count - start ? n : count - start;
  std::memcpy(values, b + pos + hdrsize(static_cast<uint32_t>(code)) + start,
              4u * static_cast<uint32_t>(k));
  nread = k;
}

void el_propget(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& n,
                const int32_t& start, int32_t& form, int32_t* values, int32_t& nread,
                int32_t& status) {
  el_propget_v(e, code, sub, n, start, form, values, nread, status);
}

void el_putsub(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& form,
               const int32_t& n, const int32_t* values, int32_t& status) {
  if (code < 2 || n < 0) {
    status = 3;
    return;
  }
  if (el_hdrw(e) == nullptr) {
    status = 1;
    return;
  }
  if (code == 12 || code == 13 || code == 19 || code == 21) {
    int32_t kb = 0;
    mf_kindbit(1, kb);
    if (kb != 0) {
      int32_t m = code == 13 ? 1 : code == 12 ? 4 : n / 2 + 1;
      int32_t saved = (md_ctl.curpage << 8) | (md_ctl.curmdl & 255);
      md_select(e.hdl);
      int32_t info[10] = {3009, 4, 0, 0, 0, 0, 0, 0, 0, 0};
      int32_t st = 0;
      md_addsize(info, m, nullptr, st);
      md_select(saved);
      if (st != 0) {
        status = st;
        return;
      }
    }
  }
  int32_t f = 0, cnt = 0, fs = 0, st = 0;
  if (el_findsub(e, code, sub, f, cnt, fs, st) != 0) {
    status = 2;
    return;
  }
  el_putsubnew(e, code, sub, form, n, values, status);
}

void el_putsub_v(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& form,
                 const int32_t& n, const void* values, int32_t& status) {
  el_putsub(e, code, sub, form, n, static_cast<const int32_t*>(values), status);
}

void el_subset(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& form,
               const int32_t& n, const int32_t* values, int32_t& status) {
  if (code < 3 || n < 0 || n > 0xFFFF - 2) {
    status = 3;
    return;
  }
  int32_t f = 0, old = 0, fs = 0;
  int32_t pos = el_findsub(e, code, sub, f, old, fs, status);
  if (status != 0) return;
  int hs = hdrsize(static_cast<uint32_t>(code));
  int32_t* b = propblk(e);
  int32_t blen = b[PB_LEN];
  int32_t oldlen = old + hs, newlen = n + hs;
  if (n > old) {
    int32_t d = n - old;
    resize_prop(e, blen + d, status);
    if (status != 0) return;
    b = propblk(e);
    std::memmove(b + pos + newlen, b + pos + oldlen,
                 4u * static_cast<uint32_t>(blen - pos - oldlen));
    b[PB_LEN] = blen + d;
  }
  b[pos] =
      static_cast<int32_t>((static_cast<uint32_t>(code) << 16) | static_cast<uint32_t>(newlen));
  if (hs == 2)
    b[pos + 1] = static_cast<int32_t>((static_cast<uint32_t>(sub) << 16) |
                                      (static_cast<uint32_t>(form) & 0xFFFFu));
  if (n > 0) std::memmove(b + pos + hs, values, 4u * static_cast<uint32_t>(n));
  if (code == 100) {
    int32_t st = 0;
    el_prechange(6, e, st);
    b = propblk(e);
  }
  if (n < old) {
    int32_t d = old - n;
    std::memmove(b + pos + newlen, b + pos + oldlen,
                 4u * static_cast<uint32_t>(blen - pos - oldlen));
    resize_prop(e, blen - d, status);
    if (status != 0) return;
  }
  md_markrec(md_recptr(e.hdl));
  status = 0;
}

void el_subset_v(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& form,
                 const int32_t& n, const void* values, int32_t& status) {
  el_subset(e, code, sub, form, n, static_cast<const int32_t*>(values), status);
}

void el_subcut(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& n,
               const int32_t& start, int32_t& status) {
  if (code < 2 || n < -1) {
    status = 3;
    return;
  }
  int32_t form = 0, count = 0, fs = 0;
  int32_t pos = el_findsub(e, code, sub, form, count, fs, status);
  if (status != 0) return;
  int hs = hdrsize(static_cast<uint32_t>(code));
  int32_t* b = propblk(e);
  int32_t blen = b[PB_LEN];
  int32_t len = count + hs;
  int32_t from = 0, k = 0;
  bool whole = start == -1;
  if (whole) {
    from = pos;
    k = len;
  } else if (start >= 0 && start < count) {
    from = pos + hs + start;
    k = n == -1 || n > count - start ? count - start : n;
    b[pos] = static_cast<int32_t>((static_cast<uint32_t>(b[pos]) & 0xFFFF0000u) |
                                  static_cast<uint32_t>(len - k));
  } else {
    status = 3;
    return;
  }
  std::memmove(b + from, b + from + k, 4u * static_cast<uint32_t>(blen - from - k));
  resize_prop(e, blen - k, status);
  if (status != 0) return;
  if (whole && code >= 11 && form == 10) {
    int32_t* h = el_hdrw(e);
    h[EH_ATTR] = static_cast<int32_t>(word_setbits(static_cast<uint32_t>(h[EH_ATTR]), 12, 1, 0));
    b = propblk(e);
    int32_t end = b != nullptr ? b[PB_LEN] : 0;
    for (int32_t p = PB_FIRST; p < end;) {
      uint32_t w0 = static_cast<uint32_t>(b[p]);
      uint32_t c = w0 >> 16;
      int32_t l = static_cast<int32_t>(w0 & 0xFFFFu);
      if (c < 2 || l < hdrsize(c) || static_cast<int64_t>(p) + l > end) break;
      if (c >= 11 && (static_cast<uint32_t>(b[p + 1]) & 0xFFFFu) == 10) {
        h[EH_ATTR] =
            static_cast<int32_t>(word_setbits(static_cast<uint32_t>(h[EH_ATTR]), 12, 1, 1));
        break;
      }
      p += l;
    }
  }
}

int32_t el_propword3(const ELEM_REF& e) {
  int32_t* b = propblk(e);
  return b == nullptr ? 0 : b[PB_PROPNO];
}

// ---- Sectioned data blocks --------------------------------------------------------

void el_dsubfind(const ELEM_REF& e, const int32_t& code, const int32_t& sub, int32_t& pos,
                 int32_t& status) {
  Dir d;
  if (!dir_of(e, d) || secpos(d, 4) == 0) {
    status = 1;
    return;
  }
  int32_t p = secpos(d, 4);
  int32_t end = secpos(d, 5) != 0 ? secpos(d, 5) : d.nvals;
  if (end > d.nvals) end = d.nvals;
  while (p < end) {
    uint32_t w0 = static_cast<uint32_t>(*val(d, p));
    int32_t len = static_cast<int32_t>(w0 & 0xFFFFu);
    // A damaged length ends the walk instead of looping or reading past the section.
    if (len < 2 || static_cast<int64_t>(p) + len > end) {
      status = 1;
      return;
    }
    uint32_t s = static_cast<uint32_t>(*val(d, p + 1)) >> 16;
    if ((w0 >> 16) == static_cast<uint32_t>(code) &&
        (sub == -1 || s == (static_cast<uint32_t>(sub) & 0xFFFFu))) {
      pos = p;
      status = 0;
      return;
    }
    p += len;
  }
  status = 2;
}

void el_dsubins(const ELEM_REF& e, const int32_t& s, const int32_t& p, const int32_t& n,
                int32_t& pos, int32_t& status) {
  Dir d;
  if (!dir_of(e, d)) {
    status = 1;
    return;
  }
  if (s < 1 || s > 5 || n < 0) {
    status = 2;
    return;
  }
  int32_t at = p;
  if (p == -1 || p == 0) {
    at = 5;
    int32_t last = p == -1 ? s : s - 1;
    for (int32_t k = 1; k <= last; ++k) at += secsize(d, k);
  }
  if (at < 5 || at > d.nvals || static_cast<int64_t>(d.nvals) + n > 0xFFFF) {
    status = 2;
    return;
  }
  pos = at;
  if (n == 0) {
    status = 0;
    return;
  }
  int32_t spare = secpos(d, 5) != 0 ? seccnt(d, 5) : 0;
  if (n > spare)
    el_dsubgrow(e, s, at, n, status);
  else
    el_dsubshift(e, s, at, n, status);
}

void el_dsubgrow(const ELEM_REF& e, const int32_t& s, const int32_t& p, const int32_t& n,
                 int32_t& status) {
  if (s < 1 || s > 5 || n < 1) {
    status = 2;
    return;
  }
  int32_t zero = 0;
  el_datins(1, e, n, p, &zero, status);
  if (status == 0) el_dsubfix(1, e, s, p, n);
}

void el_dsubshift(const ELEM_REF& e, const int32_t& s, const int32_t& p, const int32_t& n,
                  int32_t& status) {
  Dir d;
  if (!dir_of(e, d) || s < 1 || s > 5 || n < 1) {
    status = 2;
    return;
  }
  int32_t spos = secpos(d, 5);
  if (spos == 0 || seccnt(d, 5) < n || p < 5 || p > spos || spos + n > d.nvals) {
    status = 2;
    return;
  }
  std::memmove(val(d, p + n), val(d, p), 4u * static_cast<uint32_t>(spos - p));
  std::memset(val(d, p), 0, 4u * static_cast<uint32_t>(n));
  el_dsubfix(1, e, s, p, n);
  md_markrec(md_recptr(e.hdl));
  status = 0;
}

void el_dsubdel(const ELEM_REF& e, const int32_t& s, const int32_t& p, const int32_t& n,
                int32_t& status) {
  Dir d;
  if (!dir_of(e, d)) {
    status = 1;
    return;
  }
  if (n > d.nvals - 1 || n < 0 || p < 5 || static_cast<int64_t>(p) + n > d.nvals || s < 1 ||
      s > 5) {
    status = 1;
    return;
  }
  status = 0;
  if (n == 0) return;
  std::memmove(val(d, p), val(d, p + n), 4u * static_cast<uint32_t>(d.nvals - p - n));
  std::memset(val(d, d.nvals - n), 0, 4u * static_cast<uint32_t>(n));
  bool spare = secpos(d, 5) != 0;
  el_dsubfix(2, e, s, p, n);
  if (!spare) el_datresize(1, e, d.nvals - n, status);
  md_markrec(md_recptr(e.hdl));
}

void el_dsubcount(const ELEM_REF& e, const int32_t& s1, const int32_t& s2, int32_t& total) {
  total = 0;
  Dir d;
  if (s2 < s1 || !dir_of(e, d)) return;
  for (int32_t s = s1 < 1 ? 1 : s1; s <= s2 && s <= 5; ++s) total += secsize(d, s);
}

void el_dsubspare(const ELEM_REF& e, int32_t& pos, int32_t& count, int32_t& status) {
  Dir d;
  if (!dir_of(e, d)) {
    status = 1;
    return;
  }
  pos = secpos(d, 5);
  count = seccnt(d, 5);
  status = 0;
}

void el_dsubfix(const int32_t& mode, const ELEM_REF& e, const int32_t& s, const int32_t& p,
                const int32_t& n) {
  Dir d;
  if (!dir_of(e, d) || s < 1 || s > 5) return;
  if (mode == 1 && secpos(d, s) == 0) setsec(d, s, p, seccnt(d, s));
  if (mode == 2 && seccnt(d, s) == 0 && s > 1) setsec(d, s, 0, 0);
  for (int32_t k = s + 1; k <= 5; ++k) {
    int32_t pk = secpos(d, k);
    if (pk != 0) setsec(d, k, mode == 1 ? pk + n : pk - n, seccnt(d, k));
  }
  int32_t p5 = secpos(d, 5), c5 = seccnt(d, 5);
  if (mode == 1 && s != 5) {
    if (c5 >= n) setsec(d, 5, p5, c5 - n);
  } else if (mode == 1) {
    setsec(d, 5, p5, c5 + n);
  } else if (mode == 2 && s != 5 && p5 != 0) {
    setsec(d, 5, p5, c5 + n);
  }
}

// ---- Member table -------------------------------------------------------------

int32_t el_tabfind(const int32_t& mode, const ELEM_REF& e, const int32_t& key, int32_t& index,
                   int32_t& count) {
  index = 0;
  count = 0;
  Dir d;
  int32_t pos = 0;
  if (!table_of(e, d, pos, count)) return 0;
  if (count == 0) return 0;
  if (mode == 0) {
    index = 1;
  } else if (mode == -1) {
    index = count;
  } else {
    for (int32_t i = 1; i <= count; ++i)
      if (*val(d, pos + ME_WORDS * (i - 1)) == key) {
        index = i;
        break;
      }
  }
  return index == 0 ? 0 : pos + ME_WORDS * (index - 1);
}

void el_tabentry(const int32_t& mode, const ELEM_REF& e, const int32_t& key, int32_t& index,
                 int32_t& pos, int32_t& count) {
  pos = el_tabfind(mode, e, key, index, count);
}

void el_listnext(const ELEM_REF& e, const int32_t& key, int32_t& next, int32_t& more) {
  next = 0;
  more = 0;
  Dir d;
  int32_t pos = 0, count = 0;
  if (!table_of(e, d, pos, count) || count == 0) return;
  int32_t i = 0;
  if (key != 0) {
    for (int32_t k = 1; k <= count; ++k)
      if (*val(d, pos + ME_WORDS * (k - 1)) == key) {
        i = k;
        break;
      }
    if (i == 0) return;
  }
  if (i >= count) return;
  next = *val(d, pos + ME_WORDS * i);
  more = 1;
}

void el_delent(const ELEM_REF& e, const int32_t& key, int32_t& status) {
  int32_t index = 0, count = 0;
  int32_t pos = el_tabfind(1, e, key, index, count);
  if (pos == 0) {
    status = 1;
    return;
  }
  status = 0;
  int32_t* rec = md_recptr(e.hdl);
  int64_t limit = rec != nullptr ? rec[MR_ELEMEND] / EL_HDRWORDS + 1 : 0;
  for (int64_t k = 0; k < limit; ++k) {
    pos = el_tabfind(1, e, key, index, count);
    if (pos == 0) break;
    int32_t first = 0;
    el_getwords(e, 1, pos + ME_FIRST, &first);
    if (first < 1) break;
    int32_t st = 0;
    el_deltree(ELEM_REF{e.hdl, first}, st);
    int32_t after = 0;
    pos = el_tabfind(1, e, key, index, count);
    if (pos == 0) break;
    el_getwords(e, 1, pos + ME_FIRST, &after);
    if (after == first) break;  // the member could not be taken out: stop, never spin
  }
}

void el_freeslot(const int32_t& mode, const ELEM_REF& e, int32_t& pos) {
  int32_t n = el_datlen(e);
  int32_t skip = mode == 3 ? 2 : 0;
  int32_t* b = el_datablk(e);
  for (int32_t k = skip; b != nullptr && k < n; ++k)
    if (b[2 + k] == 0) {
      pos = k - skip + 1;
      return;
    }
  pos = (n > skip ? n - skip : 0) + 1;
}

// ---- References in data blocks ---------------------------------------------------

bool el_reflive(const ELEM_REF& r) {
  const int32_t* rec = md_recptr(r.hdl);
  // The last header word lies before the end mark; compared so that no offset overflows.
  if (!el_slotok(rec, r.off)) return false;
  return el_hdrp(rec, r.off)[EH_DATA] != 0;
}

void el_getrefs(const ELEM_REF& e, const int32_t& n, const int32_t& start, ELEM_REF* refs) {
  for (int32_t i = 0; i < n; ++i) refs[i] = ELEM_REF{0, 0};
  int32_t kind = 0, g = 0;
  el_refkind(e, kind, g);
  if (kind == 0) return;
  int32_t cnt = el_datlen(e);
  int32_t* b = el_datablk(e);
  for (int32_t i = 0; i < n; ++i) {
    int32_t k = start + i + g;
    if (k >= 0 && k < cnt) refs[i] = ELEM_REF{e.hdl, b[2 + k]};
  }
}

void el_resolveref(const ELEM_REF& e, int32_t* typepair, int32_t& count, ELEM_REF* refs,
                   int32_t& tcount, ELEM_REF& tref, int32_t& status) {
  el_gettypes(e, typepair[0], typepair[1]);
  count = 0;
  tcount = 0;
  status = 0;
  if (typepair[0] == 3018 && typepair[1] != 5) {
    int32_t type = 0, comps = 0, brefs = 0, groups = 0;
    el_memrelcnt(e, type, comps, brefs, groups);
    for (int32_t i = 1; i <= comps; ++i) {
      ELEM_REF r{0, 0};
      el_getrefs(e, 1, i - 1, &r);
      // A damaged member list may name anything: only live elements count.
      if (r.off == 0 || !el_reflive(r)) continue;
      if (el_gettype(r) == 1002) {
        ++tcount;
        tref = r;
      } else if (count < EL_RESOLVEMAX) {
        refs[count++] = r;
      }
    }
  } else if (typepair[0] == 1002) {
    tref = e;
    tcount = 1;
  } else {
    status = 1;
  }
}

void el_cmpelem(const ELEM_REF& a, const ELEM_REF& b, int32_t& status) {
  status = 1;
  char na[4] = {' ', ' ', ' ', ' '}, nb[4] = {' ', ' ', ' ', ' '};
  int32_t st = 0;
  ELEM_REF ra = a, rb = b;
  el_byname4(2, na, ra, st);
  el_byname4(2, nb, rb, st);
  if (std::memcmp(na, nb, 4) != 0) return;
  ELEM_REF pa{0, 0}, pb{0, 0};
  mf_find2000(a, pa);
  mf_find2000(b, pb);
  double va[5] = {}, vb[5] = {};
  if (pa.off != 0 && el_datlen(pa) >= 10) el_getdbls(pa, 5, 0, va);
  if (pb.off != 0 && el_datlen(pb) >= 10) el_getdbls(pb, 5, 0, vb);
  if (mf_cmpvec5(va, vb) == 0) return;
  double ma[12] = {}, mb[12] = {};
  el_viewmatrix(a, ma);
  el_viewmatrix(b, mb);
  if (mf_cmpgeo(ma, mb) == 0) return;
  status = 0;
}
