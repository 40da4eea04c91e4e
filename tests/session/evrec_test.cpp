#include "session/evrec.h"

#include <gtest/gtest.h>

#include "base/blkall.h"
#include "fiber/fiber.h"

namespace {

EV_FIBERBLK g_blk;
int g_switched = 0;

// A stand-in engine: counts each switch to it and hands control straight back.
void counting_engine(void*) {
  for (;;) {
    ++g_switched;
    SwitchToFiber(g_blk.host);
  }
}

struct Case {
  const char* name;
  int32_t state;
  uint32_t type;
  bool null_data;
  int32_t data[2];
  // expected
  int32_t result;
  int32_t state_after;
  int switched;
  int32_t rec_type, rec_d1, rec_d2;
};

}  // namespace

TEST(SetZelanEvent, Table) {
  const Case cases[] = {
      {"type 19 refused", 2, 19, false, {5, 6}, -1, 2, 0, 7, 8, 9},
      {"type 0 keeps the data words", 2, 0, false, {5, 6}, 0, 2, 0, 0, 8, 9},
      {"state 0 records without a switch", 0, 1, false, {5, 6}, 0, 0, 0, 1, 5, 6},
      {"command 102 holds", 2, 18, false, {102, 4}, 0, 1, 1, 18, 102, 4},
      {"command 121 delivers", 1, 18, false, {121, 4}, 0, 2, 1, 18, 121, 4},
      {"one word for a key button", 2, 16, false, {34, 6}, 0, 2, 1, 16, 34, 9},
      {"null payload refused", 2, 3, true, {0, 0}, -1, 2, 0, 7, 8, 9},
      {"after the session ended", 3, 16, false, {34, 0}, -1, 3, 0, 7, 8, 9},
  };
  for (const Case& c : cases) {
    blkall();
    g_blk = EV_FIBERBLK{};
    g_blk.host = ConvertThreadToFiber(nullptr);
    g_blk.engine = CreateFiber(0, counting_engine, nullptr);
    ev_fiberblk = &g_blk;
    ev_rec = EV_REC{7, 8, 9, nullptr};
    g_blk.state = c.state;
    g_switched = 0;
    const int32_t r = SetZelanEvent(c.type, c.null_data ? nullptr : c.data);
    EXPECT_EQ(r, c.result) << c.name;
    EXPECT_EQ(g_blk.state, c.state_after) << c.name;
    EXPECT_EQ(g_switched, c.switched) << c.name;
    EXPECT_EQ(ev_rec.type, c.rec_type) << c.name;
    EXPECT_EQ(ev_rec.data1, c.rec_d1) << c.name;
    EXPECT_EQ(ev_rec.data2, c.rec_d2) << c.name;
    DeleteFiber(g_blk.engine);
  }
  ev_fiberblk = nullptr;
}

TEST(SetZelanEvent, StringAndAccessors) {
  blkall();
  const char text[] = "abc";
  EXPECT_EQ(SetZelanEvent(14, reinterpret_cast<const int32_t*>(text)), 0);
  EXPECT_EQ(ev_getrec(), &ev_rec);
  EXPECT_EQ(ev_rec.text, text);
  int32_t code = -1, value = -1;
  ev_getcmd(code);
  ev_gethostval(value);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(value, 0);
  const int32_t c106[2] = {106, 5};
  SetZelanEvent(18, c106);
  ev_getcmd(code);
  ev_gethostval(value);
  EXPECT_EQ(code, 106);
  EXPECT_EQ(value, 0) << "only command 121 carries a value";
  const int32_t c121[2] = {121, 5};
  SetZelanEvent(18, c121);
  ev_gethostval(value);
  EXPECT_EQ(value, 5);
  ev_clear();
  EXPECT_EQ(ev_getrec(), nullptr);
  ev_getcmd(code);
  EXPECT_EQ(code, 0);
}
