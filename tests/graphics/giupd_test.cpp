// The update before input waits, the message lines it redraws, the marked elements it
// regenerates, and the pick set-up.
#include <cstdio>
#include <cstring>

#include "display/dpelem.h"
#include "gi_fixture.h"
#include "model/ctx.h"
#include "model/elhdr.h"
#include "support/elstore_fixture.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"

namespace {

// zelupw must bring a deferred picture up to date, leave the workstation in mode 2 and redraw the
// message lines that changed; gi_updmark regenerates marked elements. The set-up posts structure
// 60, so that change_picture() can make the display out of date and state() can read the result
// through pqdus. MsgLines adds a structure of labelled message lines to this, while Marked works
// on an element store of its own. The log shows which calls were made and, as important, which
// were not.
class Upd : public GiTest {
 protected:
  void SetUp() override {
    GiTest::SetUp();
    ASSERT_EQ(start_ws(), 0);
    // Something posted, so that changes of the store change the picture's state.
    gi_opnst(60);
    const float px[2] = {0, 1}, py[2] = {0, 1};
    gi_ppl(2, px, py);
    gi_clsst();
    int32_t wk = 1, v = 0, s = 60;
    float pr = 0.5f;
    pxpostv(&wk, &v, &s, &pr);
  }
  // Adds one more polyline to the posted structure; without the posting in SetUp this would not
  // affect the display.
  static void change_picture() {
    gi_opnst(60);
    const float px[2] = {0, 1}, py[2] = {1, 0};
    gi_ppl(2, px, py);
    gi_clsst();
  }
  static void state(int32_t& mod, int32_t& vis) {
    int32_t wk = 1, err = 0, def = 0, empty = 0;
    pqdus(&wk, &err, &def, &mod, &empty, &vis);
  }
};

TEST_F(Upd, AlwaysEndsInQuickUpdateWithTheFlagSet) {
  for (int32_t mode : {0, 1, 2})
    for (int32_t flag : {0, 2})
      for (bool changed : {false, true}) {
        SCOPED_TRACE(std::to_string(mode) + " flag " + std::to_string(flag) +
                     (changed ? " changed" : ""));
        gi_setdus(1, 4, mode);
        int32_t wk = 1, one = 1;
        puwk(&wk, &one);
        if (changed) change_picture();
        phstat.immupd = flag;
        int32_t mod = -1, vis = -1;
        state(mod, vis);
        // This is kept before zelupw runs, because the later state() call overwrites vis. Only
        // state 1 calls for a puwk.
        const bool deferred = vis == 1;
        log_on();
        zelupw();
        state(mod, vis);
        // Whatever mode and flag a round starts with, all three end at 2, in the workstation and
        // in both phstat words.
        EXPECT_EQ(mod, 2);
        EXPECT_EQ(phstat.modmode, 2);
        EXPECT_EQ(phstat.immupd, 2);
        EXPECT_EQ(calls("puwk").size(), deferred ? 1u : 0u);
        if (deferred) {
          EXPECT_EQ(vis, 0);
        }
      }
}

class MsgLines : public Upd {
 protected:
  void SetUp() override {
    Upd::SetUp();
    gi_setscrn();
    msgarea.strids[0] = 70;
    gi_opnst(70);
    // Labels k and -k enclose the elements of line k, so a line can be replaced without touching
    // its neighbours.
    for (int32_t k : {1, -1, 2, -2, 3, -3}) gi_plb(k);
    gi_clsst();
  }
  // Rows count from 1. The whole row is blanked first, so nothing of a longer old text remains;
  // the text must fit into MS_COLS.
  static void put(int row, const char* text) {
    TEXT16* r = msgarea.rows[row - 1];
    for (int c = 0; c < MS_COLS; ++c) r[c] = TX_BLANK;
    // The cast keeps characters above 127 from becoming negative where char is signed.
    for (int c = 0; text[c] != '\0'; ++c) r[c] = TEXT16::of(static_cast<unsigned char>(text[c]));
  }
  // Element types of the message-line structure, labels as their numbers.
  static std::vector<std::string> content() {
    std::vector<std::string> r;
    int32_t id = 70, err = 0, n = 0;
    int32_t st = 0;
    (void)st;
    // There is no count to go by; the loop ends when the inquiry reports an error for the element
    // after the last.
    for (int32_t e = 1;; ++e) {
      int32_t type = 0, il = 0, rl = 0, sl = 0;
      pqets(&id, &e, &err, &type, &il, &rl, &sl);
      if (err != 0) break;
      if (type == PHIGS_EL_LABEL) {
        int32_t ia[1] = {}, lstr[1] = {};
        float ra[1] = {};
        char s[1] = {};
        // Only the label number is wanted, so the inquiry gets room for one integer and none for
        // reals or strings.
        const int32_t iil = 1, irl = 0, isl = 0;
        pqeco(&id, &e, &iil, &irl, &isl, &err, &il, ia, &rl, ra, &sl, lstr, s);
        r.push_back(std::to_string(ia[0]));
      } else if (type == PHIGS_EL_X_TEXT16) {
        r.push_back("text" + std::to_string(il));
      } else if (type == PHIGS_EL_FILL_AREA_SET) {
        r.push_back("box");
      } else if (type == PHIGS_EL_INT_COLR_IND) {
        r.push_back("colour");
      } else {
        r.push_back("type" + std::to_string(type));
      }
      ++n;
    }
    return r;
  }
};

TEST_F(MsgLines, ChangedLinesAreRedrawn) {
  put(1, "HELLO");
  msgarea.modified[0] = 1;
  msgarea.ifield[0] = 1;
  msgarea.ifirst[0] = 2;
  msgarea.ilast[0] = 9;
  put(2, "SAME");
  put(6, "SAME");
  msgarea.modified[1] = 1;
  put(3, "OLD");
  msgarea.modified[2] = 0;  // changed but not marked: left alone
  log_on();
  zelupw();
  EXPECT_EQ(content(),
            (std::vector<std::string>{"1", "colour", "box", "text5", "-1", "2", "-2", "3", "-3"}));
  EXPECT_EQ(std::vector<int32_t>(msgarea.modified, msgarea.modified + 3),
            (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(std::memcmp(msgarea.rows[4], msgarea.rows[0], sizeof msgarea.rows[0]), 0);
  // The text's place and the box's corners.
  const float w = msgarea.cellw, h = msgarea.cellh, g = msgarea.cellg;
  const float x0 = scr_word(8), x1 = scr_word(12);
  const auto text = calls("pxwtx");
  ASSERT_EQ(text.size(), 1u);
  float tx = 0, ty = 0;
  ASSERT_EQ(std::sscanf(text[0].c_str(), "pxwtx %f %f", &tx, &ty), 2);
  // The text starts half a cell from the left edge plus one pixel step, x1.
  EXPECT_NEAR(tx, 0.5f * (w + g) + x0 + x1, 1e-6f);
  EXPECT_NEAR(ty, msgarea.base[0], 1e-6f);
  // Element 3 is the box, after label 1 and the colour.
  int32_t id = 70, e = 3, err = 0, il = 0, rl = 0, sl = 0;
  int32_t ia[2] = {}, lstr[1] = {};
  float ra[8] = {};
  char s[1] = {};
  const int32_t iil = 2, irl = 8, isl = 0;
  pqeco(&id, &e, &iil, &irl, &isl, &err, &il, ia, &rl, ra, &sl, lstr, s);
  // The box begins at column 2, one cell pitch in, and ends after column 9. It reaches from a
  // quarter of a cell below the baseline to a full cell above it; ra[4] and ra[6] are the upper
  // and lower y.
  EXPECT_NEAR(ra[0], 0.5f * w + 1 * (w + g) + x0, 1e-6f);
  EXPECT_NEAR(ra[1], 9 * (w + g) + x0 + w, 1e-6f);
  EXPECT_NEAR(ra[6], msgarea.base[0] - 0.25f * h, 1e-6f);
  EXPECT_NEAR(ra[4], msgarea.base[0] + h, 1e-6f);
  // A line that is blanked loses its text and gets none.
  msgarea.ifield[0] = 0;
  put(1, "");
  msgarea.modified[0] = 1;
  zelupw();
  EXPECT_EQ(content(), (std::vector<std::string>{"1", "-1", "2", "-2", "3", "-3"}));
  // Nothing modified: the structure is not even opened.
  log_on();
  // The mark is set but the text equals row 5, so the comparison and not the mark alone decides.
  msgarea.modified[0] = 1;
  zelupw();
  EXPECT_TRUE(calls("popst").empty());
}

TEST_F(Upd, PickApertureAndPickDevice) {
  gi_setscrn();  // 1024 pixels across 0.345 m
  EXPECT_NEAR(scr_word(3), 0.3369f, 1e-4f);
  log_on();
  // Ten pixels of 0.3369 mm are 3.369 mm, and the aperture passed on is half of the ten pixels, 5.
  int32_t px = 10;
  spkap(&px);
  float ap = 0;
  ASSERT_EQ(std::sscanf(calls("pxspka")[0].c_str(), "pxspka 1 1 %f", &ap), 1);
  EXPECT_NEAR(ap, 5.0f, 1e-4f);
  log_on();
  const float evol[4] = {0.0f, 0.345f, 0.0f, 0.259f};
  const int32_t path[3] = {0, 0, 0};
  gi_inipick(1, 1, 1, 0, path, 1, evol, 0, 0, 0, path);
  EXPECT_EQ(names(), (std::vector<std::string>{"pinpk3", "pxspkm"}));
  EXPECT_EQ(calls("pinpk3")[0], "pinpk3 1 1 1 0 1 0");
  EXPECT_EQ(calls("pxspkm")[0], "pxspkm 1 0");
  EXPECT_EQ(phigs_error_count(), 0);
}

class Marked : public ElStore {
 protected:
  void SetUp() override {
    ElStore::SetUp();
    phigs_reset();
    dp_elemstart();
    gi_updstart();
    // Five lines are made, so that marked elements can have unmarked neighbours.
    for (int k = 0; k < 5; ++k) els.push_back(line(3, 0, 4));
  }
  void TearDown() override { phigs_reset(); }
  std::vector<ELEM_REF> els;
};

TEST_F(Marked, NothingMarkedDrawsNothing) {
  // The stack depths are noted because gi_updmark must leave both context stacks as it found them,
  // here also after a second call.
  const int32_t depth = ctx_stack.top, aux = ctx_dispstack.top;
  gi_updmark();
  gi_updmark();
  EXPECT_TRUE(dp_elemlog.empty());
  EXPECT_EQ(ctx_stack.top, depth);
  EXPECT_EQ(ctx_dispstack.top, aux);
}

TEST_F(Marked, MarkedElementsAreRedrawnAndUnmarked) {
  // Bit 9 is the mark. It is set on the second and fourth line only, and after the update no
  // element may carry it.
  el_setbit9(1, els[1]);
  el_setbit9(1, els[3]);
  const int32_t depth = ctx_stack.top, aux = ctx_dispstack.top;
  gi_updmark();
  for (const ELEM_REF& e : els) EXPECT_EQ(el_getbit9(e), 0);
  ASSERT_FALSE(dp_elemlog.empty());
  // The first two log entries are fixed, both in their values and in their order.
  EXPECT_EQ(dp_elemlog[0], (std::pair<int32_t, int32_t>{1, 1}));
  EXPECT_EQ(dp_elemlog[1], (std::pair<int32_t, int32_t>{1, 0}));
  EXPECT_EQ(ctx_stack.top, depth);
  EXPECT_EQ(ctx_dispstack.top, aux);
  EXPECT_EQ(md_check(h), "");
}

}  // namespace
