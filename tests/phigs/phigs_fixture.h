// Shared set-up of the PHIGS tests: a fresh library, a small screen, an open workstation,
// views that map world units onto pixels, and a handler that records the errors.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "phigs/phigs.h"
#include "win32/user32.h"

namespace phigs_test {

inline std::vector<std::pair<int32_t, int32_t>>& errors() {
  static std::vector<std::pair<int32_t, int32_t>> e;
  return e;
}

inline void record_error(int32_t* err, int32_t* fn, const char*) {
  errors().emplace_back(*err, *fn);
}

constexpr int32_t kWs = 1;

class PhigsTest : public ::testing::Test {
 protected:
  void SetUp() override { start(64, 48); }
  void TearDown() override {
    phigs_reset();
    user32_reset_screen_size();
  }

  // PHIGS open with a workstation of w x h pixels whose workstation window covers the whole
  // screen, so that NPC (0..1, 0..h/w) maps onto every pixel.
  void start(int w, int h) {
    phigs_reset();
    errors().clear();
    user32_set_screen_size(w, h);
    int32_t zero = 0, id = kWs, type = 8773;
    copph(&zero, "", &zero);
    pset_err_hand(&record_error, nullptr);
    copwk(&id, &zero, "", &type);
    float win[6] = {0, 1, 0, static_cast<float>(h) / static_cast<float>(w), 0, 1};
    pswkw3(&id, win);
    float vp[6] = {0, static_cast<float>(w), 0, static_cast<float>(h), 0, 65535};
    pswkv3(&id, vp);
    width_ = w;
    height_ = h;
    errors().clear();
  }

  // View v shows world window (x0..x1, y0..y1) in the NPC rectangle (n0..n1, m0..m1),
  // optionally rotated by `angle` about the world origin, with the given clip and
  // background.
  void view(int32_t v, float x0, float x1, float y0, float y1, float n0, float n1, float m0,
            float m1, int32_t clip = 1, int32_t bgflag = 0, int32_t bgcol = 0, float angle = 0) {
    int32_t err = 0, ws = kWs;
    float win[4] = {x0, x1, y0, y1}, vp[4] = {n0, n1, m0, m1}, map[3][3], orient[3][3];
    pevmm(win, vp, &err, map);
    ASSERT_EQ(err, 0);
    float zero = 0, ux = -std::sin(angle), uy = std::cos(angle);
    pevom(&zero, &zero, &ux, &uy, &err, orient);
    ASSERT_EQ(err, 0);
    float cl[4] = {n0, n1, m0, m1};
    psvwr(&ws, &v, orient, map, cl, &clip);
    int32_t a = 0, b = 1, bd = 0, bdc = 1, c = 1, one = 1;
    float wv = 1.0f;
    pxsevwr(&ws, &v, &a, &b, &bgflag, &bgcol, &a, &bd, &bdc, &a, &wv, &c);
    pxsevaf(&ws, &v, &one);
  }

  // A view of the whole screen whose world units are pixels (y up).
  void pixel_view(int32_t v, int32_t bgflag = 0, int32_t bgcol = 0) {
    float aspect = static_cast<float>(height_) / static_cast<float>(width_);
    view(v, 0, static_cast<float>(width_), 0, static_cast<float>(height_), 0, 1, 0, aspect, 1,
         bgflag, bgcol);
  }

  void post(int32_t v, int32_t s, float prio = 0.5f) {
    int32_t ws = kWs;
    pxpostv(&ws, &v, &s, &prio);
  }

  // Colour of the pixel whose centre lies at world point (x, y) of a pixel view.
  int32_t at(float x, float y) {
    return phigs_pixel(kWs, static_cast<int32_t>(std::floor(x)),
                       height_ - 1 - static_cast<int32_t>(std::floor(y)));
  }

  void update() {
    int32_t ws = kWs, one = 1;
    puwk(&ws, &one);
  }

  int width_ = 0, height_ = 0;
};

// Element helpers.
inline void open(int32_t id) {
  popst(&id);
}
inline void close() {
  pclst();
}
inline void line(std::vector<float> xs, std::vector<float> ys) {
  int32_t n = static_cast<int32_t>(xs.size());
  ppl(&n, xs.data(), ys.data());
}
inline void box(float x0, float y0, float x1, float y1) {
  float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
  int32_t n = 4;
  pfa(&n, xs, ys);
}
inline void i1(void (*f)(const int32_t*), int32_t v) {
  f(&v);
}
inline void f1(void (*f)(const float*), float v) {
  f(&v);
}
inline void translate(float dx, float dy, int32_t ctype = 2) {
  float m[3][3];
  int32_t err;
  ptr(&dx, &dy, &err, m);
  pslmt(m, &ctype);
}
inline void scale(float s, int32_t ctype) {
  float m[3][3];
  int32_t err;
  psc(&s, &s, &err, m);
  pslmt(m, &ctype);
}

// A 16-bit text element of the ASCII text at (x, y), height h: each unit high byte first.
inline void text16(const std::string& ascii, float x, float y, float h) {
  std::vector<uint16_t> units;
  for (const char c : ascii) {
    const unsigned char b[2] = {0, static_cast<unsigned char>(c)};
    uint16_t u = 0;
    std::memcpy(&u, b, sizeof u);
    units.push_back(u);
  }
  int32_t n = static_cast<int32_t>(units.size());
  pschh(&h);
  pxwtx(&x, &y, units.data(), &n);
}

constexpr int32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00,
                  kBlue = 0x0000FF, kYellow = 0xFFFF00;

}  // namespace phigs_test
