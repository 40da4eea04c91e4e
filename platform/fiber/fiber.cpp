/*
 * Runs cooperative fibers on one thread by swapping ucontext contexts. The thread has to be
 * converted first, because a switch needs a running fiber to save into and returns at once without
 * one. Creating a fiber only prepares its stack and context; its entry starts in trampoline at the
 * first switch. The pointers to the current, previous and thread fibers are plain globals without
 * locks, so the calls belong on a single thread.
 */
#include "fiber/fiber.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FIBER_ASAN 1
#endif
#endif

#ifdef FIBER_ASAN
extern "C" {
void __sanitizer_start_switch_fiber(void** fake_stack_save, const void* bottom, std::size_t size);
void __sanitizer_finish_switch_fiber(void* fake_stack_save, const void** bottom_old,
                                     std::size_t* size_old);
}
#endif

namespace {

struct Fiber {
  ucontext_t context;
  FIBER_START_ROUTINE start = nullptr;
  void* parameter = nullptr;
  void* mapping = nullptr;  // guard page and stack, null for the thread's fiber
  std::size_t mapping_size = 0;
  const void* stack_bottom = nullptr;  // lowest usable address (for the sanitizer)
  std::size_t stack_size = 0;
};

Fiber* thread_fiber = nullptr;
Fiber* current = nullptr;

constexpr std::size_t kDefaultStack = 8u << 20;
constexpr std::size_t kMinStack = 256u << 10;

// Called on the fiber that just got control: tells the sanitizer the switch is over and
// learns the stack of the fiber it came from (the thread's stack is only known so).
void finish_switch([[maybe_unused]] void* fake, [[maybe_unused]] Fiber* from) {
#ifdef FIBER_ASAN
  const void* bottom = nullptr;
  std::size_t size = 0;
  __sanitizer_finish_switch_fiber(fake, &bottom, &size);
  // A null mapping marks the thread's fiber. Created fibers got their bounds in CreateFiber, so
  // only the thread's are learned here, ready for the switch back to it.
  if (from != nullptr && from->mapping == nullptr) {
    from->stack_bottom = bottom;
    from->stack_size = size;
  }
#endif
}

// Set just before each swap and read by the fiber that gains control, which cannot see the locals
// of the one it came from.
Fiber* switched_from = nullptr;

void trampoline() {
  // makecontext passes no arguments here, so the new fiber finds itself through current, which
  // SwitchToFiber sets before the swap.
  Fiber* self = current;
  finish_switch(nullptr, switched_from);
  self->start(self->parameter);
  std::fputs("fiber entry returned\n", stderr);
  std::fflush(stderr);
  std::abort();
}

}  // namespace

void* ConvertThreadToFiber(void* parameter) {
  if (thread_fiber != nullptr) return thread_fiber;
  thread_fiber = new (std::nothrow) Fiber();
  if (thread_fiber == nullptr) return nullptr;
  thread_fiber->parameter = parameter;
  current = thread_fiber;
  return thread_fiber;
}

bool ConvertFiberToThread() {
  // Refused while a created fiber runs, since the thread's saved context is the way back to its
  // own stack.
  if (thread_fiber == nullptr || current != thread_fiber) return false;
  delete thread_fiber;
  thread_fiber = nullptr;
  current = nullptr;
  return true;
}

void* CreateFiber(std::size_t stack_size, FIBER_START_ROUTINE start, void* parameter) {
  if (start == nullptr) return nullptr;
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::size_t size = stack_size == 0 ? kDefaultStack : stack_size;
  if (size < kMinStack) size = kMinStack;
  // Rounds up to whole pages: with 4096-byte pages a request of 300000 becomes 303104, and the
  // guard page makes the mapping 307200.
  size = (size + page - 1) / page * page;
  const std::size_t total = size + page;
  void* map = mmap(nullptr, total, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (map == MAP_FAILED) return nullptr;
  // The stack grows down towards the start of the mapping, so the lowest page is the one made
  // inaccessible.
  if (mprotect(map, page, PROT_NONE) != 0) {
    munmap(map, total);
    return nullptr;
  }
  Fiber* f = new (std::nothrow) Fiber();
  if (f == nullptr) {
    munmap(map, total);
    return nullptr;
  }
  f->start = start;
  f->parameter = parameter;
  f->mapping = map;
  f->mapping_size = total;
  f->stack_bottom = static_cast<char*>(map) + page;
  f->stack_size = size;
  // Has to come before the uc_stack and uc_link assignments, because it fills the whole context
  // that makecontext then adapts.
  getcontext(&f->context);
  f->context.uc_stack.ss_sp = static_cast<char*>(map) + page;
  f->context.uc_stack.ss_size = size;
  f->context.uc_link = nullptr;
  makecontext(&f->context, trampoline, 0);
  return f;
}

void SwitchToFiber(void* fiber) {
  Fiber* to = static_cast<Fiber*>(fiber);
  Fiber* from = current;
  if (to == nullptr || to == from || from == nullptr) return;
  // Both globals must change before the swap: the code after swapcontext runs only once something
  // switches back to this fiber.
  current = to;
  switched_from = from;
#ifdef FIBER_ASAN
  void* fake = nullptr;
  __sanitizer_start_switch_fiber(&fake, to->stack_bottom, to->stack_size);
  swapcontext(&from->context, &to->context);
  // Reached on resumption, when switched_from names the fiber that resumed this one, not
  // necessarily the one it left for. After A to B to C to A, it is C.
  finish_switch(fake, switched_from);
#else
  swapcontext(&from->context, &to->context);
#endif
}

void DeleteFiber(void* fiber) {
  Fiber* f = static_cast<Fiber*>(fiber);
  if (f == nullptr || f == current || f == thread_fiber) return;
  munmap(f->mapping, f->mapping_size);
  delete f;
}

void* GetCurrentFiber() {
  return current;
}

void* GetFiberData() {
  return current != nullptr ? current->parameter : nullptr;
}
