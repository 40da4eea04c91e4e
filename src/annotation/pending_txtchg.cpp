// pending: see pending_txtchg.h.
#include "annotation/pending_txtchg.h"

#include <cstring>
#include <vector>

#include "base/vec2.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"

namespace {

// Counts the units before the end mark, at most cap; a null text counts 0.
int32_t units_of(const TEXT16* t, int32_t cap) {
  int32_t n = 0;
  while (t != nullptr && n < cap && !t[n].is_end()) ++n;
  return n;
}

// The stand-in's change of a group's placement: circle and symbol notes move their member
// to point 1; leader notes and in-line notes get their lines through points 1 and 2 (two
// in-line pieces keep their inner ends) and their text at point 3.
void group_place(const ELEM_REF& e, const double* p, int32_t& status) {
  int32_t pair[2] = {0, 0}, count = 0, tcount = 0;
  ELEM_REF geo[EL_RESOLVEMAX];
  ELEM_REF tref{0, 0};
  el_resolveref(e, pair, count, geo, tcount, tref, status);
  if (status != 0) return;
  const int32_t sub = pair[1];
  // Subtypes 2 and 3 use only point 1 and the first member; the status stays 0 even when there is
  // no member.
  if (sub == 2 || sub == 3) {
    if (count > 0) el_putpts(geo[0], 2, 0, p);
    return;
  }
  ELEM_REF lines[2] = {{0, 0}, {0, 0}};
  int32_t n = 0;
  for (int32_t k = 0; k < count && n < 2; ++k)
    if (el_gettype(geo[k]) == 2) lines[n++] = geo[k];
  auto put_line = [](const ELEM_REF& l, const double* a, const double* b) {
    LINE2N ln{};
    int32_t st = 0;
    vec_line2n(a, b, ln, st);
    // A line that cannot be formed from the two points keeps its old values.
    if (st != 0) return;
    const double v[5] = {ln.a, ln.b, ln.c, ln.t1, ln.t2};
    el_putpts(l, 5, 0, v);
  };
  // Subtype 1 changes only its first line, even when the group has two.
  if (n == 1 || sub == 1) {
    if (n > 0) put_line(lines[0], p, p + 2);
  } else if (n == 2) {
    // The first piece runs from point 1 to its old end, the second from its old start to point 2,
    // so the gap survives: pieces 0-4 and 6-10 along an axis, moved to 1 and 12, become 1-4 and
    // 6-12.
    double s[3], q[3], t1[3], t2[3];
    int32_t st = 0;
    el_geom(lines[0], s, q, t1, t2, st);
    if (st == 0) put_line(lines[0], p, q);
    el_geom(lines[1], s, q, t1, t2, st);
    if (st == 0) put_line(lines[1], s, p + 2);
  }
  // Point 3 is the third x, y pair, so p must hold six values when the group has a text. Mode 1
  // keeps the text's attributes and characters.
  if (tcount > 0) {
    const double o[2] = {p[4], p[5]};
    txt_modtxent(1, tref, o, nullptr, 0, nullptr, status);
  }
}

}  // namespace

// Reads the whole record, replaces what the mode names (1 point, 2 attributes, 3 text, 0 all
// three) and writes it back, so the other parts return as read. A group (type 3018) is only
// placed, in modes 0 and 1; other modes leave it unchanged with status 0.
void txt_modtxent(const int32_t& mode, const ELEM_REF& e, const double* point, const int32_t* attr,
                  const int32_t& bytes, const TEXT16* text, int32_t& status) {
  if (el_hdrc(e) != nullptr && el_gettype(e) == 3018) {
    status = 0;
    if (mode == 0 || mode == 1) group_place(e, point, status);
    return;
  }
  double o[2];
  TXT_ATTRW a{};
  int32_t b = 0;
  // One unit beyond TXT_TEXTMAX leaves room for the end mark after a text of full length.
  std::vector<TEXT16> t(TXT_TEXTMAX + 1);
  txt_getattr(o, a, b, t, e, status);
  if (status != 0) return;
  if (mode == 0 || mode == 1) {
    o[0] = point[0];
    o[1] = point[1];
  }
  if (mode == 0 || mode == 2) std::memcpy(a.data(), attr, sizeof a);
  if (mode == 0 || mode == 3) {
    // The length is in bytes, two to a unit, and a longer text is cut at TXT_TEXTMAX units. With 0
    // bytes nothing is copied and the end mark alone empties the text.
    b = bytes / 2 > TXT_TEXTMAX ? 2 * TXT_TEXTMAX : bytes;
    if (b > 0) std::memcpy(t.data(), text, static_cast<size_t>(b));
    t[static_cast<size_t>(b / 2)] = TX_END;
  }
  ELEM_REF r = e;
  txt_mkrecord(2, o, a, b, t.data(), r, status);
}

void maktxt(const int32_t& /*mode*/, const int32_t* types, const double* points,
            const int32_t* attr, const TEXT16* text, ELEM_REF& e, int32_t& status) {
  e = ELEM_REF{0, 0};
  if (types[0] != 1002) {
    status = 12;
    return;
  }
  const int32_t units = units_of(text, TXT_TEXTMAX);
  std::span<const int32_t, TXT_ATTRWORDS> a(attr, TXT_ATTRWORDS);
  // A subtype of 10 or more goes straight to txt_mkrecord. One from 1 to 9 is made as 1 and set
  // afterwards, so 4 is created as 1 and then changed to 4; 0 or less stays as made.
  txt_mkrecord(types[1] >= 10 ? types[1] : 1, points, a, 2 * units, text, e, status);
  if (status == 0 && types[1] > 0 && types[1] < 10) el_setsubtype(types[1], e);
}

void modtxt(const int32_t& mode, const ELEM_REF& e, const int32_t* /*types*/, const double* points,
            const int32_t* attr, const TEXT16* text, int32_t& status) {
  if (mode < 0 || mode > 6) {
    status = 1;
    return;
  }
  if (el_hdrw(e) == nullptr || el_gettype(e) != 1002) {
    status = 3;
    return;
  }
  // Modes 4 to 6 act as 0 to 2: mode 5 becomes 1 and needs points but no attributes.
  const int32_t m = mode >= 4 ? mode - 4 : mode;
  if ((m == 0 || m == 1) && points == nullptr) {
    status = 1;
    return;
  }
  if ((m == 0 || m == 2) && attr == nullptr) {
    status = 1;
    return;
  }
  int32_t units = 0;
  // A null text is accepted and counts 0 units, which empties the stored text.
  if (m == 0 || m == 3) {
    while (text != nullptr && units < TXT_TEXTMAX && !text[units].is_end()) ++units;
  }
  txt_modtxent(m, e, points, attr, 2 * units, text, status);
}
