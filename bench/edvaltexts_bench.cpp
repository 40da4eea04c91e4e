// Value texts over 10^5 texts and the 26 value labels: the fill (with the labels given back,
// so every run starts from the same drawing) against a loop over the same texts that reads
// each one the same way and tests the same prefixes with std::u16string_view::starts_with
// in the three case forms, in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "annotation/txtmake.h"
#include "annotation/txtquery.h"
#include "bench_session.h"
#include "bench_store.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elhdr.h"
#include "modelfile/views/mfstart.h"
#include "tasks/geometry/edlabel.h"
#include "ui/msgcat.h"
#include "ui/msgparm.h"

namespace {

constexpr int32_t kLabels = 26;
constexpr int32_t kFirstLabel = 1180;

// A drawing of n texts, one in 4000 of them beginning with a value label.
void start(int32_t n) {
  // The catalogues live in the arena: they are read again after the store's start.
  setenv("ZLD_ROOT", bench_install_root().c_str(), 1);
  rootcache_start();
  phigs_reset();
  kernel32_set_locale(1252, "English");
  blkall();
  bench_store_start();
  mf_storestart();
  int32_t st = 0;
  cs_langinit(st);
  bench_catinit();
  strtdr("bench", &st);
  md_select(1);
  mf_curview("PV  ", st);
  const int32_t types[2] = {1002, 0};
  for (int32_t k = 0; k < n; ++k) {
    std::string s = "Plate " + std::to_string(k);
    if (k % 4000 == 0) {
      TEXT16 label[MS_TEXTMAX];
      int32_t bytes = 0;
      ms_textv(kFirstLabel + (k / 4000) % kLabels, label, MS_TEXTMAX, bytes);
      s.clear();
      for (int32_t j = 0; j < MS_TEXTMAX && !label[j].is_end(); ++j)
        s += static_cast<char>(label[j].value() & 0xFF);
      s += " of the plate";
    }
    std::vector<TEXT16> t;
    for (char c : s) t.push_back(TEXT16::of(static_cast<uint8_t>(c)));
    t.push_back(TX_END);
    const double pts[6] = {static_cast<double>(k), 0, 0, 0, 0, 0};
    ELEM_REF e{0, 0};
    maktxt(1, types, pts, nullptr, t.data(), e, st);
  }
}

void BM_ValTexts(benchmark::State& s) {
  start(static_cast<int32_t>(s.range(0)));
  int32_t labels[kLabels];
  double values[kLabels];
  for (int32_t k = 0; k < kLabels; ++k) {
    labels[k] = kFirstLabel + k;
    values[k] = 1.5 * k;
  }
  ELEM_REF slots[kLabels];
  int32_t found = 0;
  for (auto _ : s) {
    int32_t count = 0, st = 0;
    ed_valtexts(1, kLabels, values, labels, slots, count, st);
    found = count;
    ed_valtexts(2, kLabels, values, labels, slots, count, st);
  }
  s.counters["found"] = found;
  s.SetItemsProcessed(s.iterations() * s.range(0));
}

void BM_StartsWithLoop(benchmark::State& s) {
  start(static_cast<int32_t>(s.range(0)));
  // The labels as typed, in lower and in upper case.
  std::vector<std::u16string> forms;
  for (int32_t k = 0; k < kLabels; ++k) {
    TEXT16 label[MS_TEXTMAX];
    int32_t bytes = 0;
    ms_textv(kFirstLabel + k, label, MS_TEXTMAX, bytes);
    std::u16string a;
    for (int32_t j = 0; j < MS_TEXTMAX && !label[j].is_end(); ++j)
      a += static_cast<char16_t>(label[j].value());
    std::u16string lo = a, up = a;
    for (char16_t& c : lo) c = c < 128 ? static_cast<char16_t>(std::tolower(c)) : c;
    for (char16_t& c : up) c = c < 128 ? static_cast<char16_t>(std::toupper(c)) : c;
    forms.push_back(a);
    forms.push_back(lo);
    forms.push_back(up);
  }
  std::vector<TEXT16> text(static_cast<std::size_t>(TXT_TEXTMAX) + 1, TX_END);
  std::u16string t;
  int32_t found = 0;
  for (auto _ : s) {
    found = 0;
    static constexpr int32_t kinds[2] = {3, 0};
    const int32_t depth = ctx_stack.top;
    int32_t st = 0;
    ctx_push(0, kinds, -65535, 0, -99, st);
    ELEM_REF p{0, 0}, e{0, 0};
    while (ctx_next(p, e) != 0) {
      p = e;
      if (el_gettype(e) != 1002 || el_getsubtype(e) != 0) continue;
      int32_t type = 0, bytes = 0, rs = 0;
      std::fill(text.begin(), text.end(), TX_END);
      txt_settext(3, e, type, nullptr, nullptr, bytes, text.data(), rs);
      t.clear();
      for (std::size_t j = 0; j < text.size() && !text[j].is_end(); ++j)
        t += static_cast<char16_t>(text[j].value());
      const std::u16string_view v(t);
      for (const std::u16string& f : forms)
        if (v.starts_with(f)) {
          ++found;
          break;
        }
    }
    ctx_popto(depth, st);
    benchmark::DoNotOptimize(found);
  }
  s.counters["found"] = found;
  s.SetItemsProcessed(s.iterations() * s.range(0));
}

BENCHMARK(BM_ValTexts)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartsWithLoop)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
