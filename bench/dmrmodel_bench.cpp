// A model of 10^5 elements fetched from a library kept by the independent peer and loaded
// (rrdum), against reading the same model from a local model file (rdmfil).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../tests/remotefs/kfs_net.h"
#include "base/instroot.h"
#include "bench_paths.h"
#include "bench_store.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmfstab.h"
#include "model/mdtab.h"
#include "modelfile/io/mfumrec.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfssess.h"
#include "remotefs/kfstcp.h"
#include "tavrin.h"
#include "../tests/support/scratch_dir.h"

namespace {

constexpr int32_t N = 100000;

// The peer of the protocol tests keeping a library in a directory; its first line is its
// port. It ends when no request came for ten seconds.
struct Library {
  std::FILE* out = nullptr;
  int port = 0;
  std::string dir;
  Library() {
    dir = scratch_dir("dmrmodel-bench");
    const std::string cmd =
        "exec python3 " + bench_source("tests/remotefs/kfs_peer.py") + " store " + dir + " 10";
    out = popen(cmd.c_str(), "r");
    char line[64] = {};
    if (out != nullptr && std::fgets(line, sizeof line, out) != nullptr) port = std::atoi(line);
  }
};

struct Setup {
  Library* lib = nullptr;
  std::string path;  // the local model file
  bool ok = false;
};

Setup& setup() {
  static Setup s;
  if (s.lib != nullptr) return s;
  s.lib = new Library;
  const std::string root =
      kfstcp::fs_installation(kfstcp::fs_table({kfstcp::fs_entry("PEER", "127.0.0.1", "default")}));
  ::mkdir((root + "/TMP").c_str(), 0755);
  rootcache_start();
  bench_newdrawing();
  rdm_fsfree();
  ObjRegisterAll();
  dmca.initialised = 1;
  std::strcpy(kfs_sessdef.fsname, "PEER");
  std::strcpy(kfs_sessdef.login, "user");
  std::strcpy(kfs_sessdef.password, "pw");
  TcpSetCliPort(s.lib->port);
  for (int32_t k = 0; k < N; ++k) bench_dblelem(2, 0, {double(k), 0, double(k) + 1, 1, 0});
  int32_t flags = 0, one = 1, st = 0;
  rwrum(&flags, &one, "LIB", "SUB", "big", &st);
  if (st != 0) return s;
  // The same model as a local model file: the stored record from its header on.
  std::string key;
  static const char d[] = "0123456789abcdef";
  for (unsigned char c : std::string("LIB|SUB|big")) {
    key += d[c >> 4];
    key += d[c & 15];
  }
  std::ifstream in(s.lib->dir + "/" + key, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() <= static_cast<size_t>(UM_PREFIX)) return s;
  s.path = s.lib->dir + "/big.rvd";
  std::ofstream(s.path, std::ios::binary) << bytes.substr(UM_PREFIX);
  s.ok = true;
  return s;
}

void BM_RrdumFromLibrary1e5(benchmark::State& state) {
  if (!setup().ok) {
    state.SkipWithError("set-up failed");
    return;
  }
  for (auto _ : state) {
    int32_t flags = 0, two = 2, st = 0;
    rrdum(&flags, &two, "LIB", "SUB", "big", &st);
    if (st != 0) state.SkipWithError("fetch failed");
    md_free(2, st);
  }
}
BENCHMARK(BM_RrdumFromLibrary1e5)->Unit(benchmark::kMillisecond);

void BM_RdmfilLocal1e5(benchmark::State& state) {
  Setup& s = setup();
  if (!s.ok) {
    state.SkipWithError("set-up failed");
    return;
  }
  for (auto _ : state) {
    int32_t flags = 0, two = 2, st = 0;
    char name[21] = "big";
    rdmfil(&flags, &two, name, s.path.c_str(), &st);
    if (st != 0) state.SkipWithError("read failed");
    md_free(2, st);
  }
}
BENCHMARK(BM_RdmfilLocal1e5)->Unit(benchmark::kMillisecond);

}  // namespace
