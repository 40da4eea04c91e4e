// A model picked from the model-management list and fetched (the list's pick routine on
// the picked row's entry), against fetching the same model with rrdum alone, both from a
// library kept by the independent peer.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../tests/remotefs/kfs_net.h"
#include "base/instroot.h"
#include "bench_paths.h"
#include "bench_session.h"
#include "bench_store.h"
#include "datamgmt/dialogs/dmmgmt.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmfstab.h"
#include "datamgmt/dmmlenv.h"
#include "datamgmt/dmremote.h"
#include "datamgmt/dmrmdlg.h"
#include "display/screen/dparea.h"
#include "graphics/graphics.h"
#include "model/mdtab.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfssess.h"
#include "remotefs/kfstcp.h"
#include "tavrin.h"
#include "ui/msgarea.h"
#include "../tests/support/scratch_dir.h"

namespace {

constexpr int32_t N = 20000;

struct Setup {
  std::FILE* peer = nullptr;
  MDL_ENT entry{};
  bool ok = false;
};

Setup& setup() {
  static Setup s;
  if (s.peer != nullptr) return s;
  const std::string dir = scratch_dir("dmmgmt-bench");
  s.peer =
      popen(("exec python3 " + bench_source("tests/remotefs/kfs_peer.py") + " store " + dir + " 10")
                .c_str(),
            "r");
  char line[64] = {};
  if (s.peer == nullptr || std::fgets(line, sizeof line, s.peer) == nullptr) return s;
  const std::string root =
      kfstcp::fs_installation(kfstcp::fs_table({kfstcp::fs_entry("PEER", "127.0.0.1", "default")}));
  ::mkdir((root + "/TMP").c_str(), 0755);
  // The fetch shows the model's name and draws it: the sample installation's catalogues
  // and the screen's workstation, then the peer's installation as the root.
  bench_langstart(bench_install_root(), true);
  bench_catinit();
  int32_t wst = 0;
  bench_screenwk(wst);
  gi_setscrn();
  GIINIT(1, wst);
  dp_iniareas(wst);
  ms_areaids(wst);
  ms_areainit(wst);
  setenv("ZLD_ROOT", root.c_str(), 1);
  rootcache_start();
  mf_storestart();
  int32_t dst = 0;
  strtdr("bench", &dst);
  md_select(1);
  mf_curview("PV  ", dst);
  rdm_fsfree();
  ObjRegisterAll();
  dmca.initialised = 1;
  std::strcpy(kfs_sessdef.fsname, "PEER");
  std::strcpy(kfs_sessdef.login, "user");
  std::strcpy(kfs_sessdef.password, "pw");
  std::strcpy(dm_rmtcur.group, "LIB");
  std::strcpy(dm_rmtcur.subgroup, "SUB");
  TcpSetCliPort(std::atoi(line));
  for (int32_t k = 0; k < N; ++k) bench_dblelem(2, 0, {double(k), 0, double(k) + 1, 1, 0});
  int32_t flags = 0, one = 1, st = 0;
  rwrum(&flags, &one, "LIB", "SUB", "big", &st);
  if (st != 0) return s;
  std::strcpy(s.entry.name, "big");
  s.entry.user = 4;
  s.entry.kind = 1;
  // The list's entries: a caller's list of the one model.
  int32_t rec = 0;
  dm_mlini(rec, st);
  if (st == 0) dm_mlattach(1, &s.entry, st);
  rmdlg.panelmode = 0;
  rmdlg.readflags = 0;
  rmdlg.listmode = rmdlg.items[0] = 1;
  s.ok = st == 0;
  return s;
}

void BM_FetchByListPick(benchmark::State& state) {
  if (!setup().ok) {
    state.SkipWithError("set-up failed");
    return;
  }
  for (auto _ : state) {
    int32_t row = 1, column = 1, page = 1, word = 1, st = 0;
    dm_mlpick(row, column, page, word, st);
    if (rmdlg.outcome != DM_OUT_FETCHED) state.SkipWithError("fetch failed");
  }
}
BENCHMARK(BM_FetchByListPick)->Unit(benchmark::kMillisecond);

void BM_RrdumAlone(benchmark::State& state) {
  if (!setup().ok) {
    state.SkipWithError("set-up failed");
    return;
  }
  for (auto _ : state) {
    int32_t flags = 0, zero = 0, st = 0;
    rrdum(&flags, &zero, "", "", "big", &st);
    if (st != 0) state.SkipWithError("fetch failed");
  }
}
BENCHMARK(BM_RrdumAlone)->Unit(benchmark::kMillisecond);

}  // namespace
