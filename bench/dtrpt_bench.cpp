// Report lines of a translation: 10^5 lines of a message with three integers through
// dt_rptline2 (catalogue text, substitution, severity, the line written) against sys_bufio
// writing the same lines, formatted beforehand.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/fileunit.h"
#include "bench_session.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrpt.h"
#include "datatran/common/dtrptline.h"
#include "tavrin.h"

namespace {

constexpr int32_t kLines = 100000;
constexpr int32_t kMsg = 800403;

// A report file in the temporary directory, open for writing.
int32_t open_report(std::string& path) {
  char name[] = "/tmp/dtrpt_benchXXXXXX";
  const int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  path = name;
  int32_t unit = FU_NOFILE, mode = 5, perm = 0700;
  if (filopn(path.c_str(), &unit, &mode, &perm) != 0) unit = FU_NOFILE;
  return unit;
}

void start() {
  if (bench_langstart(bench_install_root(), false) != 0 || bench_catinit() != 0)
    std::fprintf(stderr, "message start-up failed\n");
}

void BM_RptLine2(benchmark::State& s) {
  start();
  std::string path;
  DTRPT.report = open_report(path);
  DTCOM.worst = 999;
  const int32_t v[3] = {12, 345, 6789};
  for (auto _ : s) {
    int32_t pos = 0;
    sys_seek(1, DTRPT.report, pos);
    for (int32_t k = 0; k < kLines; ++k) dt_rptline2(kMsg, DTRPT, 0, 3, v);
  }
  sys_close(DTRPT.report);
  DTRPT.report = 0;
  unlink(path.c_str());
}
BENCHMARK(BM_RptLine2)->Unit(benchmark::kMillisecond);

void BM_BufioPreformatted(benchmark::State& s) {
  start();
  std::string path;
  int32_t unit = open_report(path);
  DTRPT.report = 0;
  const int32_t v[3] = {12, 345, 6789};
  dt_rptline2(kMsg, DTRPT, 0, 3, v);  // the same line, formatted once
  const std::string line = dt_rptlast();
  for (auto _ : s) {
    int32_t pos = 0;
    sys_seek(1, unit, pos);
    for (int32_t k = 0; k < kLines; ++k) {
      int32_t st = 0;
      sys_bufio(unit, line.data(), static_cast<int32_t>(line.size()), 1, 0, st, 3, 1, 1);
    }
  }
  sys_close(unit);
  unlink(path.c_str());
}
BENCHMARK(BM_BufioPreformatted)->Unit(benchmark::kMillisecond);

}  // namespace
