#include "annotation/dimelem.h"

#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"

int32_t dim_nameopt = 2;

DIM_MEMBERS dim_members(const ELEM_REF& d) {
  DIM_MEMBERS m;
  const int32_t* rec = md_recptr(d.hdl);
  if (!el_reflive(d)) return m;
  const int32_t off = el_hdrp(rec, d.off)[EH_DATA];
  if (off < 1 || off >= rec[MR_DATAEND]) return m;
  const int32_t* b = md_datw(rec, off);
  // A length word that runs past the data array is damage: no members.
  if (b[0] < 2 || static_cast<int64_t>(off) + b[0] > rec[MR_DATAEND]) return m;
  m.slot = b + 2;
  m.count = b[0] - 2;
  return m;
}

namespace {

// Calls f(member, type, subtype) for each slot of d's member list, in slot order, that
// names a live element of d's model; f returns true to stop the walk.
template <class F>
void each_member(const ELEM_REF& d, F&& f) {
  const DIM_MEMBERS list = dim_members(d);
  for (int32_t i = 0; i < list.count; ++i) {
    if (list.slot[i] == 0) continue;
    const ELEM_REF m{d.hdl, list.slot[i]};
    if (!el_reflive(m)) continue;
    int32_t t = 0, s = 0;
    el_gettypes(m, t, s);
    if (f(m, t, s)) return;
  }
}

// Data value 3 of a line (its start parameter), single values widened; 0.0 when the
// block holds fewer than four values.
double value3(const ELEM_REF& e) {
  int32_t n = 0;
  el_datcount(2, e, n);
  double v = 0.0;
  if (n >= 4) el_getpts(e, 1, 3, &v);
  return v;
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

void el_dimparts(const ELEM_REF& d, ELEM_REF* parts, int32_t& status) {
  for (int k = 0; k < DIMP_COUNT; ++k) parts[k] = ELEM_REF{d.hdl, 0};
  status = 0;
  int32_t T = 0, S = 0;
  el_gettypes(d, T, S);
  if (!dim_istype(T)) return;
  // The datum kinds of types 3015 and 3020 take the witness line that starts farthest.
  const bool largest = (T == 3015 || T == 3020) && S >= 4 && S <= 6;
  double v4 = 0.0, v5 = 0.0;
  // Set by the first line of subtype 6, arc of subtype 4 or conic piece of subtype 7.
  bool piece_seen = false;
  each_member(d, [&](const ELEM_REF& m, int32_t t, int32_t s) {
    if ((t == 2 && s == 1) || (t == 3 && s == 3) || (t == 12 && s == 5)) {
      parts[DIMP_LINE] = m;
    } else if ((t == 2 && s == 6) || (t == 3 && s == 4)) {
      parts[piece_seen ? DIMP_END2 : DIMP_END1] = m;
      piece_seen = true;
    } else if (t == 12 && s == 7) {
      parts[piece_seen ? DIMP_END1 : DIMP_END2] = m;
      piece_seen = true;
    } else if (t == 12) {
      parts[DIMP_END1] = m;
    } else if ((t == 2 && s == 12) || (t == 3 && s == 5)) {
      parts[DIMP_END2] = m;
    } else if (t == 2 && s == 2) {
      const double v = value3(m);
      if (parts[DIMP_WIT1].off == 0 || (largest ? v > v4 : v < v4)) {
        parts[DIMP_WIT1] = m;
        v4 = v;
      }
    } else if (t == 2 && s == 3) {
      const double v = value3(m);
      if (parts[DIMP_WIT2].off == 0 || v < v5) {
        parts[DIMP_WIT2] = m;
        v5 = v;
      }
    } else if (t == 1002 && s == 10) {
      parts[DIMP_TEXT] = m;
    } else if (t == 2 && s == 4) {
      parts[DIMP_LEADER1] = m;
    } else if (t == 2 && s == 5) {
      parts[DIMP_LEADER2] = m;
    }
    return false;
  });
}

void dim_findtext(const ELEM_REF& d, ELEM_REF& text, int32_t& status) {
  text = ELEM_REF{0, 0};
  if (!dim_istype(el_gettype(d))) {
    status = 103;
    return;
  }
  status = 201;
  each_member(d, [&](const ELEM_REF& m, int32_t t, int32_t s) {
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
  int32_t kind = 0, g = 0;
  el_refkind(H, kind, g);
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
  const DIM_MEMBERS list = dim_members(H);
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
