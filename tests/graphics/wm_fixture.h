// Window-manager tests: the workstation open, the graphics interface and the window manager
// started, the display list initialised; the leak check's baseline marked after start-up.
#pragma once

#include <string>
#include <vector>

#include "gi_fixture.h"
#include "ui/cstab.h"
#include "ui/msgcat.h"
#include "model/hooks.h"

// Display routines of the tests: each call is recorded as "<name> <token> <code>".
inline std::vector<std::string>& dp_calls() {
  static std::vector<std::string> v;
  return v;
}
inline void dp_a(int32_t* token, int32_t* code) {
  dp_calls().push_back("a " + std::to_string(*token) + " " + std::to_string(*code));
}
inline void dp_b(int32_t* token, int32_t* code) {
  dp_calls().push_back("b " + std::to_string(*token) + " " + std::to_string(*code));
}
inline void pp_x(int32_t*, int32_t*) {}
inline void pp_y(int32_t*, int32_t*) {}

// The shipped message catalogues of the sample installation, read into the message area;
// the root stays at the installation (for the converters) while root_env lives.
inline void load_catalogues(EnvGuard& root_env, const std::string& workdir) {
  root_env.set(std::string(TAVRIN_SOURCE_DIR) + "/installation");
  rootcache_start();
  int32_t cst = -1;
  cs_langinit(cst);
  ASSERT_EQ(cst, 0);
  ms_catinit(workdir.c_str(), cst);
  rootcache_start();
  ASSERT_EQ(cst, 0);
}

class WmTest : public GiTest {
 protected:
  void SetUp() override {
    GiTest::SetUp();
    md_hookstart();
    int32_t st = 0;
    md_hookinit(16, st);  // room for every model event, the model reader's included
    ASSERT_EQ(start_ws(), 0);
    GIINIT(1, st);
    ASSERT_EQ(st, 0);
    DPINIT();
    dp_calls().clear();
    leak_mark();
  }

 public:
  // A window over (x0, y0)-(x1, y1), z 0 to 1.
  static int32_t window(float x0, float y0, float x1, float y1, int32_t space = 1) {
    const float ll[3] = {x0, y0, 0.0f}, ur[3] = {x1, y1, 1.0f};
    int32_t id = 0, st = -1;
    WMCRTWDO(id, ll, ur, space, st);
    EXPECT_EQ(st, 0);
    return id;
  }
  static WDO_REC* wdo(int32_t id) { return wm_findwdo(id); }
  // Pending requests as "window token code" in queue order.
  static std::vector<std::string> pending() {
    std::vector<std::string> r;
    for (SLLQEL* e = wmca.dpq.head; e != nullptr; e = e->next) {
      auto* q = reinterpret_cast<DP_REQ*>(e);
      r.push_back(std::to_string(q->hdr.id) + " " + std::to_string(q->token) + " " +
                  std::to_string(q->code));
    }
    return r;
  }
  // The element types of a structure in element order.
  static std::vector<int32_t> elem_types(int32_t strid) {
    std::vector<int32_t> r;
    for (int32_t k = 1;; ++k) {
      int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
      pqets(&strid, &k, &err, &type, &il, &rl, &sl);
      if (err != 0) break;
      r.push_back(type);
    }
    return r;
  }
};
