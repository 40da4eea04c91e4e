// Creating text elements and annotation groups.
#include "annotation/txtmake.h"

#include <cmath>
#include <cstring>

#include "annotation/txtattr.h"
#include "annotation/txtlayout.h"
#include "annotation/txtquery.h"
#include "base/units.h"
#include "base/vec2.h"
#include "datatran/common/dtcom.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "modelfile/mfmkraw.h"
#include "modelfile/symbols/mfsymhelp.h"
#include "tavrin.h"

namespace {

constexpr double kTwoPi = 6.28318530717958647692;
// Counted in 16-bit units, two to a data word; longer text is cut here without an error.
constexpr int32_t kTextCap = 2 * (0xFFFF - TXT_FIXEDWORDS);

// What one call has made so far, deleted again newest first when a later step fails.
struct Made {
  // Leader and in-line notes need the most slots, three each: two lines and a text. An element
  // past the fourth slot would not be recorded, so undo would miss it.
  ELEM_REF list[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
  int32_t n = 0;
  void add(const ELEM_REF& e) {
    if (n < 4) list[n++] = e;
  }
  void undo() {
    int32_t st = 0;
    while (n > 0) {
      const ELEM_REF e = list[--n];
      if (e.off != 0 && el_reflive(e)) el_delete(e, st);
    }
  }
};

// A member: through el_createv in the current view, or through el_newrec.
void create(bool inview, const int32_t* desc, int32_t n, const double* v, ELEM_REF& e,
            int32_t& status) {
  e = ELEM_REF{0, 0};
  if (inview) {
    el_createv(desc, n, v, 0, e, status);
  } else {
    int32_t id = 0;
    el_newrec(desc, n, v, id, e, status);
  }
  // A failed creation always hands back offset 0, whatever the creator left in e.
  if (status != 0) e = ELEM_REF{0, 0};
}

}  // namespace

// Checks the input and prepares the record, then either writes a single text element or builds a
// group: geometry first, then text, then a leader's shoulder line, and the group element last.
// Each member enters made as soon as it exists, so a later failure can remove it. element stays
// (0, 0) until the group is complete.
void maktxt(const int32_t& mode, const int32_t* types, const double* points, const int32_t* attrs,
            const TEXT16* text, ELEM_REF& element, int32_t& status) {
  element = ELEM_REF{0, 0};
  const bool inview = mode >= 8;
  const int32_t md = inview ? mode - 8 : mode;
  if (md < 0 || md > 7 || types == nullptr || points == nullptr) {
    status = 1;
    return;
  }
  // Mode 13, for example, gives inview true, md 5, m 1 and rot false: current view, default
  // record, no model rotation.
  const int32_t m = md >= 4 ? md - 4 : md;
  bool rot = md < 4;
  int32_t vk = 0, vref[2] = {0, 0};
  getvdt(&vk, vref);
  if (vk == 1) rot = false;

  int32_t n = 0;
  while (text != nullptr && n < kTextCap && !text[n].is_end()) ++n;
  const int32_t bytes = 2 * n;
  const int32_t T = types[0], S = types[1];
  if (!(T == 1002 || (T == 3018 && S >= 1 && S <= 4))) {
    status = 1;
    return;
  }
  TXT_ATTRW rec{};
  double margin = 0.0;
  // A group without text needs no record, so attrs may then be null even in mode 0; the record and
  // margin stay zero.
  if (bytes > 0 || T == 1002) {
    if (m == 0 || m == 3) {
      if (attrs == nullptr) {
        status = 1;
        return;
      }
      std::memcpy(rec.data(), attrs, sizeof rec);
    } else {
      dt_parmblk(m, rec.data());
    }
    // Halved and rounded in single precision exactly as in txt_modtxent, so that a later change
    // computes the same text offset.
    margin = static_cast<double>(static_cast<float>(0.5f * txt_real(rec.data(), 2)));
  }
  double r = 0.0;
  int32_t st = 0;
  md_rotangle(ELEM_REF{vref[0], 0}, r, st);
  double o[2] = {points[0], points[1]};

  if (T == 1002) {
    if (m != 3) {
      // The starting values mean no turn, since atan2(0, 1) is 0, and scale 1.
      double place[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
      el_viewplace(ELEM_REF{vref[0], vref[1]}, place);
      // rec[6] 2 or 3 adds the view's angle and 1 or 3 scales the first four reals, so 3 does
      // both.
      if (rec[6] == 2 || rec[6] == 3) rec[5] += txt_wholetenths(std::atan2(place[3], place[2]));
      if (rec[6] == 1 || rec[6] == 3)
        for (int32_t k = 0; k < 4; ++k)
          txt_setreal(rec.data(), k,
                      static_cast<float>(static_cast<double>(txt_real(rec.data(), k)) * place[4]));
    }
    // Text with rec[6] 2 or 3 never gets the model rotation, not even in mode 3, where the view
    // step is skipped. A rotation of 30.4 degrees adds 300, because whole degrees are taken.
    if (rot && rec[6] != 2 && rec[6] != 3) rec[5] += txt_wholetenths(r);
    // Subtype 12 is passed as 12, or as -12 for modes from 8 on; a subtype below 10 becomes 1 or
    // -1, as for a group's text.
    const int32_t k = S >= 10 ? S : 1;
    txt_mkrecord(inview ? -k : k, o, rec, bytes, text, element, status);
    if (status != 0) element = ELEM_REF{0, 0};
    return;
  }

  const double a = !rot || std::fabs(r) < TXT_LEASTROT ? 0.0 : r;
  // The caller's angle is replaced here for subtypes 1 to 3; an in-line note gets its direction
  // further down.
  if (S <= 3) rec[5] = txt_wholetenths(a);
  rec[6] = 0;
  Made made;
  ELEM_REF member{0, 0};
  if (S == 1) {
    double v[5];
    if (!txt_linevals(points, points + 2, v)) {
      status = 5;
      return;
    }
    const int32_t desc[8] = {2, 7, 1, 1, 0, 0, 1, 0};
    create(inview, desc, 5, v, member, status);
    if (status != 0) return;
    made.add(member);
    o[0] = points[4];
    o[1] = points[5];
  } else if (S == 2) {
    const double v[5] = {points[0], points[1], points[2], 0.0, kTwoPi};
    const int32_t desc[8] = {3, 1, 1, 0, 0, 0, 0, 0};
    create(inview, desc, 5, v, member, status);
    if (status != 0) return;
    made.add(member);
    // With centre x 100, radius 10, margin 1 and justification 0, the unturned origin is x = 100 -
    // 7.071 + 1 = 93.929.
    txt_circleorigin(points, points[2], margin, rec[9], a, o);
  } else if (S == 3) {
    const double v[5] = {points[0], points[1], std::cos(a), std::sin(a), drwunits.upi};
    mf_openstp1(2, nullptr, v, 0, member, status);
    if (status != 0) return;
    made.add(member);
    txt_symorigin(points, bytes, margin, a, o);
  } else {
    double pend[2], pstart[2];
    int32_t show1 = 0, show2 = 0;
    txt_boxlines(points, points + 4, points + 2, rec.data(), bytes, text, pend, pstart, show1,
                 show2);
    // Both pieces are judged before either is made: nothing is created for status 5.
    if (show1 == 2 || show2 == 2) {
      status = 5;
      return;
    }
    const double* ends[2][2] = {{points, pend}, {pstart, points + 2}};
    const int32_t show[2] = {show1, show2};
    for (int32_t k = 0; k < 2; ++k) {
      double v[5];
      if (!txt_linevals(ends[k][0], ends[k][1], v)) {
        // A piece of no length lies along the note, at its one point.
        double d[2], u[2] = {1.0, 0.0}, len = 0.0;
        vec_sub2(points + 2, points, d);
        vec_unit2(d, u, len);
        // The values are the unit normal, the line's distance along it, and the start and end
        // positions along the direction. At (5, 3) on a note running along x they are 0, 1, 3, 5,
        // 5: equal ends, no length.
        v[0] = -u[1];
        v[1] = u[0];
        v[2] = v[0] * ends[k][0][0] + v[1] * ends[k][0][1];
        v[3] = v[1] * ends[k][0][0] - v[0] * ends[k][0][1];
        v[4] = v[3];
      }
      const int32_t desc[8] = {2, 9 + k, show[k] == 0 ? 1 : 0, 0, 0, 0, 0, 0};
      ELEM_REF piece{0, 0};
      create(inview, desc, 5, v, piece, status);
      if (status != 0) {
        made.undo();
        return;
      }
      made.add(piece);
      // A hidden piece is still made and added, because txt_modtxent finds the two pieces by their
      // position in the group.
      el_setbit27(show[k] == 0 ? 0 : 1, piece);
    }
    o[0] = points[4];
    o[1] = points[5];
    // Direction (2, 1) is 26.565 degrees and gives 265.
    rec[5] = txt_dirtenths(points[2] - points[0], points[3] - points[1]);
  }

  ELEM_REF tx{0, 0};
  if (bytes > 0) {
    txt_mkrecord(inview ? -1 : 1, o, rec, bytes, text, tx, status);
    if (status != 0) {
      made.undo();
      return;
    }
    made.add(tx);
    if (S == 1) {
      ELEM_REF shoulder{0, 0};
      int32_t ls = 0;
      txt_layout(mode > 3 ? 1 : 0, points + 2, tx, shoulder, ls);
      // Only these two statuses fail the call. With 1 there is no shoulder line, and the group is
      // made from the leader line and text alone.
      if (ls == -1 || ls == -3) {
        made.undo();
        status = ls;
        return;
      }
      if (ls == 0 && shoulder.off != 0) made.add(shoulder);
    }
  }
  ELEM_REF g{0, 0};
  el_mkelem(3018, S, 3, 0, g, status);
  if (status != 0) {
    made.undo();
    return;
  }
  el_insrels(g, made.n, 0, made.list, status);
  if (status != 0) {
    // The deletion reports into st, so the caller still receives the status of el_insrels.
    el_delete(g, st);
    made.undo();
    return;
  }
  element = g;
  status = 0;
}

void maktxt2(const int32_t& mode, const int32_t* types, const double* points, const int32_t* attrs,
             const int32_t& /*unused*/, const TEXT16* text, ELEM_REF& element, int32_t& status) {
  maktxt(mode, types, points, attrs, text, element, status);
}
