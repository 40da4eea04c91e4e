#include "annotation/dimelem.h"

#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"

int32_t dim_nameopt = 2;

namespace {

// Word 0 of the data block at a data-array offset when the whole block lies in the data
// array, else nullptr.
inline const int32_t* data_block(const int32_t* rec, int32_t off) {
  if (off < 1 || off >= rec[MR_DATAEND]) return nullptr;
  const int32_t* b = md_datw(rec, off);
  if (b[0] < 2 || static_cast<int64_t>(off) + b[0] > rec[MR_DATAEND]) return nullptr;
  return b;
}

// The header of a live element at an offset of the model, else nullptr.
inline const int32_t* live_header(const int32_t* rec, int32_t off) {
  // 1 <= off and off + 10 < the element end, as one unsigned comparison.
  const uint32_t k = static_cast<uint32_t>(off) - 1u;
  if (k >= static_cast<uint32_t>(rec[MR_ELEMEND]) - static_cast<uint32_t>(EL_HDRWORDS) ||
      rec[MR_ELEMEND] < EL_HDRWORDS || k % EL_HDRWORDS != 0)
    return nullptr;
  const int32_t* hd = el_hdrp(rec, off);
  return hd[EH_DATA] != 0 ? hd : nullptr;
}

inline DIM_MEMBERS members_of(const int32_t* rec, int32_t off) {
  DIM_MEMBERS m;
  if (rec == nullptr) return m;
  const int32_t* hd = live_header(rec, off);
  // A length word that runs past the data array is damage: no members.
  const int32_t* b = hd != nullptr ? data_block(rec, hd[EH_DATA]) : nullptr;
  if (b == nullptr) return m;
  m.slot = b + 2;
  m.count = b[0] - 2;
  return m;
}

}  // namespace

DIM_MEMBERS dim_members(const ELEM_REF& d) {
  return members_of(md_recptr(d.hdl), d.off);
}

namespace {

// Calls f(member, header, type, subtype) for each slot of d's member list, in slot order,
// that names a live element of d's model; f returns true to stop the walk.
template <class F>
void each_member(const ELEM_REF& d, F&& f) {
  const int32_t* rec = md_recptr(d.hdl);
  const DIM_MEMBERS list = dim_members(d);
  for (int32_t i = 0; i < list.count; ++i) {
    const int32_t* hd = live_header(rec, list.slot[i]);
    if (hd == nullptr) continue;
    const uint32_t w = static_cast<uint32_t>(hd[EH_TYPE]);
    const int32_t t = static_cast<int32_t>(w & 0xFFFFu),
                  s = static_cast<int32_t>((w >> 16) & 0xFFu);
    if (f(ELEM_REF{d.hdl, list.slot[i]}, hd, t, s)) return;
  }
}

// Data value 3 of a line (its start parameter), a single value widened; 0.0 when the
// block holds fewer than four values.
inline double value3(const int32_t* rec, const int32_t* hd) {
  const int32_t* b = data_block(rec, hd[EH_DATA]);
  if (b == nullptr) return 0.0;
  const bool dbl = (static_cast<uint32_t>(hd[EH_TYPE]) >> 31) != 0;
  const int32_t n = dbl ? (b[0] - 2) / 2 : b[0] - 2;
  if (n < 4) return 0.0;
  return dbl ? word_getdbl(b + 2 + 6) : static_cast<double>(word_getflt(b + 2 + 3));
}

int32_t pack1(int32_t f1, int32_t f2) {
  return static_cast<int32_t>((static_cast<uint32_t>(f1) << 16) |
                              (static_cast<uint32_t>(f2) & 0xFFFFu));
}

int32_t pack2(int32_t f3, int32_t f4, int32_t f5) {
  return static_cast<int32_t>((static_cast<uint32_t>(f3) << 16) |
                              ((static_cast<uint32_t>(f4) & 0xFFu) << 8) |
                              (static_cast<uint32_t>(f5) & 0xFFu));
}

}  // namespace

namespace {

// Roles of members by type and subtype.
enum : uint8_t {
  R_NONE,
  R_LINE,    // dimension line
  R_PIECE,   // line 6 or arc 4: first end piece when first of its kind, else second
  R_CONIC7,  // conic 7: second end piece when first of its kind, else first
  R_END1,    // conic of another subtype than 5 and 7
  R_END2,    // line 12, arc 5
  R_WIT1,
  R_WIT2,
  R_TEXT,
  R_LEAD1,
  R_LEAD2
};

struct RoleTable {
  uint8_t role[4][256] = {};  // line, arc, conic piece, text by subtype
  constexpr RoleTable() {
    for (int s = 0; s < 256; ++s) role[2][s] = R_END1;
    role[0][1] = R_LINE, role[1][3] = R_LINE, role[2][5] = R_LINE;
    role[0][6] = R_PIECE, role[1][4] = R_PIECE, role[2][7] = R_CONIC7;
    role[0][12] = R_END2, role[1][5] = R_END2;
    role[0][2] = R_WIT1, role[0][3] = R_WIT2;
    role[3][10] = R_TEXT;
    role[0][4] = R_LEAD1, role[0][5] = R_LEAD2;
  }
};
constexpr RoleTable kRoles;
// The part a role fills (the first-piece rule aside); DIMP_COUNT: none.
constexpr int8_t kTarget[] = {DIMP_COUNT, DIMP_LINE,    DIMP_END1,   DIMP_END2,
                              DIMP_END1,  DIMP_END2,    DIMP_WIT1,   DIMP_WIT2,
                              DIMP_TEXT,  DIMP_LEADER1, DIMP_LEADER2};

inline uint8_t role_of(uint32_t typeword) {
  const uint32_t t = typeword & 0xFFFFu, s = (typeword >> 16) & 0xFFu;
  const int c = t == 2 ? 0 : t == 3 ? 1 : t == 12 ? 2 : t == 1002 ? 3 : -1;
  return c < 0 ? static_cast<uint8_t>(R_NONE) : kRoles.role[c][s];
}

}  // namespace

void el_dimparts(const ELEM_REF& d, ELEM_REF* parts, int32_t& status) {
  status = 0;
  int32_t off[DIMP_COUNT + 1] = {};  // the last one takes members of no part
  int32_t T = 0, S = 0;
  el_gettypes(d, T, S);
  if (dim_istype(T)) {
    // The datum kinds of types 3015 and 3020 take the witness line that starts farthest.
    const bool largest = (T == 3015 || T == 3020) && S >= 4 && S <= 6;
    double v4 = 0.0, v5 = 0.0;
    // Set by the first line of subtype 6, arc of subtype 4 or conic piece of subtype 7.
    bool piece_seen = false;
    const int32_t* rec = md_recptr(d.hdl);
    const DIM_MEMBERS list = members_of(rec, d.off);
    for (int32_t i = 0; i < list.count; ++i) {
      const int32_t m = list.slot[i];
      const int32_t* hd = live_header(rec, m);
      if (hd == nullptr) continue;
      const uint8_t r = role_of(static_cast<uint32_t>(hd[EH_TYPE]));
      if (r == R_WIT1) {
        const double v = value3(rec, hd);
        if (off[DIMP_WIT1] == 0 || (largest ? v > v4 : v < v4)) off[DIMP_WIT1] = m, v4 = v;
      } else if (r == R_WIT2) {
        const double v = value3(rec, hd);
        if (off[DIMP_WIT2] == 0 || v < v5) off[DIMP_WIT2] = m, v5 = v;
      } else {
        // The end pieces of the shared first-piece rule change places once one was seen.
        const bool piece = r == R_PIECE || r == R_CONIC7;
        int idx = kTarget[r];
        if (piece && piece_seen) idx = DIMP_END1 + DIMP_END2 - idx;
        piece_seen = piece_seen || piece;
        off[idx] = m;
      }
    }
  }
  for (int k = 0; k < DIMP_COUNT; ++k) parts[k] = ELEM_REF{d.hdl, off[k]};
}

void dim_findtext(const ELEM_REF& d, ELEM_REF& text, int32_t& status) {
  text = ELEM_REF{0, 0};
  if (!dim_istype(el_gettype(d))) {
    status = 103;
    return;
  }
  status = 201;
  each_member(d, [&](const ELEM_REF& m, const int32_t*, int32_t t, int32_t s) {
    if (t != 1002 || s < 50 || s > 52) return false;
    text = m;
    status = 0;
    return true;
  });
}

void dim_getrelw(const ELEM_REF& dim, const int32_t& code, int32_t& f1, int32_t& f2, int32_t& f3,
                 int32_t& f4, int32_t& f5, int32_t& status) {
  int32_t w[2] = {0, 0}, form = 0, nread = 0;
  el_propget(dim, DIMSR_FMT, code, 2, 0, form, w, nread, status);
  if (status == 0 && nread < 2) status = 3;
  if (status != 0) return;
  const uint32_t w0 = static_cast<uint32_t>(w[0]), w1 = static_cast<uint32_t>(w[1]);
  f1 = static_cast<int32_t>(w0 >> 16);
  f2 = static_cast<int16_t>(w0 & 0xFFFFu);
  f3 = static_cast<int32_t>(w1 >> 16);
  f4 = static_cast<int32_t>((w1 >> 8) & 0xFFu);
  f5 = static_cast<int32_t>(w1 & 0xFFu);
}

void dim_putrelw(const ELEM_REF& dim, const int32_t& code, const int32_t& f1, const int32_t& f2,
                 const int32_t& f3, const int32_t& f4, const int32_t& f5, int32_t& status) {
  if (!dim_istype(el_gettype(dim))) return;
  const int32_t w[2] = {pack1(f1, f2), pack2(f3, f4, f5)};
  int32_t form = 0, count = 0, fsub = 0, st = 0;
  // The store adds a new entry or replaces the words of one that exists.
  if (el_findsub(dim, DIMSR_FMT, code, form, count, fsub, st) != 0)
    el_subset(dim, DIMSR_FMT, code, DIMSR_FMTFORM, 2, w, status);
  else
    el_putsub(dim, DIMSR_FMT, code, DIMSR_FMTFORM, 2, w, status);
}

void dim_setrelw(const ELEM_REF& dim, const int32_t& code, const int32_t& f1, const int32_t& f2,
                 const int32_t& f3, const int32_t& f4, const int32_t& f5, int32_t& status) {
  const int32_t w[2] = {pack1(f1, f2), pack2(f3, f4, f5)};
  el_subset(dim, DIMSR_FMT, code, DIMSR_FMTFORM, 2, w, status);
}

void dim_setopt(const int32_t& value) {
  dim_nameopt = value;
}

void dim_relpos(const ELEM_REF& holder, const ELEM_REF& element, const int32_t& room,
                int32_t& count, int32_t* positions, int32_t& status) {
  // Handle 0 names the current model.
  const ELEM_REF H{holder.hdl != 0 ? holder.hdl : md_curhdl(), holder.off};
  const int32_t em = element.hdl != 0 ? element.hdl : md_curhdl();
  // A holder whose block runs past the data array has no member list to read.
  const DIM_MEMBERS list = dim_members(H);
  int32_t kind = 0, g = 0;
  if (list.slot != nullptr) el_refkind(H, kind, g);
  if (kind == 0) {
    status = 701;
    return;
  }
  if (md_recaddr(H.hdl) != md_recaddr(em)) {
    status = 702;
    return;
  }
  count = 0;
  status = 0;
  for (int32_t i = 1; i <= list.count; ++i) {
    if (list.slot[i - 1] == 0 || list.slot[i - 1] != element.off) continue;
    ++count;
    if (count > room) {
      status = 703;
      return;
    }
    positions[count - 1] = i - 1 - g;
  }
  if (count == 0) status = 704;
}
