// Changing a text-bearing element.
#include "annotation/txtmod.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "annotation/txtframe.h"
#include "annotation/txtattr.h"
#include "annotation/txtlayout.h"
#include "annotation/txtquery.h"
#include "base/vec2.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "model/viewset.h"
#include "model/vsrel.h"

namespace {

// Longest text taken from a caller, in units: what one data block can hold.
constexpr int32_t kTextCap = 2 * (0xFFFF - TXT_FIXEDWORDS);
// Link kind of a view-set membership.
constexpr int32_t kSetLink = 60;

// Null counts as an empty text. Text with no end unit within the cap is cut there.
int32_t units_of(const TEXT16* t) {
  int32_t n = 0;
  while (t != nullptr && n < kTextCap && !t[n].is_end()) ++n;
  return n;
}

// The two leader or in-line points a line piece needs, written as its five values.
bool put_line(const ELEM_REF& l, const double* p, const double* q) {
  double v[5];
  // Coinciding points leave the stored line untouched; the caller decides what that means for the
  // piece.
  if (!txt_linevals(p, q, v)) return false;
  el_putpts(l, 5, 0, v);
  return true;
}

// A piece shown takes the group's display state with bit 27 clear; a hidden one display
// state 0 and bit 27 set.
void show_piece(const ELEM_REF& piece, bool shown, int32_t groupdisp) {
  txt_setdisp(shown ? groupdisp : 0, piece);
  el_setbit27(shown ? 0 : 1, piece);
}

// What resolve finds out about an element. text may be used only when has_text is set, and geo
// only below g.
struct Body {
  int32_t type = 0, sub = 0;
  ELEM_REF geo[2] = {{0, 0}, {0, 0}};
  int32_t g = 0;  // geometry members used, at most two
  ELEM_REF text{0, 0};
  bool has_text = false;
};

bool resolve(const ELEM_REF& e, Body& b) {
  int32_t pair[2] = {0, 0}, count = 0, tcount = 0, st = 0;
  ELEM_REF refs[EL_RESOLVEMAX];
  el_resolveref(e, pair, count, refs, tcount, b.text, st);
  if (st != 0) return false;
  b.type = pair[0];
  b.sub = pair[1];
  // The member list comes from a model file: two geometry members at most are used.
  b.g = count < 2 ? count : 2;
  for (int32_t k = 0; k < b.g; ++k) b.geo[k] = refs[k];
  b.has_text = tcount > 0;
  return true;
}

// The geometry member of a leader note that is its shoulder line (type 2 subtype 11).
ELEM_REF shoulder_of(const Body& b) {
  // Starts at 1 because member 0 is the leader line itself. The offset 0 returned when nothing
  // matches is what txt_layout takes as "no shoulder yet".
  for (int32_t k = 1; k < b.g; ++k)
    if (el_gettype(b.geo[k]) == 2 && el_getsubtype(b.geo[k]) == 11) return b.geo[k];
  return ELEM_REF{0, 0};
}

}  // namespace

void modtxt(const int32_t& mode, const ELEM_REF& e, const int32_t* types, const double* points,
            const int32_t* attrs, const TEXT16* text, int32_t& status) {
  txt_modtxent(mode, e, types, points, attrs, 0, text, status);
}

// Works out from mode and kind which values come from the caller and which from the element, reads
// the latter, rewrites the geometry, then the text, and lastly a leader's shoulder line, which
// depends on the text just written.
void txt_modtxent(const int32_t& mode, const ELEM_REF& e, const int32_t* types,
                  const double* points, const int32_t* attrs, const int32_t& /*spare*/,
                  const TEXT16* text, int32_t& status) {
  if (mode < 0 || mode > 6) {
    status = 1;
    return;
  }
  if (!el_reflive(e)) {
    status = 3;
    return;
  }
  // Must stay in scope for the whole call: its destructor restores the former context on every
  // return below, including the frame text's.
  TxtContext ctx(e);
  // Mode 6 becomes 2 with rot false. Text-only mode 3 has no counterpart without rotation.
  const int32_t m = mode >= 4 ? mode - 4 : mode;
  const bool rot = mode < 4 && ctx.view() == 0;

  if (types != nullptr && types[0] == 3014 && types[1] == 2) {
    txt_modframe(mode, e, points, attrs, text, status);
    return;
  }
  Body b;
  if (!resolve(e, b)) {
    status = 3;
    return;
  }
  const bool group = b.type == 3018;
  const int32_t S = b.sub;
  // A new record or text can change the text's extent, so leader and in-line notes are laid out
  // again at their present points. A symbol note is included for new text because its origin
  // depends on the length: p for one character, p.x - margin for more.
  const bool by_current = group && ((m == 2 && (S == 1 || S == 4)) ||
                                    (m == 3 && (S == 1 || S == 3 || S == 4)));
  const bool take_points = m == 0 || m == 1 || by_current;
  // In mode 0 a group without text takes only the points, so attrs and text may be null for it.
  const bool take_attrs = m == 2 || (m == 0 && b.has_text);
  const bool take_text = m == 3 || (m == 0 && b.has_text);
  // The text record is written back as a whole, so whatever the mode does not supply must be read
  // first; mode 1, for instance, keeps the current record and text and changes the placement.
  const bool read_current = m == 2 || m == 3 || (m == 1 && b.has_text);
  const bool write_text = m == 2 || m == 3 || b.has_text;
  if ((take_points && !by_current && points == nullptr) || (take_attrs && attrs == nullptr) ||
      (take_text && text == nullptr)) {
    status = 1;
    return;
  }
  if (read_current && !b.has_text) {
    status = 4;
    return;
  }
  if (group && b.g == 0) {
    // A group without its geometry member has no placement to change.
    status = 3;
    return;
  }

  double o[2] = {0.0, 0.0};
  TXT_ATTRW rec{};
  int32_t bytes = 0;
  // One text buffer for every call: a change reads and writes one text at a time.
  static thread_local std::vector<TEXT16> t;
  t.clear();
  if (read_current) {
    // The current text itself is needed only where the caller's does not replace it.
    const int32_t n = take_text ? 0 : el_datlen(b.text);
    // Two units per word after the fixed part, plus one for the end unit: three such words give 7
    // units.
    t.assign(n > TXT_FIXEDWORDS ? 2u * static_cast<std::size_t>(n - TXT_FIXEDWORDS) + 1 : 1u,
             TX_END);
    int32_t st = 0;
    // The empty span skips the text when the caller's will replace it; origin and record are still
    // read.
    txt_getattr(o, rec, bytes, take_text ? std::span<TEXT16>{} : std::span<TEXT16>(t), b.text,
                st);
    if (st != 0) {
      status = 4;
      return;
    }
  }
  // The model rotation matters only where the record or the placement is taken.
  double r = 0.0;
  int32_t st = 0;
  if (rot && (take_attrs || take_points)) md_rotangle(e, r, st);
  if (take_attrs) {
    std::memcpy(rec.data(), attrs, sizeof rec);
    // Only a plain text element adds the rotation to the caller's angle; a group's angle is
    // assigned during placement.
    if (!group && rot && rec[6] != 2 && rec[6] != 3) rec[5] += txt_wholetenths(r);
  }
  // Taken after the caller's record is copied in, so a new size already counts.
  const double margin = static_cast<double>(static_cast<float>(0.5f * txt_real(rec.data(), 2)));
  if (group) rec[6] = 0;
  if (take_text) {
    const int32_t n = units_of(text);
    bytes = 2 * n;
    // A symbol note keeps at most two units: "ABC" has 6 bytes and is stored as "AB" with 4.
    if (group && S == 3 && bytes > 4) bytes = 4;
    t.assign(static_cast<std::size_t>(bytes / 2) + 1u, TX_END);
    if (bytes > 0) std::memcpy(t.data(), text, static_cast<std::size_t>(bytes));
    t[static_cast<std::size_t>(bytes / 2)] = TX_END;
  }
  // Reached with an empty buffer when a group without text is placed; txt_boxlines and el_txtbox
  // are still handed an ended text.
  if (t.empty()) t.assign(1, TX_END);

  bool placed_leader = false;
  double p[TXT_QPOINTS] = {0, 0, 0, 0, 0, 0};
  if (take_points) {
    if (by_current) {
      int32_t qt[2] = {0, 0}, qb = 0;
      txt_query(1, e, qt, p, nullptr, qb, std::span<TEXT16>{}, st);
    } else {
      // Counts doubles, not points: x and y for a text or symbol, centre and radius for a circle,
      // three points otherwise. The caller's array is read no further.
      const int32_t npts = !group || S == 3 ? 2 : S == 2 ? 3 : 6;
      for (int32_t k = 0; k < npts; ++k) p[k] = points[k];
    }
    const double a = !rot || std::fabs(r) < TXT_LEASTROT ? 0.0 : r;
    if (!group) {
      o[0] = p[0];
      o[1] = p[1];
    } else {
      // Runs only when the placement is taken, so a circle or symbol note given just a new record
      // keeps the angle in that record.
      if (S >= 1 && S <= 3) rec[5] = txt_wholetenths(a);
      if (S == 1) {
        double v[5];
        if (!txt_linevals(p, p + 2, v)) {
          status = 5;
          return;
        }
        el_putpts(b.geo[0], 5, 0, v);
        o[0] = p[4];
        o[1] = p[5];
        placed_leader = true;
      } else if (S == 2) {
        // Only centre and radius are written; the circle's two end angles stay as they are.
        el_putpts(b.geo[0], 3, 0, p);
        if (b.has_text) txt_circleorigin(p, p[2], margin, rec[9], a, o);
      } else if (S == 3) {
        // Four of the symbol's five values are replaced. The fifth, which maktxt fills from
        // drwunits.upi, is kept.
        const double v[4] = {p[0], p[1], std::cos(a), std::sin(a)};
        el_putpts(b.geo[0], 4, 0, v);
        if (b.has_text) txt_symorigin(p, bytes, margin, a, o);
      } else if (S == 4) {
        const int32_t gdisp = el_getdisp(e);
        if (b.g == 1) {
          // One piece: its continuation beyond the text is added, from the text origin to
          // the side at the text's end.
          TXT_ATTRW box_rec = rec;
          box_rec[5] = txt_dirtenths(p[2] - p[0], p[3] - p[1]);
          double box[8], q[2], v[5];
          el_txtbox(nullptr, p + 4, box_rec.data(), bytes, t.data(), box);
          LINE2N l{}, side{};
          // s3 starts as a failure, so if either line cannot be formed the intersection is skipped
          // and the call ends with 5.
          int32_t s1 = 0, s2 = 0, s3 = 1;
          vec_line2n(p, p + 2, l, s1);
          vec_line2n(box + 2, box + 4, side, s2);
          if (s1 == 0 && s2 == 0) vec_xline2(l, side, q, s3);
          if (s3 != 0 || !txt_linevals(p + 4, q, v)) {
            status = 5;
            return;
          }
          const ELEM_REF m1 = b.geo[0];
          const int32_t* h1 = el_hdrc(m1);
          const int32_t desc[8] = {2,
                                   10,
                                   0,
                                   el_fontof(m1),
                                   el_getwidthb(m1),
                                   el_getcolor(m1) & 255,
                                   static_cast<int32_t>((static_cast<uint32_t>(h1[EH_COLR]) >> 8) & 255u),
                                   static_cast<int32_t>(static_cast<uint32_t>(h1[EH_COLR]) & 255u)};
          ELEM_REF piece{0, 0};
          int32_t id = 0;
          el_newrec(desc, 5, v, id, piece, status);
          if (status != 0) return;
          el_insrels(e, 1, 10000, &piece, status);
          if (status != 0) {
            // Without its place in the group the new piece would be left loose in the model.
            el_delete(piece, st);
            return;
          }
        } else {
          double pend[2], pstart[2];
          int32_t show1 = 0, show2 = 0;
          // txt_boxlines writes an angle into the record it gets, so it works on a copy.
          TXT_ATTRW box_rec = rec;
          txt_boxlines(p, p + 4, p + 2, box_rec.data(), bytes, t.data(), pend, pstart, show1,
                       show2);
          if (show1 == 2 || show2 == 2) {
            status = 5;
            return;
          }
          const bool line1 = put_line(b.geo[0], p, pend);
          show_piece(b.geo[0], show1 == 0 && line1, gdisp);
          bool line2 = put_line(b.geo[1], pstart, p + 2);
          // When pstart falls on the end point, the line to the text origin is stored instead, so
          // the piece does not keep its former line.
          if (!line2) line2 = put_line(b.geo[1], pstart, p + 4);
          show_piece(b.geo[1], show2 == 0 && line2, gdisp);
        }
        if (b.has_text) {
          o[0] = p[4];
          o[1] = p[5];
          rec[5] = txt_dirtenths(p[2] - p[0], p[3] - p[1]);
        }
      }
    }
  }

  if (write_text) {
    ELEM_REF te = b.text;
    txt_mkrecord(2, o, rec, bytes, t.data(), te, status);
    if (status != 0) return;
  }
  status = 0;
  if (group && S == 1 && placed_leader && b.has_text) {
    ELEM_REF shoulder = shoulder_of(b);
    // An emptied leader text is removed together with its shoulder line; the leader line stays and
    // the status is 0.
    if (bytes == 0) {
      el_delete(b.text, st);
      if (shoulder.off != 0) el_delete(shoulder, st);
      return;
    }
    // Must be noted before txt_layout, which fills in shoulder when it makes a new line.
    const bool had = shoulder.off != 0;
    int32_t ls = 0;
    txt_layout(rot ? 0 : 1, p + 2, b.text, shoulder, ls);
    if (ls == 1) {
      // The text is written; the group has no shoulder line now.
      status = 1;
      return;
    }
    if (ls != 0) {
      status = ls;
      return;
    }
    if (!had) {
      // A new shoulder line takes over the group's display state, colour and view-set membership
      // before it joins the group.
      txt_setdisp(el_getdisp(e), shoulder);
      el_setcolor(el_getcolor(e), shoulder);
      ELEM_REF set{0, 0};
      if (el_vsref(e, set) != 0) el_linkpair(kSetLink, shoulder, set, st);
      el_insrels(e, 1, 10000, &shoulder, status);
      if (status != 0) el_delete(shoulder, st);
    }
    return;
  }
  // Emptying a circle note's text deletes the text member and leaves the circle. Symbol and
  // in-line notes keep an empty text instead.
  if (group && S == 2 && take_text && bytes == 0 && b.has_text) el_delete(b.text, st);
}
