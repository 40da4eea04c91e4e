/*
 * Runs small entry functions on fibers and checks switching, deep stacks, exceptions, fiber data
 * and the refused cases. Tests and entries share the globals: a test stores its own fiber in
 * g_main, switches into an entry and reads the result once the entry switches back, so g_main must
 * be set before the first switch. Returning from an entry or exhausting its stack ends the
 * process, which is why those two cases are death tests.
 */
#include "fiber/fiber.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

void* g_main = nullptr;
void* g_other = nullptr;
long g_count = 0;

// Loops because an entry must not return: each switch in resumes after SwitchToFiber and adds one
// to g_count.
void ping(void*) {
  for (;;) {
    ++g_count;
    SwitchToFiber(g_main);
  }
}

// The volatile pad gives each frame at least 256 bytes, and reading it after the inner call keeps
// the recursion from becoming a loop. depth(20000) counts up from 0 to 20000 and needs over 5
// million bytes of stack.
int depth(int n) {
  volatile char pad[256];
  pad[0] = static_cast<char>(n);
  return n == 0 ? pad[0] : depth(n - 1) + 1 + pad[0] * 0;
}

int g_depth = 0;
void recurse(void*) {
  g_depth = depth(20000);
  SwitchToFiber(g_main);
}

std::string g_caught;
void thrower(void*) {
  try {
    throw std::runtime_error("on the fiber");
  } catch (const std::exception& e) {
    g_caught = e.what();
  }
  SwitchToFiber(g_main);
}

void returns(void*) {}

volatile bool g_stop = false;  // never set: the recursion ends in the guard page
int endless(int n) {
  volatile char pad[512];
  pad[0] = static_cast<char>(n);
  if (g_stop) return pad[0];
  return endless(n + 1) + pad[0];
}
void overflow(void*) {
  endless(0);
}

}  // namespace

TEST(Fiber, PingPongSwitches) {
  g_main = ConvertThreadToFiber(nullptr);
  ASSERT_NE(g_main, nullptr);
  EXPECT_EQ(ConvertThreadToFiber(nullptr), g_main) << "a second conversion gives the same fiber";
  g_other = CreateFiber(0, ping, nullptr);
  ASSERT_NE(g_other, nullptr);
  g_count = 0;
  for (int i = 0; i < 100000; ++i) {
    SwitchToFiber(g_other);
    ASSERT_EQ(GetCurrentFiber(), g_main);
  }
  EXPECT_EQ(g_count, 100000);
  DeleteFiber(g_other);
}

TEST(Fiber, DeepRecursionAndAnExceptionOnAFiber) {
  g_main = ConvertThreadToFiber(nullptr);
  void* f = CreateFiber(0, recurse, nullptr);
  SwitchToFiber(f);
  EXPECT_EQ(g_depth, 20000);
  DeleteFiber(f);
  void* t = CreateFiber(64 * 1024, thrower, nullptr);  // raised to the smallest stack
  SwitchToFiber(t);
  EXPECT_EQ(g_caught, "on the fiber");
  DeleteFiber(t);
}

TEST(Fiber, RunningAndThreadFibersAreNotDeleted) {
  ConvertFiberToThread();  // an earlier test may have made the thread a fiber already
  g_main = ConvertThreadToFiber(reinterpret_cast<void*>(7));
  DeleteFiber(g_main);
  EXPECT_EQ(GetCurrentFiber(), g_main);
  EXPECT_EQ(GetFiberData(), reinterpret_cast<void*>(7));
  SwitchToFiber(g_main);  // to itself: nothing happens
  EXPECT_EQ(CreateFiber(0, nullptr, nullptr), nullptr);
}

TEST(FiberDeathTest, EntryThatReturnsAborts) {
  EXPECT_DEATH(
      {
        g_main = ConvertThreadToFiber(nullptr);
        SwitchToFiber(CreateFiber(0, returns, nullptr));
      },
      "fiber entry returned");
}

// Each call of endless takes at least 512 bytes, so 256 KB lasts for fewer than 512 calls.
TEST(FiberDeathTest, StackOverflowHitsTheGuardPage) {
  EXPECT_DEATH(
      {
        g_main = ConvertThreadToFiber(nullptr);
        SwitchToFiber(CreateFiber(256 * 1024, overflow, nullptr));
      },
      "");
}
