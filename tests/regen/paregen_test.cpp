// Parametric pattern regeneration: linear and circular patterns from their named values,
// rows and rings, rotation of placed elements and of lines, the sweep of old copies, and
// broken patterns that are deleted with everything attached.
#include "regen/paregen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/vsrel.h"
#include "modelfile/pattern_fixture.h"
#include "regen/paname.h"
#include "support/model_checker.h"
#include "tavrin.h"

namespace {

// X is the view that receives the copies. build ties it to a pattern, and in_pattern recognises
// results by their owner being X, so elements made outside that view do not disturb the counts.
class PaRegen : public PatternModel {
 protected:
  ELEM_REF X{0, 0};  // the pattern view

  void SetUp() override {
    PatternModel::SetUp();
    int32_t st = 0, idx = 0, pos = 0;
    const int32_t ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
    ELEM_REF list2{0, 0};
    el_create(ld, 0, list2, idx, st);
    md_setrootent(1, 2, root, list2, 0, st);
    ASSERT_EQ(st, 0);
    el_createfull(1, 0, X, pos, st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(X.off, 0);
  }
  void name4(const ELEM_REF& e, const char* four) {
    int32_t w = 0, st = 0;
    std::memcpy(&w, four, 4);
    el_putsub(e, 3, 0, 0, 1, &w, st);
    ASSERT_EQ(st, 0);
  }
  // An element made in the pattern view.
  ELEM_REF in_view(int32_t type, int32_t sub, const std::vector<double>& v) {
    // The auxiliary view is on just while mk runs, which gives the element the owner X. Left on,
    // it would also take in the construction points made later, and these would be counted among
    // the position points of the copies.
    md_setauxview(1, X);
    const ELEM_REF e = mk(type, sub, v);
    md_setauxview(0, X);
    return e;
  }
  struct Pattern {
    ELEM_REF p, src, ph, ps, sp, sl, il;
  };
  // A pattern named nm at (ox, oy) of the source element, with its construction points
  // (and lines for a circular one) and its view linked under key 30.
  Pattern build(const std::string& nm, int32_t count, int32_t k1, int32_t k2,
                const std::vector<std::pair<std::string, double>>& values, ELEM_REF src,
                double ox = 0, double oy = 0) {
    Pattern r{};
    r.p = pattern(nm, ox, oy, count, k1, k2, values);
    name(X, nm);
    int32_t st = 0;
    el_linkvset(7, 30, X, 1, 0, &r.p, st);
    EXPECT_EQ(st, 0);
    // PHPT lies on the pattern origin and PSPT one unit beside it, whatever the distance note
    // says, so a later position of PSPT shows that regeneration moved it.
    r.ph = mk(1, 0, {ox, oy});
    r.ps = mk(1, 0, {ox + 1, oy});
    name4(r.ph, "PHPT");
    name4(r.ps, "PSPT");
    std::vector<ELEM_REF> cons = {r.ph, r.ps};
    if (count == 2) {
      r.sp = mk(1, 0, {ox + 2, oy});
      name4(r.sp, "SPNT");
      cons.push_back(r.sp);
    }
    if (k1 == 2) {
      r.sl = line(ox, oy, ox + 1, oy);
      r.il = line(ox, oy, ox, oy + 1);
      name4(r.sl, "SLIN");
      name4(r.il, "ILIN");
      cons.push_back(r.sl);
      cons.push_back(r.il);
    }
    el_linkvset(7, 33, r.p, static_cast<int32_t>(cons.size()), 0, cons.data(), st);
    EXPECT_EQ(st, 0);
    r.src = src;
    el_setattrs(0, src);
    // Bit 27 is what tells the source from earlier copies. A pattern whose view holds no element
    // with this bit has nothing to copy, as the last row of the broken patterns shows.
    el_setbit27(1, src);
    return r;
  }
  // The elements in the pattern view's chains of the given type other than the source.
  std::vector<ELEM_REF> in_pattern(int32_t type, const ELEM_REF& src) {
    std::vector<ELEM_REF> out;
    const int32_t* rec = md_recptr(h);
    // Headers lie EL_HDRWORDS apart from offset 1, and the bound admits a header only if its last
    // word is below the end. Slots that are not alive have to be passed over.
    for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
      const ELEM_REF e{h, off};
      if (!alive(e) || off == src.off || el_gettype(e) != type) continue;
      if (el_hdrc(e)[EH_OWNER] == X.off) out.push_back(e);
    }
    return out;
  }
  std::vector<std::pair<double, double>> origins(const std::vector<ELEM_REF>& v) {
    std::vector<std::pair<double, double>> o;
    for (const ELEM_REF& e : v) o.emplace_back(vals(e)[0], vals(e)[1]);
    std::sort(o.begin(), o.end());
    return o;
  }
  static std::vector<std::pair<double, double>> rounded(std::vector<std::pair<double, double>> v) {
    for (auto& [x, y] : v) {
      // Turns noise such as 6e-16 into 0, and adding 0.0 makes a negative zero positive. The final
      // sort has to come after the rounding: two x values that differ by noise become equal, and
      // then y decides the order.
      x = std::round(x * 1e6) / 1e6 + 0.0;
      y = std::round(y * 1e6) / 1e6 + 0.0;
    }
    std::sort(v.begin(), v.end());
    return v;
  }
};

}  // namespace

TEST_F(PaRegen, LinearPatternOfAPlacedElement) {
  const ELEM_REF src = in_view(2000, 0, {0.0, 0.0, 1.0, 0.0, 1.0});
  const Pattern pat =
      build("ROW", 1, 1, 0, {{".Num.1", 4}, {".Dis.1", 5}, {".Ang.1", 90}}, src, 3, 4);
  int32_t st = -1;
  pa_regenall("ROW", st);
  ASSERT_EQ(st, 0);
  const auto copies = in_pattern(2000, src);
  ASSERT_EQ(copies.size(), 4u);
  // Step 5 at 90 degrees gives (0, 5k) for k from 0 to 3. Copy 0 lies on the source itself, so Num
  // counts four copies besides the hidden source, and the pattern origin (3, 4) does not shift
  // them.
  EXPECT_EQ(rounded(origins(copies)),
            (std::vector<std::pair<double, double>>{{0, 0}, {0, 5}, {0, 10}, {0, 15}}));
  for (const ELEM_REF& c : copies) {
    EXPECT_EQ(el_getbit27(c), 0);
    EXPECT_EQ(el_getdisp(c), 1);
  }
  EXPECT_EQ(in_pattern(1, src).size(), 4u) << "one position point per copy";
  EXPECT_EQ(el_getbit27(src), 1) << "the source stays hidden";
  EXPECT_EQ(el_getdisp(src), 0);
  // The step point lies one step from the origin point.
  EXPECT_NEAR(vals(pat.ps)[0], 3.0, 1e-9);
  EXPECT_NEAR(vals(pat.ps)[1], 9.0, 1e-9);
  EXPECT_NEAR(vals(pat.ph)[0], 3.0, 1e-9);
  // Through the update pass after a change of the named values.
  const ELEM_REF num = find("ROW.Num.1");
  ASSERT_NE(num.off, 0);
  const double three = 3, two = 2;
  el_subset_v(num, 100, 0, 6, 2, &three, st);
  ASSERT_EQ(st, 0);
  el_subset_v(find("ROW.Dis.1"), 100, 0, 6, 2, &two, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(noteval("ROW.Num.1"), 3.0);
  // The new values were written straight into the notes, so the pattern's changed mark is set by
  // hand before the update pass runs.
  el_setbit9(1, pat.p);
  int32_t mode = 4;
  update(&mode);
  const auto again = in_pattern(2000, src);
  EXPECT_EQ(rounded(origins(again)),
            (std::vector<std::pair<double, double>>{{0, 0}, {0, 2}, {0, 4}}));
  EXPECT_EQ(in_pattern(1, src).size(), 3u) << "the old points went with the old copies";
  EXPECT_EQ(md_check(h), "");
}

TEST_F(PaRegen, RegeneratingTwiceGivesTheSameCopies) {
  const ELEM_REF src = in_view(2000, 0, {0.0, 0.0, 1.0, 0.0, 1.0});
  build("TWICE", 1, 1, 0, {{".Num.1", 3}, {".Dis.1", 5}, {".Ang.1", 0}}, src);
  int32_t st = 0;
  pa_regenall("TWICE", st);
  ASSERT_EQ(st, 0);
  const auto first = rounded(origins(in_pattern(2000, src)));
  // The count of live elements also catches leftovers that are not of type 2000, such as position
  // points of the first run.
  const int32_t count = tm_livecount(h);
  pa_regenall("TWICE", st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(rounded(origins(in_pattern(2000, src))), first);
  EXPECT_EQ(tm_livecount(h), count);
  EXPECT_EQ(first, (std::vector<std::pair<double, double>>{{0, 0}, {5, 0}, {10, 0}}));
}

TEST_F(PaRegen, CircularPatternWithAndWithoutRotation) {
  for (int32_t rot : {0, 1}) {
    SCOPED_TRACE(rot);
    const ELEM_REF src = in_view(2000, 0, {0.0, 0.0, 1.0, 0.0, 1.0});
    const std::string nm = rot ? "CR" : "CN";
    std::vector<std::pair<std::string, double>> v = {
        {".Num.1", 4}, {".Rad.1", 10}, {".IAn.1", 90}, {".SAn.1", 0}};
    // Without a ULr note the copies keep the direction of the source; the note with value 1 turns
    // rotation on.
    if (rot) v.push_back({".ULr.1", 1});
    build(nm, 1, 2, 0, v, src);
    int32_t st = 0;
    pa_regenall(nm.c_str(), st);
    ASSERT_EQ(st, 0);
    const auto copies = in_pattern(2000, src);
    ASSERT_EQ(copies.size(), 4u);
    EXPECT_EQ(rounded(origins(copies)),
              (std::vector<std::pair<double, double>>{{-10, 0}, {0, -10}, {0, 10}, {10, 0}}));
    for (const ELEM_REF& c : copies) {
      const std::vector<double> w = vals(c);
      const double ang = std::atan2(w[1], w[0]);  // the copy's place on the circle
      const double dir = std::atan2(w[3], w[2]);
      if (rot) {
        // Cosine and sine are compared instead of the angles, since atan2 can give pi on one side
        // and -pi on the other for the copy at (-10, 0).
        EXPECT_NEAR(std::cos(dir), std::cos(ang), 1e-6) << "turned with its place";
        EXPECT_NEAR(std::sin(dir), std::sin(ang), 1e-6);
      } else {
        EXPECT_NEAR(w[2], 1.0, 1e-9);
        EXPECT_NEAR(w[3], 0.0, 1e-9);
      }
    }
    // Both rounds share the view X, so the copies, their points and the source are removed here;
    // leftovers of the first round could otherwise be counted in the second.
    for (const ELEM_REF& c : copies) {
      int32_t ds = 0;
      el_delete(c, ds);
    }
    for (const ELEM_REF& c : in_pattern(1, src)) {
      int32_t ds = 0;
      el_delete(c, ds);
    }
    int32_t ds = 0;
    el_delete(src, ds);
  }
}

TEST_F(PaRegen, RotatedLinesAreTurnedNotRewritten) {
  // A line's third and fourth values are c and t1, not a direction: the copies are turned
  // through their placement, so every copy stays a unit-normal line of the same length.
  const ELEM_REF src = in_view(2, 0, {0.0, 1.0, 0.0, 2.0, 3.0});  // y = 0 from x = -2 to -3
  build("LN", 1, 2, 0,
        {{".Num.1", 4}, {".Rad.1", 10}, {".IAn.1", 90}, {".SAn.1", 0}, {".ULr.1", 1}}, src);
  int32_t st = 0;
  pa_regenall("LN", st);
  ASSERT_EQ(st, 0);
  const auto copies = in_pattern(2, src);
  ASSERT_EQ(copies.size(), 4u);
  for (const ELEM_REF& c : copies) {
    const std::vector<double> w = vals(c);
    for (double x : w) EXPECT_FALSE(std::isnan(x));
    EXPECT_NEAR(std::hypot(w[0], w[1]), 1.0, 1e-9);
    // The source runs from 2 to 3 along its direction, so the length to keep is 1.
    EXPECT_NEAR(std::fabs(w[4] - w[3]), 1.0, 1e-9) << "the length is kept";
  }
}

TEST_F(PaRegen, RingsWithARowOffset) {
  const ELEM_REF src = in_view(2000, 0, {0.0, 0.0, 1.0, 0.0, 1.0});
  build("RG", 2, 2, 3,
        {{".Num.1", 2}, {".Rad.1", 1}, {".IAn.1", 180}, {".SAn.1", 0}, {".Num.2", 3}, {".ROf.2", 2}},
        src);
  int32_t st = 0;
  pa_regenall("RG", st);
  ASSERT_EQ(st, 0);
  // Two places at 0 and 180 degrees on three rings: the radius starts at 1 and grows by the row
  // offset 2, giving 1, 3 and 5 on either side of the centre.
  EXPECT_EQ(rounded(origins(in_pattern(2000, src))),
            (std::vector<std::pair<double, double>>{
                {-5, 0}, {-3, 0}, {-1, 0}, {1, 0}, {3, 0}, {5, 0}}));
}

TEST_F(PaRegen, BrokenPatterns) {
  int32_t st = 0;
  pa_regenall("NOSUCH", st);
  EXPECT_EQ(st, 201);
  struct Row {
    const char* what;
    int32_t count;
    std::vector<std::pair<std::string, double>> values;
    bool drop_point, drop_source;
    int32_t status;
    bool discarded;
  };
  // In the first four rows the pattern itself is at fault and is deleted. In the last it is
  // complete but has no source, and it is kept with the same status 1, so the status alone does
  // not tell a caller whether the pattern still exists.
  const Row rows[] = {
      {"a missing note", 1, {{".Num.1", 3}, {".Dis.1", 5}}, false, false, 1, true},
      {"count 0", 0, {{".Num.1", 3}, {".Dis.1", 5}, {".Ang.1", 0}}, false, false, 1, true},
      {"count 3", 3, {{".Num.1", 3}, {".Dis.1", 5}, {".Ang.1", 0}}, false, false, 1, true},
      {"a missing construction point", 1, {{".Num.1", 3}, {".Dis.1", 5}, {".Ang.1", 0}}, true,
       false, 1, true},
      {"no source left", 1, {{".Num.1", 3}, {".Dis.1", 5}, {".Ang.1", 0}}, false, true, 1, false},
  };
  int k = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string nm = "B" + std::to_string(k++);
    const ELEM_REF src = in_view(2000, 0, {0.0, 0.0, 1.0, 0.0, 1.0});
    // Count 3 also gets a second kind, so that the component records are there and the count
    // itself is what fails.
    Pattern p = build(nm, r.count, 1, r.count >= 2 ? 1 : 0, r.values, src);
    if (r.drop_point) el_delete(p.ps, st);
    if (r.drop_source) el_setbit27(0, src);
    pa_regenall(nm.c_str(), st);
    EXPECT_EQ(st, r.status);
    EXPECT_EQ(alive(p.p), !r.discarded);
    if (r.discarded) {
      EXPECT_FALSE(alive(p.ph));
      EXPECT_FALSE(alive(X)) << "the pattern view went with it";
      // Discarding the pattern deleted X as well, and the next row needs a view for its source, so
      // a new one is made.
      int32_t pos = 0;
      el_createfull(1, 0, X, pos, st);
      ASSERT_EQ(st, 0);
    } else {
      // Offset 0 excludes no element, so even the row's own src would be listed if it were alive
      // in X. With bit 27 cleared it was swept like an old copy, which leaves the view without
      // elements of this type while the pattern stays.
      EXPECT_TRUE(in_pattern(2000, ELEM_REF{h, 0}).empty()) << "no copy made";
    }
    EXPECT_EQ(md_check(h), "");
  }
}

TEST_F(PaRegen, TheEntryPointTakesTheElementsName) {
  const ELEM_REF src = in_view(2000, 0, {0.0, 0.0, 1.0, 0.0, 1.0});
  const Pattern pat = build("ENT", 1, 1, 0, {{".Num.1", 2}, {".Dis.1", 1}, {".Ang.1", 0}}, src);
  int32_t st = -1;
  // The entry point takes the name from the element and regenerates by it. The line made below has
  // no name, so there is nothing to look up and the status is not 0.
  pa_regenent(pat.p, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(in_pattern(2000, src).size(), 2u);
  const ELEM_REF unnamed = line(0, 0, 1, 1);
  pa_regenent(unnamed, st);
  EXPECT_NE(st, 0);
}
