// The model-window routines: the display routine of model records, the pick routine and
// the scope keys of a model.
#include <algorithm>

#include "annotation/txtattr.h"
#include "base/arena.h"
#include "display/dpstruct.h"
#include "display/dsplist.h"
#include "display/mdlwin_fixture.h"
#include "graphics/bd_graphics.h"
#include "model/ctxnext.h"
#include "session/evchoice.h"
#include "session/evinput.h"
#include "session/evstate.h"
#include "session/evwin.h"
#include "tasks/view/vwtext.h"

namespace {

class DpGen : public MdlWin {
 protected:
  int32_t w = 0;
  ELEM_REF line{0, 0}, text{0, 0}, point{0, 0}, grid{0, 0};

  // A line, a point, a text and a grid in the main view; one window showing them.
  void build() {
    line = add(2, 0, {0.0, 1.0, 0.0, 0.0, 10.0});
    point = add(1, 0, {3.0, 4.0});
    text = add(1002, 0, std::vector<double>(10, 0.0));
    grid = add(2004, 0, {0, 0, 0, 0, 0.0, 0.0, 100.0, 100.0});
    w = view_window(0, 0, 0.5f, 0.5f, 1.0f, 0.0f, 5.0f, 0.0f, 20.0f, 15.0f);
  }
  // Pick ids of every structure listed for the key, sorted.
  std::vector<int32_t> picked_ids() const {
    std::vector<int32_t> r;
    for (int32_t id : listed())
      for (int32_t k = 1;; ++k) {
        int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
        pqets(&id, &k, &err, &type, &il, &rl, &sl);
        if (err != 0) break;
        if (type != PHIGS_EL_PICK_ID) continue;
        int32_t ia[4] = {}, oil = 0, orl = 0, osl = 0, lstr = 0;
        float ra[4];
        char str[4];
        const int32_t iil = 4, irl = 4, isl = 0;
        pqeco(&id, &k, &iil, &irl, &isl, &err, &oil, ia, &orl, ra, &osl, &lstr, str);
        r.push_back(ia[0]);
      }
    std::sort(r.begin(), r.end());
    return r;
  }
  void run(int32_t code) {
    int32_t k = key, c = code;
    dp_elcb(&k, &c);
  }
};

TEST_F(DpGen, DrawEraseRedrawAndStructureCallback) {
  build();
  show({w});
  const std::vector<int32_t> all = picked_ids();
  EXPECT_TRUE(std::find(all.begin(), all.end(), line.off) != all.end());
  EXPECT_TRUE(std::find(all.begin(), all.end(), point.off) != all.end());
  // Code 2 deletes the key's structures and draws nothing.
  phigs_log_enable(1);
  phigs_log_clear();
  run(2);
  EXPECT_TRUE(listed().empty());
  EXPECT_TRUE(calls("popst").empty());
  // Code 3 deletes and redraws: the same elements, once each.
  run(1);
  run(3);
  EXPECT_EQ(picked_ids(), all);
  // Code 4 is the view routines' structure callback: the window still shows the model, so
  // its structures stay.
  const std::vector<int32_t> before = listed();
  run(4);
  EXPECT_EQ(listed(), before);
  EXPECT_EQ(picked_ids(), all);
  dp_opnelst(ELEM_REF{0, 0}, 0);
}

TEST_F(DpGen, HardcopyRedrawsOnlyGeometryAndTwoThousandKinds) {
  build();
  show({w});
  phstat.wkid = 2;
  run(3);
  phstat.wkid = 1;
  const std::vector<int32_t> ids = picked_ids();
  // Lines (kind 2) stay; points (kind 1) are not redrawn.
  EXPECT_TRUE(std::find(ids.begin(), ids.end(), line.off) != ids.end());
  EXPECT_TRUE(std::find(ids.begin(), ids.end(), point.off) == ids.end());
}

TEST_F(DpGen, NoWindowOrRefusedContextDeletesWithoutDrawing) {
  build();
  show({w});
  ASSERT_FALSE(listed().empty());
  // The window no longer shows the key: code 1 only deletes.
  int32_t st = 0;
  WMRMVMDL(w, key, nullptr, st);
  wm_droppending();
  int32_t stale = 0x19000077;
  dp_dladd(key, stale, 2, st);
  phigs_log_enable(1);
  phigs_log_clear();
  run(1);
  EXPECT_TRUE(listed().empty());
  EXPECT_TRUE(calls("popst").empty());
  // A key whose context cannot be pushed (no owner): nothing drawn, context stack intact.
  const int32_t bogus = 0x7F3FF00;
  WMADDMDL(w, bogus, dp_elcb, dp_txtcbword(), st);
  ASSERT_EQ(st, 0);
  wm_droppending();
  const int32_t depth = ctx_stack.top;
  int32_t k = bogus, c = 1;
  dp_elcb(&k, &c);
  EXPECT_EQ(ctx_stack.top, depth);
  EXPECT_TRUE(calls("popst").empty());
}

class DpPick : public DpGen {
 protected:
  int32_t strid = 0;
  void SetUp() override {
    DpGen::SetUp();
    build();
    show({w});
    ASSERT_FALSE(listed().empty());
    strid = listed()[0];
    ev_state = EV_STATE{};
  }
  // A pick of element off at (x, y) through the last pick path entry.
  void pick_at(int32_t off, float x = 7.0f, float y = 8.0f) {
    ev_input.depth = 2;
    ev_input.path[0][0] = 999;
    ev_input.path[0][1] = 1;
    ev_input.path[1][0] = strid;
    ev_input.path[1][1] = off;
    ev_input.pickpt[0] = x;
    ev_input.pickpt[1] = y;
    ev_input.pickpt[2] = 0.5f;
  }
  // Pick context: list kinds that take (1) or leave out (0) every element built.
  static void pick_context(bool takes) {
    const int32_t all[5] = {1, 2, 4, 13, 0}, none[2] = {31, 0};
    int32_t st = 0;
    ctx_setaux2(takes ? all : none, ctx_scopeword(0), 0, -99, st);
    ASSERT_EQ(st, 0);
  }
};

TEST_F(DpPick, TypesFlagsAndContext) {
  struct Row {
    int32_t which;  // 0 point, 1 grid, 2 line
    int32_t flag;
    bool passes;
    int32_t found, state, keycode;
    float x, y;
  };
  const Row rows[] = {
      {0, 0, true, 1, 1, 1, 3.0f, 4.0f},     {0, 0, false, 0, 0, 0, 7.0f, 8.0f},
      {0, 1, true, 0, 0, 0, 7.0f, 8.0f},     {1, 0, true, 1, 2, 2004, 7.0f, 8.0f},
      {1, 0, false, 1, 2, 2004, 7.0f, 8.0f}, {1, 1, true, 1, 2, 2004, 7.0f, 8.0f},
      {1, 1, false, 1, 2, 2004, 7.0f, 8.0f}, {2, 0, true, 1, 1, 2, 7.0f, 8.0f},
      {2, 0, false, 0, 0, 0, 7.0f, 8.0f},    {2, 1, true, 0, 0, 0, 7.0f, 8.0f},
  };
  for (const Row& r : rows) {
    const ELEM_REF e = r.which == 0 ? point : r.which == 1 ? grid : line;
    SCOPED_TRACE(::testing::Message()
                 << "type " << el_gettype(e) << " flag " << r.flag << " passes " << r.passes);
    ev_state = EV_STATE{};
    pick_context(r.passes);
    pick_at(e.off);
    int32_t accept = 0, found = 9, st = 9;
    dp_txtcb(w, r.flag, 77, accept, found, st);
    EXPECT_EQ(accept, 1);
    EXPECT_EQ(found, r.found);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(ev_state.state, r.state);
    EXPECT_EQ(ev_state.keycode, r.keycode);
    // The element and the point are stored whatever is found.
    EXPECT_EQ(ev_state.pickoff, e.off);
    EXPECT_NE(md_same(ev_state.pickmdl, 1), 0);
    EXPECT_FLOAT_EQ(ev_state.x, r.x);
    EXPECT_FLOAT_EQ(ev_state.y, r.y);
  }
}

// A pick on a dot of a grid of unit steps: where the dot nearest to the pick lies on a shown
// line the line is picked, as a pick beside the dot gives it (the line passes at least as
// near the pick as the dot); a dot off the line, past its end, or on a line that is not
// shown stays a position.
TEST_F(DpPick, ADotOnALineGivesTheLine) {
  ELEM_REF g = add(2004, 0, {0, 0, 0, 0, 0.0, 0.0, 1.0, 1.0});
  const int32_t w4[4] = {8, 0, 0, 0};  // one column step, one row step
  el_putwords(g, 4, 0, w4);
  ELEM_REF hidden = add(2, 0, {0.0, 1.0, 5.0, 0.0, 10.0});  // y = 5, x from 0 to 10
  ELEM_INFO info{};
  int32_t count = 0;
  el_unpack(hidden, info, count);
  info.w[2] = 0;
  el_puthdr(hidden, info);
  struct Row {
    float x, y;
    bool line;
  };
  const Row rows[] = {{3.0f, 0.0f, true},  {3.02f, 0.01f, true}, {0.0f, 0.0f, true},
                      {10.0f, 0.0f, true}, {3.0f, 1.0f, false},  {12.0f, 0.0f, false},
                      {3.0f, 5.0f, false}, {2.6f, 0.4f, true}};
  pick_context(true);
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.x << ", " << r.y);
    ev_state = EV_STATE{};
    pick_at(g.off, r.x, r.y);
    int32_t accept = 0, found = 9, st = 9;
    dp_txtcb(w, 0, 0, accept, found, st);
    EXPECT_EQ(found, 1);
    if (r.line) {
      EXPECT_EQ(ev_state.state, 1);
      EXPECT_EQ(ev_state.keycode, 2);
      EXPECT_EQ(ev_state.pickoff, line.off);
    } else {
      EXPECT_EQ(ev_state.state, 2);
      EXPECT_EQ(ev_state.keycode, 2004);
      EXPECT_EQ(ev_state.pickoff, g.off);
    }
  }
}

TEST_F(DpPick, StalePickIdStoresNothing) {
  pick_context(true);
  for (int32_t off : {line.off + 1, md_elemused(1) + 100, -11, 0}) {
    SCOPED_TRACE(off);
    ev_state = EV_STATE{};
    pick_at(off);
    int32_t accept = 0, found = 9, st = 9;
    dp_txtcb(w, 0, 0, accept, found, st);
    EXPECT_EQ(accept, 1);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(ev_state.pickoff, 0);
    EXPECT_EQ(ev_state.state, 0);
  }
  // No pick path at all.
  ev_input.depth = 0;
  int32_t accept = 0, found = 9, st = 9;
  dp_txtcb(w, 0, 0, accept, found, st);
  EXPECT_EQ(found, 0);
}

TEST_F(DpPick, PopupPickRefitsTheCurrentWindowAtThePoint) {
  pick_context(true);
  const int32_t other = view_window(0.5f, 0, 1, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 20.0f, 15.0f);
  wmca.curwdo = w;
  wmca.ovwdo = other;  // the overview window
  pick_at(line.off, 6.5f, -2.0f);
  int32_t accept = 0, found = 9, st = 9;
  dp_txtcb(other, 0, 0, accept, found, st);
  EXPECT_EQ(accept, 1);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(ev_state.state, 0);
  EXPECT_FLOAT_EQ(wdo(w)->wdo_center[0], 6.5f);
  EXPECT_FLOAT_EQ(wdo(w)->wdo_center[1], -2.0f);
  EXPECT_EQ(wmca.dpq.head, nullptr) << "the display was updated";
}

TEST_F(DpPick, TextWindowsHandTextsToTheTextViewCallback) {
  pick_context(true);
  vw_txtwords.pickmode = 1;
  vw_txtwords.auxwdo = w;
  vw_txtwords.auxactive = 1;
  // The text view callback shows the picked text in the key-in line's text window.
  ev_klstart();
  ev_kl.active = 1;
  ev_kl.direction = 1;
  ev_kl.panel = 77;
  ev_kl.cursor = 1;
  TXT_ATTRW a{};
  txt_setreal(a.data(), 0, 2.0f);
  const TEXT16 ab[3] = {TEXT16::of('A'), TEXT16::of('B'), TX_END};
  const double origin[2] = {1.0, 1.0};
  ELEM_REF named{0, 0};
  int32_t accept = 0, found = 9, st = 9;
  txt_mkrecord(1, origin, a, 4, ab, named, st);
  ASSERT_EQ(st, 0);
  pick_at(named.off);
  dp_txtcb(w, 0, 0, accept, found, st);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(ev_kl.length, 2);
  EXPECT_EQ(ev_kl.buf[1].value(), 'A');
  EXPECT_EQ(ev_kl.buf[2].value(), 'B');
  ev_klstart();
  pick_at(text.off);
  // Other types in the auxiliary text window are ignored.
  pick_at(line.off);
  dp_txtcb(w, 0, 0, accept, found, st);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(ev_state.state, 0);
  // Pick mode 0: the text is an ordinary pick.
  vw_txtwords.pickmode = 0;
  pick_at(text.off);
  dp_txtcb(w, 0, 0, accept, found, st);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(ev_state.keycode, 1002);
}

TEST_F(DpPick, TextNamingAVanishedViewRecreatesTheAuxiliaryWindow) {
  pick_context(true);
  vw_txtwords.pickmode = 1;
  vw_txtwords.auxwdo = w;
  vw_txtwords.auxactive = 1;
  // The text's back-reference list names, in its second place, a view that is not there.
  const int32_t words[4] = {1, md_elemused(text.hdl) + 700, 0, 0};
  int32_t st = 0, out = 0;
  el_blkaddr(1, text, 0, 4, out, st);
  ASSERT_EQ(st, 0);
  int32_t* rec = md_recptr(text.hdl);
  for (int32_t k = 0; k < 4; ++k) md_datw(rec, out)[2 + k] = words[k];
  el_hdrw(text)[EH_REL] = out;
  float ll0[3], ur0[3];
  int32_t space = 0;
  WMQVPEXT(w, ll0, ur0, space, st);
  ASSERT_EQ(st, 0);
  pick_at(text.off);
  int32_t accept = 0, found = 9;
  dp_txtcb(w, 0, 0, accept, found, st);
  EXPECT_EQ(found, 0);
  const int32_t now = vw_txtwords.auxwdo;
  ASSERT_NE(now, 0);
  float ll[3], ur[3];
  WMQVPEXT(now, ll, ur, space, st);
  ASSERT_EQ(st, 0);
  EXPECT_FLOAT_EQ(ll[0], ll0[0]);
  EXPECT_FLOAT_EQ(ll[1], ll0[1]);
  EXPECT_FLOAT_EQ(ur[0], ur0[0]);
  EXPECT_FLOAT_EQ(ur[1], ur0[1]);
  // The new window shows the current model through display generation's routines.
  int32_t tokens[8], n = 0;
  WM_DPFN dps[8], pps[8];
  WMQMDLRC(now, 1, 8, n, tokens, dps, pps, st);
  ASSERT_EQ(st, 0);
  ASSERT_GT(n, 0);
  EXPECT_EQ(dps[0], dp_elcb);
  EXPECT_EQ(pps[0], dp_txtcbword());
  EXPECT_NE(std::find(tokens, tokens + n, key), tokens + n);
  int32_t windows = 0;
  for (DLLQEL* e = wmca.wdoq.fwd; e != nullptr; e = e->fwd) ++windows;
  EXPECT_EQ(windows, 1) << "the old window is gone";
  w = now;
}

TEST_F(DpPick, TheSessionReachesThePickRoutineThroughTheModelRecord) {
  pick_context(true);
  pick_at(line.off);
  int32_t pick = 0, keyf = 0, handled = 1, result = 0, st = 0;
  ASSERT_EQ(ev_mdlpick, dp_mdlpick);
  ev_mdlpick(dp_txtcbword(), key, w, pick, keyf, handled, result, st);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ev_state.keycode, 2);
  // Another model record's routine is not dp_txtcb's.
  result = 5;
  ev_mdlpick(dp_a, key, w, pick, keyf, handled, result, st);
  EXPECT_EQ(result, 0);
}

class DpMdlRec : public MdlWin {};

TEST_F(DpMdlRec, KeysInContextOrder) {
  add(2, 0, {0.0, 1.0, 0.0, 0.0, 1.0});
  add(2, 0, {0.0, 1.0, 1.0, 0.0, 1.0});
  // The same walk the routine makes gives the expected keys.
  std::vector<int32_t> want;
  const int32_t kinds[2] = {-1, 0};
  int32_t st = 0;
  const int32_t depth = ctx_stack.top;
  ctx_push(-1, kinds, -65279, 1, -99, st);
  ELEM_REF p{1, 0}, e{0, 0};
  while (ctx_nextrel(p, e) != 0) {
    int32_t k = 0, ks = 0;
    el_scopekey(e, k, ks);
    if (ks == 0) want.push_back(k);
    p = e;
  }
  ctx_popto(depth, st);
  ASSERT_GE(want.size(), 1u);
  EXPECT_NE(std::find(want.begin(), want.end(), key), want.end());
  SLLQUE q;
  dp_mdlrec(&q, 0, 1, st);
  EXPECT_EQ(st, 0);
  std::vector<int32_t> got;
  while (q.head != nullptr) {
    SLLQEL* n = SLLREMHD(&q);
    got.push_back(n->id);
    gi_freep(n);
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(ctx_stack.top, depth);
}

TEST_F(DpMdlRec, ArgumentsAndShortMemory) {
  SLLQUE q;
  int32_t st = 0;
  dp_mdlrec(&q, 1, 1, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(q.head, nullptr);
  dp_mdlrec(&q, 0, 0, st);
  EXPECT_EQ(st, 3);
  dp_mdlrec(&q, 0, -4, st);
  EXPECT_EQ(st, 3);
}

TEST_F(DpMdlRec, ARefusedNodeGivesTheQueueSoFar) {
  for (int i = 0; i < 4; ++i) add(2, 0, {0.0, 1.0, 1.0 * i, 0.0, 1.0});
  auto drain = [](SLLQUE& q) {
    std::vector<int32_t> r;
    while (q.head != nullptr) {
      SLLQEL* n = SLLREMHD(&q);
      r.push_back(n->id);
      gi_freep(n);
    }
    return r;
  };
  SLLQUE q;
  int32_t st = 0;
  dp_mdlrec(&q, 0, 1, st);
  const std::vector<int32_t> full = drain(q);
  ASSERT_GE(full.size(), 1u);
  int32_t refused = 0;
  for (int n = 0; n < 64; ++n) {
    arena_fail_after(n);
    dp_mdlrec(&q, 0, 1, st);
    arena_fail_after(-1);
    const std::vector<int32_t> got = drain(q);
    if (st == 0) {
      EXPECT_EQ(got, full);
      break;
    }
    ASSERT_EQ(st, 5) << n;
    ++refused;
    ASSERT_LT(got.size(), full.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), full.begin())) << n;
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
