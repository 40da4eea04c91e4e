// The update pass: the mode table over a model with accepted, added and temporary
// elements; the purge; the acceptance of a record with its root record and 1006 chain;
// elements that cannot be deleted; the entry of the loaded library.
#include "regen/update.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <set>
#include <vector>

#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/delete.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/member.h"
#include "model/sellist.h"
#include "regen/rgdispatch.h"
#include "support/selmodel.h"

namespace {

// Two main views M0 (current) and M1, each with a chain of one list kind of each element
// kind 1-6: one element accepted, then one added after the mark. Kind 6 holds the
// temporaries.
struct Fixture {
  SelModel m;
  std::set<int32_t> accepted, added, temps;  // element offsets
  std::map<int32_t, std::set<int32_t>> byview;
};

Fixture build() {
  Fixture f;
  SelModel& m = f.m;
  m.kinds = {1, 2, 13, 4, 31, 6};
  m.h = tm_newmodel(3);
  m.root = tm_newelem(m.h, 4000, 0, 20);
  for (int k = 0; k < 2; ++k) m.mains.push_back(sm_owner(m, 20600, 0));
  sm_setroot(m, 0, sm_list(m, m.mains));
  int32_t st = 0;
  for (std::set<int32_t>* into : {&f.accepted, &f.added}) {
    for (int32_t v : m.mains)
      for (int32_t k : m.kinds) {
        int32_t e = sm_member(m, v, k);
        into->insert(e);
        f.byview[v].insert(e);
        if (k == 6) f.temps.insert(e);
      }
    if (into == &f.accepted)
      for (int32_t v : m.mains) el_relreset(ELEM_REF{m.h, v}, st);
  }
  int32_t* rec = md_recptr(m.h);
  rec[MR_MAINVIEW] = m.mains[0];
  rec[MR_AUXVIEW] = rec[MR_VIEWCONT] = rec[MR_VIEWREC] = 0;
  md_select(m.h);
  md_setflagbyte(rec, 1, 0);
  return f;
}

bool alive(int32_t h, int32_t off) {
  const int32_t* rec = md_recptr(h);
  return el_hdrp(rec, off)[EH_DATA] != 0;
}

// Every chain of the view accepted up to its end (word 3 = word 4).
bool accepted_view(const SelModel& m, int32_t v) {
  for (int32_t k : m.kinds) {
    int32_t kind = 0, w[3] = {0, 0, 0}, st = 0;
    el_typeinfo(ELEM_REF{m.h, v}, k, kind, w, st);
    if (st != 0 || w[1] != w[2]) return false;
  }
  return true;
}

class Update : public StoreTest {};

struct ModeCase {
  int32_t mode;
  // what happens in the current view M0 and in the other view M1
  bool abandon;           // M0's added elements go
  bool purge0, purge1;    // kind-6 elements go
  bool accept0, accept1;  // word 3 = word 4 afterwards (after an abandon the chains end at
                          // their marks again)
};

TEST_F(Update, ModeTable) {
  const ModeCase cases[] = {
      {-1, false, false, false, true, false}, {0, true, false, false, true, false},
      {1, false, false, false, true, false},  {2, false, true, false, true, false},
      {3, false, true, true, false, false},   {4, false, true, true, true, true},
      {5, false, true, false, true, false},   {6, false, true, false, false, false},
      {7, false, true, false, true, false},   {99, false, true, false, true, false},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.mode);
    store_start();
    Fixture f = build();
    const SelModel& m = f.m;
    const int32_t depth = ctx_stack.top;
    int32_t mode = c.mode;
    update(&mode);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(ctx_stack.top, depth);
    for (int32_t vi = 0; vi < 2; ++vi) {
      const int32_t v = m.mains[static_cast<size_t>(vi)];
      const bool purge = vi == 0 ? c.purge0 : c.purge1;
      for (int32_t e : f.byview[v]) {
        const bool temp = f.temps.count(e) != 0;
        bool gone = (purge && temp) || (vi == 0 && c.abandon && f.added.count(e) != 0);
        EXPECT_EQ(alive(m.h, e), !gone) << "view " << vi << " element " << e;
      }
      EXPECT_EQ(accepted_view(m, v), vi == 0 ? c.accept0 : c.accept1) << "view " << vi;
    }
    EXPECT_EQ(md_check(m.h), "");
  }
}

// Mode 2 on a model with nothing added and no temporaries leaves it unmodified.
TEST_F(Update, CleanModelStaysUnmodified) {
  SelModel m;
  m.kinds = {1, 2, 13, 4, 31, 6};
  m.h = tm_newmodel(3);
  m.root = tm_newelem(m.h, 4000, 0, 20);
  m.mains.push_back(sm_owner(m, 20600, 0));
  sm_setroot(m, 0, sm_list(m, m.mains));
  for (int32_t k : {1, 2, 13, 4, 31}) sm_member(m, m.mains[0], k);
  int32_t st = 0;
  el_relreset(ELEM_REF{m.h, m.mains[0]}, st);
  int32_t* rec = md_recptr(m.h);
  rec[MR_MAINVIEW] = m.mains[0];
  md_select(m.h);
  md_setflagbyte(rec, 1, 0);
  int32_t two = 2;
  update(&two);
  EXPECT_EQ(md_flagbyte(md_recptr(m.h), 1), 0);
}

// Mode 4 dispatches once per record the walk yields, each time over the view the walk
// stands on: a marked area fill in each of the two views reaches the rebuild, which
// refuses both (they have no association) so that each keeps its mark. The rebuild of an
// associative fill through this pass is shown with the area-fill rebuild.
TEST_F(Update, Mode4DispatchesPerWalkedRecord) {
  Fixture f = build();
  rg_dispstart();
  const ELEM_REF fill0{f.m.h, sm_member(f.m, f.m.mains[0], 31, 3025, 0)};
  const ELEM_REF fill1{f.m.h, sm_member(f.m, f.m.mains[1], 31, 3025, 0)};
  el_setbit9(1, fill0);
  el_setbit9(1, fill1);
  int32_t four = 4;
  update(&four);
  EXPECT_EQ(el_getbit9(fill0), 1);
  EXPECT_EQ(el_getbit9(fill1), 1);
}

// An element that cannot be deleted is tried once: neither the abandon nor the purge hangs,
// and the other elements still go.
TEST_F(Update, UndeletableElementEndsThePass) {
  for (int32_t mode : {0, 2}) {
    SCOPED_TRACE(mode);
    store_start();
    Fixture f = build();
    const SelModel& m = f.m;
    int32_t stuck = 0;
    for (int32_t e : f.byview[m.mains[0]])
      if (f.added.count(e) != 0 && f.temps.count(e) != 0) stuck = e;
    ASSERT_NE(stuck, 0);
    // A back-reference list that claims to run past the data array: deletion refuses it.
    int32_t* rec = md_recptr(m.h);
    int32_t* hd = el_hdrp(rec, stuck);
    const int32_t blk = hd[EH_DATA];
    int32_t* b = md_datw(rec, blk);
    const int32_t len = b[0];
    b[0] = rec[MR_DATAEND] + 10;
    hd[EH_BREF] = blk;
    alarm(10);
    int32_t mm = mode;
    update(&mm);
    alarm(0);
    rec = md_recptr(m.h);
    EXPECT_TRUE(alive(m.h, stuck));
    for (int32_t e : f.byview[m.mains[0]]) {
      const bool temp = f.temps.count(e) != 0;
      const bool go = mode == 0 ? f.added.count(e) != 0 : temp;
      if (e != stuck) {
        EXPECT_EQ(alive(m.h, e), !go) << e;
      }
    }
    hd = el_hdrp(rec, stuck);
    hd[EH_BREF] = 0;
    md_datw(rec, blk)[0] = len;
  }
}

// A non-view record: accepted with the root record (root entry 18) and its 1006 chain up
// to the member that links back to it; a chain that loops elsewhere still ends.
class ChgNext : public StoreTest {
 protected:
  SelModel m;
  int32_t rec = 0, rootrec = 0;
  std::vector<int32_t> chain;
  void SetUp() override {
    StoreTest::SetUp();
    m.kinds = {1, 1006};
    m.h = tm_newmodel(3);
    m.root = tm_newelem(m.h, 4000, 0, 20);
    rec = sm_owner(m, 20502, 0);
    m.kinds = {1};
    rootrec = sm_owner(m, 20501, 0);
    sm_setroot(m, 18, rootrec);
    sm_member(m, rec, 1);
    sm_member(m, rootrec, 1);
    for (int k = 0; k < 3; ++k) {
      ELEM_REF c = tm_newelem(m.h, 20700, 0, 0);
      tm_sectioned(c, 2, 4);
      int32_t st = 0, hint[2] = {0, 0};
      mf_strvprec(-1, c, 1, 1, hint, st);
      int32_t link[5] = {m.h, rec, 1006, -1, -1};
      mf_upg_view(1, c, link, st);
      chain.push_back(c.off);
      sm_member(m, c.off, 1);
    }
    md_select(m.h);
  }
  bool acc(int32_t off) {
    int32_t kind = 0, w[3] = {0, 0, 0}, st = 0;
    el_typeinfo(ELEM_REF{m.h, off}, 1, kind, w, st);
    return st == 0 && w[1] == w[2] && w[2] != 0;
  }
};

TEST_F(ChgNext, RecordRootAndChainAreAccepted) {
  for (int32_t c : chain) ASSERT_FALSE(acc(c));
  ASSERT_FALSE(acc(rec));
  rg_chgnext(ELEM_REF{m.h, rec});
  EXPECT_TRUE(acc(rec));
  EXPECT_TRUE(acc(rootrec));
  for (int32_t c : chain) EXPECT_TRUE(acc(c)) << c;
}

TEST_F(ChgNext, ViewRecordSkipsTheRootAndTheChain) {
  el_settype(20600, ELEM_REF{m.h, rec});
  rg_chgnext(ELEM_REF{m.h, rec});
  EXPECT_TRUE(acc(rec));
  EXPECT_FALSE(acc(rootrec));
  for (int32_t c : chain) EXPECT_FALSE(acc(c));
}

TEST_F(ChgNext, LoopingOrBrokenChainEnds) {
  int32_t* r = md_recptr(m.h);
  // The last member names the second instead of the owner: a loop.
  el_hdrp(r, chain[2])[EH_NEXT] = chain[1];
  alarm(10);
  rg_chgnext(ELEM_REF{m.h, rec});
  alarm(0);
  for (int32_t c : chain) EXPECT_TRUE(acc(c));
  // A member that names no element ends the walk there.
  store_start();
  SetUp();
  r = md_recptr(m.h);
  el_hdrp(r, chain[0])[EH_NEXT] = 999999;
  alarm(10);
  rg_chgnext(ELEM_REF{m.h, rec});
  alarm(0);
  EXPECT_TRUE(acc(chain[0]));
  EXPECT_FALSE(acc(chain[1]));
}

// The library's exported update is the engine's own, and runs on the library's own store: on
// a new drawing started through the library, mode 2 (nothing temporary, nothing added)
// leaves the model unmodified and every mode returns.
TEST(LoadedLibrary, UpdateIsTheEnginesOwn) {
  void* h = dlopen(TAVRIN_BINARY_DIR "/libTAVRIN.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << dlerror();
  using Blkall = void (*)();
  using Update = void (*)(int32_t*);
  using Strtdr = void (*)(const char*, int32_t*);
  using Upwasm = void (*)(int32_t*, int32_t*, int32_t*, int32_t*);
  using Wasmod = int32_t (*)(int32_t*);
  auto blk = reinterpret_cast<Blkall>(dlsym(h, "blkall"));
  auto upd = reinterpret_cast<Update>(dlsym(h, "update"));
  auto strtdr = reinterpret_cast<Strtdr>(dlsym(h, "strtdr"));
  auto upwasm = reinterpret_cast<Upwasm>(dlsym(h, "upwasm"));
  auto wasmod = reinterpret_cast<Wasmod>(dlsym(h, "wasmod"));
  ASSERT_NE(blk, nullptr);
  ASSERT_NE(upd, nullptr);
  ASSERT_NE(strtdr, nullptr);
  ASSERT_NE(upwasm, nullptr);
  ASSERT_NE(wasmod, nullptr);
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(upd), &info), 0);
  EXPECT_NE(std::string(info.dli_fname).find("libTAVRIN"), std::string::npos);
  blk();
  int32_t two = 2;
  upd(&two);  // no model yet: nothing to do
  int32_t st = -7;
  strtdr("Loaded", &st);
  ASSERT_EQ(st, 0);
  int32_t one = 1, model = 1, zero = 0;
  upwasm(&one, &model, &one, &st);
  ASSERT_EQ(wasmod(&model), -1) << "the flag reads back";
  upwasm(&one, &model, &zero, &st);
  upd(&two);
  EXPECT_EQ(wasmod(&model), 0);
  for (int32_t m : {-1, 0, 1, 3, 4, 5, 6, 7, 99}) upd(&m);
  // The library stays loaded: the blocks its areas now hold stay reachable through them.
}

}  // namespace

// The purge of update(2) against deleting the same temporaries one by one with el_delete,
// front first, view by view, then update(2) with nothing left to purge: the model's words,
// its free list included, come out the same. Lists of plain temporaries, with a member
// that needs its own deletion step (an image element), with an id, and with selected ones.
namespace {

struct PurgeCase {
  int32_t extra;     // temporaries added to each view's list after the fixture's two
  int32_t image_at;  // index of the extra temporary made an image element; -1 none
  int32_t id_at;     // index of the extra temporary flagged as holding an id; -1 none
  bool select;       // the extra temporaries are in the selection list
};

std::vector<int32_t> model_words(int32_t h) {
  const int32_t* rec = md_recptr(h);
  std::vector<int32_t> w(rec, rec + MR_WORDS);
  const int32_t* hd = el_hdrp(rec, 1);
  w.insert(w.end(), hd, hd + (rec[MR_ELEMEND] - 1));
  const int32_t* d = md_datw(rec, 1);
  w.insert(w.end(), d, d + (rec[MR_DATAEND] - 1));
  return w;
}

Fixture build_purge(const PurgeCase& c) {
  Fixture f = build();
  SelModel& m = f.m;
  for (int32_t v : m.mains)
    for (int32_t i = 0; i < c.extra; ++i) {
      const int32_t e = sm_member(m, v, 6, i == c.image_at ? 2050 : 2);
      f.temps.insert(e);
      f.byview[v].insert(e);
      if (i == c.id_at) {
        int32_t* hd = el_hdrp(md_recptr(m.h), e);
        hd[EH_TYPE] = static_cast<int32_t>(static_cast<uint32_t>(hd[EH_TYPE]) | (1u << 30));
        hd[EH_ID] = hd[EH_DATA];
      }
      if (c.select) {
        int32_t st = 0;
        sel_addnew(ELEM_REF{m.h, e}, st);
      }
    }
  md_select(m.h);
  return f;
}

}  // namespace

TEST_F(Update, PurgeMatchesDeletionOneByOne) {
  const PurgeCase cases[] = {
      {0, -1, -1, false}, {1, -1, -1, false}, {7, -1, -1, false}, {40, -1, -1, false},
      {7, 0, -1, false},  {7, 3, -1, false},  {7, 6, -1, false},  {7, -1, 2, false},
      {7, -1, -1, true},  {7, 4, 1, true},
  };
  for (const PurgeCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.extra << " " << c.image_at << " " << c.id_at << " " << c.select);
    store_start();
    Fixture a = build_purge(c);
    int32_t two = 2;
    update(&two);
    std::set<int32_t> gone;
    for (int32_t e : a.temps)
      if (!alive(a.m.h, e)) gone.insert(e);
    EXPECT_FALSE(gone.empty());
    const std::vector<int32_t> got = model_words(a.m.h);
    std::vector<int32_t> selected_after;
    for (int32_t e : a.temps) {
      int32_t in = 0;
      sel_has(ELEM_REF{a.m.h, e}, in);
      selected_after.push_back(in);
    }

    store_start();
    Fixture b = build_purge(c);
    // The purge keeps the model's modified mark as it was; so does the oracle.
    const int32_t flags = md_recptr(b.m.h)[MR_FLAGS];
    for (int32_t v : b.m.mains) {
      int32_t kind = 0, w[3] = {0, 0, 0}, st = 0;
      el_typeinfo(ELEM_REF{b.m.h, v}, 6, kind, w, st);
      std::vector<int32_t> chain;
      for (int32_t e = w[0]; e != 0 && e != v; e = el_hdrp(md_recptr(b.m.h), e)[EH_NEXT])
        chain.push_back(e);
      for (int32_t e : chain)
        if (gone.count(e) != 0) el_delete(ELEM_REF{b.m.h, e}, st);
    }
    md_recptr(b.m.h)[MR_FLAGS] = flags;
    md_select(b.m.h);
    update(&two);
    EXPECT_EQ(model_words(b.m.h), got);
    std::vector<int32_t> selected_oracle;
    for (int32_t e : b.temps) {
      int32_t in = 0;
      sel_has(ELEM_REF{b.m.h, e}, in);
      selected_oracle.push_back(in);
    }
    EXPECT_EQ(selected_oracle, selected_after);
  }
}

// A list whose last member's next word is damaged: the whole-list purge takes the list only
// when the word leads back to the owner, and otherwise refuses it and leaves the model as it
// was (to the deletion one by one): a word past either end of the array in use, inside a
// header, naming another element's slot or the list's own first member (a cycle).
TEST_F(Update, WholeListPurgeTakesOnlyAListThatEndsAtItsOwner) {
  store_start();
  Fixture probe = build();
  const int32_t end = md_recptr(probe.m.h)[MR_ELEMEND];
  const int32_t owner = -1, first = -2;  // stand-ins for the owner's and first member's offsets
  const int32_t nexts[] = {owner, first, 0, 1, 2, 11, 12, 13, end - EL_HDRWORDS,
                           end - EL_HDRWORDS + 1, end, end + 1, -10, 2147483647,
                           -2147483647 - 1};
  for (const int32_t next : nexts) {
    SCOPED_TRACE(next);
    store_start();
    Fixture f = build_purge(PurgeCase{3, -1, -1, false});
    const int32_t v = f.m.mains[1];
    int32_t kind = 0, w[3] = {0, 0, 0}, st = 0;
    el_typeinfo(ELEM_REF{f.m.h, v}, 6, kind, w, st);
    ASSERT_EQ(st, 0);
    std::vector<int32_t> chain;
    for (int32_t e = w[0]; e != 0 && e != v; e = el_hdrp(md_recptr(f.m.h), e)[EH_NEXT])
      chain.push_back(e);
    ASSERT_GE(chain.size(), 2u);
    const int32_t word = next == owner ? v : next == first ? chain.front() : next;
    el_hdrp(md_recptr(f.m.h), chain.back())[EH_NEXT] = word;
    const std::vector<int32_t> before = model_words(f.m.h);
    const bool taken = el_purgelist(ELEM_REF{f.m.h, chain.front()});
    EXPECT_EQ(taken, next == owner);
    if (next != owner) {
      EXPECT_EQ(model_words(f.m.h), before);
    } else {
      for (int32_t e : chain) EXPECT_FALSE(alive(f.m.h, e));
    }
  }
}
