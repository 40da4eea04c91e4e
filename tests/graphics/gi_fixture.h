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
#include "graphics/graphics.h"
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

  TempDir root;
  EnvGuard root_env{"ZLD_ROOT"};
  EnvGuard local_env{"ZLD_LOCAL"};
};
