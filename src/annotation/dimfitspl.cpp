// The spline branches of the dimension fitting: a dimension line that follows a curve is
// extended along the curve to a text beyond its ends, or cut along the curve around a
// text that sits on it.
#include <cmath>
#include <vector>

#include "annotation/dimelem.h"
#include "annotation/dimfit.h"
#include "annotation/dimxcurve.h"
#include "base/vec2.h"
#include "display/dpelem.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "modelfile/mfconic.h"
#include "modelfile/copy/mfcopy.h"

namespace {

// Fits a dimension line that follows a curve, with positions held as a segment number and a
// parameter from 0 to 1 on that segment. Box edges are intersected with the curve, and the
// crossings are ordered against the line's start and end. One entry point replaces the extension
// pieces as a set when they differ from those wanted; the other opens, moves or closes the gap
// around the text. The gap branch first joins the stored line temporarily, so that the curve
// queries see it whole, and must then restore or rewrite it.
struct Pos {
  int32_t k = 0;
  double u = 0.0;
};
// The end of one segment and the start of the next are the same point but do not compare as the
// same: (2, 1.0) sorts before (3, 0.0).
bool before(const Pos& a, const Pos& b) {
  return a.k < b.k || (a.k == b.k && a.u < b.u);
}
bool same(const Pos& a, const Pos& b) {
  return a.k == b.k && a.u == b.u;
}
bool present(const ELEM_REF& r) {
  return r.off != 0 && el_reflive(r);
}
double len(const ELEM_REF& e, const Pos& a, const Pos& b) {
  return mf_upg_w15(e, a.k, a.u, b.k, b.u);
}
ELEM_REF owner_of(const ELEM_REF& e) {
  ELEM_REF o{0, 0};
  el_getrels(e, 1, 0, &o);
  return o;
}

// Where the edge line through p and q meets the curve of the piece nearest the reference.
bool cross(const int32_t& mode, const double* p, const double* q, const ELEM_REF& piece,
           const double* ref, Pos& x, double* pt) {
  // The position and point are usable only when the result is true; an edge that gives no line
  // counts as no crossing.
  LINE2N l{};
  int32_t st = 0;
  vec_line2n(p, q, l, st);
  if (st != 0) return false;
  const double line[5] = {l.a, l.b, l.c, l.t1, l.t2};
  double tan[2] = {0, 0};
  dim_xcurve(mode, line, piece, ref, pt, tan, x.k, x.u, st);
  return st == 0;
}

// The curve pieces of the extension branch, from and to.
struct Want {
  Pos from, to;
};

// True when the existing extension pieces are already the wanted ones, so that a fit that
// is right writes nothing.
bool already(const DIM_FIT& f, const std::vector<Want>& want) {
  std::vector<ELEM_REF> have;
  for (int32_t role : {DIMP_END2, DIMP_END1})
    if (present(f.parts[role])) have.push_back(f.parts[role]);
  if (have.size() != want.size()) return false;
  // Each existing piece may answer for one wanted piece only.
  std::vector<bool> used(have.size(), false);
  for (Want w : want) {
    // A joint between segments can be written in two ways, so a start goes to the later segment
    // and an end to the earlier one: a start of (2, 1.0) is compared as (3, 0.0).
    if (w.from.u == 1.0) w.from = Pos{w.from.k + 1, 0.0};
    if (w.to.u == 0.0) w.to = Pos{w.to.k - 1, 1.0};
    bool found = false;
    for (std::size_t i = 0; i < have.size() && !found; ++i) {
      if (used[i]) continue;
      int32_t t = 0, s = 0;
      el_gettypes(have[i], t, s);
      double v[4];
      el_getpts(have[i], 4, 0, v);
      const bool dbl = el_isdouble(have[i]) != 0;
      // A single-precision piece holds rounded values, so the wanted value is rounded alike before
      // the exact comparison.
      auto eq = [&](double stored, double x) {
        return stored == (dbl ? x : static_cast<double>(static_cast<float>(x)));
      };
      if (t == 12 && s == 7 && eq(v[0], w.from.k) && eq(v[1], w.from.u) && eq(v[2], w.to.k) &&
          eq(v[3], w.to.u)) {
        used[i] = true;
        found = true;
      }
    }
    if (!found) return false;
  }
  return true;
}

// Erases (always), detaches and deletes an extension piece.
void remove_piece(DIM_FIT& f, int32_t role) {
  ELEM_REF& x = f.parts[role];
  if (!present(x)) return;
  int32_t r = 0;
  dp_elem(5, 1, x, r);
  el_delmember(f.dim, x, r);
  el_delete(x, r);
  x = ELEM_REF{f.dim.hdl, 0};
}

// A new piece listed by the owner of part 1 at its end, or in the old piece's place in the
// old piece's owner, which then goes.
void list_in_owner(DIM_FIT& f, const ELEM_REF& made, const ELEM_REF& old, int32_t& status) {
  if (old.off == 0) {
    const ELEM_REF owner = owner_of(f.parts[DIMP_LINE]);
    if (owner.off != 0) el_insrels(owner, 1, 100000, &made, status);
    return;
  }
  const ELEM_REF owner = owner_of(old);
  int32_t count = 0, pos[1] = {0}, st = 0;
  if (owner.off != 0) dim_relpos(owner, old, 1, count, pos, st);
  if (owner.off != 0 && st == 0 && count == 1) {
    mf_openvw1(owner, 1, pos[0], &made, status);
  } else if (owner.off != 0) {
    // If the old piece's place is not found exactly once, the new one goes to the end of the list.
    el_insrels(owner, 1, 100000, &made, status);
  }
  // A failed insertion leaves the old piece in place.
  if (status != 0) return;
  el_delmember(f.dim, old, st);
  el_delete(old, st);
}

}  // namespace

// Uses the two box sides that rise from the bottom corners, finds where each meets the curve, and
// derives the full list of wanted pieces before touching any existing one.
void dim_fitsplext(DIM_FIT& f, int32_t& status) {
  const ELEM_REF p1 = f.parts[DIMP_LINE];
  if (!present(p1)) return;
  int32_t n = 0;
  Pos S, E;
  double off = 0.0;
  el_geomcurve(p1, n, S.k, S.u, E.k, E.u, off);
  if (n < 1) return;
  Pos X1, X2;
  double x1[2], x2[2];
  const bool f1 = cross(0, f.box[0], f.box[3], p1, f.box[0], X1, x1);
  const bool f2 = cross(0, f.box[1], f.box[2], p1, f.box[1], X2, x2);
  // Yields 0 for a crossing on the line, 1 before its start, 2 past its end and 3 for none found.
  auto klass = [&](bool found, const Pos& x) {
    if (!found) return 3;
    if (before(x, S)) return 1;
    if (before(E, x)) return 2;
    return 0;
  };
  const int c1 = klass(f1, X1), c2 = klass(f2, X2);

  std::vector<Want> want;
  const Pos first{1, 0.0}, last{n, 1.0};
  // Runs from the very beginning of the curve to the line's start, unless the line already starts
  // there.
  auto to_start = [&] {
    if (!same(S, first)) want.push_back({first, S});
  };
  auto to_finish = [&] {
    if (!same(E, last)) want.push_back({E, last});
  };
  // An empty list still matters: existing extension pieces then fail the comparison and are
  // removed.
  if (c1 == 0 && c2 == 0) {
    // nothing wanted
  } else if (c1 == 1 && c2 == 1) {
    // One piece from the farther crossing covers both: with distances 5 and 3 to the start, it
    // begins at the one 5 away.
    want.push_back({len(p1, X1, S) > len(p1, X2, S) ? X1 : X2, S});
  } else if (c1 == 2 && c2 == 2) {
    want.push_back({E, len(p1, E, X1) > len(p1, E, X2) ? X1 : X2});
  } else if (c1 == 3 && c2 == 3) {
    to_start();
    to_finish();
  } else {
    double ps[3], pe[3], ts[3], te[3];
    int32_t gs = 0;
    el_geom(p1, ps, pe, ts, te, gs);
    bool stop = false;
    if (c1 == 3 || c2 == 3) {
      int32_t which = 1;
      // The side without a crossing extends the line end nearer its corner to the curve's end. If
      // the other crossing lies off that same end, that piece already covers it, and a second
      // would overlap.
      vec_nearer2(ps, pe, c1 == 3 ? f.box[0] : f.box[1], which);
      const int other = c1 == 3 ? c2 : c1;
      if (which == 1) {
        to_start();
        stop = other == 1;
      } else {
        to_finish();
        stop = other == 2;
      }
    }
    if (!stop) {
      if (c1 == 1) want.push_back({X1, S});
      if (c1 == 2) want.push_back({E, X1});
      if (c2 == 1) want.push_back({X2, S});
      if (c2 == 2) want.push_back({E, X2});
    }
  }
  if (already(f, want)) return;
  // The old pieces go whatever the display mode: they are replaced as a whole.
  remove_piece(f, DIMP_END2);
  remove_piece(f, DIMP_END1);
  const int32_t mode = f.display ? 1 : 0;
  for (Want w : want) {
    // The parts table is not given the new pieces; slots 2 and 3 stay empty here.
    dim_mkcurvepc(mode, f.dim, p1, w.from.k, w.from.u, w.to.k, w.to.u, status);
    if (status != 0) return;
  }
}

void dim_fitsplgap(DIM_FIT& f, int32_t& status) {
  ELEM_REF& p1 = f.parts[DIMP_LINE];
  ELEM_REF& p2 = f.parts[DIMP_END1];
  ELEM_REF& p3 = f.parts[DIMP_END2];
  if (!present(p1)) return;
  // Join: the line as if it had no gap, its own end remembered.
  double kept[2] = {0, 0};
  bool joined = false;
  int32_t t2 = 0, s2 = 0;
  if (present(p2)) el_gettypes(p2, t2, s2);
  // A piece of subtype 7 is an extension, not the second half of a cut line, so it is not joined.
  if (present(p2) && s2 != 7) {
    el_getpts(p1, 2, 2, kept);
    double e2[2];
    el_getpts(p2, 2, 2, e2);
    // Written without erasing or drawing, because it only serves the queries below.
    el_putpts(p1, 2, 2, e2);
    joined = true;
  }
  double L[5];
  el_getpts(p1, 5, 0, L);
  double ps[3], pe[3], ts[3], te[3];
  int32_t gs = 0;
  el_geom(p1, ps, pe, ts, te, gs);
  int32_t n = 0;
  Pos S, E;
  double off = 0.0;
  el_geomcurve(p1, n, S.k, S.u, E.k, E.u, off);
  auto in_box = [&](const double* p) {
    return f.box[0][0] <= p[0] && p[0] <= f.box[2][0] && f.box[0][1] <= p[1] &&
           p[1] <= f.box[2][1];
  };
  const bool sin = in_box(ps), ein = in_box(pe);
  const int32_t m = sin != ein ? 2 : 1;
  bool keep = true, beyond = false, found = false;
  double nearest = 20000.0, farthest = 0.0;
  Pos G1, G2;
  for (int k = 0; k < 4; ++k) {
    double firstpt[2] = {0, 0};
    bool hadfirst = false;
    // An edge can meet the curve twice, so it is tried from both of its corners; the same point
    // found again is skipped.
    for (int j = 0; j < 2; ++j) {
      Pos X;
      double pt[2];
      if (!cross(m, f.box[k], f.box[k + 1], p1, f.box[k + j], X, pt)) continue;
      if (j == 1 && hadfirst && pt[0] == firstpt[0] && pt[1] == firstpt[1]) continue;
      if (j == 0) {
        hadfirst = true;
        firstpt[0] = pt[0], firstpt[1] = pt[1];
      }
      if (before(E, X)) {
        const double d = len(p1, E, X);
        if (d < nearest) G1 = E, G2 = X, nearest = d, found = true, keep = false, beyond = true;
      } else if (before(X, S)) {
        const double d = len(p1, X, S);
        if (d < nearest) G1 = X, G2 = S, nearest = d, found = true, keep = false, beyond = true;
      } else {
        const double d = len(p1, S, X);
        // For crossings on the line, G1 becomes the one nearest the start and G2 the farthest: at
        // lengths 3 and 5 the gap runs from 3 to 5.
        if (d < nearest) G1 = X, nearest = d, found = true;
        if (d > farthest) G2 = X, farthest = d, found = true;
      }
    }
  }
  // An end inside the box means that the text overlaps the line, so the line is cut even if some
  // crossings lie beyond it.
  if (sin || ein) keep = true;
  if (!found) return;  // the line keeps the join
  // Puts the cut end back, so that the stored piece again matches what is drawn before anything is
  // erased.
  if (joined) el_putpts(p1, 2, 2, kept);
  el_getpts(p1, 5, 0, L);

  auto new_piece = [&](int32_t sub, const double* v, int32_t code2, const ELEM_REF& old) {
    ELEM_REF made{0, 0};
    dim_fitcreate(f, sub, v, 0, code2, true, made, status);
    if (status != 0) return;
    list_in_owner(f, made, old, status);
  };

  if (!keep) {
    if (beyond) {
      ELEM_REF old{f.dim.hdl, 0};
      if (present(p3)) {
        old = p3;
        dim_fiterase(f, old);
      }
      if (G1.u == 1.0) G1 = Pos{G1.k + 1, 0.0};
      if (G2.u == 0.0) G2 = Pos{G2.k - 1, 1.0};
      const double v[5] = {static_cast<double>(G1.k), G1.u, static_cast<double>(G2.k), G2.u,
                           L[4]};
      new_piece(7, v, 0, old);
      if (status != 0) return;
      // The old piece was deleted when the new one took its place in the owner's list, so its slot
      // must not keep the reference.
      if (old.off != 0) p3 = ELEM_REF{f.dim.hdl, 0};
    }
    if (present(p2)) {
      // The text stands beyond the line: the gap is closed for good.
      dim_fiterase(f, p1);
      double e2[2];
      el_getpts(p2, 2, 2, e2);
      el_putpts(p1, 2, 2, e2);
      // Part 2 carries the end code of the cut line and is about to be deleted, so the code is
      // saved first.
      el_setbyte3(el_getbyte3(p2), p1);
      dim_fiterase(f, p2);
      dim_fitdraw(f, p1);
      int32_t st = 0;
      el_delmember(f.dim, p2, st);
      el_delete(p2, st);
      p2 = ELEM_REF{f.dim.hdl, 0};
    }
    return;
  }

  ELEM_REF old{f.dim.hdl, 0};
  if (present(p3)) {
    old = p3;
    dim_fiterase(f, old);
  }
  // With the line's end inside the box, the far piece shrinks to that end.
  const Pos far = ein ? Pos{static_cast<int32_t>(L[2]), L[3]} : G2;
  if (!present(p2)) {
    const double v[5] = {static_cast<double>(far.k), far.u, L[2], L[3], L[4]};
    // The new piece inherits part 1's byte 3, so it has to be created before that byte is zeroed
    // below.
    new_piece(6, v, el_getbyte3(p1), old);
    if (status != 0) return;
  } else {
    double v2[5];
    el_getpts(p2, 5, 0, v2);
    // Only the start of an existing far piece moves; its end is the line's own end and stays.
    if (v2[0] != G2.k || v2[1] != G2.u) {
      v2[0] = G2.k;
      v2[1] = G2.u;
      dim_fitrewrite(f, p2, v2);
    }
    if (old.off != 0) {
      int32_t st = 0;
      el_delmember(f.dim, old, st);
      el_delete(old, st);
    }
  }
  const Pos near = sin ? Pos{static_cast<int32_t>(L[0]), L[1]} : G1;
  double v1[5] = {L[0], L[1], static_cast<double>(near.k), near.u, L[4]};
  bool changed = false;
  double now[5];
  el_getpts(p1, 5, 0, now);
  // Writing and reading back gives the values as the piece stores them, so rounding alone does not
  // count as a change.
  el_putpts(p1, 5, 0, v1);
  el_getpts(p1, 5, 0, v1);
  for (int i = 0; i < 5; ++i) changed = changed || now[i] != v1[i];
  if (changed || el_getbyte3(p1) != 0) {
    // The old values return for the erase, which has to act on the piece as it was drawn; the new
    // ones follow.
    el_putpts(p1, 5, 0, now);
    dim_fiterase(f, p1);
    el_putpts(p1, 5, 0, v1);
    el_setbyte3(0, p1);
    dim_fitdraw(f, p1);
  }
}
