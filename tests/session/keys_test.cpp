#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "session/fkbox.h"
#include "session/fktab.h"
#include "session/session_fixture.h"
#include "support/golden.h"
#include "ui/msgparm.h"

namespace {

void t1() {}
void t2() {}

struct Element {
  int32_t type;
  std::vector<int32_t> ints;
  std::vector<float> reals;
};

std::vector<Element> elements(int32_t strid) {
  std::vector<Element> out;
  for (int32_t e = 1;; ++e) {
    int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
    pqets(&strid, &e, &err, &type, &il, &rl, &sl);
    if (err != 0) break;
    Element x{type, std::vector<int32_t>(il > 0 ? il : 1), std::vector<float>(rl > 0 ? rl : 1)};
    const int32_t iil = static_cast<int32_t>(x.ints.size()),
                  irl = static_cast<int32_t>(x.reals.size());
    const int32_t isl = 256;
    char str[256];
    int32_t lstr[8] = {};
    pqeco(&strid, &e, &iil, &irl, &isl, &err, &il, x.ints.data(), &rl, x.reals.data(), &sl, lstr,
          str);
    x.ints.resize(static_cast<std::size_t>(il));
    x.reals.resize(static_cast<std::size_t>(rl));
    out.push_back(x);
  }
  return out;
}

// The face rectangle (second fill area) of cell k: x min, x max, y min, y max.
std::vector<float> face(const std::vector<Element>& els, int32_t k) {
  int n = 0;
  for (const Element& e : els)
    if (e.type == PHIGS_EL_FILL_AREA_SET && ++n == 2 * k) {
      const auto& r = e.reals;  // x0..x3, y0..y3
      return {std::min(r[0], r[1]), std::max(r[0], r[1]), std::min(r[5], r[6]),
              std::max(r[4], r[5])};
    }
  return {};
}

}  // namespace

TEST_F(SessionTest, KeySetRegistration) {
  int32_t st = -1;
  fk_init();
  fkb_init();
  fkb_register(1, 0, 0, 0, st);
  ASSERT_EQ(st, 0);
  fkb_register(2, 0, 0, 5, st);
  ASSERT_EQ(st, 0);
  fkb_register(1, 0, 0, 0, st);
  EXPECT_EQ(st, 3) << "the table has room for two boxes";
  fkb_register(3, 0, 0, 0, st);
  EXPECT_EQ(st, 3);
  // Queries before a set is current.
  int32_t key = -1, button = -1, n = 1, k19 = 19, b = -1;
  fkey(&key);
  fkbtn(&button);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(button, 0) << "no slot selected yet";
  fkqbtn(&n, &k19, &b, &st);
  EXPECT_EQ(st, 1);
  fk_selkey(19, st);
  EXPECT_EQ(st, 1);
  const int32_t slot5[1] = {5}, keyA[1] = {40}, keyB[1] = {41}, keyC[1] = {42}, zero[1] = {0};
  const int32_t flag0[1] = {0}, flag1[1] = {1};
  const FK_TASK r1[1] = {t1}, r2[1] = {t2};
  fk_regtask(1, 7, 1, slot5, keyA, zero, zero, r1, flag0, st);
  EXPECT_EQ(st, 0);
  fk_regtask(1, 8, 1, slot5, keyB, zero, zero, r2, flag1, st);
  EXPECT_EQ(st, 0);
  fk_regtask(0, 9, 1, slot5, keyC, zero, zero, r1, flag0, st);
  EXPECT_EQ(st, 3) << "slot 5 of set 1 is taken: nothing registered in set 2 either";
  fk_regtask(4, 9, 1, slot5, keyC, zero, zero, r1, flag0, st);
  EXPECT_EQ(st, 2);
  fk_selset(2, st);
  ASSERT_EQ(st, 0);
  int32_t keys[1] = {-1};
  fk_slotkey(1, slot5, keys, st);
  EXPECT_EQ(keys[0], 0) << "set 2 got nothing";
  fk_selset(1, st);
  ASSERT_EQ(st, 0);
  fk_slotkey(1, slot5, keys, st);
  EXPECT_EQ(keys[0], 41) << "the later registration is in force";
  int32_t owners[1] = {0};
  fk_slotowner(1, slot5, owners, st);
  EXPECT_EQ(owners[0], 8);
  FK_TASK fns[1] = {};
  fk_slotfn(1, slot5, fns, st);
  EXPECT_EQ(fns[0], t2);
  fk_slotkey(0, slot5, keys, st);
  EXPECT_EQ(st, 2);
  fk_slotkey(36, slot5, keys, st);
  EXPECT_EQ(st, 2);
  fk_selset(9, st);
  EXPECT_EQ(st, 2);
  // Set id 0 registers into every set.
  const int32_t slot7[2] = {7, 8}, keys7[2] = {50, 50}, z2[2] = {0, 0}, f2[2] = {0, 0};
  const FK_TASK rr[2] = {t1, t1};
  fk_regtask(0, 1, 2, slot7, keys7, z2, z2, rr, f2, st);
  EXPECT_EQ(st, 0);
  int32_t n1 = 1, k50 = 50, b50 = 0;
  fkqbtn(&n1, &k50, &b50, &st);
  EXPECT_EQ(b50, 7) << "the lower of two slots with the code";
  fk_selkey(99, st);
  EXPECT_EQ(st, 2);
  fk_selkey(50, st);
  EXPECT_EQ(fk_tab.sel, 6);
  int32_t n0 = 0;
  b50 = -5;
  fkqbtn(&n0, &k50, &b50, &st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(b50, -5) << "nothing written";
  FK_TASK after = t1, before = t1;
  fkb_entryfns(1, 1, after, before, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(after, nullptr);
  EXPECT_EQ(before, nullptr);
  fk_selbox(2, st);
  int32_t box = 0;
  fk_curbox(box);
  EXPECT_EQ(box, 2);
  fk_selbox(3, st);
  EXPECT_EQ(st, 3);
}

TEST_F(SessionTest, SlotWordsOutsideTheTableAreEmpty) {
  ASSERT_EQ(startup(), 0);
  for (int32_t s : {-1, 35, 1000, -7}) {
    fk_tab.sel = s;
    fk_tab.curslot = s;
    fk_tab.prev = s;
    int32_t key = -1;
    fkey(&key);
    EXPECT_EQ(key, 0) << s;
    fk_curkey(key);
    EXPECT_EQ(key, 0) << s;
    fk_prevkey(key);
    EXPECT_EQ(key, 0) << s;
  }
}

TEST_F(SessionTest, KeyColumnForBothFrameBufferOptions) {
  for (int32_t fbo : {1, 2}) {
    SCOPED_TRACE(fbo);
    TearDown();
    SetUp();
    setfbo(fbo);
    ASSERT_EQ(startup(), 0);
    float w[4] = {};
    qryscr(&w[0], &w[1], &w[2], &w[3]);
    float g[4] = {};
    qrygeo(&g[0], &g[1], &g[2], &g[3]);
    const float c = (w[1] - w[0]) / 106.0f;
    if (fbo == 1) {
      EXPECT_FLOAT_EQ(g[1], w[1] - 6.0f * c) << "the key column at the right";
      EXPECT_FLOAT_EQ(g[0], w[0]);
    } else {
      EXPECT_FLOAT_EQ(g[0], w[0] + 6.0f * c) << "the key column at the left";
      EXPECT_FLOAT_EQ(g[1], w[1]);
    }
    const auto els = elements(fk_keyareaid());
    int faces = 0;
    for (const Element& e : els) faces += e.type == PHIGS_EL_FILL_AREA_SET ? 1 : 0;
    EXPECT_EQ(faces, 64) << "outer and face rectangle of 32 cells";
    for (int32_t k : {1, 17, 32}) {
      const auto f = face(els, k);
      ASSERT_EQ(f.size(), 4u);
      const float bottom = 32.05f - static_cast<float>(k);
      EXPECT_FLOAT_EQ(f[0], fbo == 1 ? 0.05f : 0.20f);
      EXPECT_FLOAT_EQ(f[1], fbo == 1 ? 1.80f : 1.95f);
      EXPECT_NEAR(f[2], bottom + 0.15f, 1e-5);
      EXPECT_NEAR(f[3], bottom + 0.9f, 1e-5);
    }
    // The labels of the registered keys in the label band, at the cells' label positions:
    // the centre of the face, 0.525 above the bottom of the cell.
    std::vector<Element> band, current;
    int32_t lb = 0;
    for (const Element& e : els) {
      if (e.type == PHIGS_EL_LABEL) lb = e.ints[0];
      if (e.type != PHIGS_EL_X_TEXT16) continue;
      if (lb == 2000) band.push_back(e);
      if (lb == 4000) current.push_back(e);
    }
    EXPECT_EQ(band.size(), 5u) << "keys 19, 23, 29, 32 and 56 have labels";
    const float centre = fbo == 1 ? 0.925f : 1.075f;
    for (const Element& e : band) {
      EXPECT_FLOAT_EQ(e.reals[0], centre);
      // Each label fits on its face at the label height.
      const auto units = static_cast<int32_t>(e.ints.size());
      std::vector<TEXT16> t;
      for (int32_t u : e.ints) t.push_back(TEXT16::of(static_cast<uint16_t>(u)));
      const float h = 0.4f, one = 1.0f;
      EXPECT_LE(pxqtxw(reinterpret_cast<const uint16_t*>(t.data()), &units, &h, &one), FK_FACEW);
    }
    // The current key's label is drawn once more in its own band: in the same place, so
    // that no second copy shows beside the first.
    EXPECT_TRUE(current.empty());
    fk_redraw(0, 23);  // key 23, the file task
    lb = 0;
    for (const Element& e : elements(fk_keyareaid())) {
      if (e.type == PHIGS_EL_LABEL) lb = e.ints[0];
      if (e.type == PHIGS_EL_X_TEXT16 && lb == 4000) current.push_back(e);
    }
    ASSERT_EQ(current.size(), 1u);
    int matched = 0;
    for (const Element& e : band)
      matched += e.reals == current[0].reals && e.ints == current[0].ints ? 1 : 0;
    EXPECT_EQ(matched, 1);
  }
}

TEST_F(SessionTest, ALabelWiderThanItsFaceIsCutAtItsEnd) {
  ASSERT_EQ(startup(), 0);
  const float h = FK_LABELH, one = 1.0f;
  for (int32_t n : {3065, 3101, 3002}) {  // Geom, Models, a prompt far wider than a key
    SCOPED_TRACE(n);
    TEXT16 full[MS_TEXTMAX], cut[MS_TEXTMAX];
    int32_t fb = 0, cb = 0;
    ms_textv(n, full, MS_TEXTMAX, fb);
    fk_labeltext(n, cut, cb);
    ASSERT_GT(cb, 0);
    const int32_t fu = fb / 2, cu = cb / 2;
    EXPECT_EQ(std::memcmp(full, cut, sizeof(TEXT16) * static_cast<std::size_t>(cu)), 0)
        << "the label is the start of its text";
    EXPECT_TRUE(cut[cu].is_end());
    const auto* raw = reinterpret_cast<const uint16_t*>(cut);
    EXPECT_LE(pxqtxw(raw, &cu, &h, &one), FK_FACEW);
    if (cu < fu) {
      // One character more would not fit.
      const int32_t more = cu + 1;
      EXPECT_GT(pxqtxw(reinterpret_cast<const uint16_t*>(full), &more, &h, &one), FK_FACEW);
    }
    // The key labels fit their faces whole at the label height; the prompt is cut.
    EXPECT_EQ(cu < fu, n == 3002);
  }
}

TEST_F(SessionTest, ChoiceStringsAreTheLabelsFirstTwoCharacters) {
  ASSERT_EQ(startup(), 0);
  EXPECT_EQ(std::string(fkb_choices[22], 2), "Fi");
  EXPECT_EQ(std::string(fkb_choices[0], 2), "  ") << "an empty slot keeps two blanks";
  EXPECT_EQ(std::string(fkb_choices[31], 2), "Pa");
}

TEST_F(SessionTest, CurrentKeyLabelIsRedrawnForSlots1To32Only) {
  setfbo(1);
  ASSERT_EQ(startup(), 0);
  auto current_labels = [] {
    std::vector<Element> texts;
    bool band = false;
    for (const Element& e : elements(fk_keyareaid())) {
      if (e.type == PHIGS_EL_LABEL) band = e.ints[0] == 4000;
      if (band && e.type == PHIGS_EL_X_TEXT16) texts.push_back(e);
    }
    return texts;
  };
  fk_redraw(0, 23);
  auto t = current_labels();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_FLOAT_EQ(t[0].reals[0], 0.925f) << "frame-buffer option 1";
  EXPECT_FLOAT_EQ(t[0].reals[1], 32.575f - 23.0f);
  fk_redraw(0, 33);
  EXPECT_TRUE(current_labels().empty()) << "slot 33 gets no label";
  fk_redraw(0, 34);
  EXPECT_TRUE(current_labels().empty());
}

// The key column after a change of the key set: the new set's labels replace the old ones
// (a slot that only the old set labels is blank), each label stands once in the centre of
// its face, and a label wider than its face is cut to the face.
TEST_F(SessionTest, KeyColumnPictureAfterAKeySetChange) {
  setfbo(2);
  ASSERT_EQ(startup(), 0);
  int32_t st = -1;
  fkb_register(2, 0, 0, 0, st);
  ASSERT_EQ(st, 0);
  const int32_t slots[6] = {1, 5, 9, 19, 23, 32};
  const int32_t keys[6] = {1, 5, 9, 19, 23, 32};
  const int32_t labels[6] = {3065, 3101, 3002, 3070, 3073, 3074};  // 3002: a whole prompt
  const int32_t prompts[6] = {};
  const FK_TASK routines[6] = {t1, t1, t1, t2, t2, t2};
  const int32_t flags[6] = {};
  fk_regtask(2, 1, 6, slots, keys, labels, prompts, routines, flags, st);
  ASSERT_EQ(st, 0);
  fk_selset(2, st);
  ASSERT_EQ(st, 0);
  fk_redraw(0, 23);  // the current key's label drawn again in its own band
  int texts = 0;
  for (const Element& e : elements(fk_keyareaid())) texts += e.type == PHIGS_EL_X_TEXT16;
  EXPECT_EQ(texts, 7) << "six labels and the current key's";
  gi_updwk(phstat.wkid, 1);
  // The key column: 6 of the screen's 106 character columns.
  const int column = phigs_image_width(phstat.wkid) * 6 / 106;
  EXPECT_TRUE(matches_golden_region_png(phstat.wkid, "session", "keycolumn", 0, 0, column,
                                        phigs_image_height(phstat.wkid)));
}
