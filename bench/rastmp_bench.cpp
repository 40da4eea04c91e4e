// A raster image of some 10 MB as a PNG file: captured into its element through the
// temporary file (ras_tmpfile) and loaded back into the image library from the element
// (ras_tmpwrite), against the library's own write and load of the same image, in one run.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "base/arena.h"
#include "base/instroot.h"
#include "base/memory.h"
#include "bench_store.h"
#include "display/dspstat.h"
#include "display/raster/dpraster.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/mdtab.h"
#include "model/root.h"
#include "nutc/nutc.h"
#include "raster/rasreg.h"
#include "raster/rastmp.h"
#include "tavrin.h"
#include "textlib/textlib.h"

namespace {

constexpr int32_t kSide = 7000;  // pixels a side; noise runs make the PNG some 10 MB

struct Setup {
  std::string root;
  int32_t image = 0;    // the handle block of the test image
  ELEM_REF elem{0, 0};  // the element holding it
  long png_bytes = 0;   // the size of its PNG file
  bool ok = false;
  Setup() = default;
  Setup(const Setup&) = delete;
  Setup& operator=(const Setup&) = delete;
  ~Setup() {
    if (!root.empty()) std::filesystem::remove_all(root);
  }
};

// Releases an image's four handles and its handle block.
void release(int32_t block) {
  if (block == 0) return;
  int32_t* hs = arena_as<int32_t>(static_cast<addr32>(block));
  for (int k = 0; k < 4; ++k) {
    int32_t h = hs[k];
    if (h != 0) textlib_call(14, {&h});
  }
  ras_blkdrop(block);
  int32_t zone = 0;
  rlvmem(&zone, block);
}

// Builds the installation root, the model and the test image into r (once).
void build(Setup& r) {
  char tmpl[] = "/tmp/rastmp_benchXXXXXX";
  if (mkdtemp(tmpl) == nullptr) return;
  r.root = tmpl;
  mkdir((r.root + "/TMP").c_str(), 0700);
  setenv("ZLD_ROOT", r.root.c_str(), 1);
  rootcache_start();
  bench_store_start();
  textlib_reset();
  textlib_set_logging(false);
  dp_rasstart();
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF ref{0, 0};
  int32_t st = 0;
  md_allocrec(1, sizes, ref, st);
  md_select(1);
  ELEM_REF rootel{0, 0}, vlist{0, 0}, view{0, 0};
  int32_t idx = 0, pos = 0;
  int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0}, ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
  el_create(rd, 20, rootel, idx, st);
  el_create(ld, 0, vlist, idx, st);
  md_setrootent(1, 1, rootel, vlist, 0, st);
  el_createfull(0, 0, view, pos, st);
  // The image: runs of 1-4 pixels, set or clear at random.
  int32_t code = 41;
  double w = kSide, h = kSide, xs = 300, ys = 300;
  if (textlib_call(1, {&code, &w, &h, &xs, &ys}) != 0) return;
  int32_t ctx = static_cast<int32_t>(textlib_call(7, {}));
  int32_t h0 = static_cast<int32_t>(textlib_call(2, {}));
  std::mt19937 rng(9101);
  for (int32_t y = 0; y < kSide; ++y) {
    int32_t x = 0;
    bool on = (rng() & 1u) != 0;
    while (x < kSide) {
      const int32_t len = 1 + static_cast<int32_t>(rng() % 4u);
      if (on) {
        double x1 = x, y1 = y, x2 = std::min(x + len, kSide) - 1, y2 = y;
        textlib_call(13, {&h0, &x1, &y1, &x2, &y2, &ctx});
      }
      x += len;
      on = !on;
    }
  }
  r.image = ut_getmem(0, 16, &st);
  int32_t* hs = arena_as<int32_t>(static_cast<addr32>(r.image));
  for (int k = 0; k < 4; ++k) hs[k] = static_cast<int32_t>(textlib_call(2 + k, {}));
  ras_blkput(r.image);
  int32_t hb = r.image;
  ras_tmpfile(r.elem, 0, 0, kSide, kSide, 300, hb, st);
  if (st != 0) return;
  r.png_bytes = 4L * (el_datlen(r.elem) - RAS_HDRWORDS);
  r.ok = true;
}

Setup& setup() {
  static Setup s;
  static const bool built = (build(s), true);
  (void)built;
  return s;
}

void BM_TmpfileThenTmpwrite(benchmark::State& state) {
  Setup& s = setup();
  if (!s.ok) {
    state.SkipWithError("no test image");
    return;
  }
  for (auto _ : state) {
    int32_t hb = 0, st = 0;
    ras_tmpfile(s.elem, 0, 0, kSide, kSide, 300, hb, st);
    int32_t r = 0, c = 0, loaded = 0;
    float res = 0;
    if (st == 0) ras_tmpwrite(s.elem, r, c, res, loaded, st);
    state.PauseTiming();
    if (st != 0 || loaded == 0) {
      state.SkipWithError("the round trip failed");
      break;
    }
    release(loaded);
    state.ResumeTiming();
  }
  state.counters["png_MB"] = static_cast<double>(s.png_bytes) / 1e6;
  state.SetBytesProcessed(state.iterations() * s.png_bytes);
}

// The library writes the same image to a file and loads it again.
void BM_LayerWriteThenLoad(benchmark::State& state) {
  Setup& s = setup();
  if (!s.ok) {
    state.SkipWithError("no test image");
    return;
  }
  const std::string path = s.root + "/direct.png";
  unsigned char blk[TEXTLIB_FILEBLK] = {};
  if (_NutPathToWin32(path.c_str(), reinterpret_cast<char*>(blk), 0) != 0) {
    state.SkipWithError("no library path");
    return;
  }
  for (auto _ : state) {
    // The image current, as the capture selects it (the direct load below changed the
    // library's selection behind the display's back, so its memory of the last one is dropped).
    dspstat.ras_lastimg = 0;
    dp_gtxtdrw(s.image, 300.0f);
    int32_t write = 5, load = 2;
    const intptr_t w = textlib_call(1, {&write, blk});
    const intptr_t l = w == 0 ? textlib_call(1, {&load, blk}) : 1;
    state.PauseTiming();
    if (w != 0 || l != 0) {
      state.SkipWithError("the library failed");
      break;
    }
    int32_t hs[4];
    for (int k = 0; k < 4; ++k) hs[k] = static_cast<int32_t>(textlib_call(2 + k, {}));
    for (int32_t& h : hs) textlib_call(14, {&h});
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * s.png_bytes);
}

}  // namespace

BENCHMARK(BM_TmpfileThenTmpwrite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LayerWriteThenLoad)->Unit(benchmark::kMillisecond)->Iterations(2);
