// The copy map and the relinking of copies: fixture models copied plain and mirrored into
// a second model, their view-set relations rebuilt among the copies, the source unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "model/geom.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/viewset.h"
#include "model/vsrel.h"
#include "modelfile/copy/mfmirror.h"
#include "modelfile/copy/mfrelink.h"
#include "modelfile/mfstore.h"
#include "modelfile/copy/mfxform.h"
#include "regen/elcopy.h"
#include "modelfile/xf_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Two models take part: the elements are built in `h`, the source, and the copies go into `h2`,
// the target. Whichever is selected is the current one, so the helpers select `h2` for the copying
// and go back to `h` afterwards.
class Relink : public XfModel {
 protected:
  int32_t h2 = 0;
  double xaxis[7] = {0, 0, 1, 0, 1, 0, 0};

  // Gives the target what the copies need to join: a root made of the 4000 and 3002 elements, a
  // view, and that view's chains.
  void SetUp() override {
    XfModel::SetUp();
    h2 = tm_newmodel(2, 1);
    md_select(h2);
    int32_t st = 0, idx = 0;
    ELEM_REF r{0, 0}, l{0, 0}, v{0, 0};
    int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0};
    el_create(rd, 20, r, idx, st);
    int32_t ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
    el_create(ld, 0, l, idx, st);
    md_setrootent(1, 1, r, l, 0, st);
    int32_t pos = 0;
    el_createfull(0, 0, v, pos, st);
    ASSERT_EQ(st, 0);
    // Copies join the chains of the target's current view: notes (kind 21), parametric
    // links (23) and text documents (24) among them.
    md_setview(v);
    int32_t hint[2] = {0, 0};
    for (int32_t kind : {21, 23, 24}) {
      mf_strvprec(-1, v, kind, 1, hint, st);
      ASSERT_EQ(st, 0);
    }
    // Back to the source model, as the test bodies start by building their elements there.
    md_select(h);
  }

  // Copies the elements into the second model (mirrored about the x axis for mode 6) and
  // relinks the copies; returns the copies in order.
  std::vector<ELEM_REF> copy(int32_t mode, const std::vector<ELEM_REF>& src) {
    md_select(h2);
    int32_t st = 0;
    // The map has to be open before the first copy. `el_copyrec` records each source with its
    // copy, and `mf_vsetmain` later looks up the members of a relation there.
    mf_vsetinit(mode, st);
    EXPECT_EQ(st, 0);
    std::vector<ELEM_REF> out;
    for (const ELEM_REF& e : src) {
      ELEM_REF c{0, 0};
      el_copyrec(2, e, c, st);
      EXPECT_EQ(st, 0);
      // Mirrors the geometry of this one copy. The order of related elements and their side values
      // are left to the relinking, which gets the same mode.
      if (mode == 6) mf_openel2(xaxis, c, st);
      out.push_back(c);
    }
    // Runs after the whole list is copied, because a relation can be rebuilt only when the copies
    // of its members are known.
    mf_vsetmain(mode, st);
    EXPECT_EQ(st, 0);
    // A pass of the mode that opened the map also releases it. Each call of `copy` therefore
    // starts with an empty map, and a second round in a loop finds its own copies, not those of
    // the round before.
    EXPECT_EQ(mf_vsmap.entries, nullptr);
    md_select(h);
    return out;
  }

  // Offsets in the element's relation list `code` for view set `view`, in stored order. 34001
  // leads from an owner to its members, 34000 from a member back to its owners. An absent list
  // gives an empty vector.
  std::vector<int32_t> list(const ELEM_REF& e, int32_t code, int32_t view) {
    int32_t count = 0, codes[50], kinds[50], counts[50];
    el_viewsubs(e, 50, count, codes, kinds, counts);
    for (int32_t i = 0; i < count; ++i)
      if (codes[i] == code && kinds[i] == view) {
        // Sized by the count that `el_viewsubs` reported, so that the whole list is read.
        std::vector<ELEM_REF> r(static_cast<std::size_t>(counts[i]));
        int32_t st = 0;
        el_getviewsub(code, view, e, counts[i], 0, r.data(), st);
        std::vector<int32_t> offs;
        for (const ELEM_REF& x : r) offs.push_back(x.off);
        return offs;
      }
    return {};
  }

  // The words of a model's element and data arrays.
  std::vector<int32_t> snapshot(int32_t handle) {
    const int32_t* rec = md_recptr(handle);
    std::vector<int32_t> w;
    for (int32_t off = 1; off < rec[MR_ELEMEND]; ++off) w.push_back(el_hdrp(rec, 1)[off - 1]);
    for (int32_t off = 1; off < rec[MR_DATAEND]; ++off) w.push_back(md_datw(rec, off)[0]);
    return w;
  }

  // Builds the words of a 36000 record: two leading words, then one word per entry with the flag
  // in the high half and the member's position in the low half. Four entries give 0x00010000,
  // 0x00050000 and four more words; the entry {2, 1} becomes 0x00010002.
  std::vector<int32_t> flagrec(const std::vector<std::pair<int32_t, int32_t>>& entries) {
    std::vector<int32_t> w = {
        static_cast<int32_t>(1u << 16),
        static_cast<int32_t>(static_cast<uint32_t>(entries.size() + 1) << 16)};
    for (auto [pos, flag] : entries)
      w.push_back(
          static_cast<int32_t>((static_cast<uint32_t>(flag) << 16) | static_cast<uint32_t>(pos)));
    return w;
  }
  // The search supplies the length `n`, which sizes the buffer for the read. Without a record `n`
  // stays 0 and the result is empty.
  std::vector<int32_t> read36000(const ELEM_REF& e) {
    int32_t f = 0, n = 0, fs = 0, st = 0;
    el_findsub(e, 36000, 0, f, n, fs, st);
    std::vector<int32_t> w(static_cast<std::size_t>(n));
    int32_t nread = 0;
    if (n > 0) el_propget(e, 36000, 0, n, 0, f, w.data(), nread, st);
    return w;
  }
};

}  // namespace

TEST(CopyMap, FirstCopyWinsAndTheMapGrows) {
  blkall();
  int32_t st = 0;
  // Starts with values no search should leave behind: a miss has to overwrite them with offset 0.
  ELEM_REF found{9, 9};
  mf_vsetgrow(ELEM_REF{1, 2}, ELEM_REF{3, 4}, st);
  EXPECT_EQ(st, 0);
  mf_vsetfind(ELEM_REF{1, 2}, found);
  EXPECT_EQ(found.off, 0) << "no map, nothing recorded";
  mf_vsetinit(1, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(mf_vsmap.capacity, 8192);
  // 600 entries outgrow the first capacity. The expected sizes fit entries of 16 units: 8192 holds
  // 512 and 9216 holds 576, so the 601 entries end up in 10240.
  for (int32_t i = 1; i <= 600; ++i) {
    mf_vsetgrow(ELEM_REF{1, i}, ELEM_REF{2, 1000 + i}, st);
    ASSERT_EQ(st, 0);
  }
  // The same source once more with another copy. It is stored as entry 601, yet a search still
  // returns the earlier copy 1007, not 5.
  mf_vsetgrow(ELEM_REF{1, 7}, ELEM_REF{2, 5}, st);
  EXPECT_EQ(mf_vsmap.count, 601);
  EXPECT_EQ(mf_vsmap.capacity, 8192 + 2 * 1024);
  mf_vsetfind(ELEM_REF{1, 7}, found);
  EXPECT_EQ(found.off, 1007) << "the first copy";
  mf_vsetfind(ELEM_REF{1, 600}, found);
  EXPECT_EQ(found.off, 1600);
  // Offset 7 is recorded, but under model 1, so the same offset in model 2 has to miss.
  mf_vsetfind(ELEM_REF{2, 7}, found);
  EXPECT_EQ(found.off, 0) << "both words of the source must match";
  // A second init keeps the map; a relinking pass of another mode leaves it.
  mf_vsetinit(6, st);
  EXPECT_EQ(mf_vsmap.count, 601);
  mf_vsetmain(6, st);
  EXPECT_NE(mf_vsmap.entries, nullptr);
  EXPECT_EQ(mf_vsmap.count, 601);
  // The second init did not replace the mode either. The mode of the first one decides which
  // relinking pass uses up the map.
  EXPECT_EQ(mf_vsmap.mode, 1);
}

// A mirror reverses the sense of rotation: an angle that ran from the first line to the second now
// runs from the second to the first. The mirrored copy must therefore exchange its two members,
// while the plain copy keeps their order.
TEST_F(Relink, AngleDimensionPlainAndMirrored) {
  ELEM_REF l1 = line(0, 0, 2, 0), l2 = line(0, 0, 0, 2);
  ELEM_REF dim = mk(3015, 8, {0.0});
  const ELEM_REF pair[2] = {l1, l2};
  int32_t st = 0;
  el_linkvset(3, 0, dim, 2, 0, pair, st);
  ASSERT_EQ(st, 0);
  el_set34010(dim, 1, 2, st);
  // Taken after the relation and its values are in place, so the comparison covers them too.
  const std::vector<int32_t> before = snapshot(h);
  for (int32_t mode : {1, 6}) {
    const std::vector<ELEM_REF> c = copy(mode, {l1, l2, dim});
    // `c` follows the order of the source list: the copies of `l1` and `l2`, then that of the
    // dimension.
    const std::vector<int32_t> want = mode == 1 ? std::vector<int32_t>{c[0].off, c[1].off}
                                                : std::vector<int32_t>{c[1].off, c[0].off};
    EXPECT_EQ(list(c[2], 34001, 0), want) << mode;
    // The way back from the line holds one dimension: the copies of the first round are still in
    // the target but belong to other lines.
    EXPECT_EQ(list(c[0], 34000, 0), (std::vector<int32_t>{c[2].off}));
    int32_t a = 0, b = 0;
    el_get34010(c[2], a, b, st);
    EXPECT_EQ(st, 0);
    // The values turn round together with the list. Read by position, the copy of `l1` still goes
    // with 1 and that of `l2` with 2.
    EXPECT_EQ(a, mode == 1 ? 1 : 2);
    EXPECT_EQ(b, mode == 1 ? 2 : 1);
    EXPECT_EQ(el_getbit9(c[2]), 1);
    EXPECT_EQ(snapshot(h), before) << "the source is unchanged";
  }
}

// Flags 1 and 2 tell in which direction a loop runs through a member. Mirroring exchanges them for
// the circle, whose run reverses, and leaves those of the line. The circle stands in two entries,
// and each must change once: a second exchange would bring back the old flag.
TEST_F(Relink, AreaFillLoopFlagsFlipExactlyOnce) {
  ELEM_REF ln = line(0, 0, 1, 0);
  ELEM_REF circ = mk(3, 0, {0.0, 0.0, 1.0, 0.0, 2 * kPi});
  ELEM_REF fill = raw(3025, 1, {0.0});
  const ELEM_REF parts[2] = {ln, circ};
  int32_t st = 0;
  el_linkvset(3, 20, fill, 2, 0, parts, st);
  ASSERT_EQ(st, 0);
  // Position 1 is the line and position 2 the circle, each with both flags, so an exchange at the
  // wrong position would show.
  const std::vector<int32_t> w = flagrec({{1, 1}, {2, 1}, {2, 2}, {1, 2}});
  el_putsub(fill, 36000, 0, 3, static_cast<int32_t>(w.size()), w.data(), st);
  const std::vector<int32_t> before = snapshot(h);
  std::vector<ELEM_REF> c = copy(1, {ln, circ, fill});
  EXPECT_EQ(read36000(c[2]), w);
  EXPECT_EQ(list(c[2], 34001, 20), (std::vector<int32_t>{c[0].off, c[1].off}));
  c = copy(6, {ln, circ, fill});
  // The entries keep their places. Just the circle's flags change: {2, 1} to {2, 2} and {2, 2} to
  // {2, 1}.
  EXPECT_EQ(read36000(c[2]), flagrec({{1, 1}, {2, 2}, {2, 1}, {1, 2}}));
  EXPECT_EQ(el_getbit9(c[2]), 1);
  EXPECT_EQ(snapshot(h), before);
  // Copied without the circle, the fill's copy stays unrelated.
  c = copy(1, {ln, fill});
  EXPECT_TRUE(list(c[1], 34001, 20).empty());
  EXPECT_TRUE(read36000(c[1]).empty());
}

// Unlike the angle dimension, the mirrored copy keeps the order of its members, and the circle's
// side value changes instead. The line's value stays as it is.
TEST_F(Relink, SideValuesOfMeasuringElementsSwapOnlyOneAndTwo) {
  ELEM_REF circ = mk(3, 0, {0.0, 0.0, 1.0, 0.0, 2 * kPi});
  ELEM_REF ln = line(0, 0, 1, 0);
  ELEM_REF side = raw(3500, 8, {0.0});
  const ELEM_REF two[2] = {circ, ln};
  int32_t st = 0;
  el_linkvset(3, 1, side, 2, 0, two, st);
  ASSERT_EQ(st, 0);
  struct Row {
    int32_t mode, a, b, wa, wb;
  };
  // Mode, the two values set on the source, then the two expected on the copy. Mirrored, (1, 1)
  // becomes (2, 1) and (2, 3) becomes (1, 3).
  const Row rows[] = {{1, 1, 1, 1, 1}, {6, 1, 1, 2, 1}, {6, 2, 3, 1, 3}};
  for (const Row& r : rows) {
    // Changes the source itself for each row, before it is copied.
    el_set34010(side, r.a, r.b, st);
    const std::vector<ELEM_REF> c = copy(r.mode, {circ, ln, side});
    int32_t a = 0, b = 0;
    el_get34010(c[2], a, b, st);
    EXPECT_EQ(a, r.wa) << r.mode << " " << r.a;
    EXPECT_EQ(b, r.wb) << r.mode << " " << r.b;
    EXPECT_EQ(list(c[2], 34001, 1), (std::vector<int32_t>{c[0].off, c[1].off}));
  }
}

TEST_F(Relink, AHiddenLineSetIsRecreatedUnderItsOwnerNumber) {
  ELEM_REF a = line(0, 0, 1, 0), b = line(0, 0, 0, 1);
  ELEM_REF set = raw(3025, 0, {0.0});
  const ELEM_REF members[2] = {a, b};
  int32_t st = 0;
  el_linkvset(3, 60, set, 2, 0, members, st);
  ASSERT_EQ(st, 0);
  // A name of 20 characters filled up with blanks, then the end mark. "OLD" differs from the name
  // expected on the copy, so a name merely carried over would fail.
  TEXT16 nm[21];
  for (int i = 0; i < 20; ++i) nm[i] = TEXT16::of(i < 3 ? "OLD"[i] : ' ');
  nm[20] = TX_END;
  el_vssetname(set, nm, st);
  // The set itself is not in the list. Its copy comes from the relinking, which reaches it through
  // the two members, and is found below through the first of them.
  const std::vector<ELEM_REF> c = copy(1, {a, b});
  ELEM_REF hc{0, 0};
  ASSERT_EQ(el_vsref(c[0], hc), 1);
  EXPECT_EQ(md_recaddr(hc.hdl), md_recaddr(h2)) << "a copy of its own in the target";
  EXPECT_EQ(list(hc, 34001, 60), (std::vector<int32_t>{c[0].off, c[1].off}));
  EXPECT_EQ(el_getbit27(hc), 1);
  EXPECT_EQ(el_getbit9(hc), 1);
  TEXT16 got[21] = {};
  el_vsgetname(hc, got, st);
  std::string name;
  for (int i = 0; i < 20 && !got[i].is_end(); ++i)
    name.push_back(static_cast<char>(got[i].value()));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  EXPECT_EQ(name, "HLR-" + std::to_string(el_hdrc(hc)[EH_OWNER]));
}

TEST_F(Relink, APlacedMirroredCopyEndToEnd) {
  // Two lines with an angle dimension, an arc: placed at (5, 1) turned by 90 degrees, and
  // mirrored about the placed x axis.
  ELEM_REF l1 = line(0, 0, 2, 0), l2 = line(0, 0, 0, 2);
  ELEM_REF arc = mk(3, 0, {0.0, 0.0, 1.0, 0.0, kPi / 2});
  ELEM_REF dim = mk(3015, 8, {0.0});
  const ELEM_REF pair[2] = {l1, l2};
  int32_t st = 0;
  el_linkvset(3, 0, dim, 2, 0, pair, st);
  el_set34010(dim, 1, 2, st);
  const double identity[5] = {0, 0, 1, 0, 1}, par[3] = {5.0, 1.0, kPi / 2};
  double m[6];
  // Operation 1 carries the identity frame onto the frame at (5, 1) with direction 90 degrees.
  mf_openel4(1, identity, par, m, st);
  double mirror[7];
  mf_mirrec(5.0, 1.0, kPi / 2, mirror);
  const std::vector<int32_t> before = snapshot(h);
  md_select(h2);
  mf_vsetinit(6, st);
  std::vector<ELEM_REF> c;
  const double params[4] = {1.0, kPi / 2, 0.0, 0.0};
  for (const ELEM_REF& e : {l1, l2, arc, dim}) {
    ELEM_REF k{0, 0}, r{0, 0};
    el_copyrec(2, e, k, st);
    ASSERT_EQ(st, 0);
    // The order matters, as the mirror line is given in placed coordinates. The line end (2, 0) is
    // placed at (5, 3), on the mirror line, and stays there; mirrored first it would become (8, 0)
    // and be placed at (5, 9).
    mf_xfelement(11000, 0, params, m, k, r, st);
    mf_openel2(mirror, k, st);
    c.push_back(k);
  }
  mf_vsetmain(6, st);
  EXPECT_EQ(st, 0);
  md_select(h);
  // Placed: (x, y) -> (5 - y, 1 + x); mirrored about the vertical through (5, 1): x -> 10 - x.
  auto place = [](double x, double y, double* p) {
    p[0] = 10.0 - (5.0 - y);
    p[1] = 1.0 + x;
  };
  double sp[3], ep[3], t0[3], t1[3], w[2];
  el_geom(c[0], sp, ep, t0, t1, st);
  place(0, 0, w);
  expect_near2(sp, w, 1e-9, "line start");
  place(2, 0, w);
  expect_near2(ep, w, 1e-9, "line end");
  // The arc comes out in the first quadrant around (5, 1), from (6, 1) to (5, 2): the mirror
  // reverses its run, so it starts at the image of its old end.
  el_geom(c[2], sp, ep, t0, t1, st);
  place(0, 1, w);
  expect_near2(sp, w, 1e-9, "arc start");
  place(1, 0, w);
  expect_near2(ep, w, 1e-9, "arc end");
  EXPECT_EQ(list(c[3], 34001, 0), (std::vector<int32_t>{c[1].off, c[0].off}));
  int32_t a = 0, b = 0;
  el_get34010(c[3], a, b, st);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(snapshot(h), before);
}

TEST_F(Relink, ACopiedMainDocumentJoinsTheTargetsMain) {
  auto name = [](const ELEM_REF& e, const std::string& s) {
    std::vector<TEXT16> t(s.size() + 2, TX_END);
    for (std::size_t i = 0; i < s.size(); ++i) t[i] = TEXT16::of(static_cast<uint16_t>(s[i]));
    // Two characters fill a word, and (size + 2) / 2 words leave room for at least one zero after
    // them: "main" takes three words, the last one zero.
    const int32_t words = static_cast<int32_t>((s.size() + 2) / 2);
    std::vector<int32_t> w(static_cast<std::size_t>(words), 0);
    std::memcpy(w.data(), t.data(), 2 * s.size());
    int32_t f = 0, n = 0, fs = 0, st = 0;
    // A name that is already there is replaced; otherwise the record is added.
    if (el_findsub(e, 35000, 0, f, n, fs, st) != 0) {
      el_subset(e, 35000, 0, 3, words, w.data(), st);
    } else {
      el_putsub(e, 35000, 0, 3, words, w.data(), st);
    }
    el_setw4hi(24, e);
  };
  ELEM_REF src = raw(3510, 0, {0.0});
  name(src, "main");
  md_select(h2);
  ELEM_REF mainline = tm_newelem(h2, 2, 0, 5, true);
  ELEM_REF target = tm_newelem(h2, 3510, 0, 0, true);
  // The target's document holds one component and the copy none, so the count stays 1 after the
  // merge.
  tm_addcomp(target, mainline);
  name(target, "main");
  int32_t st = 0;
  mf_vsetinit(1, st);
  ELEM_REF c{0, 0};
  el_copyrec(2, src, c, st);
  ASSERT_EQ(st, 0);
  name(c, "main#1");  // the name the copy gets beside the target's own "main"
  mf_vsetmain(1, st);
  EXPECT_EQ(st, 0);
  // The low half of the type word is 0 in the header of a deleted element.
  EXPECT_EQ(el_hdrc(c)[EH_TYPE] & 0xFFFF, 0) << "the copy was merged and deleted";
  EXPECT_EQ(el_gettype(target), 3510);
  int32_t t = 0, comps = 0, groups = 0;
  el_getmembers(target, t, comps, groups);
  EXPECT_EQ(comps, 1);
  md_select(h);
}

TEST_F(Relink, SymmetricPartnersAndInstanceTiesAreRebuilt) {
  ELEM_REF a = line(0, 0, 1, 0), b = line(0, 0, 0, 1);
  int32_t st = 0;
  // Partners of this kind have no owner: each names the other in its 34000 list, and both
  // directions must be rebuilt.
  el_linkvset(7, 80, a, 1, 0, &b, st);
  ASSERT_EQ(st, 0);
  std::vector<ELEM_REF> c = copy(1, {a, b});
  EXPECT_EQ(list(c[0], 34000, 80), (std::vector<int32_t>{c[1].off}));
  EXPECT_EQ(list(c[1], 34000, 80), (std::vector<int32_t>{c[0].off}));
  // An element tied to an instance through 34001/50 (its list ends with the instance) is
  // copied with it, its list pointing at the copies.
  ELEM_REF inst = mk(2001, 0, {0, 0, 1, 0, 1, 0});
  ELEM_REF x = line(1, 1, 2, 2);
  ELEM_REF tie = line(3, 3, 4, 4);
  const ELEM_REF two[2] = {x, inst};
  el_linkvset(3, 50, tie, 2, 0, two, st);
  ASSERT_EQ(st, 0);
  for (int32_t mode : {1, 6}) {
    // `tie` is left out of the list on purpose. The relinking has to make its copy, which is then
    // reached through the instance's copy.
    c = copy(mode, {inst, x});
    const std::vector<int32_t> ties = list(c[0], 34000, 50);
    ASSERT_EQ(ties.size(), 1u) << mode;
    const ELEM_REF tc{c[0].hdl, ties[0]};
    EXPECT_EQ(list(tc, 34001, 50), (std::vector<int32_t>{c[1].off, c[0].off}));
    // The tie's copy carries bit 9 only when mirrored, whereas the copied dimension above has it
    // in both modes.
    EXPECT_EQ(el_getbit9(tc), mode == 6 ? 1 : 0);
  }
}

// A dimension copied into another model, whose copy's text starts without records: the
// relinking gives that text the source text's sub-type, its expression record (300/0) and,
// for a named value, its value record (100/0).
TEST_F(Relink, ADimensionCopyKeepsItsTextsRecords) {
  ELEM_REF l1 = line(0, 0, 2, 0), l2 = line(0, 0, 0, 2);
  ELEM_REF dim = mk(3015, 0, {0.0, 0.0});
  // A named-value note (made as a plain text: the main view keeps no list of notes).
  ELEM_REF txt = text(0, 1, 1, u"d1");
  el_setsubtype(51, txt);
  // The dimension keeps the offset of its text as an integer value, so the copy has to be pointed
  // at its own text further down.
  el_putints(dim, 1, 0, &txt.off);
  const ELEM_REF pair[2] = {l1, l2};
  int32_t st = 0;
  el_linkvset(3, 0, dim, 2, 0, pair, st);
  ASSERT_EQ(st, 0);
  const int32_t expr[3] = {0x00410042, 0x00430000, 0};
  el_putsub(txt, 300, 0, 7, 3, expr, st);
  ASSERT_EQ(st, 0);
  const double value = 12.5;
  el_putsub_v(txt, 100, 0, 6, 2, &value, st);
  ASSERT_EQ(st, 0);

  md_select(h2);
  mf_vsetinit(1, st);
  ASSERT_EQ(st, 0);
  ELEM_REF c[4] = {};
  const ELEM_REF src[4] = {l1, l2, dim, txt};
  for (int i = 0; i < 4; ++i) {
    el_copyrec(2, src[i], c[i], st);
    ASSERT_EQ(st, 0);
  }
  // The copy's own text: a plain note without the records.
  const ELEM_REF ct = c[3];
  el_putints(c[2], 1, 0, &ct.off);
  el_setsubtype(50, ct);
  // Both records came along with the copy. They are cut so that whatever is found after the
  // relinking was put there by it.
  for (int32_t code : {300, 100}) {
    el_subcut(ct, code, 0, 0, -1, st);
    ASSERT_EQ(st, 0);
  }
  int32_t f = 0, n = 0, fs = 0;
  ASSERT_EQ(el_findsub(ct, 300, 0, f, n, fs, st), 0);
  ASSERT_EQ(el_findsub(ct, 100, 0, f, n, fs, st), 0);
  mf_vsetmain(1, st);
  EXPECT_EQ(st, 0);
  md_select(h);

  EXPECT_EQ(list(c[2], 34001, 0), (std::vector<int32_t>{c[0].off, c[1].off}));
  EXPECT_EQ(el_getsubtype(ct), 51);
  int32_t got[3] = {}, nread = 0;
  el_propget(ct, 300, 0, 3, 0, f, got, nread, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(f, 7);
  EXPECT_EQ(std::vector<int32_t>(got, got + nread), std::vector<int32_t>(expr, expr + 3));
  double v = 0;
  el_propget_v(ct, 100, 0, 2, 0, f, &v, nread, st);
  EXPECT_EQ(st, 0);
  // Lengths count 32-bit words, so one double reads as 2.
  EXPECT_EQ(nread, 2);
  EXPECT_EQ(v, 12.5);
}
