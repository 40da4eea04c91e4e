// One picture of texts: markup, the nine alignments about their reference points, rotated,
// slanted, mirrored and right-to-left texts, drawn through the text element display.
#include <cmath>
#include <cstring>
#include <string>

#include "annotation/txtattr.h"
#include "display/dpattr.h"
#include "display/dpcolor.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "display/text/dptext.h"
#include "graphics/gi_fixture.h"
#include "graphics/giwk.h"
#include "model/attr.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "support/golden.h"
#include "support/model_checker.h"

namespace {

// Builds text elements word by word and sends them through dp_drwtxt, so the picture covers the
// reading of the element as well as the drawing.
class DpTextPicture : public GiTest {
 protected:
  int32_t h = 0;
  // A text element of the given sizes and look.
  ELEM_REF text(const std::u16string& s, float x, float y, float ch, float cw, float pitch,
                int32_t angle = 0, int32_t ha = 0, int32_t va = 0, int32_t slant = 0) {
    // Nine fixed words, then two characters to a word, rounded up: the five characters of "Align"
    // take (10 + 3) / 4 = 3 words, so n is 12.
    const int32_t n = 9 + (2 * static_cast<int32_t>(s.size()) + 3) / 4;
    ELEM_REF e = tm_newelem(h, 1002, 0, n);
    std::vector<int32_t> v(static_cast<size_t>(n), 0);
    v[0] = word_fromflt(ch);
    int32_t vd = 0, f1 = 0, f2 = 0, j = 0, last = 0, font = 0, a = angle, sl = slant, hh = ha,
            vv = va;
    // Mode 0 packs the values into v[1]. The arguments are references, which is why the parameters
    // were copied to locals first.
    txt_unpkattr(0, v[1], a, vd, f1, f2, j, hh, vv);
    v[2] = word_fromflt(x);
    v[3] = word_fromflt(y);
    v[4] = word_fromflt(cw);
    txt_unpkfont(0, v[5], sl, last, font);
    v[6] = word_fromflt(pitch);
    v[7] = word_fromflt(std::fabs(ch) * 1.5f);
    // Filling with TX_END first leaves the spare half-word of an odd-length text as an end mark; a
    // text of even length fills its words and has none.
    std::vector<TEXT16> u(static_cast<size_t>(2 * (n - 9)), TX_END);
    for (size_t k = 0; k < s.size(); ++k) u[k] = TEXT16::of(static_cast<uint16_t>(s[k]));
    std::memcpy(v.data() + 9, u.data(), 4u * static_cast<size_t>(n - 9));
    el_putwords(e, n, 0, v.data());
    return e;
  }
  void draw(const ELEM_REF& e) {
    int32_t drawn = 0;
    dp_drwtxt(e, 1, drawn);
  }
  // Marks the reference point with two strokes 0.012 long, so that a shifted alignment shows in
  // the picture.
  static void cross(float x, float y) {
    const float px[2] = {x - 0.006f, x + 0.006f}, py[2] = {y, y};
    gi_ppl(2, px, py);
    const float qx[2] = {x, x}, qy[2] = {y - 0.006f, y + 0.006f};
    gi_ppl(2, qx, qy);
  }
};

TEST_F(DpTextPicture, MarkupAlignmentsAndTransformedTexts) {
  user32_set_screen_size(400, 300);
  // Screen, display size and clip share one shape: 400 by 300, 0.4 by 0.3 and 1 by 0.75. Change
  // them together, or the picture is stretched or cut.
  phstat.dsp_metres[0] = 0.4f;
  phstat.dsp_metres[1] = 0.3f;
  store_start();
  ASSERT_EQ(start_ws(), 0);
  gi_setscrn();
  gi_seterrhnd();
  h = tm_newmodel(1);
  // The model must exist and be selected before text() creates elements in it.
  md_select(h);
  const float id3[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const float clip[4] = {0.0f, 1.0f, 0.0f, 0.75f};
  gi_setvwrep(1, 2, id3, id3, clip, 1, 1, 2, 0, 0, 1);
  const int32_t id = 77;
  // What is drawn from here to gi_clsst() goes into this structure, which is shown only once it is
  // posted and the workstation updated.
  gi_opnst(id);
  DSPSTAT& d = dspstat;
  d.devscl.ratioa = d.devscl.ratiob = d.devscl.unit = 1.0f;
  d.devscl.bottom = d.devscl.top = 0.0f;
  d.chord_tol = 0.0001f;
  d.view_scale = 0.1f;
  d.txt_mode = 2;
  gi_psplci(1);
  gi_pstxci(1);
  // Markup: an underlined pair, a fraction, a box with a divider, a hexagon frame, two rows.
  draw(text(u"ab\uF708cd\uF709 \uF707\uF7081\uF709\uF7002\uF713 \uF704x\uF702y\uF703 \uF70Cz\uF70D",
            0.05f, 0.62f, 0.03f, 0.02f, 0.025f));
  draw(text(u"row one\uF700second row", 0.60f, 0.62f, 0.025f, 0.017f, 0.021f));
  // The nine alignments about their crosses.
  for (int32_t k = 0; k < 9; ++k) {
    // Steps through alignments 0, 2 and 4, across for horizontal and upwards for vertical: k = 5
    // gives ha 4 and va 2 at (0.75, 0.32).
    const int32_t ha = (k % 3) * 2, va = (k / 3) * 2;
    const float x = 0.15f + 0.3f * static_cast<float>(k % 3),
                y = 0.22f + 0.1f * static_cast<float>(k / 3);
    cross(x, y);
    draw(text(u"Align", x, y, 0.02f, 0.014f, 0.018f, 0, ha, va));
  }
  // Rotated, slanted, mirrored and right-to-left.
  draw(text(u"rotated", 0.05f, 0.45f, 0.025f, 0.017f, 0.021f, 300));
  draw(text(u"slanted", 0.30f, 0.52f, 0.025f, 0.017f, 0.021f, 0, 0, 0, 200));
  // Negative character width with positive pitch: the characters are mirrored, yet the text still
  // advances to the right.
  draw(text(u"mirror", 0.55f, 0.52f, 0.025f, -0.017f, 0.021f));
  // Negative pitch starts near the right edge because the text runs left: 8 x 0.021 = 0.168,
  // ending near x = 0.78.
  draw(text(u"backward", 0.95f, 0.58f, 0.025f, 0.017f, -0.021f));
  gi_clsst();
  gi_pxpostv(1, 2, id, 0.5f);
  gi_updwk(1, 1);
  EXPECT_TRUE(matches_golden_png(1, "display", "texts", 8, 60));
  // Unposted before the structure is given up, and after the comparison, which needs it on
  // display.
  gi_pxupostv(1, 2, id);
  gi_rstst(id, 1);
}

}  // namespace
