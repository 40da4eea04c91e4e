/*
 * Lays out, checks, reads and edits tensor-product spline surfaces packed as 32-bit words, either
 * inside their holder or in an element of the store. A call on an existing record first resolves
 * the holder into an SRFREC, a snapshot of offsets, orders and counts, from which small helpers
 * turn 1-based knot and point indexes into places in the record. Creation runs in a fixed order:
 * storage, blocks, points, knots, ranges. Storing points raises the counts in use from 0, and both
 * the knot end rule and the domain ends are found from those counts. Nothing is kept between calls
 * outside the record, and a snapshot goes stale once the record moves or its counts change.
 */
#include "curves/srfrec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "base/words.h"
#include "curves/splutil.h"
#include "model/elarray.h"

namespace {

// Words of the container and the offset table in front of the header block.
constexpr int32_t kLeast = 14;
// Largest record length, as for curve records.
constexpr int64_t kMaxLen = INT32_MAX / 2;

// Takes the low 16 bits of v and restores their sign: 0x10004 gives 4 and 0xFFFF gives -1. For a
// field in the upper half the caller shifts it down first.
int32_t half(uint32_t v) {
  return static_cast<int32_t>(static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFFu)));
}
// Packs the pair that half takes apart again. The mask keeps a negative k from spilling ones into
// the kind, and the shift is unsigned so that a negative kind is well defined. Order 4 with kind 1
// gives 0x10004.
int32_t packk(int32_t k, int32_t kind) {
  return static_cast<int32_t>((static_cast<uint32_t>(k) & 0xFFFFu) |
                              (static_cast<uint32_t>(kind) << 16));
}
// A kind outside this range would lose bits in its 16-bit half of the header word, so bsp_srfstore
// refuses it with status 10.
bool is_half(int32_t v) {
  return v >= -32768 && v <= 32767;
}
// The first word of a block has its kind in bits 0-7 and its id in bits 8-15, so kind 3 with id 7
// matches 0x0703. The upper 16 bits are not compared.
bool block_is(int32_t word, int32_t kind, int32_t id) {
  const uint32_t w = static_cast<uint32_t>(word);
  return static_cast<int32_t>(w & 0xFFu) == kind && static_cast<int32_t>((w >> 8) & 0xFFu) == id;
}

// End of the block of kind and id at pos, when it starts at or after from (above 0) and
// lies inside the used length; 0 otherwise.
int64_t block_end(const int32_t* rec, int64_t used, int64_t pos, int64_t from, int32_t kind,
                  int32_t id) {
  // The bounds tests come first, so rec[pos] and rec[pos + 1] are read only inside the used
  // length. A from of 0 is the failure value of an earlier call, so in a chain of calls one bad
  // block makes the later ones fail too.
  if (from <= 0 || pos < from || pos + 2 > used || !block_is(rec[pos], kind, id)) return 0;
  // The stored length counts the two head words, hence the minimum of 2: a block at 14 of length
  // 16 ends at 30, the first word after it.
  const int64_t end = pos + rec[pos + 1];
  return end >= pos + 2 && end <= used ? end : 0;
}

// One direction of a resolved record: first knot word, order, points in use.
struct Dir {
  int64_t oknot = 0;
  int32_t k = 0, n = 0;
};
// For a direction other than 1 and 2 the result is false and d is left as it was.
bool direction(const SRFREC& r, int32_t dir, Dir& d) {
  if (dir == 1) {
    d = Dir{r.ouknot, r.ku, r.nu};
    return true;
  }
  if (dir == 2) {
    d = Dir{r.ovknot, r.kv, r.nv};
    return true;
  }
  return false;
}
// Two ways to name a knot by its 1-based number: j of 1 or more counts on from i, while j of 0 or
// less counts from i + k. With k = 4 and i = 3, j = 1 names knot 4 and j = 0 names knot 7.
int64_t knot_number(int32_t k, int32_t i, int32_t j) {
  return j >= 1 ? static_cast<int64_t>(i) + j : static_cast<int64_t>(i) + k + j;
}
// Knot q is 1-based and takes two words. There is no range check here, so q must lie within the
// room of the direction plus its order.
int32_t* knot_word(const SRFREC& r, const Dir& d, int64_t q) {
  return r.rec + d.oknot + 2 * (q - 1);
}

unsigned char* bytes(int32_t* w) {
  return reinterpret_cast<unsigned char*>(w);
}
// Point (i, j) (1-based) of a point array of leading count ld: its first byte.
int64_t point_byte(int64_t i, int64_t j, int64_t dim, int64_t ld) {
  // The u index runs fastest and ld counts points, not doubles. With dim 3 and ld 4, point (2, 3)
  // has (2 * 4 + 1) * 3 = 27 doubles before it and starts at byte 216.
  return 8 * (((j - 1) * ld + (i - 1)) * dim);
}

// Copies the mu x mv block of points of dim doubles at (si, sj) of src to (di, dj) of dst,
// one row in u at a time; arrays given as bytes, since record doubles may lie at any
// 4-byte boundary. Rows run backwards when the destination lies above the source, so an
// overlapping block of one array with one leading count is copied as if read first.
void copy_block(const unsigned char* src, unsigned char* dst, int64_t si, int64_t sj, int64_t di,
                int64_t dj, int64_t mu, int64_t mv, int64_t dim, int64_t sld, int64_t dld) {
  if (mu <= 0 || mv <= 0 || dim <= 0) return;
  const std::size_t row = static_cast<std::size_t>(8 * mu * dim);
  const bool down = std::greater<const unsigned char*>()(dst, src);
  for (int64_t q = 0; q < mv; ++q) {
    const int64_t b = down ? mv - 1 - q : q;
    std::memmove(dst + point_byte(di, dj + b, dim, dld), src + point_byte(si, sj + b, dim, sld),
                 row);
  }
}

// mv rows of N doubles, the rows srow and drow bytes apart; N known at compile time, so
// that each row is a few plain moves.
template <int N>
void copy_fixed(const unsigned char* src, unsigned char* dst, int64_t srow, int64_t drow,
                int64_t mv) {
  for (int64_t b = 0; b < mv; ++b) std::memcpy(dst + b * drow, src + b * srow, 8 * N);
}
using FixedCopy = void (*)(const unsigned char*, unsigned char*, int64_t, int64_t, int64_t);
// Entry e of the table copies rows of e + 1 doubles, so a row of n doubles is looked up at n - 1.
template <std::size_t... N>
constexpr std::array<FixedCopy, sizeof...(N)> fixed_copies(std::index_sequence<N...>) {
  return {copy_fixed<static_cast<int>(N + 1)>...};
}
// Rows of 1 to 32 doubles.
constexpr auto kFixedCopy = fixed_copies(std::make_index_sequence<32>());

// The same between a record and a caller's separate array (no overlap); rows of up to 32
// doubles through the copier of their length.
void copy_rows(const unsigned char* src, unsigned char* dst, int64_t si, int64_t sj, int64_t di,
               int64_t dj, int64_t mu, int64_t mv, int64_t dim, int64_t sld, int64_t dld) {
  if (mu <= 0 || mv <= 0 || dim <= 0) return;
  const int64_t n = mu * dim;
  // The table is chosen by doubles in a row, not points: 4 points of dim 3 make 12 doubles and use
  // entry 11, while 11 such points make 33 and go through copy_block.
  if (n > static_cast<int64_t>(kFixedCopy.size())) {
    copy_block(src, dst, si, sj, di, dj, mu, mv, dim, sld, dld);
    return;
  }
  // The start points are worked into the addresses here, so the copier only steps by whole rows:
  // the leading count times dim doubles, at 8 bytes each.
  kFixedCopy[static_cast<std::size_t>(n - 1)](src + point_byte(si, sj, dim, sld),
                                              dst + point_byte(di, dj, dim, dld), 8 * sld * dim,
                                              8 * dld * dim, mv);
}

// The element store's change notice for an element-held record.
void notice(const SRFREC& r) {
  // An inline record has offset 0 and belongs to no element, so there is nothing to announce.
  if (r.elem.off == 0) return;
  int32_t st = 0;
  el_prechange(1, r.elem, st);
}

// The four stored range values, then t_k and t_(n+1) of u and of v.
void ranges(const SRFREC& r, double* v) {
  for (int q = 0; q < 4; ++q) v[q] = word_getdbl(r.rec + r.orange + 2 * q);
  // Slots 4 and 5 receive the domain ends of u, slots 6 and 7 those of v. The order and the count
  // in use pick the knots: order 4 with 6 points reads knots 4 and 7.
  for (int32_t dir = 1; dir <= 2; ++dir) {
    Dir d;
    direction(r, dir, d);
    v[2 + 2 * dir] = word_getdbl(knot_word(r, d, d.k));
    v[3 + 2 * dir] = word_getdbl(knot_word(r, d, static_cast<int64_t>(d.n) + 1));
  }
}

// Counts only grow: a block ending at 6 raises a count of 4 to 6 and leaves a count of 9 alone.
// The ends are not compared with the room, and a count above its room would make the next resolve
// fail.
void raise_counts(const SRFREC& r, int64_t eu, int64_t ev) {
  int32_t* h = r.rec + r.ohdr;
  h[SFH_NU] = static_cast<int32_t>(std::max<int64_t>(h[SFH_NU], eu));
  h[SFH_NV] = static_cast<int32_t>(std::max<int64_t>(h[SFH_NV], ev));
}

// One direction of a surface record as the curve searches see a curve record: its knots,
// order and count in use (rec nullptr for an unsound record or another direction).
SPLREC curve_view(const int32_t* hold, int32_t dir) {
  SPLREC v;
  SRFREC r;
  Dir d;
  if (srf_resolve(hold, r) && direction(r, dir, d)) {
    v.rec = r.rec;
    v.oknot = static_cast<int32_t>(d.oknot);
    v.k = d.k;
    v.n = d.n;
  }
  return v;
}

}  // namespace

// The 42 fixed words are the container (4), the offset table (10), the header block (16), the head
// and ranges of the knot block (10) and the head of the coordinate block (2). Orders of 4, dim 3
// and 4 x 4 points give 42 + 16 + 16 + 96 = 170.
int64_t srf_reclen(int64_t ku, int64_t kv, int64_t dim, int64_t nu, int64_t nv) {
  if (ku < 1 || kv < 1 || ku > 32767 || kv > 32767 || dim < 1 || dim > INT32_MAX || nu < 0 ||
      nv < 0 || nu > INT32_MAX || nv > INT32_MAX)
    return -1;
  // With both factors below 2^31 this product fits 64 bits, but multiplying it by nv might not.
  // Dividing the limit by nv tests the size without forming the full product.
  const int64_t du = dim * nu;
  if (nv != 0 && du > kMaxLen / nv) return -1;
  const int64_t len = 42 + 2 * (nu + ku) + 2 * (nv + kv) + 2 * du * nv;
  return len > kMaxLen ? -1 : len;
}

namespace {

// The body of srf_resolve, inlined where only a few of the record's fields are read.
[[gnu::always_inline]] inline bool resolve(const int32_t* hold, SRFREC& r) {
  // Cleared before the first check, so each failing return leaves rec null and the counts 0.
  // Getters rely on this when they ignore the result.
  r = SRFREC{};
  int32_t* rec = nullptr;
  int32_t room = 0;
  if (!crv_recwords(hold, rec, room) || !crv_container(rec, room, 6, kLeast)) return false;
  // The offset table, then the blocks its offsets name, in the order of the layout, each
  // after the one before and inside the used length: every word an operation reads or
  // writes lies in its own block.
  const int64_t used = rec[SR_USED];
  // The offset table starts at word 4 and must reach word 10, the coordinate offset, so its length
  // has to be at least 7.
  if (!block_is(rec[4], 3, 7) || rec[5] < SF_OCOORD - 3 || 4 + static_cast<int64_t>(rec[5]) > used)
    return false;
  const int64_t ohdr = rec[SF_OHDR], orange = rec[SF_ORANGE], ouknot = rec[SF_OUKNOT],
                ovknot = rec[SF_OVKNOT], ocoord = rec[SF_OCOORD];
  // The stored offsets name the first data word of a block, and its two head words lie just before
  // it. Each end found here is the lower bound for the next block, which rules out overlap and
  // disorder.
  const int64_t hend = block_end(rec, used, ohdr - 2, 4 + rec[5], 5, 8);
  const int64_t kend = block_end(rec, used, orange - 2, hend, 6, 9);
  const int64_t cend = block_end(rec, used, ocoord - 2, kend, 6, 10);
  // The header block must also be long enough to hold the words up to the room in v, since those
  // are read next.
  if (hend == 0 || kend == 0 || cend == 0 || ohdr + SFH_ROOMV + 1 > hend) return false;
  const int32_t* h = rec + ohdr;
  const int32_t ku = half(static_cast<uint32_t>(h[SFH_KU]));
  const int32_t kv = half(static_cast<uint32_t>(h[SFH_KV]));
  const int32_t dim = h[SFH_DIM], nu = h[SFH_NU], nv = h[SFH_NV];
  const int32_t roomu = h[SFH_ROOMU], roomv = h[SFH_ROOMV];
  // Counts of 0 are sound, as a freshly laid out record has them. Counts above the room are not,
  // because points and knots in use would then run past their blocks.
  if (ku < 1 || kv < 1 || dim < 1 || nu < 0 || nv < 0 || nu > roomu || nv > roomv) return false;
  // Ranges, u knots and v knots one after another inside the range-and-knot block.
  if (ouknot < orange + 8 || ovknot < ouknot + 2 * (static_cast<int64_t>(roomu) + ku) ||
      ovknot + 2 * (static_cast<int64_t>(roomv) + kv) > kend)
    return false;
  // Twice dim times the room in u fits 64 bits even for the largest values, but the further factor
  // might not, so that multiplication is checked. The size follows the room, not the count in use.
  int64_t words = 0;
  if (__builtin_mul_overflow(2 * static_cast<int64_t>(dim) * roomu, roomv, &words) ||
      ocoord + words > cend)
    return false;
  const ELEM_REF elem = hold[SH_OFF] != 0 ? ELEM_REF{hold[SH_HDL], hold[SH_OFF]} : ELEM_REF{0, 0};
  r = SRFREC{rec,
             elem,
             room,
             ku,
             kv,
             half(static_cast<uint32_t>(h[SFH_KU]) >> 16),
             half(static_cast<uint32_t>(h[SFH_KV]) >> 16),
             dim,
             nu,
             nv,
             roomu,
             roomv,
             static_cast<int32_t>(ohdr),
             static_cast<int32_t>(orange),
             static_cast<int32_t>(ouknot),
             static_cast<int32_t>(ovknot),
             static_cast<int32_t>(ocoord)};
  return true;
}

}  // namespace

bool srf_resolve(const int32_t* hold, SRFREC& r) {
  return resolve(hold, r);
}

// ---- layout and creation --------------------------------------------------------------

void bsp_srfnew(const int32_t& mode, int32_t* hold, const int32_t* desc, const int32_t& ku,
                const int32_t& kv, const int32_t& kindu, const int32_t& kindv, const int32_t& dim,
                const int32_t& nu, const int32_t& nv, const double* uknots, const double* vknots,
                const double* pts, int32_t& status) {
  // Negating this value would overflow, so it is refused before the sign is split off.
  if (mode == INT32_MIN) {
    status = 10;
    return;
  }
  // The last digit keeps the sign of mode and picks the storage; the digits above it pick what is
  // filled in. Mode 13 is split into storage 3 and q = 1, mode -12 into storage -2 and q = 1.
  const int32_t am = mode < 0 ? -mode : mode;
  const int32_t units = mode < 0 ? -(am % 10) : am % 10;
  const int32_t q = am / 10;
  bsp_srfstore(units, hold, desc, ku, kv, kindu, kindv, dim, nu, nv, status);
  // With q of 2 or more the record stays empty, and the point and knot arrays are not read.
  if (status != 0 || q > 1) return;
  // Points go in before knots. This call raises the counts from 0 to nu and nv, and
  // bsp_srfputknots finds the last knot from them; with counts still 0 it would take knot k for
  // the last one.
  bsp_srfputpts(hold, 1, 1, nu, nv, pts);
  // With q = 0 the caller leaves out the first and last knot of each direction. Writing starts at
  // knot 2, and the end rule of bsp_srfputknots copies the neighbours outward. With q = 1 the full
  // nu + ku and nv + kv knots are given.
  if (q == 0) {
    bsp_srfputknots(hold, 1, 1, 1, nu + ku - 2, uknots);
    bsp_srfputknots(hold, 2, 1, 1, nv + kv - 2, vknots);
  } else {
    bsp_srfputknots(hold, 1, 0, 1, nu + ku, uknots);
    bsp_srfputknots(hold, 2, 0, 1, nv + kv, vknots);
  }
  // With fewer points than the order, t_k would not come before t_(n+1), so there is no domain and
  // no ranges are set.
  if (nu >= ku && nv >= kv) {
    // The stored knots t_k and t_(n+1) are the supplied ones the ranges are built from
    // (for an order of 1 with the ends left out, the copies the end rule made).
    double ulo = 0, uhi = 0, vlo = 0, vhi = 0, tku = 0, tnu1 = 0, tkv = 0, tnv1 = 0;
    bsp_srfgetrng(hold, ulo, uhi, vlo, vhi, tku, tnu1, tkv, tnv1);
    // Clipping the domain ends against themselves stores the whole domain as the ranges.
    bsp_srfcliprng(hold, tku, tnu1, tkv, tnv1);
  }
}

void bsp_srfstore(const int32_t& digit, int32_t* hold, const int32_t* desc, const int32_t& ku,
                  const int32_t& kv, const int32_t& kindu, const int32_t& kindv, const int32_t& dim,
                  const int32_t& nu, const int32_t& nv, int32_t& status) {
  // Checked before the holder is touched, so status 10 from here leaves it unchanged.
  const int64_t len64 = srf_reclen(ku, kv, dim, nu, nv);
  if (len64 < 0 || !is_half(kindu) || !is_half(kindv)) {
    status = 10;
    return;
  }
  const int32_t len = static_cast<int32_t>(len64);
  int32_t* rec = nullptr;
  // Digit 3 keeps the record inside the holder. The caller must have set the room word beforehand,
  // as it is only read here. Other digits are passed to crv_elstore.
  if (digit == 3) {
    hold[SH_HDL] = 1;
    hold[SH_OFF] = 0;
    if (hold[SH_ROOM] < len) {
      status = -1;
      return;
    }
    status = 0;
    std::memcpy(hold + SH_DESC, desc, 8 * sizeof(int32_t));
    rec = hold + SH_REC;
  } else {
    crv_elstore(digit, hold, desc, len, status);
    if (status != 0) return;
    // The record's address is known only after the element is made, so it is looked up through the
    // holder. An element that cannot be reached or is too short gives status 1.
    int32_t room = 0;
    if (hold[SH_OFF] == 0 || !crv_recwords(hold, rec, room) || room < len) {
      status = 1;
      return;
    }
  }
  bsp_srflayout(rec, 0, ku, kv, kindu, kindv, dim, nu, nv, len);
}

// Builds the blocks in the order that resolve demands. A length too small for the dimensions
// writes nothing and reports nothing, so callers check beforehand. The second argument is unused:
// the record starts at rec itself.
void bsp_srflayout(int32_t* rec, const int32_t&, const int32_t& ku, const int32_t& kv,
                   const int32_t& kindu, const int32_t& kindv, const int32_t& dim,
                   const int32_t& nu, const int32_t& nv, const int32_t& len) {
  const int64_t need = srf_reclen(ku, kv, dim, nu, nv);
  if (need < 0 || len < need) return;
  blk_create(rec, 6, len);
  int32_t otab = 0, ohdr = 0, oknot = 0, ocoord = 0;
  // The size passed here is data words only: 8 for a block of length 10, and 14 below for one of
  // length 16.
  blk_addsub(rec, 0, 0, 0, 7, 3, 8, otab);
  blk_addsub(rec, 0, 0, 0, 8, 5, 14, ohdr);
  const int32_t hdata = ohdr + 2;
  // Each offset is entered in the table once its block has been added, as only then is its place
  // known. The table's data starts at otab + 2, which is record word 6.
  blk_putwords(rec, otab, otab + 2, 1, &hdata);
  int32_t hdr[10];
  bsp_srfhdrput(hdr, ku, kv, kindu, kindv, dim, nu, nv);
  blk_putwords(rec, ohdr, hdata, 10, hdr);
  const int32_t uk = 2 * (nu + ku), vk = 2 * (nv + kv);
  blk_addsub(rec, 0, 0, 0, 9, 6, 8 + uk + vk, oknot);
  // Inside one block the ranges take 8 words, then the u knots, then the v knots. With the block
  // at 30, 4 points in u and order 4, these start at words 32, 40 and 56.
  const int32_t offs[3] = {oknot + 2, oknot + 10, oknot + 10 + uk};
  blk_putwords(rec, otab, otab + 3, 3, offs);
  blk_addsub(rec, 0, 0, 0, 10, 6, 2 * dim * nu * nv, ocoord);
  const int32_t coord = ocoord + 2;
  blk_putwords(rec, otab, otab + 6, 1, &coord);
}

// The kinds do not affect the length. The cast loses nothing, since srf_reclen stays below half of
// the 32-bit range or gives -1.
void bsp_srfsize(const int32_t& ku, const int32_t& kv, const int32_t&, const int32_t&,
                 const int32_t& dim, const int32_t& nu, const int32_t& nv, int32_t& len) {
  len = static_cast<int32_t>(srf_reclen(ku, kv, dim, nu, nv));
}

// Offsets in the table count from the record's own start, so base is added to make them indexes
// into rec: a range offset of 32 with base 100 gives 132. Nothing is checked, so the record must
// already be sound.
void bsp_srfblkoffs(const int32_t* rec, const int32_t& base, int32_t& hdr, int32_t& ranges,
                    int32_t& uknots, int32_t& vknots, int32_t& coords) {
  const int32_t* o = rec + base;
  hdr = o[SF_OHDR] + base;
  ranges = o[SF_ORANGE] + base;
  uknots = o[SF_OUKNOT] + base;
  vknots = o[SF_OVKNOT] + base;
  coords = o[SF_OCOORD] + base;
}

// ---- header and ranges ------------------------------------------------------------------

void bsp_srfhdr(const int32_t* hold, int32_t& ku, int32_t& kv, int32_t& kindu, int32_t& kindv,
                int32_t& dim, int32_t& nu, int32_t& nv) {
  SRFREC r;
  // The result can be ignored, because a failed resolve leaves the zeros that are then handed out.
  srf_resolve(hold, r);
  ku = r.ku;
  kv = r.kv;
  kindu = r.kindu;
  kindv = r.kindv;
  dim = r.dim;
  nu = r.nu;
  nv = r.nv;
}

void bsp_srfhdrput(int32_t* hdr, const int32_t& ku, const int32_t& kv, const int32_t& kindu,
                   const int32_t& kindv, const int32_t& dim, const int32_t& roomu,
                   const int32_t& roomv) {
  // The position in this array is the header word number, so the order must match SFH_KU to
  // SFH_ROOMV. Room is set while the counts in use stay 0 until points are stored.
  const int32_t w[10] = {packk(ku, kindu), packk(kv, kindv), dim, 0, 0, roomu, roomv, 0, 1, 1};
  std::memcpy(hdr, w, sizeof w);
}

void bsp_srfgetrng(const int32_t* hold, double& ulo, double& uhi, double& vlo, double& vhi,
                   double& tku, double& tnu1, double& tkv, double& tnv1) {
  SRFREC r;
  // Zeroed so that an unsound record gives eight zeros.
  double v[8] = {};
  if (srf_resolve(hold, r)) ranges(r, v);
  ulo = v[0];
  uhi = v[1];
  vlo = v[2];
  vhi = v[3];
  tku = v[4];
  tnu1 = v[5];
  tkv = v[6];
  tnv1 = v[7];
}

void bsp_srfcliprng(int32_t* hold, const double& ulo, const double& uhi, const double& vlo,
                    const double& vhi) {
  SRFREC r;
  if (!srf_resolve(hold, r)) return;
  double v[8];
  ranges(r, v);
  int32_t* g = r.rec + r.orange;
  // A low end below the domain is lifted and a high end above it is lowered: -0.5 to 0.8 on a
  // domain of 0 to 1 stores 0 and 0.8. The comparisons are false for a NaN, which therefore stores
  // the domain end.
  word_putdbl(g, ulo > v[4] ? ulo : v[4]);
  word_putdbl(g + 2, uhi < v[5] ? uhi : v[5]);
  word_putdbl(g + 4, vlo > v[6] ? vlo : v[6]);
  word_putdbl(g + 6, vhi < v[7] ? vhi : v[7]);
}

// ---- control points -----------------------------------------------------------------------

void srf_getpts(const SRFREC& r, int32_t i0, int32_t j0, int32_t mu, int32_t mv, double* out) {
  if (r.rec == nullptr || mu <= 0 || mv <= 0) return;
  // The record steps by its room in u, while the output is packed and steps by mu. Mixing up the
  // two leading counts would shear the points from the second row on.
  copy_rows(bytes(r.rec + r.ocoord), reinterpret_cast<unsigned char*>(out), i0, j0, 1, 1, mu, mv,
            r.dim, r.roomu, mu);
}

void bsp_srfgetpts(const int32_t* hold, const int32_t& i0, const int32_t& j0, const int32_t& mu,
                   const int32_t& mv, double* out) {
  SRFREC r;
  resolve(hold, r);
  srf_getpts(r, i0, j0, mu, mv, out);
}

void bsp_srfputpts(int32_t* hold, const int32_t& i0, const int32_t& j0, const int32_t& mu,
                   const int32_t& mv, const double* pts) {
  SRFREC r;
  if (!srf_resolve(hold, r) || mu <= 0 || mv <= 0) return;
  // Sent before the first write but after the checks, so a call that stores nothing sends no
  // notice.
  notice(r);
  // The notice may have moved or changed the record.
  if (r.elem.off != 0 && !srf_resolve(hold, r)) return;
  copy_rows(reinterpret_cast<const unsigned char*>(pts), bytes(r.rec + r.ocoord), 1, 1, i0, j0, mu,
            mv, r.dim, mu, r.roomu);
  // Uses the last indexes written: 4 points from i0 = 3 raise the count in u to at least 6.
  raise_counts(r, static_cast<int64_t>(i0) + mu - 1, static_cast<int64_t>(j0) + mv - 1);
}

void bsp_srfcopypts(const int32_t& exch, const int32_t& revu, const int32_t& revv,
                    const int32_t& mu, const int32_t& mv, const int32_t* holda, const int32_t&,
                    const int32_t& ia, const int32_t& ja, int32_t* holdb, const int32_t&,
                    const int32_t& ib, const int32_t& jb) {
  SRFREC a, b;
  if (!srf_resolve(holda, a) || !srf_resolve(holdb, b)) return;
  bsp_srfptcopy(exch, revu, revv, mu, mv, a, ia, ja, b, ib, jb);
}

void bsp_srfptcopy(const int32_t& exch, const int32_t& revu, const int32_t& revv, const int32_t& mu,
                   const int32_t& mv, const SRFREC& a, const int32_t& ia, const int32_t& ja,
                   const SRFREC& b, const int32_t& ib, const int32_t& jb) {
  if (a.rec == nullptr || b.rec == nullptr || mu <= 0 || mv <= 0) return;
  int32_t dim = 0, usedu = 0, usedv = 0, roomu = 0, roomv = 0;
  // The counts, dim and room of B used below come from its record through this call, not from the
  // fields of b.
  spl_hdrwords(b.rec, 0, dim, usedu, usedv, roomu, roomv);
  if (dim != a.dim) return;
  // A's block is read whole first: A and B may be one record with overlapping blocks.
  const int64_t pd = dim;
  std::vector<double> buf(static_cast<std::size_t>(mu) * static_cast<std::size_t>(mv) *
                          static_cast<std::size_t>(dim));
  copy_block(bytes(a.rec + a.ocoord), reinterpret_cast<unsigned char*>(buf.data()), ia, ja, 1, 1,
             mu, mv, pd, a.roomu, mu);
  unsigned char* dst = bytes(b.rec + b.ocoord);
  for (int64_t q = 0; q < mv; ++q) {
    for (int64_t p = 0; p < mu; ++p) {
      int64_t bi = 0, bj = 0;
      // Reversal counts down from the far end of the block: with mu = 3 and ib = 5, the points 0,
      // 1, 2 of A land at 7, 6, 5. With exch set, A's u index runs along v of B, so the flags
      // follow A's direction to the other axis.
      if (exch == 0) {
        bi = revu != 0 ? ib + mu - 1 - p : ib + p;
        bj = revv != 0 ? jb + mv - 1 - q : jb + q;
      } else {
        bi = revv != 0 ? ib + mv - 1 - q : ib + q;
        bj = revu != 0 ? jb + mu - 1 - p : jb + p;
      }
      // One point at a time, since neighbours in A need not be neighbours in B. The copy is
      // bytewise because a record double may lie on a 4-byte boundary.
      std::memcpy(dst + point_byte(bi, bj, pd, roomu),
                  buf.data() + static_cast<std::size_t>((q * mu + p) * pd),
                  static_cast<std::size_t>(8 * pd));
    }
  }
  // After an exchange the block covers mv points in u of B and mu in v, so the extents swap before
  // the counts are raised.
  const int64_t eu = exch == 0 ? mu : mv, ev = exch == 0 ? mv : mu;
  int32_t* h = b.rec + b.ohdr;
  h[SFH_NU] = static_cast<int32_t>(std::max<int64_t>(usedu, ib + eu - 1));
  h[SFH_NV] = static_cast<int32_t>(std::max<int64_t>(usedv, jb + ev - 1));
}

void bsp_ptblock(const double* src, double* dst, const int32_t& si, const int32_t& sj,
                 const int32_t& di, const int32_t& dj, const int32_t& mu, const int32_t& mv,
                 const int32_t& dim, const int32_t& sld, const int32_t& dld) {
  // The casts only change how the arrays are addressed; a block or dim of 0 or less copies
  // nothing.
  copy_block(reinterpret_cast<const unsigned char*>(src), reinterpret_cast<unsigned char*>(dst), si,
             sj, di, dj, mu, mv, dim, sld, dld);
}

// ---- knots ---------------------------------------------------------------------------------

void srf_kblk(const SRFREC& r, int32_t dir, int32_t i, int32_t j, int32_t m, double* out) {
  if (dir != 1 && dir != 2) return;
  // An unsound record fills out with m zeros, while a direction other than 1 and 2 leaves out
  // untouched.
  if (r.rec == nullptr) {
    for (int32_t q = 0; q < m; ++q) out[q] = 0.0;
    return;
  }
  Dir d;
  direction(r, dir, d);
  if (m <= 0) return;
  const unsigned char* src = bytes(knot_word(r, d, knot_number(d.k, i, j)));
  // The knots are one contiguous run, so the copier gets a single row and its strides do not
  // matter.
  if (m <= static_cast<int32_t>(kFixedCopy.size()))
    kFixedCopy[static_cast<std::size_t>(m - 1)](src, reinterpret_cast<unsigned char*>(out), 0, 0, 1);
  else
    std::memcpy(out, src, 8u * static_cast<uint32_t>(m));
}

void bsp_srfkblk(const int32_t* hold, const int32_t& dir, const int32_t& i, const int32_t& j,
                 const int32_t& m, double* out) {
  if (dir != 1 && dir != 2) return;
  SRFREC r;
  srf_resolve(hold, r);
  srf_kblk(r, dir, i, j, m, out);
}

void bsp_srfknots(const int32_t* hold, const int32_t& dir, const int32_t& s, const int32_t& m,
                  double* out) {
  int32_t ku = 0, kv = 0, kindu = 0, kindv = 0, dim = 0, nu = 0, nv = 0;
  bsp_srfhdr(hold, ku, kv, kindu, kindv, dim, nu, nv);
  // For order 4 and m = 3 this is 5 knots, s + 1 to s + 5. On an unsound record the order reads as
  // 0, so only m - 2 zeros are written.
  const int32_t count = m + (dir == 1 ? ku : kv) - 2;
  bsp_srfkblk(hold, dir, s, 1, count, out);
}

void bsp_srfputknots(int32_t* hold, const int32_t& dir, const int32_t& i, const int32_t& j,
                     const int32_t& m, const double* knots) {
  SRFREC r;
  Dir d;
  if (!srf_resolve(hold, r) || !direction(r, dir, d) || m <= 0) return;
  const int64_t q = knot_number(d.k, i, j);
  std::memcpy(knot_word(r, d, q), knots, 8u * static_cast<uint32_t>(m));
  // Number of the last knot in use, found from the current point count. Points must therefore be
  // stored first when the end rule is to apply to the final knots.
  const int64_t last = static_cast<int64_t>(d.n) + d.k;
  // The end rule: a write starting at knot 2 also sets knot 1, and one stopping just before the
  // last knot also sets the last. With order 4 and 5 points, writing knots 2 to 8 fills 1 and 9
  // too, whereas writing 1 to 9 keeps the ends as given.
  if (q == 2) word_putdbl(knot_word(r, d, 1), knots[0]);
  if (q + m - 1 == last - 1) word_putdbl(knot_word(r, d, last), knots[m - 1]);
}

void bsp_srfkscale(int32_t* hold, const int32_t&, const int32_t& dir, const int32_t& i,
                   const int32_t& m, const double& a, const double& b) {
  SRFREC r;
  Dir d;
  if (!srf_resolve(hold, r) || !direction(r, dir, d) || m <= 0) return;
  spl_knotmap(i, m, knot_word(r, d, 1), a, b);
  const int64_t last = static_cast<int64_t>(d.n) + d.k;
  // The same end rule as in bsp_srfputknots, on the mapped values: it applies when the first knot
  // changed is knot 2, that is when i is 1. The stored ranges are not changed here.
  if (static_cast<int64_t>(i) + 1 == 2)
    word_putdbl(knot_word(r, d, 1), word_getdbl(knot_word(r, d, 2)));
  if (static_cast<int64_t>(i) + m == last - 1)
    word_putdbl(knot_word(r, d, last), word_getdbl(knot_word(r, d, last - 1)));
}

void bsp_knotcopy(const int32_t& rev, const int32_t& m, const double* src, const int32_t& ss,
                  double* dst, const int32_t& ds) {
  if (m <= 0) return;
  const double* s = src + (ss - 1);
  double* d = dst + (ds - 1);
  const std::size_t n = static_cast<std::size_t>(m);
  if (rev == 0) {
    std::memmove(d, s, n * sizeof(double));
    return;
  }
  // std::less orders pointers into different arrays consistently, which the built-in comparison
  // does not promise.
  const std::less<const double*> before;
  // Two runs overlap when each starts before the other ends. Reversing in place counts as overlap;
  // runs that merely touch do not, and are reversed directly below.
  if (before(s, d + n) && before(d, s + n)) {
    // Overlapping runs: reverse from a copy of the source.
    const std::vector<double> tmp(s, s + n);
    for (std::size_t q = 0; q < n; ++q) d[n - 1 - q] = tmp[q];
    return;
  }
  for (std::size_t q = 0; q < n; ++q) d[n - 1 - q] = s[q];
}

// ---- span search and walks -----------------------------------------------------------------

void bsp_srfspan(const int32_t* hold, const int32_t& dir, const double& t, int32_t& s, double& tlo,
                 double& thi, int32_t& code) {
  // The view is made afresh on each call, so the search sees the current knots and count. An
  // unsound record reaches crv_spanof with a null rec.
  if (dir == 1 || dir == 2) crv_spanof(curve_view(hold, dir), t, s, tlo, thi, code);
}

void bsp_srfknotnx(const int32_t* hold, const int32_t& dir, const int32_t& s0, int32_t& s,
                   int32_t& d, double& ta, double& tb) {
  if (dir == 1 || dir == 2) crv_nextof(curve_view(hold, dir), s0, s, d, ta, tb);
}

void bsp_srfknotpv(const int32_t* hold, const int32_t& dir, const int32_t& s0, int32_t& s,
                   int32_t& d, double& ta, double& tb) {
  if (dir == 1 || dir == 2) crv_prevof(curve_view(hold, dir), s0, s, d, ta, tb);
}
