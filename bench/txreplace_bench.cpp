// Statements that use a deleted name: deleting 1000 named notes in a model whose text
// documents hold 10,000 macro lines, against one plain pass reading the text of every line
// per deleted note, in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "annotation/txtnote.h"
#include "annotation/txtquery.h"
#include "base/instroot.h"
#include "bench_paths.h"
#include "bench_store.h"
#include "calc/mcstream.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/propblk.h"
#include "modelfile/text/mfdimtext.h"
#include "modelfile/mfnames.h"
#include "ui/cstab.h"
#include "win32/win32.h"

namespace {

constexpr int32_t kNotes = 1000, kDocs = 100, kLines = 100;

std::string install_root() {
  return bench_source("installation");
}

std::vector<TEXT16> t16(const std::string& s) {
  std::vector<TEXT16> t;
  for (unsigned char c : s) t.push_back(TEXT16::of(c));
  t.push_back(TX_END);
  return t;
}

std::string name(int32_t k) {
  std::string s = "V";
  return s += std::to_string(k);
}

// Slot 1: a main view with the lists of notes (21), text lines (22) and documents (24);
// 1000 notes V0..V999 and 100 documents of 100 lines, in which every name is assigned once
// and used once on the right side of another's assignment.
std::vector<ELEM_REF> build(std::vector<ELEM_REF>& docs) {
  setenv("ZLD_ROOT", install_root().c_str(), 1);
  rootcache_start();
  kernel32_set_locale(1252, "English");
  blkall();
  bench_store_start();
  int32_t st = 0;
  cs_langinit(st);
  if (st != 0) std::fprintf(stderr, "language start-up failed: %d\n", st);
  bench_viewmodel({21, 22, 24});
  std::vector<ELEM_REF> notes;
  const TEXT16 empty[1] = {TX_END};
  for (int32_t k = 0; k < kNotes; ++k) {
    ELEM_REF n{0, 0};
    pa_mknamedval(50, t16(name(k)).data(), empty, 1.0, n, st);
    if (st != 0) std::abort();
    notes.push_back(n);
  }
  docs.clear();
  int32_t line = 0;
  for (int32_t d = 0; d < kDocs; ++d) {
    ELEM_REF doc{0, 0};
    mc_newdoc(0, doc, st);
    if (st != 0) std::abort();
    mf_upg_grp(doc, t16("doc" + std::to_string(d)).data(), st);
    docs.push_back(doc);
    for (int32_t k = 0; k < kLines; ++k, ++line) {
      const int32_t a = line % kNotes;
      const std::string s =
          line < kNotes ? name(a) + " = " + name((a + 1) % kNotes) + " * 2.5 + offset; /* w */"
                        : "area_" + std::to_string(line) + " = width * height - hole;";
      ELEM_REF l{0, 0};
      mc_wrline(s.c_str(), t16(s).data(), 1, doc, -1, l, st);
      if (st != 0) std::abort();
    }
  }
  return notes;
}

void BM_DeleteNotes(benchmark::State& state) {
  std::vector<ELEM_REF> docs;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<ELEM_REF> notes = build(docs);
    state.ResumeTiming();
    for (const ELEM_REF& n : notes) {
      int32_t st = 0;
      el_delete(n, st);
    }
  }
}
BENCHMARK(BM_DeleteNotes)->Unit(benchmark::kMillisecond)->Iterations(1);

// One pass reading the text of every line of every document per deleted note.
void BM_ReadLinesPerNote(benchmark::State& state) {
  std::vector<ELEM_REF> docs;
  build(docs);
  std::vector<TEXT16> text(512);
  for (auto _ : state) {
    int64_t units = 0;
    for (int32_t k = 0; k < kNotes; ++k)
      for (const ELEM_REF& d : docs)
        for (int32_t i = 0; i < el_datlen(d); ++i) {
          ELEM_REF r{0, 0};
          el_getrefs(d, 1, i, &r);
          int32_t types[2] = {0, 0}, st = 0;
          txt_queryw(3, r, types, nullptr, nullptr, text, st);
          units += text[0].value();
        }
    benchmark::DoNotOptimize(units);
  }
}
BENCHMARK(BM_ReadLinesPerNote)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
