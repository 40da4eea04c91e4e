// Parsing a generated panel file (widgets of every kind and a scroll area's rows) against
// a plain tokenising pass over the same bytes, at two sizes to show the growth.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "base/blkall.h"
#include "graphics/graphics.h"
#include "phigs/phigs.h"
#include "tavrin.h"
#include "ui/pmparse.h"
#include "ui/pnpanel.h"
#include "ui/pnrec.h"

namespace {

// widgets widgets in turn of five kinds, then a scroll area of rows rows (ten a line).
std::string generate(int widgets, int rows) {
  std::string t = "size: 200, 200\npanel: \"Generated\"\nicons: close, move\n";
  for (int k = 1; k <= widgets; ++k) {
    const std::string id = std::to_string(k);
    switch (k % 5) {
      case 0:
        t += "text: " + id + "\npos: 1, 2\nlabel: \"a text\"\n";
        break;
      case 1:
        t += "menu: " + id + "\npos: 3, 4\nlabel: \"one\", \"two\", \"three\"\ndir: horizontal\n";
        break;
      case 2:
        t += "line: " + id + "\npts: 0, 0, 10, 0, 10, 10\nvis: no\n";
        break;
      case 3:
        t += "parm: " + id + "\npos: 5, 6\nlabel: \"Name\"\nvalue: \"          \"\n";
        break;
      default:
        t += "choice: " + id + "\npos: 1, 1\nlabel: \"x\", \"y\"\non: 1, 2\n";
        break;
    }
  }
  t += "scrollarea: 99999\npos: 1, 1, 100, 100\nmaxsize: 20, " + std::to_string(rows) + "\nvalue: ";
  for (int r = 0; r < rows; ++r) {
    t += "\"row " + std::to_string(r) + "\"";
    if (r + 1 < rows) t += (r % 10 == 9) ? ",\n" : ", ";
  }
  t += "\n";
  return t;
}

void start() {
  static bool done = false;
  if (done) return;
  phigs_reset();
  phigs_log_enable(0);
  blkall();
  int32_t len = 0, mem = 0;
  copph(&len, "", &mem);
  phstat.wdomode = 2;
  int32_t st = 0;
  gi_iniwk(st);
  gi_setscrn();
  GIINIT(1, st);
  pn_init(".");
  done = true;
}

void BM_PnParse(benchmark::State& s) {
  start();
  const std::string text = generate(static_cast<int>(s.range(0)), static_cast<int>(s.range(1)));
  for (auto _ : s) {
    PN_PANEL* p = pn_newpanel();
    int32_t st = 0;
    pn_mkstruct(p->str, st);
    p->id = p->str;
    p->next = pnca.panels;
    pnca.panels = p;
    float size[2] = {0, 0};
    pn_parsebytes(text.data(), text.size(), p->id, size);
    s.PauseTiming();
    pn_delete(p->id, st);
    s.ResumeTiming();
  }
  s.SetBytesProcessed(static_cast<int64_t>(s.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PnParse)->Args({1000, 10000})->Args({2000, 20000})->Unit(benchmark::kMillisecond);

// The lexer alone over the same bytes.
void BM_PnTokens(benchmark::State& s) {
  start();
  std::string text = generate(static_cast<int>(s.range(0)), static_cast<int>(s.range(1)));
  for (auto _ : s) {
    FILE* f = fmemopen(text.data(), text.size(), "rb");
    pm_setin(f);
    std::fclose(f);
    int n = 0;
    while (pm_yylex() != 0) ++n;
    benchmark::DoNotOptimize(n);
  }
  s.SetBytesProcessed(static_cast<int64_t>(s.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PnTokens)->Args({1000, 10000})->Args({2000, 20000})->Unit(benchmark::kMillisecond);

}  // namespace
