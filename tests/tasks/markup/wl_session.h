// A started session with a drawing in model 1, for the tests of the markup task's input
// wait, panel-wide choices and modes; and a key-in as the input readers see it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "session/evstate.h"
#include "session/session_fixture.h"

class WlSession : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_EQ(startup(), 0);
    int32_t st = -1;
    strtdr("Drawing", &st);
    ASSERT_EQ(st, 0);
    md_select(1);
  }
};

// The last input: a key-in of the text.
inline void wl_keyin(const char* text) {
  ev_state.state = 3;
  const int32_t n = static_cast<int32_t>(std::strlen(text));
  std::memcpy(ev_state.text, text, static_cast<size_t>(n) + 1);
  ev_state.txtlen = n;
}
