// Component editing of an existing dimension: see dimedit.h.
#include "annotation/dimedit.h"

#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimelem.h"
#include "annotation/dimpiece.h"
#include "annotation/dimloadhelp.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/vec2.h"
#include "display/dpelem.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupgdesc.h"
#include "tasks/edmsg.h"

namespace {

using namespace dimpiece;

constexpr double kTwoPi = 6.28318530717958647692;
constexpr double kSame = 0.0001;  // points closer than this in x and y coincide


// The status of el_dimparts is not passed on, so a caller has to test each slot with present
// before it reads the piece.
std::array<ELEM_REF, DIMP_COUNT> parts_of(const ELEM_REF& dim) {
  std::array<ELEM_REF, DIMP_COUNT> p{};
  int32_t st = 0;
  el_dimparts(dim, p.data(), st);
  return p;
}



// The line through q in direction angle, in the form a*x + b*y = c; angle 0 through (3, 2) gives
// the line y = 2. Both end parameters stay 0, so the result serves for intersections only.
LINE2N line_at(const double* q, double angle) {
  LINE2N l{-std::sin(angle), std::cos(angle), 0.0, 0.0, 0.0};
  l.c = l.a * q[0] + l.b * q[1];
  return l;
}

// The line with unit normal n through q.
LINE2N line_normal(const double* n, const double* q) {
  return LINE2N{n[0], n[1], n[0] * q[0] + n[1] * q[1], 0.0, 0.0};
}

// The tolerance holds for x and y separately and includes the limit, so the distance itself may be
// up to about 1.4 times tol.
bool same_point(const double* p, const double* q, double tol) {
  return std::fabs(p[0] - q[0]) <= tol && std::fabs(p[1] - q[1]) <= tol;
}

// The line members of dim with subtype sub (2 witness line 1, 3 witness line 2), walked
// by the member block's length.
std::vector<ELEM_REF> witness_pieces(const ELEM_REF& dim, int32_t sub) {
  // The references are collected before the caller acts on them, which lets edit_taken_over take
  // members out of the old dimension while it goes through this list.
  std::vector<ELEM_REF> out;
  const DIM_MEMBERS m = dim_members(dim);
  for (int32_t i = 0; i < m.count; ++i) {
    const ELEM_REF r{dim.hdl, m.slot[i]};
    if (!present(r)) continue;
    int32_t t = 0, s = 0;
    el_gettypes(r, t, s);
    if (t == 2 && s == sub) out.push_back(r);
  }
  return out;
}

// The new line takes the old one's display state, line font, width and colour, and byte
// 2 (or 0 when keepbyte2 is false); its own type, subtype and byte 3 stay.
void take_attrs(const ELEM_REF& to, const ELEM_REF& from, bool keepbyte2) {
  ELEM_INFO ni{}, oi{};
  int32_t n = 0;
  el_unpack(to, ni, n);
  el_unpack(from, oi, n);
  for (int k = 2; k <= 5; ++k) ni.w[k] = oi.w[k];
  ni.w[6] = keepbyte2 ? oi.w[6] : 0;
  el_puthdr(to, ni);
}

// Carries the look of old's witness lines over to dim: attributes, the gap at the start and the
// pieces below a break. Without both new lines or the first old one there is nothing to carry over
// and the status stays 0.
void edit_taken_over(const int32_t& mode, const ELEM_REF& dim, const ELEM_REF& old,
                     int32_t& status) {
  status = 0;
  const auto pn = parts_of(dim), po = parts_of(old);
  if (!present(pn[DIMP_WIT1]) || !present(pn[DIMP_WIT2]) || !present(po[DIMP_WIT1])) return;
  if (mode == 4) {
    double go1 = 0.0, go2 = 0.0, gn1 = 0.0, gn2 = 0.0;
    int32_t s1 = 0, s2 = 0;
    dim_extgaps(old, go1, go2, s1);
    dim_extgaps(dim, gn1, gn2, s2);
    if (s1 == 0 && s2 == 0) {
      // Mode 4 lengthens or shortens the new lines by the difference of the gaps: 0.25 on the old
      // and 0.125 on the new line moves the end by 0.125. This is stored before the ends are read
      // again below as the limit for piece starts.
      const double raise[2] = {go1 - gn1, go2 - gn2};
      for (int w = 0; w < 2; ++w) {
        const ELEM_REF& line = pn[DIMP_WIT1 + w];
        auto v = values_of(line);
        v[4] += raise[w];
        el_putpts(line, 5, 0, v.data());
      }
    }
  }
  bool done[2] = {false, false};
  const bool has[2] = {true, present(po[DIMP_WIT2])};
  for (int w = 0; w < 2; ++w) {
    if (!has[w]) continue;
    const auto vn = values_of(pn[DIMP_WIT1 + w]), vo = values_of(po[DIMP_WIT1 + w]);
    // Opposed normals, such as (0, 1) and (0, -1), also reverse the sense of the parameters along
    // the line, so old and new starts cannot be compared. Such a line takes the attributes alone
    // and keeps its own start.
    if (vn[0] * vo[0] + vn[1] * vo[1] < 0.0) {
      take_attrs(pn[DIMP_WIT1 + w], po[DIMP_WIT1 + w], true);
      done[w] = true;
    }
  }
  if (done[0] && done[1]) return;
  double start[2] = {values_of(pn[DIMP_WIT1])[3], values_of(pn[DIMP_WIT2])[3]};
  bool moved[2] = {false, false};
  if (has[1]) {
    if (dim_members(old).count == 0) {
      status = 9;
      return;
    }
    std::vector<ELEM_REF> pieces[2] = {witness_pieces(old, 2), witness_pieces(old, 3)};
    // The start moves out to the last old piece that begins on the new line. For a new line from 0
    // to 6 and old pieces 0 to 1.5 and 2 to 5 it becomes 2; a piece starting at 6 or beyond is
    // ignored.
    for (int w = 0; w < 2; ++w) {
      const double s2 = values_of(pn[DIMP_WIT1 + w])[4];
      const double lo = start[w];
      for (const ELEM_REF& p : pieces[w]) {
        const double s = values_of(p)[3];
        if (s >= lo && s < s2 && s > start[w]) start[w] = s;
      }
    }
    for (int w = 0; w < 2; ++w) {
      // Only a line in several pieces has something to move. With the start at 2, the piece from 0
      // to 1.5 ends before it and passes to dim, so the opening from 1.5 to 2 survives; the piece
      // from 2 to 5 is replaced by the new line and stays with old.
      if (done[w] || pieces[w].size() < 2) continue;
      for (const ELEM_REF& p : pieces[w]) {
        if (!(values_of(p)[4] < start[w] - kSame)) continue;
        int32_t st = 0;
        el_delmember(old, p, st);
        // A piece that could not be taken out of old must not be entered in dim as well, or it
        // would belong to both.
        if (st != 0) continue;
        el_insrels(dim, 1, 0, &p, st);
        if (st == 0) moved[w] = true;
      }
    }
  }
  for (int w = 0; w < 2; ++w) {
    if (done[w] || !has[w]) continue;
    const ELEM_REF& line = pn[DIMP_WIT1 + w];
    // Byte 2 is cleared when pieces were moved in front of this line, and copied from the old line
    // otherwise.
    take_attrs(line, po[DIMP_WIT1 + w], !moved[w]);
    auto v = values_of(line);
    v[3] = start[w];
    el_putpts(line, 5, 0, v.data());
  }
}

// Slants the witness lines so that vec, a unit vector, becomes their normal. Each line turns about
// its start, and every piece end slides parallel to the dimension line, which keeps its distance
// from that line.
void edit_along(const ELEM_REF& dim, const double* vec, int32_t& status) {
  status = 0;
  const auto p = parts_of(dim);
  if (!present(p[DIMP_LINE])) {
    status = 9;
    return;
  }
  const auto dl = values_of(p[DIMP_LINE]);
  for (int w = 0; w < 2; ++w) {
    const ELEM_REF& wit = p[DIMP_WIT1 + w];
    if (!present(wit)) continue;
    double origin[2];
    line_point(values_of(wit), values_of(wit)[3], origin);
    // The line with normal vec through the witness line's start.
    const LINE2N along = line_normal(vec, origin);
    for (const ELEM_REF& piece : witness_pieces(dim, 2 + w)) {
      const auto v = values_of(piece);
      double ends[2][2];
      for (int k = 0; k < 2; ++k) {
        double q[2];
        line_point(v, v[3 + k], q);
        // With dimension line normal (0, 1) and vec (0.8, -0.6), a witness line from (2, 0) to (2,
        // 5) becomes (2, 0) to (5.75, 5). If vec is parallel to the dimension line's normal there
        // is no crossing, hence status 9.
        const LINE2N across{dl[0], dl[1], dl[0] * q[0] + dl[1] * q[1], 0.0, 0.0};
        int32_t st = 0;
        vec_xline2(along, across, ends[k], st);
        if (st != 0) {
          status = 9;
          return;
        }
      }
      std::array<double, 5> nv{along.a, along.b, along.c,
                               along.b * ends[0][0] - along.a * ends[0][1],
                               along.b * ends[1][0] - along.a * ends[1][1]};
      // Changing the sign of all five values describes the same segment with its ends in rising
      // order. In the example above the parameters -1.2 and -7.45 become 1.2 and 7.45.
      if (nv[4] < nv[3])
        for (double& x : nv) x = -x;
      el_putpts(piece, 5, 0, nv.data());
    }
  }
}

void edit_shown(const int32_t& mode, const ELEM_REF& dim, int32_t which, int32_t& status) {
  status = 0;
  if (dim_members(dim).count == 0) {
    status = 9;
    return;
  }
  // Each piece is switched by its own display state, so a witness line with both shown and hidden
  // pieces has them exchanged rather than made alike.
  for (const ELEM_REF& piece : witness_pieces(dim, which == 2 ? 3 : 2)) {
    int32_t r = 0;
    if (el_getdisp(piece) == 0) {
      el_setattrs_tree(9, piece);
      if (mode == 3)
        ed_hilite(2, piece);
      else
        dp_elem(5, 0, piece, r);
    } else {
      dp_elem(5, 1, piece, r);
      el_setattrs_tree(8, piece);
    }
  }
}

}  // namespace

// Finds where the leader or dimension line ends on the measured arc, as a fraction of the arc's
// angle from its start. Every early return leaves frac at 0.5 with status 1. The fraction is not
// limited to 0 to 1: an end beside the arc gives a value outside.
void dim_radfrac(const ELEM_REF& dim, const ELEM_REF& measured, double& frac, int32_t& status) {
  frac = 0.5;
  status = 1;
  int32_t type = 0, kind = 0;
  double desc[DIM_DESCLEN] = {};
  mf_upg_dim(dim, type, kind, desc);
  if ((kind != DIMK_RADIUS && kind != DIMK_DIAMETER) || !present(measured) ||
      el_gettype(measured) != 3)
    return;
  const auto arc = values_of(measured);
  double t1 = arc[3], t2 = arc[4];
  // An arc starting at a negative angle is raised by a full turn, and phi below with it, so both
  // are measured alike. For an arc from -0.5 to 0.5 and an end at 0.25, the result is (6.533 -
  // 5.783) / 1 = 0.75.
  const bool raised = t1 < 0.0;
  if (raised) {
    t1 += kTwoPi;
    t2 += kTwoPi;
  }
  // A measured arc of no length has no places along it.
  if (std::fabs(t2 - t1) < 1e-12) return;
  const auto p = parts_of(dim);
  double sp[3] = {}, ep[3] = {}, st3[3] = {}, et[3] = {};
  int32_t gst = 0;
  const double* end = ep;
  if (type == 3016 || type == 3021) {
    const ELEM_REF* piece = nullptr;
    // The order matters: the first piece present, beginning with the leader, is the one whose end
    // is measured.
    for (int32_t k : {DIMP_LEADER1, DIMP_LEADER2, DIMP_LINE})
      if (present(p[k])) {
        piece = &p[k];
        break;
      }
    if (piece == nullptr) return;
    el_geom(*piece, sp, ep, st3, et, gst);
    if (desc[3] == 1.0 || kind == DIMK_DIAMETER) end = sp;
  } else {
    if (!present(p[DIMP_LINE])) return;
    el_geom(p[DIMP_LINE], sp, ep, st3, et, gst);
  }
  if (gst != 0) return;
  double phi = std::atan2(end[1] - arc[1], end[0] - arc[0]);
  if (phi < 0.0 || raised) phi += kTwoPi;
  frac = (phi - t1) / (t2 - t1);
  status = 0;
}

// Swings the shoulder and the text origin half a turn about the point where shoulder and leader
// meet; the leader itself stays. With that point at (4, 3), a shoulder to (5, 3) then runs to (3,
// 3), and a text at (5.5, 3) moves to (2.5, 3).
void dim_mirror(const ELEM_REF& dim, int32_t& status) {
  const auto p = parts_of(dim);
  const ELEM_REF& shoulder = p[DIMP_LEADER2];
  const ELEM_REF& leader = p[DIMP_LEADER1];
  if (!present(shoulder) || !present(leader)) {
    status = 9;
    return;
  }
  const auto sv = values_of(shoulder), lv = values_of(leader);
  double s1[2], s2[2], l1[2], l2[2];
  line_point(sv, sv[3], s1);
  line_point(sv, sv[4], s2);
  line_point(lv, lv[3], l1);
  line_point(lv, lv[4], l2);
  const LINE2N ls{sv[0], sv[1], sv[2], sv[3], sv[4]}, ll{lv[0], lv[1], lv[2], lv[3], lv[4]};
  double x[2];
  int32_t st = 0;
  vec_xline2(ls, ll, x, st);
  if (st != 0) {
    // Shoulder and leader in one direction have no single crossing, so the leader end that touches
    // the shoulder is the centre instead.
    const bool atstart = same_point(l1, s1, kSame) || same_point(l1, s2, kSame);
    x[0] = atstart ? l1[0] : l2[0];
    x[1] = atstart ? l1[1] : l2[1];
  }
  auto reflect = [&](double* q) {
    q[0] = 2.0 * x[0] - q[0];
    q[1] = 2.0 * x[1] - q[1];
  };
  reflect(s1);
  reflect(s2);
  const ELEM_REF& text = p[DIMP_TEXT];
  if (present(text)) {
    int32_t types[2] = {0, 0}, tst = 0;
    double pts[TXT_QPOINTS] = {};
    txt_queryw(1, text, types, pts, nullptr, std::span<TEXT16>{}, tst);
    if (tst == 0) {
      reflect(pts);
      txt_modtxent(1, text, types, pts, nullptr, 0, nullptr, tst);
    }
  }
  LINE2N nl{};
  vec_line2n(s1, s2, nl, st);
  if (st == 0) {
    const double v[5] = {nl.a, nl.b, nl.c, nl.t1, nl.t2};
    el_putpts(shoulder, 5, 0, v);
  }
  status = 0;
}

void dim_witedit(const int32_t& mode, const ELEM_REF& dim, const ELEM_REF& other,
                 const double* vec, int32_t& status) {
  switch (mode) {
    case 2:
      edit_along(dim, vec, status);
      return;
    case 3:
    case 5:
      // In these modes other is no element: its offset carries the number of the witness line, 2
      // for the second and any other value for the first.
      edit_shown(mode, dim, other.off, status);
      return;
    default:
      edit_taken_over(mode, dim, other, status);
  }
}

// Builds the leader from R to the bend K and on to T, where rec holds T, R, the angle e at R and
// the angle f at T. On failure both references are null.
void dim_ldrlines(double* rec, ELEM_REF* refs, int32_t& status) {
  refs[0] = refs[1] = ELEM_REF{0, 0};
  const double leg = DIMSET::wgap() * DIMSET::upi();
  double* T = rec;
  const double* R = rec + 2;
  const double e = rec[4], f = rec[5];
  double K[2];
  int32_t st = 0;
  vec_xline2(line_at(R, e), line_at(T, f), K, st);
  if (st != 0) {
    status = 9;
    return;
  }
  // A bend on R would leave the first line without length. Both K and T move by leg along e, which
  // keeps the second line's direction; the new T is written back into rec for the caller.
  if (same_point(K, R, DIMSET::lentol())) {
    for (double* q : {K, T}) {
      q[0] += leg * std::cos(e);
      q[1] += leg * std::sin(e);
    }
  }
  LINE2N l1{}, l2{};
  int32_t s1 = 0, s2 = 0;
  vec_line2n(R, K, l1, s1);
  vec_line2n(K, T, l2, s2);
  if (s1 != 0 || s2 != 0) {
    status = 9;
    return;
  }
  const int32_t d1[8] = {2, 4, 2, 1, 0, 0, DIMSET::ldrbyte(), 0};
  const int32_t d2[8] = {2, 5, 2, 1, 0, 0, 0, 0};
  const double v1[5] = {l1.a, l1.b, l1.c, l1.t1, l1.t2};
  const double v2[5] = {l2.a, l2.b, l2.c, l2.t1, l2.t2};
  int32_t id = 0;
  el_newrec(d1, 5, v1, id, refs[0], status);
  if (status != 0) {
    refs[0] = ELEM_REF{0, 0};
    return;
  }
  el_newrec(d2, 5, v2, id, refs[1], status);
  if (status != 0) {
    // Line 1 alone would stay in the drawing as a stray line.
    el_delete(refs[0], st);
    refs[0] = refs[1] = ELEM_REF{0, 0};
  }
}

// Makes comp the current member (ME_CUR) of its owner's table entry, moving it within the chain
// first where needed. If the move fails, the mark stays as it was.
void dim_relink(const ELEM_REF& comp, int32_t& status) {
  status = 0;
  ELEM_REF owner{0, 0};
  int32_t key = 0;
  el_getlinkref(comp, owner, key);
  int32_t index = 0, pos = 0, count = 0;
  el_tabentry(1, owner, key, index, pos, count);
  if (owner.off == 0 || pos == 0) {
    status = 1;
    return;
  }
  int32_t ent[ME_WORDS] = {};
  el_getwords(owner, ME_WORDS, pos, ent);
  const int32_t mark = ent[ME_CUR];
  if (mark == comp.off) return;
  // No other member is marked here, so comp is linked through the owner, unless it already stands
  // first. Otherwise the marked element gives the place.
  if (mark == owner.off || mark == 0) {
    if (ent[ME_FIRST] != comp.off) {
      const int32_t rec[4] = {owner.hdl, owner.off, key, 0};
      dim_relpts(1, comp, rec, status);
    }
  } else {
    const int32_t rec[4] = {comp.hdl, mark, -1, 0};
    dim_relpts(2, comp, rec, status);
  }
  if (status != 0) return;
  // The moves above may have rewritten the entry.
  el_tabentry(1, owner, key, index, pos, count);
  if (pos == 0) return;
  el_getwords(owner, ME_WORDS, pos, ent);
  ent[ME_CUR] = comp.off;
  el_putwords(owner, ME_WORDS, pos, ent);
}

// Moves elem to another place in a table. In mode 1 rec names the owner and key directly;
// otherwise it names an element already linked there, whose own link supplies them.
void dim_relpts(const int32_t& mode, const ELEM_REF& elem, const int32_t* rec, int32_t& status) {
  status = 1;
  ELEM_REF owner{0, 0};
  int32_t key = 0;
  if (mode == 1) {
    owner = ELEM_REF{rec[0], rec[1]};
    key = rec[2];
  } else {
    el_getlinkref(ELEM_REF{rec[0], rec[1]}, owner, key);
  }
  int32_t index = 0, pos = 0, count = 0;
  el_tabentry(1, owner, key, index, pos, count);
  // The target is checked before elem is unlinked, so a missing table leaves elem where it is.
  if (owner.off == 0 || pos == 0 || count < 1) return;
  int32_t code = 0, old[5] = {};
  el_unlinktab(elem, code, old, status);
  if (status != 0) {
    status = 1;
    return;
  }
  int32_t link[5] = {owner.hdl, owner.off, key, 0, 0};
  if (mode == 1) {
    link[3] = rec[3];
  } else {
    link[3] = rec[1];
    link[4] = rec[2];
  }
  el_chainlink(mode, elem, link, status);
  if (status != 0) {
    // Back where it was rather than in no table at all.
    int32_t st = 0;
    el_chainlink(1, elem, old, st);
    status = 1;
  }
}
