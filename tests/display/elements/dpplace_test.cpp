// View placement records in windows: the axis cross rotated by the direction, its labels by
// the label setting, the same screen size in windows of different scales, quick update and
// erase.
#include "display/elements/dpplace.h"

#include <cmath>

#include "display/dpstruct.h"
#include "graphics/bd_graphics.h"
#include "display/mdlwin_fixture.h"
#include "modelfile/upgrade/mfupg.h"

namespace {

class DpPlace : public MdlWin {
 protected:
  ELEM_REF place{0, 0};

  void SetUp() override {
    MdlWin::SetUp();
    int32_t kind = 0, ref[2] = {0, 0};
    getvdt(&kind, ref);
    mf_find2000(ELEM_REF{ref[0], ref[1]}, place);
    ASSERT_NE(place.off, 0);
    ASSERT_EQ(el_gettype(place), 2000);
    int32_t st = 0;
    el_scopekey(place, key, st);
    ASSERT_EQ(st, 0);
    phstat.immupd = 0;  // updates deferred, as in a display pass
    // The view's placement record is shown.
    ELEM_INFO info{};
    int32_t count = 0;
    el_unpack(place, info, count);
    info.w[2] = 1;
    el_puthdr(place, info);
  }
  // The placement: origin (x, y), direction (c, s), scale 1.
  void set(double x, double y, double c, double s) {
    const double v[5] = {x, y, c, s, 1.0};
    el_putpts(place, 5, 0, v);
  }
  // The structure of the window for the key and its polyline points.
  int32_t strid(int32_t w) const {
    int32_t id = 0;
    dp_strid(1, w, key, id);
    return id;
  }
  static std::vector<std::pair<float, float>> line_of(int32_t id) {
    std::vector<std::pair<float, float>> r;
    const std::vector<int32_t> t = elem_types(id);
    for (std::size_t k = 0; k < t.size(); ++k) {
      if (t[k] != PHIGS_EL_POLYLINE) continue;
      std::vector<int32_t> iv;
      std::vector<float> rv;
      contents(id, static_cast<int32_t>(k + 1), iv, rv);
      const std::size_t n = rv.size() / 2;
      for (std::size_t j = 0; j < n; ++j) r.emplace_back(rv[j], rv[n + j]);
    }
    return r;
  }
  // The texts of a structure: (x, y, first unit) each.
  struct Txt {
    float x, y;
    int32_t ch;
  };
  static std::vector<Txt> texts_of(int32_t id) {
    std::vector<Txt> r;
    const std::vector<int32_t> t = elem_types(id);
    for (std::size_t k = 0; k < t.size(); ++k) {
      if (t[k] != PHIGS_EL_X_TEXT16) continue;
      std::vector<int32_t> iv;
      std::vector<float> rv;
      contents(id, static_cast<int32_t>(k + 1), iv, rv);
      r.push_back({rv.size() > 0 ? rv[0] : 0.0f, rv.size() > 1 ? rv[1] : 0.0f,
                   iv.size() > 1 ? iv[1] : (iv.empty() ? 0 : iv[0])});
    }
    return r;
  }
};

TEST_F(DpPlace, UpwardDirectionAndItsLabels) {
  set(10.0, 20.0, 0.0, 1.0);
  dspstat.axis_label = 1;
  const int32_t w = view_window(0, 0, 0.5f, 0.5f, 2.0f, 0.0f, 10.0f, 20.0f, 40.0f, 30.0f);
  show({w});
  const std::vector<std::pair<float, float>> p = line_of(strid(w));
  ASSERT_EQ(p.size(), 11u);
  // Tip of the first axis straight up, tip of the second to the left, v = 2.
  EXPECT_NEAR(p[2].first, 10.0f, 1e-5);
  EXPECT_NEAR(p[2].second, 25.0f, 1e-5);
  EXPECT_NEAR(p[8].first, 5.0f, 1e-5);
  EXPECT_NEAR(p[8].second, 20.0f, 1e-5);
  EXPECT_NEAR(p[5].first, 10.0f, 1e-5);  // the origin
  EXPECT_NEAR(p[5].second, 20.0f, 1e-5);
  const std::vector<Txt> t = texts_of(strid(w));
  ASSERT_EQ(t.size(), 2u);
  EXPECT_NEAR(t[0].x, 10.0f, 1e-5);
  EXPECT_NEAR(t[0].y, 20.0f + 2.6f * 2.0f, 1e-5);
}

TEST_F(DpPlace, LabelSettings) {
  set(0.0, 0.0, 1.0, 0.0);
  const int32_t w = view_window(0, 0, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 40.0f, 30.0f);
  struct Row {
    int32_t setting;
    std::size_t texts;
  };
  for (const Row r : {Row{0, 0}, Row{1, 2}, Row{2, 2}, Row{7, 0}}) {
    SCOPED_TRACE(r.setting);
    dspstat.axis_label = r.setting;
    gi_pemst(strid(w));
    int32_t drawn = 0;
    int32_t* data = el_datablk(place) + 1;
    dspstat.str_scope = key;
    dspstat.str_model = 1;
    int32_t st = 0;
    WMADDMDL(w, key, dp_a, pp_x, st);
    dp_drw2000(data, drawn, 0, 0);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(line_of(strid(w)).size(), 11u);
    EXPECT_EQ(texts_of(strid(w)).size(), r.texts);
    EXPECT_EQ(dspstat.str_id, 0);
  }
}

TEST_F(DpPlace, SameScreenSizeInWindowsOfDifferentScales) {
  set(1.0, 1.0, std::cos(0.3), std::sin(0.3));
  const int32_t a = view_window(0, 0, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 40.0f, 30.0f);
  const int32_t b = view_window(0.5f, 0, 1, 0.5f, 4.0f, 0.0f, 0.0f, 0.0f, 160.0f, 120.0f);
  show({a, b});
  const auto pa = line_of(strid(a)), pb = line_of(strid(b));
  ASSERT_EQ(pa.size(), 11u);
  ASSERT_EQ(pb.size(), 11u);
  const auto len = [](const std::vector<std::pair<float, float>>& p) {
    return std::hypot(p[2].first - p[5].first, p[2].second - p[5].second);
  };
  // In world units the cross grows with the view scale: on the screen both are 2.5 long.
  EXPECT_NEAR(len(pa), 2.5, 1e-5);
  EXPECT_NEAR(len(pb), 10.0, 1e-4);
  EXPECT_NEAR(len(pb) / 4.0, len(pa), 1e-5);
}

TEST_F(DpPlace, QuickUpdateDrawsNothingAndEraseRemovesTheCross) {
  set(0.0, 0.0, 1.0, 0.0);
  const int32_t w = view_window(0, 0, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 40.0f, 30.0f);
  show({w});
  ASSERT_EQ(line_of(strid(w)).size(), 11u);
  int32_t* data = el_datablk(place) + 1;
  dspstat.str_scope = key;
  dspstat.str_model = 1;
  phigs_log_enable(1);
  phigs_log_clear();
  phstat.immupd = 2;
  int32_t drawn = 0;
  dp_drw2000(data, drawn, 1, 0);
  EXPECT_EQ(drawn, 1);
  dp_drw2000(data, drawn, 0, 0);
  EXPECT_EQ(drawn, 1);
  EXPECT_TRUE(phigs_log().empty());
  phstat.immupd = 0;
  dp_drw2000(data, drawn, 1, 0);
  EXPECT_EQ(drawn, 1);
  EXPECT_TRUE(line_of(strid(w)).empty());
  // A damaged record with two values, single and double precision: nothing drawn.
  const ELEM_REF shortrec = add(2000, 0, {1.0, 2.0});
  for (int32_t dbl : {0, 1}) {
    drawn = 0;
    dp_drw2000(el_datablk(shortrec) + 1, drawn, 0, dbl);
    EXPECT_EQ(drawn, 1);
    EXPECT_TRUE(line_of(strid(w)).empty());
  }
}

}  // namespace
