// Area-fill records: creation, fill info, boundary loops and the hatch update.
#include "regen/afrec.h"

#include <vector>

#include "base/memory.h"
#include "base/words.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mkrec.h"
#include "model/propblk.h"
#include "modelfile/mfmkraw.h"
#include "regen/afhatch.h"

namespace {

constexpr int32_t kAreaFill = 3025, kFillElem = 2010, kHatchPart = 2011, kMarkedPart = 2012;
constexpr int32_t kFirstLoop = 10;  // value index of the first loop header
constexpr int32_t kMarkCode = 300;  // sub-record of a hatch part waiting for its rebuild

int32_t values_of(const ELEM_REF& e) {
  int32_t n = 0;
  el_datcount(2, e, n);
  return n;
}

int32_t word_at(const ELEM_REF& e, int32_t i) {
  int32_t w = 0;
  el_getints(e, 1, i, &w);
  return w;
}

// The fill element of an area fill or a fill element, offset 0 when there is none.
ELEM_REF fill_element(const ELEM_REF& e) {
  const int32_t t = el_gettype(e);
  if (t == kFillElem) return e;
  ELEM_REF fe{0, 0}, part{0, 0};
  int32_t st = 0;
  if (t == kAreaFill) el_fillparts(e, fe, part, st);
  if (st != 0 || (fe.off != 0 && el_gettype(fe) != kFillElem)) return ELEM_REF{0, 0};
  return fe;
}

// The loop headers of a fill element, read straight from its data block: valid until the
// next reservation of room.
class Chain {
 public:
  explicit Chain(const ELEM_REF& fe)
      : b_(el_datablk(fe)), per_(el_isdouble(fe) != 0 ? 2 : 1), count_(values_of(fe)) {}
  int32_t count() const { return count_; }
  // The loop header at value index p: its length (bits 0-15) and flag (bits 16-31), both
  // signed. False when the header does not lie among the loops or its loop does not end
  // within the values.
  bool header(int32_t p, int32_t& len, int32_t& flag) const {
    len = flag = 0;
    if (b_ == nullptr || p < kFirstLoop || p >= count_) return false;
    // An integer slot keeps its word first (the second word of a double slot is 0).
    const uint32_t w = static_cast<uint32_t>(b_[2 + static_cast<int64_t>(per_) * p]);
    const int32_t l = el_sext(w & 0xFFFFu, 16);
    if (l < 1 || static_cast<int64_t>(p) + l > count_) return false;
    len = l;
    flag = el_sext(w >> 16, 16);
    return true;
  }

 private:
  const int32_t* b_;
  int32_t per_, count_;
};

bool header_at(const ELEM_REF& fe, int32_t p, int32_t& len, int32_t& flag) {
  return Chain(fe).header(p, len, flag);
}

int32_t packed_header(int32_t len, int32_t flag) {
  return static_cast<int32_t>((static_cast<uint32_t>(flag) << 16) |
                              (static_cast<uint32_t>(len) & 0xFFFFu));
}

// Slots 0-3 from words 1-6 of the record and a loop count.
void info_slots(const AF_INFO& info, int32_t loops, int32_t* slots) {
  slots[0] = info.fill0;
  slots[1] = info.fill1;
  slots[2] = static_cast<int32_t>((static_cast<uint32_t>(info.colour) << 16) |
                                  ((static_cast<uint32_t>(info.edge) & 0xFFu) << 8) |
                                  (static_cast<uint32_t>(loops) & 0xFFu));
  slots[3] = static_cast<int32_t>((static_cast<uint32_t>(info.pattern) << 16) |
                                  (static_cast<uint32_t>(info.field) & 0xFFFFu));
}

// Whether (x, y) lies inside the closed loop of n points (even-odd rule).
bool in_loop(const std::vector<double>& v, int32_t n, double x, double y) {
  bool in = false;
  for (int32_t k = 0, j = n - 1; k < n; j = k++) {
    const double xk = v[2 * k], yk = v[2 * k + 1], xj = v[2 * j], yj = v[2 * j + 1];
    if ((yk > y) != (yj > y) && x < (xj - xk) * (y - yk) / (yj - yk) + xk) in = !in;
  }
  return in;
}

// A word array of the word-array pool, given back on every path.
class LoopList {
 public:
  explicit LoopList(int32_t words) {
    int32_t st = 1;
    // One word more than asked, so that an empty list still has a block.
    ut_getarr(0, words + 1, base(), index_, st);
    if (st != 0) index_ = 0;
  }
  LoopList(const LoopList&) = delete;
  LoopList& operator=(const LoopList&) = delete;
  ~LoopList() {
    if (index_ != 0) ut_freearr(0, base(), index_);
  }
  bool ok() const { return index_ != 0; }
  int32_t* words() const { return ut_wordat(base(), index_); }

 private:
  static const int32_t* base() {
    return static_cast<const int32_t*>(static_cast<void*>(arena_base()));
  }
  int32_t index_ = 0;
};

}  // namespace

void af_newfill(const int32_t& mode, const int32_t& subtype, const AF_INFO& info,
                const double* patvals, ELEM_REF& fill, int32_t& status) {
  fill = ELEM_REF{0, 0};
  if (mode != 0 && mode != 1) {
    status = 4;
    return;
  }
  const double zeros[10] = {};
  ELEM_REF area{0, 0};
  if (mode == 0) {
    el_mkelem(kAreaFill, subtype, 2, 0, area, status);
    if (status != 0) return;
  }
  const int32_t desc[8] = {kFillElem, subtype, 1, 0, 0, 0, 0, 0};
  int32_t id = 0, ds = 0;
  ELEM_REF fe{0, 0};
  el_newrec(desc, 10, zeros, id, fe, status);
  if (status != 0) {
    if (area.off != 0) el_delete(area, ds);
    return;
  }
  if (mode == 0) {
    el_insrels(area, 1, 1, &fe, status);
    if (status != 0) {
      el_delete(area, ds);
      el_delete(fe, ds);
      return;
    }
  }
  int32_t slots[4];
  info_slots(info, 0, slots);
  el_putints(fe, 4, 0, slots);
  el_putpts(fe, 6, 4, patvals);
  fill = mode == 0 ? area : fe;
  status = 0;
}

void af_setinfo(const ELEM_REF& elem, const AF_INFO& info, const double* patvals, int32_t& status) {
  const ELEM_REF fe = fill_element(elem);
  if (fe.off == 0) {
    status = 1;
    return;
  }
  int32_t rec[8] = {};
  double old[6] = {};
  el_fillgeom(fe, rec, old, status);
  if (status != 0) return;
  int32_t slots[4];
  info_slots(info, af_info(rec).loops, slots);
  el_putints(fe, 4, 0, slots);
  el_putpts(fe, 6, 4, patvals);
}

void af_findloop(const ELEM_REF& fillel, const int32_t& k, int32_t& pos, int32_t& status) {
  const int32_t want = k;  // pos may be k itself
  pos = 0;
  if (el_gettype(fillel) != kFillElem) {
    status = 1;
    return;
  }
  status = 2;
  const Chain c(fillel);
  int32_t p = kFirstLoop, len = 0, flag = 0;
  // Each header moves p on by at least one slot: at most count steps.
  for (int32_t j = 1; j <= want && p < c.count(); ++j) {
    if (!c.header(p, len, flag)) return;
    if (j == want) {
      pos = p;
      status = 0;
      return;
    }
    p += len;
  }
}

void af_getloop(const int32_t& mode, const ELEM_REF& elem, const int32_t& kpos, const int32_t& nmax,
                double* values, int32_t& n, int32_t& flag, int32_t& status) {
  // The inputs are read first: a caller may pass one variable as nmax and n.
  const int32_t at = kpos, most = nmax;
  n = flag = 0;
  const ELEM_REF fe = fill_element(elem);
  if (fe.off == 0) {
    status = 1;
    return;
  }
  int32_t p = at;
  if (mode == 0) {
    af_findloop(fe, at, p, status);
    if (status != 0) return;
  }
  int32_t len = 0, f = 0;
  if (!header_at(fe, p, len, f)) {
    status = 2;
    return;
  }
  n = len - 1;
  flag = f;
  const int32_t m = most < n ? most : n;
  if (m > 0) el_getpts(fe, m, p + 1, values);
  status = 0;
}

void af_putloop(const int32_t& mode, const ELEM_REF& elem, const int32_t& k, const int32_t& n,
                const double* values, const int32_t& flag, int32_t& status) {
  const ELEM_REF fe = fill_element(elem);
  if (fe.off == 0) {
    status = 1;
    return;
  }
  if (mode < 0 || mode > 2) {
    status = 4;
    return;
  }
  if (n < 0 || n + 1 > AF_MAXLOOPLEN) {
    status = 3;
    return;
  }
  const int32_t count = values_of(fe);
  if (count < kFirstLoop) {
    status = 2;
    return;
  }
  // The stored count decides the limit, so it never wraps. An append reads no stored
  // header (the loop goes after the last value); inserting and replacing find loop k
  // through checked headers.
  const uint32_t slot2 = static_cast<uint32_t>(word_at(fe, 2));
  if (mode != 2 && static_cast<int32_t>(slot2 & 0xFFu) >= AF_MAXLOOPS) {
    status = 3;
    return;
  }
  const double zero = 0.0;
  int32_t p = count;
  status = 0;
  if (mode == 0) {
    el_putvals(1, fe, n + 1, p, &zero, status);
  } else {
    af_findloop(fe, k, p, status);
    if (status != 0) return;
    if (mode == 1) {
      el_putvals(1, fe, n + 1, p, &zero, status);
    } else {
      int32_t len = 0, f = 0;
      header_at(fe, p, len, f);
      if (n + 1 > len) el_putvals(1, fe, n + 1 - len, p + 1, &zero, status);
      if (n + 1 < len) el_delvals(fe, len - n - 1, p + 1);
    }
  }
  if (status != 0) return;
  const int32_t hdr = packed_header(n + 1, flag);
  el_putints(fe, 1, p, &hdr);
  if (n > 0) el_putpts(fe, n, p + 1, values);
  if (mode != 2) {
    const int32_t w = static_cast<int32_t>((slot2 & ~0xFFu) | ((slot2 + 1u) & 0xFFu));
    el_putints(fe, 1, 2, &w);
  }
}

void af_nextloop(const ELEM_REF& fillel, const int32_t& pos, int32_t& next, int32_t& status) {
  const int32_t p = pos;  // next may be pos itself
  next = 0;
  if (el_gettype(fillel) != kFillElem) {
    status = 1;
    return;
  }
  const int32_t count = values_of(fillel);
  int32_t len = 0, flag = 0;
  if (!header_at(fillel, p, len, flag) || p + len >= count) {
    status = 2;
    return;
  }
  next = p + len;
  status = 0;
}

void af_updgeom(const ELEM_REF& afill, int32_t& status) {
  ELEM_REF fe{0, 0}, part{0, 0};
  el_fillparts(afill, fe, part, status);
  if (status != 0) return;
  if (fe.off == 0 || el_gettype(fe) != kFillElem) {
    status = 1;
    return;
  }
  int32_t rec[8] = {};
  double pv[6] = {};
  el_fillgeom(fe, rec, pv, status);
  if (status != 0) return;
  const AF_INFO info = af_info(rec);
  if (info.pattern == 0) {
    status = 0;
    if (part.off != 0) {
      el_delmember(afill, part, status);
      if (status == 0) el_delete(part, status);
    }
    return;
  }
  // The loop list: per loop its flag and slot count, then its values as doubles; 2 B words.
  const int32_t slots = info.slots;
  LoopList list(2 * slots);
  if (!list.ok()) {
    status = 4;
    return;
  }
  int32_t pos = 0, at = 0, left = slots, st = 0;
  std::vector<double> v;
  af_findloop(fe, 1, pos, st);
  while (st == 0) {
    int32_t n = 0, flag = 0;
    af_getloop(1, fe, pos, 0, nullptr, n, flag, status);
    if (status != 0) return;
    if (n + 1 > left) {
      status = 2;
      return;
    }
    v.resize(static_cast<size_t>(n));
    af_getloop(1, fe, pos, n, v.data(), n, flag, status);
    int32_t* w = list.words();
    w[2 * at] = flag;
    w[2 * at + 1] = n + 1;
    for (int32_t i = 0; i < n; ++i) word_putdbl(w + 2 * (at + 1 + i), v[static_cast<size_t>(i)]);
    at += n + 1;
    left -= n + 1;
    af_nextloop(fe, pos, pos, st);
  }
  AF_INFO used = info;
  used.slots = at;
  af_mkhatch(afill, used, pv, list.words(), list.words(), status);
  if (status != 0) return;
  el_fillparts(afill, fe, part, st);
  if (st == 0 && part.off != 0 && el_gettype(part) == kMarkedPart) {
    el_subcut(part, kMarkCode, 0, -1, -1, st);
    el_settype(kHatchPart, part);
  }
}

void af_updrecs(const ELEM_REF& fill, const int32_t& loop, const int32_t& count,
                const double* values, int32_t& status) {
  const ELEM_REF fe = fill_element(fill);
  if (fe.off == 0 || count < 2 || count % 2 != 0) {
    status = 1;
    return;
  }
  const int32_t have = static_cast<int32_t>(static_cast<uint32_t>(word_at(fe, 2)) & 0xFFu);
  if (loop != have + 1) {
    status = 1;
    return;
  }
  // The nesting level: the loops before it that hold its first point.
  int32_t level = 0;
  std::vector<double> pts;
  for (int32_t k = 1; k <= have; ++k) {
    int32_t n = 0, flag = 0, st = 0;
    af_getloop(0, fe, k, 0, nullptr, n, flag, st);
    if (st != 0 || n < 6) continue;
    pts.resize(static_cast<size_t>(n));
    af_getloop(0, fe, k, n, pts.data(), n, flag, st);
    if (st == 0 && in_loop(pts, n / 2, values[0], values[1])) ++level;
  }
  af_putloop(0, fe, 0, count, values, level, status);
}
