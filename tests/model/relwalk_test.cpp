// The related-element walk: the change walk through named-dependency groups (on change
// and on deletion), name lists, the name directory and the placeholder element.
#include <cstring>
#include <string>
#include <vector>

#include "model/dsubtext.h"
#include "model/elarray.h"
#include "model/usecount.h"
#include "model/walkrels.h"
#include "modelfile/mfstore.h"
#include "support/elstore_fixture.h"

namespace {

class RelWalk : public ElStore {
 protected:
  void SetUp() override {
    ElStore::SetUp();
    mf_deptrack = 0;
  }
  void TearDown() override { mf_deptrack = 0; }

  // A record with a sectioned data block (room for member tables and data sub-records).
  ELEM_REF rec(int32_t type, int32_t sub = 0) {
    ELEM_REF r = tm_newelem(h, type, sub, 0);
    tm_sectioned(r, 0, 4);
    return r;
  }
  // Gives e a change flag (value block (2, 0) holding one value) with the value v.
  void flag(const ELEM_REF& e, int32_t v = 0) {
    int32_t st = 0;
    mf_upg_tbl(e, 2, 0, 0, 3, 1, &v, st);
    ASSERT_EQ(st, 0);
  }
  int32_t flagval(const ELEM_REF& e) {
    int32_t k = 0, f = 0, c = 0, v = -7, st = 0;
    el_getvals(e, 2, 0, k, f, c, &v, 1, st);
    return st == 0 && c == 1 ? v : -7;
  }
  // A data sub-record holding a byte string: byte count, then the bytes.
  void text(const ELEM_REF& e, int32_t code, const std::string& bytes) {
    std::vector<int32_t> w(1 + (bytes.size() + 3) / 4, 0);
    w[0] = static_cast<int32_t>(bytes.size());
    std::memcpy(w.data() + 1, bytes.data(), bytes.size());
    int32_t st = 0;
    mf_upg_tbl(e, code, 0, 0, 3, static_cast<int32_t>(w.size()), w.data(), st);
    ASSERT_EQ(st, 0);
  }
  // A 12-character name field from a shorter text, padded with pad.
  static std::string nm(const std::string& s, char pad = ' ') {
    std::string r = s;
    r.resize(EL_NAMELEN, pad);
    return r;
  }
  // A name directory: the offsets first, then the names.
  void directory(const ELEM_REF& w, const std::vector<std::pair<int32_t, std::string>>& ents) {
    std::string b;
    for (const auto& e : ents) b.append(reinterpret_cast<const char*>(&e.first), 4);
    for (const auto& e : ents) b += nm(e.second);
    text(w, 201, b);
  }
  // Adds a member-table entry of list kind key to owner o and links the members in order.
  void members(const ELEM_REF& o, int32_t key, const std::vector<ELEM_REF>& ms) {
    int32_t hint[2] = {0, 0}, st = 0;
    mf_strvprec(-1, o, key, 0, hint, st);
    ASSERT_EQ(st, 0);
    for (const ELEM_REF& m : ms) {
      int32_t link[5] = {o.hdl, o.off, key, -1, 0};
      mf_upg_view(1, m, link, st);
      ASSERT_EQ(st, 0);
    }
  }
  // Links e at the end of owner's member list of kind 2 (made when missing).
  void own(const ELEM_REF& e, const ELEM_REF& owner) {
    int32_t index = 0, count = 0, st = 0;
    if (el_tabfind(1, owner, 2, index, count) == 0) members(owner, 2, {});
    int32_t link[5] = {owner.hdl, owner.off, 2, -1, 0};
    mf_upg_view(1, e, link, st);
    ASSERT_EQ(st, 0);
  }
  // A named-dependency group over comps, owned by y; follow sets its flag 1.
  ELEM_REF group(const ELEM_REF& y, const std::vector<ELEM_REF>& cs, bool follow = false) {
    ELEM_REF r = tm_newelem(h, 3010, 50, 0);
    for (const ELEM_REF& c : cs) tm_addcomp(r, c);
    own(r, y);
    el_hdrw(r)[EH_COLR] |= follow ? 1 : 0;
    el_hdrw(r)[EH_COLR] |= 1 << 5;  // flag 6: the change notice starts the walk
    return r;
  }
  // The placeholder: first member of list kind 1 of the element of root entry 17.
  ELEM_REF placeholder() {
    ELEM_REF x = rec(20100);
    ELEM_REF v = tm_newelem(h, 3, 0, 1);
    members(x, 1, {v});
    int32_t st = 0;
    md_setrootent(1, 18, root, x, 0, st);
    EXPECT_EQ(st, 0);
    return v;
  }
  std::vector<int32_t> brefs(const ELEM_REF& e) {
    std::vector<int32_t> v;
    const int32_t* hd = el_hdrc(e);
    if (hd[EH_BREF] == 0) return v;
    const int32_t* b = md_datw(md_recptr(e.hdl), hd[EH_BREF]);
    for (int32_t k = 2; k < b[0]; ++k) v.push_back(b[k]);
    return v;
  }
};

TEST_F(RelWalk, DeletionHandsTheGroupPlaceToThePlaceholder) {
  ELEM_REF v = placeholder();
  ELEM_REF a = line(), e = line(), b = line();
  ELEM_REF y = rec(20100);
  flag(y);
  ELEM_REF r = group(y, {a, e, b});
  mf_deptrack = 1;
  int32_t st = -1;
  el_delete(e, st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(alive(e));
  EXPECT_EQ(comps(r), (std::vector<int32_t>{a.off, v.off, b.off})) << "same position";
  EXPECT_EQ(brefs(v), std::vector<int32_t>{r.off});
  EXPECT_EQ(brefs(a), std::vector<int32_t>{r.off});
  EXPECT_EQ(flagval(y), 1) << "the group's owner is flagged as changed";
  EXPECT_EQ(check(), "");
}

TEST_F(RelWalk, ChangeWalkFlagsOwnersOnlyForNamedDependencyGroups) {
  ELEM_REF e = line();
  ELEM_REF y1 = rec(20100), y2 = rec(20100), yo = rec(20100);
  flag(y1);
  flag(y2);
  flag(yo);
  group(y1, {e});
  group(y2, {e});
  // A group of another sub-type naming e is not followed.
  ELEM_REF other = tm_newelem(h, 3010, 1, 0);
  tm_addcomp(other, e);
  own(other, yo);
  int32_t st = -1;
  el_walkrels(1, e, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(flagval(y1), 1);
  EXPECT_EQ(flagval(y2), 1);
  EXPECT_EQ(flagval(yo), 0);
  // Not a deletion: the components stay.
  ELEM_REF lone = line();
  el_walkrels(1, lone, st);
  EXPECT_EQ(st, 0) << "an element no group names";
  EXPECT_EQ(check(), "");
}

TEST_F(RelWalk, FailingChangeFlagStopsBeforeTheNextGroup) {
  ELEM_REF e = line();
  ELEM_REF y1 = rec(20100), y2 = rec(20100);
  flag(y2);  // y1 has no change flag
  ELEM_REF g[2] = {group(y1, {e}), group(y2, {e})};
  int32_t fail = -1;
  el_walkgrp50(1, e, 2, g, fail);
  EXPECT_EQ(fail, 99);
  EXPECT_EQ(flagval(y2), 0) << "the second group is not reached";
  int32_t st = -1;
  el_walkrels(1, e, st);
  EXPECT_EQ(st, 1);
  // Nothing happens for offset 0 or count 0.
  el_walkgrp50(1, ELEM_REF{h, 0}, 2, g, fail);
  EXPECT_EQ(fail, 0);
  el_walkgrp50(1, e, 0, g, fail);
  EXPECT_EQ(fail, 0);
}

// Owner Y of a group, its owner P, P's owner Q with a kind-301 member list holding the
// name directory W, and three named elements.
class NamedDeps : public RelWalk {
 protected:
  ELEM_REF q, p, y, w, t1, t2, t3;
  void SetUp() override {
    RelWalk::SetUp();
    q = rec(20100);
    p = rec(20100);
    y = rec(20100);
    own(p, q);
    own(y, p);
    flag(y);
    t1 = rec(20100);
    t2 = rec(20100);
    t3 = rec(20100);
    for (const ELEM_REF& t : {t1, t2, t3}) flag(t);
    ELEM_REF decoy = tm_newelem(h, 20102, 0, 0);
    w = rec(20101);
    members(q, 301, {decoy, w});
    directory(w, {{t1.off, "ALPHA"}, {t2.off, "Beta"}, {t3.off, "GAMMA12345AB"}});
  }
};

TEST_F(NamedDeps, NameDirectoryLookUps) {
  struct Case {
    std::string given;  // 12 characters
    int32_t status;
    int32_t which;  // 1-3 the element found, 0 none
  } cases[] = {
      {nm("alpha"), 0, 1}, {nm("ALPHA", '\0'), 0, 1}, {nm("aLpHa"), 0, 1},
      {nm("BETA"), 0, 2},  {nm("beta", '\0'), 0, 2},  {"gamma12345ab", 0, 3},
      {nm("GAMMA"), 4, 0}, {nm("ALPH"), 4, 0},        {nm("ALPHAX"), 4, 0},
      {nm(""), 4, 0},
  };
  const ELEM_REF ts[4] = {{0, 0}, t1, t2, t3};
  for (const Case& c : cases) {
    char name[EL_NAMELEN];
    std::memcpy(name, c.given.data(), EL_NAMELEN);
    ELEM_REF z{9, 9};
    int32_t st = -1;
    el_namedir(2, w, name, z, st);
    EXPECT_EQ(st, c.status) << c.given;
    EXPECT_EQ(z.off, ts[c.which].off) << c.given;
    if (c.which != 0) {
      EXPECT_EQ(z.hdl, w.hdl);
    }
  }
  char name[EL_NAMELEN + 1] = {};
  ELEM_REF z = t2;
  int32_t st = -1;
  el_namedir(1, w, name, z, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string(name, EL_NAMELEN), nm("Beta")) << "mode 1 copies the stored name";
  z = y;
  el_namedir(1, w, name, z, st);
  EXPECT_EQ(st, 5);
  EXPECT_EQ(std::string(name, EL_NAMELEN), nm("")) << "absent: blank-filled";
  el_namedir(3, w, name, z, st);
  EXPECT_EQ(st, 1);
}

TEST_F(NamedDeps, DirectoryIsTheFirst20101OfList301) {
  ELEM_REF ref{9, 9};
  int32_t st = -1;
  el_find20101(q, ref, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ref.off, w.off);
  el_find20101(p, ref, st);
  EXPECT_EQ(st, 1) << "no list of kind 301";
  ELEM_REF q2 = rec(20100);
  members(q2, 301, {});
  el_find20101(q2, ref, st);
  EXPECT_EQ(st, 2) << "an empty list";
  ELEM_REF q3 = rec(20100);
  members(q3, 301, {tm_newelem(h, 20102, 0, 0)});
  el_find20101(q3, ref, st);
  EXPECT_EQ(st, 2) << "no member of type 20101";
  EXPECT_EQ(ref.off, 0);
}

TEST_F(NamedDeps, NameListsAreReadInTwelveCharacterNames) {
  text(y, 171, nm("beta") + nm("alpha") + "XY");  // a partial name is not counted
  int32_t count = -1, st = -1;
  char names[3 * EL_NAMELEN];
  el_namelist(y, count, names, 3, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::string(names, 2 * EL_NAMELEN), nm("beta") + nm("alpha"));
  el_namelist(ELEM_REF{h, 0}, count, names, 3, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(count, 0);
  el_namelist(p, count, names, 3, st);
  EXPECT_EQ(st, 2) << "no name list sub-record";
}

TEST_F(NamedDeps, MarkingFlagsEveryNamedElementInOrder) {
  text(y, 171, nm("gamma12345ab") + nm("alpha", '\0'));
  int32_t st = -1;
  el_marknamed(y, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(flagval(t3), 1);
  EXPECT_EQ(flagval(t1), 1);
  EXPECT_EQ(flagval(t2), 0);
  el_marknamed(ELEM_REF{h, 0}, st);
  EXPECT_EQ(st, 0) << "offset 0";
  EXPECT_EQ(check(), "");
}

TEST_F(NamedDeps, MissingNameStopsAfterTheNamesBeforeIt) {
  text(y, 171, nm("alpha") + nm("delta") + nm("beta"));
  int32_t st = -1;
  el_marknamed(y, st);
  EXPECT_EQ(st, 99);
  EXPECT_EQ(flagval(t1), 1);
  EXPECT_EQ(flagval(t2), 0);
}

TEST_F(NamedDeps, GroupWithFlagOneFollowsTheOwnersNameList) {
  text(y, 171, nm("beta"));
  ELEM_REF e = line();
  group(y, {e}, true);
  ELEM_REF y2 = rec(20100);
  flag(y2);
  own(y2, p);
  text(y2, 171, nm("alpha"));
  group(y2, {e}, false);  // flag 1 clear: its names are not followed
  int32_t st = -1;
  el_walkrels(1, e, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(flagval(y), 1);
  EXPECT_EQ(flagval(t2), 1);
  EXPECT_EQ(flagval(y2), 1);
  EXPECT_EQ(flagval(t1), 0);
  // A name the directory lacks fails the walk (any other failure: 99).
  ELEM_REF y3 = rec(20100);
  flag(y3);
  own(y3, p);
  text(y3, 171, nm("nosuch"));
  ELEM_REF g = group(y3, {e}, true);
  int32_t fail = -1;
  el_walkgrp50(1, e, 1, &g, fail);
  EXPECT_EQ(fail, 99);
}

TEST_F(RelWalk, ComponentPositionsAndPlaceholder) {
  ELEM_REF a = line(), b = line(), c = line();
  ELEM_REF grp = tm_newelem(h, 3010, 50, 0);
  tm_addcomp(grp, a);
  tm_addcomp(grp, b);
  struct Case {
    ELEM_REF r, e;
    int32_t status, pos;
  } cases[] = {
      {grp, a, 0, 0},
      {grp, b, 0, 1},
      {grp, c, 1, -1},
      {a, b, 2, -1},
  };
  for (const Case& k : cases) {
    int32_t pos = -1, st = -1;
    el_comppos(k.r, k.e, pos, st);
    EXPECT_EQ(st, k.status) << k.e.off;
    if (k.status == 0) {
      EXPECT_EQ(pos, k.pos);
    }
  }
  int32_t h2 = tm_newmodel(2);
  ELEM_REF far = tm_newelem(h2, 3, 0, 1);
  md_select(h);
  int32_t pos = -1, st = -1;
  el_comppos(grp, far, pos, st);
  EXPECT_EQ(st, 3);
  el_comppos(ELEM_REF{0, grp.off}, ELEM_REF{h, b.off}, pos, st);
  EXPECT_EQ(st, 0) << "handle 0 counts as the current model";
  EXPECT_EQ(pos, 1);
  ELEM_REF v{9, 9};
  el_placeholder(0, v, st);
  EXPECT_EQ(st, 1) << "no root entry 17";
  ELEM_REF ph = placeholder();
  el_placeholder(0, v, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(v.off, ph.off);
  EXPECT_EQ(v.hdl, h) << "handle 0 becomes the current handle";
}

TEST_F(RelWalk, DeletionWithoutPlaceholderKeepsTheGroupWhole) {
  ELEM_REF a = line(), e = line();
  ELEM_REF y = rec(20100);
  flag(y);
  ELEM_REF r = group(y, {a, e});
  mf_deptrack = 1;
  int32_t fail = -1;
  el_walkgrp50(3, e, 1, &r, fail);
  EXPECT_EQ(fail, 0);
  EXPECT_EQ(comps(r), (std::vector<int32_t>{a.off, e.off}));
  EXPECT_EQ(flagval(y), 1);
  EXPECT_EQ(check(), "");
}

}  // namespace
