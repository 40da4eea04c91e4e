// What the model-file session targets share: a scratch installation root and a fresh store.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "base/arena.h"
#include "base/blkall.h"
#include "model/hooks.h"
#include "model/model.h"

// A new directory under /tmp made the installation root (ZLD_ROOT), with the given
// subdirectories; its path.
inline std::string fuzz_makeroot(const char* name, std::initializer_list<const char*> dirs) {
  std::string tmpl = std::string("/tmp/") + name + ".XXXXXX";
  const char* d = mkdtemp(tmpl.data());
  if (d == nullptr) std::abort();
  const std::string root = d;
  for (const char* sub : dirs) mkdir((root + "/" + sub).c_str(), 0700);
  setenv("ZLD_ROOT", root.c_str(), 1);
  return root;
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
