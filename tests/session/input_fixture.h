// An engine fiber that runs a test's own routine, fed by the host side of the test through
// SetZelanEvent; and a key set of test tasks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "fiber/fiber.h"
#include "session/evrec.h"
#include "session/fkbox.h"
#include "session/fktab.h"
#include "tavrin.h"

class EngineFiber {
 public:
  // Runs body on the engine fiber up to its first hand-over.
  void start(std::function<void()> body) {
    body_ = std::move(body);
    blk_.host = ConvertThreadToFiber(nullptr);
    blk_.state = 2;
    ev_fiberblk = &blk_;
    fiber_ = CreateFiber(
        0,
        [](void* p) {
          auto* self = static_cast<EngineFiber*>(p);
          self->body_();
          self->done_ = true;
          self->blk_.state = 3;
          for (;;) SwitchToFiber(self->blk_.host);
        },
        this);
    blk_.engine = fiber_;
    SwitchToFiber(fiber_);
  }
  ~EngineFiber() {
    if (fiber_ != nullptr) DeleteFiber(fiber_);
    ev_fiberblk = nullptr;
  }
  int32_t send(uint32_t type, int32_t a = 0, int32_t b = 0) {
    const int32_t d[2] = {a, b};
    return SetZelanEvent(type, d);
  }
  int32_t send_text(const char* text) {
    return SetZelanEvent(14, reinterpret_cast<const int32_t*>(text));
  }
  bool done() const { return done_; }

 private:
  EV_FIBERBLK blk_{};
  std::function<void()> body_;
  void* fiber_ = nullptr;
  bool done_ = false;
};

// A key set 1 whose slot k holds key keys[k - 1] with the given routine (button k = slot k).
inline void test_keys(const std::vector<int32_t>& keys, FK_TASK routine) {
  int32_t st = 0;
  fk_init();
  fk_newset(1, st);
  const int32_t n = static_cast<int32_t>(keys.size());
  std::vector<int32_t> slots(keys.size()), zero(keys.size(), 0), prompts(keys.size(), 0);
  std::vector<FK_TASK> fns(keys.size(), routine);
  for (int32_t k = 0; k < n; ++k) slots[k] = k + 1;
  fk_regtask(1, 1, n, slots.data(), keys.data(), zero.data(), prompts.data(), fns.data(),
             zero.data(), st);
  fk_selset(1, st);
}
