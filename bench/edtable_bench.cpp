// Reading 10^4 property table rows back with the row reader, against strtod on the same
// twelve fields cut out of the same row texts held by the benchmark, in the same run.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "bench_session.h"
#include "bench_store.h"
#include "modelfile/views/mfstart.h"
#include "tasks/geometry/edtable.h"
#include "ui/cvtext.h"

namespace {

// Both benchmarks work on the same rows: start writes n of them with ed_tablerow, keeps each row's
// element in g_rows and its text, converted to the native coding, in g_texts. The reader goes
// through the elements and the strtod loop through the strings, so the two vectors are filled
// together.
std::vector<ELEM_REF> g_rows;
std::vector<std::string> g_texts;

void start(int32_t n) {
  static int32_t made = 0;
  // The benchmark library may call a benchmark function several times to settle its iteration
  // count, so the rows are built again only when n changes.
  if (made == n) return;
  made = n;
  int32_t st = bench_langstart(bench_install_root(), true);
  bench_store_start();
  mf_storestart();
  bench_catinit();
  strtdr("bench", &st);
  md_select(1);
  mf_curview("PV  ", st);
  g_rows.clear();
  g_texts.clear();
  for (int32_t k = 0; k < n; ++k) {
    double v[12] = {1.5 * k, 2.25, -3.125, 4e-3, 123456.0 + k, 6, 7, 8, 9, 10, 7.8, 0.5 * k};
    double at[2] = {0.0, -0.4 * k};
    // Row numbers run from 1 to 99 and start over: k = 98 gives 99, k = 99 gives 1.
    int32_t num = k % 99 + 1;
    ELEM_REF e{0, 0};
    ed_tablerow(1, num, v, at, e, st);
    g_rows.push_back(e);
    double origin[2];
    std::array<int32_t, TXT_ATTRWORDS> attrs{};
    static TEXT16 t[TXT_TEXTMAX + 1];
    int32_t bytes = 0;
    txt_getattr(origin, attrs, bytes, t, e, st);
    char native[CV_MAXBYTES + 2] = {};
    int32_t kind = 0;
    cs_ucs2nat(2, t, native, kind, st);
    g_texts.emplace_back(native);
  }
}

void BM_TableRowRead(benchmark::State& s) {
  start(static_cast<int32_t>(s.range(0)));
  double sum = 0.0;
  for (auto _ : s) {
    for (const ELEM_REF& e : g_rows) {
      int32_t num = 0, st = 0;
      double v[12], at[2];
      ELEM_REF r = e;
      ed_tablerow(3, num, v, at, r, st);
      sum += v[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  s.SetItemsProcessed(s.iterations() * s.range(0));
}

void BM_StrtodFields(benchmark::State& s) {
  start(static_cast<int32_t>(s.range(0)));
  double sum = 0.0;
  for (auto _ : s) {
    for (const std::string& t : g_texts) {
      for (int32_t i = 0; i < 12; ++i) {
        char buf[16] = {};
        // Field i starts at byte 6 + 14 * i, so field 11 covers bytes 160 to 172 and the text must
        // reach that far. The zeros left in buf end the string for strtod.
        std::memcpy(buf, t.data() + 6 + 14 * i, 13);
        sum += std::strtod(buf, nullptr);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  s.SetItemsProcessed(s.iterations() * s.range(0));
}

BENCHMARK(BM_TableRowRead)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrtodFields)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
