// Dimension group records of the export: 10^3 linear dimensions (a dimension line, two
// extension lines and a text each) through dt_outdim, against writing the values of their
// three lines with dt_putcoords and one four-word group per text with dt_putgroup.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "annotation/txtattr.h"
#include "bench_session.h"
#include "bench_store.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtgroup.h"
#include "datatran/export/dtoutdim.h"
#include "model/complist.h"
#include "model/elhdr.h"

namespace {

constexpr int32_t kDims = 1000;
constexpr int32_t kZel037 = 1000;  // the host's single-byte code set

struct Dims {
  std::vector<ELEM_REF> dims;
  std::vector<ELEM_INFO> infos;
  std::vector<int32_t> counts;
  std::vector<std::vector<ELEM_REF>> lines;
};

ELEM_REF line(int32_t sub, double x1, double y1, double x2, double y2) {
  // Normal form of the line through the two points: direction (ny, -nx).
  const double len = std::hypot(x2 - x1, y2 - y1);
  const double nx = -(y2 - y1) / len, ny = (x2 - x1) / len;
  const double v[5] = {nx, ny, nx * x1 + ny * y1, ny * x1 - nx * y1, ny * x2 - nx * y2};
  const int32_t d[8] = {2, sub, 0, 0, 0, 0, 3, 3};
  ELEM_REF e{0, 0};
  int32_t st = 0;
  el_createv(d, 5, v, 0, e, st);
  return e;
}

Dims start() {
  // The sample installation's code sets, for the host texts.
  setenv("ZLD_ROOT", bench_install_root().c_str(), 1);
  rootcache_start();
  kernel32_set_locale(1252, "English");
  bench_newdrawing();
  int32_t cs = 0;
  cs_langinit(cs);
  if (cs != 0) std::fprintf(stderr, "language start-up failed\n");
  dt_recstart();
  dt_dtcomstart();
  dt_rptstart();
  dt_expmodel();
  DTCOM.hcset = kZel037;
  DTCOM.hcset2 = 0;
  Dims s;
  for (int32_t k = 0; k < kDims; ++k) {
    const double y = 10.0 * k;
    std::vector<ELEM_REF> m{line(1, 0.0, y + 5.0, 10.0, y + 5.0), line(2, 0.0, y, 0.0, y + 6.0),
                            line(3, 10.0, y, 10.0, y + 6.0)};
    TXT_ATTRW a{};
    txt_setreal(a.data(), 0, 0.5f);
    const TEXT16 t[3] = {TEXT16::of('1'), TEXT16::of('0'), TX_END};
    const double o[2] = {5.0, y + 5.5};
    ELEM_REF text{0, 0};
    int32_t st = 0;
    txt_mkrecord(10, o, a, 4, t, text, st);
    std::vector<ELEM_REF> all = m;
    all.push_back(text);
    const int32_t d[8] = {3015, 1, 0, 0, 0, 0, 0, 0};
    const double v = 0.0;
    ELEM_REF dim{0, 0};
    el_createv(d, 1, &v, 0, dim, st);
    el_insrels(dim, static_cast<int32_t>(all.size()), -1, all.data(), st);
    ELEM_INFO i{};
    int32_t c = 0;
    el_unpack(dim, i, c);
    s.dims.push_back(dim);
    s.infos.push_back(i);
    s.counts.push_back(c);
    s.lines.push_back(m);
  }
  return s;
}

// The buffer is started again before a dimension could fill it.
void room() {
  if (DTREC.fill > DT_RECWORDS - 256) dt_recmodel();
}

void BM_DimensionGroups(benchmark::State& s) {
  Dims d = start();
  for (auto _ : s) {
    for (int32_t k = 0; k < kDims; ++k) {
      room();
      const size_t j = static_cast<size_t>(k);
      int32_t recno = 0, st = 0;
      dt_outdim(0, 800018, d.dims[j], d.infos[j], d.counts[j], recno, st);
      if (st != 0) s.SkipWithError("a dimension was not written");
      benchmark::DoNotOptimize(recno);
    }
  }
}
BENCHMARK(BM_DimensionGroups)->Unit(benchmark::kMillisecond);

void BM_LineValuesAndTextGroups(benchmark::State& s) {
  Dims d = start();
  for (auto _ : s) {
    for (int32_t k = 0; k < kDims; ++k) {
      room();
      int32_t recno = 0, st = 0;
      for (const ELEM_REF& l : d.lines[static_cast<size_t>(k)]) {
        double v[5];
        el_getpts(l, 5, 0, v);
        int32_t hdr[4] = {1, 1, 2, 10};
        dt_putcoords(hdr, 5, v, recno, st);
      }
      const int32_t desc[5] = {1, 3, 15, 0, 0};
      const int32_t words[4] = {0x40800000, 0, 0x41500000, 1};
      dt_putgroup(desc, 0x00000404, words, recno, st);
      benchmark::DoNotOptimize(recno);
    }
  }
}
BENCHMARK(BM_LineValuesAndTextGroups)->Unit(benchmark::kMillisecond);

}  // namespace
