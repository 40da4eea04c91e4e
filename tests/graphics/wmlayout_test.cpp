// Layout presets and the layouts stored in a model: reading, storing, replacing, damage.
#include <cstring>
#include <vector>

#include "gi_fixture.h"
#include "graphics/wmlayout.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/root.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupgw.h"
#include "support/model_checker.h"

namespace {

int32_t fb(float f) {
  int32_t w;
  std::memcpy(&w, &f, 4);
  return w;
}
float bf(int32_t w) {
  float f;
  std::memcpy(&f, &w, 4);
  return f;
}

// Each test gets a fresh model with its own root element. A test stores with put, reads back
// through the library with read, and looks at or damages the stored words with block and layelem.
class Layouts : public GiTest {
 protected:
  int32_t h = 0;
  ELEM_REF root{0, 0};
  void SetUp() override {
    GiTest::SetUp();
    store_start();
    h = tm_newmodel(1);
    md_select(h);
    int32_t st = 0, idx = 0;
    int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0};
    el_create(rd, 20, root, idx, st);
    ASSERT_EQ(root.off, 1);
  }
  // Views whose words count up from base, window by window.
  static std::vector<int32_t> views(int32_t base) {
    std::vector<int32_t> v(4 * WM_VIEWWORDS);
    for (int32_t k = 0; k < 4 * WM_VIEWWORDS; ++k) v[k] = base + k;
    return v;
  }
  // Stores an entry of the kind with the spaces; the status.
  static int32_t put(int32_t op, int32_t code, int32_t& index, int32_t kind,
                     std::vector<int32_t> sp, int32_t base = 1000) {
    // Operation 1 makes the entry the sole one of the code, 2 appends it and 3 replaces entry
    // index. The first two set index to the entry's number; 3 takes it as input. sp needs four
    // values, one per window, 0 where there is none.
    const float icon[2] = {0.25f, 0.75f}, ll[2] = {0, 0}, ur[2] = {1, 1};
    auto v = views(base);
    int32_t st = -1;
    wm_putlayout(1, op, code, index, kind, icon, ll, ur, sp.data(), v.data(), st);
    return st;
  }
  // The data words of the layout element of a code.
  std::vector<int32_t> block(int32_t code) {
    // The layouts hang in a container at slot 10 of the root; codes start at 0 and components at
    // 1, hence code + 1. A missing container or layout gives an empty vector.
    ELEM_REF cont{0, 0}, lay{0, 0};
    int32_t st = 0;
    md_rootent(h, 10, cont, st);
    if (cont.off == 0) return {};
    el_getcomp(cont, code + 1, lay, st);
    if (st != 0) return {};
    // Two words precede the data in the block, and el_datlen does not count them. Word 0 of the
    // result is therefore the entry count.
    const int32_t n = el_datlen(lay);
    return std::vector<int32_t>(el_datablk(lay) + 2, el_datablk(lay) + 2 + n);
  }
  ELEM_REF layelem(int32_t code) {
    ELEM_REF cont{0, 0}, lay{0, 0};
    int32_t st = 0;
    md_rootent(h, 10, cont, st);
    el_getcomp(cont, code + 1, lay, st);
    return lay;
  }
  struct Read {
    int32_t st = -1, ecount = 0, kind = 0, spaces[4] = {};
    float icon[2] = {}, ll[2] = {}, ur[2] = {};
    std::vector<int32_t> v = std::vector<int32_t>(4 * WM_VIEWWORDS);
  };
  static Read read(int32_t space, int32_t source, int32_t code, int32_t entry) {
    Read r;
    // Source 2 asks for the preset and 1 for the layout stored in the model, with the preset as
    // fallback.
    wm_laycfg(space, source, code, entry, r.ecount, r.kind, r.icon, r.ll, r.ur, r.spaces,
              r.v.data(), r.st);
    return r;
  }
};

TEST_F(Layouts, PresetsForEveryCode) {
  // code, kind, windows, icon point
  struct C {
    int32_t code, kind, n;
    float icon;
  } cases[] = {{0, 1, 1, 0.5f}, {1, 1, 1, 0.5f}, {2, 2, 2, 0.5f}, {3, 3, 2, 0.5f}, {4, 4, 3, 0.5f},
               {5, 5, 3, 0.5f}, {6, 6, 4, 0.5f}, {7, 7, 1, 0.0f}, {8, 8, 1, 0.0f}};
  for (const C& c : cases)
    for (int32_t space : {1, 2}) {
      Read r = read(space, 2, c.code, 1);
      EXPECT_EQ(r.st, 0) << c.code;
      EXPECT_EQ(r.kind, c.kind);
      EXPECT_EQ(r.ecount, 1);
      EXPECT_EQ(r.icon[0], c.icon);
      EXPECT_EQ(r.icon[1], c.icon);
      EXPECT_EQ(r.ll[0], c.code == 7 ? 0.0625f : (c.code == 8 ? 0.001f : 0.0f));
      EXPECT_EQ(r.ur[1], c.code == 7 ? 0.9375f : (c.code == 8 ? 0.25f : 1.0f));
      for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(r.spaces[i], i < c.n ? space : 0) << c.code << i;
      EXPECT_EQ(wm_laycount(c.kind), c.n);
    }
  Read r3 = read(2, 2, 6, 1);
  EXPECT_EQ(bf(r3.v[WM_VIEWWORDS + 3]), 0.5773502f) << "normal of window 2";
  EXPECT_EQ(bf(r3.v[3 * WM_VIEWWORDS + 8]), 1.0f) << "up z of window 4";
  EXPECT_EQ(bf(r3.v[13]), 10000.0f);
  EXPECT_EQ(bf(r3.v[14]), -10000.0f);
  // One byte per flag, the first in the top byte, so a 1 in the second gives 0x00010000.
  EXPECT_EQ(r3.v[16], 1 << 16) << "flag packed from 0, 1, 0, 0";
  EXPECT_EQ(read(1, 2, 9, 1).st, 1);
  EXPECT_EQ(read(1, 2, -1, 1).st, 1);
  EXPECT_EQ(read(3, 2, 1, 1).st, 1) << "space neither 1 nor 2";
  EXPECT_EQ(read(1, 2, 1, 2).st, 2) << "entry 2 of the preset";
  // Status 3 is not a failure: the output is filled, but from the preset.
  Read r = read(1, 1, 4, 1);
  EXPECT_EQ(r.st, 3) << "nothing stored: the preset";
  EXPECT_EQ(r.kind, 4);
}

TEST_F(Layouts, StoredEntryIsReadBackWithScaleAndClipRules) {
  int32_t index = 0;
  std::vector<int32_t> v(4 * WM_VIEWWORDS, 0);
  v[3] = fb(0.0f);  // 2-D scale 0 reads as 1
  v[WM_VIEWWORDS + 13] = fb(2000000.0f);
  v[WM_VIEWWORDS + 14] = fb(-3000000.0f);
  const int32_t sp[4] = {1, 2, 0, 0};
  const float icon[2] = {0.3f, 0.6f}, ll[2] = {0.1f, 0.2f}, ur[2] = {0.9f, 0.8f};
  int32_t st = -1;
  wm_putlayout(1, 1, 3, index, 3, icon, ll, ur, sp, v.data(), st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(index, 1);
  Read r = read(1, 1, 3, 1);
  EXPECT_EQ(r.st, 0);
  EXPECT_EQ(r.kind, 3);
  EXPECT_EQ(r.icon[0], 0.3f);
  EXPECT_EQ(r.ur[1], 0.8f);
  EXPECT_EQ(r.spaces[1], 2);
  EXPECT_EQ(bf(r.v[3]), 1.0f);
  // Values beyond a million either way are cut to the limit and keep their sign: 2000000 reads as
  // 1000000 and -3000000 as -1000000.
  EXPECT_EQ(bf(r.v[WM_VIEWWORDS + 13]), 1000000.0f);
  EXPECT_EQ(bf(r.v[WM_VIEWWORDS + 14]), -1000000.0f);
  EXPECT_EQ(read(1, 1, 3, 2).st, 2) << "entry beyond the stored count";
  auto b = block(3);
  // The count word, 8 fixed words of the entry, 4 for the view in space 1 and 17 for the one in
  // space 2. The entry's first word packs the kind above its length, 8 + 4 + 17 = 29, which leaves
  // the count word out.
  ASSERT_EQ(b.size(), 1u + 8 + 4 + 17);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[1], (3 << 16) | 29);
}

TEST_F(Layouts, KindSixWithMixedSpacesIsFiftyWords) {
  int32_t index = 0;
  ASSERT_EQ(put(1, 6, index, 6, {1, 2, 1, 2}), 0);
  auto b = block(6);
  ASSERT_EQ(b.size(), 51u);
  EXPECT_EQ(static_cast<uint32_t>(b[1]) >> 16, 6u);
  EXPECT_EQ(b[1] & 0xFFFF, 50);
  // Window 1 takes 4 words of its block, window 2 all 17 of its own.
  EXPECT_EQ(b[9], 1000);
  EXPECT_EQ(b[13], 1000 + WM_VIEWWORDS);
  EXPECT_EQ(b[30], 1000 + 2 * WM_VIEWWORDS);
}

TEST_F(Layouts, AppendAndReplaceKeepNeighbours) {
  // Three entries: kind 1 (space 1: 12 words), kind 2 (1, 1: 16), kind 1 (12).
  int32_t index = 0;
  ASSERT_EQ(put(1, 2, index, 1, {1, 0, 0, 0}, 100), 0);
  ASSERT_EQ(put(2, 2, index, 2, {1, 1, 0, 0}, 200), 0);
  EXPECT_EQ(index, 2);
  ASSERT_EQ(put(2, 2, index, 1, {1, 0, 0, 0}, 300), 0);
  EXPECT_EQ(index, 3);
  const auto before = block(2);
  ASSERT_EQ(before.size(), 1u + 12 + 16 + 12);
  EXPECT_EQ(before[0], 3);
  const std::vector<int32_t> first(before.begin() + 1, before.begin() + 13);
  const std::vector<int32_t> third(before.end() - 12, before.end());
  // Replacing entry 2 by a shorter (12), equal (16) and longer (8 + 17 + 4 = 29) entry.
  struct C {
    int32_t kind;
    std::vector<int32_t> sp;
    size_t len;
  } cases[] = {{1, {1, 0, 0, 0}, 12}, {2, {1, 1, 0, 0}, 16}, {2, {2, 1, 0, 0}, 29}};
  for (const C& c : cases) {
    // Entry 3 has to move with the length of entry 2: 4 words down for 12, not at all for 16, 13
    // up for 29.
    int32_t idx = 2;
    ASSERT_EQ(put(3, 2, idx, c.kind, c.sp, 500), 0) << c.len;
    const auto b = block(2);
    ASSERT_EQ(b.size(), 1 + 12 + c.len + 12) << c.len;
    EXPECT_EQ(b[0], 3);
    EXPECT_EQ(std::vector<int32_t>(b.begin() + 1, b.begin() + 13), first);
    EXPECT_EQ(std::vector<int32_t>(b.end() - 12, b.end()), third) << c.len;
    EXPECT_EQ(b[13] & 0xFFFF, static_cast<int32_t>(c.len));
    // Where entry 3 starts depends on the lengths of the entries before it, so a wrong length in
    // the replaced one would show here.
    Read r = read(1, 1, 2, 3);
    EXPECT_EQ(r.st, 0);
    EXPECT_EQ(r.v[0], 300) << "entry 3 read behind the replaced one";
    // Back to the original for the next case.
    int32_t i2 = 2;
    ASSERT_EQ(put(3, 2, i2, 2, {1, 1, 0, 0}, 200), 0);
    EXPECT_EQ(block(2), before);
  }
  int32_t bad = 4;
  EXPECT_EQ(put(3, 2, bad, 1, {1, 0, 0, 0}), 2) << "no entry 4";
  bad = 1;
  EXPECT_EQ(put(3, 5, bad, 1, {1, 0, 0, 0}), 2) << "no layout element for code 5";
  EXPECT_TRUE(block(5).empty());
  // Operation 1 on the three entries leaves one.
  ASSERT_EQ(put(1, 2, index, 1, {1, 0, 0, 0}, 700), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(block(2).size(), 13u);
  EXPECT_EQ(block(2)[0], 1);
}

TEST_F(Layouts, DamagedStoredLayoutsAreAbsent) {
  // Each case damages a sound two-entry block (kind 1 space 1; kind 2 spaces 1, 1).
  struct C {
    // word indexes the data: 0 is the count, 1 and 13 the first words of the two entries, 8 the
    // spaces of entry 1, a byte per window with window 1 on top. A sound block has 1 + 12 + 16 =
    // 29 words, so a length of 40 at word 13 runs past the end.
    const char* what;
    int32_t word, value;
  } cases[] = {{"count past the block", 0, 3},
               {"huge count", 0, 0x7FFFFFFF},
               {"negative count", 0, -1},
               {"length 0", 1, (1 << 16) | 0},
               {"length past the block", 13, (2 << 16) | 40},
               {"length wrong for its spaces", 1, (1 << 16) | 13},
               {"kind 9", 1, (9 << 16) | 12},
               {"kind 0", 1, (0 << 16) | 12},
               {"space 3", 8, 0x03000000},
               {"space 255 of window 4", 8, 0x010000FF}};
  for (const C& c : cases) {
    // Operation 1 succeeds whatever is stored, so it also clears the damage of the case before.
    int32_t index = 0;
    ASSERT_EQ(put(1, 2, index, 1, {1, 0, 0, 0}), 0);
    ASSERT_EQ(put(2, 2, index, 2, {1, 1, 0, 0}), 0);
    ELEM_REF lay = layelem(2);
    el_datablk(lay)[2 + c.word] = c.value;
    const auto damaged = block(2);
    // Entry 1 is asked for even when entry 2 carries the damage: one bad entry makes the whole
    // layout absent. Kind 2 is the preset of code 2; the stored entry 1 was written with kind 1.
    Read r = read(1, 1, 2, 1);
    EXPECT_EQ(r.st, 3) << c.what << ": the preset";
    EXPECT_EQ(r.kind, 2) << c.what;
    EXPECT_EQ(r.icon[0], 0.5f) << c.what;
    int32_t idx = 1;
    EXPECT_EQ(put(3, 2, idx, 1, {1, 0, 0, 0}), 2) << c.what;
    idx = 0;
    EXPECT_EQ(put(2, 2, idx, 1, {1, 0, 0, 0}), 2) << c.what;
    EXPECT_EQ(block(2), damaged) << c.what << ": nothing written";
    int32_t n = 0, s = 0;
    EXPECT_EQ(wm_laycheck(damaged.data(), static_cast<int32_t>(damaged.size()), 1, n, s), 0)
        << c.what;
  }
}

TEST_F(Layouts, InsertAndDeleteDataWords) {
  ELEM_REF e = tm_newelem(h, 4600, 0, 0);
  ASSERT_NE(e.off, 0);
  int32_t st = -1;
  const int32_t a[3] = {1, 2, 3};
  el_insdata(2, e, 3, -1, a, st);
  ASSERT_EQ(st, 0);
  const int32_t b[2] = {8, 9};
  struct C {
    int32_t pos;
    std::vector<int32_t> want;
  } ins[] = {{0, {8, 9, 1, 2, 3}}, {1, {1, 8, 9, 2, 3}}, {3, {1, 2, 3, 8, 9}}, {-1, {1, 2, 3, 8, 9}}};
  // pos is the word to insert before; 3, the length, and -1 both append.
  for (const C& c : ins) {
    el_insdata(2, e, 2, c.pos, b, st);
    ASSERT_EQ(st, 0) << c.pos;
    EXPECT_EQ(std::vector<int32_t>(el_datablk(e) + 2, el_datablk(e) + 2 + el_datlen(e)), c.want)
        << c.pos;
    // Undoes the insertion so that the next case starts from 1, 2, 3 again; for -1 the new words
    // sit at 3.
    el_deldata(e, 2, c.pos == -1 ? 3 : c.pos, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(std::vector<int32_t>(el_datablk(e) + 2, el_datablk(e) + 2 + el_datlen(e)),
              (std::vector<int32_t>{1, 2, 3}));
  }
  el_insdata(2, e, 2, 4, b, st);
  EXPECT_EQ(st, 2) << "insert past the block";
  // Two words from position 2 would take words 2 and 3, and word 3 does not exist.
  el_deldata(e, 2, 2, st);
  EXPECT_NE(st, 0) << "delete past the block";
  el_deldata(e, 1, 2, st);
  EXPECT_EQ(st, 0) << "the last word";
  EXPECT_EQ(el_datlen(e), 2);
}

}  // namespace
