// Moving an element out of its view's element table into another view's: at the end of a
// named view (mode 1), or beside another element whose view it takes (modes 2 and 3).
#include "model/elmove.h"

#include <vector>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "modelfile/mfstore.h"
#include "support/elstore_fixture.h"

namespace {

constexpr int32_t kList = 6;  // the member list of the two views

class ElMove : public ElStore {
 protected:
  ELEM_REF va{0, 0}, vb{0, 0};
  void SetUp() override {
    ElStore::SetUp();
    va = owner();
    vb = owner();
  }
  ELEM_REF owner() {
    ELEM_REF r = tm_newelem(h, 20601, 0, 0);
    tm_sectioned(r, 0, 4);
    int32_t hint[2] = {0, 0}, st = 0;
    mf_strvprec(-1, r, kList, 1, hint, st);
    EXPECT_EQ(st, 0);
    return r;
  }
  ELEM_REF member(const ELEM_REF& o) {
    int32_t d[8] = {3, 0, 1, 0, 0, 0, 0, 0}, idx = 0, st = 0;
    ELEM_REF e{0, 0};
    el_create(d, 1, e, idx, st);
    int32_t l[5] = {o.hdl, o.off, kList, -1, 0};
    mf_upg_view(1, e, l, st);
    EXPECT_EQ(st, 0);
    return e;
  }
  // The view's table from its first element along the next links, checked against the
  // previous links on the way.
  std::vector<int32_t> chain(const ELEM_REF& o) {
    int32_t index = 0, count = 0;
    const int32_t pos = el_tabfind(1, o, kList, index, count);
    if (pos == 0) return {-1};
    int32_t ent[ME_WORDS];
    el_getwords(o, ME_WORDS, pos, ent);
    std::vector<int32_t> out;
    int32_t prev = o.off;
    for (int32_t e = ent[ME_FIRST]; e != 0 && e != o.off && out.size() < 50;) {
      const int32_t* hd = el_hdrc(ELEM_REF{h, e});
      EXPECT_EQ(hd[EH_PREV], prev) << e;
      EXPECT_EQ(hd[EH_OWNER], o.off) << e;
      out.push_back(e);
      prev = e;
      e = hd[EH_NEXT];
    }
    if (!out.empty()) {
      EXPECT_EQ(ent[ME_LAST], out.back());
    }
    return out;
  }
};

TEST_F(ElMove, ModeOneGoesToTheEndOfTheNamedView) {
  const ELEM_REF a1 = member(va), a2 = member(va), b1 = member(vb);
  const int32_t t[4] = {h, vb.off, kList, -1};
  int32_t st = -1;
  el_moveview(1, a1, t, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(chain(va), std::vector<int32_t>{a2.off});
  EXPECT_EQ(chain(vb), (std::vector<int32_t>{b1.off, a1.off}));
}

TEST_F(ElMove, ModesTwoAndThreeTakeTheViewOfAnotherElement) {
  const ELEM_REF a1 = member(va), a2 = member(va), a3 = member(va);
  const ELEM_REF b1 = member(vb), b2 = member(vb);
  int32_t st = -1;
  const int32_t after[2] = {h, b1.off};
  el_moveview(2, a1, after, st);  // just after b1
  EXPECT_EQ(st, 0);
  EXPECT_EQ(chain(vb), (std::vector<int32_t>{b1.off, a1.off, b2.off}));
  const int32_t before[2] = {h, b1.off};
  el_moveview(3, a3, before, st);  // just before b1: the new first
  EXPECT_EQ(st, 0);
  EXPECT_EQ(chain(vb), (std::vector<int32_t>{a3.off, b1.off, a1.off, b2.off}));
  const int32_t last[2] = {h, b2.off};
  el_moveview(2, a2, last, st);  // after the last: the new last
  EXPECT_EQ(st, 0);
  EXPECT_EQ(chain(vb), (std::vector<int32_t>{a3.off, b1.off, a1.off, b2.off, a2.off}));
  EXPECT_EQ(chain(va), std::vector<int32_t>{});
  // Back into the first view, before an element of it.
  const ELEM_REF a4 = member(va);
  const int32_t back[2] = {h, a4.off};
  el_moveview(3, b1, back, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(chain(va), (std::vector<int32_t>{b1.off, a4.off}));
  EXPECT_EQ(chain(vb), (std::vector<int32_t>{a3.off, a1.off, b2.off, a2.off}));
}

// A refused move leaves the element where it was.
TEST_F(ElMove, RefusedMovesChangeNothing) {
  const ELEM_REF a1 = member(va), a2 = member(va), b1 = member(vb);
  int32_t d[8] = {3, 0, 1, 0, 0, 0, 0, 0}, idx = 0, st = 0;
  ELEM_REF loose{0, 0};
  el_create(d, 1, loose, idx, st);
  const ELEM_REF noview = owner();  // a record without the table of kind kList + 1
  struct Case {
    const char* what;
    int32_t mode;
    ELEM_REF e;
    std::vector<int32_t> target;
    int32_t status;
  };
  const std::vector<Case> cases = {
      {"an element in no view", 2, loose, {h, b1.off}, 1},
      {"mode 4", 4, a1, {h, b1.off}, 2},
      {"mode 0", 0, a1, {h, vb.off, kList, -1}, 2},
      {"beside itself", 2, a1, {h, a1.off}, 2},
      {"beside an element in no view", 3, a1, {h, loose.off}, 2},
      {"beside nothing", 2, a1, {h, 0}, 2},
      {"beside an element of another model", 2, a1, {h + 1, b1.off}, 2},
      {"a view without the table", 1, a1, {h, noview.off, kList + 1, -1}, 2},
  };
  for (const Case& c : cases) {
    st = -1;
    el_moveview(c.mode, c.e, c.target.data(), st);
    EXPECT_EQ(st, c.status) << c.what;
    EXPECT_EQ(chain(va), (std::vector<int32_t>{a1.off, a2.off})) << c.what;
    EXPECT_EQ(chain(vb), std::vector<int32_t>{b1.off}) << c.what;
    EXPECT_EQ(el_getlink(loose), 0) << c.what;
  }
}

}  // namespace
