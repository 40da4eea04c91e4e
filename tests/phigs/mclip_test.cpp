// 2-D modelling clipping: half-planes taken in modelling coordinates, replaced or
// intersected, inherited through execute structure and switched by the clip indicator.
#include "phigs/phigs_fixture.h"

namespace phigs_test {
namespace {

class ModelClip : public PhigsTest {};

// Four half-planes of the box (x0..x1, y0..y1): each a corner and the vector to the next
// corner, which for a box is the inward normal of the edge before it.
std::vector<float> box_planes(float x0, float y0, float x1, float y1) {
  return {x0, y0, x1 - x0, 0, x1, y0, 0, y1 - y0, x1, y1, x0 - x1, 0, x0, y1, 0, y0 - y1};
}

void clip_volume(int32_t op, const std::vector<float>& hs) {
  int32_t n = static_cast<int32_t>(hs.size() / 4);
  psmcv(&op, &n, hs.data());
}

TEST_F(ModelClip, FillAndLineClippedToABoxWhileTheIndicatorIsOn) {
  pixel_view(1);
  int32_t one = 1, blue = 4, red = 2;
  open(1);
  psis(&one);
  psici(&blue);
  clip_volume(1, box_planes(10, 10, 30, 30));
  i1(psmcli, 1);
  box(0, 0, 40, 40);
  psplci(&red);
  line({0, 60}, {20.5f, 20.5f});
  i1(psmcli, 0);
  line({0, 60}, {35.5f, 35.5f});
  close();
  post(1, 1);
  update();
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(at(5, 5), kBlack) << "the fill outside the box is cut away";
  EXPECT_EQ(at(15, 15), kBlue);
  EXPECT_EQ(at(35, 15), kBlack);
  EXPECT_EQ(at(25, 20.5f), kRed);
  EXPECT_EQ(at(5, 20.5f), kBlack) << "the line before the box is cut away";
  EXPECT_EQ(at(45, 20.5f), kBlack);
  EXPECT_EQ(at(50, 35.5f), kRed) << "clipping off again";
}

TEST_F(ModelClip, VolumeFollowsTheModellingTransformationAndIsInherited) {
  pixel_view(1);
  int32_t one = 1, green = 3, s2 = 2;
  open(1);
  translate(20, 10);
  clip_volume(1, box_planes(0, 0, 10, 10));  // pixels 20..30 x 10..20
  i1(psmcli, 1);
  translate(0, 0);
  pexst(&s2);
  box(0, 30, 60, 40);  // after the execute: the parent's clip still holds
  close();
  open(2);
  psis(&one);
  psici(&green);
  box(0, 0, 60, 48);
  i1(psmcli, 0);  // the child's change stays in the child
  close();
  post(1, 1);
  update();
  EXPECT_EQ(at(25, 15), kGreen);
  EXPECT_EQ(at(15, 15), kBlack);
  EXPECT_EQ(at(35, 15), kBlack);
  EXPECT_EQ(at(25, 25), kBlack);
  EXPECT_EQ(at(10, 35), kBlack) << "the parent's box lies outside the volume";
}

TEST_F(ModelClip, IntersectNarrowsAndReplaceWidens) {
  struct Row {
    int32_t op;
    int32_t inside_30;  // colour at (35, 15): inside the second box only
  };
  for (const Row& r : {Row{2, kBlack}, Row{1, kBlue}}) {
    SCOPED_TRACE(r.op);
    start(64, 48);
    pixel_view(1);
    int32_t one = 1, blue = 4;
    open(1);
    psis(&one);
    psici(&blue);
    clip_volume(1, box_planes(0, 0, 30, 30));
    clip_volume(r.op, box_planes(20, 10, 50, 20));
    i1(psmcli, 1);
    box(0, 0, 64, 48);
    close();
    post(1, 1);
    update();
    EXPECT_EQ(at(25, 15), kBlue);
    EXPECT_EQ(at(35, 15), r.inside_30);
    EXPECT_EQ(at(5, 5), kBlack);
  }
}

TEST_F(ModelClip, MarkersOutsideAreLeftOutAndAnEmptyVolumeClipsNothing) {
  pixel_view(1);
  int32_t yellow = 5, mk = 1, n = 2;
  open(1);
  pspmci(&yellow);
  psmk(&mk);
  clip_volume(1, {});
  i1(psmcli, 1);
  float x[2] = {5.5f, 50.5f}, y[2] = {5.5f, 5.5f};
  ppm(&n, x, y);
  clip_volume(1, box_planes(0, 20, 20, 40));
  float x2[2] = {5.5f, 50.5f}, y2[2] = {30.5f, 30.5f};
  ppm(&n, x2, y2);
  close();
  post(1, 1);
  update();
  EXPECT_EQ(at(5.5f, 5.5f), kYellow);
  EXPECT_EQ(at(50.5f, 5.5f), kYellow);
  EXPECT_EQ(at(5.5f, 30.5f), kYellow);
  EXPECT_EQ(at(50.5f, 30.5f), kBlack);
}

}  // namespace
}  // namespace phigs_test
