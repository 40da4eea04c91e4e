// Dimension texts for the compact dimension record: 10^4 texts of dimension text elements
// (values, tolerances, angle marks, indented lines) through dt_outdimtxt, which reads each
// text, rearranges and scans it and converts it to host text, against dt_puttext of the
// same texts already in memory in the same run. Goal: within 2x.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "bench_session.h"
#include "bench_store.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/export/dtoutdimtxt.h"
#include "datatran/export/dtputtext.h"
#include "textlib/textlib.h"
#include "ui/text16.h"

namespace {

constexpr int32_t kTexts = 10000;
constexpr int32_t kZel037 = 1000;

// Sixteen dimension texts: plain values, stacked tolerances, angles and further lines.
std::vector<std::u16string> sources() {
  const std::u16string base[] = {
      u"25.40",
      u"\uF701125.5\uF701",
      u"10\uF714+0.1\uF700-0.1\uF715",
      u"30\u00B015'20\"",
      u"12.5\u00B0",
      u"  2X 45\uF700  TYP",
      u"R 12.75",
      u"\uF7010.875\uF701 DIA",
      u"100\uF710A\uF700B\uF715",
      u"3.14159",
      u"  8.25",
      u"45\u00B0 NOM",
      u"1000.0 REF",
      u"6\uF700THRU",
      u"0.5 X 45\u00B0",
      u"99.999",
  };
  return {std::begin(base), std::end(base)};
}

struct Setup {
  std::vector<ELEM_REF> elems;
  std::vector<std::vector<TEXT16>> texts;
};

Setup& setup() {
  static Setup s;
  if (!s.elems.empty()) return s;
  if (bench_langstart(bench_install_root(), false) != 0)
    std::fprintf(stderr, "language start-up failed\n");
  DTCOM.hcset = kZel037;
  DTCOM.hcset2 = 0;
  bench_model1();
  textlib_reset();
  bench_mainview();
  dt_recstart();
  for (const std::u16string& src : sources()) {
    std::vector<TEXT16> t;
    for (char16_t c : src) t.push_back(TEXT16::of(static_cast<uint16_t>(c)));
    t.push_back(TX_END);
    int32_t a[TXT_ATTRWORDS] = {};
    txt_setreal(a, 0, 2.0f);
    const double at[2] = {1.0, 1.0};
    ELEM_REF e{0, 0};
    int32_t st = 0;
    txt_mkrecord(10, at, a, static_cast<int32_t>(2 * src.size()), t.data(), e, st);
    if (st != 0) std::fprintf(stderr, "text not made: %d\n", st);
    s.elems.push_back(e);
    s.texts.push_back(t);
  }
  return s;
}

void BM_DimensionText(benchmark::State& state) {
  Setup& s = setup();
  std::vector<int32_t> area(DT_DIMTXTWORDS);
  for (auto _ : state) {
    for (int32_t k = 0; k < kTexts; ++k) {
      int32_t n = 0, indent = 0, st = 0;
      dt_outdimtxt(k % 3, k & 1, s.elems[static_cast<size_t>(k & 15)], (k & 4) != 0 ? 2 : 0,
                   area.data(), n, indent, st);
      benchmark::DoNotOptimize(area.data());
    }
  }
}
BENCHMARK(BM_DimensionText)->Unit(benchmark::kMillisecond);

void BM_PutTextOfTheSameTexts(benchmark::State& state) {
  Setup& s = setup();
  std::vector<int32_t> area(DT_DIMTXTWORDS);
  for (auto _ : state) {
    for (int32_t k = 0; k < kTexts; ++k) {
      const std::vector<TEXT16>& t = s.texts[static_cast<size_t>(k & 15)];
      int32_t mode = 1, nw = 0, st = 0;
      dt_puttext(mode, 0, static_cast<int32_t>(2 * (t.size() - 1)), t.data(), area.data(),
                 DT_DIMTXTWORDS, nw, st);
      benchmark::DoNotOptimize(area.data());
    }
  }
}
BENCHMARK(BM_PutTextOfTheSameTexts)->Unit(benchmark::kMillisecond);

}  // namespace
