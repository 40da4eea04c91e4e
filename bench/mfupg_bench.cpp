// Loading a level-1 model of n elements, upgraded on the way, against loading the same
// model from the level-29 file that wrmfil writes of it; n and 2n show how the upgrade
// grows with the model (the ring repair of the link groups, the owner walk).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "bench_paths.h"
#include "model/model.h"
#include "modelfile/upgrade/mfupg.h"
#include "support/mf_fixture.h"
#include "support/mf_oldfixture.h"
#include "support/model_checker.h"
#include "tavrin.h"

namespace {

constexpr int32_t kSlot = 6;

// The upgrade converts the texts of a level-1 model through the converter tables of the
// installation's profile: the sample installation is the root.
void start() {
  setenv("ZLD_ROOT", bench_source("installation").c_str(), 1);
  rootcache_start();
  store_start();
  bd_mfcastart();
  mf_upgstart();
}

std::vector<uint8_t> level1_bytes(int32_t n) {
  return mf_filebytes(mf_oldbig(1, n).file());
}

std::string target() {
  std::string p = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return p + "/tavrin-bench-upg-" + std::to_string(getpid()) + ".rvd";
}

void BM_UpgradeLevel1(benchmark::State& state) {
  start();
  const std::vector<uint8_t> bytes = level1_bytes(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    const int32_t ls = mf_loadbytes(bytes, 2, kSlot);
    state.PauseTiming();
    int32_t st = 0;
    md_free(kSlot, st);
    state.ResumeTiming();
    if (ls != 0) {
      state.SkipWithError(("load failed: " + std::to_string(ls)).c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoadLevel29(benchmark::State& state) {
  start();
  if (mf_loadbytes(level1_bytes(static_cast<int32_t>(state.range(0))), 2, kSlot) != 0) {
    state.SkipWithError("upgrade failed");
    return;
  }
  int32_t flags = 2, h = kSlot, mode = 1, st = 0;
  const std::string path = target();
  wrmfil(&flags, &h, &mode, path.c_str(), &st);
  if (st != 0) {
    state.SkipWithError(("save failed: " + std::to_string(st)).c_str());
    return;
  }
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  unlink(path.c_str());
  md_free(kSlot, st);
  if (bytes.empty()) {
    state.SkipWithError("save failed");
    return;
  }
  for (auto _ : state) {
    const int32_t ls = mf_loadbytes(bytes, 2, kSlot);
    state.PauseTiming();
    md_free(kSlot, st);
    state.ResumeTiming();
    if (ls != 0) {
      state.SkipWithError(("load failed: " + std::to_string(ls)).c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_UpgradeLevel1)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLevel29)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
