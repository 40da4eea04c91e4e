// Writing a request file of 1000 requests, against one write call of the same bytes; and
// reading the last of 10^4 requests by number, against a linear scan of a vector of the
// same numbers.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "plot/pltreq.h"
#include "plot/pltreqfil.h"
#include "tavrin.h"

namespace {

// Empties the common state with blkall, then adds requests 1 to n one call at a time. The requests
// outlive the call in shared storage, so each benchmark that fills the list ends with prq_clear(0)
// to keep its requests out of the next one.
void fill(int32_t list_sign, int32_t n) {
  blkall();
  for (int32_t i = 1; i <= n; ++i) {
    // Every argument goes by address, so all are set anew on each pass and nothing the call may
    // write reaches the next request.
    int32_t op = list_sign, number = i, sheetkind = 1, copies = 2, count = 1, placement = 1,
            format = 0, st = 0;
    char plotter[] = "PLOTTER-1", group[] = "G", sub[] = "S", sheetname[] = "";
    char newplot[64], comment[] = "a comment", formatname[] = "";
    std::snprintf(newplot, sizeof newplot, "MODEL-%d", i);
    char names[272] = "OVERPLOT-MODEL";
    double values[6] = {1.5, 2.5, 0.0, 1.0, 297.0, 210.0};
    pltu_reqinf(&op, &number, plotter, group, sub, newplot, &sheetkind, sheetname, comment,
                &copies, &count, names, &placement, &format, formatname, values, &st);
  }
}

std::string temp_path() {
  // mkstemp overwrites the six X characters in place, so the template has to be a writable array.
  // The file already exists on return and the caller must unlink it.
  char t[] = "/tmp/tavrin-pltreq-bench-XXXXXX";
  int fd = mkstemp(t);
  if (fd >= 0) close(fd);
  return t;
}

void BM_WriteRequestFile(benchmark::State& state) {
  fill(1, 1000);
  const std::string path = temp_path();
  for (auto _ : state) benchmark::DoNotOptimize(plt_wrreq(path.c_str(), prq_head(0)));
  unlink(path.c_str());
  prq_clear(0);
}
BENCHMARK(BM_WriteRequestFile);

void BM_WriteSameBytesOnce(benchmark::State& state) {
  fill(1, 1000);
  const std::string path = temp_path();
  // One untimed write supplies the bytes that the timed loop repeats.
  plt_wrreq(path.c_str(), prq_head(0));
  std::string bytes;
  {
    FILE* f = std::fopen(path.c_str(), "rb");
    char buf[65536];
    std::size_t n;
    while (f != nullptr && (n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    if (f != nullptr) std::fclose(f);
  }
  for (auto _ : state) {
    // There is no O_CREAT, so the file must still exist here; O_TRUNC makes each pass write from
    // an empty file, and open and close are part of the measured time.
    int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    benchmark::DoNotOptimize(write(fd, bytes.data(), bytes.size()));
    close(fd);
  }
  unlink(path.c_str());
  prq_clear(0);
}
BENCHMARK(BM_WriteSameBytesOnce);

void BM_ReadLastOf10k(benchmark::State& state) {
  fill(1, 10000);
  // Number 10000 is the last request fill added, the far end for any search that starts at request
  // 1.
  int32_t op = 2, number = 10000, sheetkind = 0, copies = 0, count = 0, placement = 0,
          format = 0, st = 0;
  char plotter[81], group[21], sub[21], newplot[272], sheetname[49], comment[129],
      formatname[41], names[272];
  double values[6];
  for (auto _ : state) {
    pltu_reqinf(&op, &number, plotter, group, sub, newplot, &sheetkind, sheetname, comment,
                &copies, &count, names, &placement, &format, formatname, values, &st);
    benchmark::DoNotOptimize(st);
  }
  prq_clear(0);
}
BENCHMARK(BM_ReadLastOf10k);

void BM_ScanVectorOf10k(benchmark::State& state) {
  std::vector<int32_t> v(10000);
  for (int32_t i = 0; i < 10000; ++i) v[static_cast<std::size_t>(i)] = i + 1;
  int32_t want = 10000;
  for (auto _ : state) {
    // Makes the compiler treat want as unknown, so the search cannot be folded away. Element i
    // holds i + 1, so 10000 is found at index 9999, after every element has been compared.
    benchmark::DoNotOptimize(want);
    std::size_t at = 0;
    for (std::size_t i = 0; i < v.size(); ++i)
      if (v[i] == want) {
        at = i;
        break;
      }
    benchmark::DoNotOptimize(at);
  }
}
BENCHMARK(BM_ScanVectorOf10k);

}  // namespace
