// The marks of pop-up bar entries (vw_editstruct), the text view callback (vw_txtcb) and
// the structure callback that drops what windows no longer showing a model kept of it
// (vw_structcb).
#include "tasks/vwdisp.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "annotation/txtattr.h"
#include "base/words.h"
#include "display/dpstruct.h"
#include "display/mdlwin_fixture.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "model/colrtab.h"
#include "session/evchoice.h"
#include "session/popup.h"
#include "support/txt_fixture.h"
#include "ui/cstab.h"
#include "ui/msgarea.h"

namespace {

// ---- pop-up entries --------------------------------------------------------------------

// A bar of pop-up entries in each of the three groups, drawn as the pop-up bar draws them:
// each entry introduced by a label equal to its index in its group, then its pick id, its
// fill colour, its box, its text colour and its title.
class VwEditStruct : public MdlWin {
 protected:
  static constexpr int32_t kFirst[4] = {0, 1, 11, 26};
  static constexpr int32_t kCount[4] = {0, 3, 2, 2};
  int32_t strids[4] = {0, 0, 0, 0};

  void SetUp() override {
    MdlWin::SetUp();
    ev_poptabstart();
    for (int32_t g = 1; g <= 3; ++g) {
      int32_t st = 0;
      VIDget(strids[g], st);
      ASSERT_EQ(st, 0);
      msgarea.strids[4 + g - 1] = strids[g];
      gi_opnst(strids[g]);
      gi_plb(1);
      for (int32_t j = 1; j <= kCount[g]; ++j) {
        const int32_t index = kFirst[g] + j - 1;
        ev_poptab.rec[index - 1].number = number(index);
        ev_poptab.rec[index - 1].enabled = 1;
        gi_pspkid(j);
        gi_psici(7);
        gi_fillbox(0.0f, 1.0f, 0.0f, 1.0f, -1);
        gi_pstxci(8);
        const TEXT16 t[2] = {TEXT16::of('T'), TX_END};
        gi_pxwtx(0.5f, 0.5f, t, 2);
        gi_plb(j + 1);
      }
      gi_clsst();
      ev_popwords[g - 1] = kFirst[g] + kCount[g] - 1;
    }
  }
  void TearDown() override {
    for (int32_t g = 1; g <= 3; ++g) {
      gi_pdst(strids[g]);
      int32_t st = 0;
      VIDret(strids[g], st);
      msgarea.strids[4 + g - 1] = 0;
    }
    ev_poptabstart();
    MdlWin::TearDown();
  }
  static int32_t number(int32_t index) { return 10003000 + index; }
  // The fill and text colours of every entry of a group, as "fill/text" in entry order.
  std::vector<std::string> colours(int32_t g) const {
    std::vector<std::string> r;
    const int32_t id = strids[g];
    std::string fill;
    bool in_entry = false;
    for (int32_t k = 1;; ++k) {
      int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
      pqets(&id, &k, &err, &type, &il, &rl, &sl);
      if (err != 0) break;
      std::vector<int32_t> iv;
      std::vector<float> rv;
      contents(id, k, iv, rv);
      if (type == PHIGS_EL_LABEL) in_entry = true;
      if (!in_entry || iv.empty()) continue;
      if (type == PHIGS_EL_INT_COLR_IND) fill = std::to_string(iv[0]);
      if (type == PHIGS_EL_TEXT_COLR_IND) {
        r.push_back(fill + "/" + std::to_string(iv[0]));
        in_entry = false;
      }
    }
    return r;
  }
  static std::string mapped(int32_t fill, int32_t text) {
    return std::to_string(gi_mapcolr(fill)) + "/" + std::to_string(gi_mapcolr(text));
  }
};

// Marking and unmarking the second entry of each group changes the colours of that entry
// only, and the structure keeps its length.
TEST_F(VwEditStruct, MarksOneEntryOfEachGroup) {
  for (int32_t altword : {0, 16}) {
    phstat.ctablen = altword;
    // Marked: the mark fill (the alternative one, word 16, with a colour table; else word
    // 9) and the area line colour (word 17); unmarked: the current colour index (word 18)
    // and the area background (word 9).
    const std::string mark = mapped(altword != 0 ? dspattr.w[15] : dspattr.w[8], dspattr.w[16]);
    const std::string plain = mapped(dspattr.w[17], dspattr.w[8]);
    const std::string old = mapped(7, 8);
    for (int32_t g = 1; g <= 3; ++g) {
      SCOPED_TRACE("group " + std::to_string(g) + " alternative word " + std::to_string(altword));
      const int32_t index = kFirst[g] + 1;
      const std::vector<int32_t> before = elem_types(strids[g]);
      vw_editstruct(1, number(index));
      std::vector<std::string> want(static_cast<std::size_t>(kCount[g]), old);
      want[1] = mark;
      EXPECT_EQ(colours(g), want);
      EXPECT_EQ(elem_types(strids[g]), before);
      vw_editstruct(0, number(index));
      want[1] = plain;
      EXPECT_EQ(colours(g), want);
      EXPECT_EQ(elem_types(strids[g]), before);
      // Put the entry back as it was for the next round.
      gi_opnst(strids[g]);
      gi_psep(0);
      gi_pseplb(2);
      gi_posep(2);
      gi_pdel();
      gi_psici(7);
      gi_posep(2);
      gi_pdel();
      gi_pstxci(8);
      gi_clsst();
    }
  }
  phstat.ctablen = 0;
  EXPECT_EQ(phigs_error_count(), 0);
}

TEST_F(VwEditStruct, AnUnknownPopupChangesNothing) {
  std::vector<std::vector<int32_t>> before;
  for (int32_t g = 1; g <= 3; ++g) before.push_back(elem_types(strids[g]));
  log_on();
  vw_editstruct(1, 10009999);
  EXPECT_TRUE(phigs_log().empty());
  for (int32_t g = 1; g <= 3; ++g) EXPECT_EQ(colours(g), std::vector<std::string>(kCount[g], mapped(7, 8)));
  phigs_log_enable(0);
}

// ---- text view callback ---------------------------------------------------------------

class VwTxtCb : public TxtModel {
 protected:
  void SetUp() override {
    TxtModel::SetUp();
    cs_txtcodes();
    ev_klstart();
    ev_kl.active = 1;
    ev_kl.direction = 1;
    ev_kl.panel = 77;
    ev_kl.cursor = 1;
  }
  void TearDown() override {
    ev_klstart();
    TxtModel::TearDown();
  }
  // A text of the given subtype holding the units.
  ELEM_REF text(int32_t subtype, const std::vector<TEXT16>& units) {
    std::vector<TEXT16> t = units;
    t.push_back(TX_END);
    const double o[2] = {0.0, 0.0};
    ELEM_REF e{0, 0};
    int32_t st = -1;
    txt_mkrecord(1, o, attrs(), static_cast<int32_t>(2 * units.size()), t.data(), e, st);
    EXPECT_EQ(st, 0);
    int32_t* h = el_hdrw(e);
    h[0] = static_cast<int32_t>(
        word_setbits(static_cast<uint32_t>(h[0]), 16, 8, static_cast<uint32_t>(subtype)));
    return e;
  }
  static std::string keyline() {
    std::string s;
    for (int32_t c = 1; c <= ev_kl.length; ++c) s += static_cast<char>(ev_kl.buf[c].value());
    return s;
  }
};

TEST_F(VwTxtCb, KindsAndTheirMarks) {
  const TEXT16 A = TEXT16::of('A'), B = TEXT16::of('B'), C = TEXT16::of('C');
  const TEXT16 cut = TXTCODES.second[TXC_CUT], drop = TXTCODES.second[TXC_DROP];
  ASSERT_EQ(cut.value(), 0xF716);
  ASSERT_EQ(drop.value(), 0xF701);
  struct Row {
    int32_t kind;
    std::vector<TEXT16> units;
    std::string shown;
  };
  const Row rows[] = {
      {2, {A, B, cut, C, cut}, "AB"},       // cut at the first cut mark
      {2, {A, drop, B}, ""},                // kind 2 keeps drop marks (checked below)
      {10, {A, drop, B, drop, drop, C}, "ABC"},  // every drop mark removed
      {10, {A, B, C}, "ABC"},
      {0, {A, B, C}, "ABC"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    ev_klstart();
    ev_kl.active = 1;
    ev_kl.direction = 1;
    ev_kl.panel = 77;
    ev_kl.cursor = 1;
    int32_t st = -1;
    vw_txtcb(text(r.kind, r.units), st);
    EXPECT_EQ(st, 0);
    if (!r.shown.empty()) {
      EXPECT_EQ(keyline(), r.shown);
    } else {
      // The drop mark is shown in its visible form between the two characters.
      const std::string s = keyline();
      ASSERT_GE(s.size(), 3u);
      EXPECT_EQ(s.front(), 'A');
      EXPECT_EQ(s.back(), 'B');
    }
  }
}

TEST_F(VwTxtCb, NoTextAndARefusingWindow) {
  int32_t st = -1;
  // An element without a text, and no element at all.
  vw_txtcb(line(), st);
  EXPECT_EQ(st, 1);
  vw_txtcb(ELEM_REF{h, 0}, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(ev_kl.length, 0);
  // The text window refuses: status 2.
  ev_kl.active = 0;
  vw_txtcb(text(0, {TEXT16::of('Q')}), st);
  EXPECT_EQ(st, 2);
}

// ---- structure callback ---------------------------------------------------------------

class VwStructCb : public MdlWin {
 protected:
  int32_t w1 = 0, w2 = 0, w3 = 0;
  std::vector<int32_t> made;
  void TearDown() override {
    for (int32_t id : made) gi_pdst(id);
    MdlWin::TearDown();
  }
  // A display structure of window w (class 1) with one element.
  int32_t structure(int32_t w, int32_t n) {
    const int32_t id = static_cast<int32_t>((1u << 24) | (static_cast<uint32_t>(w) << 18) |
                                            static_cast<uint32_t>(n));
    gi_opnst(id);
    gi_pspkid(n);
    gi_clsst();
    made.push_back(id);
    return id;
  }
  static int32_t elements(int32_t id) { return static_cast<int32_t>(elem_types(id).size()); }
  std::vector<std::pair<int32_t, int32_t>> pairs() const {
    int32_t ids[64], tags[64], n = 0, st = 0;
    DPGETLST(key, 64, 1, ids, tags, n, st);
    std::vector<std::pair<int32_t, int32_t>> r;
    for (int32_t k = 0; st == 0 && k < n; ++k) r.emplace_back(ids[k], tags[k]);
    return r;
  }
};

// Forty pairs over three windows, of which the second no longer shows the model: exactly
// the second window's structures of value 1 are emptied and leave the list, runs of them
// that cross a read of 15 pairs included; a token shown nowhere changes nothing.
TEST_F(VwStructCb, DropsWhatAWindowNoLongerShowingTheModelKept) {
  add(1, 0, {1.0, 2.0});
  ASSERT_NE(key, 0);
  w1 = view_window(0, 0, 0.3f, 0.3f, 1.0f, 0.0f, 0.0f, 0.0f, 10.0f, 10.0f);
  w2 = view_window(0.3f, 0, 0.6f, 0.3f, 1.0f, 0.0f, 0.0f, 0.0f, 10.0f, 10.0f);
  w3 = view_window(0.6f, 0, 0.9f, 0.3f, 1.0f, 0.0f, 0.0f, 0.0f, 10.0f, 10.0f);
  int32_t st = 0;
  for (int32_t w : {w1, w3}) {
    WMADDMDL(w, key, dp_elcb, dp_txtcbword(), st);
    ASSERT_EQ(st, 0);
  }
  wm_droppending();
  // Positions 14-17 and 29-31 are the second window's, and 35 with value 2.
  std::vector<std::pair<int32_t, int32_t>> kept;
  std::vector<int32_t> dropped;
  for (int32_t p = 1; p <= 40; ++p) {
    const bool second = (p >= 14 && p <= 17) || (p >= 29 && p <= 31) || p == 35;
    const int32_t w = second ? w2 : (p % 2 == 0 ? w1 : w3);
    const int32_t value = p == 35 ? 2 : 1;
    const int32_t id = structure(w, p);
    dp_dladd(key, id, value, st);
    ASSERT_EQ(st, 0);
    if (second && value == 1)
      dropped.push_back(id);
    else
      kept.emplace_back(id, value);
  }
  ASSERT_EQ(pairs().size(), 40u);
  const int32_t other = key + 0x100;  // a token no window shows
  const int32_t tokens[2] = {other, key};
  vw_structcb(2, tokens);
  EXPECT_EQ(pairs(), kept);
  for (int32_t id : dropped) EXPECT_EQ(elements(id), 0) << id;
  for (const auto& [id, value] : kept) EXPECT_EQ(elements(id), 1) << id;
  // Again: nothing more to drop.
  vw_structcb(1, &key);
  EXPECT_EQ(pairs(), kept);
}

}  // namespace
