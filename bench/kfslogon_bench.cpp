// The file-server access check against the in-process server, against the GL request and
// the version request it is made of, sent directly with the same fields.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmfstab.h"
#include "datamgmt/dmreq.h"
#include "kfs_benchserver.h"
#include "remotefs/kfslogon.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfstxn.h"
#include "tavrin.h"
#include "../tests/remotefs/kfs_net.h"

namespace {

void set_up() {
  static std::string root;
  if (root.empty()) {
    FST_REC e{};
    e.unitfactor = 1.0;
    std::strcpy(e.name, "*LOCAL*");
    std::strcpy(e.service, "default");
    e.srvlevel = 4;
    root = kfstcp::fs_installation(
        kfstcp::fs_table({std::string(reinterpret_cast<const char*>(&e), sizeof e)}));
    ::mkdir((root + "/TMP").c_str(), 0755);
  }
  rootcache_start();
  blkall();
  ObjRegisterAll();
  dmca.initialised = 1;
}

std::string padded(const char* text, size_t n) {
  std::string s = text;
  s.resize(n, ' ');
  return s;
}

void BM_ValidateAccess1000(benchmark::State& state) {
  set_up();
  const kfsbench::Quiet quiet;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      int32_t status = 0;
      KfsValidateAccess("*LOCAL*", "user", "secret", status);
      if (status != 0) state.SkipWithError("access check failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ValidateAccess1000)->Unit(benchmark::kMillisecond);

void BM_GlAndVersion1000(benchmark::State& state) {
  set_up();
  const kfsbench::Quiet quiet;
  const std::string fs = padded("*LOCAL*", 32), login = padded("user", 24), pw = padded("secret", 24),
                    blank = padded("", 16);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      int32_t count = 0, list = 0, rc = 0;
      if (dm_rglreq(fs.c_str(), login.c_str(), pw.c_str(), blank.c_str(), blank.c_str(), count, list,
                    rc) != 0)
        state.SkipWithError("GL failed");
      if (list != 0) {
        int32_t zone = 0;
        rlvmem(&zone, list);
      }
      char version[8] = {};
      KfsVersion(fs.c_str(), sizeof version, version);
      benchmark::DoNotOptimize(version);
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_GlAndVersion1000)->Unit(benchmark::kMillisecond);

}  // namespace
