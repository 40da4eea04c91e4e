// A deferred change leaves the picture as it was before it until an update, also when that
// picture had not been drawn yet: each case builds a picture with quick updates (so that it
// is not drawn), makes one change that waits, and reads the whole screen. The expected
// pictures are drawn from scratch: the state before the change, and the state after it.
// Then the screen under a view's background: painted only where no background covers it.
#include <cmath>
#include <vector>

#include "phigs/phigs_fixture.h"

namespace phigs_test {
namespace {

using Picture = std::vector<int32_t>;

struct Case {
  const char* name;
  void (*change)();
};

void dus(int32_t def, int32_t mod) {
  int32_t ws = kWs;
  psdus(&ws, &def, &mod);
}

void red() {
  int32_t c = 2;
  psici(&c);
}

// What every case starts from: structure 5 in view 1 (a white box, then a call of structure
// 6, a green box), structure 7 made but not posted.
void before_state() {
  int32_t one = 1, six = 6;
  open(5);
  psis(&one);
  box(0, 0, 10, 10);
  pexst(&six);
  close();
  open(6);
  psis(&one);
  int32_t g = 3;
  psici(&g);
  box(30, 30, 40, 40);
  close();
  open(7);
  psis(&one);
  box(50, 0, 60, 10);
  close();
  int32_t ws = kWs, v = 1, s = 5;
  float prio = 0.5f;
  pxpostv(&ws, &v, &s, &prio);
}

const Case kCases[] = {
    {"an element added to the posted structure",
     [] {
       open(5);
       red();
       box(20, 20, 30, 30);
       close();
     }},
    {"two edits of one structure",
     [] {
       open(5);
       red();
       box(20, 20, 30, 30);
       close();
       open(5);
       box(40, 0, 48, 8);
       close();
     }},
    {"the posted structure emptied",
     [] {
       int32_t s = 5;
       pemst(&s);
     }},
    {"the called structure edited",
     [] {
       open(6);
       red();
       box(10, 30, 20, 40);
       close();
     }},
    {"a new structure made and posted",
     [] {
       open(9);
       int32_t one = 1;
       psis(&one);
       box(0, 40, 8, 47);
       close();
       int32_t ws = kWs, v = 1, s = 9;
       float prio = 0.6f;
       pxpostv(&ws, &v, &s, &prio);
     }},
    {"a structure posted",
     [] {
       int32_t ws = kWs, v = 1, s = 7;
       float prio = 0.6f;
       pxpostv(&ws, &v, &s, &prio);
     }},
    {"the called structure deleted",
     [] {
       int32_t s = 6;
       pdst(&s);
     }},
    {"every structure deleted", [] { pdas(); }},
    {"the view moved and given a background",
     [] {
       int32_t ws = kWs, v = 1, bg = 1, col = 4, a = 0, b = 1, bd = 0, bdc = 1, c = 1;
       float win[4] = {10, 74, 0, 48}, vp[4] = {0, 1, 0, 0.75f}, map[3][3], orient[3][3];
       int32_t err = 0, clip = 1;
       pevmm(win, vp, &err, map);
       float zero = 0, ux = 0, uy = 1;
       pevom(&zero, &zero, &ux, &uy, &err, orient);
       psvwr(&ws, &v, orient, map, vp, &clip);
       float wv = 1.0f;
       pxsevwr(&ws, &v, &a, &b, &bg, &col, &a, &bd, &bdc, &a, &wv, &c);
     }},
    {"an edit after the structure was unposted",
     [] {
       int32_t ws = kWs, v = 1, s = 5;
       pxupostv(&ws, &v, &s);
       open(5);
       red();
       box(20, 20, 30, 30);
       close();
     }},
};

class OwedTest : public PhigsTest {
 protected:
  Picture picture() {
    Picture p;
    for (int32_t y = 0; y < height_; ++y)
      for (int32_t x = 0; x < width_; ++x) p.push_back(phigs_pixel(kWs, x, y));
    return p;
  }
  int32_t state() {
    int32_t ws = kWs, err, def, mod, empty, st;
    pqdus(&ws, &err, &def, &mod, &empty, &st);
    return st;
  }
  // The picture of a state drawn from scratch.
  Picture drawn(void (*change)()) {
    start(64, 48);
    pixel_view(1);
    before_state();
    if (change != nullptr) change();
    update();
    return picture();
  }
};

TEST_F(OwedTest, APictureNotDrawnBeforeADeferredChangeShowsTheStateBeforeIt) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Picture old_picture = drawn(nullptr), new_picture = drawn(c.change);
    ASSERT_NE(old_picture, new_picture) << "the case changes nothing that shows";
    start(64, 48);
    pixel_view(1);
    update();
    dus(4, 2);
    before_state();  // shown at once: the picture is owed, not drawn
    dus(4, 0);
    c.change();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(picture(), old_picture);
    // A postponed update keeps it; a change after it was drawn leaves it too.
    int32_t ws = kWs, zero = 0;
    puwk(&ws, &zero);
    open(5);
    box(0, 20, 5, 25);
    close();
    pemst(&zero);
    EXPECT_EQ(picture(), old_picture);
    int32_t s = 5;
    open(s);
    pdel();
    close();
    update();
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(picture(), new_picture) << "the structures come back as they were edited";
    EXPECT_TRUE(errors().empty());
  }
}

TEST_F(OwedTest, AnOwedPictureNeverReadGivesWayToTheUpdate) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Picture new_picture = drawn(c.change);
    start(64, 48);
    pixel_view(1);
    update();
    dus(4, 2);
    before_state();
    dus(4, 0);
    c.change();
    update();
    EXPECT_EQ(picture(), new_picture);
  }
}

TEST_F(OwedTest, TheScreenColourShowsWhereNoViewBackgroundCoversIt) {
  // Colour 0 blue, a yellow background over the columns left of `edge` and the rows below
  // `top` (NPC), in a view either active or not.
  for (const float edge : {64.0f, 63.4f, 63.6f, 62.5f, 40.0f})
    for (const float top : {0.75f, 0.5f, 0.3f})
      for (const int32_t active : {1, 0}) {
        SCOPED_TRACE(testing::Message() << edge << " " << top << " " << active);
        start(64, 48);
        int32_t ws = kWs, zero = 0, three = 3, v = 1;
        float blue[3] = {0, 0, 1};
        pscr(&ws, &zero, &three, blue);
        view(1, 0, 64, 0, 48, 0, edge / 64.0f, 0, top, 1, 1, 5);
        pxsevaf(&ws, &v, &active);
        update();
        // A pixel is filled when its centre lies inside the background's rounded edges.
        const int32_t columns = active == 1 ? static_cast<int32_t>(std::lround(edge)) : 0;
        const int32_t first_row = height_ - static_cast<int32_t>(std::lround(top * 64.0f));
        int32_t wrong = 0;
        for (int32_t y = 0; y < height_; ++y)
          for (int32_t x = 0; x < width_; ++x)
            if (phigs_pixel(kWs, x, y) != (x < columns && y >= first_row ? kYellow : kBlue))
              ++wrong;
        EXPECT_EQ(wrong, 0);
      }
}

}  // namespace
}  // namespace phigs_test
