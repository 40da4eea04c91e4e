// The host-record conversion of a full record (268,000 bytes of fillers) into a model, with
// every fixed stage of the translation driver and the import, against copying the same
// bytes and walking the element area once; the import of 10,000 lines and arcs against
// making the same elements with their values directly; and the import of 10,000 texts
// against the text generation of the same texts.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "base/memory.h"
#include "bench_session.h"
#include "datamgmt/dmfstab.h"
#include "annotation/txtmod.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/import/dtimp.h"
#include "datatran/common/dtread.h"
#include "model/hooks.h"
#include "model/mdrec.h"
#include "model/create.h"
#include "model/root.h"
#include "modelfile/symbols/mfsymhelp.h"
#include "modelfile/io/mfumrec.h"
#include "modelfile/upgrade/mfupggeom.h"
#include "modelfile/views/mfvset.h"
#include "modelfile/views/mfnewdrw.h"
#include "remotefs/kfssess.h"
#include "support/fstable_file.h"
#include "ui/cstab.h"
#include "ui/ldlist.h"
#include "ui/text16.h"
#include "tavrin.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kFirst = 35;   // one view, no sets: 1 + 0 + 34
constexpr int32_t kFiller = 16;  // words of each filler

// An installation of its own: a copy of the sample installation, a file-system table whose
// one entry is the current file system of release level 3300, and a directory for the
// report file.
std::string make_root() {
  char tmpl[] = "/tmp/dtcvtrec_bench.XXXXXX";
  if (::mkdtemp(tmpl) == nullptr) std::abort();
  const fs::path root = tmpl;
  fs::copy(bench_install_root(), root, fs::copy_options::recursive);
  std::ofstream(root / "PROFILE/FSTABLE", std::ios::binary) << fstable_onehost();
  std::ofstream(root / "PROFILE/format_name") << "A0                  1\n";
  return root.string();
}

uint32_t hfp(double x) {
  int32_t w = 0;
  dt_dbl2hfp(x, w);
  return static_cast<uint32_t>(w);
}

void put_be(std::vector<uint8_t>& r, size_t word, uint32_t v) {
  const size_t at = 4 * (word - 1);
  for (int k = 0; k < 4; ++k) r[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (24 - 8 * k));
}

// A host record of MF_CVTAREA bytes: the header reals, an empty view table entry and
// fillers over the whole element area.
std::vector<uint8_t> record() {
  std::vector<uint8_t> r(MF_CVTAREA, 0);
  const int32_t area = DT_RECWORDS - kFirst + 1;
  put_be(r, 28, hfp(area));
  put_be(r, 29, hfp(0.0));
  put_be(r, 30, hfp(1.0));
  put_be(r, 31, hfp(-1.0));
  const int32_t f[4] = {0, 0, 0, 0};
  for (int32_t p = kFirst; p <= DT_RECWORDS; p += kFiller) {
    const int32_t len = DT_RECWORDS - p + 1 < kFiller ? DT_RECWORDS - p + 1 : kFiller;
    put_be(r, static_cast<size_t>(p), static_cast<uint32_t>(dt_hdrword(f, len)));
  }
  const uint32_t words = static_cast<uint32_t>((MF_CVTAREA - UM_PREFIX) / 4);
  std::memcpy(&r[UM_WORDS], &words, 4);
  return r;
}

void start() {
  static bool started = false;
  if (started) return;
  started = true;
  static std::string root;
  root = make_root();
  arena_reset_for_tests();
  if (bench_langstart(root, false) != 0 || bench_catinit() != 0)
    std::fprintf(stderr, "language start-up failed\n");
  cs_txtcodes();
  md_hookstart();
  int32_t st = 0;
  md_micainit(md_anchor(), st);
  std::strcpy(kfs_sessdef.fsname, "HOST");
  std::atexit([] {
    const char* path = nullptr;
    int32_t s = 0;
    ms_icfname(path, s);
    if (s == 0 && path != nullptr) ::unlink(path);
    std::error_code ec;
    fs::remove_all(root, ec);
  });
}

void BM_HostRecordToModel(benchmark::State& s) {
  start();
  const std::vector<uint8_t> rec = record();
  int32_t st = 0;
  const int32_t n = static_cast<int32_t>(rec.size());
  const int32_t a = ut_getmem(0, n, &st);
  std::memcpy(arena_as<uint8_t>(static_cast<addr32>(a)), rec.data(), rec.size());
  int32_t status = 0;
  for (auto _ : s) {
    int32_t addr = a, len = n;
    mf_cvtrec(0, 1, addr, len, "bench", status);
    benchmark::DoNotOptimize(status);
    // The report file is started afresh for each pass.
    s.PauseTiming();
    const char* path = nullptr;
    ms_icfname(path, st);
    if (st == 0 && path != nullptr) ::unlink(path);
    s.ResumeTiming();
  }
  if (status != 0 && status != 103 && status != 104) {
    std::fprintf(stderr, "status %d\n", status);
    s.SkipWithError("the conversion failed");
  }
  int32_t z = 0;
  rlvmem(&z, a);
}
BENCHMARK(BM_HostRecordToModel)->Unit(benchmark::kMicrosecond);

void BM_CopyAndWalk(benchmark::State& s) {
  start();
  const std::vector<uint8_t> rec = record();
  for (auto _ : s) {
    std::memcpy(DTREC.w, rec.data(), rec.size());
    DTRECTAB.first = kFirst;
    DTRECTAB.arealen = DT_RECWORDS - kFirst + 1;
    int32_t next = 0;
    dt_skiprec(0, next);
    benchmark::DoNotOptimize(next);
    benchmark::DoNotOptimize(DTREC.w[0]);
  }
}
BENCHMARK(BM_CopyAndWalk)->Unit(benchmark::kMicrosecond);

constexpr int32_t kGeomFirst = 2 + 0 + 34;  // two views, no sets
constexpr int32_t kGeom = 10000;

// A host record of two views (the main one without records, V1 with its records) and
// 5,000 lines and 5,000 arcs on the layer of V1; the values of the elements.
std::vector<uint8_t> geometry_record(std::vector<std::vector<double>>& values) {
  std::vector<uint8_t> r(MF_CVTAREA, 0);
  int32_t p = kGeomFirst;
  auto elem = [&](int32_t kind, int32_t sub, int32_t layer, const std::vector<uint32_t>& data) {
    const int32_t at = p;
    const int32_t f[4] = {1, sub, kind, layer};
    put_be(r, static_cast<size_t>(p++), static_cast<uint32_t>(dt_hdrword(f, static_cast<int32_t>(data.size()) + 1)));
    for (uint32_t w : data) put_be(r, static_cast<size_t>(p++), w);
    return at;
  };
  std::vector<uint32_t> vr = {0xE5F10000u};  // "V1"
  for (int i = 0; i < 12; ++i) vr.push_back(hfp(i % 5 == 0 ? 1.0 : 0.0));
  const int32_t a = elem(6, 1, 1, vr);
  const int32_t b = elem(5, 1, 1, {hfp(0), hfp(0), hfp(1), hfp(0), hfp(1)});
  put_be(r, 34, (static_cast<uint32_t>(a - kGeomFirst + 128) << 16) | static_cast<uint32_t>(b - kGeomFirst + 128));
  values.clear();
  for (int32_t i = 0; i < kGeom; ++i) {
    const double t = 0.001 * i;
    std::vector<double> v = i % 2 == 0 ? std::vector<double>{0, 1, t, 0, 1 + t}
                                       : std::vector<double>{t, t, 1, 0, 1.5};
    std::vector<uint32_t> d;
    for (double x : v) d.push_back(hfp(x));
    elem(i % 2 == 0 ? 2 : 3, 0, 1, d);
    // The values as the import reads them, one-word reals.
    for (double& x : v) {
      int32_t w = static_cast<int32_t>(hfp(x));
      mf_upg_13a(&w, 1, &x);
    }
    values.push_back(v);
  }
  put_be(r, static_cast<size_t>(p++), 0);
  const int32_t area = p - kGeomFirst;
  put_be(r, 28, hfp(area));
  put_be(r, 29, hfp(0.0));
  put_be(r, 30, hfp(2.0));
  put_be(r, 31, hfp(-1.0));
  r.resize(static_cast<size_t>(4 * (p - 1)));
  const uint32_t words = static_cast<uint32_t>((r.size() - UM_PREFIX) / 4);
  std::memcpy(&r[UM_WORDS], &words, 4);
  return r;
}

void BM_ImportLinesAndArcs(benchmark::State& s) {
  start();
  std::vector<std::vector<double>> values;
  const std::vector<uint8_t> rec = geometry_record(values);
  int32_t st = 0;
  const int32_t n = static_cast<int32_t>(rec.size());
  const int32_t a = ut_getmem(0, n, &st);
  std::memcpy(arena_as<uint8_t>(static_cast<addr32>(a)), rec.data(), rec.size());
  int32_t status = 0;
  for (auto _ : s) {
    int32_t addr = a, len = n;
    mf_cvtrec(0, 1, addr, len, "bench", status);
    benchmark::DoNotOptimize(status);
    s.PauseTiming();
    const char* path = nullptr;
    ms_icfname(path, st);
    if (st == 0 && path != nullptr) ::unlink(path);
    s.ResumeTiming();
  }
  // Every element converted: no warning among the lines of the report.
  if (status != 104) s.SkipWithError("the conversion failed or warned");
  int32_t z = 0;
  rlvmem(&z, a);
}
BENCHMARK(BM_ImportLinesAndArcs)->Unit(benchmark::kMillisecond);

// The same elements made directly in a new drawing with a current view.
void BM_NewRecLinesAndArcs(benchmark::State& s) {
  start();
  std::vector<std::vector<double>> values;
  geometry_record(values);
  for (auto _ : s) {
    char name[21] = {};  // 20 characters, ended by a NUL
    std::memset(name, ' ', 20);
    int32_t st = 0;
    mf_readdrw(1, 0, name, st);
    md_select(1);
    const int32_t xf[24] = {};
    const double place[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
    ELEM_REF view{0, 0};
    mf_strvset(0, "V1  ", xf, place, view, st);
    md_setrootent(1, 10, ELEM_REF{1, 1}, view, 0, st);
    for (int32_t i = 0; i < kGeom; ++i) {
      const int32_t d[8] = {i % 2 == 0 ? 2 : 3, 0, 1, 0, 0, 0, 0, 0};
      ELEM_REF e{0, 0};
      int32_t id = 0;
      el_newrec(d, 5, values[static_cast<size_t>(i)].data(), id, e, st);
    }
    benchmark::DoNotOptimize(st);
  }
}
BENCHMARK(BM_NewRecLinesAndArcs)->Unit(benchmark::kMillisecond);

// 10,000 point texts "TEXT" on the layer of V1 (the record as for the lines and arcs).
std::vector<uint8_t> text_record() {
  std::vector<std::vector<double>> unused;
  std::vector<uint8_t> r = geometry_record(unused);
  r.resize(MF_CVTAREA, 0);
  int32_t p = kGeomFirst + 14 + 6;  // after the two view records
  const uint32_t text = 0xE3C5E7E3u;  // "TEXT"
  for (int32_t i = 0; i < kGeom; ++i) {
    const int32_t f[4] = {1, 2, 14, 1};
    put_be(r, static_cast<size_t>(p++), static_cast<uint32_t>(dt_hdrword(f, 4)));
    put_be(r, static_cast<size_t>(p++), hfp(0.001 * i));
    put_be(r, static_cast<size_t>(p++), hfp(1.0));
    put_be(r, static_cast<size_t>(p++), text);
  }
  put_be(r, static_cast<size_t>(p++), 0);
  put_be(r, 28, hfp(p - kGeomFirst));
  r.resize(static_cast<size_t>(4 * (p - 1)));
  const uint32_t words = static_cast<uint32_t>((r.size() - UM_PREFIX) / 4);
  std::memcpy(&r[UM_WORDS], &words, 4);
  return r;
}

void BM_ImportTexts(benchmark::State& s) {
  start();
  const std::vector<uint8_t> rec = text_record();
  int32_t st = 0;
  const int32_t n = static_cast<int32_t>(rec.size());
  const int32_t a = ut_getmem(0, n, &st);
  std::memcpy(arena_as<uint8_t>(static_cast<addr32>(a)), rec.data(), rec.size());
  int32_t status = 0;
  for (auto _ : s) {
    int32_t addr = a, len = n;
    mf_cvtrec(0, 1, addr, len, "bench", status);
    benchmark::DoNotOptimize(status);
    s.PauseTiming();
    const char* path = nullptr;
    ms_icfname(path, st);
    if (st == 0 && path != nullptr) ::unlink(path);
    s.ResumeTiming();
  }
  if (status != 104) s.SkipWithError("the conversion failed or warned");
  int32_t z = 0;
  rlvmem(&z, a);
}
BENCHMARK(BM_ImportTexts)->Unit(benchmark::kMillisecond);

// The same texts through the text generation, with the block the import gives them.
void BM_SetStepTexts(benchmark::State& s) {
  start();
  const TEXT16 text[5] = {TEXT16::of('T'), TEXT16::of('E'), TEXT16::of('X'), TEXT16::of('T'), TX_END};
  for (auto _ : s) {
    char name[21] = {};  // 20 characters, ended by a NUL
    std::memset(name, ' ', 20);
    int32_t st = 0;
    mf_readdrw(1, 0, name, st);
    md_select(1);
    const int32_t xf[24] = {};
    const double place[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
    ELEM_REF view{0, 0};
    mf_strvset(0, "V1  ", xf, place, view, st);
    md_setrootent(1, 10, ELEM_REF{1, 1}, view, 0, st);
    int32_t blk[14];
    dt_parmblk(1, blk);
    blk[8] = 3;
    const int32_t types[2] = {1002, 0};
    for (int32_t i = 0; i < kGeom; ++i) {
      const double at[2] = {0.001 * i, 1.0};
      ELEM_REF e{0, 0};
      mf_setstep(0, types, at, blk, 0, text, e, st);
      // The import lays a point text out a second time in its placement mode.
      txt_modtxent(2, e, types, at, blk, 0, text, st);
    }
    benchmark::DoNotOptimize(st);
  }
}
BENCHMARK(BM_SetStepTexts)->Unit(benchmark::kMillisecond);

}  // namespace
