// What the session benchmarks share: the sample installation as the root, the language
// environment and the message catalogues read with standard output kept quiet, and the
// PHIGS workstation of the screen with the screen areas.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/blkall.h"
#include "base/instroot.h"
#include "bench_paths.h"
#include "display/screen/dparea.h"
#include "graphics/graphics.h"
#include "phigs/phigs.h"
#include "ui/cstab.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"
#include "win32/win32.h"

// The installation of the source tree.
inline std::string bench_install_root() {
  return bench_source("installation");
}

// The shared areas and the language environment on installation root; reset_phigs: the
// PHIGS layer is reset first as well; before (if any) runs after the shared areas, before
// the language start-up. Returns the status of the language start-up.
inline int32_t bench_langstart(const std::string& root, bool reset_phigs,
                               void (*before)() = nullptr) {
  setenv("ZLD_ROOT", root.c_str(), 1);
  rootcache_start();
  if (reset_phigs) phigs_reset();
  kernel32_set_locale(1252, "English");
  blkall();
  if (before != nullptr) before();
  int32_t st = 0;
  cs_langinit(st);
  return st;
}

// ms_catinit with standard output kept quiet; its status.
inline int32_t bench_catinit() {
  std::fflush(stdout);
  const int saved = dup(1);
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, 1);
    close(null);
  }
  int32_t st = 0;
  ms_catinit("/nonexistent-start", st);
  std::fflush(stdout);
  if (saved >= 0) {
    dup2(saved, 1);
    close(saved);
  }
  return st;
}

// The sample installation as the root with its language environment (code page 1252) and
// catalogues, the shared areas kept as they are; the status of the language start-up.
inline int32_t bench_sessionlang() {
  setenv("ZLD_ROOT", bench_install_root().c_str(), 1);
  rootcache_start();
  kernel32_set_locale(1252, "English");
  int32_t st = 0;
  cs_langinit(st);
  bench_catinit();
  return st;
}

// PHIGS opened (its errors to errfile; "" the standard one) and workstation 1 of the screen
// type opened as the session's workstation.
inline void bench_openwk(const char* errfile = "") {
  int32_t len = static_cast<int32_t>(std::strlen(errfile)), wk = 1, type = 8773, mem = 0;
  copph(&len, errfile, &mem);
  len = 0;
  copwk(&wk, &len, "", &type);
  phstat.wkid = 1;
}

// PHIGS opened and the workstation of the screen in window mode 2.
inline void bench_screenwk(int32_t& status) {
  int32_t len = 0, mem = 0;
  copph(&len, "", &mem);
  phstat.wdomode = 2;
  gi_iniwk(status);
}

// The message area's structure ids, the screen layout, the screen areas and the message
// area's structures.
inline void bench_msgareas(int32_t& status) {
  ms_areaids(status);
  gi_setscrn();
  dp_iniareas(status);
  ms_areainit(status);
}

// bench_screenwk, then the graphics interface and bench_msgareas.
inline void bench_screenareas(int32_t& status) {
  bench_screenwk(status);
  GIINIT(1, status);
  bench_msgareas(status);
}
