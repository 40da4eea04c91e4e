#include "datatran/export/dtoutfill.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/arena.h"
#include "base/memory.h"
#include "base/words.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtattr.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "regen/afrec.h"

namespace {

constexpr int32_t kMaxValues = 2000;  // values of one loop or item read
constexpr int32_t kFixed = 14;        // header word and the fixed block
constexpr int32_t kAreaFill = 800026;
constexpr int32_t kColourLost = 800341;  // the fill's value f3 does not fit its byte

// The head of the item at offset off of part: status 0 with its kind and length (head
// included, at least 1, within the block), else 2.
int32_t item_head(const ELEM_REF& part, int32_t off, int32_t& kind, int32_t& length) {
  const int32_t len = el_datlen(part);
  if (off < 0 || off >= len) return 2;
  int32_t h = 0;
  el_getwords(part, 1, off, &h);
  kind = static_cast<int32_t>(static_cast<uint32_t>(h) >> 16);
  length = static_cast<int16_t>(h & 0xFFFF);
  if (length < 1 || length > len - off) return 2;
  return 0;
}

int32_t part_of(const ELEM_REF& elem, ELEM_REF& part) {
  const int32_t t = el_gettype(elem);
  part = ELEM_REF{0, 0};
  if (t == 2011 || t == 2012) {
    part = elem;
    return 0;
  }
  if (t != 3025) return 1;
  ELEM_REF fill{0, 0};
  int32_t st = 0;
  el_fillparts(elem, fill, part, st);
  return st != 0 || part.off == 0 ? 1 : 0;
}

// Words of the record that one item takes: kind 2 its head, count word, codes four to a word
// and values; any other kind its head and values. -1 for a kind-2 item whose codes do not fit
// its words or whose count does not fit a byte.
int64_t item_words(int32_t kind, int32_t n, const int32_t* words) {
  if (kind != 2) return int64_t{n} + 1;
  if (n < 2) return -1;
  const int32_t c = words[1];
  if (c < 0 || c > 255 || (c + 1) / 2 + 2 > n) return -1;
  const int32_t values = n - (c + 1) / 2 - 2;
  return 2 + int64_t{(c + 3) / 4} + values;
}

void report_area_fill(const int32_t& msg, int32_t& status) {
  dt_chkstat(msg, -8, status);
  char text[] = "Area Fill";
  dt_rptval(kAreaFill, DTRPT, 0, 1, text, 9);
}

int32_t hfp(double x) {
  int32_t w = 0;
  dt_dbl2hfp(x, w);
  return w;
}

}  // namespace

void dt_fillseek(const ELEM_REF& part, const int32_t& k, int32_t& offset, int32_t& status) {
  offset = 0;
  status = 2;
  if (k < 1) return;
  int32_t off = 0, kind = 0, length = 0;
  // Each step moves forward by at least one word, so the walk ends within the block.
  for (int32_t i = 1; i < k; ++i) {
    if (item_head(part, off, kind, length) != 0) return;
    off += length;
  }
  if (off >= el_datlen(part)) return;
  offset = off;
  status = 0;
}

void dt_outfill(const int32_t& mode, const ELEM_REF& elem, const int32_t& i, const int32_t& max,
                int32_t* out, int32_t& n, int32_t& kind, int32_t& status) {
  status = 0;
  n = 0;
  ELEM_REF part{0, 0};
  if (part_of(elem, part) != 0) {
    status = 1;
    return;
  }
  int32_t off = i;
  if (mode == 0) {
    dt_fillseek(part, i, off, status);
    if (status != 0) return;
  }
  int32_t length = 0;
  status = item_head(part, off, kind, length);
  if (status != 0) return;
  n = std::min(length - 1, std::max(max, 0));
  if (n > 0) el_getwords(part, n, off + 1, out);
}

void dt_outafill(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& /*count*/, int32_t& recno, int32_t& status) {
  recno = 0;
  status = 0;
  if (code == 0) {
    status = 100;
    return;
  }
  if (code != 1 && code != 2) {
    dt_rptelem(msg);
    return;
  }
  if (info.w[1] != 0 && info.w[1] != 1) {
    dt_rptmsg(800292, DTRPT, 0);
    status = 100;
    return;
  }
  int32_t form = info.w[1];
  const auto* base = static_cast<const int32_t*>(static_cast<void*>(arena_base()));
  int32_t index = 0, ast = 0;
  ut_getarr(0, 2 * kMaxValues, base, index, ast);
  if (ast != 0) {
    dt_rptmsg(800299, DTRPT, 0);
    status = 100;
    return;
  }
  auto* work = static_cast<double*>(static_cast<void*>(ut_wordat(base, index)));
  auto* items = static_cast<int32_t*>(static_cast<void*>(work));
  auto done = [&](int32_t st) {
    ut_freearr(0, base, index);
    status = st;
  };

  ELEM_REF fill{0, 0}, second{0, 0};
  int32_t st = 0;
  el_fillparts(elem, fill, second, st);
  if (second.off == 0) form = 0;
  int32_t f[8] = {};
  double reals[6] = {};
  el_fillgeom(elem, f, reals, st);
  if (st != 0 || fill.off == 0) {
    report_area_fill(msg, st);
    return done(100);
  }

  // The exact size: the fixed words, each loop's word and values, each item's words.
  const int32_t loops = f[6];
  int64_t size = kFixed, loopwords = 0;
  for (int32_t i = 1; i <= loops; ++i) {
    int32_t n = 0, attr = 0, lst = 0;
    af_setfill(0, fill, i, 0, work, n, attr, lst);
    if (lst != 0) n = 0;
    loopwords += 1 + std::min(n, kMaxValues);
  }
  size += loopwords;
  // The items found on the way (offset, kind, words read), for the writing pass.
  struct Item {
    int32_t off, kind, n;
  };
  std::vector<Item> found;
  if (second.off != 0) {
    for (int32_t off = 0, kind = 0, length = 0; item_head(second, off, kind, length) == 0;
         off += length) {
      const int32_t n = std::min(length - 1, kMaxValues);
      int32_t head[2] = {0, 0};
      el_getwords(second, std::min(n, 2), off + 1, head);
      const int64_t w = item_words(kind, n, head);
      if (w < 0) {
        report_area_fill(msg, st);
        return done(100);
      }
      size += w;
      found.push_back(Item{off, kind, n});
    }
  }
  const int32_t p = DTREC.fill;
  if (size > 0xFFFF || int64_t{p} + size - 1 > DTREC.capacity) {
    dt_rptmsg(DT_FULLMSG, DTRPT, 0);
    return done(DTREC.stop);
  }
  if (f[7] > 1000) {
    dt_rptmsg(800294, DTRPT, 0);
    return done(100);
  }
  int32_t f3 = f[2], f4 = f[3];
  const int32_t f5 = f[4], f6 = f[5];
  if (code == 1) {
    if (f5 == 0) {
      dt_rptmsg(800300, DTRPT, 0);
      report_area_fill(msg, st);
      return done(100);
    }
    if (f4 != 0) {
      dt_rptmsg(800301, DTRPT, 0);
      f4 = 0;
    }
    if (f3 != 0) {
      dt_rptmsg(800302, DTRPT, 0);
      f3 = 0;
    }
  }
  // The record holds f3 in one byte: a value outside 0 to 255 would come back as another
  // one, so it is not written and its loss is reported.
  const bool lost = f3 < 0 || f3 > 255;
  if (lost) {
    dt_rptline2(kColourLost, DTRPT, 0, 1, &f3);
    f3 = 0;
  }

  std::vector<int32_t> rec(static_cast<size_t>(size), 0);
  rec[1] = 0x050200CD;
  const uint32_t low6 = f4 == 1           ? 8u
                        : second.off == 0 ? 0u
                                          : static_cast<uint32_t>(8 + loopwords) & 0xFFFFu;
  rec[6] = static_cast<int32_t>((static_cast<uint32_t>(f5) << 16) | low6);
  rec[7] = static_cast<int32_t>(
      (static_cast<uint32_t>(form) << 24) | ((static_cast<uint32_t>(f6) & 0xFFu) << 16) |
      ((static_cast<uint32_t>(f3) & 0xFFu) << 8) | (static_cast<uint32_t>(loops) & 0xFFu));
  for (int k = 0; k < 6; ++k) rec[static_cast<size_t>(8 + k)] = hfp(reals[k]);
  size_t at = kFixed;
  double box[4] = {0, 0, 0, 0};
  bool first = true;
  for (int32_t i = 1; i <= loops; ++i) {
    int32_t n = 0, attr = 0, lst = 0;
    af_setfill(0, fill, i, kMaxValues, work, n, attr, lst);
    if (lst != 0) n = 0;
    n = std::min(n, kMaxValues);
    rec[at++] = static_cast<int32_t>(((static_cast<uint32_t>(attr) & 0xFFu) << 16) |
                                     (static_cast<uint32_t>(n + 1) & 0xFFFFu));
    for (int32_t k = 0; k < n; ++k) rec[at++] = hfp(work[k]);
    for (int32_t k = 0; k + 1 < n; k += 2) {
      const double x = work[k], y = work[k + 1];
      if (first) {
        box[0] = box[2] = x;
        box[1] = box[3] = y;
        first = false;
        continue;
      }
      if (x < box[0])
        box[0] = x;
      else if (x > box[2])
        box[2] = x;
      if (y < box[1])
        box[1] = y;
      else if (y > box[3])
        box[3] = y;
    }
  }
  for (int k = 0; k < 4; ++k) rec[static_cast<size_t>(2 + k)] = hfp(box[k]);
  // The items by the offsets of the sizing pass: each head was read once.
  for (const Item& item : found) {
    const int32_t kind = item.kind, n = item.n;
    if (n > 0) el_getwords(second, n, item.off + 1, items);
    const auto value = [&](int32_t j) {  // item word j (from 1) as a short real
      return hfp(static_cast<double>(word_getflt(&items[j - 1])));
    };
    if (kind == 2) {
      const int32_t c = items[1];
      const int32_t from = (c + 1) / 2 + 3;
      const int32_t words = 2 + (c + 3) / 4 + (n - from + 1);
      rec[at++] = static_cast<int32_t>((2u << 24) | (static_cast<uint32_t>(words) & 0xFFFFu));
      rec[at++] = static_cast<int32_t>(static_cast<uint32_t>(c) << 24);
      for (int32_t j = 0; j < c; j += 4) {
        uint32_t w = 0;
        for (int32_t b = 0; b < 4 && j + b < c; ++b) {
          const uint32_t pair = static_cast<uint32_t>(items[2 + (j + b) / 2]);
          const uint32_t code16 = (j + b) % 2 == 0 ? pair >> 16 : pair & 0xFFFFu;
          w |= (code16 & 0xFFu) << (24 - 8 * b);
        }
        rec[at++] = static_cast<int32_t>(w);
      }
      for (int32_t j = from; j <= n; ++j) rec[at++] = value(j);
    } else {
      rec[at++] = static_cast<int32_t>(((static_cast<uint32_t>(kind) & 0xFFu) << 24) |
                                       (static_cast<uint32_t>(n + 1) & 0xFFFFu));
      for (int32_t j = 1; j <= n; ++j) rec[at++] = value(j);
    }
  }
  const int32_t font = el_fontof(fill);
  rec[0] = static_cast<int32_t>(((static_cast<uint32_t>(info.w[2]) & 1u) << 31) |
                                ((static_cast<uint32_t>(font) & 7u) << 28) | (10u << 24) |
                                ((static_cast<uint32_t>(DTEXP.view) & 0xFFu) << 16) |
                                (static_cast<uint32_t>(size) & 0xFFFFu));
  dt_putwords(p, static_cast<int32_t>(size), -1, rec.data());
  DTREC.fill = p + static_cast<int32_t>(size);
  recno = p;
  ut_freearr(0, base, index);
  dt_putattr(0, info.w[0], info.w[1], elem, status);
  if (lost && status == 0) status = 100;
}
