// Regenerating a dimension from the elements it measures: the fixed point on unchanged
// geometry for every kind and type, moved and turned geometry, the driver's view checks
// and retries, the merge into the old element and the dissolving of an association.
#include "annotation/dimregen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimelem.h"
#include "annotation/dimload.h"
#include "annotation/dimrecomp.h"
#include "annotation/dimregkind.h"
#include "annotation/txtquery.h"
#include "base/arena.h"
#include "base/units.h"
#include "base/vec2.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "model/weight.h"
#include "modelfile/io/mfsize.h"
#include "modelfile/upgrade/mfupgdesc.h"
#include "modelfile/upgrade/mfupgdim24.h"
#include "support/dim_fixture.h"
#include "support/dimlang_fixture.h"
#include "support/model_checker.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "support/lang_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTol = 2e-4;  // the pieces keep single precision
constexpr int32_t kTypes[5] = {3015, 3016, 3020, 3021, 3022};

std::string name(int32_t type, int32_t kind) {
  return std::to_string(type) + "/" + std::to_string(kind);
}

// One member of a dimension as the tests compare it.
struct Piece {
  int32_t type = 0, sub = 0;
  std::vector<double> v;
  std::u16string text;
};

// Everything of a dimension a regeneration may change.
struct Shape {
  std::vector<Piece> pieces;        // in member order
  std::map<int32_t, std::vector<int32_t>> subs;  // sub-records 100-107, code 0
};

}  // namespace

class DimRegen : public DimLangModel {
 protected:

  ELEM_REF line(double px, double py, double qx, double qy) { return segment(px, py, qx, qy); }
  ELEM_REF arc(double cx, double cy, double r, double s, double e) {
    return mk(3, 0, {cx, cy, r, s, e});
  }

  // A dimension built from a description with its value text, as the regeneration builds
  // one, and associated with what it measures.
  ELEM_REF associated(int32_t type, int32_t kind, const std::vector<double>& desc,
                      const std::vector<ELEM_REF>& measured, int32_t e1, int32_t e2) {
    ELEM_REF d{0, 0};
    int32_t st = -1;
    dimca.dtype = type, dimca.kind = kind;  // the affixes are built for them
    dim_initca();
    dimca.pos[0] = desc[0], dimca.pos[1] = desc[1];
    if (kind <= 7) dimca.dir[0] = desc[7], dimca.dir[1] = desc[8];
    if (kind == 13) dimca.dir[0] = desc[5], dimca.dir[1] = desc[6];
    dimca.regen = 1;
    dim_recompute(1, type, kind, desc.data(), d, st);
    dimca.regen = 0;
    EXPECT_EQ(st, 0) << name(type, kind);
    if (st != 0) return d;
    el_linkvset(3, DIMSR_VS_MEASURED, d, static_cast<int32_t>(measured.size()), 0, measured.data(),
                st);
    EXPECT_EQ(st, 0);
    el_set34010(d, e1, e2, st);
    EXPECT_EQ(st, 0);
    return d;
  }

  // The linear description from A to B with the text at P and normal n.
  static std::vector<double> linear(const double* A, const double* B, const double* P,
                                    const double* n) {
    std::vector<double> d(DIM_DESCLEN, 0.0);
    d[0] = P[0], d[1] = P[1];
    d[2] = std::fabs(n[1] * (B[0] - A[0]) - n[0] * (B[1] - A[1]));
    d[3] = A[0], d[4] = A[1], d[5] = B[0], d[6] = B[1], d[7] = n[0], d[8] = n[1];
    return d;
  }

  static Shape shape(const ELEM_REF& d) {
    Shape s;
    const DIM_MEMBERS m = dim_members(d);
    for (int32_t k = 0; k < m.count; ++k) {
      if (m.slot[k] == 0) continue;
      const ELEM_REF e{d.hdl, m.slot[k]};
      Piece p;
      el_gettypes(e, p.type, p.sub);
      if (p.type == 1002) {
        int32_t types[2] = {0, 0}, bytes = 0, st = 0;
        double pts[TXT_QPOINTS] = {};
        txt_query(1, e, types, pts, nullptr, bytes, {}, st);
        p.v = {pts[0], pts[1]};
        std::vector<TEXT16> t;
        txt_querytext(e, t);
        for (const TEXT16& u : t)
          if (!u.is_end()) p.text.push_back(u.value());
      } else {
        p.v.resize(5);
        el_getpts(e, 5, 0, p.v.data());
      }
      s.pieces.push_back(p);
    }
    for (int32_t code = 100; code <= 107; ++code) {
      int32_t w[8] = {}, form = 0, nread = 0, st = 0;
      el_propget(d, code, 0, 8, 0, form, w, nread, st);
      if (st == 0) s.subs[code] = std::vector<int32_t>(w, w + nread);
    }
    return s;
  }

  static double sub_double(const std::vector<int32_t>& w, int32_t at = 0) {
    double v = 0.0;
    std::memcpy(&v, &w[static_cast<std::size_t>(at)], sizeof v);
    return v;
  }

  // The two shapes are equal within the storage precision, each piece moved by (dx, dy).
  static void expect_same(const Shape& a, const Shape& b, const std::string& what,
                          double dx = 0.0, double dy = 0.0) {
    ASSERT_EQ(a.pieces.size(), b.pieces.size()) << what;
    for (std::size_t i = 0; i < a.pieces.size(); ++i) {
      const Piece& p = a.pieces[i];
      const Piece& q = b.pieces[i];
      const std::string at = what + " piece " + std::to_string(i);
      EXPECT_EQ(p.type, q.type) << at;
      EXPECT_EQ(p.sub, q.sub) << at;
      EXPECT_EQ(p.text, q.text) << at;
      std::vector<double> v = p.v;
      if (p.type == 2) {
        v[2] += v[0] * dx + v[1] * dy;
        v[3] += v[1] * dx - v[0] * dy;
        v[4] += v[1] * dx - v[0] * dy;
      } else {
        v[0] += dx, v[1] += dy;
      }
      for (std::size_t k = 0; k < v.size(); ++k) EXPECT_NEAR(v[k], q.v[k], kTol) << at << " v" << k;
    }
    for (const int32_t code : {100, 101, 102, 104, 105, 106, 107}) {
      ASSERT_EQ(a.subs.count(code), b.subs.count(code)) << what << " sub " << code;
      if (a.subs.count(code) == 0) continue;
      const auto& x = a.subs.at(code);
      const auto& y = b.subs.at(code);
      ASSERT_EQ(x.size(), y.size()) << what << " sub " << code;
      if (code == 100 || code == 106) {
        EXPECT_NEAR(sub_double(x), sub_double(y), kTol) << what << " sub " << code;
      } else if (code == 107) {
        EXPECT_EQ(x[0], y[0]) << what;
        EXPECT_NEAR(sub_double(x, 2), sub_double(y, 2), kTol) << what;
      } else {
        EXPECT_EQ(x, y) << what << " sub " << code;
      }
    }
  }
  // The measured value and the texts (their contents and, with places, where they stand)
  // of two shapes are equal: what a regeneration of unchanged geometry may not move, even
  // the first one, whatever else a hand-made description leaves to it.
  static void expect_same_measure(const Shape& a, const Shape& b, const std::string& what,
                                  bool places = true) {
    ASSERT_EQ(a.subs.count(100), b.subs.count(100)) << what;
    if (a.subs.count(100) != 0) {
      EXPECT_NEAR(sub_double(a.subs.at(100)), sub_double(b.subs.at(100)), kTol) << what;
    }
    auto texts = [](const Shape& s) {
      std::vector<Piece> t;
      for (const Piece& p : s.pieces)
        if (p.type == 1002) t.push_back(p);
      return t;
    };
    const std::vector<Piece> ta = texts(a), tb = texts(b);
    ASSERT_EQ(ta.size(), tb.size()) << what;
    for (std::size_t i = 0; i < ta.size(); ++i) {
      EXPECT_EQ(ta[i].text, tb[i].text) << what << " text " << i;
      if (!places) continue;
      for (std::size_t k = 0; k < ta[i].v.size(); ++k)
        EXPECT_NEAR(ta[i].v[k], tb[i].v[k], kTol) << what << " text " << i << " v" << k;
    }
  }
};

TEST_F(DimRegen, ParallelOnUnchangedLineIsAFixedPoint) {
  for (int32_t type : kTypes) {
    const ELEM_REF l = line(0.0, 0.0, 10.0, 0.0);
    const double A[2] = {0, 0}, B[2] = {10, 0}, P[2] = {5, 3}, n[2] = {0, 1};
    const ELEM_REF d = associated(type, 3, linear(A, B, P, n), {l}, 1, 2);
    ASSERT_NE(d.off, 0);
    const Shape before = shape(d);
    int32_t st = -1;
    dim_regen(d, st);
    EXPECT_EQ(st, 0) << type;
    expect_same(before, shape(d), name(type, 3));
  }
}

namespace {

// A dimension of one kind on its measured elements: the elements, the description, the
// end selectors.
struct KindCase {
  const char* what;
  int32_t kind;
  std::vector<std::vector<double>> lines;  // measured lines as (px, py, qx, qy)
  std::vector<std::vector<double>> arcs;   // measured arcs as (cx, cy, r, s, e)
  std::vector<double> desc;
  int32_t e1, e2;
  bool leadertypes;  // also for types 3016 and 3021
  // Types whose text the first regeneration places anew (the description leaves it where
  // the rebuild does not put it).
  std::vector<int32_t> text_placed = {};
};

std::vector<KindCase> kind_cases() {
  const double h = kPi / 2;
  return {
      {"horizontal", 1, {{0, 0, 10, 4}}, {}, {5, 7, 10, 0, 0, 10, 4, 0, 1}, 1, 2, true},
      {"vertical", 2, {{0, 0, 10, 4}}, {}, {13, 2, 4, 0, 0, 10, 4, 1, 0}, 1, 2, true},
      {"parallel", 3, {{0, 0, 10, 0}}, {}, {5, 3, 10, 0, 0, 10, 0, 0, 1}, 1, 2, true},
      {"parallel, two lines", 3, {{0, 0, 0, 5}, {10, 0, 10, 5}}, {}, {5, 8, 10, 0, 5, 10, 5, 0, 1},
       2, 2, true},
      {"normal", 7, {{0, 0, 10, 0}}, {}, {5, 3, 10, 0, 0, 10, 0, 0, 1}, 1, 2, true},
      // The text at (3, 3): the ends of both lines away from the vertex (selectors 2, 2).
      {"angle", 8, {{0, 0, 10, 0}, {0, 0, 0, 10}}, {}, {3, 3, 90, 4, 0, 0, 4, 0, h, 0, h}, 2, 2,
       true},
      {"radius", 9, {}, {{0, 0, 2, 0, kPi}}, {}, 0, 0, true, {3022}},
      {"diameter", 10, {}, {{0, 0, 2, 0, kPi}}, {}, 0, 0, true},
      {"curve", 11, {}, {{0, 0, 4, 0, h}}, {3, 3, 2 * kPi, 4, 0, 0, 4, 0, 0}, 0, 0, true,
       {3015, 3016, 3020, 3021, 3022}},
      {"chamfer", 13, {{0, 0, 4, 4}}, {}, {4, 0, 4, 2, 2, 0.7071067811865476, -0.7071067811865476},
       0, 0, true},
  };
}

// A radial description on the arc of radius 2 about the origin: the value is the radius
// or the diameter.
std::vector<double> radial_desc(int32_t type, int32_t kind) {
  const double value = kind == 10 ? 4 : 2;
  if ((type == 3016 || type == 3021) && kind >= 9) return {5, 3, value, 0, 0.5, 0, 0, 2, 1};
  return {1.2, 1.6, value, 1.2, 1.6, 0, 0, 2, 0};
}

}  // namespace

// The strongest invariant: on unchanged geometry a regeneration changes nothing, for every
// kind and type. The first regeneration may bring the pieces of a hand-made description to
// what the measured elements give, but keeps the measured value and the texts; from then
// on nothing moves.
TEST_F(DimRegen, EveryKindAndTypeIsAFixedPoint) {
  for (const KindCase& c : kind_cases()) {
    for (int32_t type : kTypes) {
      const std::string what = std::string(c.what) + " " + name(type, c.kind);
      std::vector<ELEM_REF> m;
      for (const auto& l : c.lines) m.push_back(line(l[0], l[1], l[2], l[3]));
      for (const auto& a : c.arcs) m.push_back(arc(a[0], a[1], a[2], a[3], a[4]));
      std::vector<double> desc = c.desc.empty() ? radial_desc(type, c.kind) : c.desc;
      desc.resize(DIM_DESCLEN, 0.0);
      const ELEM_REF d = associated(type, c.kind, desc, m, c.e1, c.e2);
      ASSERT_NE(d.off, 0) << what;
      const Shape built = shape(d);
      int32_t st = -1;
      dim_regen(d, st);
      ASSERT_EQ(st, 0) << what;
      const Shape once = shape(d);
      const bool placed =
          std::find(c.text_placed.begin(), c.text_placed.end(), type) == c.text_placed.end();
      expect_same_measure(built, once, what + " first", placed);
      for (int k = 0; k < 2; ++k) {
        dim_regen(d, st);
        ASSERT_EQ(st, 0) << what;
        expect_same(once, shape(d), what + " again " + std::to_string(k));
      }
      EXPECT_EQ(el_getsubtype(d), c.kind) << what;
      EXPECT_EQ(el_gettype(d), type) << what;
    }
  }
}

namespace {

// Moves a measured line or arc by (dx, dy).
void shift(const ELEM_REF& e, double dx, double dy) {
  double v[5];
  el_getpts(e, 5, 0, v);
  if (el_gettype(e) == 2) {
    v[2] += v[0] * dx + v[1] * dy;
    v[3] += v[1] * dx - v[0] * dy;
    v[4] += v[1] * dx - v[0] * dy;
  } else {
    v[0] += dx, v[1] += dy;
  }
  el_putpts(e, 5, 0, v);
}

}  // namespace

// Moving the measured elements by (dx, dy) moves every piece and the text by (dx, dy) and
// keeps the value.
TEST_F(DimRegen, MovedGeometryMovesEveryPiece) {
  for (const KindCase& c : kind_cases()) {
    // A chamfer's text stays where it was put (its position is not measured).
    if (c.kind == DIMK_CHAMFER) continue;
    for (int32_t type : kTypes) {
      const std::string what = std::string(c.what) + " " + name(type, c.kind);
      std::vector<ELEM_REF> m;
      for (const auto& l : c.lines) m.push_back(line(l[0], l[1], l[2], l[3]));
      for (const auto& a : c.arcs) m.push_back(arc(a[0], a[1], a[2], a[3], a[4]));
      std::vector<double> desc = c.desc.empty() ? radial_desc(type, c.kind) : c.desc;
      desc.resize(DIM_DESCLEN, 0.0);
      const ELEM_REF d = associated(type, c.kind, desc, m, c.e1, c.e2);
      ASSERT_NE(d.off, 0) << what;
      int32_t st = -1;
      dim_regen(d, st);
      ASSERT_EQ(st, 0) << what;
      const Shape before = shape(d);
      for (const ELEM_REF& e : m) shift(e, 3.0, -2.0);
      dim_regen(d, st);
      ASSERT_EQ(st, 0) << what;
      expect_same(before, shape(d), what + " moved", 3.0, -2.0);
    }
  }
}

namespace {

std::vector<ELEM_REF> vsub(const ELEM_REF& e, int32_t code, int32_t kind) {
  int32_t form = 0, count = 0, fsub = 0, st = 0;
  el_findsub(e, code, kind, form, count, fsub, st);
  if (st != 0 || count <= 0) return {};
  std::vector<ELEM_REF> v(static_cast<std::size_t>(count));
  el_getviewsub(code, kind, e, count, 0, v.data(), st);
  return st == 0 ? v : std::vector<ELEM_REF>{};
}

bool has_sub(const ELEM_REF& e, int32_t code, int32_t sub) {
  int32_t form = 0, count = 0, fsub = 0, st = 0;
  return el_findsub(e, code, sub, form, count, fsub, st) != 0 && st == 0;
}

std::vector<int32_t> live_members(const ELEM_REF& d) {
  std::vector<int32_t> v;
  const DIM_MEMBERS m = dim_members(d);
  for (int32_t k = 0; k < m.count; ++k)
    if (m.slot[k] != 0) v.push_back(m.slot[k]);
  return v;
}

double value_of(const ELEM_REF& d) {
  double v = 0.0;
  int32_t form = 0, nread = 0, st = 0;
  el_propget_v(d, DIMSR_VALUE, 0, 2, 0, form, &v, nread, st);
  return v;
}

}  // namespace

class DimRegenDriver : public DimRegen {
 protected:
  void regen_ok(const ELEM_REF& d) {
    int32_t st = -1;
    dim_regen(d, st);
    EXPECT_EQ(st, 0);
  }
  ELEM_REF ln{0, 0};
  ELEM_REF dim{0, 0};
  ELEM_REF note{0, 0};
  // A parallel dimension on one line with a note of the subtype.
  void parallel(int32_t notesub = 50, int32_t type = 3016) {
    ln = line(0.0, 0.0, 10.0, 0.0);
    const double A[2] = {0, 0}, B[2] = {10, 0}, P[2] = {5, 3}, n[2] = {0, 1};
    dim = associated(type, 3, linear(A, B, P, n), {ln}, 1, 2);
    ASSERT_NE(dim.off, 0);
    if (notesub != 0) {
      note = newtext("NOTE", 5.0, 5.0);
      el_setsubtype(notesub, note);
      el_setbit27(1, note);
      int32_t st = -1;
      el_insrels(dim, 1, 10000, &note, st);
      ASSERT_EQ(st, 0);
    }
  }
};

// Where the measured elements and the placement record lie decides whether the dimension
// is rebuilt or dissolved.
TEST_F(DimRegenDriver, ViewsOfTheMeasuredElements) {
  const ELEM_REF other = aux_view();
  struct Case {
    const char* what;
    int32_t setup;  // 0 second line in another view; 1 placement 1.00005; 2 placement 1.0002;
                    // 3 no measured element; 4 a measured offset that names nothing
    int32_t status;
    bool dissolved;
  };
  const Case cases[] = {{"second element in another view", 0, 3, true},
                        {"placement in another view, scale 1.00005", 1, 0, false},
                        {"placement in another view, scale 1.0002", 2, 3, true},
                        {"no measured element", 3, 3, false},
                        {"a measured offset of nothing", 4, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    parallel();
    int32_t st = -1;
    ELEM_REF placement{0, 0};
    if (c.setup == 0) {
      const ELEM_REF l2 = line(0.0, 5.0, 10.0, 5.0);
      el_setlink(other.off, l2);
      el_dropvsrefs(DIMSR_VS_MEASURED, dim, st);
      const ELEM_REF two[2] = {ln, l2};
      el_linkvset(3, DIMSR_VS_MEASURED, dim, 2, 0, two, st);
      ASSERT_EQ(st, 0);
    } else if (c.setup == 1 || c.setup == 2) {
      placement = mk(2000, 1, {0.0, 0.0, 1.0, 0.0, c.setup == 1 ? 1.00005 : 1.0002});
      el_setlink(other.off, placement);
      el_linkvset(3, DIMSR_VS_PLACEMENT, dim, 1, 0, &placement, st);
      ASSERT_EQ(st, 0);
    } else if (c.setup == 3) {
      el_dropvsrefs(DIMSR_VS_MEASURED, dim, st);
    } else {
      el_delete(ln, st);
      ASSERT_EQ(st, 0);
    }
    const std::vector<int32_t> before = live_members(dim);
    dim_regen(dim, st);
    EXPECT_EQ(st, c.status);
    EXPECT_TRUE(el_reflive(dim));
    EXPECT_EQ(has_sub(dim, DIMSR_VSET, DIMSR_VS_MEASURED), !c.dissolved && c.setup != 3);
    EXPECT_EQ(el_reflive(note), !c.dissolved);
    if (c.status != 0 && !c.dissolved) {
      EXPECT_EQ(live_members(dim), before);
    }
    if (c.setup == 1) {
      EXPECT_FALSE(has_sub(dim, DIMSR_VSET, DIMSR_VS_PLACEMENT));
      EXPECT_TRUE(vsub(placement, 34000, DIMSR_VS_PLACEMENT).empty());
    }
    if (c.dissolved) {
      // A plain dimension from then on: its pieces and value text stay.
      ELEM_REF parts[DIMP_COUNT];
      el_dimparts(dim, parts, st);
      EXPECT_NE(parts[DIMP_TEXT].off, 0);
      EXPECT_NE(parts[DIMP_LINE].off, 0);
    }
  }
}

TEST_F(DimRegenDriver, AKindOutsideTheTableIsRefused) {
  parallel();
  el_setsubtype(6, dim);
  const std::vector<int32_t> before = live_members(dim);
  int32_t st = -1;
  dim_regen(dim, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(live_members(dim), before);
}

// The element keeps its reference, the relations other elements hold to it and its note;
// the measured elements still list it.
TEST_F(DimRegenDriver, TheOldElementKeepsWhatRefersToIt) {
  parallel();
  const ELEM_REF holder = group(3018, 1, {dim});
  const std::vector<int32_t> old = live_members(dim);
  shift(ln, 0.0, 1.0);
  int32_t st = -1;
  dim_regen(dim, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(dim), 3016);
  EXPECT_EQ(el_getsubtype(dim), 3);
  const std::vector<ELEM_REF> held = members(holder);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].off, dim.off);
  int32_t cnt = 0, pos[4] = {};
  dim_relpos(holder, dim, 4, cnt, pos, st);
  EXPECT_EQ(st, 0);
  const std::vector<ELEM_REF> meas = vsub(dim, DIMSR_VSET, DIMSR_VS_MEASURED);
  ASSERT_EQ(meas.size(), 1u);
  EXPECT_EQ(meas[0].off, ln.off);
  const std::vector<ELEM_REF> back = vsub(ln, 34000, DIMSR_VS_MEASURED);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].off, dim.off);
  ELEM_REF found{0, 0};
  dim_findtext(dim, found, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(found.off, note.off);
  // Every old piece is gone, the new ones are members and name the dimension.
  const std::vector<int32_t> now = live_members(dim);
  for (int32_t o : old) {
    if (o != note.off) {
      EXPECT_FALSE(el_reflive(ELEM_REF{h, o})) << o;
    }
  }
  for (int32_t o : now) {
    EXPECT_TRUE(el_reflive(ELEM_REF{h, o})) << o;
    int32_t c = 0, p[2] = {};
    dim_relpos(dim, ELEM_REF{h, o}, 2, c, p, st);
    EXPECT_EQ(c, 1) << o;
  }
  int32_t e1 = 0, e2 = 0;
  el_get34010(dim, e1, e2, st);
  EXPECT_EQ(e1, 1);
  EXPECT_EQ(e2, 2);
}

// A scaled line changes the value; a note of subtype 50 takes it, 51 and 52 keep theirs.
TEST_F(DimRegenDriver, ScaledLineChangesTheValueAndTheNotes) {
  for (int32_t sub : {50, 51, 52}) {
    SCOPED_TRACE(sub);
    parallel(sub);
    int32_t st = -1;
    dim_regen(dim, st);
    ASSERT_EQ(st, 0);
    ELEM_REF parts[DIMP_COUNT];
    el_dimparts(dim, parts, st);
    double t0[2] = {};
    {
      int32_t types[2] = {0, 0}, bytes = 0;
      double pts[TXT_QPOINTS] = {};
      txt_query(1, parts[DIMP_TEXT], types, pts, nullptr, bytes, {}, st);
      t0[0] = pts[0], t0[1] = pts[1];
    }
    // Stretch the line to twice its length from its start.
    double v[5];
    el_getpts(ln, 5, 0, v);
    v[4] = v[3] + 2.0 * (v[4] - v[3]);
    el_putpts(ln, 5, 0, v);
    dim_regen(dim, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(value_of(dim), 20.0, 1e-6);
    el_dimparts(dim, parts, st);
    int32_t types[2] = {0, 0}, bytes = 0;
    double pts[TXT_QPOINTS] = {};
    txt_query(1, parts[DIMP_TEXT], types, pts, nullptr, bytes, {}, st);
    // The text between the witness lines keeps its place in proportion.
    EXPECT_NEAR(pts[0] - 0.0, 2.0 * (t0[0] - 0.0), 1e-3);
    EXPECT_NEAR(pts[1], t0[1], 1e-3);
    double nv = 0.0;
    int32_t form = 0, nread = 0;
    el_propget_v(note, DIMSR_VALUE, 0, 2, 0, form, &nv, nread, st);
    if (sub == 50) {
      EXPECT_EQ(st, 0);
      EXPECT_NEAR(nv, 20.0, 1e-6);
    } else {
      EXPECT_NE(st, 0);
    }
  }
}

// Turning the measured line keeps the value and the text's reading rule.
TEST_F(DimRegenDriver, TurnedLineKeepsTheValue) {
  parallel(0);
  int32_t st = -1;
  // The direction follows the geometry (format word 1, field 4).
  int32_t f[5] = {};
  dim_getrelw(dim, 0, f[0], f[1], f[2], f[3], f[4], st);
  ASSERT_EQ(st, 0);
  dim_setrelw(dim, 0, f[0], f[1], f[2], 1, f[4], st);
  ASSERT_EQ(st, 0);
  dim_regen(dim, st);
  ASSERT_EQ(st, 0);
  const double before = value_of(dim);
  const double a = 0.5;
  const double p[2] = {0, 0}, q[2] = {10 * std::cos(a), 10 * std::sin(a)};
  LINE2N l{};
  vec_line2n(p, q, l, st);
  const double v[5] = {l.a, l.b, l.c, l.t1, l.t2};
  el_putpts(ln, 5, 0, v);
  dim_regen(dim, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(value_of(dim), before, 1e-6);
  ELEM_REF parts[DIMP_COUNT];
  el_dimparts(dim, parts, st);
  double dl[5];
  el_getpts(parts[DIMP_LINE], 5, 0, dl);
  // The dimension line is parallel to the turned line.
  EXPECT_NEAR(std::fabs(dl[0] * l.a + dl[1] * l.b), 1.0, 1e-5);
}

namespace {

int32_t first_code(const ELEM_REF& piece) {
  return static_cast<int32_t>((el_hw(piece, 2) >> 8) & 0xFFu);
}

void put_term(const ELEM_REF& d, int32_t which, int32_t code, int32_t witness) {
  const int32_t w[3] = {which, code, witness};
  int32_t st = -1;
  el_putsub(d, DIMSR_TERM, 0, 3, 3, w, st);
  ASSERT_EQ(st, 0);
}

std::vector<int32_t> term_of(const ELEM_REF& d) {
  int32_t w[3] = {}, form = 0, nread = 0, st = 0;
  el_propget(d, DIMSR_TERM, 0, 3, 0, form, w, nread, st);
  if (st != 0) return {};
  return std::vector<int32_t>(w, w + nread);
}

}  // namespace

// The terminator override of sub-record 105 applies to the rebuild and goes only with a
// merge: a rebuild that fails leaves it for the next one.
TEST_F(DimRegenDriver, TerminatorOverrideSurvivesAFailedRebuild) {
  parallel(0, 3015);
  put_term(dim, 1, 7, 0);
  // End selector 9 names no point of a line: the measurement fails.
  int32_t st = -1;
  el_set34010(dim, 9, 2, st);
  const std::vector<int32_t> before = live_members(dim);
  dim_regen(dim, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(live_members(dim), before);
  EXPECT_EQ(term_of(dim), (std::vector<int32_t>{1, 7, 0}));
  el_set34010(dim, 1, 2, st);
  dim_regen(dim, st);
  ASSERT_EQ(st, 0);
  ELEM_REF parts[DIMP_COUNT];
  el_dimparts(dim, parts, st);
  EXPECT_EQ(first_code(parts[DIMP_LINE]), 7);
  EXPECT_TRUE(term_of(dim).empty());
}

// A chamfer whose measured line became an arc keeps its old pieces; a dimension rebuilt
// before it in the same pass keeps its new ones.
TEST_F(DimRegenDriver, AFailingRebuildLeavesTheOldDimension) {
  parallel(0);
  const ELEM_REF cl = line(0, 0, 4, 4);
  const ELEM_REF ch = associated(3016, 13,
                                 {4, 0, 4, 2, 2, 0.7071067811865476, -0.7071067811865476, 0, 0,
                                  0, 0, 0},
                                 {cl}, 0, 0);
  int32_t st = -1;
  dim_regen(ch, st);
  ASSERT_EQ(st, 0);
  shift(ln, 0.0, 2.0);
  dim_regen(dim, st);
  ASSERT_EQ(st, 0);
  const Shape first = shape(dim);
  const Shape chamfer = shape(ch);
  el_settype(3, cl);
  const double a[5] = {0, 0, 4, 0, 1};
  el_putpts(cl, 5, 0, a);
  dim_regen(ch, st);
  EXPECT_EQ(st, 2);
  expect_same(chamfer, shape(ch), "chamfer kept");
  expect_same(first, shape(dim), "earlier dimension kept");
}

// The model's size count left too high makes the first creation report -3. With the mark
// of entity kind 1 the model walk corrects the count and the second try succeeds, the
// terminator override still applying; otherwise -3 comes back and the dimension is as it
// was, its override still stored.
TEST_F(DimRegenDriver, OneRetryAfterTheModelWalk) {
  struct Case {
    const char* what;
    bool mark;
    int32_t room;  // what the limit leaves above the true size
    int32_t status;
  };
  const Case cases[] = {{"mark set: one walk, then built", true, 20000, 0},
                        {"mark set, -3 again", true, 1, -3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    parallel(0, 3015);
    put_term(dim, 1, 7, 0);
    int32_t size = 0;
    mf_walksize(size);
    const int32_t limit = size + c.room;
    mf_ca.w[MF_CA_SIZELIM] = limit;
    md_setsize(h, limit - 1);
    mf_ca.w[MF_CA_KINDMASK1] |= 2;
    const Shape before = shape(dim);
    int32_t st = 0;
    dim_regen(dim, st);
    mf_ca.w[MF_CA_SIZELIM] = 0x7FFFFFFF;
    mf_ca.w[MF_CA_KINDMASK1] &= ~2;
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(md_check(h), "");
    if (c.status == 0) {
      ELEM_REF parts[DIMP_COUNT];
      el_dimparts(dim, parts, st);
      EXPECT_EQ(first_code(parts[DIMP_LINE]), 7);
      EXPECT_TRUE(term_of(dim).empty());
    } else {
      expect_same(before, shape(dim), "kept");
      EXPECT_EQ(term_of(dim), (std::vector<int32_t>{1, 7, 0}));
    }
  }
}

// Without the mark a creation that cannot be made (here a growth of the model's arrays
// that fails, at a later point each round) comes back at once, with no model walk; the
// dimension is as it was, its override still stored.
TEST_F(DimRegenDriver, WithoutTheMarkTheFailureComesBackAtOnce) {
  mf_ca.w[MF_CA_KINDMASK1] &= ~2;
  int32_t hits = 0;
  for (int k = 0; k < 200 && hits < 3; ++k) {
    SCOPED_TRACE(k);
    parallel(0, 3015);
    put_term(dim, 1, 7, 0);
    md_setsize(h, 12345);
    const Shape before = shape(dim);
    const int32_t live = tm_livecount(h);
    int32_t st = 0;
    arena_fail_after(0);
    dim_regen(dim, st);
    arena_fail_after(-1);
    if (st == 0) continue;
    EXPECT_TRUE(st == -1 || st == -3 || st == 2) << st;
    if (st == -1 || st == -3) ++hits;
    EXPECT_EQ(md_getsize(h), 12345);  // no walk
    expect_same(before, shape(dim), "kept");
    EXPECT_EQ(term_of(dim), (std::vector<int32_t>{1, 7, 0}));
    EXPECT_EQ(tm_livecount(h), live);
    EXPECT_EQ(md_check(h), "");
  }
  EXPECT_GT(hits, 0);
}

TEST_F(DimRegenDriver, DissolveDeletesTheNoteAndTheKeptElements) {
  parallel(50);
  const ELEM_REF kept = line(20, 20, 30, 20);
  const ELEM_REF placement = mk(2000, 1, {0.0, 0.0, 1.0, 0.0, 1.0});
  int32_t st = -1;
  // kept goes with the dimension: it is listed among the dimension's dependants.
  el_linkvset(5, DIMSR_VS_OWNED, dim, 1, 0, &kept, st);
  ASSERT_EQ(st, 0);
  el_linkvset(3, DIMSR_VS_PLACEMENT, dim, 1, 0, &placement, st);
  ASSERT_EQ(st, 0);
  ELEM_REF parts[DIMP_COUNT];
  el_dimparts(dim, parts, st);
  std::vector<int32_t> pieces = live_members(dim);
  std::erase(pieces, note.off);
  dim_dissolve(dim, st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(el_reflive(note));
  EXPECT_FALSE(el_reflive(kept));
  EXPECT_FALSE(has_sub(dim, DIMSR_VSET, DIMSR_VS_MEASURED));
  EXPECT_FALSE(has_sub(dim, DIMSR_VSET, DIMSR_VS_PLACEMENT));
  EXPECT_TRUE(vsub(ln, 34000, DIMSR_VS_MEASURED).empty());
  EXPECT_TRUE(vsub(placement, 34000, DIMSR_VS_PLACEMENT).empty());
  EXPECT_EQ(live_members(dim), pieces);
  EXPECT_TRUE(el_reflive(parts[DIMP_TEXT]));
  EXPECT_EQ(md_check(h), "");
  // A plain dimension is no longer regenerated.
  dim_regen(dim, st);
  EXPECT_EQ(st, 3);
  dim_dissolve(ln, st);
  EXPECT_EQ(st, 1);
}

// The merge deletes every old piece once, whatever stands in the first slot of the old
// member list.
TEST_F(DimRegenDriver, MergeWithAnEmptyFirstSlot) {
  parallel(0);
  const ELEM_REF old = dim;
  const std::vector<int32_t> pieces = live_members(old);
  int32_t st = -1;
  el_datresize(1, old, static_cast<int32_t>(pieces.size()) + 1, st);
  ASSERT_EQ(st, 0);
  int32_t* b = el_datablk(old);
  b[2] = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) b[3 + i] = pieces[i];
  parallel(0);
  const ELEM_REF nw = dim;
  const std::vector<int32_t> fresh = live_members(nw);
  dim_updcomps(0, old, nw, st);
  EXPECT_EQ(st, 0);
  for (int32_t o : pieces) EXPECT_FALSE(el_reflive(ELEM_REF{h, o})) << o;
  EXPECT_EQ(live_members(old), fresh);
  EXPECT_FALSE(el_reflive(nw));
  EXPECT_TRUE(el_reflive(old));
  EXPECT_EQ(md_check(h), "");
}

TEST_F(DimRegenDriver, MergeModes) {
  parallel(0);
  const ELEM_REF old = dim;
  parallel(0);
  const std::vector<int32_t> before = live_members(old);
  int32_t st = -1;
  dim_updcomps(2, old, dim, st);
  EXPECT_EQ(st, 12);
  EXPECT_EQ(live_members(old), before);
  dim_updcomps(-1, old, dim, st);
  EXPECT_EQ(st, 12);
  const std::vector<int32_t> fresh = live_members(dim);
  dim_updcomps(1, old, dim, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(live_members(old), fresh);
}

// The text-record step of the regeneration is the exchange of a dimension's two texts
// under its second name: the same modes and statuses.
TEST_F(DimRegenDriver, TextRecordStepIsTheTextExchange) {
  parallel(50);
  int32_t a = -1, b = -1;
  for (int32_t mode : {-2, 3, 7}) {
    mf_upg_pv3(mode, dim, a);
    EXPECT_EQ(a, 12) << mode;
  }
  mf_upg_pv3(0, ln, a);
  dim_textswap(0, ln, b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, 103);
  mf_upg_pv3(1, dim, a);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(dim_nameopt, 1);
  dim_setopt(2);
  mf_upg_pv3(-1, dim, a);  // the last mode again, and its option with it
  EXPECT_EQ(a, 0);
  EXPECT_EQ(dim_nameopt, 1);
}

// End to end: moving the measured line marks the dimension changed, and the update pass
// that ends the command rebuilds it through the changed-element dispatch.
TEST_F(DimRegenDriver, TheUpdatePassRegeneratesAMovedLine) {
  parallel(50);
  int32_t st = -1;
  dim_regen(dim, st);
  ASSERT_EQ(st, 0);
  int32_t two = 2;
  update(&two);
  const Shape before = shape(dim);
  shift(ln, 1.5, 2.5);
  EXPECT_EQ(el_getbit9(dim), 1);
  int32_t four = 4;
  update(&four);
  EXPECT_EQ(el_getbit9(dim), 0);
  Shape after = shape(dim);
  // The note is not moved by the rebuild: compare the pieces of the dimension alone.
  std::erase_if(after.pieces, [](const Piece& p) { return p.type == 1002 && p.sub == 50; });
  Shape want = before;
  std::erase_if(want.pieces, [](const Piece& p) { return p.type == 1002 && p.sub == 50; });
  expect_same(want, after, "moved through the update pass", 1.5, 2.5);
  EXPECT_EQ(md_check(h), "");
}

namespace {

// A ray from the lines' meeting point (the origin) towards the end of a line that its
// selector names (1 the line's first end, 2 its second), and the counter-clockwise angle in
// (0, 2 pi] from one ray to another: worked out from the end points alone.
struct Ray {
  double dir;  // direction angle in [0, 2 pi)
};
Ray ray_of(const double* l, int32_t sel) {
  const double dx = l[2] - l[0], dy = l[3] - l[1];
  double a = sel == 1 ? std::atan2(-dy, -dx) : std::atan2(dy, dx);
  if (a < 0.0) a += 2 * kPi;
  return Ray{a};
}
double ccw(const Ray& a, const Ray& b) {
  double d = b.dir - a.dir;
  if (d <= 1e-12) d += 2 * kPi;
  return d;
}

}  // namespace

// An angle dimension takes each line's end from its own selector of sub-record 34010: the
// four pairs on two lines meeting at the origin, and the mirrored copy of a dimension (its
// lines mirrored, its measured elements and its selectors exchanged) measures what the
// original does.
TEST_F(DimRegenDriver, AngleTakesEachEndFromItsOwnSelector) {
  struct Row {
    const char* what;
    double l1[4], l2[4];  // (px, py, qx, qy), as stored
    int32_t e1, e2;
    double text[2];  // where the built description puts the text
  };
  const Row rows[] = {
      {"both far ends", {0, 0, 10, 0}, {0, 0, 0, 10}, 2, 2, {3, 3}},
      {"both near ends", {0, 0, 10, 0}, {0, 0, 0, 10}, 1, 1, {3, 3}},
      {"near end, far end", {0, 0, 10, 0}, {0, 0, 0, 10}, 1, 2, {3, 3}},
      {"far end, near end", {0, 0, 10, 0}, {0, 0, 0, 10}, 2, 1, {3, 3}},
      {"first line stored backwards", {10, 0, 0, 0}, {0, 0, 0, 10}, 1, 2, {3, 3}},
      // Its mirrored copy about the y axis: the lines mirrored end for end, taken in the
      // other order with their selectors.
      {"mirrored copy", {0, 0, 0, 10}, {-10, 0, 0, 0}, 2, 1, {-3, 3}},
  };
  for (int32_t type : {3015, 3016}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.what) + " " + std::to_string(type));
      const ELEM_REF l1 = line(r.l1[0], r.l1[1], r.l1[2], r.l1[3]);
      const ELEM_REF l2 = line(r.l2[0], r.l2[1], r.l2[2], r.l2[3]);
      const Ray a = ray_of(r.l1, r.e1), b = ray_of(r.l2, r.e2);
      const double angle = ccw(a, b);
      // The description as the dimension was made: the arc between the two rays through
      // the text, of radius 4.
      const std::vector<double> desc = {r.text[0],           r.text[1],
                                        angle * 180 / kPi,   4 * std::cos(a.dir),
                                        4 * std::sin(a.dir), 4 * std::cos(b.dir),
                                        4 * std::sin(b.dir), a.dir,
                                        a.dir + angle,       a.dir,
                                        a.dir + angle,       0};
      const ELEM_REF d = associated(type, DIMK_ANGLE, desc, {l1, l2}, r.e1, r.e2);
      ASSERT_NE(d.off, 0);
      const Shape built = shape(d);
      regen_ok(d);
      EXPECT_NEAR(value_of(d), angle * 180 / kPi, 1e-4);
      // Nothing jumps: the value, its text and the text's place stay as made.
      expect_same_measure(built, shape(d), "first regeneration");
      // The dimension's arc runs from the first ray through the measured angle.
      ELEM_REF parts[DIMP_COUNT];
      int32_t st = -1;
      el_dimparts(d, parts, st);
      ASSERT_EQ(el_gettype(parts[DIMP_LINE]), 3);
      double arc[5];
      el_getpts(parts[DIMP_LINE], 5, 0, arc);
      EXPECT_NEAR(std::remainder(arc[3] - a.dir, 2 * kPi), 0.0, 1e-5);
      if (type == 3015) {
        EXPECT_NEAR(arc[4] - arc[3], angle, 1e-5);
      }
    }
  }
}

// The edge cases of the rebuild by kind.
TEST_F(DimRegenDriver, EdgeCasesOfTheRebuildByKind) {
  int32_t st = -1;
  auto regen = [&](const ELEM_REF& d) {
    dim_regen(d, st);
    EXPECT_EQ(st, 0);
  };
  auto direction_follows = [&](const ELEM_REF& d) {
    int32_t f[5] = {};
    dim_getrelw(d, 0, f[0], f[1], f[2], f[3], f[4], st);
    dim_setrelw(d, 0, f[0], f[1], f[2], 1, f[4], st);
  };
  auto line_normal = [&](const ELEM_REF& d, double* n) {
    ELEM_REF parts[DIMP_COUNT];
    el_dimparts(d, parts, st);
    double v[5];
    el_getpts(parts[DIMP_LINE], 5, 0, v);
    n[0] = v[0], n[1] = v[1];
  };
  {
    SCOPED_TRACE("concentric arcs keep the stored direction");
    const ELEM_REF a1 = arc(0, 0, 2, 0, kPi), a2 = arc(0.0005, 0, 5, 0, kPi);
    const double n[2] = {0.6, 0.8};
    const double A[2] = {-0.8, 0.6}, B[2] = {-4.0, 3.0}, P[2] = {2, 5};
    const ELEM_REF d = associated(3015, 3, linear(A, B, P, n), {a1, a2}, 1, 2);
    direction_follows(d);
    regen(d);
    double got[2];
    line_normal(d, got);
    EXPECT_NEAR(std::fabs(got[0] * n[0] + got[1] * n[1]), 1.0, 1e-5);
  }
  {
    SCOPED_TRACE("a direction that comes out reversed is turned back");
    const ELEM_REF l1 = line(0, 0, 0, 5), l2 = line(10, 3, 10, 8);
    const double n[2] = {0, 1};
    const double A[2] = {0, 0}, B[2] = {10, 3}, P[2] = {5, 10};
    const ELEM_REF d = associated(3015, 3, linear(A, B, P, n), {l1, l2}, 1, 1);
    direction_follows(d);
    dim_loadtext(d, st);
    ASSERT_EQ(st, 0);
    dimca.regen = 1;
    dimca.dir[0] = 0.0, dimca.dir[1] = -1.0;  // the stored sense
    ELEM_REF nw{0, 0};
    dim_reglinear(3, 2, l1, l2, ELEM_REF{h, 0}, 1, 1, 0, nw, st);
    ASSERT_EQ(st, 0);
    // The line through the two points has the normal (0.287, -0.958) or its negative: the
    // one kept is on the stored side.
    EXPECT_LT(dimca.dir[1], 0.0);
    EXPECT_NEAR(std::hypot(dimca.dir[0], dimca.dir[1]), 1.0, 1e-9);
    dimca.dir[0] = 0.0, dimca.dir[1] = 1.0;
    ELEM_REF nw2{0, 0};
    dim_reglinear(3, 2, l1, l2, ELEM_REF{h, 0}, 1, 1, 0, nw2, st);
    ASSERT_EQ(st, 0);
    EXPECT_GT(dimca.dir[1], 0.0);
  }
  {
    SCOPED_TRACE("an end angle not above the start angle goes round once more");
    // The first line's angle is pi, the second's pi / 2.
    const ELEM_REF l1 = line(0, 0, 10, 0), l2 = line(0, 0, 0, 10);
    const ELEM_REF d = associated(3015, 8, {-3, -3, 270, -4, 0, 0, 4, kPi, 5 * kPi / 2, 0, 0, 0},
                                  {l1, l2}, 1, 2);
    ASSERT_NE(d.off, 0);
    regen(d);
    EXPECT_NEAR(value_of(d), 270.0, 1e-4);
  }
  {
    SCOPED_TRACE("a negative start angle places the text as 2 pi larger");
    std::vector<double> desc = radial_desc(3016, 9);
    desc.resize(DIM_DESCLEN, 0.0);
    const ELEM_REF a1 = arc(0, 0, 2, -kPi / 2, kPi / 2);
    const ELEM_REF a2 = arc(0, 0, 2, 3 * kPi / 2, 5 * kPi / 2);
    const ELEM_REF d1 = associated(3016, 9, desc, {a1}, 0, 0);
    const ELEM_REF d2 = associated(3016, 9, desc, {a2}, 0, 0);
    expect_same(shape(d1), shape(d2), "built");
    regen(d1);
    regen(d2);
    Shape s1 = shape(d1), s2 = shape(d2);
    // The radial fraction is taken against each arc's own angles: it may differ by a
    // whole arc while the leader stands at the same angle.
    s1.subs.erase(DIMSR_RADFRAC);
    s2.subs.erase(DIMSR_RADFRAC);
    expect_same(s1, s2, "negative start");
  }
  {
    SCOPED_TRACE("a horizontal dimension keeps its direction and its subtype");
    const ELEM_REF l = line(0, 0, 10, 4);
    const double A[2] = {0, 0}, B[2] = {10, 4}, P[2] = {5, 7}, n[2] = {0, 1};
    const ELEM_REF d = associated(3016, 1, linear(A, B, P, n), {l}, 1, 2);
    regen(d);
    EXPECT_EQ(el_getsubtype(d), 1);
    EXPECT_NEAR(value_of(d), 10.0, 1e-6);
    double got[2];
    line_normal(d, got);
    EXPECT_NEAR(std::fabs(got[1]), 1.0, 1e-6);
  }
}

// A spline dimension on a conic piece of a composite curve: the rebuild measures the piece
// between its positions, and the curve's member list names each new piece once and no
// old one.
TEST_F(DimRegenDriver, SplineDimensionOnAConicPiece) {
  const ELEM_REF owner = straight_curve();
  int32_t st = -1;
  // Positions given end first: the rebuild puts them in order.
  const ELEM_REF piece = element(12, 5, {6.0, 0.5, 2.0, 0.5, 0.0});
  el_insrels(owner, 1, 100000, &piece, st);
  ASSERT_EQ(st, 0);
  std::vector<double> desc = {4, 3, 4, 2, 0, 6, 0, 0, 0, 0, 0, 0};
  std::memcpy(&desc[7], &piece, sizeof piece);
  for (int32_t type : {3015, 3016}) {
    SCOPED_TRACE(type);
    const ELEM_REF d = associated(type, DIMK_SPLINE, desc, {piece}, 0, 0);
    ASSERT_NE(d.off, 0);
    regen_ok(d);
    EXPECT_NEAR(value_of(d), 4.0, 1e-6);
    const Shape once = shape(d);
    regen_ok(d);
    expect_same(once, shape(d), "again");
    // Whoever lists the dimension's pieces lists the live ones, each once.
    ELEM_REF parts[DIMP_COUNT];
    el_dimparts(d, parts, st);
    const ELEM_REF curve = parts[DIMP_LINE];
    ASSERT_NE(curve.off, 0);
    EXPECT_EQ(el_gettype(curve), 12);
    ELEM_REF rel{0, 0};
    el_getrels(curve, 1, 0, &rel);
    EXPECT_EQ(rel.off, owner.off);
    {
      const std::vector<int32_t> listed = slots(rel);
      int32_t n = 0;
      for (int32_t o : listed) {
        if (o == curve.off) ++n;
        if (o != 0) {
          EXPECT_TRUE(el_reflive(ELEM_REF{h, o})) << o;
        }
      }
      EXPECT_EQ(n, 1);
    }
    EXPECT_EQ(md_check(h), "");
  }
}
