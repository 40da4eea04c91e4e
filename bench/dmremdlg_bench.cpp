// The remote model list filled by its fill routine from the independent peer's list of
// 10^4 models (sorted by name), against fetching the same list with rdmfml and sorting
// the entries by name here.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../tests/datamgmt/dm_peer.h"
#include "../tests/remotefs/kfs_net.h"
#include "base/arena.h"
#include "base/memory.h"
#include "bench_paths.h"
#include "bench_session.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmfstab.h"
#include "datamgmt/dmlist.h"
#include "datamgmt/dmmlenv.h"
#include "datamgmt/dmremote.h"
#include "kfs_benchserver.h"
#include "plot/reqlist.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfssess.h"
#include "remotefs/kfstcp.h"
#include "tavrin.h"

namespace {

// Both benchmarks ask the same peer for the same 10^4 names, and each ends with those names in
// sorted order. server() prepares the installation, the session and the peer once, and its ok flag
// decides whether a benchmark runs or is skipped. One side goes through rmlini, plt_mdlcb and
// plt_mlend; the other calls rdmfml, sorts the returned entries in place and releases them with
// rlvmem.
constexpr int32_t N = 10000;

// out doubles as the mark that the peer was started; ok records separately that it reported a
// nonzero port.
struct Server {
  std::FILE* out = nullptr;
  bool ok = false;
};

// The peer answers every connection with the list (names in descending order) and prints
// only its port; it ends when no request came for ten seconds.
Server& server() {
  static Server s;
  if (s.out != nullptr) return s;
  const std::string root =
      kfstcp::fs_installation(kfstcp::fs_table({kfstcp::fs_entry("PEER", "127.0.0.1", "default")}));
  ::mkdir((root + "/TMP").c_str(), 0755);
  // The language start works from the bench installation root. ZLD_ROOT is turned to the file
  // server's installation only afterwards, and before rootcache_start, so the order of these three
  // calls matters.
  bench_langstart(bench_install_root(), true);
  setenv("ZLD_ROOT", root.c_str(), 1);
  rootcache_start();
  rdm_fsfree();
  ObjRegisterAll();
  dmca.initialised = 1;
  std::strcpy(kfs_sessdef.fsname, "PEER");
  std::strcpy(kfs_sessdef.login, "user");
  std::strcpy(kfs_sessdef.password, "pw");
  std::vector<std::string> names;
  // Five padded digits make name order equal number order. The list runs from model09999 down to
  // model00000, so both sides have to reorder it completely.
  for (int32_t k = N - 1; k >= 0; --k) {
    char n[24];
    std::snprintf(n, sizeof n, "model%05d", k);
    names.emplace_back(n);
  }
  const std::string answer = dmpeer::gl_answer(names, 22);
  const std::string file = root + "/TMP/answer";
  const int port = kfsbench::peer_serve(file, answer, s.out);
  TcpSetCliPort(port);
  std::strcpy(dm_rmtcur.group, "LIB");
  std::strcpy(dm_rmtcur.subgroup, "SUB");
  s.ok = port != 0;
  return s;
}

void BM_MdlcbFromPeer1e4(benchmark::State& state) {
  if (!server().ok) {
    state.SkipWithError("no peer");
    return;
  }
  for (auto _ : state) {
    int32_t rec = 0, st = 0;
    rmlini(&rec, &st);
    // With DM_NOSORT at 0 the fill includes the sort by name, which the other benchmark does for
    // itself.
    DM_NOSORT = 0;
    int32_t rowcap = 80, rows = 10, page = 0, word = 0, width = 0, several = 0, gap = 0, count = 0;
    char* items = nullptr;
    int32_t* attrs = nullptr;
    plt_mdlcb(rowcap, rows, page, word, width, several, gap, count, items, attrs, st);
    benchmark::DoNotOptimize(count);
    // This call is inside the timed loop, so its cost counts towards the figure, as rlvmem does in
    // the other benchmark.
    plt_mlend(page, word, count, items, attrs, st);
  }
}
BENCHMARK(BM_MdlcbFromPeer1e4)->Unit(benchmark::kMillisecond);

void BM_RdmfmlSorted1e4(benchmark::State& state) {
  if (!server().ok) {
    state.SkipWithError("no peer");
    return;
  }
  for (auto _ : state) {
    int32_t list = 0, count = 0, st = 0;
    rdmfml("LIB", "SUB", &list, &count, &st);
    // rdmfml returns the list as an arena address in an int32_t, which arena_as turns into a
    // pointer. Address 0 means there is no list, and then both the sort and the release are left
    // out.
    auto* e = list != 0 ? arena_as<MDL_ENT>(static_cast<addr32>(list)) : nullptr;
    if (e != nullptr)
      std::sort(e, e + count, [](const MDL_ENT& a, const MDL_ENT& b) {
        // Bounding the comparison by the field size keeps it inside name even when a name fills
        // the field without a terminator.
        return std::strncmp(a.name, b.name, sizeof a.name) < 0;
      });
    benchmark::DoNotOptimize(count);
    int32_t zone = 0;
    if (list != 0) rlvmem(&zone, list);
  }
}
BENCHMARK(BM_RdmfmlSorted1e4)->Unit(benchmark::kMillisecond);

}  // namespace
