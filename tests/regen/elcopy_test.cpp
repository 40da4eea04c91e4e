// The element copy: plain elements by type (precision, sub-types, kinds), the owner rule,
// containers with their members (and a member list that reaches back to its container),
// composites copied once per copy, fill elements with long loops, notes renamed on a name
// clash, text documents named after their source, the insertion into relation lists, and
// failures of the store that leave no half copy.
#include "regen/elcopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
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

namespace {

// The copy's value step as it was first written: the source block read whole into a cleared
// buffer, the integers and values placed (converted between precisions), and the whole
// buffer written into the copy's block.
void values_by_buffer(const ELEM_REF& src, const ELEM_REF& dst, int32_t ints, int32_t n) {
  const int32_t sd = el_isdouble(src), dd = el_isdouble(dst);
  const int32_t sw = el_datlen(src), dw = el_datlen(dst);
  const int32_t sper = sd != 0 ? 2 : 1, dper = dd != 0 ? 2 : 1;
  std::vector<int32_t> in(static_cast<std::size_t>(sw > 0 ? sw : 0) + 2, 0);
  std::vector<int32_t> out(static_cast<std::size_t>(dw > 0 ? dw : 0) + 2, 0);
  if (sw > 0) el_getwords(src, sw, 0, in.data());
  const int32_t svals = sw > 0 ? sw / sper : 0, dvals = dw > 0 ? dw / dper : 0;
  ints = std::clamp(ints, 0, std::min(svals, dvals));
  n = std::clamp(n, 0, std::min(svals, dvals) - ints);
  if (sd == dd) {
    std::memcpy(out.data(), in.data(), 4u * static_cast<std::size_t>((ints + n) * sper));
  } else {
    for (int32_t k = 0; k < ints; ++k)
      out[static_cast<std::size_t>(k * dper)] = in[static_cast<std::size_t>(k * sper)];
    std::vector<double> sdv(static_cast<std::size_t>(n) + 1), ddv(static_cast<std::size_t>(n) + 1);
    int32_t* sv = in.data() + ints * sper;
    int32_t* dv = out.data() + ints * dper;
    if (sd != 0) std::memcpy(sdv.data(), sv, 8u * static_cast<std::size_t>(n));
    el_cvtprec((sd != 0 ? 1 : 0) | (dd != 0 ? 2 : 0), n, sdv.data(), sv, ddv.data(), dv);
    if (dd != 0) std::memcpy(dv, ddv.data(), 8u * static_cast<std::size_t>(n));
  }
  if (dw > 0) el_putwords(dst, dw, 0, out.data());
}

// The attribute test as it was first written, each field through its own getter.
bool held_by_getters(int32_t flags, const ELEM_REF& src, const ELEM_REF& dst) {
  const int32_t* hs = el_hdrc(src);
  const int32_t* hd = el_hdrc(dst);
  auto w = [](int32_t v) { return static_cast<uint32_t>(v); };
  if (((w(hs[EH_TYPE]) ^ w(hd[EH_TYPE])) & 0x7FFFFFFFu) != 0 || hs[EH_ATTR] != hd[EH_ATTR] ||
      hs[EH_COLR] != hd[EH_COLR])
    return false;
  const int32_t type = el_gettype(src);
  if (type == 0 || type >= 3000 || type == 1002 || type == 2001 || type == 2002) return false;
  if (el_getdisp(src) == 3) return false;
  const int32_t font = el_fontof(src);
  if (font < 0 || font >= 20) return false;
  int32_t mt = 0, comps = 0, groups = 0;
  el_getmembers(src, mt, comps, groups);
  if (mt != 0) return false;
  el_getmembers(dst, mt, comps, groups);
  if (mt != 0) return false;
  const int32_t code = el_getwidthx(src);
  if (code == 0) return true;
  const int32_t b2 = el_getbyte2(src), b3 = el_getbyte3(src);
  if (!((b2 == 0 && b3 == 0) || (b2 == 59 && b3 == 59) || (b2 == 60 && b3 == 60))) return false;
  if ((flags & 128) != 0 && el_getlink(src) != 0) return false;
  const int32_t saved = (md_ctl.curpage << 8) | (md_ctl.curmdl & 255);
  auto model = [&](const ELEM_REF& e) { return (w(e.hdl) & 0xFFFFu) == 0 ? saved : e.hdl; };
  int32_t t = 0, entry = 0, c = 0, flag = 0, st = 0;
  double value = 0.0;
  md_select(model(src));
  el_widthcode(1, src, t, entry, c, st);
  if (st == 0) at_entry(1, t, entry, flag, value, st);
  md_select(model(dst));
  bool same = false;
  if (st == 0) {
    int32_t kb = 0, found = 0;
    mf_kindbit(1, kb);
    at_getval(1, t, value, found, st);
    same = kb == 0 && st == 0 && found == entry;
  }
  md_select(saved);
  return same;
}

std::vector<int32_t> block_words(const ELEM_REF& e) {
  std::vector<int32_t> v(static_cast<std::size_t>(std::max(el_datlen(e), 0)));
  if (!v.empty()) el_getwords(e, static_cast<int32_t>(v.size()), 0, v.data());
  return v;
}

// Header words 0 to 2 but the property flag (a polyline's copy takes its sub-record 6).
std::vector<int32_t> head_words(const ELEM_REF& e) {
  const int32_t* h = el_hdrc(e);
  return {h[EH_TYPE] & ~(1 << 30), h[EH_ATTR], h[EH_COLR]};
}

}  // namespace

// Plain copies of lines, arcs, points, polylines and placed elements, with attributes,
// property sub-records and relations, from each precision into each: the copy's header and
// value words are those of a raw header copy given its attributes by the getter-based test
// (the font class alone, or the full transfer) and its values through a whole buffer.
TEST_F(ElCopy, PlainCopiesKeepTheWordsOfTheBufferedSteps) {
  const int32_t single = single_model();
  ASSERT_NE(single, 0);
  struct Kind {
    const char* what;
    int32_t type, sub;
    std::vector<double> v;
  };
  const Kind kinds[] = {
      {"line", 2, 0, {0.6, 0.8, 2.0, -3.0, 4.0}},
      {"arc", 3, 0, {1.0, 2.0, 3.0, 0.5, 1.5}},
      {"point of sub-type 1", 1, 1, {2.5, -1.0}},
      {"polyline", 21, 0, {3.0, 0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0}},
      {"polyline of sub-type 2", 21, 2, {2.0, 1.0, 1.0, 0.5, 0.25}},
      {"placed element", 2000, 0, {1.0, 2.0, 0.0, 1.0, 2.0}},
  };
  struct Look {
    const char* what;
    int32_t colour, font, width, disp;
  };
  const Look looks[] = {
      {"plain", 0, 0, 0, 1},      {"coloured", 5, 3, 0, 1},    {"patterned font", 2, 25, 0, 1},
      {"width byte", 1, 2, 7, 1}, {"highlighted", 0, 0, 0, 3}, {"hidden", 3, 1, 0, 0},
  };
  int32_t cases = 0;
  for (int32_t from : {h, single}) {
    for (int32_t into : {h, single}) {
      for (const Kind& k : kinds) {
        for (const Look& l : looks) {
          for (int32_t extra = 0; extra < 3; ++extra) {
            for (int32_t desc : {0, RG_CPOWNED | RG_CPATTR}) {
              md_select(from);
              int32_t st = 0;
              ELEM_REF e =
                  tm_newelem(from, k.type, k.sub, static_cast<int32_t>(k.v.size()), from == h);
              ASSERT_NE(e.off, 0);
              el_putpts(e, static_cast<int32_t>(k.v.size()), 0, k.v.data());
              el_setcolor(l.colour, e);
              el_setfont(l.font, e);
              if (l.width != 0) el_setwidthb(l.width, e);
              el_setattrs(l.disp, e);
              if (extra == 1) {
                const int32_t words[2] = {11, 12};
                el_putsub(e, 6, 0, 3, 2, words, st);
                ASSERT_EQ(st, 0);
              } else if (extra == 2 && from == h) {
                // Listed in a relation of the main view, as an element of that view.
                int32_t kind = 0;
                el_reckind(k.type, k.sub, kind);
                const int32_t link[5] = {h, view.off, kind, -1, 0};
                mf_upg_view(1, e, link, st);
                ASSERT_EQ(st, 0);
                const ELEM_REF r = relation(1, {e});
                ASSERT_NE(r.off, 0);
              }
              const std::string what = std::string(k.what) + ", " + l.what + ", extra " +
                                       std::to_string(extra) + ", from " + std::to_string(from) +
                                       " into " + std::to_string(into) + ", descriptor " +
                                       std::to_string(desc);
              md_select(into);
              ELEM_REF c{0, 0};
              el_copyrec(desc, e, c, st);
              ASSERT_EQ(st, 0) << what;
              ASSERT_NE(c.off, 0) << what;
              // The same steps through the first forms of the attribute test and the values.
              md_select(into);
              int32_t dd = 0;
              md_getflag88r(into, dd);
              int32_t nv = 0;
              el_datcount(2, e, nv);
              int32_t tmpl[EL_HDRWORDS];
              rg_rawhdr(e, tmpl);
              ELEM_REF x{into, 0};
              el_createraw(tmpl, nv * (dd != 0 ? 2 : 1), x, st);
              ASSERT_EQ(st, 0) << what;
              if (dd != 0) el_setdouble(1, x);
              if (held_by_getters(desc & RG_CPATTR, e, x))
                el_setw1top(el_fontclass(e) & 3, x);
              else
                el_transattr(desc & RG_CPATTR, e, x, st);
              if (k.type == 1 && k.sub == 1) el_setsubtype(0, x);
              if (k.type == 21)
                values_by_buffer(e, x, 1, nv - 1);
              else
                values_by_buffer(e, x, 0, nv);
              EXPECT_EQ(head_words(c), head_words(x)) << what;
              EXPECT_EQ(block_words(c), block_words(x)) << what;
              EXPECT_EQ(el_attrsheld(desc & RG_CPATTR, e, x),
                        held_by_getters(desc & RG_CPATTR, e, x))
                  << what;
              ++cases;
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(cases, 2 * 2 * 6 * 6 * 3 * 2);
  // Texts take the full transfer: the attribute test refuses them by either form.
  md_select(h);
  for (int32_t desc : {0, RG_CPOWNED | RG_CPATTR}) {
    const ELEM_REF t = text(0, 1.0, 2.0, u"DOOR");
    ELEM_REF c{0, 0};
    int32_t st = 0;
    el_copyrec(desc | RG_CPOWNED, t, c, st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(c.off, 0);
    EXPECT_FALSE(el_attrsheld(desc & RG_CPATTR, t, c));
    EXPECT_FALSE(held_by_getters(desc & RG_CPATTR, t, c));
  }
  md_select(h);
  EXPECT_EQ(md_check(h), "");
  EXPECT_EQ(md_check(single), "");
}

namespace {

// Showing a copy as it was first written: out of its chain and onto the end of the chain of
// temporary elements of its view.
void show_by_move(const ELEM_REF& e) {
  if (e.off == 0 || !el_reflive(e)) return;
  int32_t code = 0, rec[6] = {0, 0, 0, 0, 0, 0}, st = 0;
  el_unlinktab(e, code, rec, st);
  if (st != 0) return;
  const int32_t link[5] = {rec[0], rec[1], rec[2] < 50 ? 6 : 1005, -1, 0};
  mf_upg_view(1, e, link, st);
}

// Every word of a model: its record, its headers and its data array in use.
struct ModelWords {
  std::vector<int32_t> rec, elem, data;
  bool operator==(const ModelWords&) const = default;
};

ModelWords model_words(int32_t hd) {
  const int32_t* r = md_recptr(hd);
  ModelWords m;
  m.rec.assign(r, r + MR_WORDS);
  const int32_t* el = arena_as<int32_t>(static_cast<addr32>(r[MR_ELEM]));
  m.elem.assign(el, el + (r[MR_ELEMEND] - 1));
  const int32_t* d = arena_as<int32_t>(static_cast<addr32>(r[MR_DATA]));
  m.data.assign(d, d + (r[MR_DATAEND] - 1));
  return m;
}

void put_model_words(int32_t hd, const ModelWords& m) {
  int32_t* r = md_recptr(hd);
  std::copy(m.rec.begin(), m.rec.end(), r);
  std::copy(m.elem.begin(), m.elem.end(), arena_as<int32_t>(static_cast<addr32>(r[MR_ELEM])));
  std::copy(m.data.begin(), m.data.end(), arena_as<int32_t>(static_cast<addr32>(r[MR_DATA])));
}

}  // namespace

// Showing an element leaves every word of the model as the move out of its chain and onto
// the end of the temporary chain leaves it: for elements of other kinds, for the last, a
// middle and a lone element of the temporary chains, with the chain's current element
// unset, the element itself or another one, and with the model's changed mark cleared.
TEST_F(ElCopy, ShowingLeavesTheWordsOfTheMove) {
  int32_t hint[2] = {0, 0}, st = 0;
  for (int32_t kind : {1005, 60}) {
    mf_strvprec(-1, view, kind, 1, hint, st);
    ASSERT_EQ(st, 0);
  }
  auto into = [&](const ELEM_REF& e, int32_t kind) {
    const int32_t link[5] = {h, view.off, kind, -1, 0};
    int32_t ls = 0;
    mf_upg_view(1, e, link, ls);
    EXPECT_EQ(ls, 0);
  };
  auto set_cur = [&](int32_t kind, int32_t cur) {
    int32_t index = 0, count = 0;
    const int32_t pos = el_tabfind(1, view, kind, index, count);
    ASSERT_NE(pos, 0);
    int32_t ent[ME_WORDS];
    el_getwords(view, ME_WORDS, pos, ent);
    ent[ME_CUR] = cur;
    el_putwords(view, ME_WORDS, pos, ent);
  };
  const ELEM_REF a = line(0, 0, 1, 0), b = line(1, 0, 2, 0);
  std::vector<ELEM_REF> temps;
  for (int32_t i = 0; i < 3; ++i) {
    temps.push_back(tm_newelem(h, 2, 0, 5, true));
    into(temps.back(), 6);
  }
  const ELEM_REF lone = tm_newelem(h, 2, 0, 5, true);
  into(lone, 1005);
  const ELEM_REF high = tm_newelem(h, 2, 0, 5, true);
  into(high, 60);
  // A text's copy, made as a construction copy and as a plain one.
  const ELEM_REF words = text(0, 1.0, 2.0, u"WALL");
  ELEM_REF tcopy{0, 0}, ttemp{0, 0};
  el_copyrec(RG_CPOWNED, words, tcopy, st);
  ASSERT_EQ(st, 0);
  el_copyrec(RG_CPTEMP | RG_CPOWNED, words, ttemp, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(tcopy.off, 0);
  ASSERT_NE(ttemp.off, 0);
  struct Row {
    const char* what;
    ELEM_REF e;
    int32_t kind, cur;  // the chain whose current element is set first (0: none)
  };
  const Row rows[] = {
      {"a line of its own kind", a, 0, 0},
      {"the last temporary element", temps[2], 6, 0},
      {"the last temporary element, current", temps[2], 6, temps[2].off},
      {"the last temporary element, another current", temps[2], 6, temps[0].off},
      {"a middle temporary element", temps[1], 6, 0},
      {"the first temporary element", temps[0], 6, 0},
      {"a lone element of the high kind", lone, 1005, 0},
      {"a lone element of the high kind, current", lone, 1005, lone.off},
      {"a lone element of the high kind, a stray current", lone, 1005, b.off},
      {"an element of a kind above 49", high, 0, 0},
      {"a text's copy", tcopy, 0, 0},
      {"a text's construction copy", ttemp, 0, 0},
      {"a text's construction copy, current", ttemp, 6, ttemp.off},
  };
  for (const Row& r : rows) {
    for (bool marked : {true, false}) {
      SCOPED_TRACE(std::string(r.what) + (marked ? ", marked" : ", unmarked"));
      if (r.kind != 0) set_cur(r.kind, r.cur);
      int32_t* rec = md_recptr(h);
      rec[MR_FLAGS] = static_cast<int32_t>(static_cast<uint32_t>(rec[MR_FLAGS]) & 0xFFFF00FFu);
      if (marked) md_markrec(rec);
      const ModelWords before = model_words(h);
      show_by_move(r.e);
      const ModelWords moved = model_words(h);
      put_model_words(h, before);
      rg_showel(r.e);
      EXPECT_TRUE(model_words(h) == moved);
      put_model_words(h, before);
    }
  }
  EXPECT_EQ(md_check(h), "");
}

// The unpacked header, the short header and the text-record test read the words the single
// getters read, for headers of each precision, display state, font, width and colour.
TEST_F(ElCopy, HeaderReadersAgreeWithTheGetters) {
  const ELEM_REF e = tm_newelem(h, 2, 0, 5, true);
  ASSERT_NE(e.off, 0);
  const uint32_t type_words[] = {2u,    0x00030002u, 0x83020002u, 0x05000001u,
                                 1002u, 0x07321002u, 0x40000003u, 2001u,
                                 2002u, 3014u,       0xFFFFFFFFu};
  const uint32_t attr_words[] = {0u,          7u,          0x107u,     0x0019F0A5u,
                                 0xC0050003u, 0xFFFFFFFFu, 0x0000FF00u};
  const uint32_t colr_words[] = {0u, 0x00050000u, 0xFF803A07u, 0x80FFFFFFu};
  const int32_t kinds[] = {0, 2, 4, 6, 15, 23, 31, -1};
  int32_t* hd = el_hdrw(e);
  const int32_t data = hd[EH_DATA];
  for (uint32_t w0 : type_words) {
    for (uint32_t w1 : attr_words) {
      for (uint32_t w2 : colr_words) {
        for (int32_t kind : kinds) {
          hd = el_hdrw(e);
          hd[EH_TYPE] = static_cast<int32_t>(w0);
          hd[EH_ATTR] = static_cast<int32_t>(w1);
          hd[EH_COLR] = static_cast<int32_t>(w2);
          hd[EH_KIND] = static_cast<int32_t>((static_cast<uint32_t>(kind) << 16) | 5u);
          hd[EH_DATA] = data;
          const std::string what = std::to_string(w0) + " " + std::to_string(w1) + " " +
                                   std::to_string(w2) + " " + std::to_string(kind);
          ELEM_INFO info{};
          int32_t count = -1;
          el_unpack(e, info, count);
          int32_t t = 0, s = 0;
          el_gettypes(e, t, s);
          const int32_t words = el_datlen(e);
          const int32_t want_count = el_isdouble(e) != 0 ? words / 2 : words;
          EXPECT_EQ(info.w[0], t) << what;
          EXPECT_EQ(info.w[1], s) << what;
          EXPECT_EQ(info.w[2], el_getdisp(e)) << what;
          EXPECT_EQ(info.w[3], el_fontof(e)) << what;
          EXPECT_EQ(info.w[4], el_getwidth(e)) << what;
          EXPECT_EQ(info.w[5], el_getcolor(e)) << what;
          EXPECT_EQ(info.w[6], static_cast<int32_t>((w2 >> 8) & 0xFFu)) << what;
          EXPECT_EQ(info.w[7], static_cast<int32_t>(w2 & 0xFFu)) << what;
          EXPECT_EQ(count, want_count) << what;
          int32_t gt = 0, gs = 0, gd = 0, gn = -1;
          el_gethdr(e, gt, gs, gd, gn);
          EXPECT_EQ(gt, t) << what;
          EXPECT_EQ(gs, s) << what;
          EXPECT_EQ(gd, el_getdisp(e)) << what;
          EXPECT_EQ(gn, want_count) << what;
          // The text-record test through the getters.
          const int32_t k = el_getw4hi(e);
          int32_t want = -1;
          if (k == 0 || k == 6 || k == 23 || k >= 31)
            want = 0;
          else if (k == 4)
            want = t == 2000 || t == 2001 ? 0
                   : t == 2002            ? (s == 2 || s == 3 || s == 4 ? -1 : 0)
                                          : -1;
          else if (k == 15)
            want = el_refkindof(t) == 1 ? -1 : 0;
          EXPECT_EQ(mf_txttest(e), want) << what;
        }
      }
    }
  }
  hd = el_hdrw(e);
  hd[EH_TYPE] = 2;
  hd[EH_ATTR] = hd[EH_COLR] = 0;
  hd[EH_KIND] = 0;
  int32_t t = -1, s = -1, d = -1, n = -1;
  el_gethdr(ELEM_REF{h, 0}, t, s, d, n);
  EXPECT_EQ(n, 0) << "no element: no values";
}

namespace {

// The chain step as it was first written: the owner's table entry read into a buffer,
// changed there and written back.
void chain_by_buffer(int32_t mode, const ELEM_REF& e, const int32_t* link, int32_t& status) {
  const ELEM_REF owner{link[0], link[1]};
  const int32_t key = link[2];
  int32_t index = 0, count = 0;
  const int32_t pos = el_tabfind(1, owner, key, index, count);
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  auto member = [&](int32_t off) { return el_slotok(md_recptr(e.hdl), off); };
  if (pos == 0 || h == nullptr || !member(e.off)) {
    status = 1;
    return;
  }
  int32_t ent[ME_WORDS];
  el_getwords(owner, ME_WORDS, pos, ent);
  const int32_t o = owner.off;
  h[EH_OWNER] = o;
  h[EH_KIND] = static_cast<int32_t>((static_cast<uint32_t>(h[EH_KIND]) & 0xFFFFu) |
                                    (static_cast<uint32_t>(key) << 16));
  int where = 1;
  int32_t x = 0;
  if (mode == 1) {
    where = link[3] == 0 ? 0 : 1;
  } else if (mode == 3) {
    where = link[4] == 0 ? 0 : 1;
  } else if (mode == 2) {
    x = link[3];
    if (x != 0 && member(x) && el_hdrp(rec, x)[EH_OWNER] == o) where = link[4] == -1 ? 2 : 3;
  }
  if (ent[ME_FIRST] == 0) {
    h[EH_PREV] = o;
    h[EH_NEXT] = o;
    ent[ME_FIRST] = ent[ME_LAST] = e.off;
  } else if (where == 0) {
    const int32_t f = ent[ME_FIRST];
    h[EH_PREV] = o;
    h[EH_NEXT] = f;
    if (member(f)) el_hdrp(rec, f)[EH_PREV] = e.off;
    ent[ME_FIRST] = e.off;
  } else if (where == 1) {
    const int32_t l = ent[ME_LAST];
    h[EH_PREV] = l;
    h[EH_NEXT] = o;
    if (member(l)) el_hdrp(rec, l)[EH_NEXT] = e.off;
    ent[ME_LAST] = e.off;
  } else if (where == 2) {
    int32_t* xh = el_hdrp(rec, x);
    const int32_t nx = xh[EH_NEXT];
    h[EH_PREV] = x;
    h[EH_NEXT] = nx;
    if (nx == o)
      ent[ME_LAST] = e.off;
    else if (member(nx))
      el_hdrp(rec, nx)[EH_PREV] = e.off;
    xh[EH_NEXT] = e.off;
  } else {
    int32_t* xh = el_hdrp(rec, x);
    const int32_t pv = xh[EH_PREV];
    h[EH_NEXT] = x;
    h[EH_PREV] = pv;
    if (pv == o)
      ent[ME_FIRST] = e.off;
    else if (member(pv))
      el_hdrp(rec, pv)[EH_NEXT] = e.off;
    xh[EH_PREV] = e.off;
  }
  el_putwords(owner, ME_WORDS, pos, ent);
  status = 0;
}

}  // namespace

// Linking an element into a chain of its view leaves every word of the model as the step
// through a buffered table entry leaves it: at the front, at the end, after and before an
// element of the chain (its first, a middle and its last), beside an element of another
// chain, into an empty chain and into a kind the view keeps no chain for, with the model's
// changed mark set and cleared.
TEST_F(ElCopy, ChainingLeavesTheWordsOfTheBufferedEntry) {
  int32_t hint[2] = {0, 0}, st = 0;
  mf_strvprec(-1, view, 1005, 1, hint, st);
  ASSERT_EQ(st, 0);
  std::vector<ELEM_REF> chain;
  for (int32_t i = 0; i < 3; ++i) {
    chain.push_back(tm_newelem(h, 2, 0, 5, true));
    const int32_t link[5] = {h, view.off, 6, -1, 0};
    mf_upg_view(1, chain.back(), link, st);
    ASSERT_EQ(st, 0);
  }
  const ELEM_REF other = line(0, 0, 1, 1);
  const ELEM_REF e = tm_newelem(h, 2, 0, 5, true);
  struct Row {
    const char* what;
    int32_t mode, kind, w3, w4;
  };
  const Row rows[] = {
      {"front", 1, 6, 0, 0},
      {"end", 1, 6, -1, 0},
      {"mode 3 front", 3, 6, 0, 0},
      {"mode 3 end", 3, 6, 0, -1},
      {"after the first", 2, 6, chain[0].off, -1},
      {"after the middle", 2, 6, chain[1].off, -1},
      {"after the last", 2, 6, chain[2].off, -1},
      {"before the first", 2, 6, chain[0].off, 0},
      {"before the middle", 2, 6, chain[1].off, 0},
      {"before the last", 2, 6, chain[2].off, 0},
      {"beside an element of another chain", 2, 6, other.off, -1},
      {"beside no element", 2, 6, 0, 0},
      {"into an empty chain", 1, 1005, -1, 0},
      {"a kind without a chain", 1, 4711, -1, 0},
  };
  for (const Row& r : rows) {
    for (bool marked : {true, false}) {
      SCOPED_TRACE(std::string(r.what) + (marked ? ", marked" : ", unmarked"));
      int32_t* rec = md_recptr(h);
      rec[MR_FLAGS] = static_cast<int32_t>(static_cast<uint32_t>(rec[MR_FLAGS]) & 0xFFFF00FFu);
      if (marked) md_markrec(rec);
      const int32_t link[5] = {h, view.off, r.kind, r.w3, r.w4};
      const ModelWords before = model_words(h);
      int32_t so = -1, sn = -1;
      chain_by_buffer(r.mode, e, link, so);
      const ModelWords linked = model_words(h);
      put_model_words(h, before);
      mf_upg_view(r.mode, e, link, sn);
      EXPECT_EQ(sn, so);
      EXPECT_TRUE(model_words(h) == linked);
      put_model_words(h, before);
    }
  }
  EXPECT_EQ(md_check(h), "");
}
