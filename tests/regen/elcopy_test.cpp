// The element copy: plain elements by type (precision, sub-types, kinds), the owner rule,
// containers with their members (and a member list that reaches back to its container),
// composites copied once per copy, fill elements with long loops, notes renamed on a name
// clash, text documents named after their source, the insertion into relation lists, and
// failures of the store that leave no half copy.
#include "regen/elcopy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mkrec.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "modelfile/copy/mfrelink.h"
#include "modelfile/mflayer.h"
#include "modelfile/mfnames.h"
#include "modelfile/mfrectbl.h"
#include "modelfile/mfstore.h"
#include "modelfile/pattern_fixture.h"
#include "regen/afrec.h"
#include "regen/elcopybody.h"
#include "regen/elcopyhelp.h"
#include "regen/paname.h"
#include "support/model_checker.h"

namespace {

class ElCopy : public PatternModel {
 protected:
  void SetUp() override {
    PatternModel::SetUp();
    int32_t hint[2] = {0, 0}, st = 0;
    for (int32_t kind : {23, 24}) {
      mf_strvprec(-1, view, kind, 1, hint, st);
      ASSERT_EQ(st, 0);
    }
  }
  // The list of header word 8 (a relation's listed elements, an element's record table).
  std::vector<int32_t> rels(const ELEM_REF& e) {
    std::vector<int32_t> v;
    const int32_t* h = el_hdrc(e);
    const int32_t* rec = md_recptr(e.hdl);
    if (h == nullptr || h[EH_REL] < 1) return v;
    const int32_t* b = md_datw(rec, h[EH_REL]);
    for (int32_t k = 2; k < b[0]; ++k) v.push_back(b[k]);
    return v;
  }
  std::vector<int32_t> members(const ELEM_REF& e) {
    std::vector<int32_t> v;
    const int32_t n = el_datlen(e);
    for (int32_t k = 0; k < n; ++k) {
      ELEM_REF r{0, 0};
      el_getrefs(e, 1, k, &r);
      if (r.off != 0) v.push_back(r.off);
    }
    return v;
  }
  int32_t kind_of(const ELEM_REF& e) { return el_getw4hi(e); }
  // A single-precision model in slot 4 with its root, main-view list and main view, made
  // current; 0 when it cannot be made.
  int32_t single_model() {
    const int32_t single = tm_newmodel(4, 0);
    if (single == 0) return 0;
    md_select(single);
    ELEM_REF root{0, 0}, vl{0, 0}, v{0, 0};
    int32_t st = 0, idx = 0, pos = 0;
    const int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0}, ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
    el_create(rd, 20, root, idx, st);
    el_create(ld, 0, vl, idx, st);
    md_setrootent(1, 1, root, vl, 0, st);
    el_createfull(0, 0, v, pos, st);
    if (st != 0) return 0;
    md_setview(v);
    return single;
  }
  std::string name16(const ELEM_REF& e) {
    TEXT16 t[EL_NAME16MAX + 1] = {};
    int32_t st = 0;
    el_getname16(e, t, st);
    std::string s;
    for (int i = 0; !t[i].is_end(); ++i) s.push_back(static_cast<char>(t[i].value()));
    return s;
  }
  // A group (3014) with these members.
  ELEM_REF container(const std::vector<ELEM_REF>& m) {
    const ELEM_REF g = mk(3014, 0, {0.0, 0.0});
    int32_t st = 0;
    el_datresize(0, g, 0, st);
    for (const ELEM_REF& e : m) own(g, e);
    return g;
  }
  // A relation element (type 3008 of the sub-type) listing the given elements.
  ELEM_REF relation(int32_t sub, const std::vector<ELEM_REF>& listed) {
    const ELEM_REF r = raw(3008, sub, {0.0});
    // In the main view, as the listed elements.
    const int32_t link[5] = {h, view.off, 15, -1, 0};
    int32_t ls = 0;
    mf_upg_view(1, r, link, ls);
    EXPECT_EQ(ls, 0);
    int32_t st = 0;
    if (!listed.empty()) el_relins(r, static_cast<int32_t>(listed.size()), 0, listed.data(), st);
    EXPECT_EQ(st, 0);
    return r;
  }
};

}  // namespace

TEST_F(ElCopy, PlainElementsByType) {
  struct Row {
    const char* what;
    int32_t type, sub;
    std::vector<double> v;
    int32_t want_sub;
  };
  const Row rows[] = {
      {"a point of sub-type 1 arrives as sub-type 0", 1, 1, {2.5, -1.0}, 0},
      {"a line keeps its five values", 2, 0, {0.0, 1.0, 2.0, -3.0, 4.0}, 0},
      {"a circle", 3, 0, {1.0, 2.0, 3.0, 0.5, 1.5}, 0},
      {"a placed element", 2000, 0, {1.0, 2.0, 0.0, 1.0, 2.0}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const ELEM_REF e = mk(r.type, r.sub, r.v);
    const int32_t before = tm_livecount(h);
    ELEM_REF c{0, 0};
    int32_t st = -1;
    el_copyrec(0, e, c, st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(c.off, 0);
    EXPECT_NE(c.off, e.off);
    EXPECT_EQ(el_gettype(c), r.type);
    EXPECT_EQ(el_getsubtype(c), r.want_sub);
    EXPECT_EQ(tm_livecount(h), before + 1);
    int32_t k = 0;
    el_reckind(r.type, r.want_sub, k);
    EXPECT_EQ(kind_of(c), k) << "the chain of its kind";
    std::vector<double> got = vals(c);
    got.resize(r.v.size());
    EXPECT_EQ(got, r.v);
    // A temporary copy joins element kind 6.
    ELEM_REF t{0, 0};
    el_copyrec(RG_CPTEMP, e, t, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(kind_of(t), 6);
  }
  EXPECT_EQ(md_check(h), "");
}

TEST_F(ElCopy, PrecisionIsConvertedBothWays) {
  const ELEM_REF e = mk(2, 0, {0.1, 0.2, 0.3, 0.4, 0.5});
  const int32_t single = single_model();
  ASSERT_NE(single, 0);
  ASSERT_EQ(md_curhdl(), single);
  int32_t st = 0;
  ELEM_REF c{0, 0};
  el_copyrec(2, e, c, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_isdouble(c), 0);
  EXPECT_EQ(el_datlen(c), 5) << "one word a value";
  std::vector<double> got = vals(c);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(got[static_cast<std::size_t>(i)], 0.1 * (i + 1), 1e-6);
  // Back into the double-precision model: the word count doubles.
  md_select(h);
  ELEM_REF back{0, 0};
  el_copyrec(2, c, back, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_isdouble(back), 1);
  EXPECT_EQ(el_datlen(back), 10);
  EXPECT_NEAR(vals(back)[2], 0.3, 1e-6);
  EXPECT_EQ(md_check(h), "");
  EXPECT_EQ(md_check(single), "");
}

TEST_F(ElCopy, ValueBlocksOfEverySizeArriveWhole) {
  const int32_t single = single_model();
  ASSERT_NE(single, 0);
  int32_t st = 0;
  auto words = [](const ELEM_REF& e) {
    std::vector<int32_t> w(static_cast<std::size_t>(el_datlen(e)));
    if (!w.empty()) el_getwords(e, static_cast<int32_t>(w.size()), 0, w.data());
    return w;
  };
  auto first_int = [](const ELEM_REF& e) {
    int32_t i = 0;
    el_getints(e, 1, 0, &i);
    return i;
  };
  // Lines, and polylines whose first value is their segment count (an integer); value
  // counts on both sides of every small block size.
  for (int32_t type : {2, 21}) {
    for (int32_t n : {1, 5, 31, 32, 33, 63, 64, 65, 130}) {
      SCOPED_TRACE("type " + std::to_string(type) + ", " + std::to_string(n) + " values");
      std::vector<double> in(static_cast<std::size_t>(n));
      for (int32_t k = 0; k < n; ++k)
        in[static_cast<std::size_t>(k)] = 0.25 * k - 3.0 + 1.0 / (k + 3);
      md_select(h);
      const ELEM_REF e = mk(type, 0, in);
      const int32_t count = (n - 1) / 2;
      if (type == 21) el_putints(e, 1, 0, &count);
      // The values a copy must show: the integer as it is, the others as stored.
      std::vector<double> want = vals(e);
      const int32_t ints = type == 21 ? 1 : 0;
      ELEM_REF same{0, 0};
      el_copyrec(2, e, same, st);
      ASSERT_EQ(st, 0);
      EXPECT_EQ(words(same), words(e)) << "the same precision: every data word as it was";
      md_select(single);
      ELEM_REF c{0, 0};
      el_copyrec(2, e, c, st);
      ASSERT_EQ(st, 0);
      ASSERT_EQ(el_datlen(c), n) << "one word a value";
      if (ints == 1) {
        EXPECT_EQ(first_int(c), count);
      }
      const std::vector<double> got = vals(c);
      for (int32_t k = ints; k < n; ++k)
        EXPECT_EQ(got[static_cast<std::size_t>(k)],
                  static_cast<double>(static_cast<float>(want[static_cast<std::size_t>(k)])))
            << "value " << k;
      md_select(h);
      ELEM_REF back{0, 0};
      el_copyrec(2, c, back, st);
      ASSERT_EQ(st, 0);
      ASSERT_EQ(el_datlen(back), 2 * n);
      if (ints == 1) {
        EXPECT_EQ(first_int(back), count);
      }
      const std::vector<double> wide = vals(back);
      for (int32_t k = ints; k < n; ++k)
        EXPECT_EQ(wide[static_cast<std::size_t>(k)], got[static_cast<std::size_t>(k)])
            << "value " << k << " widened without change";
    }
  }
  EXPECT_EQ(md_check(h), "");
  EXPECT_EQ(md_check(single), "");
}

TEST_F(ElCopy, AnOwnedElementNeedsBitTwo) {
  const ELEM_REF a = line(0, 0, 1, 0), b = line(0, 0, 0, 1);
  container({a, b});  // a and b are owned
  int32_t st = 0;
  const int32_t before = tm_livecount(h);
  ELEM_REF c{0, 0};
  el_copyrec(0, a, c, st);
  EXPECT_EQ(st, 10);
  EXPECT_EQ(c.off, 0);
  EXPECT_EQ(tm_livecount(h), before) << "nothing made";
  int32_t id = -1;
  el_copyrec3(a, id, c, st);
  EXPECT_EQ(st, 10) << "descriptor 4 has no bit 2";
  el_copyrec5(a, id, c, st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(c.off, 0);
  EXPECT_EQ(id, el_getid(c)) << "the wrapper returns the copy's owner";
}

TEST_F(ElCopy, ContainersCarryCopiesOfTheirMembers) {
  const ELEM_REF a = line(0, 0, 1, 0), b = line(0, 0, 0, 1);
  const ELEM_REF g = container({a, b});
  int32_t st = 0;
  ELEM_REF c{0, 0};
  el_copyrec(2, g, c, st);
  ASSERT_EQ(st, 0);
  const std::vector<int32_t> m = members(c);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_NE(m[0], a.off);
  EXPECT_NE(m[1], b.off);
  EXPECT_EQ(vals(ELEM_REF{h, m[0]}), vals(a)) << "in the order of the source";
  EXPECT_EQ(vals(ELEM_REF{h, m[1]}), vals(b));
  EXPECT_EQ(members(g), (std::vector<int32_t>{a.off, b.off}));
  EXPECT_EQ(md_check(h), "");
}

TEST_F(ElCopy, AContainerListingItselfIsRefused) {
  const ELEM_REF a = line(0, 0, 1, 0);
  const ELEM_REF g = mk(3014, 0, {0.0, 0.0}), inner = mk(3014, 0, {0.0, 0.0});
  int32_t st = 0;
  el_datresize(0, g, 0, st);
  el_datresize(0, inner, 0, st);
  own(g, a);
  own(g, inner);
  // A damaged member list: the inner container lists the outer one.
  own(inner, g);
  ELEM_REF c{0, 0};
  el_copyrec(2, g, c, st);
  EXPECT_EQ(st, 10);
  // A container that names itself directly.
  const ELEM_REF self = mk(3014, 0, {0.0});
  el_putints(self, 1, 0, &self.off);
  el_copydeep(0, self, c, st);
  EXPECT_EQ(st, 10);
}

TEST_F(ElCopy, ACompositeIsCopiedOncePerCopy) {
  const ELEM_REF e = mk(3012, 0, {0.0, 0.0});
  ELEM_REF c1{0, 0}, c2{0, 0};
  int32_t st = 0;
  el_copyrec(2, e, c1, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(c1.off, 0);
  // The copy-link record in the source's record table names the copy.
  ELEM_REF link{0, 0};
  pa_owner(e, link);
  ASSERT_NE(link.off, 0);
  EXPECT_EQ(el_gettype(link), 3998);
  EXPECT_EQ(kind_of(link), 6) << "a temporary record";
  ELEM_REF owner{0, 0};
  el_relowner(e, owner);
  EXPECT_EQ(owner.off, c1.off);
  el_copyrec(2, e, c2, st);
  EXPECT_EQ(st, 12);
  EXPECT_EQ(c2.off, c1.off);
  // The update pass removes the link record; then a new copy is made.
  int32_t mode = 2;
  update(&mode);
  EXPECT_EQ(el_reflive(link), false);
  el_copyrec(2, e, c2, st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(c2.off, c1.off);
}

TEST_F(ElCopy, AFillLoopIsCopiedWhole) {
  AF_INFO info{};
  info.colour = 3;
  const double pv[6] = {0, 0, 0, 1, 1, 0};
  ELEM_REF fill{0, 0};
  int32_t st = 0;
  af_newfill(1, 0, info, pv, fill, st);
  ASSERT_EQ(st, 0);
  std::vector<double> big, small = {0, 0, 1, 0, 1, 1, 0, 1};
  for (int i = 0; i < 1500; ++i) {
    big.push_back(std::cos(i * 0.004));
    big.push_back(std::sin(i * 0.004));
  }
  af_putloop(0, fill, 1, static_cast<int32_t>(big.size()), big.data(), 0, st);
  ASSERT_EQ(st, 0);
  af_putloop(0, fill, 2, static_cast<int32_t>(small.size()), small.data(), 1, st);
  ASSERT_EQ(st, 0);
  ELEM_REF c{0, 0};
  el_copybody(0, fill, c, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(c.off, 0);
  EXPECT_EQ(el_gettype(c), 2010);
  for (int32_t k : {1, 2}) {
    std::vector<double> a(4000), b(4000);
    int32_t na = 0, nb = 0, fa = 0, fb = 0, s1 = 0, s2 = 0;
    af_getloop(0, fill, k, 4000, a.data(), na, fa, s1);
    af_getloop(0, c, k, 4000, b.data(), nb, fb, s2);
    EXPECT_EQ(s2, 0) << k;
    EXPECT_EQ(nb, na) << "loop " << k << " whole";
    EXPECT_EQ(fb, fa);
    a.resize(static_cast<std::size_t>(na));
    b.resize(static_cast<std::size_t>(nb));
    EXPECT_EQ(a, b);
  }
}

TEST_F(ElCopy, FailuresOfTheStoreLeaveNoHalfCopy) {
  const ELEM_REF a = line(0, 0, 1, 0), b = line(0, 0, 0, 1);
  container({a, b});  // a and b are owned
  int32_t st = 0;
  const ELEM_REF plain = mk(3, 0, {0, 0, 1, 0, 1});
  for (const ELEM_REF& src : {plain, a}) {
    for (int n = 0; n < 6; ++n) {
      SCOPED_TRACE(n);
      const int32_t before = tm_livecount(h);
      ELEM_REF c{0, 0};
      arena_fail_after(n);
      el_copyrec(2, src, c, st);
      arena_fail_after(-1);
      if (st == -1 || st == -3) {
        EXPECT_EQ(c.off, 0);
        EXPECT_EQ(tm_livecount(h), before) << "no half copy";
      } else {
        EXPECT_EQ(st, 0);
      }
      EXPECT_EQ(md_check(h), "");
    }
  }
}

TEST_F(ElCopy, ANoteCopiedBesideItsNameGetsTheNextNumberedName) {
  // The numbered names count on the main view's "PV  " element.
  int32_t w = 0, s0 = 0;
  std::memcpy(&w, "PV  ", 4);
  el_putsub(view, 3, 0, 0, 1, &w, s0);
  if (s0 == 2) el_subset(view, 3, 0, 0, 1, &w, s0);
  ASSERT_EQ(s0, 0);
  const ELEM_REF n = note("X1", 2.0);
  ASSERT_NE(n.off, 0);
  ELEM_REF c{0, 0};
  int32_t st = 0;
  el_copybody(0, n, c, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(c.off, 0);
  const std::string first = name16(c);
  EXPECT_EQ(first.substr(0, 1), "D") << first;
  EXPECT_NE(first, "X1");
  ELEM_REF c2{0, 0};
  el_copybody(0, n, c2, st);
  ASSERT_EQ(st, 0);
  EXPECT_NE(name16(c2), first) << "the counter moved on";
  EXPECT_EQ(name16(n), "X1");
  // A note with a key-4 view-set link is not copied.
  const ELEM_REF other = line(0, 0, 1, 1);
  el_linkvset(7, 4, n, 1, 0, &other, st);
  ASSERT_EQ(st, 0);
  const int32_t before = tm_livecount(h);
  el_copybody(0, n, c, st);
  EXPECT_EQ(st, 10);
  EXPECT_EQ(tm_livecount(h), before);
}

TEST_F(ElCopy, TextDocumentsTakeTheFirstFreeNumber) {
  const ELEM_REF n = mk(3510, 0, {0.0, 0.0});
  name(n, "N");
  const ELEM_REF n1 = mk(3510, 0, {0.0, 0.0});
  name(n1, "N.1");
  ELEM_REF c{0, 0};
  int32_t st = 0;
  el_copydeep(0, n, c, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(name16(c), "N.2");
}

TEST_F(ElCopy, RelationInsertionAndItsRefusals) {
  const ELEM_REF a = line(0, 0, 1, 0), b = line(0, 0, 0, 1), x = line(1, 1, 2, 2);
  const ELEM_REF r = relation(0, {a, b});
  EXPECT_EQ(rels(r), (std::vector<int32_t>{a.off, b.off}));
  EXPECT_EQ(rels(a), (std::vector<int32_t>{r.off}));
  int32_t st = 0;
  el_relins(r, 1, 0, &x, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(rels(r), (std::vector<int32_t>{x.off, a.off, b.off})) << "position 0 is the front";
  EXPECT_EQ(rels(x), (std::vector<int32_t>{r.off}));
  const ELEM_REF y = line(2, 2, 3, 3);
  el_addmembers(r, 1, 10000, &y, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(rels(r), (std::vector<int32_t>{x.off, a.off, b.off, y.off})) << "past the end appends";
  EXPECT_EQ(md_check(h), "");
  // Refusals leave the relation as it was.
  const int32_t other = tm_newmodel(5, 1);
  const ELEM_REF far = tm_newelem(other, 2, 0, 5, true);
  md_select(h);
  const ELEM_REF plainel = line(5, 5, 6, 6);
  // A one-view relation (relation bit 3) and an element of another view.
  const ELEM_REF oneview = relation(0, {a});
  const ELEM_REF elsewhere = raw(2, 0, {0.0, 1.0, 7.0, 7.0, 8.0});  // in no view
  struct Row {
    const char* what;
    ELEM_REF rel;
    int32_t n, pos;
    ELEM_REF ref;
    int32_t status;
  };
  const Row rows[] = {
      {"position -1", r, 1, -1, y, 707},
      {"n = 0", r, 0, 0, y, 707},
      {"no relation element", plainel, 1, 0, y, 705},
      {"another model", r, 1, 0, far, 702},
      {"another view", oneview, 1, 0, elsewhere, 706},
  };
  const std::vector<int32_t> keep = rels(r), keep1 = rels(oneview);
  for (const Row& w : rows) {
    SCOPED_TRACE(w.what);
    el_relins(w.rel, w.n, w.pos, &w.ref, st);
    EXPECT_EQ(st, w.status);
    EXPECT_EQ(rels(r), keep);
    EXPECT_EQ(rels(oneview), keep1);
  }
  pa_chkcomps(r, 1, 2, &plainel, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(rels(r)[2], plainel.off);
}

TEST_F(ElCopy, RelationsAskingForCopiesListTheCopy) {
  const ELEM_REF a = line(0, 0, 1, 0);
  // Sub-type 0: relation bits 31 (bit 4 set: the copy is listed too).
  const ELEM_REF r = relation(0, {a});
  ELEM_REF c{0, 0};
  int32_t st = 0;
  el_copyrec(2, a, c, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(rels(r), (std::vector<int32_t>{a.off, c.off}));
  EXPECT_EQ(rels(c), (std::vector<int32_t>{r.off}));
  EXPECT_EQ(md_check(h), "");
}

TEST_F(ElCopy, CopyExtAndViewReferenceStatuses) {
  ELEM_REF src = raw(17500, 0, {0.0}), out{0, 0};
  int32_t x = 5, st = 0;
  el_copyext(1, src, x, out, st);
  EXPECT_EQ(st, 103);
  el_copyext(0, src, x, out, st);
  EXPECT_EQ(st, 102);
  const double place[5] = {0, 0, 1, 0, 1};
  const TEXT16 none[1] = {TX_END};
  el_mkviewref(3, ELEM_REF{h, 0}, none, place, 0, out, st);
  EXPECT_EQ(st, 2);
  el_mkviewref(1, ELEM_REF{h, 0}, none, place, 0, out, st);
  EXPECT_EQ(st, 1);
  el_mkviewref(1, ELEM_REF{h, line(0, 0, 1, 1).off}, none, place, 0, out, st);
  EXPECT_EQ(st, 1) << "not a view record";
  pa_chkref(1, view, none, place, 0, out, st);
  EXPECT_EQ(st, 1) << "the main view is no 20601";
}

TEST_F(ElCopy, ADimensionCopyLeavesOutItsOtherTexts) {
  const ELEM_REF l = line(0, 0, 2, 0);
  const ELEM_REF dtext = text(10, 1, 1, u"2.00");
  const ELEM_REF other = text(0, 1, 2, u"note");
  const ELEM_REF d = container({});
  el_hdrw(d)[EH_TYPE] =
      static_cast<int32_t>((static_cast<uint32_t>(el_hdrc(d)[EH_TYPE]) & ~0xFFFFu) | 3015u);
  own(d, l);
  own(d, dtext);
  own(d, other);
  ELEM_REF c{0, 0};
  int32_t st = 0;
  el_copyrec(2, d, c, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(c.off, 0);
  EXPECT_EQ(el_gettype(c), 3015);
  const std::vector<int32_t> m = members(c);
  ASSERT_EQ(m.size(), 2u) << "the line and the dimension text";
  EXPECT_EQ(el_gettype(ELEM_REF{h, m[0]}), 2);
  EXPECT_EQ(el_gettype(ELEM_REF{h, m[1]}), 1002);
  EXPECT_EQ(el_getsubtype(ELEM_REF{h, m[1]}), 10);
  EXPECT_EQ(readtext(ELEM_REF{h, m[1]}).s, u"2.00");
  EXPECT_EQ(md_check(h), "");
}

TEST_F(ElCopy, BitSixteenJoinsTheSourcesContainers) {
  const ELEM_REF a = line(0, 0, 1, 0);
  const ELEM_REF g = container({a});
  ELEM_REF c{0, 0};
  int32_t st = 0, id = 0;
  el_copyrec2(a, id, c, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(members(g), (std::vector<int32_t>{a.off, c.off})) << "the copy joins at the end";
  // A container whose header word 2 bit 3 is set keeps to its own members.
  const ELEM_REF b = line(0, 0, 0, 1);
  const ELEM_REF k = container({b});
  el_hdrw(k)[EH_COLR] |= 1 << 2;  // el_getbit counts the bits of word 2 from 1
  el_copyrec2(b, id, c, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(members(k), (std::vector<int32_t>{b.off}));
  // Without bit 16 the copy joins nothing.
  el_copyrec5(a, id, c, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(members(g).size(), 2u);
  EXPECT_EQ(md_check(h), "");
}

TEST_F(ElCopy, TheDisplayStepMovesACopyToTheTemporaryKind) {
  const ELEM_REF a = line(0, 0, 1, 0);
  EXPECT_EQ(kind_of(a), 2);
  rg_showel(a);
  EXPECT_EQ(kind_of(a), 6);
  EXPECT_EQ(md_check(h), "");
  int32_t mode = 2;
  update(&mode);
  EXPECT_FALSE(alive(a)) << "the next update pass deletes it";
}

namespace {

// A layer record of this name in the current model; its list index.
int32_t new_layer(const char* name) {
  std::vector<TEXT16> t;
  for (const char* p = name; *p != 0; ++p) t.push_back(TEXT16::of(static_cast<unsigned char>(*p)));
  t.push_back(TX_END);
  int32_t out = -1, st = 0;
  mf_txtnew(0, t.data(), out, st);
  EXPECT_EQ(st, 0) << name;
  return out;
}

}  // namespace

// A plain element's copy runs one text step: its layer is the one that the body's step and
// then the copy's own step gave it, for sources on each layer (or none) and each current
// layer, into the same model and into one that lacks the source's layer.
TEST_F(ElCopy, APlainCopyTakesItsLayerInOneStep) {
  md_ctl.ovmode = 0;
  int32_t st = 0;
  mf_txtmklist(st);
  ASSERT_EQ(st, 0);
  const int32_t a = new_layer("WALLS"), b = new_layer("PIPES");
  const int32_t other = single_model();
  ASSERT_NE(other, 0);
  mf_txtmklist(st);
  ASSERT_EQ(st, 0);
  md_select(h);
  int32_t cases = 0;
  for (int32_t target : {h, other}) {
    for (int32_t on : {-1, 0, a, b}) {
      for (int32_t cur : {0, a, b}) {
        for (int32_t desc : {0, RG_CPOWNED}) {
          md_select(h);
          const ELEM_REF e = mk(2, 0, {0.0, 1.0, 2.0, -3.0, 4.0});
          if (on >= 0) {
            mf_txtfix(e, on, st);
            ASSERT_EQ(st, 0);
          } else {
            const ELEM_REF rec = mf_txtlink(e);
            if (rec.off != 0) el_unlinkpair(70, e, rec, st);
          }
          md_select(target);
          ELEM_REF now{0, 0};
          mf_txtcur(cur, now);
          if (now.off == 0) mf_txtcur(0, now);
          int32_t idx = now.off == 0 ? 0 : mf_txtlen(now);
          md_setw29(idx, now, st);
          const std::string what = "target " + std::to_string(target) + " layer " +
                                   std::to_string(on) + " current " + std::to_string(cur);
          // The old sequence: the body with its own text step, then the copy's step.
          ELEM_REF old{0, 0};
          int32_t so = -1;
          el_copybody(desc, e, old, so);
          ASSERT_EQ(so, 0) << what;
          rg_copytext(desc, e, old, so);
          ELEM_REF c{0, 0};
          int32_t sc = -1;
          el_copyrec(desc, e, c, sc);
          ASSERT_EQ(sc, so) << what;
          ASSERT_NE(c.off, 0) << what;
          const ELEM_REF lo = mf_txtlink(old), lc = mf_txtlink(c);
          EXPECT_EQ(lc.off, lo.off) << what;
          EXPECT_EQ(el_getbits28(c), el_getbits28(old)) << what;
          ++cases;
        }
      }
    }
  }
  EXPECT_EQ(cases, 48);
  md_select(h);
  EXPECT_EQ(md_check(h), "");
  EXPECT_EQ(md_check(other), "");
}
