// The input path: one function-key event from SetZelanEvent to the return of the input
// request, against the bare fiber round trip; and a drag with the echo running.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/blkall.h"
#include "bench_session.h"
#include "fiber/fiber.h"
#include "graphics/bd_graphics.h"
#include "phigs/phigs.h"
#include "session/evinput.h"
#include "session/evrec.h"
#include "session/evreq.h"
#include "session/fkbox.h"
#include "session/fktab.h"
#include "tavrin.h"

namespace {

EV_FIBERBLK g_blk;
void* g_host = nullptr;
int64_t g_returns = 0;

void open_ws() {
  phigs_reset();
  phigs_log_enable(0);
  bench_openwk();
  phstat.openwk = 1;
}

void keys() {
  int32_t st = 0;
  fk_init();
  fk_newset(1, st);
  const int32_t slots[2] = {1, 2}, codes[2] = {19, 44}, zero[2] = {0, 0};
  const FK_TASK fns[2] = {nullptr, nullptr};
  fk_regtask(1, 1, 2, slots, codes, zero, zero, fns, zero, st);
  fk_selset(1, st);
}

void start_engine(FIBER_START_ROUTINE body) {
  g_blk = EV_FIBERBLK{};
  g_blk.host = ConvertThreadToFiber(nullptr);
  g_blk.engine = CreateFiber(0, body, nullptr);
  ev_fiberblk = &g_blk;
  g_blk.state = 2;
  SwitchToFiber(g_blk.engine);
}

void stop_engine() {
  ev_fiberblk = nullptr;
  DeleteFiber(g_blk.engine);
}

void requester(void*) {
  for (;;) {
    int32_t s = 0;
    ev_reqinput("000001", s);
    ++g_returns;
  }
}

void bouncer(void*) {
  for (;;) SwitchToFiber(g_host);
}

void BM_FiberRoundTrip(benchmark::State& state) {
  g_host = ConvertThreadToFiber(nullptr);
  void* f = CreateFiber(0, bouncer, nullptr);
  for (auto _ : state) SwitchToFiber(f);
  DeleteFiber(f);
}
BENCHMARK(BM_FiberRoundTrip);

void BM_FunctionKeyRequest(benchmark::State& state) {
  blkall();
  open_ws();
  keys();
  start_engine(requester);
  const int32_t button = 2;
  for (auto _ : state) SetZelanEvent(16, &button);
  state.counters["returns"] = static_cast<double>(g_returns);
  stop_engine();
  phigs_reset();
}
BENCHMARK(BM_FunctionKeyRequest);

void waiter(void*) {
  for (;;) {
    int32_t c = 0, d = 0;
    ev_waitinput(1000.0f, 1, c, d);
  }
}

// A drag of n motion events with the echo running, from the press to the release.
void BM_DragWithEcho(benchmark::State& state) {
  blkall();
  open_ws();
  start_engine(waiter);
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    ev_devrec.echoon = 1;
    const int32_t press[2] = {100, 100};
    SetZelanEvent(5, press);
    for (int k = 0; k < n; ++k) {
      const int32_t xy[2] = {100 + k % 500, 100 + k / 500};
      SetZelanEvent(1, xy);
    }
    SetZelanEvent(7, press);
  }
  stop_engine();
  phigs_reset();
}
BENCHMARK(BM_DragWithEcho)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
