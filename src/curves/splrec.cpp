/*
 * Keeps a spline curve as one block of 32-bit words, either in the caller's holder or in the data
 * block of a model element, and creates, reads, changes and searches it. crv_resolve checks the
 * block and turns its stored offsets into an SPLREC; the functions ending in "of" work on that
 * directly. Creation lays out an empty record, then stores points, knots and range in this order,
 * because the place of the last knot depends on the point count and the range is cut at stored
 * knots. An SPLREC is a snapshot with a raw pointer: resolve again once the record may have moved
 * or its point count has grown.
 */
#include "curves/splrec.h"

#include <algorithm>
#include <cstring>

#include "base/memory.h"
#include "base/words.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mkrec.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupgw.h"

namespace {

// Bounds the recursion of blocks_ok when containers hold further containers.
constexpr int32_t kMaxDepth = 10;

// Reads the low 16 bits as a signed number, so 0xFFFF gives -1. The order and the kind share one
// header word and are unpacked with it.
int32_t sext16(uint32_t v) {
  return static_cast<int32_t>(static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFFu)));
}
int32_t blk_kind(int32_t w) {
  return static_cast<int32_t>(static_cast<uint32_t>(w) & 0xFFu);
}
int32_t blk_id(int32_t w) {
  return static_cast<int32_t>((static_cast<uint32_t>(w) >> 8) & 0xFFu);
}
bool is_container(int32_t kind) {
  return kind == 1 || kind == 2;
}

// The blocks lying one after another in words [from, end) of rec, with every length at
// least its header words and inside its container; containers are checked inside too.
bool blocks_ok(const int32_t* rec, int64_t from, int64_t end, int depth) {
  int64_t pos = from;
  while (pos < end) {
    // Two words must remain before kind and length are read. A length below the header size is
    // refused further down, so pos grows with each pass and the walk ends.
    if (pos + 2 > end) return false;
    int32_t kind = blk_kind(rec[pos]);
    int64_t len = rec[pos + 1];
    int64_t hw = is_container(kind) ? 4 : 2;
    if (len < hw || pos + len > end) return false;
    if (is_container(kind)) {
      int64_t used = rec[pos + 2];
      // used counts from the container's first word, its 4 header words included. Inner blocks
      // therefore end at pos + used, while the next sibling starts at pos + len.
      if (used < 4 || used > len || depth >= kMaxDepth) return false;
      if (!blocks_ok(rec, pos + 4, pos + used, depth + 1)) return false;
    }
    pos += len;
  }
  return true;
}

// The element's header is a whole slot inside the element array in use.
bool elem_ok(const int32_t* mrec, int32_t off) {
  // Header slots start at word 1 and follow one another every EL_HDRWORDS words; an offset between
  // two slots is refused.
  return off >= 1 && (off - 1) % EL_HDRWORDS == 0 &&
         static_cast<int64_t>(off) + EL_HDRWORDS - 1 < mrec[MR_ELEMEND] &&
         static_cast<int64_t>(off) + EL_HDRWORDS - 1 <= mrec[MR_ELEMALLOC];
}

// The data block of a holder's element: first value word and value word count.
bool elem_block(const ELEM_REF& e, int32_t*& vals, int32_t& room) {
  int32_t* mrec = md_recptr(e.hdl);
  if (mrec == nullptr || mrec[MR_DATA] == 0 || !elem_ok(mrec, e.off)) return false;
  int32_t d = el_hdrp(mrec, e.off)[EH_DATA];
  // Data words are numbered from 1, so the exclusive end is one more than the allocated count.
  int64_t end = std::min<int64_t>(mrec[MR_DATAEND], static_cast<int64_t>(mrec[MR_DATAALLOC]) + 1);
  if (d < 1 || d >= end) return false;
  int32_t* b = md_datw(mrec, d);
  // b[0] is the block length with its 2 leading words, b[1] the offset of the owning element. The
  // second test refuses a block that belongs to a different element.
  if (b[0] < 2 || d + static_cast<int64_t>(b[0]) > end || b[1] != e.off) return false;
  vals = b + 2;
  room = b[0] - 2;
  return true;
}

double getd(const int32_t* rec, int64_t off) {
  return word_getdbl(rec + off);
}
void putd(int32_t* rec, int64_t off, double v) {
  word_putdbl(rec + off, v);
}
// Word offset of knot q (1-based) and of the first coordinate of point i.
int64_t knot_at(const SPLREC& r, int64_t q) {
  return r.oknot + 2 * (q - 1);
}
int64_t point_at(const SPLREC& r, int64_t i) {
  return r.ocoord + 2 * (i - 1) * r.dim;
}
// Two ways to name a knot: j from 1 up counts on from i, j of 0 or less counts back from i + k.
// With k = 4, i = 1 and j = 1 give knot 2, while i = 3 and j = -1 give knot 6.
int32_t knot_number(const SPLREC& r, int32_t i, int32_t j) {
  return j >= 1 ? i + j : i + r.k + j;
}
double knot(const SPLREC& r, int64_t q) {
  return getd(r.rec, knot_at(r, q));
}

void notice(const SPLREC& r) {
  // Offset 0 marks a record in the caller's holder, which has no element to report a change for.
  if (r.elem.off == 0) return;
  int32_t st = 0;
  el_prechange(1, r.elem, st);
}

// Writes the empty layout of a new record of length len at rec.
void layout(int32_t* rec, int32_t k, int32_t kind, int32_t dim, int32_t cap, int32_t len) {
  // The sub-blocks must add up to crv_reclen, since blk_addsub refuses what does not fit. For k =
  // 4, cap = 4 and dim = 3 they start at words 4, 12, 20 and 42, and the last one ends at 68, the
  // record length.
  blk_create(rec, 1, len);
  int32_t otab = 0, ohdr = 0, oknot = 0, ocoord = 0;
  blk_addsub(rec, 0, 0, 0, 2, 3, 6, otab);
  blk_addsub(rec, 0, 0, 0, 3, 5, 6, ohdr);
  blk_addsub(rec, 0, 0, 0, 4, 6, 2 * (k + cap + 2), oknot);
  blk_addsub(rec, 0, 0, 0, 5, 6, 2 * dim * cap, ocoord);
  // Stored offsets name the first word after a sub-block's 2 header words. The knot block begins
  // with the range, two doubles, so the knots follow 4 words later.
  const int32_t offs[2] = {ohdr + 2, oknot + 2};
  blk_putwords(rec, otab, otab + 2, 2, offs);
  const int32_t first = offs[1] + 4, coord = ocoord + 2;
  blk_putwords(rec, otab, otab + 4, 1, &first);
  blk_putwords(rec, otab, otab + 5, 1, &coord);
  // Order in the low half and kind in the high half: order 4 with kind 1 gives 65540. The point
  // count starts at 0 and is raised by crv_putptsof.
  const int32_t hdr[5] = {static_cast<int32_t>((static_cast<uint32_t>(k) & 0xFFFFu) |
                                               (static_cast<uint32_t>(kind) << 16)),
                          dim, 0, 0, cap};
  blk_putwords(rec, ohdr, ohdr + 2, 5, hdr);
}

void create(const int32_t& mode, int32_t* hold, int32_t type, const int32_t& k, const int32_t& kind,
            const int32_t& dim, const int32_t& n, const double* knots, const double* pts,
            int32_t& status) {
  const int32_t desc[8] = {type, 0, 1, 0, 0, 0, 0, 0};
  crv_newrec(mode, hold, desc, k, kind, dim, n, knots, pts, status);
}

}  // namespace

int64_t crv_reclen(int64_t k, int64_t cap, int64_t dim) {
  // The order must fit the signed 16 bits it is stored in. The other limits keep 2 * dim * cap
  // within 64 bits, so the length can be compared before it is narrowed.
  if (k < 1 || cap < 1 || dim < 1 || k > 32767 || cap > INT32_MAX || dim > INT32_MAX) return -1;
  // 24 is the record's 4 header words, the offset table and the header block with 8 each, and 2
  // header words each for knots and coordinates. The 2 added to k + cap is the range.
  int64_t len = 24 + 2 * (k + cap + 2) + 2 * dim * cap;
  return len > INT32_MAX / 2 ? -1 : len;
}

bool crv_resolve(const int32_t* hold, SPLREC& r) {
  // Cleared before any check, because callers such as crv_findspan ignore the result and go by
  // r.rec.
  r = SPLREC{};
  int32_t* rec = nullptr;
  int32_t room = 0;
  ELEM_REF e{hold[SH_HDL], hold[SH_OFF]};
  if (e.off == 0) {
    rec = const_cast<int32_t*>(hold) + SH_REC;
    room = hold[SH_ROOM];
  } else if (!elem_block(e, rec, room)) {
    return false;
  }
  if (room < 12) return false;
  if (blk_kind(rec[SR_HDR]) != 2 || blk_id(rec[SR_HDR]) != 1) return false;
  const int64_t alloc = rec[SR_ALLOC], used = rec[SR_USED];
  if (used < 12 || used > alloc || alloc > room) return false;
  // The table needs its 2 header words and the four offsets behind them.
  if (blk_kind(rec[SR_OFFTBL]) != 3 || blk_id(rec[SR_OFFTBL]) != 2 || rec[SR_OFFTBL + 1] < 6)
    return false;
  const int64_t ohdr = rec[SR_OHDR], orange = rec[SR_ORANGE], oknot = rec[SR_OKNOT],
                ocoord = rec[SR_OCOORD];
  // One walk over the record's blocks: lengths inside their containers, and the ends of
  // the top-level blocks the offsets name (header, knots, coordinates).
  int64_t hend = 0, kend = 0, cend = 0;
  for (int64_t pos = 4; pos < used;) {
    if (pos + 2 > used) return false;
    const int32_t kind = blk_kind(rec[pos]);
    const int64_t len = rec[pos + 1];
    if (len < (is_container(kind) ? 4 : 2) || pos + len > used) return false;
    if (is_container(kind)) {
      const int64_t cused = rec[pos + 2];
      if (cused < 4 || cused > len || !blocks_ok(rec, pos + 4, pos + cused, 2)) return false;
    }
    const int32_t id = blk_id(rec[pos]);
    // An offset counts only if the walk meets a block starting 2 words before it with the expected
    // kind and id. An offset into the middle of a block leaves its end at 0 and the record is
    // refused below.
    if (pos == ohdr - 2 && kind == 5 && id == 3) hend = pos + len;
    if (pos == orange - 2 && kind == 6 && id == 4) kend = pos + len;
    if (pos == ocoord - 2 && kind == 6 && id == 5) cend = pos + len;
    pos += len;
  }
  if (hend == 0 || kend == 0 || cend == 0 || ohdr + 5 > hend) return false;
  const int32_t* h = rec + ohdr;
  int32_t k = sext16(static_cast<uint32_t>(h[CH_ORDER]));
  int32_t kind = sext16(static_cast<uint32_t>(h[CH_ORDER]) >> 16);
  int32_t dim = h[CH_DIM], n = h[CH_N], cap = h[CH_CAP];
  if (k < 1 || dim < 1 || cap < 1 || n < 0 || n > cap) return false;
  // Room is checked for the capacity, not just for the n points in use, so that later stores up to
  // cap stay inside these blocks.
  if (oknot < orange + 4 || oknot + 2 * (static_cast<int64_t>(k) + cap) > kend) return false;
  if (ocoord + 2 * static_cast<int64_t>(dim) * cap > cend) return false;
  r.rec = rec;
  r.elem = e.off == 0 ? ELEM_REF{0, 0} : e;
  r.room = room;
  r.k = k;
  r.kind = kind;
  r.dim = dim;
  r.n = n;
  r.cap = cap;
  r.ohdr = static_cast<int32_t>(ohdr);
  r.orange = static_cast<int32_t>(orange);
  r.oknot = static_cast<int32_t>(oknot);
  r.ocoord = static_cast<int32_t>(ocoord);
  return true;
}

// ---- creation ------------------------------------------------------------------------

void crv_newrec(const int32_t& mode, int32_t* hold, const int32_t* desc, const int32_t& k,
                const int32_t& kind, const int32_t& dim, const int32_t& n, const double* knots,
                const double* pts, int32_t& status) {
  // The units digit chooses the storage (1 an existing element, 2 a new one, 3 the holder) and the
  // tens digit how knots are given. The sign goes with the units: mode -12 gives units -2 and tens
  // 1.
  const int32_t am = mode < 0 ? -mode : mode;
  const int32_t units = mode < 0 ? -(am % 10) : am % 10;
  const int32_t tens = am / 10;
  int32_t d[8];
  std::memcpy(d, desc, sizeof d);
  // These shapes replace the caller's descriptor by the 15110 one, whichever creation routine was
  // called.
  if (dim == 1 || (dim == 2 && kind != 0)) {
    const int32_t fn[8] = {15110, 0, 1, 0, 0, 0, 0, 0};
    std::memcpy(d, fn, sizeof d);
  }
  // A curve without points still gets room for one, as crv_reclen refuses a capacity of 0.
  const int32_t cap = std::max(n, 1);
  const int64_t len64 = crv_reclen(k, cap, dim);
  if (n < 0 || len64 < 0 || kind < -32768 || kind > 32767 || mode == INT32_MIN) {
    status = 10;
    return;
  }
  const int32_t len = static_cast<int32_t>(len64);
  int32_t* rec = nullptr;
  if (units == 3) {
    // The offset must be 0 here, since crv_resolve takes it as the sign that the record lies in
    // the holder.
    hold[SH_HDL] = 1;
    hold[SH_OFF] = 0;
    if (hold[SH_ROOM] < len) {
      status = -1;
      return;
    }
    status = 0;
    std::memcpy(hold + SH_DESC, d, sizeof d);
    rec = hold + SH_REC;
  } else if (units == 1 || units == -1 || units == 2 || units == -2) {
    crv_elstore(units, hold, d, len, status);
    if (status != 0) return;
    int32_t room = 0;
    // The block is looked up only now because crv_elstore has just created or resized it.
    if (!elem_block(ELEM_REF{hold[SH_HDL], hold[SH_OFF]}, rec, room) || room < len) {
      status = 1;
      return;
    }
  } else {
    status = 10;
    return;
  }
  layout(rec, k, kind, dim, cap, len);
  // Tens of 2 or more leave the empty layout, with no points and no knots, for the caller to fill.
  if (tens >= 2) return;
  // Points go first: crv_putknotsof compares with the stored point count to see whether it has
  // reached the last knot but one.
  if (n > 0) crv_putpts(hold, 1, n, pts);
  if (tens == 0)
    crv_putknots(hold, 1, 1, n + k - 2, knots);
  else
    crv_putknots(hold, 0, 1, n + k, knots);
  // The stored knots t_k and t_(n+1) are the supplied ones the domain is built from.
  if (n >= k) {
    SPLREC r;
    if (crv_resolve(hold, r)) crv_cliprange(hold, knot(r, k), knot(r, n + 1));
  }
}

void crv_newcurve(const int32_t& mode, int32_t* hold, const int32_t& k, const int32_t& kind,
                  const int32_t& dim, const int32_t& n, const double* knots, const double* pts,
                  int32_t& status) {
  create(mode, hold, 11000, k, kind, dim, n, knots, pts, status);
}

void crv_new15100(const int32_t& mode, int32_t* hold, const int32_t& k, const int32_t& kind,
                  const int32_t& dim, const int32_t& n, const double* knots, const double* pts,
                  int32_t& status) {
  create(mode, hold, 15100, k, kind, dim, n, knots, pts, status);
}

void crv_new15110(const int32_t& mode, int32_t* hold, const int32_t& k, const int32_t& kind,
                  const int32_t& dim, const int32_t& n, const double* knots, const double* pts,
                  int32_t& status) {
  create(mode, hold, 15110, k, kind, dim, n, knots, pts, status);
}

// Provides an element with len value words and leaves their contents to the caller. Digit 1 or -1
// resizes the data of the element named in hold; 2 or -2 makes a new element and writes its handle
// and offset back to hold.
void crv_elstore(const int32_t& digit, int32_t* hold, const int32_t* desc, const int32_t& len,
                 int32_t& status) {
  if (len < 0) {
    status = 10;
    return;
  }
  if (digit == 1 || digit == -1) {
    ELEM_REF e{hold[SH_HDL], hold[SH_OFF]};
    int32_t* mrec = md_recptr(e.hdl);
    if (mrec == nullptr || !elem_ok(mrec, e.off)) {
      status = 1;
      return;
    }
    status = 0;
    int32_t* vals = nullptr;
    int32_t have = 0;
    if (!elem_block(e, vals, have)) {
      // elem_block fails both for an element without data and for one with an unacceptable block.
      // Only the first may be given new data here.
      if (el_hdrc(e)[EH_DATA] != 0) {
        status = 1;  // a data block that is not the element's own
        return;
      }
      el_datresize(1, e, len, status);
    } else if (len > have) {
      const int32_t zero = 0;
      mf_upg_8(1, e, len - have, have, &zero, status);
    } else if (len < have) {
      int32_t st = 0;
      mf_upg_6(e, have - len, len, st);
    }
  } else if (digit == 2 || digit == -2) {
    hold[SH_HDL] = 0;
    hold[SH_OFF] = 0;
    ELEM_REF e{0, 0};
    int32_t number = 0;
    el_mkrec(digit > 0 ? 11 : -11, desc, 1, len, nullptr, number, e, status);
    // hold is written whatever the status, so the caller must test status before using it.
    hold[SH_HDL] = e.hdl;
    hold[SH_OFF] = e.off;
  } else {
    status = 10;
  }
}

// ---- access --------------------------------------------------------------------------

void crv_gethdr(const int32_t* hold, int32_t& k, int32_t& kind, int32_t& dim, int32_t& n) {
  SPLREC r;
  crv_resolve(hold, r);
  k = r.k;
  kind = r.kind;
  dim = r.dim;
  n = r.n;
}

void crv_getrange(const int32_t* hold, double& lo, double& hi, double& tk, double& tn1) {
  SPLREC r;
  crv_resolve(hold, r);
  crv_rangeof(r, lo, hi, tk, tn1);
}

// For an unresolved record the four outputs are 0. Otherwise lo and hi are the stored range, and
// tk and tn1 the knots that bound the full domain, which the range may cut shorter.
void crv_rangeof(const SPLREC& r, double& lo, double& hi, double& tk, double& tn1) {
  if (r.rec == nullptr) {
    lo = hi = tk = tn1 = 0.0;
    return;
  }
  lo = getd(r.rec, r.orange);
  hi = getd(r.rec, r.orange + 2);
  tk = knot(r, r.k);
  tn1 = knot(r, r.n + 1);
}

// Reads like crv_getrange: the four arguments are outputs and the record is not changed.
void crv_setrange(const int32_t* hold, double& lo, double& hi, double& tk, double& tn1) {
  crv_getrange(hold, lo, hi, tk, tn1);
}

void crv_cliprange(int32_t* hold, const double& a, const double& b) {
  SPLREC r;
  if (!crv_resolve(hold, r) || r.n < r.k) return;
  // Each end is limited by its own knot: on a domain 0 .. 1, a = -0.5 and b = 0.7 store 0 and 0.7.
  // A NaN fails the comparison and gives the knot. The ends are not exchanged, so a must not
  // exceed b.
  double tk = knot(r, r.k), tn1 = knot(r, r.n + 1);
  putd(r.rec, r.orange, a > tk ? a : tk);
  putd(r.rec, r.orange + 2, b < tn1 ? b : tn1);
  notice(r);
}

// Changes the record: it stores the range cut to a .. b, just as crv_cliprange does.
void crv_getdomain(int32_t* hold, const double& a, const double& b) {
  crv_cliprange(hold, a, b);
}

// Copies m points of dim doubles each from point i on, where i .. i + m - 1 must lie in 1 .. cap.
// If the record cannot be resolved, out keeps its old contents, whereas crv_getknots fills it with
// zeros.
void crv_getpts(const int32_t* hold, const int32_t& i, const int32_t& m, double* out) {
  SPLREC r;
  if (!crv_resolve(hold, r) || m <= 0) return;
  std::memcpy(out, r.rec + point_at(r, i), 8u * static_cast<uint64_t>(m) * r.dim);
}

void crv_putpts(int32_t* hold, const int32_t& i, const int32_t& m, const double* pts) {
  SPLREC r;
  if (crv_resolve(hold, r)) crv_putptsof(r, i, m, pts);
}

void crv_putptsof(const SPLREC& r, const int32_t& i, const int32_t& m, const double* pts) {
  if (m <= 0) return;
  std::memcpy(r.rec + point_at(r, i), pts, 8u * static_cast<uint64_t>(m) * r.dim);
  // The count grows to the last point stored and is compared with r.n, which is not updated. After
  // points 1 .. 4 through an r with n = 0, storing 1 .. 2 through the same r would set the count
  // back to 2, so resolve again in between.
  r.rec[r.ohdr + CH_N] = std::max(r.n, i + m - 1);
  notice(r);
}

void crv_getknots(const int32_t* hold, const int32_t& i, const int32_t& j, const int32_t& m,
                  double* out) {
  SPLREC r;
  if (!crv_resolve(hold, r)) {
    for (int32_t q = 0; q < m; ++q) out[q] = 0.0;
    return;
  }
  if (m <= 0) return;
  std::memcpy(out, r.rec + knot_at(r, knot_number(r, i, j)), 8u * static_cast<uint32_t>(m));
}

void crv_putknots(int32_t* hold, const int32_t& i, const int32_t& j, const int32_t& m,
                  const double* knots) {
  SPLREC r;
  if (crv_resolve(hold, r)) crv_putknotsof(r, i, j, m, knots);
}

void crv_putknotsof(const SPLREC& r, const int32_t& i, const int32_t& j, const int32_t& m,
                    const double* knots) {
  if (m <= 0) return;
  const int32_t q = knot_number(r, i, j);
  std::memcpy(r.rec + knot_at(r, q), knots, 8u * static_cast<uint32_t>(m));
  // The outermost knots follow their neighbours: storing from knot 2 also sets knot 1, and a run
  // ending at knot n + k - 1 also sets knot n + k. A run starting at knot 1 or ending at n + k
  // supplies that end itself.
  if (q == 2) putd(r.rec, knot_at(r, 1), knots[0]);
  if (static_cast<int64_t>(q) + m - 1 == static_cast<int64_t>(r.n) + r.k - 1)
    putd(r.rec, knot_at(r, static_cast<int64_t>(r.n) + r.k), knots[m - 1]);
}

namespace {

// First knot in k+1 .. n above x (n + 1 for none), where kt(k) <= x; t is the first knot's
// words. The search starts where x would lie on evenly spaced knots, gallops out from there
// to a bracket lo .. hi with kt(lo) <= x < kt(hi) (hi n + 1 standing for above), and halves
// the bracket without a branch on the knots. On knots that never decrease this is the one
// answer a binary search gives; on any knots it stays inside k+1 .. n + 1 in O(log n) reads.
int32_t first_above(const int32_t* t, int32_t k, int32_t n, double x) {
  auto kt = [t](int32_t q) { return word_getdbl(t + 2 * (q - 1)); };
  int32_t lo = k, hi = n + 1;
  const double a = kt(k), b = kt(n);
  if (n > k && b > a) {
    const double f = (x - a) / (b - a) * (n - k);
    // The negated test also sends a NaN to k + 1, and large values are caught before the
    // conversion to int. With k = 4, n = 8, knots 4 .. 8 at 0 .. 4 and x = 2.5, f is 2.5 and g is
    // 7, already the answer.
    const int32_t g = !(f >= 0.0) ? k + 1 : f >= n - k ? n : k + 1 + static_cast<int32_t>(f);
    if (kt(g) > x) {
      hi = g;
      // Steps of 1, 2, 4 and so on keep a good guess cheap. The loop condition keeps the reads
      // strictly between lo and hi, and whatever bracket remains goes to the halving below.
      for (int32_t step = 1; hi - step > lo; step *= 2) {
        if (kt(hi - step) <= x) {
          lo = hi - step;
          break;
        }
        hi -= step;
      }
    } else {
      lo = g;
      for (int32_t step = 1; lo + step < hi; step *= 2) {
        if (kt(lo + step) > x) {
          hi = lo + step;
          break;
        }
        lo += step;
      }
    }
  }
  // The answer lies in base .. base + len (= hi).
  int32_t base = lo + 1, len = hi - lo - 1;
  while (len > 1) {
    const int32_t half = len / 2;
    // If the last knot of the lower half is not above x, the answer lies beyond that half.
    // Otherwise it lies within it, which the remaining len - half still covers.
    base = kt(base + half - 1) <= x ? base + half : base;
    len -= half;
  }
  if (len == 1 && kt(base) <= x) ++base;
  return base;
}

}  // namespace

// Searches that give the spans of the linear scans: the knots of a sound curve never
// decrease.
void crv_findspan(const int32_t* hold, const double& u, int32_t& s, double& tlo, double& thi,
                  int32_t& code) {
  SPLREC r;
  crv_resolve(hold, r);
  crv_spanof(r, u, s, tlo, thi, code);
}

void crv_spanof(const SPLREC& r, const double& u, int32_t& s, double& tlo, double& thi,
                int32_t& code) {
  if (r.rec == nullptr || r.n < r.k) {
    s = code = 0;
    tlo = thi = 0.0;
    return;
  }
  const int32_t k = r.k, n = r.n;
  // Knot q (1-based) is t[q - 1].
  const int32_t* t = r.rec + r.oknot;
  auto kt = [t](int32_t q) { return word_getdbl(t + 2 * (q - 1)); };
  // From t_n up the search goes by the end knot instead of u, so parameters beyond the domain get
  // the last span that has length.
  if (u >= kt(n)) {
    // Last knot of k+1 .. n below t_(n+1).
    const double top = kt(n + 1);
    // Looking for a knot strictly below top skips inner knots equal to the end. With k = 4, n = 6
    // and knots 4 .. 7 at 0, 1, 3, 3, u = 3 gives m = 5 and span 2 from 1 to 3.
    int32_t lo = k + 1, hi = n + 1;  // first knot in k+1 .. n not below top
    while (lo < hi) {
      int32_t mid = lo + (hi - lo) / 2;
      if (kt(mid) < top)
        lo = mid + 1;
      else
        hi = mid;
    }
    const int32_t m = lo - 1;
    if (m >= k + 1) {
      s = m - k + 1;
      tlo = kt(m);
      thi = kt(m + 1);
      code = 2;
    } else {
      // No inner knot lies below the end, so the first span is the answer. This is also the way
      // out for n = k, where there is one span and u is at or above its start.
      s = 1;
      tlo = kt(k);
      thi = kt(k + 1);
      code = 4;
    }
    return;
  }
  // Below t_(k+1) the start knot stands in for u, so a parameter before the domain gets the first
  // span that has length. A NaN comes this way too.
  const double x = u >= kt(k + 1) ? u : kt(k);
  const int32_t lo = first_above(t, k, n, x);
  if (lo <= n) {
    s = lo - k;
    tlo = kt(lo - 1);
    thi = kt(lo);
    // Code 3 means that the search used u itself. Code 1 means that t_k replaced it, which
    // includes a u strictly between t_k and t_(k+1).
    code = u == x ? 3 : 1;
  } else {
    // Reached when no knot of k+1 .. n lies above x, as with n = k and u before the start.
    s = n - k + 1;
    tlo = kt(n);
    thi = kt(n + 1);
    code = 2;
  }
}

void crv_knotnext(const int32_t* hold, const int32_t& s0, int32_t& s, int32_t& d, double& ta,
                  double& tb) {
  SPLREC r;
  crv_resolve(hold, r);
  crv_nextof(r, s0, s, d, ta, tb);
}

// Finds the next span of nonzero length after s0, or the first one for s0 = 0. d is the number of
// spans advanced, which is the multiplicity of the knot crossed: with k = 4 and knots 4 .. 7 at 0,
// 1, 1, 2, s0 = 1 gives s = 3 and d = 2. Without a next span s is 0 and ta and tb are not written.
void crv_nextof(const SPLREC& r, const int32_t& s0, int32_t& s, int32_t& d, double& ta,
                double& tb) {
  if (r.rec == nullptr || r.n < r.k) {
    s = d = 0;
    ta = tb = 0.0;
    return;
  }
  const int32_t k = r.k, n = r.n;
  s = 0;
  d = n - s0;
  // The scan reaches the last span also for order 1.
  const int32_t jmax = std::max(n + k - 3, n - 1);
  for (int32_t j = s0 + k - 1; j <= jmax; ++j) {
    // Span s runs from knot s + k - 1 to knot s + k, so the first j tests span s0 + 1.
    if (knot(r, j + 2) > knot(r, j + 1)) {
      s = j - k + 2;
      d = s - s0;
      if (s > n - k + 1) {
        s = 0;
      } else {
        ta = knot(r, j + 1);
        tb = knot(r, j + 2);
      }
      break;
    }
  }
  if (s0 == 0) {
    // For the first span there is no previous one to count from, so the equal knots before it are
    // counted, from knot 2 on. Four equal start knots with k = 4 therefore give d = 3.
    d = s + k - 2;
    for (int32_t j = k - 2; j >= 1; --j) {
      if (knot(r, j + 2) > knot(r, j + 1)) {
        d = s - (j - k + 2);
        break;
      }
    }
  }
}

void crv_knotprev(const int32_t* hold, const int32_t& s0, int32_t& s, int32_t& d, double& ta,
                  double& tb) {
  SPLREC r;
  crv_resolve(hold, r);
  crv_prevof(r, s0, s, d, ta, tb);
}

// The mirror image of crv_nextof: the nearest span of nonzero length before s0, or the last one
// for s0 = 0, where the scan starts at knot n. If there is none, s is 0 and ta and tb are not
// written.
void crv_prevof(const SPLREC& r, const int32_t& s0, int32_t& s, int32_t& d, double& ta,
                double& tb) {
  if (r.rec == nullptr || r.n < r.k) {
    s = d = 0;
    ta = tb = 0.0;
    return;
  }
  const int32_t k = r.k, n = r.n;
  s = 0;
  d = s0 + k - 2;
  // The scan reaches the first span also for order 1.
  const int32_t jmin = std::min(k, 2);
  for (int32_t j = s0 == 0 ? n : s0 + k - 2; j >= jmin; --j) {
    if (knot(r, j) < knot(r, j + 1)) {
      s = j - k + 1;
      d = s0 - s;
      if (s < 1) {
        s = 0;
      } else {
        ta = knot(r, j);
        tb = knot(r, j + 1);
      }
      break;
    }
  }
  if (s0 == 0) {
    // For the last span d counts the equal knots at its end, up to knot n + k - 1: four equal end
    // knots with k = 4 give 3.
    d = n - s;
    for (int32_t j = n + 1; j <= n + k - 2; ++j) {
      if (knot(r, j) < knot(r, j + 1)) {
        d = (j - k + 1) - s;
        break;
      }
    }
  }
}

void crv_tblpos(const int32_t* hold, const int32_t& offset, int32_t& pos) {
  ELEM_REF e{hold[SH_HDL], hold[SH_OFF]};
  // The 2 skips the data block's leading words. 0 means that there is no position, because the
  // record lies in the holder or the element has no data; crv_blkoffs adds such a position to the
  // stored offsets.
  pos = e.off == 0 || el_datablk(e) == nullptr ? 0 : el_dataidx(e) + 2 + offset;
}

void crv_blkoffs(const int32_t* rec, const int32_t& pos, int32_t& hdr, int32_t& range,
                 int32_t& knots, int32_t& coords) {
  hdr = rec[SR_OHDR] + pos;
  range = rec[SR_ORANGE] + pos;
  knots = rec[SR_OKNOT] + pos;
  coords = rec[SR_OCOORD] + pos;
}

// ---- blocks --------------------------------------------------------------------------

void blk_create(int32_t* rec, const int32_t& id, const int32_t& len) {
  blk_sethdr(rec[0], 2, id, 0, 0);
  rec[1] = len;
  // The used length starts at the 4 header words, and blk_addsub appends at this mark.
  rec[2] = 4;
  if (len > 4) std::memset(rec + 4, 0, 4u * static_cast<uint32_t>(len - 4));
}

void blk_addsub(int32_t* rec, const int32_t& cont, const int32_t& f3, const int32_t& f4,
                const int32_t& id, const int32_t& kind, const int32_t& dlen, int32_t& pos) {
  const int64_t len = static_cast<int64_t>(dlen) + (is_container(kind) ? 4 : 2);
  const int64_t at = static_cast<int64_t>(cont) + rec[cont + 2];
  // Room is taken only inside the container's allocated length.
  if (dlen < 0 || rec[cont + 2] < 4 || at + len > static_cast<int64_t>(cont) + rec[cont + 1]) {
    pos = -1;
    return;
  }
  pos = static_cast<int32_t>(at);
  int32_t* b = rec + at;
  blk_sethdr(b[0], kind, id, f3, f4);
  b[1] = static_cast<int32_t>(len);
  if (len > 2) std::memset(b + 2, 0, 4u * static_cast<uint32_t>(len - 2));
  if (is_container(kind)) b[2] = 4;
  rec[cont + 2] += static_cast<int32_t>(len);
}

void blk_putwords(int32_t* rec, const int32_t& bpos, const int32_t& start, const int32_t& count,
                  const int32_t* words) {
  // The words must lie behind the block's 2 header words and inside its length; otherwise nothing
  // is stored and no status tells the caller.
  if (count < 1 || start < static_cast<int64_t>(bpos) + 2 ||
      static_cast<int64_t>(start) + count > static_cast<int64_t>(bpos) + rec[bpos + 1])
    return;
  std::memcpy(rec + start, words, 4u * static_cast<uint32_t>(count));
}

void blk_sethdr(int32_t& word, const int32_t& kind, const int32_t& id, const int32_t& f3,
                const int32_t& f4) {
  // Four fields of 8 bits from the lowest up: kind 6 with id 4 and the rest 0 gives 1030.
  uint32_t w = word_setbits(0u, 0, 8, static_cast<uint32_t>(kind));
  w = word_setbits(w, 8, 8, static_cast<uint32_t>(id));
  w = word_setbits(w, 16, 8, static_cast<uint32_t>(f3));
  word = static_cast<int32_t>(word_setbits(w, 24, 8, static_cast<uint32_t>(f4)));
}

void blk_gethdr(const int32_t& word, int32_t& kind, int32_t& id, int32_t& f3, int32_t& f4) {
  const uint32_t w = static_cast<uint32_t>(word);
  kind = static_cast<int32_t>(word_bits(w, 0, 8));
  id = static_cast<int32_t>(word_bits(w, 8, 8));
  f3 = static_cast<int32_t>(word_bits(w, 16, 8));
  f4 = static_cast<int32_t>(word_bits(w, 24, 8));
}

// ---- small helpers -------------------------------------------------------------------

void crv_add4(const double* a, const double* b, double* c) {
  for (int q = 0; q < 4; ++q) c[q] = a[q] + b[q];
}

void crv_sub4(const double* a, const double* b, double* c) {
  for (int q = 0; q < 4; ++q) c[q] = a[q] - b[q];
}

void crv_scale4(const double& s, const double* a, double* c) {
  for (int q = 0; q < 4; ++q) c[q] = s * a[q];
}

// memmove allows a and c to overlap.
void crv_copy4pt(const double* a, double* c) {
  std::memmove(c, a, 4 * sizeof(double));
}

void crv_findpt(const double* tol, const double* p, const int32_t& count, const double* list,
                int32_t& index) {
  // A count of 0 or more searches points: the first within tol[0] of p gives its number from 1, or
  // 0 if none does. Squared lengths are compared, which saves the root.
  if (count >= 0) {
    const double t2 = tol[0] * tol[0];
    for (int32_t j = 1; j <= count; ++j) {
      const double* q = list + 3 * (j - 1);
      double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
      if (dx * dx + dy * dy + dz * dz <= t2) {
        index = j;
        return;
      }
    }
    index = 0;
    return;
  }
  // A negative count searches that many directions instead, with tol[1] as the least cosine of the
  // angle to p.
  const int32_t c = count == INT32_MIN ? INT32_MAX : -count;
  const double c2 = tol[1] * tol[1];
  const double pp = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
  // index is also an input here: a positive value continues behind the last match, while 0 or a
  // negative one starts at the first entry.
  for (int32_t j = index > 0 ? index + 1 : 1; j <= c; ++j) {
    const double* v = list + 3 * (j - 1);
    double dot = v[0] * p[0] + v[1] * p[1] + v[2] * p[2];
    double vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    double den = vv * pp;
    // Squaring accepts both senses, and the sign of the result tells them apart: p = (0, 0, 1)
    // against (0, 0, -2) has dot -2 and den 4, so the ratio is 1 and the index -j. A vector of
    // length zero matches nothing.
    if (den > 0.0 && dot * dot / den >= c2) {
      index = dot < 0.0 ? -j : j;
      return;
    }
  }
  index = 0;
}

// Shifts, scales and shifts again: b = -2, c = 0.5 and d = 0 take the values 2 and 4 to 0 and 1.
// The three are references read in each pass, so they must not refer to an element of values.
void crv_affine(const int32_t& m, double* values, const double& b, const double& c,
                const double& d) {
  for (int32_t q = 0; q < m; ++q) values[q] = (values[q] + b) * c + d;
}

// ---- checks shared with surface records --------------------------------------------

bool crv_recwords(const int32_t* hold, int32_t*& rec, int32_t& room) {
  ELEM_REF e{hold[SH_HDL], hold[SH_OFF]};
  if (e.off != 0) return elem_block(e, rec, room);
  rec = const_cast<int32_t*>(hold) + SH_REC;
  room = hold[SH_ROOM];
  return true;
}

bool crv_container(const int32_t* rec, const int32_t& room, const int32_t& id,
                   const int32_t& least) {
  // Comes first so that the header words are not read from a room that is too small for them;
  // least must therefore cover at least those words.
  if (room < least) return false;
  if (blk_kind(rec[SR_HDR]) != 2 || blk_id(rec[SR_HDR]) != id) return false;
  const int64_t alloc = rec[SR_ALLOC], used = rec[SR_USED];
  return used >= least && used <= alloc && alloc <= room;
}
