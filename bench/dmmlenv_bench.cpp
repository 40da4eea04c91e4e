// Model lists: removing 1000 scattered entries from a list of 10^5 that the list display
// shows, against an erase-remove over a vector of the same entries, and against that
// erase-remove with the one redraw of the list that the removal makes; and the file server's
// model list of 10^4 entries through rdmfml, against its GL request alone.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../tests/remotefs/kfs_net.h"
#include "../tests/support/kfs_wire.h"
#include "base/blkall.h"
#include "base/instroot.h"
#include "base/memory.h"
#include "bench_paths.h"
#include "bench_session.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmfstab.h"
#include "datamgmt/dmmlenv.h"
#include "datamgmt/dmreq.h"
#include "display/screen/dparea.h"
#include "graphics/graphics.h"
#include "kfs_benchserver.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfssess.h"
#include "remotefs/kfstcp.h"
#include "tavrin.h"
#include "ui/ldlist.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"

namespace {

constexpr int32_t N = 100000;
constexpr int32_t K = 1000;
constexpr int32_t ROW = 60;

LST_REC* list_display() {
  static LST_REC* rec = nullptr;
  if (rec != nullptr) return rec;
  int32_t st = bench_langstart(bench_install_root(), true);
  bench_catinit();
  bench_screenwk(st);
  gi_setscrn();
  GIINIT(1, st);
  dp_iniareas(st);
  ms_areaids(st);
  ms_areainit(st);
  int32_t vp = 0;
  LDINIT(vp, st);
  if (st != 0) std::abort();
  rec = ldca.current;
  rec->rows = 20;
  return rec;
}

std::vector<MDL_ENT> entries() {
  std::vector<MDL_ENT> v(N);
  for (int32_t k = 0; k < N; ++k) {
    std::snprintf(v[static_cast<size_t>(k)].name, sizeof v[0].name, "m%d", k + 1);
    v[static_cast<size_t>(k)].size = k;
  }
  return v;
}

std::vector<int32_t> scattered() {
  std::vector<int32_t> all(N);
  for (int32_t k = 0; k < N; ++k) all[static_cast<size_t>(k)] = k + 1;
  std::mt19937 rng(11);
  std::shuffle(all.begin(), all.end(), rng);
  all.resize(K);
  return all;
}

void BM_MlDel1000Of1e5(benchmark::State& state) {
  LST_REC* rec = list_display();
  const std::vector<MDL_ENT> base = entries();
  const std::vector<int32_t> gone = scattered();
  std::vector<MDL_ENT> ents;
  std::vector<char> rows;
  std::vector<int32_t> states, flags;
  for (auto _ : state) {
    state.PauseTiming();
    ents = base;
    rows.assign(static_cast<size_t>(N) * ROW, ' ');
    states.assign(N, 0);
    flags.assign(N, 1);
    dm_mlstart();
    int32_t record = 0, st = 0;
    dm_mlini(record, st);
    dm_mlattach(N, ents.data(), st);
    MLENV* e = dm_mlcur();
    e->rows = rows.data();
    e->states = states.data();
    e->filter = flags.data();
    e->rowlen = ROW;
    rec->items = rows.data();
    rec->attrs = states.data();
    rec->count = N;
    rec->width = ROW;
    state.ResumeTiming();
    dm_mldel(K, gone.data(), st);
    if (st != 0 || e->count != N - K) state.SkipWithError("removal failed");
    state.PauseTiming();
    e->rows = nullptr;
    e->states = nullptr;
    e->filter = nullptr;
    dm_mlfreerec(e);
    dm_mlstart();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MlDel1000Of1e5)->Unit(benchmark::kMillisecond);

void BM_EraseRemove1000Of1e5(benchmark::State& state) {
  const std::vector<MDL_ENT> base = entries();
  const std::vector<int32_t> gone = scattered();
  std::vector<MDL_ENT> ents;
  for (auto _ : state) {
    state.PauseTiming();
    ents = base;
    std::vector<char> mark(N + 1, 0);
    state.ResumeTiming();
    for (const int32_t i : gone) mark[static_cast<size_t>(i)] = 1;
    size_t k = 0;
    ents.erase(
        std::remove_if(ents.begin(), ents.end(), [&](const MDL_ENT&) { return mark[++k] != 0; }),
        ents.end());
    benchmark::DoNotOptimize(ents.data());
  }
}
BENCHMARK(BM_EraseRemove1000Of1e5)->Unit(benchmark::kMillisecond);

// The same removal with the list redraw that the list display makes once per removal (its
// item structure rebuilt with every row still listed): erase-remove over the entries, rows
// and row states, then one redraw of the rows left. The redraw is most of dm_mldel's time,
// so this is the reference that does comparable work.
void BM_EraseRemoveAndRedraw1000Of1e5(benchmark::State& state) {
  LST_REC* rec = list_display();
  const std::vector<MDL_ENT> base = entries();
  const std::vector<int32_t> gone = scattered();
  std::vector<MDL_ENT> ents;
  std::vector<char> rows;
  std::vector<int32_t> states;
  for (auto _ : state) {
    state.PauseTiming();
    ents = base;
    rows.assign(static_cast<size_t>(N) * ROW, ' ');
    states.assign(N, 0);
    std::vector<char> mark(N + 1, 0);
    state.ResumeTiming();
    for (const int32_t i : gone) mark[static_cast<size_t>(i)] = 1;
    size_t to = 0;
    for (size_t k = 0; k < static_cast<size_t>(N); ++k) {
      if (mark[k + 1] != 0) continue;
      if (to != k) {
        ents[to] = ents[k];
        std::memcpy(rows.data() + to * ROW, rows.data() + k * ROW, ROW);
        states[to] = states[k];
      }
      ++to;
    }
    ents.resize(to);
    rec->items = rows.data();
    rec->attrs = states.data();
    rec->count = static_cast<int32_t>(to);
    rec->width = ROW;
    int32_t st = 0;
    ld_drawrows(rec, st);
    if (st != 0) state.SkipWithError("redraw failed");
  }
}
BENCHMARK(BM_EraseRemoveAndRedraw1000Of1e5)->Unit(benchmark::kMillisecond);

// ---- the file server's list ------------------------------------------------------------

constexpr int32_t ENTRIES = 10000;

using kfswire::be;
using kfswire::wire;

// The independent peer of the protocol tests, answering every request with a file's bytes
// until no request comes for ten seconds; its first line is its port.
struct Peer {
  std::FILE* out = nullptr;
  int port = 0;
  explicit Peer(const std::string& answer) { port = kfsbench::peer_servefile(answer, out); }
};

// A peer answering every GL request with the same list of 10^4 entries.
Peer* peer() {
  static Peer* p = nullptr;
  if (p != nullptr) return p;
  static std::string root;
  root =
      kfstcp::fs_installation(kfstcp::fs_table({kfstcp::fs_entry("PEER", "127.0.0.1", "default")}));
  ::mkdir((root + "/TMP").c_str(), 0755);
  std::string list;
  for (int32_t k = 0; k < ENTRIES; ++k) {
    std::string e = "model" + std::to_string(k);
    e.resize(20, ' ');
    list += e + "PR";
  }
  const std::string results =
      wire(oidRSP_RESULTS, wire(oidRSP_REQOID, be(oidREQ_GL)) + wire(oidRSP_RETURNCODE, be(0)) +
                               wire(oidRSP_REASONCODE, be(0)));
  const std::string family = wire(oidRSP_GL_RETCD, be(0)) +
                             wire(oidRSP_GL_COUNT, be(static_cast<int32_t>(list.size())) + be(22)) +
                             wire(oidRSP_GL_LIST, list);
  const std::string file = root + "/TMP/gl.answer";
  std::ofstream(file, std::ios::binary)
      << wire(oidSERVER_RESPONSE, results + wire(oidRSP_GL, family));
  p = new Peer(file);
  rootcache_start();
  blkall();
  rdm_fsfree();
  ObjRegisterAll();
  dmca.initialised = 1;
  std::strcpy(kfs_sessdef.fsname, "PEER");
  std::strcpy(kfs_sessdef.login, "user");
  std::strcpy(kfs_sessdef.password, "pw");
  TcpSetCliPort(p->port);
  return p;
}

void BM_RdmfmlFromPeer1e4(benchmark::State& state) {
  peer();
  for (auto _ : state) {
    int32_t list = 0, count = 0, st = 0;
    rdmfml("LIB", "SUB", &list, &count, &st);
    if (st != 0 || count != ENTRIES) state.SkipWithError("list failed");
    int32_t zone = 0;
    rlvmem(&zone, list);
  }
}
BENCHMARK(BM_RdmfmlFromPeer1e4)->Unit(benchmark::kMillisecond);

void BM_RglreqAlone1e4(benchmark::State& state) {
  peer();
  auto padded = [](const char* t, size_t n) {
    std::string s = t;
    s.resize(n, ' ');
    return s;
  };
  const std::string fs = padded("PEER", 32), login = padded("user", 24), pw = padded("pw", 24);
  const std::string g = padded("LIB", 16), sg = padded("SUB", 16);
  for (auto _ : state) {
    int32_t list = 0, count = 0, rc = 0;
    const int32_t txn =
        dm_rglreq(fs.c_str(), login.c_str(), pw.c_str(), g.c_str(), sg.c_str(), count, list, rc);
    if (txn != 0 || count != ENTRIES) state.SkipWithError("request failed");
    int32_t zone = 0;
    rlvmem(&zone, list);
  }
}
BENCHMARK(BM_RglreqAlone1e4)->Unit(benchmark::kMillisecond);

}  // namespace
