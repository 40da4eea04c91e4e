// Element deletion: refusals, member-table unlinking, cascades over components, owning
// groups, relations and view-set dependants, the image release through the companion
// library, and the faults of the relation and view-set lists.
#include <algorithm>
#include <vector>

#include "base/memory.h"
#include "raster/rasreg.h"
#include "support/elstore_fixture.h"

namespace {

class Delete : public ElStore {
 protected:
  ELEM_REF make(int32_t type, int32_t sub, int32_t n) {
    int32_t d[8] = {type, sub, 1, 0, 0, 0, 0, 0};
    ELEM_REF r{0, 0};
    int32_t idx = 0, st = 0;
    el_create(d, n, r, idx, st);
    EXPECT_EQ(st, 0);
    return r;
  }
  void ins(const ELEM_REF& e, std::initializer_list<ELEM_REF> cs) {
    std::vector<ELEM_REF> v(cs);
    int32_t st = 0;
    el_insrels(e, static_cast<int32_t>(v.size()), 1 << 20, v.data(), st);
    ASSERT_EQ(st, 0);
  }
  void entry(int32_t key, int32_t* w) {
    int32_t kind = 0, st = 0;
    el_typeinfo(view, key, kind, w, st);
    ASSERT_EQ(st, 0);
  }
};

TEST_F(Delete, RefusedWithoutChange) {
  int32_t st = 0;
  el_delete(ELEM_REF{h, 0}, st);
  EXPECT_EQ(st, 1);
  ELEM_REF x = line();
  el_delete(x, st);
  EXPECT_EQ(st, 0);
  el_delete(x, st);  // its header is cleared now: no data block
  EXPECT_EQ(st, 1);
  // The root (type 4000) keeps a container of type 3002; any other element it lets go.
  el_delete(vlist, st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(alive(vlist));
  ELEM_REF y = make(3, 0, 1);
  md_setrootent(1, 7, root, y, 0, st);
  el_delete(y, st);
  EXPECT_EQ(st, 0);
  ELEM_REF got{0, 0};
  md_rootent(h, 6, got, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(check(), "");
}

TEST_F(Delete, UnlinkFirstMiddleLastAndOnly) {
  struct Case {
    int32_t n, which;  // list length, 0-based member taken out
    int32_t code, w4;  // w4: -2 stands for the predecessor's offset
  } cases[] = {{3, 0, 1, 0}, {3, 1, 2, -2}, {3, 2, 1, -1}, {1, 0, 1, -1}};
  for (const Case& c : cases) {
    SetUp();
    std::vector<ELEM_REF> m;
    for (int32_t i = 0; i < c.n; ++i) m.push_back(line());
    int32_t st = 0;
    el_relreset(view, st);  // every cursor on its last member
    ELEM_REF x = m[static_cast<std::size_t>(c.which)];
    int32_t code = 0, rec5[5] = {};
    el_unlinktab(x, code, rec5, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(rec5[0], h);
    EXPECT_EQ(rec5[1], view.off);
    EXPECT_EQ(rec5[2], 2);
    EXPECT_EQ(rec5[3], c.w4 == -2 ? m[static_cast<std::size_t>(c.which - 1)].off : c.w4);
    if (c.code == 2) {
      EXPECT_EQ(rec5[4], -1);
    }
    std::vector<ELEM_REF> rest;
    for (int32_t i = 0; i < c.n; ++i)
      if (i != c.which) rest.push_back(m[static_cast<std::size_t>(i)]);
    int32_t w[3] = {};
    entry(2, w);
    EXPECT_EQ(w[0], rest.empty() ? 0 : rest.front().off);
    EXPECT_EQ(w[2], rest.empty() ? 0 : rest.back().off);
    EXPECT_EQ(w[1], rest.empty() ? 0 : rest.back().off);
    el_delete(x, st);
    EXPECT_EQ(check(), "") << c.which;
  }
}

TEST_F(Delete, DeletingMembersKeepsTheListConsistent) {
  std::vector<ELEM_REF> m;
  for (int i = 0; i < 5; ++i) m.push_back(line());
  int32_t st = 0;
  for (int i : {2, 0, 4, 1, 3}) {
    el_delete(m[static_cast<std::size_t>(i)], st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(check(), "") << i;
  }
  int32_t w[3] = {};
  entry(2, w);
  EXPECT_EQ(w[0], 0);
  EXPECT_EQ(w[2], 0);
}

TEST_F(Delete, CompositeTakesItsComponentsDelcompLeavesThem) {
  ELEM_REF a = line(), b = line();
  ELEM_REF comp = line(3010, 0, 0);
  ins(comp, {a, b});
  EXPECT_EQ(check(), "");
  int32_t st = 0;
  el_delete(comp, st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(alive(a));
  EXPECT_FALSE(alive(b));
  EXPECT_EQ(check(), "");
  ELEM_REF c = line(), d = line();
  ELEM_REF comp2 = line(3010, 0, 0);
  ins(comp2, {c, d});
  el_deltree(comp2, st);
  EXPECT_FALSE(alive(comp2));
  EXPECT_TRUE(alive(c));
  EXPECT_TRUE(alive(d));
  EXPECT_EQ(el_hdrc(c)[EH_BREF], 0);
  EXPECT_EQ(check(), "");
}

TEST_F(Delete, ReferencingElementGoesWithItsLastComponentUnlessKept) {
  ELEM_REF a = line(), b = line();
  ELEM_REF g = make(3018, 1, 0), k = make(3018, 1, 0);
  ins(g, {a});
  ins(k, {b});
  int32_t st = 0;
  el_setw2bit(k, 1, 2, st);  // keep flag
  el_delete(a, st);
  EXPECT_FALSE(alive(g));
  el_delete(b, st);
  EXPECT_TRUE(alive(k));
  EXPECT_EQ(comps(k), (std::vector<int32_t>{0}));
  EXPECT_EQ(check(), "");
}

TEST_F(Delete, BackReferencesOfManyReferencingElements) {
  ELEM_REF x = line();
  std::vector<ELEM_REF> gs, others;
  for (int i = 0; i < 6; ++i) {
    gs.push_back(make(3018, 1, 0));
    if (i % 2 == 0) {
      others.push_back(line());
      ins(gs.back(), {x, others.back()});
    } else {
      ins(gs.back(), {x});
    }
  }
  int32_t st = 0;
  el_delete(x, st);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(alive(gs[static_cast<std::size_t>(i)]), i % 2 == 0) << i;
  for (int i = 0; i < 6; i += 2)
    EXPECT_EQ(comps(gs[static_cast<std::size_t>(i)])[0],
              others[static_cast<std::size_t>(i / 2)].off);
  EXPECT_EQ(check(), "");
}

// Deleting a container takes its members with it. A 3100 container keeps two leading
// words before its members; the second one here names a live element that is no member.
TEST_F(Delete, ContainerTakesItsMembersAndOnlyThem) {
  for (int32_t type : {4001, 3102, 3100}) {
    SetUp();
    const int32_t lead = type == 3100 ? 2 : 0;
    ELEM_REF c = make(type, 0, lead);
    ELEM_REF a = make(3, 0, 1), b = make(3, 0, 1), bystander = make(3, 0, 1);
    int32_t st = 0;
    for (const ELEM_REF& m : {a, b}) {
      el_addmember(c, -1, m, st);
      ASSERT_EQ(st, 0) << type;
    }
    if (type == 3100) el_datablk(c)[2 + 1] = bystander.off;
    el_delete(c, st);
    EXPECT_EQ(st, 0) << type;
    EXPECT_FALSE(alive(c)) << type;
    EXPECT_FALSE(alive(a)) << type;
    EXPECT_FALSE(alive(b)) << type;
    EXPECT_TRUE(alive(bystander)) << type;
    EXPECT_EQ(check(), "") << type;
  }
}

// A member word that names no whole header slot (a damaged or crafted model) is passed
// over: the words at the top of the 32-bit range must not wrap round to a header in front
// of the array, whose "deletion" would clear the root's header and put the word on the
// free list.
TEST_F(Delete, ContainerMemberWordsOutsideTheArrayArePassedOver) {
  for (int32_t type : {4001, 3102, 3100})
    for (int32_t bad : {INT32_MAX, INT32_MAX - 11, INT32_MAX - 10, -10, 2}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " word " << bad);
      SetUp();
      const int32_t lead = type == 3100 ? 2 : 0;
      ELEM_REF c = make(type, 0, lead + 2);
      ELEM_REF a = make(3, 0, 1), bystander = make(3, 0, 1);
      int32_t st = 0;
      el_addmember(c, -1, a, st);
      ASSERT_EQ(st, 0);
      int32_t* b = el_datablk(c);
      ASSERT_EQ(b[2 + lead], a.off);
      b[2 + lead + 1] = bad;
      // A word that wrapped round would find the header 8 bytes in front of the array,
      // whose data word is the root's word 4: give that word a value, as a file may.
      el_hdrw(root)[EH_KIND] = 0x00050000;
      const int32_t* rec = md_recptr(h);
      std::vector<int32_t> roothdr(el_hdrp(rec, 1), el_hdrp(rec, 1) + EL_HDRWORDS);
      el_delete(c, st);
      EXPECT_EQ(st, 0);
      EXPECT_FALSE(alive(c));
      EXPECT_FALSE(alive(a));
      EXPECT_TRUE(alive(bystander));
      rec = md_recptr(h);
      EXPECT_EQ(std::vector<int32_t>(el_hdrp(rec, 1), el_hdrp(rec, 1) + EL_HDRWORDS), roothdr);
      // The free list holds the two freed headers and ends at the end mark.
      std::vector<int32_t> chain;
      for (int32_t f = rec[MR_FREE]; f != rec[MR_ELEMEND] && chain.size() < 10;
           f = el_hdrp(rec, f)[EH_NEXT]) {
        chain.push_back(f);
        if (f < 1 || f >= rec[MR_ELEMEND] || (f - 1) % EL_HDRWORDS != 0) break;
      }
      std::sort(chain.begin(), chain.end());
      std::vector<int32_t> freed = {c.off, a.off};
      std::sort(freed.begin(), freed.end());
      EXPECT_EQ(chain, freed);
      EXPECT_EQ(check(), "");
      // The next elements take the freed headers.
      ELEM_REF x = make(3, 0, 1), y = make(3, 0, 1);
      std::vector<int32_t> taken = {x.off, y.off};
      std::sort(taken.begin(), taken.end());
      EXPECT_EQ(taken, freed);
      EXPECT_EQ(check(), "");
    }
}

// Owners of kind 0 (3005, 3007) keep their member lists in six triples (first, last,
// current) and chain the members through header words 9 and 10, the owner standing in
// for the ends. Deleting a member takes it out of its list.
TEST_F(Delete, MemberOfATripleOwnerLeavesItsList) {
  struct Case {
    int32_t otype, which, current;  // 0-based member deleted, member the cursor is on
  } cases[] = {{3005, 0, 0}, {3005, 1, 1}, {3005, 2, 2}, {3007, 1, 2}, {3007, 2, 0}};
  for (const Case& c : cases) {
    SetUp();
    ELEM_REF o = make(c.otype, 0, 18);
    std::vector<ELEM_REF> m;
    for (int i = 0; i < 3; ++i) m.push_back(make(3, 0, 1));
    for (int i = 0; i < 3; ++i) {
      int32_t* w = el_hdrw(m[static_cast<std::size_t>(i)]);
      w[EH_OWNER] = o.off;
      w[EH_PREV] = i == 0 ? o.off : m[static_cast<std::size_t>(i - 1)].off;
      w[EH_NEXT] = i == 2 ? o.off : m[static_cast<std::size_t>(i + 1)].off;
    }
    int32_t* t = el_datablk(o) + 2 + 3;  // triple 1
    t[0] = m[0].off;
    t[1] = m[2].off;
    t[2] = m[static_cast<std::size_t>(c.current)].off;
    const ELEM_REF x = m[static_cast<std::size_t>(c.which)];
    const int32_t prev = el_hdrc(x)[EH_PREV];
    int32_t kind = -1, otype = 0, st = 0;
    ELEM_REF owner{0, 0};
    el_ownerkind(x, kind, owner, otype, st);
    EXPECT_EQ(kind, 0);
    el_delete(x, st);
    EXPECT_EQ(st, 0);
    EXPECT_FALSE(alive(x));
    std::vector<ELEM_REF> rest;
    for (int i = 0; i < 3; ++i)
      if (i != c.which) rest.push_back(m[static_cast<std::size_t>(i)]);
    t = el_datablk(o) + 2 + 3;
    EXPECT_EQ(t[0], rest.front().off) << c.which;
    EXPECT_EQ(t[1], rest.back().off) << c.which;
    EXPECT_EQ(t[2], c.current == c.which ? prev : m[static_cast<std::size_t>(c.current)].off)
        << c.which;
    EXPECT_EQ(el_hdrc(rest.front())[EH_PREV], o.off);
    EXPECT_EQ(el_hdrc(rest.front())[EH_NEXT], rest.back().off);
    EXPECT_EQ(el_hdrc(rest.back())[EH_PREV], rest.front().off);
    EXPECT_EQ(el_hdrc(rest.back())[EH_NEXT], o.off);
    for (int k = 0; k < 18; ++k) {
      if (k < 3 || k > 5) {
        EXPECT_EQ(el_datablk(o)[2 + k], 0) << k;
      }
    }
    EXPECT_EQ(check(), "") << c.which;
  }
}

// A back-reference list or a component list whose length word runs past the end of the
// data array is damage: deletion and detachment refuse it and change nothing.
TEST_F(Delete, DamagedBackReferenceLengthIsRefused) {
  ELEM_REF a = line(), b = line();
  ELEM_REF g = make(3018, 1, 0);
  ins(g, {a, b});
  int32_t* rec = md_recptr(h);
  const int32_t bl = el_hdrc(a)[EH_BREF];
  ASSERT_NE(bl, 0);
  int32_t* lw = md_datw(rec, bl);
  const int32_t good = lw[0];
  lw[0] = rec[MR_DATAEND] - bl + 64;
  int32_t st = 0;
  el_delete(a, st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(alive(a));
  EXPECT_EQ(comps(g), (std::vector<int32_t>{a.off, b.off}));
  lw = md_datw(md_recptr(h), bl);
  lw[0] = good;
  EXPECT_EQ(check(), "");
}

// Every damaged length word of an element's own back-reference list (owner word naming the
// element) is refused before anything is read through it: the element stays, its owner keeps
// it, and the words around the array's end are never reached (AddressSanitizer watches the
// arena's slack in the checked build). The list is the last block of the array, so a length
// one word too long already reaches past the words in use.
TEST_F(Delete, EveryDamagedBackReferenceLengthIsRefused) {
  struct Case {
    const char* what;
    int64_t len;  // the damaged length; relative to the room left when rel is set
    bool rel;
  };
  const Case cases[] = {
      {"zero", 0, false},          {"one", 1, false},
      {"negative", -1, false},     {"most negative", INT32_MIN, false},
      {"largest", INT32_MAX, false}, {"one past the end", 1, true},
      {"past the allocation", 9000, true},
  };
  for (const Case& c : cases) {
    SetUp();
    ELEM_REF a = line(), b = line();
    ELEM_REF g = make(3018, 1, 0);
    ins(g, {a, b});
    // b's list is the last block of the array.
    const int32_t out = el_hdrc(b)[EH_BREF];
    int32_t* rec = md_recptr(h);
    ASSERT_EQ(out + md_datw(rec, out)[0], rec[MR_DATAEND]) << c.what;
    int32_t* lw = md_datw(rec, out);
    const int32_t good = lw[0];
    const int64_t room = rec[MR_DATAEND] - out;
    lw[0] = static_cast<int32_t>(c.rel ? room + c.len : c.len);
    int32_t st = 0;
    el_delete(b, st);
    EXPECT_EQ(st, 1) << c.what;
    EXPECT_TRUE(alive(b)) << c.what;
    EXPECT_EQ(comps(g), (std::vector<int32_t>{a.off, b.off})) << c.what;
    lw = md_datw(md_recptr(h), out);
    lw[0] = good;
    EXPECT_EQ(check(), "") << c.what;
    // Deleting the owner reaches b's list through the component detachment: it is left as
    // it is, and b stays.
    lw[0] = static_cast<int32_t>(c.rel ? room + c.len : c.len);
    el_delete(g, st);
    EXPECT_TRUE(alive(b)) << c.what;
    lw = md_datw(md_recptr(h), out);
    EXPECT_EQ(lw[0], static_cast<int32_t>(c.rel ? room + c.len : c.len)) << c.what;
    EXPECT_EQ(lw[1], b.off) << c.what;
  }
}

TEST_F(Delete, DamagedComponentListLengthIsRefused) {
  ELEM_REF a = line(), b = line();
  ELEM_REF g = make(3018, 1, 0);
  ins(g, {a, b});
  int32_t st = 0;
  const int32_t dl = el_hdrc(g)[EH_DATA];
  int32_t* dw = md_datw(md_recptr(h), dl);
  const int32_t dgood = dw[0];
  dw[0] = md_recptr(h)[MR_DATAEND] - dl + 64;
  el_detachcomp(g, a, st);
  EXPECT_EQ(st, 1);
  dw = md_datw(md_recptr(h), dl);
  EXPECT_EQ(dw[2], a.off);
  EXPECT_EQ(dw[3], b.off);
  dw[0] = dgood;
  EXPECT_EQ(check(), "");
}

TEST_F(Delete, Type17030KeepsComponentsAndResetsTheirSubType) {
  ELEM_REF a = line(3, 2), b = line(3, 2);
  ELEM_REF r1 = make(17030, 0, 0), r2 = make(17030, 0, 0);
  ins(r1, {a, b});
  ins(r2, {b});
  int32_t st = 0;
  el_delete(r1, st);
  EXPECT_TRUE(alive(a));
  EXPECT_TRUE(alive(b));
  EXPECT_EQ(el_getsubtype(a), 0);
  EXPECT_EQ(el_getsubtype(b), 2);  // still referenced by another 17030 of sub-type 0
  EXPECT_EQ(check(), "");
}

TEST_F(Delete, RelationElementDiesWithItsLastRelation) {
  ELEM_REF l = line(), m = line();
  ELEM_REF r = make(3008, 0, 1);
  relate(r, l);
  relate(r, m);
  int32_t st = 0;
  el_delete(l, st);
  EXPECT_TRUE(alive(r));
  EXPECT_EQ(rels(r), (std::vector<int32_t>{m.off, 0}));  // a relation element keeps its slots
  el_delete(m, st);
  EXPECT_FALSE(alive(r));
  PAKDAT(h, 0);
  EXPECT_EQ(check(), "");
}

TEST_F(Delete, UnlinkrelOfARelationElementThatDeletesItselfCorruptsNothing) {
  ELEM_REF l = line();
  ELEM_REF r = make(3008, 0, 1);
  relate(r, l);
  int32_t st = 0;
  el_unlinkrel(r, st);
  EXPECT_EQ(st, -1);
  EXPECT_FALSE(alive(r));
  EXPECT_EQ(rels(l), std::vector<int32_t>{});
  // The first block of the data array (the root's) still names its owner.
  EXPECT_EQ(md_datw(md_recptr(h), 1)[1], 1);
  PAKDAT(h, 0);
  EXPECT_EQ(check(), "");
  ELEM_REF got{0, 0};
  md_rootent(h, 0, got, st);
  EXPECT_EQ(got.off, vlist.off);
}

TEST_F(Delete, RelremoveReportsEmptyOnlyAfterARemoval) {
  ELEM_REF a = line(), b = line(), c = line();
  relate(a, c);
  int32_t st = 0;
  el_relremove(0, a, b, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(rels(a), std::vector<int32_t>{c.off});
  el_unrelate(a, b, st);
  EXPECT_EQ(st, 1);
  el_relremove(0, a, c, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(el_hdrc(a)[EH_REL], 0);
  EXPECT_EQ(check(), "");
}

TEST_F(Delete, ImageHandlesReleasedThroughTheCompanionLibrary) {
  for (int fail_at : {-1, 1}) {
    SetUp();
    ras_hdlmode = 1;
    ELEM_REF img = make(2050, 0, 8);
    int32_t st = 0;
    int32_t blk = ut_getmem(0, 16, &st);
    int32_t* hs = arena_as<int32_t>(static_cast<addr32>(blk));
    for (int k = 0; k < 4; ++k) hs[k] = textlib_new_handle();
    int32_t handles[4] = {hs[0], hs[1], hs[2], hs[3]};
    el_putwords(img, 1, 6, &blk);
    ras_refput(img, blk, RAS_REF_HANDLES);
    ras_curelem = img;
    if (fail_at >= 0) {
      textlib_script(14, 1);
      textlib_script(14, 0);
    }
    el_delete(img, st);
    EXPECT_EQ(st, 0);
    const auto& log = textlib_log();
    ASSERT_EQ(log.size(), fail_at < 0 ? 4u : 2u);
    for (std::size_t k = 0; k < log.size(); ++k) {
      EXPECT_EQ(log[k].ordinal, 14);
      EXPECT_EQ(log[k].words[0], handles[k]);
    }
    if (fail_at < 0) {
      for (int32_t hd : handles) EXPECT_FALSE(textlib_handle_live(hd));
    }
    EXPECT_EQ(arena_block_size(static_cast<addr32>(blk)), 0u);  // freed in every case
    EXPECT_EQ(ras_curelem.off, 0);
    EXPECT_EQ(check(), "");
  }
}

TEST_F(Delete, ImageWordFromTheModelIsNotReleased) {
  ras_hdlmode = 1;
  ELEM_REF img = make(2050, 0, 8);
  int32_t st = 0;
  int32_t blk = ut_getmem(0, 16, &st);
  int32_t* hs = arena_as<int32_t>(static_cast<addr32>(blk));
  for (int k = 0; k < 4; ++k) hs[k] = textlib_new_handle();
  el_putwords(img, 1, 6, &blk);  // a word the raster code did not register
  el_delete(img, st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(textlib_log().empty());
  EXPECT_NE(arena_block_size(static_cast<addr32>(blk)), 0u);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(textlib_handle_live(hs[k]));
  int32_t z = 0;
  rlvmem(&z, blk);
  EXPECT_EQ(check(), "");
}

TEST_F(Delete, SurfaceWithoutIts17010RecordIsStillDeleted) {
  ELEM_REF s = make(12005, 0, 2);
  int32_t st = 0;
  el_delete(s, st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(alive(s));
  EXPECT_EQ(check(), "");
}

TEST_F(Delete, ViewSetDependantsByLinkKind) {
  struct Case {
    int32_t driver_type, kind, dep_sub;
    bool survives;
  } cases[] = {{3, 1, 1, false}, {3, 1, 0, true},  {1002, 4, 0, true},
               {3, 4, 0, false}, {3, 2, 0, false}, {3, 60, 0, true}};
  for (const Case& c : cases) {
    SetUp();
    ELEM_REF drv = c.driver_type == 1002 ? make(1002, 0, 2) : line(c.driver_type, 0);
    ELEM_REF dep = line(3, c.dep_sub);
    int32_t st = 0;
    el_linkvset(3, c.kind, dep, 1, -1, &drv, st);
    ASSERT_EQ(st, 0);
    el_delete(drv, st);
    EXPECT_EQ(alive(dep), c.survives) << c.kind << "/" << c.dep_sub;
    if (c.survives) {
      EXPECT_EQ(el_getbit12(dep), 0);
      EXPECT_TRUE(tm_props(dep).empty());
    }
    EXPECT_EQ(check(), "");
  }
}

TEST_F(Delete, MutualDependantsEndWithoutRunningAway) {
  ELEM_REF a = line(), b = line(), c = line();
  ELEM_REF g = make(3018, 1, 0);
  ins(g, {c});
  int32_t st = 0;
  el_linkvset(3, 2, a, 1, -1, &b, st);
  el_linkvset(3, 2, b, 1, -1, &a, st);
  el_linkvset(3, 2, c, 1, -1, &a, st);
  el_delete(a, st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(alive(a));
  EXPECT_FALSE(alive(b));
  EXPECT_FALSE(alive(c));
  EXPECT_FALSE(alive(g));
  EXPECT_EQ(check(), "");
}

}  // namespace
