// Shared set-up of the session tests: a temporary copy of the sample installation as the
// installation root, an IPC key of the tests' own, every platform layer reset and the
// shared areas at their start values; an engine fiber on fkloop like the host's.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/blkall.h"
#include "base/instroot.h"
#include "fiber/fiber.h"
#include "phigs/phigs.h"
#include "session/evrec.h"
#include "support/ipckey.h"
#include "support/model_checker.h"
#include "support/tempdir.h"
#include "tavrin.h"
#include "win32/user32.h"
#include "winlib/winlib.h"

// The IPC key of the session tests: the test process's own (the host tests use another tag).
inline std::string session_ipckey() {
  return std::to_string(test_ipckey(0x53));
}

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(std::string(TAVRIN_SOURCE_DIR) + "/installation", root.path,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    root_env.set(root.path);
    key_env.set(session_ipckey());
    rootcache_start();
    phigs_reset();
    winlib_reset();
    user32_reset_screen_size();
    // The model store starts empty: start-up keeps the models of an earlier test's session.
    store_start();
    blkall();
  }
  void TearDown() override {
    end_session();
    phigs_reset();
    winlib_reset();
    rootcache_start();
  }

  // blkall's successor steps as the host runs them; the status of the first failing one.
  int32_t startup(int32_t mode = 3) {
    int32_t unit = 2, mem = 0, st = 0, app = 1;
    cp_popph(&unit, &mem);
    started = true;
    inizel1(&app, &st);
    if (st == 0) inizel2(&mode, &st);
    if (st == 0) inizel3(&st);
    return st;
  }

  // The engine fiber on fkloop, released and run up to its first wait.
  void run_engine(bool release = true) {
    blk.host = ConvertThreadToFiber(nullptr);
    blk.state = 0;
    blk.engine = CreateFiber(
        0, [](void* p) { fkloop(static_cast<EV_FIBERBLK*>(p)); }, &blk);
    SwitchToFiber(blk.engine);
    if (!release) return;
    blk.state = 2;
    SwitchToFiber(blk.engine);
  }

  // Key 34 (key code 22) ends a running session; a session without an engine is logged off.
  void end_session() {
    if (blk.engine != nullptr) {
      if (blk.state != 3) {
        if (blk.state == 0) blk.state = 2;
        const int32_t b = 34;
        SetZelanEvent(16, &b);
      }
      if (blk.state == 3) DeleteFiber(blk.engine);
      blk.engine = nullptr;
    } else if (started) {
      logoff();
    }
    started = false;
  }

  TempDir root;
  EnvGuard root_env{"ZLD_ROOT"};
  EnvGuard key_env{"ZLD_IPCKEY"};
  EV_FIBERBLK blk{};
  bool started = false;
};
