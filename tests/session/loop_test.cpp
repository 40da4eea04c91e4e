/*
 * Runs the session's command loop on its own fiber and checks when it waits, holds and ends. After
 * startup(), run_engine() lets the loop run until it stops, and each SetZelanEvent() hands in one
 * event and returns once the loop has stopped again. blk.state tells how it stopped: 1 held, 2
 * waiting for input, 3 ended. The tests judge the result by the waits in the window log, the
 * message rows, the current key and the autosave words, so the order of startup, run and events
 * matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/ipcreg.h"
#include "graphics/wmlayout.h"
#include "model/create.h"
#include "model/elhdr.h"
#include "modelfile/sets/mfautosave.h"
#include "regen/update.h"
#include "session/fkloop.h"
#include "session/fktab.h"
#include "session/session_fixture.h"
#include "ui/msgarea.h"

namespace {

// Counts since the log was last cleared, so a test either clears the log first or compares two
// counts. The rfind with position 0 is a prefix test.
int waits() {
  int n = 0;
  for (const WinlibCall& c : winlib_log())
    n += c.ordinal == 21 && c.detail.rfind("wait", 0) == 0 ? 1 : 0;
  return n;
}

// Row r of the message area, trailing blanks dropped.
std::string row(int32_t r) {
  std::string s;
  for (const TEXT16* t = ms_row(r); !t->is_end(); ++t) s += static_cast<char>(t->value());
  // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
  // empty string.
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// Messages on lines 2 and 3 (list prompt and "no line matches").
void fill_lines() {
  // Known text on both lines makes a cleared line distinguishable from one that was never written.
  int32_t a = 3042, b = 3047;
  pcmsg(&a);
  pcmsg(&b);
}

int32_t key_now() {
  int32_t k = 0;
  fkey(&k);
  return k;
}

// ASSERT_EQ needs a void function, and a failure leaves only this helper: the calling test goes
// on.
void press(int32_t button) {
  ASSERT_EQ(SetZelanEvent(16, &button), 0);
}

}  // namespace

TEST_F(SessionTest, FirstCycleRunsKey23AndWaitsOncePerEvent) {
  ASSERT_EQ(startup(), 0);
  winlib_clear_log();
  fill_lines();
  ASSERT_EQ(row(2), "Pick a line of the list or choose from the menu");
  ASSERT_EQ(row(3), "No line matches the search text");
  run_engine();
  EXPECT_EQ(blk.state, 2);
  EXPECT_EQ(waits(), 1) << "one hand-over for the first wait";
  EXPECT_EQ(row(2), "") << "lines 2 and 3 cleared";
  EXPECT_EQ(row(3), "");
  EXPECT_EQ(row(1), "Select a file command") << "then the key's prompt";
  const int32_t xy[2] = {10, 20};
  ASSERT_EQ(SetZelanEvent(1, xy), 0);
  EXPECT_EQ(waits(), 2) << "pointer motion is no input: the request waits again";
  EXPECT_EQ(key_now(), 23);
  EXPECT_EQ(rg_updatecalls[2], 0) << "the first command still runs";
  press(29);
  EXPECT_EQ(key_now(), 29);
  EXPECT_EQ(row(1), "Pan: pick or indicate the new centre, or key in x, y and scale")
      << "key 29 runs inside the file command: the view task's first step prompts";
  EXPECT_EQ(rg_updatecalls[2], 0);
}

TEST_F(SessionTest, KeyBeforeTheFirstCycleAndEnd) {
  ASSERT_EQ(startup(), 0);
  // sel counts from 0, so 33 is button 34, the one that ends the session in
  // EventAfterTheEndIsRefused.
  fk_tab.sel = 33;  // key 22
  fill_lines();
  phigs_log_enable(1);
  run_engine();
  EXPECT_EQ(blk.state, 3) << "logoff at once";
  EXPECT_EQ(row(3), "No line matches the search text") << "no cycle ran";
  EXPECT_LT(sys_ipcstate.sessq, 0) << "logoff removed the session's queue";
  const auto& log = phigs_log();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
    return l.rfind("pclph", 0) == 0;
  })) << "logoff closed the graphics library";
  // The loop has ended, so its fiber is deleted here from the test's own fiber. Clearing the
  // pointer keeps the stale handle from being used again.
  DeleteFiber(blk.engine);
  blk.engine = nullptr;
}

TEST_F(SessionTest, HoldDuringAWait) {
  ASSERT_EQ(startup(), 0);
  ws_asca.enabled = 1;
  ws_asca.mode = 1;
  ws_asca.due = 1;  // a checkpoint is due
  run_engine();
  EXPECT_EQ(mf_chkpntcalls, 1) << "the first cycle wrote its checkpoint";
  // The first checkpoint cleared the flag (mode 1), so it is set again: staying 1 shows that the
  // hold skipped the checkpoint.
  ws_asca.due = 1;
  const int32_t hold[2] = {102, 0};
  ASSERT_EQ(SetZelanEvent(18, hold), 0);
  EXPECT_EQ(blk.state, 1);
  EXPECT_EQ(mf_chkpntcalls, 1) << "no checkpoint while command 102 is pending";
  EXPECT_EQ(ws_asca.due, 1);
  const int before = waits();
  press(19);  // releases the loop; the event itself is dropped by the next wait
  EXPECT_EQ(blk.state, 2);
  EXPECT_EQ(key_now(), 23);
  EXPECT_EQ(waits(), before + 1);
}

TEST_F(SessionTest, AutosaveModes) {
  // With mode 2 the count is compared with the limit: 5 against 3 writes a checkpoint, 2 against 3
  // does not.
  struct Case {
    int32_t mode, due, count, limit;
    int calls;
    int32_t due_after, count_after;
  } cases[] = {
      {1, 1, 5, 3, 1, 0, 5},  // host-timed: the due flag is cleared, the count kept
      {2, 1, 5, 3, 1, 1, 0},  // command count: the count is reset, the flag kept
      {2, 0, 2, 3, 0, 0, 2},  // not due yet
  };
  for (const Case& c : cases) {
    // Each case needs a fresh session, since the previous loop is still waiting on its fiber and
    // the expected number of checkpoints is per case.
    TearDown();
    SetUp();
    ASSERT_EQ(startup(), 0);
    const int32_t w[5] = {1, c.mode, c.due, c.count, c.limit};
    set_zld_autosave(const_cast<int32_t*>(w));
    run_engine();
    EXPECT_EQ(mf_chkpntcalls, c.calls) << c.mode;
    EXPECT_EQ(ws_asca.due, c.due_after) << c.mode;
    EXPECT_EQ(ws_asca.count, c.count_after) << c.mode;
  }
}

TEST_F(SessionTest, AKeyWithoutRoutineWaitsInsteadOfSpinning) {
  ASSERT_EQ(startup(), 0);
  run_engine();
  // Changed behind the waiting loop's back. The motion event below only wakes it, and it then
  // finds key 28 selected instead of 23.
  fk_tab.sel = 27;  // key 28: no routine
  const int before = waits();
  const int32_t xy[2] = {1, 2};
  ASSERT_EQ(SetZelanEvent(1, xy), 0);  // returns: the key-28 cycle waits for input
  EXPECT_EQ(key_now(), 28);
  EXPECT_EQ(waits(), before + 1);
  press(19);
  EXPECT_EQ(key_now(), 19);
}

TEST_F(SessionTest, KeyButtonsWithoutKeysAndKeys28And32AreNotSelected) {
  ASSERT_EQ(startup(), 0);
  run_engine();
  // Buttons run from 1 to 35, so 0 and 36 lie just outside the table.
  for (int32_t b : {1, 28, 32, 35, 0, 36}) {
    press(b);
    EXPECT_EQ(key_now(), 23) << b;
  }
  const int32_t other[2] = {106, 0};
  press(19);
  ASSERT_EQ(SetZelanEvent(18, other), 0);
  EXPECT_EQ(key_now(), 23) << "other host commands select key 23";
  // Key 29 is selected first because falling back to key 23, as command 106 does, would otherwise
  // go unnoticed.
  const int32_t value[2] = {121, 9};
  press(29);
  ASSERT_EQ(SetZelanEvent(18, value), 0);
  EXPECT_EQ(key_now(), 29) << "command 121 repeats the selected key";
}

TEST_F(SessionTest, EventAfterTheEndIsRefused) {
  ASSERT_EQ(startup(), 0);
  run_engine();
  press(34);
  EXPECT_EQ(blk.state, 3);
  const int32_t b = 19;
  EXPECT_EQ(SetZelanEvent(16, &b), -1);
  DeleteFiber(blk.engine);
  blk.engine = nullptr;
}

namespace {

// A key routine takes no arguments and returns nothing, so the command hands its results to the
// test through these. The status -7 stands for a command that never ran.
ELEM_REF g_temp{0, 0}, g_made{0, 0};
int32_t g_made_st = -7, g_temp_st = -7;

// A command that draws a temporary element and a line; its slot is emptied, so the next
// cycle waits for a key.
void draw_command() {
  const double pt[2] = {1, 2};
  const int32_t tdesc[8] = {1, 0, 1, 0, 0, 0, 0, 0};
  el_createv(tdesc, 2, pt, 0, g_temp, g_temp_st);
  const double ln[5] = {0, 1, 0, -1, 1};
  const int32_t ldesc[8] = {2, 0, 1, 0, 0, 0, 0, 0};
  int32_t id = 0;
  el_newrec(ldesc, 5, ln, id, g_made, g_made_st);
  fk_slotrec(fk_tab.sel)->task = nullptr;
}

// The order of the tests matters: the header is read only when the record exists and the offset is
// positive, which the start value {0, 0} fails. A zero data word in the header marks a deleted
// element.
bool alive(const ELEM_REF& e) {
  const int32_t* rec = md_recptr(e.hdl);
  return rec != nullptr && e.off > 0 && el_hdrp(rec, e.off)[EH_DATA] != 0;
}

}  // namespace

TEST_F(SessionTest, TheCommandsTemporariesGoAndAnAbandonKeepsWhatItMade) {
  ASSERT_EQ(startup(), 0);
  int32_t st = -7;
  strmod("Drawing", &st);
  ASSERT_EQ(st, 0);
  FK_KEYREC* slot = fk_slotrec(fk_tab.sel);
  ASSERT_NE(slot, nullptr);
  const FK_TASK was = slot->task;
  slot->task = draw_command;
  run_engine();
  ASSERT_EQ(g_temp_st, 0);
  ASSERT_EQ(g_made_st, 0);
  EXPECT_EQ(el_getw4hi(g_temp), 0) << "the temporary was deleted";
  EXPECT_FALSE(alive(g_temp));
  EXPECT_TRUE(alive(g_made));
  int32_t zero = 0;
  update(&zero);
  EXPECT_TRUE(alive(g_made)) << "accepted by the command's update";
  fk_slotrec(fk_tab.sel)->task = was;
}
