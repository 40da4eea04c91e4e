// Display requests, models in windows and the display list.
#include "display/screen/dpgen.h"
#include "model/scopekey.h"
#include "support/mf_fixture.h"
#include "support/model_checker.h"
#include "wm_fixture.h"

namespace {

using WmRequests = WmTest;
using WmModels = WmTest;
using WmDisplayList = WmTest;

// wmdprq takes every argument by address, so this passes the addresses of its own parameters,
// which lets the tests write literals.
int32_t rq(int32_t w, int32_t token, WM_DPFN dp, int32_t code) {
  int32_t st = -1;
  wmdprq(&w, &token, &dp, &code, &st);
  return st;
}

// A window that shows token 5 through dp_a, without a pending draw request.
int32_t showing(float x0, float x1, int32_t token = 5, WM_DPFN dp = dp_a) {
  const int32_t id = WmTest::window(x0, 0, x1, 1);
  int32_t st = 0;
  WMADDMDL(id, token, dp, pp_x, st);
  EXPECT_EQ(st, 0);
  // Adding a model queues a draw request. Running it now and then clearing the call log keeps it
  // from merging with the requests a test makes itself.
  wmupd(&st);
  dp_calls().clear();
  return id;
}

TEST_F(WmRequests, MergeTableExhaustivelyInOneWindowAndAcrossTwo) {
  const int32_t a = showing(0, 0.5f), b = showing(0.5f, 1);
  // Indexed by the pending code, then the new one; row and column 0 are padding. -1 means the two
  // cancel and nothing stays queued: 1 followed by 2 leaves no request, while 2 followed by 1
  // becomes 3.
  const int32_t want[5][5] = {
      {0, 0, 0, 0, 0}, {0, 1, -1, 1, 1}, {0, 3, 2, 2, 2}, {0, 3, 2, 3, 3}, {0, 1, 2, 4, 4}};
  for (int32_t second : {a, b})
    for (int32_t p = 1; p <= 4; ++p)
      for (int32_t n = 1; n <= 4; ++n) {
        ASSERT_EQ(rq(a, 5, dp_a, p), 0);
        // When second is b, the request still merges into the entry of window a: requests are
        // matched by token and routine, not by window, and the first window's id stays in the
        // queue.
        ASSERT_EQ(rq(second, 5, dp_a, n), 0);
        const std::vector<std::string> q = pending();
        if (want[p][n] < 0) {
          EXPECT_TRUE(q.empty()) << p << " " << n;
        } else {
          ASSERT_EQ(q.size(), 1u) << p << " " << n;
          EXPECT_EQ(q[0], std::to_string(a) + " 5 " + std::to_string(want[p][n])) << p << " " << n;
        }
        // Empties the queue so that the next pair of codes starts with nothing pending.
        wm_droppending();
      }
  // Row 0 of the real table stands for nothing pending and keeps the new code, unlike the padding
  // in want.
  EXPECT_EQ(wm_mergetab[0][3], 3);
  EXPECT_EQ(wm_mergetab[2][0], 0);
}

TEST_F(WmRequests, CodesOutsideTheTableAndUnknownRecords) {
  const int32_t a = showing(0, 1);
  // Codes are checked against 1 to 4 before they index the merge table; -1 and 1 << 30 would
  // otherwise read far outside it.
  for (int32_t code : {0, 5, -1, 1 << 30}) EXPECT_EQ(rq(a, 5, dp_a, code), 3) << code;
  // The next three calls each miss the record in one part of its key: the token, the routine or
  // the window.
  EXPECT_EQ(rq(a, 6, dp_a, 1), 3);
  EXPECT_EQ(rq(a, 5, dp_b, 1), 3);
  EXPECT_EQ(rq(a + 1, 5, dp_a, 1), 3);
  int32_t st = -1;
  // Null arguments are answered with 3 through the status pointer, which is the one argument that
  // must be given.
  wmdprq(nullptr, nullptr, nullptr, nullptr, &st);
  EXPECT_EQ(st, 3);
  EXPECT_TRUE(pending().empty());
}

TEST_F(WmRequests, InvisibleWindowDropsOnlyRedraws) {
  const int32_t a = showing(0, 1);
  wdo(a)->wdo_vsby = 0;
  const std::string w = std::to_string(a);
  // Code 3 disappears without an error, as the status stays 0; the other codes are queued although
  // the window is not visible.
  for (int32_t code : {3, 1, 2, 4}) {
    EXPECT_EQ(rq(a, 5, dp_a, code), 0);
    EXPECT_EQ(pending(), code == 3 ? std::vector<std::string>{}
                                   : std::vector<std::string>{w + " 5 " + std::to_string(code)});
    wm_droppending();
  }
}

TEST_F(WmRequests, FanOutsInListOrder) {
  const int32_t a = showing(0, 0.5f, 5, dp_a);
  int32_t st = 0;
  WMADDMDL(a, 6, dp_a, pp_x, st);
  WMADDMDL(a, 5, dp_b, pp_x, st);
  const int32_t b = showing(0.5f, 1, 7, dp_b);
  wm_droppending();
  const std::string A = std::to_string(a), B = std::to_string(b);
  // Every model record of window a (head first: 5/b, 6/a, 5/a).
  EXPECT_EQ(rq(a, 0, nullptr, 4), 0);
  // The token's records fan out again over both routines (the second time merges).
  EXPECT_EQ(pending(), (std::vector<std::string>{A + " 5 4", A + " 5 4", A + " 6 4"}));
  wm_droppending();
  // Every record with token 5: both routines, each its own request.
  EXPECT_EQ(rq(a, 5, nullptr, 1), 0);
  ASSERT_EQ(pending().size(), 2u);
  // The dp_b record was added after the dp_a one and heads the list, so its request is queued
  // first.
  EXPECT_EQ(reinterpret_cast<DP_REQ*>(wmca.dpq.head)->dp, dp_b);
  wm_droppending();
  // Every window (b first: the newest window heads the list).
  EXPECT_EQ(rq(0, 0, nullptr, 1), 0);
  EXPECT_EQ(pending(), (std::vector<std::string>{B + " 7 1", A + " 5 1", A + " 5 1", A + " 6 1"}));
  wmupd(&st);
  EXPECT_EQ(dp_calls(), (std::vector<std::string>{"b 7 1", "b 5 1", "a 5 1", "a 6 1"}));
}

// A record may carry token 0; "every record" then reaches it once instead of fanning out again.
TEST_F(WmRequests, RecordWithTokenZeroIsReachedWithoutFanningOutAgain) {
  const int32_t a = window(0, 0, 1, 1);
  int32_t st = -1;
  // Token 0 doubles as the wildcard, so passing this record's own token on as a new request would
  // start the same fan-out again without end.
  WMADDMDL(a, 0, dp_a, pp_x, st);  // its own draw request goes through the token-0 fan-out
  EXPECT_EQ(st, 0);
  const std::string A = std::to_string(a);
  EXPECT_EQ(pending(), (std::vector<std::string>{A + " 0 1"}));
  WMADDMDL(a, 4, dp_b, pp_x, st);
  wm_droppending();
  struct Case {
    int32_t token;
    WM_DPFN dp;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {0, nullptr, {A + " 4 3", A + " 0 3"}},  // every record, head first
      {0, dp_a, {A + " 0 3"}},                  // every record with dp_a
      {0, dp_b, {A + " 4 3"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rq(a, c.token, c.dp, 3), 0);
    EXPECT_EQ(pending(), c.want);
    wm_droppending();
  }
  // Goes through both levels, all windows and then all records, and the update must still run each
  // routine once.
  EXPECT_EQ(rq(0, 0, nullptr, 1), 0);  // every window as well
  wmupd(&st);
  EXPECT_EQ(dp_calls(), (std::vector<std::string>{"b 4 1", "a 0 1"}));
}

// Global because a display routine is a plain function pointer that receives only token and code
// and cannot capture the window.
int32_t g_window = 0;
void requeues(int32_t* token, int32_t* code) {
  dp_calls().push_back("r " + std::to_string(*token) + " " + std::to_string(*code));
  // Queues a follow-up for code 2 only, and with code 1, so the chain ends after one extra round.
  if (*code == 2) rq(g_window, *token, requeues, 1);
}

TEST_F(WmRequests, RequestQueuedByARunningRoutineRunsInTheSameUpdate) {
  g_window = showing(0, 1, 9, requeues);
  ASSERT_EQ(rq(g_window, 9, requeues, 2), 0);
  int32_t st = -1;
  // A nonzero start value shows that an update with work to do resets immupd to 0; the next test
  // shows the contrast with an empty queue.
  phstat.immupd = 2;
  wmupd(&st);
  EXPECT_EQ(st, 0);
  // The second call has code 1. Had the running request still been queued, 2 and 1 would have
  // merged into 3, so wmupd takes a request off the queue before calling its routine and goes on
  // until the queue is empty.
  EXPECT_EQ(dp_calls(), (std::vector<std::string>{"r 9 2", "r 9 1"}));
  EXPECT_TRUE(pending().empty());
  EXPECT_EQ(phstat.immupd, 0);
  EXPECT_EQ(phstat.modmode, 0);
}

TEST_F(WmRequests, EmptyUpdateLeavesTheUpdateState) {
  phstat.immupd = 2;
  const int32_t mode = phstat.modmode;
  int32_t st = -1;
  wmupd(&st);
  EXPECT_EQ(st, 0);
  // With nothing pending, wmupd returns without touching immupd or the modification mode, so an
  // idle call costs the caller no state.
  EXPECT_EQ(phstat.immupd, 2);
  EXPECT_EQ(phstat.modmode, mode);
}

TEST_F(WmModels, AddPostUnpostAndRemove) {
  const int32_t a = window(0, 0, 0.5f, 1), b = window(0.5f, 0, 1, 1);
  int32_t st = -1;
  struct Step {
    const char* what;
    std::function<void()> op;
    int32_t status;
  };
  const std::string A = std::to_string(a), B = std::to_string(b);
  WMADDMDL(a, 5, dp_a, pp_x, st);
  EXPECT_EQ(st, 0);
  WMADDMDL(a, 5, dp_a, pp_x, st);  // the same record: nothing more
  EXPECT_EQ(st, 0);
  EXPECT_EQ(pending(), (std::vector<std::string>{A + " 5 1"}));
  // The same token and routine with another pp is refused with 3. Token and routine form the key,
  // and the record keeps its first pp.
  WMADDMDL(a, 5, dp_a, pp_y, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(reinterpret_cast<MDLINFO*>(wdo(a)->models.head)->pp, pp_x);
  WMADDMDL(99, 5, dp_a, pp_x, st);
  EXPECT_EQ(st, 3);
  WMADDMDL(b, 5, dp_a, pp_x, st);
  wmupd(&st);
  // Post roots; a changed priority posts again, the same one does nothing.
  const int32_t wk = 1;
  int32_t s1 = 0, s2 = 0;
  VIDget(s1, st);
  VIDget(s2, st);
  // The structures are opened and closed empty so that they exist before they are posted.
  gi_opnst(s1);
  gi_clsst();
  gi_opnst(s2);
  gi_clsst();
  WMPOSTRT(a, s1, 0.5f, 5, dp_a, st);
  EXPECT_EQ(st, 0);
  WMPOSTRT(a, s2, 0.25f, 5, dp_a, st);
  WMPOSTRT(b, s1, 0.5f, 5, dp_a, st);
  // Starts the call log only now, after the first posts, so the counts below cover just the
  // repeated ones.
  log_on();
  WMPOSTRT(a, s1, 0.5f, 5, dp_a, st);
  EXPECT_TRUE(calls("pxpostv").empty());
  WMPOSTRT(a, s1, 0.75f, 5, dp_a, st);
  EXPECT_EQ(calls("pxpostv").size(), 1u);
  auto* m = reinterpret_cast<MDLINFO*>(wdo(a)->models.head);
  EXPECT_EQ(reinterpret_cast<ROOTREC*>(m->roots.head)->priority, 0.75f);
  WMPOSTRT(a, s1, 0.5f, 6, dp_a, st);  // no such model record: nothing
  EXPECT_EQ(st, 0);
  WMPOSTRT(77, s1, 0.5f, 5, dp_a, st);
  EXPECT_EQ(st, 3);
  // Windows showing token 5.
  int32_t count = 0, ids[2] = {};
  // Two windows show the model but there is room for one: the count stops at 1 and status 3
  // reports the overflow.
  WMQMDLWD(5, dp_a, 1, count, ids, st);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(st, 3);
  // A null routine matches any routine, so only the token decides.
  WMQMDLWD(5, nullptr, 2, count, ids, st);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(st, 0);
  // Unpost s1 everywhere.
  WMUNPOST(0, s1, 0, nullptr, st);
  EXPECT_EQ(st, 0);
  int32_t err = 0, n = 0, list[4];
  const int32_t four = 4;
  const int32_t vpa = wdo(a)->vwpt_id;
  pxqpostv(&wk, &vpa, &four, &err, &n, list);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(list[0], s2);
  // s1 is already gone from this record, so an unpost that finds nothing answers 3.
  WMUNPOST(a, s1, 5, dp_a, st);
  EXPECT_EQ(st, 3);
  // Removing from a while b shows the model queues 4; from b (the last) queues 2.
  WMRMVMDL(a, 5, dp_a, st);
  EXPECT_EQ(pending(), (std::vector<std::string>{A + " 5 4"}));
  // Removing the model also unposts its remaining root s2, even before the queued request runs.
  pxqpostv(&wk, &vpa, &four, &err, &n, list);
  EXPECT_EQ(n, 0);
  wmupd(&st);
  WMRMVMDL(b, 5, dp_a, st);
  EXPECT_EQ(pending(), (std::vector<std::string>{B + " 5 2"}));
  wmupd(&st);
  WMRMVMDL(b, 5, dp_a, st);
  EXPECT_EQ(st, 3);
  int32_t e = 0;
  // The test took these ids itself, so it returns them and deletes the structures, which removing
  // the models did not do.
  VIDret(s1, e);
  VIDret(s2, e);
  gi_pdst(s1);
  gi_pdst(s2);
}

TEST_F(WmModels, RemoveWithoutRoutineTakesEveryRecordOfTheToken) {
  const int32_t a = window(0, 0, 1, 1);
  int32_t st = 0;
  WMADDMDL(a, 5, dp_a, pp_x, st);
  WMADDMDL(a, 5, dp_b, pp_x, st);
  WMADDMDL(a, 6, dp_a, pp_x, st);
  wmupd(&st);
  // With a routine given, only the matching record goes, so two of the three remain: 5/a and 6/a.
  WMRMVMDL(a, 5, dp_b, st);
  EXPECT_EQ(wdo(a)->models.len, 2);
  WMADDMDL(a, 5, dp_b, pp_x, st);
  WMRMVMDL(a, 5, nullptr, st);
  EXPECT_EQ(wdo(a)->models.len, 1);
  EXPECT_EQ(reinterpret_cast<MDLINFO*>(wdo(a)->models.head)->token, 6);
  // Token 0 without a routine removes whatever the window still holds.
  WMRMVMDL(a, 0, nullptr, st);
  EXPECT_EQ(wdo(a)->models.len, 0);
}

TEST_F(WmModels, RecordsPagedAndTokensAdded) {
  const int32_t a = window(0, 0, 1, 1), b = window(0, 0, 0.5f, 0.5f);
  // wm_addtokens takes a queue of plain elements whose id is the token. It leaves the queue empty,
  // so the caller must not use or free the elements afterwards.
  SLLQUE q;
  SLLINITQ(&q);
  for (int32_t tok : {11, 12, 13}) {
    auto* e = static_cast<SLLQEL*>(gi_getmemp(sizeof(SLLQEL)));
    SLLINITEL(e);
    e->id = tok;
    SLLAPPEND(&q, e);
  }
  const int32_t ids[2] = {a, b};
  EXPECT_EQ(wm_addtokens(&q, 2, ids, dp_a, pp_x), 0);
  EXPECT_EQ(q.head, nullptr);
  int32_t count = 0, st = -1, tokens[2];
  WM_DPFN dps[2], pps[2];
  // Arguments two and three are the start position, counted from 1, and the room. Position 2 with
  // room for one gives 12, and status 1 says that more records follow.
  WMQMDLRC(a, 2, 1, count, tokens, dps, pps, st);
  EXPECT_EQ(st, 1);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(tokens[0], 12);  // head first: 13, 12, 11
  EXPECT_EQ(pps[0], pp_x);
  // From position 3 only one record is left, fewer than the room, so the status is 0. Starting at
  // 4, just past the end, gives a count of 0.
  WMQMDLRC(a, 3, 2, count, tokens, dps, pps, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(count, 1);
  WMQMDLRC(a, 4, 2, count, tokens, dps, pps, st);
  EXPECT_EQ(count, 0);
  WMQMDLRC(99, 1, 2, count, tokens, dps, pps, st);
  EXPECT_EQ(st, 3);
  wm_qmdlwdo(11, 4, count, tokens, st);
  EXPECT_EQ(count, 2);
  int32_t bad = 0;
  wm_walkmdl(2, 1, 1, ids, bad);
  EXPECT_EQ(bad, 2);
}

TEST_F(WmDisplayList, Boundaries) {
  int32_t st = -1;
  for (int32_t k = 1; k <= 11; ++k) {
    DPADDLST(5, 100 + k, k, st);
    ASSERT_EQ(st, 0);
  }
  DP_LSTENT* e = dp_findent(5);
  ASSERT_NE(e, nullptr);
  // Eleven pairs in room for 15: the storage grows by blocks and not by single pairs.
  EXPECT_EQ(e->cap, 15);
  // Structure 103 is already listed for token 5. The different tag does not make it a new pair, so
  // it is refused with 3.
  DPADDLST(5, 103, 0, st);
  EXPECT_EQ(st, 3);
  DPADDLST(7, 200, 9, st);
  int32_t sids[20], tags[20], count = -1;
  // Room for three, starting at position 10 of 11: only 110 and 111 are left, so count is 2.
  // Starting at 12 is past the end and answers 1, while an unknown token answers 2.
  DPGETLST(5, 3, 10, sids, tags, count, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(sids[1], 111);
  DPGETLST(5, 3, 12, sids, tags, count, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(count, 0);
  DPGETLST(6, 3, 1, sids, tags, count, st);
  EXPECT_EQ(st, 2);
  DPDELLST(5, 101, st);
  EXPECT_EQ(st, 0);
  // Deletion closes the gap and keeps the order, so 102 moves up to position 1.
  DPGETLST(5, 1, 1, sids, tags, count, st);
  EXPECT_EQ(sids[0], 102);
  DPDELLST(5, 101, st);
  EXPECT_EQ(st, 2);
  int32_t toks[20];
  // Positions run on across the tokens. Token 5 now has ten pairs and token 7 one, so position 10
  // gives 111 and then 200, and position 12 is past the end of the eleven.
  DPGETALL(20, 10, toks, sids, tags, count, st);
  EXPECT_EQ(count, 2);  // 111 of token 5, 200 of token 7
  EXPECT_EQ(toks[1], 7);
  DPGETALL(20, 12, toks, sids, tags, count, st);
  EXPECT_EQ(st, 1);
  DPDELLST(7, 200, st);  // the only pair: the entry goes
  EXPECT_EQ(dp_findent(7), nullptr);
  DPGETALL(20, 1, toks, sids, tags, count, st);
  EXPECT_EQ(count, 10);
  EXPECT_EQ(toks[9], 5);
}

TEST_F(WmDisplayList, ResetOfTheDisplayedModels) {
  int32_t st = 0;
  int32_t s[3];
  for (int32_t& id : s) {
    VIDget(id, st);
    gi_opnst(id);
    // Puts one element into each structure, so that being emptied can be told apart from having
    // been empty all along.
    gi_psln(1);
    gi_clsst();
  }
  DPADDLST(5, s[0], 1, st);
  DPADDLST(5, s[1], 1, st);
  DPADDLST(6, s[2], 1, st);
  wm_rstmdl(2, st);
  EXPECT_EQ(st, 1);
  // One slot: every structure emptied, the list empty.
  wm_rstmdl(1, st);
  EXPECT_EQ(st, 0);
  for (int32_t id : s) EXPECT_TRUE(elem_types(id).empty());
  int32_t toks[4], sids[4], tags[4], count = -1;
  DPGETALL(4, 1, toks, sids, tags, count, st);
  EXPECT_EQ(count, 0);
  // Multi-window with two slots: only the current window's models leave; a token another
  // window still shows keeps its structures.
  const int32_t a = window(0, 0, 0.5f, 1), b = window(0.5f, 0, 1, 1);
  WMADDMDL(a, 5, dp_a, pp_x, st);
  WMADDMDL(a, 6, dp_a, pp_x, st);
  WMADDMDL(b, 6, dp_a, pp_x, st);
  // Runs the draw requests of the three additions, so the count of pending requests below comes
  // from the removals alone.
  wmupd(&st);
  DPADDLST(5, s[0], 1, st);
  DPADDLST(6, s[2], 1, st);
  // Puts the session into multi-window state with a as the current window, which the reset reads
  // to limit itself to that window's models.
  phstat.ses_multi = 1;
  phstat.ses_nslots = 2;
  phstat.ses_curwdo = a;
  wm_rstmdl(1, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(wdo(a)->models.len, 0);
  EXPECT_EQ(wdo(b)->models.len, 1);
  // No window shows token 5 any more, so its list entry goes. Token 6 is still shown by b and must
  // stay.
  EXPECT_EQ(dp_findent(5), nullptr);
  ASSERT_NE(dp_findent(6), nullptr);
  // One request for each of the two models removed from a.
  EXPECT_EQ(pending().size(), 2u);
  for (int32_t id : s) {
    VIDret(id, st);
    gi_pdst(id);
  }
}

}  // namespace

// The fixture's model events include the one the reader's upgrade raises, so a test of the
// window manager can read a model file.
class WmModelFile : public WmTest {
 protected:
  void SetUp() override {
    store_start();  // the model table, before the window manager starts
    // The base set-up starts the window manager, so it has to run between the two calls around it.
    WmTest::SetUp();
    bd_mfcastart();
  }
};

TEST_F(WmModelFile, FixtureReadsAnOlderModelFile) {
  // Slot 5 holds the source model and slot 6 receives the loaded one, so the check at the end
  // looks at what was read and not at the original.
  const int32_t src = mf_testmodel(5);
  ASSERT_NE(src, 0);
  MfFile f;
  // Marks the assembled file as an older level, which is what sends the reader through the upgrade
  // steps.
  f.level = 24;
  mf_arrays(src, f.elem, f.data, f.freehead);
  EXPECT_EQ(mf_loadbytes(mf_filebytes(f), 2, 6), 0);  // with the upgrade steps
  // An empty string means the checker found nothing to report in the loaded model.
  EXPECT_EQ(md_check(6), "");
}
