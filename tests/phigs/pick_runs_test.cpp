// Picks that pass over runs of elements by their kept extents against the plain walk of
// every element: random drawings of lines, fills, markers and texts under pick ids, names
// and local transformations, with executed structures, picked at random points before and
// after random edits of the root and of the executed structures (inserts, deletions,
// replacements, copies, emptied and deleted structures).
#include <cstdint>
#include <vector>

#include "phigs/phigs_fixture.h"
#include "phigs/phigs_impl.h"

namespace phigs_test {
namespace {

class PickRunsTest : public PhigsTest {
 protected:
  void SetUp() override {
    start(200, 150);
    pixel_view(1);
    int32_t ws = kWs, one = 1, zero = 0, dev = 1, higher = 0;
    psvtip(&ws, &one, &zero, &higher);
    pspkft(&ws, &dev, &one, &one, &zero, nullptr);
    float aperture = 3.0f;
    pxspka(&ws, &dev, &aperture);
  }
  void TearDown() override {
    phigs_impl::traverse_by_runs(true);
    PhigsTest::TearDown();
  }

  uint32_t next(uint32_t n) {
    seed_ = seed_ * 1103515245u + 12345u;
    return n == 0 ? 0u : (seed_ >> 8) % n;
  }
  float coord(float size) { return static_cast<float>(next(1000)) * size / 1000.0f; }

  // One random element at the element pointer of the open structure.
  void element(bool root) {
    int32_t one = 1, n = 2;
    switch (next(root ? 12 : 8)) {
      case 0:
      case 1: {
        const int32_t id = static_cast<int32_t>(next(500));
        pspkid(&id);
        break;
      }
      case 2: {
        const float x = coord(200), y = coord(150);
        float xs[2] = {x, x + coord(30) - 15}, ys[2] = {y, y + coord(30) - 15};
        ppl(&n, xs, ys);
        break;
      }
      case 3: {
        const float x = coord(200), y = coord(150), r = 1 + coord(8);
        box(x, y, x + r, y + r);
        break;
      }
      case 4: {
        float xs[1] = {coord(200)}, ys[1] = {coord(150)};
        const float sc = 0.5f + coord(2);
        psmksc(&sc);
        ppm(&one, xs, ys);
        break;
      }
      case 5: {
        const uint16_t text[3] = {'A', 'b', 'c'};
        const float x = coord(200), y = coord(150), h = 2 + coord(6);
        const int32_t len = 3;
        pschh(&h);
        pxwtx(&x, &y, text, &len);
        break;
      }
      case 6:
        if (next(2) == 0)
          pads(&one, &one);
        else
          pres(&one, &one);
        break;
      case 7:
        translate(coord(6) - 3, coord(6) - 3, static_cast<int32_t>(next(3)));
        break;
      default: {
        const int32_t child = 100 + static_cast<int32_t>(next(kChildren + 1));  // one missing
        pexst(&child);
        break;
      }
    }
  }

  void build() {
    for (int32_t c = 100; c < 100 + kChildren; ++c) {
      open(c);
      for (int k = 0; k < 6; ++k) element(false);
      close();
    }
    open(1);
    int32_t one = 1;
    pads(&one, &one);
    for (int k = 0; k < 1500; ++k) element(true);
    close();
    open(2);
    for (int k = 0; k < 300; ++k) element(true);
    close();
    post(1, 1);
    post(1, 2, 0.7f);
  }

  struct Result {
    int32_t status = 0, depth = 0, path[3 * 16] = {};
    bool operator==(const Result& o) const {
      if (status != o.status || depth != o.depth) return false;
      for (int32_t k = 0; k < 3 * depth; ++k)
        if (path[k] != o.path[k]) return false;
      return true;
    }
  };
  Result pick(const float d[2]) {
    Result r;
    int32_t ws = kWs, dev = 1, maxd = 16, view = 0;
    float wpt[3];
    pxpick_loc(&ws, &dev, &maxd, d, &r.status, &r.depth, r.path, &view, wpt);
    return r;
  }

  // Picks at random points, each by the runs and then by the plain walk.
  void expect_same_picks(int count, int& hits) {
    for (int k = 0; k < count; ++k) {
      const float d[2] = {coord(200), coord(150)};
      phigs_impl::traverse_by_runs(true);
      const Result by_runs = pick(d);
      phigs_impl::traverse_by_runs(false);
      const Result walked = pick(d);
      phigs_impl::traverse_by_runs(true);
      if (walked.status == 1) ++hits;
      ASSERT_TRUE(by_runs == walked)
          << "at " << d[0] << ", " << d[1] << ": status " << by_runs.status << " / "
          << walked.status << ", depth " << by_runs.depth << " / " << walked.depth;
    }
  }

  static constexpr int32_t kChildren = 8;
  uint32_t seed_ = 5;
};

TEST_F(PickRunsTest, PicksByRunsAreThePicksOfThePlainWalk) {
  for (uint32_t drawing = 0; drawing < 2; ++drawing) {
    seed_ = 17 + 31 * drawing;
    SetUp();
    build();
    int hits = 0;
    update();  // the picture drawn: its traversal keeps the runs' extents
    expect_same_picks(40, hits);
    for (int round = 0; round < 25; ++round) {
      const int32_t id = next(3) == 0 ? 100 + static_cast<int32_t>(next(kChildren + 1))
                                      : 1 + static_cast<int32_t>(next(2));
      open(id);
      int32_t size = 0, err = 0, ep = 0;
      pqep(&err, &size);
      for (int e = 0; e < 4; ++e) {
        ep = static_cast<int32_t>(next(static_cast<uint32_t>(size + 1)));
        psep(&ep);
        const uint32_t what = next(4);
        if (what == 0 && ep > 0) {
          pdel();
        } else if (what == 1 && ep > 0) {
          int32_t replace = 1, insert = 0;
          psedm(&replace);
          element(id < 100);
          psedm(&insert);
        } else {
          element(id < 100);
        }
      }
      if (next(4) == 0) {  // a copy of an executed structure's elements
        const int32_t from = 100 + static_cast<int32_t>(next(kChildren));
        pcelst(&from);
      }
      if (next(3) == 0 && size > 10) {  // a range deleted
        const int32_t a = static_cast<int32_t>(next(static_cast<uint32_t>(size))), b = a + 5;
        pdelra(&a, &b);
      }
      close();
      if (next(6) == 0) {  // an executed structure emptied or deleted
        const int32_t child = 100 + static_cast<int32_t>(next(kChildren + 1));
        if (next(2) == 0)
          pemst(&child);
        else
          pdst(&child);
      }
      if (round % 5 == 4) update();
      expect_same_picks(12, hits);
    }
    EXPECT_GT(hits, 20) << "drawing " << drawing;
  }
}

}  // namespace
}  // namespace phigs_test
