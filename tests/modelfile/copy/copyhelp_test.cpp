// Element copy helpers: member replacement with the relation blocks kept in step, the
// composition of 3 x 4 transformations, names on copies and the renaming of parametric
// dimensions with its macro-name check and the renaming of the macro sources.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "calc/mcstream.h"
#include "model/complist.h"
#include "model/propblk.h"
#include "modelfile/copy/mfcopy.h"
#include "modelfile/copy/mfmirror.h"
#include "modelfile/mfnames.h"
#include "modelfile/copy/mfrelink.h"
#include "modelfile/mfstore.h"
#include "modelfile/vectol.h"
#include "modelfile/text/mfdimtext.h"
#include "modelfile/symbols/mfsymhelp.h"
#include "modelfile/text/mftxtstr.h"
#include "modelfile/upgrade/mfupgview.h"
#include "regen/elcopy.h"
#include "modelfile/xf_fixture.h"

namespace {

class CopyHelp : public XfModel {
 protected:
  ELEM_REF group(int32_t type, int32_t sub, const std::vector<ELEM_REF>& members) {
    ELEM_REF g = tm_newelem(h, type, sub, 0);
    for (const ELEM_REF& m : members) tm_addcomp(g, m);
    return g;
  }
  std::vector<int32_t> members(const ELEM_REF& g) {
    std::vector<int32_t> v(static_cast<std::size_t>(el_datlen(g)));
    if (!v.empty()) el_getwords(g, static_cast<int32_t>(v.size()), 0, v.data());
    return v;
  }
  void name(const ELEM_REF& e, const std::string& s) {
    std::vector<TEXT16> t(s.size() + 2, TX_END);
    for (std::size_t i = 0; i < s.size(); ++i) t[i] = TEXT16::of(static_cast<uint16_t>(s[i]));
    const int32_t words = static_cast<int32_t>((s.size() + 2) / 2);
    std::vector<int32_t> w(static_cast<std::size_t>(words), 0);
    std::memcpy(w.data(), t.data(), 2 * s.size());
    int32_t st = 0;
    el_putsub(e, 35000, 0, 3, words, w.data(), st);
    ASSERT_EQ(st, 0);
  }
  // A text document of the model named n with these lines.
  ELEM_REF doc(const std::string& n, const std::vector<std::string>& text) {
    ELEM_REF d{0, 0};
    int32_t st = 0;
    // The view record gets its lists of texts and documents first.
    mf_upg_pv2(view, st);
    mc_newdoc(0, d, st);
    EXPECT_EQ(st, 0);
    std::vector<TEXT16> n16;
    for (char c : n) n16.push_back(TEXT16::of(static_cast<uint16_t>(c)));
    n16.push_back(TX_END);
    mf_upg_grp(d, n16.data(), st);
    EXPECT_EQ(st, 0);
    for (const std::string& l : text) {
      std::vector<TEXT16> t;
      for (char c : l) t.push_back(TEXT16::of(static_cast<uint16_t>(c)));
      t.push_back(TX_END);
      ELEM_REF ln{0, 0};
      mc_wrline(l.c_str(), t.data(), 1, d, -1, ln, st);
      EXPECT_EQ(st, 0);
    }
    return d;
  }
  std::vector<std::string> lines(const ELEM_REF& d) {
    std::vector<std::string> out;
    for (int32_t k = 0; k < el_datlen(d); ++k) {
      ELEM_REF r{0, 0};
      el_getrefs(d, 1, k, &r);
      if (r.off <= 0) break;
      std::vector<TEXT16> t;
      int32_t a[MC_ATTRWORDS] = {}, v = 0, st = 0;
      mc_rdline(r, t, a, v, st);
      std::string s;
      for (std::size_t i = 0; i < t.size() && !t[i].is_end(); ++i)
        s.push_back(static_cast<char>(t[i].value()));
      out.push_back(s);
    }
    return out;
  }
};

}  // namespace

TEST_F(CopyHelp, MemberReplacementRefusals) {
  ELEM_REF a = tm_newelem(h, 2, 0, 5), b = tm_newelem(h, 2, 0, 5);
  ELEM_REF g = group(3014, 0, {a, b});
  const ELEM_REF nb[2] = {b, a};
  const ELEM_REF empty[2] = {b, ELEM_REF{h, 0}};
  struct Case {
    ELEM_REF e;
    int32_t n, pos;
    const ELEM_REF* m;
    int32_t status;
  };
  const Case cases[] = {
      {g, 0, 0, nb, 4},                       // nothing to replace
      {g, 2, 1, nb, 4},                       // the last slot beyond the list
      {g, 1, -1, nb, 4},   {a, 1, 0, nb, 1},  // not a referencing element
      {g, 2, 0, empty, 3},                    // an empty member, checked before anything changes
  };
  for (const Case& c : cases) {
    int32_t st = -7;
    mf_openvw1(c.e, c.n, c.pos, c.m, st);
    EXPECT_EQ(st, c.status) << c.n << " " << c.pos;
    EXPECT_EQ(members(g), (std::vector<int32_t>{a.off, b.off}));
  }
  int32_t other = tm_newmodel(3, 1);
  ELEM_REF far = tm_newelem(other, 2, 0, 5);
  int32_t st = 0;
  mf_openvw1(g, 1, 0, &far, st);
  EXPECT_EQ(st, 2);
  mf_openvw1(g, 2, 0, nb, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(members(g), (std::vector<int32_t>{b.off, a.off}));
  EXPECT_EQ(rels(a), (std::vector<int32_t>{}));
  EXPECT_EQ(md_check(h), "");
}

TEST_F(CopyHelp, MemberReplacementKeepsRelationBlocksInStep) {
  ELEM_REF a = tm_newelem(h, 2, 0, 5), b = tm_newelem(h, 2, 0, 5), c = tm_newelem(h, 2, 0, 5);
  ELEM_REF g1 = group(3014, 0, {a, b});
  ELEM_REF g2 = group(3014, 0, {b});
  auto brefs = [&](const ELEM_REF& m) {
    std::vector<int32_t> v;
    const int32_t at = el_hdrc(m)[EH_BREF];
    if (at == 0) return v;
    const int32_t* blk = md_datw(md_recptr(h), at);
    for (int32_t k = 2; k < blk[0]; ++k) v.push_back(blk[k]);
    return v;
  };
  EXPECT_EQ(brefs(b), (std::vector<int32_t>{g1.off, g2.off}));
  // A member replaced by itself leaves the relation block and comes in again at the end.
  int32_t st = 0;
  mf_openvw1(g1, 1, 1, &b, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(brefs(b), (std::vector<int32_t>{g2.off, g1.off}));
  // An old member whose block named only this element ends with a free block.
  const int32_t blk = el_hdrc(a)[EH_BREF];
  mf_openvw1(g1, 1, 0, &c, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_hdrc(a)[EH_BREF], 0);
  EXPECT_EQ(md_datw(md_recptr(h), blk)[1], 0);
  EXPECT_EQ(brefs(c), (std::vector<int32_t>{g1.off}));
  EXPECT_EQ(members(g1), (std::vector<int32_t>{c.off, b.off}));
  // A curve of type 3011/1 stands first in its new members' blocks.
  ELEM_REF crv = group(3011, 1, {c});
  mf_openvw1(crv, 1, 0, &b, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(brefs(b), (std::vector<int32_t>{crv.off, g2.off, g1.off}));
}

TEST(CopyXf, CompositionAndIdentities) {
  double id[12], pl[5];
  for (double& v : id) v = 7.0;
  for (double& v : pl) v = 7.0;
  mf_identxf(3, id);
  mf_identxf(2, pl);
  EXPECT_EQ(std::vector<double>(pl, pl + 5), (std::vector<double>{0, 0, 1, 0, 1}));
  const double t[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 5, 6, 7};  // a quarter turn, then (5, 6, 7)
  const double s[12] = {2, 0, 0, 0, 2, 0, 0, 0, 2, 1, 1, 1};   // scale 2, then (1, 1, 1)
  double r[12];
  mf_xfcompose(id, t, r);
  EXPECT_EQ(std::vector<double>(r, r + 12), std::vector<double>(t, t + 12));
  mf_xfcompose(t, id, r);
  EXPECT_EQ(std::vector<double>(r, r + 12), std::vector<double>(t, t + 12));
  // s after t: p -> 2 (T p + (5, 6, 7)) + (1, 1, 1).
  mf_xfcompose(t, s, r);
  const double want[12] = {0, 2, 0, -2, 0, 0, 0, 0, 2, 11, 13, 15};
  EXPECT_EQ(std::vector<double>(r, r + 12), std::vector<double>(want, want + 12));
}

TEST_F(CopyHelp, ElementTransformationsAreComposedOnlyWhenMarked) {
  ELEM_REF e = mk(1, 0, {0.0, 0.0});
  double own[12];
  mf_identxf(3, own);
  own[9] = 1.0;
  int32_t st = 0;
  el_putsub_v(e, 134, 0, 3, 24, own, st);
  ASSERT_EQ(st, 0);
  const double shift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0};
  mf_xfelem(e, shift, st);
  EXPECT_EQ(st, 0);
  double got[12];
  int32_t form = 0, nread = 0;
  el_propget_v(e, 134, 0, 24, 0, form, got, nread, st);
  EXPECT_EQ(got[9], 1.0);
  EXPECT_EQ(got[10], 0.0) << "no mark: unchanged";
  const int32_t mark = 1;
  el_putsub(e, 133, 0, 3, 1, &mark, st);
  mf_xfelem(e, shift, st);
  el_propget_v(e, 134, 0, 24, 0, form, got, nread, st);
  EXPECT_EQ(got[9], 1.0);
  EXPECT_EQ(got[10], 2.0);
}

TEST_F(CopyHelp, NamesAreJoinedFromAPrefixAndATail) {
  auto t16 = [](const std::string& s) {
    std::vector<TEXT16> t;
    for (char c : s) t.push_back(TEXT16::of(static_cast<uint16_t>(c)));
    t.push_back(TX_END);
    return t;
  };
  TEXT16 out[256];
  const std::vector<TEXT16> p = t16("D7"), t = t16("D3.WIDTH");
  mf_nametail(2, p.data(), t.data(), out);
  std::string s;
  for (int i = 0; !out[i].is_end(); ++i) s.push_back(static_cast<char>(out[i].value()));
  EXPECT_EQ(s, "D7.WIDTH");
  mf_nametail(20, p.data(), t.data(), out);
  EXPECT_EQ(out[2].is_end(), true);
}

TEST_F(CopyHelp, RenamingRunsOnlyPlainMacroNames) {
  // The view of the source and elements related to it, each with a copy whose name names
  // a macro source; two of them are text documents of the model that use the name X1.
  const std::string names[] = {"resize.mcl", "../../etc/passwd", "a/b.mcl", "c:evil", "ok2"};
  int32_t st = 0;
  mf_vsetinit(1, st);
  for (const std::string& n : names) {
    ELEM_REF e = line(0, 0, 1, 1);
    el_setlink(view.off, e);
    ELEM_REF c = line(0, 0, 2, 2);
    name(c, n);
    mf_vsetgrow(e, c, st);
  }
  // The main view is the drawing's "PV  " element, which holds the name counter.
  int32_t pv = 0;
  std::memcpy(&pv, "PV  ", 4);
  el_putsub(view, 3, 0, 0, 1, &pv, st);
  ASSERT_EQ(st, 0);
  const ELEM_REF resize = doc("resize.mcl", {"w = X1 * 2;", "X1x = X1;"});
  const ELEM_REF ok2 = doc("ok2", {"y = X1;"});
  const ELEM_REF other = doc("other", {"z = X1;"});
  ELEM_REF dim = mk(3015, 1, {0.0});
  mf_pvskipped = 0;
  // The view's list of notes; another dimension holds the name X1 already, so the rename
  // takes a fresh one.
  int32_t hint[2] = {0, 0};
  mf_strvprec(-1, view, 21, 1, hint, st);
  ASSERT_EQ(st, 0);
  TEXT16 nm[4] = {TEXT16::of('X'), TEXT16::of('1'), TX_END, TX_END};
  pa_dimparam(mk(3015, 1, {0.0}), nm, st);
  ASSERT_EQ(st, 0);
  mf_pvrename(dim, nm, view, st);
  EXPECT_EQ(st, 0);
  const std::vector<std::string> r = lines(resize);
  ASSERT_EQ(r.size(), 2u);
  ASSERT_EQ(r[0].substr(0, 5), "w = D");
  const std::string fresh = r[0].substr(4, r[0].size() - 4 - 5);
  EXPECT_EQ(r[0], "w = " + fresh + " * 2;");
  EXPECT_EQ(r[1], "X1x = " + fresh + ";");
  EXPECT_EQ(lines(ok2), (std::vector<std::string>{"y = " + fresh + ";"}));
  EXPECT_EQ(lines(other), (std::vector<std::string>{"z = X1;"})) << "no copy names it";
  EXPECT_EQ(mf_pvskipped, 3);
  mf_vsmapstart();
  // Not taken: no macro source changes.
  TEXT16 free1[4] = {TEXT16::of('Y'), TEXT16::of('1'), TX_END, TX_END};
  mf_pvrename(mk(3015, 1, {0.0}), free1, view, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(lines(ok2), (std::vector<std::string>{"y = " + fresh + ";"}));
}

TEST_F(CopyHelp, CopiesOfReferencingElementsCarryCopiesOfTheirMembers) {
  ELEM_REF a = tm_newelem(h, 2, 0, 5), b = tm_newelem(h, 2, 0, 5);
  ELEM_REF g = group(3014, 0, {a, b});
  ELEM_REF c{0, 0};
  int32_t st = 0, id = 0;
  el_copyrec3(g, id, c, st);
  ASSERT_EQ(st, 0);
  std::vector<int32_t> m = members(c);
  std::erase(m, 0);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_NE(m[0], a.off);
  EXPECT_NE(m[1], b.off);
  EXPECT_EQ(el_gettype(ELEM_REF{h, m[0]}), 2);
  EXPECT_EQ(members(g), (std::vector<int32_t>{a.off, b.off})) << "the source keeps its own";
  EXPECT_EQ(md_check(h), "") << "the members' copies name the copy in their back-references";
  // A model without a current view takes no copy: nothing of it stays there.
  const int32_t other = tm_newmodel(3, 1);
  md_select(other);
  const int32_t before = tm_livecount(other);
  ELEM_REF far{0, 0};
  el_copyrec(2, g, far, st);
  md_select(h);
  EXPECT_EQ(st, 401);
  EXPECT_EQ(far.off, 0);
  EXPECT_EQ(tm_livecount(other), before);
}
