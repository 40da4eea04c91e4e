// Model lists run through the list display: removal and replacement of entries while the
// list shows their rows, and the list's end routine keeping a caller's record.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/memory.h"
#include "datamgmt/dm_peer.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmdelete.h"
#include "datamgmt/dmfstab.h"
#include "datamgmt/dmmlenv.h"
#include "datamgmt/dmremote.h"
#include "datamgmt/dmrmdlg.h"
#include "plot/reqlist.h"
#include "plot/pltwork.h"
#include "remotefs/kfs_tcpfixture.h"
#include "remotefs/kfssess.h"
#include "remotefs/kfstcp.h"
#include "ui/ld_fixture.h"

namespace {

std::function<void()> inside;  // what the list's key-in runs

void run_inside(int32_t&, int32_t&, int32_t& status) {
  if (inside) inside();
  status = 0;
}
void nopick(int32_t&, int32_t&, int32_t&, int32_t&, int32_t& status) {
  status = 0;
}

class MlList : public LdTest {
 protected:
  std::vector<MDL_ENT> ents;
  void SetUp() override {
    LdTest::SetUp();
    dmca.initialised = 1;
    dmca.nfields = 1;
    dmca.widths[0] = 10;
  }
  void TearDown() override {
    inside = nullptr;
    dmca.initialised = 0;
    LdTest::TearDown();
  }
  // Ten caller's entries "a1", "b2", "a3" ... with sizes 1 to 10.
  void attach() {
    ents.assign(10, MDL_ENT{});
    for (int k = 0; k < 10; ++k) {
      const std::string n = std::string(k % 2 == 0 ? "a" : "b") + std::to_string(k + 1);
      std::strcpy(ents[static_cast<size_t>(k)].name, n.c_str());
      ents[static_cast<size_t>(k)].size = k + 1;
      ents[static_cast<size_t>(k)].kind = 1;
      ents[static_cast<size_t>(k)].user = 4;
    }
    int32_t st = 0;
    dm_mlattach(10, ents.data(), st);
    ASSERT_EQ(st, 0);
  }
  // Runs a model list whose key-in runs body, and ends it; word is the second position.
  void run(const std::function<void()>& body, const std::string& typed = "x") {
    int32_t word = 1;
    inside = body;
    int32_t vp = 0, st = 0;
    LDINIT(vp, st);
    ASSERT_EQ(st, 0);
    ld_setusr(plt_mlend, st);
    ld_setkeyin(1, run_inside, st);
    LDINPUT k;
    k.cls = 3;
    k.keyin = typed;
    ev_ldpush(k);
    LDINPUT ex;
    ex.cls = 5;
    ex.menu = 3000;
    ex.item = 1;
    ev_ldpush(ex);
    int32_t page = 1, cls = 0;
    ld_draw(page, word, plt_mdlcb, nullptr, nopick, cls, st);
    EXPECT_EQ(st, 0);
  }
  // The entries' names, the names their rows show, and the filter results.
  struct View {
    std::vector<std::string> names, rownames;
    std::vector<int32_t> match;
    int32_t listcount = -1;
  };
  static View view() {
    View v;
    const MLENV* e = dm_mlcur();
    for (int32_t n = 1; n <= e->count; ++n) {
      MDL_ENT out{};
      int32_t state = 0, st = 0, result = 0;
      dm_mlget(n, out, state, st);
      v.names.emplace_back(out.name);
      std::string r(e->rows + static_cast<size_t>(n - 1) * e->rowlen + 4, 10);
      while (!r.empty() && r.back() == ' ') r.pop_back();
      v.rownames.push_back(r);
      dm_mlmatch(n, result, st);
      v.match.push_back(result);
    }
    v.listcount = ldca.current != nullptr ? ldca.current->count : -1;
    return v;
  }
};

TEST_F(MlList, RemovalInAnyOrderLeavesTheSameEntriesAndFlags) {
  const std::vector<std::string> kept = {"a1", "a3", "b4", "b6", "a7", "a9", "b10"};
  const std::vector<std::vector<int32_t>> orders = {
      {2, 5, 8}, {8, 5, 2}, {5, 2, 8}, {5, 8, 5, 2, 2, 8}};
  for (const auto& order : orders) {
    int32_t rec = 0, st = -1;
    dm_mlini(rec, st);
    ASSERT_EQ(st, 0);
    attach();
    View after;
    int32_t delst = -1;
    run([&] {
      int32_t len = 2, cnt = 10, s = 0;
      char pattern[] = "a*";
      char* items = nullptr;
      int32_t* visible = nullptr;
      plt_mdlmatch(len, pattern, cnt, items, visible, s);  // the entries named a...
      ASSERT_EQ(s, 0);
      dm_mldel(static_cast<int32_t>(order.size()), order.data(), delst);
      after = view();
    });
    EXPECT_EQ(delst, 0) << order.size();
    EXPECT_EQ(after.names, kept) << order.size();
    EXPECT_EQ(after.rownames, kept) << order.size();
    EXPECT_EQ(after.listcount, 7) << order.size();
    // Each flag stays with its entry.
    for (size_t k = 0; k < kept.size(); ++k)
      EXPECT_EQ(after.match[k], kept[k][0] == 'a' ? 777 : 888) << kept[k];
    EXPECT_EQ(dm_mlcur(), nullptr);  // the end routine closed it
  }
}

TEST_F(MlList, RemovingTheLastEntryMovesNothing) {
  int32_t rec = 0, st = -1;
  dm_mlini(rec, st);
  attach();
  std::string before, afterrows;
  int32_t delst = -1;
  run([&] {
    const MLENV* e = dm_mlcur();
    before.assign(e->rows, static_cast<size_t>(9 * e->rowlen));
    const int32_t last = 10;
    dm_mldel(1, &last, delst);
    afterrows.assign(e->rows, static_cast<size_t>(9 * e->rowlen));
    EXPECT_EQ(e->count, 9);
  });
  EXPECT_EQ(delst, 0);
  EXPECT_EQ(afterrows, before);
  EXPECT_STREQ(ents[8].name, "a9");
}

TEST_F(MlList, RefusedRemovalsChangeNothing) {
  int32_t st = -1;
  const int32_t one = 1;
  dm_mldel(1, &one, st);
  EXPECT_EQ(st, DM_ML_NONE);
  int32_t rec = 0;
  dm_mlini(rec, st);
  attach();
  // No list shows the environment's rows: the list display has nothing to delete.
  dm_mldel(1, &one, st);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(dm_mlcur()->count, 10);
  run([&] {
    const std::vector<std::vector<int32_t>> bad = {
        {0}, {11}, {1, 11}, {}, std::vector<int32_t>(11, 1)};
    for (const auto& b : bad) {
      int32_t s = -1;
      dm_mldel(static_cast<int32_t>(b.size()), b.data(), s);
      EXPECT_EQ(s, DM_ML_RANGE) << b.size();
      EXPECT_EQ(dm_mlcur()->count, 10);
      EXPECT_EQ(ldca.current->count, 10);
    }
  });
}

TEST_F(MlList, ReplacementRedrawsTheShownRow) {
  int32_t rec = 0, st = -1;
  dm_mlini(rec, st);
  attach();
  std::string row;
  run([&] {
    MDL_ENT fresh{};
    std::strcpy(fresh.name, "new");
    fresh.kind = 2;
    fresh.user = 7;
    fresh.size = 999;
    const int32_t n = 3;
    int32_t s = -1;
    dm_mlrepl(1, &n, &fresh, s);
    EXPECT_EQ(s, 0);
    const MLENV* e = dm_mlcur();
    row.assign(ldca.current->items + 2 * e->rowlen, 20);
    // The row is drawn as its runs of text, each at its column.
    const auto shown = texts(ldca.current->itemstr);
    for (const char* run : {"O new", "LK"})
      EXPECT_NE(std::find(shown.begin(), shown.end(), run), shown.end()) << run;
  });
  EXPECT_EQ(row, "  O new         LK  ");
  EXPECT_STREQ(ents[2].name, "new");
  EXPECT_EQ(ents[2].size, 3);
}

TEST_F(MlList, TheEndRoutineKeepsACallersPlaceAndFreesWhatItOwns) {
  int32_t st = 0;
  const int32_t rec = ut_getmem(0, static_cast<int32_t>(sizeof(MLENV)), &st);
  std::memset(arena_ptr(static_cast<addr32>(rec)), 0, sizeof(MLENV));
  auto* e = arena_as<MLENV>(static_cast<addr32>(rec));
  // Two runs of the same list leave no more allocated than one: rows and states go at
  // the end, the entries are the caller's.
  size_t blocks[2] = {0, 0};
  for (size_t round = 0; round < 2; ++round) {
    int32_t r = rec;
    dm_mlini(r, st);
    attach();
    run([] { ldca.current->word = 6; });  // a list callback moves the second position
    EXPECT_EQ(dm_mlcur(), nullptr);
    EXPECT_EQ(e->secpos, 6);
    EXPECT_EQ(e->currow, 1);
    EXPECT_EQ(e->rows, nullptr);
    EXPECT_EQ(e->states, nullptr);
    EXPECT_EQ(e->entries, nullptr);
    blocks[round] = arena_stats().blocks;
  }
  EXPECT_EQ(blocks[1], blocks[0]);
  // Opened again without new entries, the fill hands the saved place back.
  int32_t r = rec;
  dm_mlini(r, st);
  int32_t seen = 0;
  run([&] { seen = ldca.current->word; });
  EXPECT_EQ(seen, 6);
  int32_t zone = 0;
  rlvmem(&zone, rec);
  // With nothing open the end routine reports 15.
  int32_t page = 1, word = 1, count = 0;
  char* items = nullptr;
  int32_t* attrs = nullptr;
  plt_mlend(page, word, count, items, attrs, st);
  EXPECT_EQ(st, DM_ML_NONE);
}

// The delete mode's option key 4 against a peer that answers the delete request.
class MlDelete : public MlList {
 protected:
  void SetUp() override {
    MlList::SetUp();
    std::ofstream(inst.dir / "PROFILE/FSTABLE", std::ios::binary)
        << kfstcp::fs_table({kfstcp::fs_entry("PEER", "127.0.0.1", "default")});
    rootcache_start();
    rdm_fsfree();
    ASSERT_EQ(ObjRegisterAll(), 0);
    std::strcpy(kfs_sessdef.fsname, "PEER");
    std::strcpy(kfs_sessdef.login, "user");
    std::strcpy(kfs_sessdef.password, "pw");
    std::strcpy(dm_rmtcur.group, "LIB");
    std::strcpy(dm_rmtcur.subgroup, "SUB");
    TcpSetCliPort(kfstcp::free_port("127.0.0.1"));
  }
  void TearDown() override {
    rdm_fsfree();
    kfs_tcpstart();
    MlList::TearDown();
  }
  // Runs the delete of the picked row inside a list whose peer answers with rc; returns the
  // peer's record of the request (empty when nothing was sent).
  std::string delete_row(int32_t row, int32_t rc, std::vector<std::string>& left) {
    int32_t rec = 0, st = 0;
    dm_mlini(rec, st);
    attach();
    std::string got;
    run([&] {
      // A row that cannot be read asks nothing of any peer: none listens then, so a request
      // would fail.
      std::unique_ptr<kfstcp::Peer> peer;
      if (row >= 1) {
        peer = std::make_unique<kfstcp::Peer>(
            "record " + dmpeer::hex(dmpeer::response(oidREQ_DM, oidRSP_DM, oidRSP_DM_RETCD, rc)));
        TcpSetCliPort(peer->port);
      }
      rmdlg.pickedrow = row;
      rmdlg.pending[0] = 9193;
      rmdlg.pending[1] = 9194;
      int32_t page = 1, word = 1, s = -1;
      testing::internal::CaptureStderr();
      dm_delexec(page, word, s);
      testing::internal::GetCapturedStderr();
      EXPECT_EQ(s, 0);
      EXPECT_EQ(rmdlg.pickedrow, 0);
      EXPECT_EQ(ldca.current->normprompt, DM_MSG_DELPICK);
      EXPECT_EQ(ldca.current->class4, nullptr);
      left = view().names;
      TcpSetCliPort(kfstcp::free_port("127.0.0.1"));
      if (peer) got = peer->finish();
    });
    return got;
  }
};

TEST_F(MlDelete, DeletingThePickedModelRemovesItsRow) {
  std::vector<std::string> left;
  const std::string req = delete_row(3, 0, left);
  EXPECT_NE(req.find(dmpeer::hex(dmpeer::pad("a3", 20))), std::string::npos)
      << "the picked model is named";
  EXPECT_EQ(left.size(), 9u);
  EXPECT_EQ(std::find(left.begin(), left.end(), "a3"), left.end());
  EXPECT_EQ(rmdlg.pending[0], DM_MSG_DELETED);
  EXPECT_EQ(rmdlg.pending[1], 0);
}

TEST_F(MlDelete, ARefusalKeepsTheRowWithItsMessage) {
  std::vector<std::string> left;
  delete_row(3, 2002, left);
  EXPECT_EQ(left.size(), 10u);
  int32_t msgs[2] = {0, 0}, sev = 0, code = 2002;
  rdmmsg(&code, msgs, &sev);
  EXPECT_EQ(rmdlg.pending[0], msgs[0]);
  EXPECT_EQ(rmdlg.pending[1], msgs[1]);
}

TEST_F(MlDelete, AnEntryThatCannotBeReadDeletesNothing) {
  std::vector<std::string> left;
  const std::string req = delete_row(0, 0, left);
  EXPECT_EQ(left.size(), 10u);
  // The entry's status (12) becomes the pending message; no request failed.
  int32_t msgs[2] = {0, 0}, sev = 0, code = DM_ML_RANGE;
  rdmmsg(&code, msgs, &sev);
  EXPECT_EQ(rmdlg.pending[0], msgs[0]);
}

TEST_F(MlList, ThePlotTextKeyIn) {
  const struct {
    std::string typed;
    int32_t fixed;
    std::string want;
  } cases[] = {
      {std::string(100, 'q'), 0, std::string(80, 'q')},
      {"", 0, "old text"},
      {"new", 1, "old text"},
      {"new", 0, "new"},
  };
  for (const auto& c : cases) {
    plt_workstart();
    std::memset(pltwork.comment, ' ', 80);
    std::memcpy(pltwork.comment, "old text", 8);
    pltwork.cmode = c.fixed;
    // The list's key-in routine runs on the typed text.
    int32_t rec = 0, st = -1;
    dm_mlini(rec, st);
    attach();
    run(
        [&] {
          int32_t page = 1, word = 1;
          dm_cmtkey(page, word, st);
        },
        c.typed);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(std::string(pltwork.comment, 80), dmpeer::pad(c.want, 80))
        << c.typed.size() << " " << c.fixed;
  }
}

}  // namespace
