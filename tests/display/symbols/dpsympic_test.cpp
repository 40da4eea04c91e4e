// One picture of symbol instances: plain, turned, mirrored, scaled and nested instances, one
// with a text, a filled font symbol, a clipped and a framed instance, a marked instance, and
// the cross, triangle and delta marks, drawn into one structure posted on the screen.
#include <cstring>

#include "annotation/txtattr.h"
#include "datatran/common/dtcom.h"
#include "support/golden.h"
#include "sym_fixture.h"
#include "win32/user32.h"

namespace {

constexpr double kDeg = M_PI / 180.0;

class DpSymPicture : public SymTest {
 protected:
  void TearDown() override {
    user32_reset_screen_size();
    SymTest::TearDown();
  }
  // The workstation (320 x 240 pixels) with view 1 showing world (0..40, 0..30).
  void screen() {
    user32_set_screen_size(320, 240);
    int32_t zero = 0, ws = 1, type = 8773;
    copwk(&ws, &zero, "", &type);
    float win[6] = {0, 1, 0, 0.75f, 0, 1}, vp[6] = {0, 320, 0, 240, 0, 65535};
    pswkw3(&ws, win);
    pswkv3(&ws, vp);
    int32_t err = 0;
    float w[4] = {0, 40, 0, 30}, v[4] = {0, 1, 0, 0.75f}, map[3][3], orient[3][3];
    pevmm(w, v, &err, map);
    float o = 0, ux = 0, uy = 1;
    pevom(&o, &o, &ux, &uy, &err, orient);
    int32_t view = 1, clip = 1;
    psvwr(&ws, &view, orient, map, v, &clip);
    int32_t a = 0, b = 1, bg = 1, bgc = 0, bd = 0, bdc = 1, c = 1, one = 1;
    float wv = 1.0f;
    pxsevwr(&ws, &view, &a, &b, &bg, &bgc, &a, &bd, &bdc, &a, &wv, &c);
    pxsevaf(&ws, &view, &one);
  }
  void text(const ELEM_REF& def, const std::u16string& s, float x, float y, float ch) {
    const int32_t n = 9 + (2 * static_cast<int32_t>(s.size()) + 3) / 4;
    ELEM_REF e = tm_newelem(h, 1002, 0, n);
    el_hdrw(e)[EH_TYPE] |= 1 << 24;
    std::vector<int32_t> v(static_cast<size_t>(n), 0);
    v[0] = word_fromflt(ch);
    int32_t vd = 0, f1 = 0, f2 = 0, j = 0, last = 0, font = 0, a = 0, sl = 0, hh = 0, vv = 0;
    txt_unpkattr(0, v[1], a, vd, f1, f2, j, hh, vv);
    v[2] = word_fromflt(x);
    v[3] = word_fromflt(y);
    v[4] = word_fromflt(ch);
    txt_unpkfont(0, v[5], sl, last, font);
    v[6] = word_fromflt(ch);
    v[7] = word_fromflt(ch * 1.5f);
    std::vector<TEXT16> u(static_cast<size_t>(2 * (n - 9)), TX_END);
    for (size_t k = 0; k < s.size(); ++k) u[k] = TEXT16::of(static_cast<uint16_t>(s[k]));
    std::memcpy(v.data() + 9, u.data(), 4u * static_cast<size_t>(n - 9));
    el_putwords(e, n, 0, v.data());
    link(def, e, 15);
  }
  void state(const ELEM_REF& e, uint32_t disp) {
    el_hdrw(e)[EH_TYPE] = static_cast<int32_t>(
        (static_cast<uint32_t>(el_hdrw(e)[EH_TYPE]) & ~(7u << 24)) | (disp << 24));
  }
  ELEM_REF mark(int32_t sub, double x, double y, double a, double k, int32_t width = 0) {
    return make(2002, sub, {x, y, std::cos(a), std::sin(a), k, 0}, 0, width);
  }
};

TEST_F(DpSymPicture, InstancesNestingTextsFillsBoxesAndMarks) {
  screen();
  // Text blocks of one character unit.
  DSPSTAT& d = dspstat;
  d.devscl.ratioa = d.devscl.ratiob = d.devscl.unit = 1.0f;
  txtparm.dflt[0] = word_fromflt(1.0f);
  txtparm.dflt[1] = word_fromflt(0.8f);
  txtparm.dflt[2] = word_fromflt(1.0f);
  const int32_t caller = 500;
  gi_opnst(caller);
  gi_clsst();
  // A flag: asymmetric, so that turns and mirrors show.
  ELEM_REF flag = definition();
  line(flag, 0, 0, 2, 0);
  line(flag, 0, 0, 0, 3);
  line(flag, 0, 3, 1.5, 2.2);
  line(flag, 1.5, 2.2, 0, 1.5);
  draw(instance(2001, flag, 2, 2, 0, 1), 0, caller);
  draw(instance(2001, flag, 8, 2, 30 * kDeg, 1), 0, caller);
  draw(instance(2001, flag, 14, 5, 0, 1, 1), 0, caller);
  draw(instance(2001, flag, 18, 2, 0, 1.8), 0, caller);
  // Two flags in one definition, placed once more.
  ELEM_REF pair = definition();
  instance(2001, flag, 0, 0, 0, 1, 0, 0, 0, pair);
  instance(2001, flag, 4, 0, 90 * kDeg, 0.7, 0, 0, 0, pair);
  draw(instance(2001, pair, 29, 2, 15 * kDeg, 1.2), 0, caller);
  // A flag with a text.
  ELEM_REF label = definition();
  instance(2001, flag, 0, 0, 0, 1, 0, 0, 0, label);
  text(label, u"T1", 0.3f, -1.2f, 0.8f);
  draw(instance(2001, label, 3, 12, 10 * kDeg, 1.5), 0, caller);

  // A filled font symbol.
  ELEM_REF square = definition();
  line(square, 0, 0, 2, 0);
  line(square, 2, 0, 2, 2);
  line(square, 2, 2, 0, 2);
  line(square, 0, 2, 0, 0);
  ELEM_REF font = instance(2001, square, 11, 11, 20 * kDeg, 1.5);
  set_weightfont(font);
  draw(font, 0, caller);
  // A bar clipped to its box, and one framed by it.
  ELEM_REF bar = definition();
  line(bar, -1, 0, 5, 0);
  line(bar, -1, 1, 5, 1);
  line(bar, 1.5, -1, 1.5, 2);
  const float box[8] = {0, -0.5f, 3, -0.5f, 3, 1.5f, 0, 1.5f};
  for (uint32_t disp : {1u, 2u}) {
    ELEM_REF b = instance(2001, bar, disp == 1 ? 18 : 26, 12, 0, 1);
    state(b, disp);
    int32_t st = 0;
    el_putsub_v(b, 37000, 1, 0, 8, box, st);
    draw(b, 0, caller);
  }
  // A marked instance: one marker.
  ELEM_REF marked = instance(2001, flag, 36, 13, 0, 1);
  set_bit14(marked);
  draw(marked, 0, caller);
  // The marks of type 2002.
  draw(mark(3, 4, 23, 0, 3), 0, caller);
  draw(mark(4, 9, 21, 0, 3), 0, caller);
  draw(mark(4, 15, 25, 0, 3, 5), 0, caller);
  draw(mark(2, 24, 23, 0, 6), 0, caller);
  draw(mark(2, 33, 23, 20 * kDeg, 4), 0, caller);
  gi_pxpostv(1, 1, caller, 0.5f);
  gi_updwk(1, 1);
  EXPECT_TRUE(matches_golden_png(1, "display", "symbols", 8, 40));
}

}  // namespace
