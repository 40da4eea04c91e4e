// A move of 500 models with one list request (rdm_mumlist: query, copy and delete for each)
// against the same 1500 requests issued one by one with the same fields, both answered by
// the library peer of the data-management tests.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/remotefs/kfs_net.h"
#include "base/blkall.h"
#include "base/instroot.h"
#include "bench_paths.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmfstab.h"
#include "datamgmt/dmremote.h"
#include "datamgmt/dmreq.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfssess.h"
#include "remotefs/kfstcp.h"
#include "../tests/support/scratch_dir.h"

namespace {

// Both benchmarks run against one Python peer process and one in-process session that setup()
// builds on first use. BM_MumlistMove500 hands the whole entry table to a single rdm_mumlist call,
// while BM_Requests1500 walks the same table and sends query, copy and delete for each name, 500 x
// 3 = 1500 requests. setup() has to run before either loop, because it sets the port, the session
// names and the entries that both rely on.
constexpr int32_t N = 500;

// ok is set last in setup(), so it is true only when the peer has given its port and the entries
// are filled. A peer that starts but prints no line leaves ok false for later calls too, whereas a
// null pipe makes the next call try again.
struct Setup {
  std::FILE* peer = nullptr;
  std::vector<MDL_ENT> entries;
  bool ok = false;
};

Setup& setup() {
  static Setup s;
  if (s.peer != nullptr) return s;
  const std::string dir = scratch_dir("dmmulti-bench");
  // Every target is free and every copy and deletion succeeds.
  std::ofstream(dir + "/library.json") << "{}";
  std::ofstream(dir + "/rules.json")
      << R"([{"family": "QM", "rc": 2010}, {"family": "CR", "rc": 0},)"
      << R"( {"family": "DM", "rc": 0}])";
  s.peer = popen(
      ("exec python3 " + bench_source("tests/datamgmt/dm_library.py") + " " + dir + " 10 quiet")
          .c_str(),
      "r");
  // The read blocks until the peer prints its first line, which becomes the client port further
  // down.
  char line[64] = {};
  if (s.peer == nullptr || std::fgets(line, sizeof line, s.peer) == nullptr) return s;
  kfstcp::fs_installation(kfstcp::fs_table({kfstcp::fs_entry("PEER", "127.0.0.1", "default")}));
  rootcache_start();
  blkall();
  rdm_fsfree();
  ObjRegisterAll();
  dmca.initialised = 1;
  std::strcpy(kfs_sessdef.fsname, "PEER");
  std::strcpy(kfs_sessdef.login, "user");
  std::strcpy(kfs_sessdef.password, "pw");
  std::strcpy(dm_rmtcur.group, "LIB");
  std::strcpy(dm_rmtcur.subgroup, "SUB");
  TcpSetCliPort(std::atoi(line));
  s.entries.assign(N, MDL_ENT{});
  for (int32_t k = 0; k < N; ++k) {
    // The limit 21 leaves room for 20 characters and the terminator; the names run from m0000 to
    // m0499.
    std::snprintf(s.entries[static_cast<size_t>(k)].name, 21, "m%04d", k);
    s.entries[static_cast<size_t>(k)].user = 4;
  }
  s.ok = true;
  return s;
}

// The peer's rules report every target as free, so the same 500 names can be moved again in each
// iteration.
void BM_MumlistMove500(benchmark::State& state) {
  Setup& s = setup();
  if (!s.ok) {
    state.SkipWithError("set-up failed");
    return;
  }
  std::vector<int32_t> statuses(N);
  for (auto _ : state) {
    int32_t st = 0;
    rdm_mumlist(1, "", "", s.entries.data(), N, "G2", "S2", statuses.data(), st);
    if (st != 0) state.SkipWithError("list request failed");
  }
}
BENCHMARK(BM_MumlistMove500)->Unit(benchmark::kMillisecond);

void BM_Requests1500(benchmark::State& state) {
  Setup& s = setup();
  if (!s.ok) {
    state.SkipWithError("set-up failed");
    return;
  }
  // The single requests take blank-padded fields: PEER becomes 4 letters and 28 blanks, plus the
  // terminator that makes 33. They are built once, outside the timed loop.
  char fs[33], login[25], password[25];
  std::snprintf(fs, sizeof fs, "%-32s", "PEER");
  std::snprintf(login, sizeof login, "%-24s", "user");
  std::snprintf(password, sizeof password, "%-24s", "pw");
  for (auto _ : state) {
    for (const MDL_ENT& e : s.entries) {
      int32_t rc = 0;
      dm_rqmreq(fs, login, password, "G2", "S2", e.name, rc);
      dm_rcrreq(fs, login, password, "LIB", "SUB", "G2", "S2", e.name, e.name, rc);
      // The rules answer the query with 2010, so a nonzero rc there is expected and not a failure.
      // The check looks at the deletion, whose rule gives 0.
      if (dm_rdmreq(fs, login, password, "LIB", "SUB", e.name, rc) != 0 || rc != 0)
        state.SkipWithError("request failed");
    }
  }
}
BENCHMARK(BM_Requests1500)->Unit(benchmark::kMillisecond);

}  // namespace
