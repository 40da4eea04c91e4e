// The profile reader (index and every group reader) over a profile of every tag, against
// one plain read of the same bytes with a bare walk of its records; the set-up line
// parser against a plain split at "=" with the blanks around both parts dropped.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/instroot.h"
#include "session/profile.h"
#include "session/setupfile.h"
#include "tavrin.h"

namespace {

struct Root {
  std::string dir, profile;
  Root() {
    char t[] = "/tmp/tavrin-bench-XXXXXX";
    dir = mkdtemp(t) != nullptr ? t : "/tmp";
    setenv("ZLD_ROOT", dir.c_str(), 1);
    rootcache_start();
    mkdir((dir + "/PROFILE").c_str(), 0700);
    profile = dir + "/PROFILE/installation";
    blkall();
    int32_t st = 0;
    pf_write(st);  // every tag, from the start values
  }
  ~Root() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Root& root() {
  static Root r;
  return r;
}

void BM_ProfileRead(benchmark::State& state) {
  root();
  for (auto _ : state) {
    int32_t st = 0;
    pf_read(st);
    benchmark::DoNotOptimize(st);
  }
}
BENCHMARK(BM_ProfileRead);

void BM_ProfilePlainReadAndWalk(benchmark::State& state) {
  const std::string& p = root().profile;
  std::vector<uint8_t> buf(4096);
  for (auto _ : state) {
    int fd = open(p.c_str(), O_RDONLY);
    struct stat st {};
    fstat(fd, &st);
    ssize_t n = read(fd, buf.data(), buf.size());
    close(fd);
    int32_t index[PF_MAXTAG + 1] = {};
    for (ssize_t off = 0; off + 3 <= n; off += 3 + buf[off + 2])
      if (buf[off] >= 1 && buf[off] <= PF_MAXTAG) index[buf[off]] = static_cast<int32_t>(off + 1);
    benchmark::DoNotOptimize(index);
  }
}
BENCHMARK(BM_ProfilePlainReadAndWalk);

const std::vector<std::string>& lines() {
  static const std::vector<std::string> l = {
      "PICK_APERTURE = 20", "  zoom_key_factor = 5/4   # a comment",
      "BUTTON_4 = \"WINDOW_REFRESH\"", "CURSOR_TYPE=crosshair", "'PAN_DIAL_FACTOR' = '0.25'"};
  return l;
}

void BM_SetParse(benchmark::State& state) {
  char key[SP_KEYMAX], value[SP_VALMAX];
  for (auto _ : state) {
    for (const std::string& line : lines()) {
      int32_t kl = 0, vl = 0, st = 0;
      ut_setparse(1, line, SP_KEYMAX, SP_VALMAX, kl, key, vl, value, st);
      benchmark::DoNotOptimize(st);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines().size()));
}
BENCHMARK(BM_SetParse);

void BM_PlainSplit(benchmark::State& state) {
  char key[SP_KEYMAX], value[SP_VALMAX];
  for (auto _ : state) {
    for (const std::string& line : lines()) {
      std::string_view s = line;
      const std::size_t eq = s.find('=');
      std::string_view k = s.substr(0, eq), v = s.substr(eq + 1);
      // Blanks around the keyword and the value dropped, as any reader of such lines does.
      auto trim = [](std::string_view t) {
        const std::size_t b = t.find_first_not_of(' ');
        return b == std::string_view::npos ? std::string_view()
                                           : t.substr(b, t.find_last_not_of(' ') - b + 1);
      };
      k = trim(k);
      v = trim(v);
      std::memset(key, ' ', sizeof key);
      std::memset(value, ' ', sizeof value);
      std::memcpy(key, k.data(), k.size() < sizeof key ? k.size() : sizeof key);
      std::memcpy(value, v.data(), v.size() < sizeof value ? v.size() : sizeof value);
      benchmark::DoNotOptimize(key);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines().size()));
}
BENCHMARK(BM_PlainSplit);

}  // namespace
