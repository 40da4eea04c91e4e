// Checkpoints of four pages holding about 50 MB of model arrays, against compressing those
// arrays (mf_pack) and against a plain write of their words, in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "base/memory.h"
#include "bench_store.h"
#include "model/elarray.h"
#include "modelfile/sets/mfautosave.h"
#include "modelfile/mfhdr.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/io/mfpack.h"
#include "tavrin.h"
#include "winlib/winlib.h"

namespace {

constexpr int32_t kLines = 140000;  // about 12.5 MB of arrays a page

std::string dir() {
  static std::string p;
  if (p.empty()) {
    p = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    p += "/tavrin-bench-chk-" + std::to_string(getpid());
    mkdir(p.c_str(), 0700);
  }
  return p;
}

// A model of n lines in slot 1 of each of four pages, marked modified. Each is a new
// drawing (root, main view, header record, id counters), so that its checkpoint is a file
// the reader opens again: the writer refuses a model without them.
void build_pages() {
  blkall();
  bench_store_start();
  for (int32_t page = 1; page <= 4; ++page) {
    int32_t st = 0;
    md_setpage(page);
    if (page > 1) md_pagectl(1, page, st);
    const int32_t h = page << 8 | 1;
    mf_newdrw(h, 1, ("Page" + std::to_string(page)).c_str(), st);
    for (int32_t i = 0; i < kLines; ++i) {
      int32_t off = bench_rawelem(h, 2 | static_cast<int32_t>(0x80000000u), 10);
      const double v[5] = {0.6 * (i % 7), 0.8, 1.5 * i, -2.0 + i * 0.25, 3.0 + i * 0.25};
      el_putdbls(ELEM_REF{h, off}, 5, 0, v);
    }
    int32_t hh = h;
    stcslt(&hh, ("Page" + std::to_string(page)).c_str());
    md_select(h);
  }
}

void mark_all() {
  for (int32_t page = 1; page <= 4; ++page) md_setflagbyte(md_recptr(page << 8 | 1), 1, -1);
}

void BM_Checkpoint4Pages(benchmark::State& state) {
  build_pages();
  winlib_set_checkpoint_dir(dir());
  int64_t bytes = 0;
  for (int32_t p = 1; p <= 4; ++p) {
    const int32_t* rec = md_recptr(p << 8 | 1);
    bytes += 4LL * (rec[MR_ELEMEND] + rec[MR_DATAEND]);
  }
  for (auto _ : state) {
    state.PauseTiming();
    mark_all();
    winlib_clear_log();
    state.ResumeTiming();
    int32_t skip = 0;
    aschkpnt(&skip);
  }
  if (winlib_host_state().checkpoint_count != 4) state.SkipWithError("checkpoint failed");
  state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_Pack4Pages(benchmark::State& state) {
  build_pages();
  int64_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (int32_t p = 1; p <= 4; ++p) {
      const int32_t* rec = md_recptr(p << 8 | 1);
      MF_HDR hdr{};
      hdr.w[0] = rec[MR_ELEMEND];
      hdr.w[1] = rec[MR_DATAEND];
      bytes += 4LL * (rec[MR_ELEMEND] + rec[MR_DATAEND]);
      int32_t in[2] = {rec[MR_ELEM], rec[MR_DATA]}, out[2] = {0, 0}, st = 0;
      int64_t lens[2] = {0, 0};
      mf_pack(1, hdr, in, out, lens, st);
      int32_t z = 0;
      rlvmem(&z, out[0]);
      rlvmem(&z, out[1]);
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_PlainWrite4Pages(benchmark::State& state) {
  build_pages();
  int64_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (int32_t p = 1; p <= 4; ++p) {
      const int32_t* rec = md_recptr(p << 8 | 1);
      const std::string f = dir() + "/plain" + std::to_string(p);
      int fd = open(f.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int64_t e = 4LL * rec[MR_ELEMEND], d = 4LL * rec[MR_DATAEND];
      if (write(fd, arena_as<int32_t>(static_cast<addr32>(rec[MR_ELEM])), e) != e ||
          write(fd, arena_as<int32_t>(static_cast<addr32>(rec[MR_DATA])), d) != d)
        state.SkipWithError("write failed");
      fsync(fd);
      close(fd);
      bytes += e + d;
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

}  // namespace

BENCHMARK(BM_Checkpoint4Pages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pack4Pages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite4Pages)->Unit(benchmark::kMillisecond);
