// Shared set-up of the graphics interface tests: a temporary installation root with the
// directories the graphics interface uses, every platform layer reset, the shared areas at
// their start values; helpers over the PHIGS call log.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "display/dsplist.h"
#include "graphics/graphics.h"
#include "graphics/wm.h"
#include "phigs/phigs.h"
#include "support/tempdir.h"
#include "tavrin.h"
#include "win32/user32.h"
#include "winlib/winlib.h"

class GiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"TMP", "BIN", "PLOT", "PLOT/STATUS", "PROFILE"})
      ::mkdir((root / d).c_str(), 0755);
    root_env.set(root.path);
    local_env.clear();
    rootcache_start();
    phigs_reset();
    winlib_reset();
    user32_reset_screen_size();
    blkall();
  }
  void TearDown() override {
    leak_check();
    phigs_reset();
    winlib_reset();
    user32_reset_screen_size();
    rootcache_start();
  }

  // PHIGS open with the error file on standard output.
  static void open_phigs() {
    int32_t len = 0, mem = 0;
    copph(&len, "", &mem);
  }
  // PHIGS open and the screen workstation started in window mode 2; status of gi_iniwk.
  static int32_t start_ws() {
    open_phigs();
    phstat.wdomode = 2;
    int32_t st = -1;
    gi_iniwk(st);
    return st;
  }
  // Log lines that begin with `name` and a blank (or are exactly `name`).
  static std::vector<std::string> calls(const std::string& name) {
    std::vector<std::string> r;
    for (const std::string& l : phigs_log())
      if (l == name || l.rfind(name + " ", 0) == 0) r.push_back(l);
    return r;
  }
  // The names of the logged calls, in order.
  static std::vector<std::string> names() {
    std::vector<std::string> r;
    for (const std::string& l : phigs_log()) r.push_back(l.substr(0, l.find(' ')));
    return r;
  }
  static void log_on() {
    phigs_log_clear();
    phigs_log_enable(1);
  }

  // What the leak check compares against: the structure-id and viewport pools, the
  // structures that exist and the posted lists of every view.
  struct Snapshot {
    int32_t vids = -1, vpis = -1;
    std::vector<int32_t> structs;
    std::vector<std::vector<int32_t>> posted;
  };
  static Snapshot snapshot() {
    Snapshot s;
    s.vids = gica.vidpool != nullptr ? gica.vidpool->nones : -1;
    s.vpis = vmca.vpipool != nullptr ? vmca.vpipool->nones : -1;
    for (int32_t id = 1; id <= 400; ++id) {
      int32_t err = 0, stat = 0;
      pqstst(&id, &err, &stat);
      if (err == 0 && stat != 0) s.structs.push_back(id);
    }
    const int32_t wk = 1, n = 64;
    for (int32_t v = 0; v < 32; ++v) {
      int32_t err = 0, count = 0, list[64] = {};
      pxqpostv(&wk, &v, &n, &err, &count, list);
      s.posted.emplace_back(list, list + (err == 0 ? std::min(count, n) : 0));
    }
    return s;
  }
  // Marks the baseline of the leak check (after the window manager's start-up).
  void leak_mark() {
    baseline = snapshot();
    marked = true;
  }
  // Deletes what the test left through the window manager's own routines, then checks that
  // nothing of the window manager is left behind: no records, the standard icons intact,
  // and (after leak_mark) pools, structures and posted lists back at the baseline.
  void leak_check() {
    if (!wm_ready()) return;
    int32_t st = 0;
    while (wmca.cfgq.head != nullptr) {
      const int32_t id = wmca.cfgq.head->id;
      WMDELCFG(id, st);
    }
    while (wmca.wdoq.fwd != nullptr) {
      auto* w = reinterpret_cast<WDO_REC*>(wmca.wdoq.fwd);
      w->config_id = 0;
      WMDELWDO(w->hdr.id, st);
    }
    wm_droppending();
    if (dspca.dlist != nullptr)
      while (dspca.dlist->head != nullptr)
        dp_dropent(reinterpret_cast<DP_LSTENT*>(dspca.dlist->head));
    for (SLLQEL* e = wmca.icnq.head; e != nullptr; e = e->next) {
      int32_t err = 0, stat = 0, id = reinterpret_cast<ICONREC*>(e)->str_id;
      pqstst(&id, &err, &stat);
      // (Without PHIGS open no structure exists at all.)
      if (marked) {
        EXPECT_NE(stat, 0) << "standard icon structure " << id << " was deleted";
      }
      if (gica.vidpool == nullptr) continue;  // a test freed the pool itself
      EXPECT_EQ(BMTSTBIT(gica.vidpool, id), 1)
          << "standard icon structure id " << id << " was returned";
    }
    if (!marked) return;
    Snapshot now = snapshot();
    EXPECT_EQ(now.vids, baseline.vids) << "structure ids leaked";
    EXPECT_EQ(now.vpis, baseline.vpis) << "viewport ids leaked";
    EXPECT_EQ(now.structs, baseline.structs) << "structures leaked";
    EXPECT_EQ(now.posted, baseline.posted) << "posted lists differ";
  }

  Snapshot baseline;
  bool marked = false;
  TempDir root;
  EnvGuard root_env{"ZLD_ROOT"};
  EnvGuard local_env{"ZLD_LOCAL"};
};
