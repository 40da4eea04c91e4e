// The overlay set with 200 models: the model table's row structure built by the table
// against the same elements appended to a structure directly; and storing and recalling a
// model set of 200 entries against packing and unpacking the same words in a plain loop
// with the same element writes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "bench_paths.h"
#include "bench_session.h"
#include "datatran/dtsubent.h"
#include "display/screen/dparea.h"
#include "graphics/giphigs.h"
#include "graphics/graphics.h"
#include "model/colrtab.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/mdrec.h"
#include "model/mdref.h"
#include "model/root.h"
#include "phigs/phigs.h"
#include "session/evmdl.h"
#include "ui/cstab.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"
#include "win32/win32.h"

namespace {

constexpr int32_t kModels = 200;

void root_of(int32_t h) {
  md_select(h);
  int32_t st = 0, idx = 0;
  const int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF r{0, 0};
  el_create(rd, 20, r, idx, st);
}

// The session up to the message area's structures, then the view model with its model
// list and 200 registered member models; once.
void overlay_set() {
  static bool done = false;
  if (done) return;
  done = true;
  int32_t st = bench_langstart(bench_install_root(), true);
  bench_catinit();
  bench_screenareas(st);
  md_micainit(md_anchor(), st);
  const int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF ref{0, 0};
  md_allocrec(MD_SLOT_OVERLAY, sizes, ref, st);
  root_of(MD_SLOT_OVERLAY);
  ELEM_REF list{0, 0};
  int32_t idx = 0;
  const int32_t ld[8] = {DT_MLISTTYPE, 0, 0, 0, 0, 0, 0, 0};
  el_create(ld, 8, list, idx, st);
  md_setrootent(1, 17, ELEM_REF{MD_SLOT_OVERLAY, 1}, list, 0, st);
  md_setovmd(1, st);
  for (int32_t s = 1; s <= kModels; ++s) {
    md_allocrec(s, sizes, ref, st);
    root_of(s);
    const std::string name = "MODEL-" + std::to_string(s);
    md_setname(s, name.c_str(), static_cast<int32_t>(name.size()));
    md_regmodel(s, ref, st);
    int32_t w = s, one = 1;
    md_w20(2, s, w);
    md_setflag(2, s, one);
  }
  int32_t op = 2, h = 1;
  actvmd(&op, &h);
  md_select(MD_SLOT_OVERLAY);
}

void BM_RowStructureOf200Slots(benchmark::State& s) {
  overlay_set();
  ev_mdllist_a.built = 1;
  for (auto _ : s) {
    int32_t st = 0;
    ev_mdldisp(0, st);
    benchmark::DoNotOptimize(st);
  }
}
BENCHMARK(BM_RowStructureOf200Slots)->Unit(benchmark::kMicrosecond);

// The same elements appended directly: per slot a label, five pick boxes and a label, and
// later a label, six coloured texts and a label.
void BM_RowStructureDirect(benchmark::State& s) {
  overlay_set();
  TEXT16 t[24];
  for (int k = 0; k < 23; ++k) t[k] = TEXT16::of('A');
  t[23] = TX_END;
  for (auto _ : s) {
    const int32_t id = ev_mdlrowstr();
    gi_opnst(id);
    gi_pemst(id);
    for (int32_t slot = 1; slot <= kModels; ++slot) {
      const float y = 0.9f - 0.01f * static_cast<float>(slot);
      gi_plb(10 * slot);
      for (int32_t f = 1; f <= 5; ++f) {
        gi_pspkid(10 * slot + f);
        gi_fillbox(0.1f * static_cast<float>(f), 0.1f * static_cast<float>(f) + 0.05f, y, 0.01f, 0);
      }
      gi_plb(10 * slot + 1);
    }
    for (int32_t slot = 1; slot <= kModels; ++slot) {
      const float y = 0.9f - 0.01f * static_cast<float>(slot);
      gi_plb(10 * slot + 2);
      for (int32_t c = 1; c <= 6; ++c) {
        gi_pstxci(c);
        gi_pxwtx(0.1f * static_cast<float>(c), y, t, c == 2 ? 14 : 6);
      }
      gi_plb(10 * slot + 3);
    }
    gi_clsst();
  }
}
BENCHMARK(BM_RowStructureDirect)->Unit(benchmark::kMicrosecond);

// The table hidden and never built: the set's own work and its element writes.
void BM_StoreAndRecallSetOf200(benchmark::State& s) {
  overlay_set();
  ev_mdllist_a.built = 0;
  for (auto _ : s) {
    int32_t st = 0;
    ev_setstore(1, st);
    ev_setrecall(1, st);
    benchmark::DoNotOptimize(st);
  }
}
BENCHMARK(BM_StoreAndRecallSetOf200)->Unit(benchmark::kMicrosecond);

// Entry records read, packed, written to one element, read back, unpacked and written back.
void BM_PackUnpackLoopOf200(benchmark::State& s) {
  overlay_set();
  int32_t st = 0, idx = 0;
  const int32_t d[8] = {DT_MSETTYPE, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF set{0, 0};
  el_create(d, kModels + 1, set, idx, st);
  std::vector<ELEM_REF> refs(kModels + 1);
  for (int32_t k = 1; k <= kModels; ++k) md_listent(k, refs[static_cast<std::size_t>(k)]);
  std::vector<int32_t> w(kModels + 1);
  for (auto _ : s) {
    w[0] = kModels | (1 << 16);
    for (int32_t k = 1; k <= kModels; ++k) {
      int32_t e[DT_ENTRYWORDS];
      dt_getsubent(refs[static_cast<std::size_t>(k)], e, nullptr, nullptr, st);
      w[static_cast<std::size_t>(k)] = static_cast<int32_t>(
          (static_cast<uint32_t>(k) << 24) | (static_cast<uint32_t>(e[3] & 0xFF) << 16) |
          (static_cast<uint32_t>(2 * e[1] + (e[0] & 1)) << 8));
    }
    el_setdata(set, kModels + 1, w.data(), st);
    el_getwords(set, kModels + 1, 0, w.data());
    for (int32_t k = 1; k <= kModels; ++k) {
      const uint32_t v = static_cast<uint32_t>(w[static_cast<std::size_t>(k)]);
      int32_t e[DT_ENTRYWORDS] = {static_cast<int32_t>((v >> 8) & 1),
                                  static_cast<int32_t>((v >> 9) & 1),
                                  0,
                                  static_cast<int32_t>((v >> 16) & 0xFF),
                                  0,
                                  0};
      dt_insubent(refs[static_cast<std::size_t>(k)], e, st);
    }
    benchmark::DoNotOptimize(w.data());
  }
}
BENCHMARK(BM_PackUnpackLoopOf200)->Unit(benchmark::kMicrosecond);

}  // namespace
