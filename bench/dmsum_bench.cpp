// Listing a subgroup of 10^4 model files with dmsum and dm_lstnext against an
// opendir/readdir/fstatat loop over the same directory.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/blkall.h"
#include "base/instroot.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmlist.h"

namespace {

// Both benchmarks list one temporary directory of 10^4 empty files and add up size and
// modification time, so that neither can skip the file attributes. The static Subgroup creates the
// tree and the data-management environment on first use and deletes the tree at exit. dmsum
// returns a handle and a count, dm_lstnext steps through the handle, and dm_lstclos ends it.
constexpr int kFiles = 10000;

struct Subgroup {
  std::string root, dir;
  Subgroup() {
    char tmpl[] = "/tmp/dmsum-bench-XXXXXX";
    root = mkdtemp(tmpl);
    mkdir((root + "/Drawings").c_str(), 0755);
    mkdir((root + "/Drawings/grp").c_str(), 0755);
    dir = root + "/Drawings/grp/sub";
    mkdir(dir.c_str(), 0755);
    for (int k = 0; k < kFiles; ++k) {
      // Even numbers get .rvo and odd ones .rvd: model0.rvo, model1.rvd. The destructor rebuilds
      // the names by the same rule, so the two expressions must change together.
      const std::string p = dir + "/model" + std::to_string(k) + (k % 2 ? ".rvd" : ".rvo");
      close(open(p.c_str(), O_CREAT | O_WRONLY, 0644));
    }
    // ZLD_ROOT must name the new tree before rootcache_start and dm_inienv run.
    setenv("ZLD_ROOT", root.c_str(), 1);
    rootcache_start();
    blkall();
    int32_t st = 0;
    dm_inienv(st);
  }
  // rmdir removes only empty directories, hence files first and then the directories from the
  // innermost outwards.
  ~Subgroup() {
    for (int k = 0; k < kFiles; ++k)
      unlink((dir + "/model" + std::to_string(k) + (k % 2 ? ".rvd" : ".rvo")).c_str());
    rmdir(dir.c_str());
    rmdir((root + "/Drawings/grp").c_str());
    rmdir((root + "/Drawings").c_str());
    rmdir(root.c_str());
  }
};

Subgroup& subgroup() {
  static Subgroup s;
  return s;
}

void BM_DmsumList(benchmark::State& state) {
  subgroup();
  for (auto _ : state) {
    int32_t h = 0, n = 0, st = 0;
    dmsum("grp", "sub", h, n, st);
    // The count must cover both extensions, or the two benchmarks would not be listing the same
    // files.
    if (st != 0 || n != kFiles) {
      state.SkipWithError("listing failed");
      break;
    }
    MDL_ENT e{};
    int64_t sum = 0;
    for (;;) {
      dm_lstnext(h, e, st);
      // A nonzero st ends the walk; the entry is not added to the sum in that case.
      if (st != 0) break;
      sum += e.size + e.mtime;
    }
    benchmark::DoNotOptimize(sum);
    dm_lstclos(h, st);
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_ReaddirFstatat(benchmark::State& state) {
  Subgroup& s = subgroup();
  for (auto _ : state) {
    DIR* d = opendir(s.dir.c_str());
    if (d == nullptr) {
      state.SkipWithError("opendir failed");
      break;
    }
    // The descriptor belongs to d and is closed by closedir, so it must not be closed separately.
    const int fd = dirfd(d);
    int64_t sum = 0;
    int n = 0;
    while (dirent* de = readdir(d)) {
      const std::size_t len = std::strlen(de->d_name);
      // This drops "." and "..", and ensures that the four-character suffix taken next has at
      // least one character before it.
      if (len <= 4) continue;
      const char* ext = de->d_name + len - 4;
      if (std::strcmp(ext, ".rvd") != 0 && std::strcmp(ext, ".rvo") != 0) continue;
      struct stat sb {};
      if (fstatat(fd, de->d_name, &sb, 0) != 0 || !S_ISREG(sb.st_mode)) continue;
      sum += sb.st_size + sb.st_mtime;
      ++n;
    }
    closedir(d);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

}  // namespace

BENCHMARK(BM_DmsumList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaddirFstatat)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
