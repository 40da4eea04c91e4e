// Window icons, the icon root and the ACTIVE icon.
#include <cmath>

#include "support/tempdir.h"
#include "ui/cstab.h"
#include "ui/cvmap.h"
#include "ui/msgcat.h"
#include "wm_fixture.h"

namespace {

using WmIcons = WmTest;

// Takes every free structure id, the pool held at its present size.
std::vector<int32_t> take_all_ids() {
  // With the cap at the current size a request cannot enlarge the pool, so the loop below ends
  // once the free ids run out. The cap stays on after the return, so the caller has to hand the
  // vector to give_back.
  gica.vidpool->maxbits = gica.vidpool->nbits;
  std::vector<int32_t> taken;
  int32_t sid = 0, st = 0;
  while (VIDget(sid, st) == 0) taken.push_back(sid);
  return taken;
}
void give_back(const std::vector<int32_t>& taken) {
  int32_t st = 0;
  for (int32_t t : taken) VIDret(t, st);
  gica.vidpool->maxbits = 0xFFFFFF;
}

ICONREC* std_icon(int32_t type) {
  // The key of a list node is the icon type. The cast treats the node as the head of an ICONREC,
  // so the record has to begin with its list link. The result is null when no record has that
  // type, and it still belongs to the list in wmca.icnq.
  return reinterpret_cast<ICONREC*>(SLLFIND(&wmca.icnq, type));
}

// Root elements as short names: G global, L local, N names, "1"/"2" labels, P<type> pick id
// followed by its execute.
std::vector<std::string> root_elems(int32_t root) {
  std::vector<std::string> r;
  // Element positions count from 1. The inquiry sets err once k passes the last element, and that
  // is the loop's exit.
  for (int32_t k = 1;; ++k) {
    int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
    pqets(&root, &k, &err, &type, &il, &rl, &sl);
    if (err != 0) break;
    int32_t ia[4] = {}, lstr[1] = {};
    float ra[20] = {};
    char str[4] = {};
    const int32_t iil = 4, irl = 20, isl = 4;
    int32_t il2 = 0, rl2 = 0, sl2 = 0;
    pqeco(&root, &k, &iil, &irl, &isl, &err, &il2, ia, &rl2, ra, &sl2, lstr, str);
    switch (type) {
      case PHIGS_EL_GLOBAL_TRAN3:
        r.push_back("G");
        break;
      case PHIGS_EL_LOCAL_TRAN3:
        r.push_back("L");
        break;
      case PHIGS_EL_ADD_NAMES:
        r.push_back("N");
        break;
      case PHIGS_EL_LABEL:
        r.push_back(std::to_string(ia[0]));
        break;
      case PHIGS_EL_PICK_ID:
        r.push_back("P" + std::to_string(ia[0]));
        break;
      case PHIGS_EL_EXEC_STRUCT:
        // An execute adds to the entry before it, so r must not be empty here. Pick id 2 followed
        // by an execute gives "P2x", while a pick id that lost its execute would show as "P2".
        r.back() += "x";
        break;
      default:
        r.push_back("?" + std::to_string(type));
        break;
    }
  }
  return r;
}

TEST_F(WmIcons, StandardStructuresFollowTheDrawingTable) {
  const std::vector<int32_t> head = {PHIGS_EL_EDGE_COLR_IND, PHIGS_EL_INT_COLR_IND,
                                     PHIGS_EL_EDGETYPE,      PHIGS_EL_EDGE_FLAG,
                                     PHIGS_EL_INT_STYLE,     PHIGS_EL_LINETYPE};
  const int32_t L = PHIGS_EL_LINE_COLR_IND, M = PHIGS_EL_LOCAL_TRAN3, S = PHIGS_EL_FILL_AREA_SET,
                P = PHIGS_EL_POLYLINE;
  const std::vector<std::vector<int32_t>> body = {
      {L, M, S, P, P, P, P, P, P},
      {L, M, S, P, P},
      {L, M, S, PHIGS_EL_INT_COLR_IND, PHIGS_EL_FILL_AREA, P, PHIGS_EL_X_CIRCLE},
      {L, M, S, PHIGS_EL_INT_COLR_IND, PHIGS_EL_FILL_AREA, P, PHIGS_EL_X_CIRCLE},
      {PHIGS_EL_TEXT_COLR_IND, PHIGS_EL_ANNO_CHAR_HT, PHIGS_EL_ANNO_ALIGN, L, M, PHIGS_EL_POLYLINE3,
       PHIGS_EL_ANNO_TEXT_REL3, PHIGS_EL_POLYLINE3, PHIGS_EL_ANNO_TEXT_REL3, PHIGS_EL_POLYLINE3,
       PHIGS_EL_ANNO_TEXT_REL3},
      {PHIGS_EL_TEXT_COLR_IND, PHIGS_EL_ANNO_CHAR_HT, PHIGS_EL_ANNO_ALIGN, L, M, P,
       PHIGS_EL_X_ANNO_TEXT16, PHIGS_EL_X_ANNO_TEXT16},
      {L, M, S},
  };
  const float size[7] = {0.03f, 0.03f, 0.03f, 0.03f, 0.07f, 0.07f, 0.02f};
  for (int32_t type = 1; type <= 7; ++type) {
    ICONREC* icn = std_icon(type);
    ASSERT_NE(icn, nullptr);
    std::vector<int32_t> want = head;
    // Row type - 1 belongs to the type, since types count from 1 and rows from 0. Type 7 gives the
    // six head elements and then L, M, S, nine in all.
    want.insert(want.end(), body[type - 1].begin(), body[type - 1].end());
    EXPECT_EQ(elem_types(icn->str_id), want) << type;
    EXPECT_EQ(icn->icon_size[0], size[type - 1]) << type;
    EXPECT_EQ(icn->mdl_mx[0], size[type - 1]) << type;
    EXPECT_EQ(icn->mdl_mx[15], 1.0f) << type;
    EXPECT_EQ((icn->flags & 4) != 0, type == 5 || type == 6) << type;
  }
}

TEST_F(WmIcons, HangPointsOfEveryType) {
  struct Case {
    int32_t type;
    float x, y, z;
  };
  // Viewport (0.5, 0, 0.2)-(1, 0.5, 0.6), icon size (0.03, 0.04, 0.05).
  const Case cases[] = {
      {1, 0.515f, 0.02f, 0.4f}, {2, 0.985f, 0.02f, 0.4f}, {3, 0.985f, 0.48f, 0.4f},
      {4, 0.985f, 0.48f, 0.4f}, {5, 0.97f, 0.46f, 0.55f}, {6, 0.97f, 0.46f, 0.55f},
      {7, 0.0f, 0.0f, 0.0f},    {8, 0.515f, 0.48f, 0.4f}, {9, 0.0f, 0.0f, 0.0f}};
  // Type 1 hangs half an icon inside the lower left corner: x = 0.5 + 0.03 / 2 = 0.515, y = 0 +
  // 0.04 / 2 = 0.02, z midway at 0.4. Types 5 and 6 stay a full icon inside the upper right
  // corner: 1 - 0.03 = 0.97, 0.5 - 0.04 = 0.46, 0.6 - 0.05 = 0.55.
  for (const Case& c : cases) {
    // Types 7 and 9 expect zeros, so the start value of -1 shows that wm_hangpt wrote them.
    float r[3] = {-1, -1, -1};
    wm_hangpt(r, 0.5f, 0.0f, 0.2f, 1.0f, 0.5f, 0.6f, c.type, 0.03f, 0.04f, 0.05f);
    EXPECT_NEAR(r[0], c.x, 1e-6) << c.type;
    EXPECT_NEAR(r[1], c.y, 1e-6) << c.type;
    EXPECT_NEAR(r[2], c.z, 1e-6) << c.type;
  }
}

TEST_F(WmIcons, SetIconsOverItsArguments) {
  const int32_t id = window(0, 0, 1, 1);
  struct Case {
    int32_t move, size, see, scroll, status;
    bool has_move, has_size;
    int32_t flags;
  };
  // The rows run in order on one window, so each starts from the state the row before left. Row 2
  // sets WDO_STRETCH with size 2 and row 3 drops it again with size 1; the four refused rows must
  // then still show row 3's icons and flags.
  const Case cases[] = {
      {1, 0, 0, 0, 0, true, false, WDO_MOVE},
      {1, 2, 0, 0, 0, true, true, WDO_MOVE | WDO_WDOSZ | WDO_STRETCH},
      {1, 1, 1, 0, 0, true, true, WDO_MOVE | WDO_WDOSZ},
      {0, 1, 0, 1, 3, true, true, WDO_MOVE | WDO_WDOSZ},  // scroll refused, nothing changes
      {2, 1, 0, 0, 3, true, true, WDO_MOVE | WDO_WDOSZ},
      {0, 3, 0, 0, 3, true, true, WDO_MOVE | WDO_WDOSZ},
      {1, 1, 2, 0, 3, true, true, WDO_MOVE | WDO_WDOSZ},
      {0, 0, 0, 0, 0, false, false, 0},
  };
  for (const Case& c : cases) {
    int32_t st = -1;
    WMSETICN(id, c.move, c.size, c.see, c.scroll, st);
    EXPECT_EQ(st, c.status) << c.move << c.size;
    WDO_REC* w = wdo(id);
    EXPECT_EQ(SLLFIND(&w->icons, ICN_MOVE) != nullptr, c.has_move) << c.move << c.size;
    EXPECT_EQ(SLLFIND(&w->icons, ICN_SIZE) != nullptr, c.has_size) << c.move << c.size;
    EXPECT_EQ(w->flags & (WDO_MOVE | WDO_WDOSZ | WDO_STRETCH), c.flags) << c.move << c.size;
  }
  // The root stays, empty of icons, and posted.
  ASSERT_NE(wdo(id)->icon_root, 0);
  // The two labels mark off the slot that the move and size icons go into, so they outlive the
  // icons.
  EXPECT_EQ(root_elems(wdo(id)->icon_root), (std::vector<std::string>{"G", "L", "N", "1", "2"}));
  int32_t st = 0;
  WMSETICN(99, 1, 1, 0, 0, st);
  EXPECT_EQ(st, 3);
  // A nonzero config_id makes the window refuse icons even with arguments that are valid on their
  // own.
  wdo(id)->config_id = 3;
  WMSETICN(id, 1, 1, 0, 0, st);
  EXPECT_EQ(st, 3);
  wdo(id)->config_id = 0;
}

TEST_F(WmIcons, FailingAddLeavesFlagsAndTheStandardStructure) {
  const int32_t id = window(0, 0, 1, 1);
  // Take every structure id: the add cannot get one for the icon's own structure.
  std::vector<int32_t> taken = take_all_ids();
  int32_t st = 0;
  WMSETICN(id, 1, 2, 0, 0, st);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(wdo(id)->flags & (WDO_MOVE | WDO_WDOSZ | WDO_STRETCH), 0);
  EXPECT_EQ(wdo(id)->icons.head, nullptr);
  give_back(taken);
  // The standard structures are intact and still own their ids (the leak check says so too).
  const int32_t stdid = std_icon(ICN_MOVE)->str_id;
  int32_t err = 0, stat = 0;
  pqstst(&stdid, &err, &stat);
  // 2 is the PHIGS answer for a structure that exists and is not empty, so undoing the failed add
  // did not delete or clear the shared one.
  EXPECT_EQ(stat, 2);
  // Now it works.
  WMSETICN(id, 1, 2, 0, 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(wdo(id)->flags & (WDO_MOVE | WDO_WDOSZ | WDO_STRETCH),
            WDO_MOVE | WDO_WDOSZ | WDO_STRETCH);
}

TEST_F(WmIcons, FailingRootLeavesTheStandardStructure) {
  const int32_t id = window(0, 0, 1, 1);
  // One id left: the icon's structure takes it, the new root finds none.
  std::vector<int32_t> taken = take_all_ids();
  int32_t st = 0;
  // Returning the last id leaves exactly one free under the cap. It must also leave the vector, or
  // give_back would return it a second time.
  VIDret(taken.back(), st);
  taken.pop_back();
  EXPECT_EQ(wm_addicon(wdo(id), ICN_MOVE), 100);
  EXPECT_EQ(wdo(id)->icon_root, 0);
  EXPECT_EQ(wdo(id)->icons.head, nullptr);
  give_back(taken);
  const int32_t stdid = std_icon(ICN_MOVE)->str_id;
  int32_t err = 0, stat = 0;
  pqstst(&stdid, &err, &stat);
  EXPECT_EQ(stat, 2);
}

TEST_F(WmIcons, AddedIconHangsAndExecutesTheStandardStructure) {
  const float ll[3] = {0.5f, 0.0f, 0.2f}, ur[3] = {1.0f, 0.5f, 0.6f};
  int32_t id = 0, st = 0;
  WMCRTWDO(id, ll, ur, 1, st);
  ASSERT_EQ(wm_addicon(wdo(id), ICN_MOVE), 0);
  auto* icn = reinterpret_cast<ICONREC*>(wdo(id)->icons.head);
  // Half of the 0.03 icon inside the lower left corner: 0.5 + 0.015 and 0 + 0.015.
  EXPECT_NEAR(icn->hang_pt[0], 0.515f, 1e-6);
  EXPECT_NEAR(icn->hang_pt[1], 0.015f, 1e-6);
  EXPECT_NEAR(icn->hang_pt[2], 0.5f, 1e-6);  // a 2-D window keeps the template's z 0 to 1
  EXPECT_NE(icn->str_id, std_icon(ICN_MOVE)->str_id);
  EXPECT_EQ(elem_types(icn->str_id),
            (std::vector<int32_t>{PHIGS_EL_LOCAL_TRAN3, PHIGS_EL_EXEC_STRUCT}));
  // The matrix is stored by rows, so element 3 is the x translation and equals hang_pt[0].
  EXPECT_NEAR(icn->mdl_mx[3], 0.515f, 1e-6);
  // The root is posted in the window's view.
  const int32_t wk = 1, n = 8, vp = wdo(id)->vwpt_id;
  int32_t err = 0, count = 0, list[8] = {};
  pxqpostv(&wk, &vp, &n, &err, &count, list);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(list[0], wdo(id)->icon_root);
  EXPECT_EQ(wm_remicon(wdo(id), ICN_SIZE), 4);
}

TEST_F(WmIcons, RootElementsAfterAddsAndRemovesInEveryOrder) {
  const int32_t id = window(0, 0, 0.5f, 0.5f);
  WDO_REC* w = wdo(id);
  // The drag icon first still ends up after label 2.
  ASSERT_EQ(wm_addcfgicn(w, ICN_CFGDRAG, 0.5f, 0.5f), 0);
  ASSERT_EQ(wm_addicon(w, ICN_MOVE), 0);
  ASSERT_EQ(wm_addicon(w, ICN_SIZE), 0);
  // Pick ids are the icon types. A new icon goes right behind label 1, so size, added last,
  // precedes move; the drag icon goes behind label 2.
  EXPECT_EQ(root_elems(w->icon_root),
            (std::vector<std::string>{"G", "L", "N", "1", "P2x", "P1x", "2", "P7x"}));
  ASSERT_EQ(wm_remicon(w, ICN_MOVE), 0);
  EXPECT_EQ(root_elems(w->icon_root),
            (std::vector<std::string>{"G", "L", "N", "1", "P2x", "2", "P7x"}));
  ASSERT_EQ(wm_remicon(w, ICN_CFGDRAG), 0);
  ASSERT_EQ(wm_addicon(w, ICN_MOVE), 0);
  EXPECT_EQ(root_elems(w->icon_root),
            (std::vector<std::string>{"G", "L", "N", "1", "P1x", "P2x", "2"}));
  ASSERT_EQ(wm_remicon(w, ICN_SIZE), 0);
  ASSERT_EQ(wm_remicon(w, ICN_MOVE), 0);
  EXPECT_EQ(root_elems(w->icon_root), (std::vector<std::string>{"G", "L", "N", "1", "2"}));
  // A 3-D window's root has no local scale.
  const int32_t d3 = window(0.5f, 0.5f, 1, 1, 2);
  ASSERT_EQ(wm_addicon(wdo(d3), ICN_VWOR3D), 0);
  EXPECT_EQ(root_elems(wdo(d3)->icon_root), (std::vector<std::string>{"G", "N", "1", "P5x", "2"}));
}

TEST_F(WmIcons, RemovingAnIconAbsentFromTheRootChangesNothingThere) {
  const int32_t id = window(0, 0, 1, 1);
  WDO_REC* w = wdo(id);
  ASSERT_EQ(wm_addicon(w, ICN_MOVE), 0);
  // Operation 2 takes the icon's pick id and execute out of the root but leaves its record in
  // w->icons, the state the removal below has to cope with.
  ASSERT_EQ(wm_posticon(2, w, reinterpret_cast<ICONREC*>(w->icons.head)), 0);
  const std::vector<std::string> before = root_elems(w->icon_root);
  EXPECT_EQ(before, (std::vector<std::string>{"G", "L", "N", "1", "2"}));
  // Its pick id is gone from the root: a second removal must not delete the global matrix.
  EXPECT_EQ(wm_remicon(w, ICN_MOVE), 0);
  EXPECT_EQ(root_elems(w->icon_root), before);
  EXPECT_EQ(w->icons.head, nullptr);
}

TEST_F(WmIcons, ActiveIconOfCurrentAndOtherWindows) {
  // The icon texts are messages 3037 and 3038 of the shipped catalogues.
  EnvGuard root_env{"ZLD_ROOT"};
  TempDir work;
  load_catalogues(root_env, work.path);
  int32_t closed = 0;
  cs_closecv(0, 0, closed);  // the texts are read; the converters are not needed again
  const int32_t a = window(0, 0, 0.5f, 0.5f), b = window(0.5f, 0.5f, 1, 1, 2);
  wmca.curwdo = a;
  int32_t st = -1;
  ASSERT_EQ(wm_addcfgicn(wdo(a), ICN_CFGDRAG, 0.5f, 0.5f), 0);
  WMSETACT(wdo(a), 1, st);
  EXPECT_EQ(st, 0);
  WMSETACT(wdo(b), 1, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(root_elems(wdo(a)->icon_root),
            (std::vector<std::string>{"G", "L", "N", "1", "P8x", "2", "P7x"}));
  struct Case {
    int32_t wdoid;
    int32_t interior, text;
    uint16_t label;
  };
  // Window a is the current one and b is not, so the two expect different interior colours; label
  // is the first character of the icon's text.
  for (const Case& c : {Case{a, 5, 6, '2'}, Case{b, 8, 2, '3'}}) {
    auto* icn = reinterpret_cast<ICONREC*>(SLLFIND(&wdo(c.wdoid)->icons, ICN_ACTIVE));
    ASSERT_NE(icn, nullptr);
    // ACTIVE hangs half an icon inside the upper left corner: for window a that is x = 0 + 0.015
    // and y = 0.5 - 0.015 = 0.485.
    EXPECT_NEAR(icn->hang_pt[0], wdo(c.wdoid)->vwpt_ll[0] + 0.015f, 1e-6);
    EXPECT_NEAR(icn->hang_pt[1], wdo(c.wdoid)->vwpt_ur[1] - 0.015f, 1e-6);
    const std::vector<int32_t> types = elem_types(icn->str_id);
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(types.front(), PHIGS_EL_LOCAL_TRAN3);
    EXPECT_EQ(types.back(), PHIGS_EL_X_TEXT16);
    int32_t sid = icn->str_id, k = 2, err = 0, il = 0, rl = 0, sl = 0, ia[8] = {}, lstr[1] = {};
    float ra[8] = {};
    char str[4] = {};
    const int32_t iil = 8, irl = 8, isl = 4;
    pqeco(&sid, &k, &iil, &irl, &isl, &err, &il, ia, &rl, ra, &sl, lstr, str);
    EXPECT_EQ(ia[0], gi_mapcolr(wm_colr(wmca.defpal, c.interior)));
    // Positions count from 1, so the size of the list is the position of the last element, the
    // 16-bit text. Its characters come back as integers, and il is checked before ia[0] is
    // compared.
    k = static_cast<int32_t>(types.size());
    pqeco(&sid, &k, &iil, &irl, &isl, &err, &il, ia, &rl, ra, &sl, lstr, str);
    ASSERT_GE(il, 1);
    EXPECT_EQ(ia[0], c.label);
  }
  WMSETACT(wdo(a), 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(root_elems(wdo(a)->icon_root),
            (std::vector<std::string>{"G", "L", "N", "1", "2", "P7x"}));
  // The icon is already gone, so switching it off again reports 4, as wm_remicon does for an
  // absent icon.
  WMSETACT(wdo(a), 0, st);
  EXPECT_EQ(st, 4);
}

}  // namespace
