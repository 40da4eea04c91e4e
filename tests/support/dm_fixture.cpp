/*
 * Resets data management between tests and wraps its pointer-argument slot calls so that they
 * return the status.
 */
#include "support/dm_fixture.h"

#include <sys/stat.h>

#include <fstream>

#include "base/instroot.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmfile.h"
#include "datamgmt/dmtmpl.h"
#include "session/profile.h"
#include "tavrin.h"

// Cached state is dropped before dm_inienv, so that the start does not build on an earlier test's
// installation.
int32_t dm_teststart() {
  rootcache_start();
  pf_start();
  pf_stddirs();
  dm_patreset();
  dmca_start();
  int32_t st = 0;
  dm_inienv(st);
  return st;
}

void dm_ensurestarted() {
  if (dmca.initialised != 0) return;
  int32_t st = 0;
  dm_inienv(st);
}

int32_t dm_openread(const std::string& path, int32_t& slot, MF_HDR& hdr) {
  int32_t one = 1, st = 0;
  dmofl(&one, &one, path.c_str(), &slot, &hdr, &st);
  return st;
}

int32_t dm_release(int32_t slot) {
  int32_t st = 0;
  dmclos(&slot, &st);
  return st;
}

void dm_copytables(const std::string& from, const std::string& to) {
  // Makes only the last directory level, so the parent must exist; an existing directory is kept.
  mkdir(to.c_str(), 0700);
  for (const char* name : {"dmpat.bin", "wrmpat.bin"}) {
    std::ifstream in(from + "/" + name, std::ios::binary);
    std::ofstream out(to + "/" + name, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
  }
}
