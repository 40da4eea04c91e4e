// What the fuzz targets share: a scratch installation root (or file) removed when the run
// ends, standard output sent nowhere, the screen workstation open, and a fresh store.
#pragma once

#include <fcntl.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "graphics/graphics.h"
#include "model/hooks.h"
#include "model/model.h"
#include "phigs/phigs.h"
#include "tavrin.h"

// Paths the target made, removed (with all below them) when the process ends.
inline std::vector<std::string>& fuzz_scratchlist() {
  static std::vector<std::string> list;
  return list;
}
inline void fuzz_removescratch() {
  for (const std::string& p : fuzz_scratchlist()) {
    auto one = [](const char* path, const struct stat*, int, struct FTW*) {
      ::remove(path);
      return 0;
    };
    nftw(p.c_str(), one, 16, FTW_DEPTH | FTW_PHYS);
  }
  fuzz_scratchlist().clear();
}
inline void fuzz_scratch(const std::string& path) {
  if (fuzz_scratchlist().empty()) std::atexit(fuzz_removescratch);
  fuzz_scratchlist().push_back(path);
}

// The engine's messages and traces to standard output go nowhere while fuzzing (the
// fuzzer reports on the error output).
inline void fuzz_quiet() {
  std::fflush(stdout);
  const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  if (dup2(fd, STDOUT_FILENO) < 0) std::abort();
  close(fd);
}

// A new directory under /tmp made the installation root (ZLD_ROOT), with the given
// subdirectories, removed when the process ends; its path.
inline std::string fuzz_makeroot(const char* name, std::initializer_list<const char*> dirs) {
  std::string tmpl = std::string("/tmp/") + name + ".XXXXXX";
  const char* d = mkdtemp(tmpl.data());
  if (d == nullptr) std::abort();
  const std::string root = d;
  fuzz_scratch(root);
  for (const char* sub : dirs) mkdir((root + "/" + sub).c_str(), 0700);
  setenv("ZLD_ROOT", root.c_str(), 1);
  return root;
}

// PHIGS open with the screen workstation in window mode, the screen words set and the
// graphics system started, as a session's start-up leaves them: drawing calls are taken,
// not refused.
inline void fuzz_openscreen() {
  phigs_reset();
  int32_t len = 0, mem = 0;
  copph(&len, "", &mem);
  phstat.wdomode = 2;
  int32_t st = 0;
  gi_iniwk(st);
  if (st != 0) std::abort();
  gi_setscrn();
  GIINIT(1, st);
}

// Aborts when a call since the mark (phigs_error_count) was refused for the graphics
// system's state: the target's drawing must reach the workstation.
inline void fuzz_nostateerror(int32_t mark) {
  const int32_t e = phigs_last_error();
  if (phigs_error_count() != mark && e >= 1 && e <= 6) std::abort();
}

// An empty store with the session's start values, as at the start of each input.
inline void fuzz_freshstore() {
  arena_reset_for_tests();
  blkall();
  md_hookstart();
  md_idmodelstart();
  md_ctlstart();
  int32_t st = 0;
  md_micainit(md_anchor(), st);
}
