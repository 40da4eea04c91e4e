// Recovery of several checkpoints into a session with its window manager: the windows are
// laid out for the number of entries and every window's page gets its model back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/wm_fixture.h"
#include "datamgmt/dmmsg.h"
#include "graphics/bd_graphics.h"
#include "graphics/wmlayout.h"
#include "model/create.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/root.h"
#include "modelfile/sets/mfautosave.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/mfstore.h"
#include "support/model_checker.h"
#include "tavrin.h"
#include "winlib/winlib.h"

namespace {

// The element whose scope key is the model's view key (root entry 11), shown: what the
// window layouts show of a model.
void add_viewkey(int32_t h) {
  md_select(h);
  ELEM_REF root{h, 1}, vk{0, 0};
  int32_t idx = 0, st = 0, vd[8] = {2004, 0, 1, 0, 0, 0, 0, 0};
  el_create(vd, 0, vk, idx, st);
  md_setrootent(1, 12, root, vk, 0, st);
  ASSERT_EQ(st, 0);
}

class Recover : public GiTest {
 protected:
  void SetUp() override {
    GiTest::SetUp();
    store_start();
    mf_storestart();
    dm_msgrec = DM_MSGREC{};  // the messages of the last failed read
    int32_t st = 0;
    ASSERT_EQ(start_ws(), 0);
    GIINIT(1, st);
    ASSERT_EQ(st, 0);
    DPINIT();
    scrgeo.w[0] = 1000.0f;
    scrgeo.w[7] = 0.1f;
    scrgeo.w[8] = 0.9f;
    scrgeo.w[9] = 0.1f;
    scrgeo.w[10] = 0.7f;
    scrgeo.w[13] = 10.0f;
    scrgeo.w[14] = 7.5f;
  }
};

TEST_F(Recover, ThreeEntriesLayOutThreeWindows) {
  const std::string chk = root / "chk";
  mkdir(chk.c_str(), 0700);
  winlib_set_checkpoint_dir(chk);
  // Three pages with a model each, checkpointed.
  const char* names[3] = {"Part A", "Part B", "Part C"};
  for (int32_t p = 1; p <= 3; ++p) {
    int32_t st = 0;
    md_setpage(p);
    if (p > 1) md_pagectl(1, p, st);
    mf_newdrw(p << 8 | 1, 0, names[p - 1], st);
    ASSERT_EQ(st, 0);
    add_viewkey(p << 8 | 1);
  }
  int32_t skip = 0;
  aschkpnt(&skip);
  const auto entries = winlib_host_state().checkpoint_entries;
  ASSERT_EQ(entries.size(), 3u);
  for (int32_t p = 3; p >= 2; --p) {
    int32_t st = 0;
    md_pagectl(3, p, st);
  }
  md_setpage(1);
  md_reset();

  std::vector<char> list(4 * 512, 0);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::strncpy(list.data() + 512 * i, entries[i].first.c_str(), 255);
    std::strncpy(list.data() + 512 * i + 256, entries[i].second.c_str(), 255);
  }
  int32_t st = -1;
  strtdr("Session", &st);
  ASSERT_EQ(st, 0);
  add_viewkey(1);
  wm_laywdo(2, 1, st);  // the session's single window
  ASSERT_EQ(st, 0);
  int32_t n = 3;
  set_checkpoint_data(list.data(), &n);
  winlib_clear_log();
  asrecover();
  EXPECT_EQ(dm_msgrec.count, 0);
  EXPECT_EQ(phstat.ses_laycode, 5);
  EXPECT_EQ(phstat.ses_nslots, 3);
  int32_t multi = 0;
  qmultm(&multi);
  EXPECT_EQ(multi, 1);
  ASSERT_FALSE(winlib_host_state().notices.empty());
  EXPECT_EQ(winlib_host_state().notices.back(), 1);
}

}  // namespace
