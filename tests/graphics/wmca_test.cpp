// Window-manager start-up, id pools and window records.
#include <cmath>
#include <cstring>
#include <functional>

#include "support/dump_text.h"
#include "wm_fixture.h"

namespace {

using WmStart = GiTest;
using WmPools = WmTest;
using WmWindows = WmTest;

// Each operation sits behind the same two-argument lambda, so one loop can seed the output and the
// status and check both afterwards. Operations without an integer output ignore the first
// argument, and those that answer a pointer check for null inside their own lambda, because the
// loop does not see the pointer.
TEST_F(WmStart, EveryOperationBeforeStartUpAnswers4AndLeavesItsArguments) {
  const float ll[3] = {0, 0, 0}, ur[3] = {1, 1, 1};
  WDO_REC dummy{};
  // Copies seven characters and the terminator. WMRTWB also answers 4 for a wrong insignia, so the
  // dummy carries the right one; otherwise its 4 would say nothing about start-up.
  std::memcpy(dummy.insig, "WDO_REC", 8);
  const std::vector<std::pair<const char*, std::function<void(int32_t&, int32_t&)>>> ops = {
      {"WMGTWB", [](int32_t&, int32_t& st) { EXPECT_EQ(WMGTWB(st), nullptr); }},
      {"WMRTWB", [&](int32_t&, int32_t& st) { WMRTWB(&dummy, st); }},
      {"WMDELWDO", [](int32_t&, int32_t& st) { WMDELWDO(1, st); }},
      {"WMSETWPV", [](int32_t&, int32_t& st) { WMSETWPV(1, 1, st); }},
      {"WMQCURWD", [](int32_t& out, int32_t& st) { WMQCURWD(out, st); }},
      {"WMLSTWDO",
       [](int32_t& out, int32_t& st) {
         int32_t ids[2];
         WMLSTWDO(2, out, ids, st);
       }},
      {"WMQVPID", [](int32_t& out, int32_t& st) { WMQVPID(1, out, st); }},
      {"WMQVPEXT",
       [](int32_t& out, int32_t& st) {
         float a[3], b[3];
         WMQVPEXT(1, a, b, out, st);
       }},
      {"WMQVW2D",
       [](int32_t& out, int32_t& st) {
         float v[6];
         int32_t p[2];
         WMQVW2D(1, 2, v, out, p, st);
       }},
      {"WMBNDVP", [](int32_t&, int32_t& st) { WMBNDVP(1, 1, 0, st); }},
      {"WMCRTWDO", [&](int32_t& out, int32_t& st) { WMCRTWDO(out, ll, ur, 1, st); }},
      {"WMCRTSGL", [&](int32_t& out, int32_t& st) { WMCRTSGL(out, ll, ur, 1, st); }},
      {"WMCRTCFG",
       [](int32_t& out, int32_t& st) {
         const int32_t ids[1] = {1};
         WMCRTCFG(out, 1, ids, st);
       }},
      {"WMGTIR", [](int32_t&, int32_t& st) { EXPECT_EQ(WMGTIR(st), nullptr); }},
      {"WMSETICN", [](int32_t&, int32_t& st) { WMSETICN(1, 1, 1, 0, 0, st); }},
      {"WMGTCB", [](int32_t&, int32_t& st) { EXPECT_EQ(WMGTCB(st), nullptr); }},
      {"WMQCFGPT",
       [](int32_t&, int32_t& st) {
         float a[2], b[2], c[2];
         WMQCFGPT(1, a, b, c, st);
       }},
      {"WMBNDVP2", [](int32_t&, int32_t& st) { WMBNDVP2(1, 1, 0, st); }},
      {"WMDELCFG", [](int32_t&, int32_t& st) { WMDELCFG(1, st); }},
      {"WMADDMDL", [](int32_t&, int32_t& st) { WMADDMDL(1, 5, dp_a, pp_x, st); }},
      {"WMPOSTRT", [](int32_t&, int32_t& st) { WMPOSTRT(1, 9, 0.5f, 5, dp_a, st); }},
      {"WMUNPOST", [](int32_t&, int32_t& st) { WMUNPOST(1, 9, 5, dp_a, st); }},
      {"WMQMDLWD",
       [](int32_t& out, int32_t& st) {
         int32_t ids[2];
         WMQMDLWD(5, dp_a, 2, out, ids, st);
       }},
      {"WMRMVMDL", [](int32_t&, int32_t& st) { WMRMVMDL(1, 5, dp_a, st); }},
      {"WMQMDLRC",
       [](int32_t& out, int32_t& st) {
         int32_t t[2];
         WM_DPFN d[2], p[2];
         WMQMDLRC(1, 1, 2, out, t, d, p, st);
       }},
      {"WMSETACT", [&](int32_t&, int32_t& st) { WMSETACT(&dummy, 1, st); }},
      {"wm_saveview", [&](int32_t&, int32_t& st) { wm_saveview(&dummy, st); }},
      {"wmdprq",
       [](int32_t&, int32_t& st) {
         int32_t w = 1, t = 5, c = 1;
         WM_DPFN r = dp_a;
         wmdprq(&w, &t, &r, &c, &st);
       }},
      {"wmupd", [](int32_t&, int32_t& st) { wmupd(&st); }},
  };
  for (const auto& [name, op] : ops) {
    // Neither seed is an expected answer: 777 betrays any write to the output, and -1 betrays an
    // operation that returns without setting its status.
    int32_t out = 777, st = -1;
    op(out, st);
    EXPECT_EQ(st, 4) << name;
    EXPECT_EQ(out, 777) << name;
  }
  // These four hand back the status as the function result, so they do not fit the table's
  // signature and are checked directly.
  EXPECT_EQ(wm_addicon(&dummy, 1), 4);
  EXPECT_EQ(wm_remicon(&dummy, 1), 4);
  EXPECT_EQ(wm_posticon(1, &dummy, nullptr), 4);
  EXPECT_EQ(WMLAYCFG(nullptr), 4);
}

TEST_F(WmStart, StartUpOnceThenRefused) {
  ASSERT_EQ(start_ws(), 0);
  int32_t st = -1;
  // GIINIT brings up the window manager as well: wm_ready() holds right after it, and the explicit
  // WMINIT below is already the second start, hence its status 4.
  GIINIT(1, st);
  ASSERT_EQ(st, 0);
  EXPECT_TRUE(wm_ready());
  EXPECT_EQ(gica.wmca, &wmca);
  WMINIT(1, st);
  EXPECT_EQ(st, 4);
  // Standard icons 7 .. 1 from the head, each with its own structure.
  std::vector<int32_t> types;
  // Walking from the head checks the order and the set of types together; a missing, doubled or
  // reordered icon changes the vector.
  for (SLLQEL* e = wmca.icnq.head; e != nullptr; e = e->next) types.push_back(e->id);
  EXPECT_EQ(types, (std::vector<int32_t>{7, 6, 5, 4, 3, 2, 1}));
}

TEST_F(WmStart, NoPaletteMarksTheAreaFailed) {
  // GICA never started: GIGETPAL answers 4.
  testing::internal::CaptureStderr();
  int32_t st = -1;
  WMINIT(1, st);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "WMINIT - no default palettes available\n");
  EXPECT_EQ(st, 4);
  // Masking with both bits and comparing with WM_FAILED alone demands that failed is set and ready
  // is clear.
  EXPECT_EQ(wmca.flags & (WM_READY | WM_FAILED), WM_FAILED);
  // The failed state lasts: another start is refused with the same 4 instead of being tried afresh
  // with a different answer.
  WMINIT(1, st);
  EXPECT_EQ(st, 4);
}

TEST_F(WmPools, WindowAndConfigurationPoolsDoNotGrow) {
  // The window and configuration pools have get and return routines of the same shape, so one loop
  // drives both and holds them to the same rules.
  struct Pool {
    int32_t size;
    int32_t (*get)(int32_t&, int32_t&);
    void (*ret)(const int32_t&, int32_t&);
  };
  for (const Pool& p : {Pool{WM_MAXWDO, WIDget, WIDret}, Pool{WM_MAXCFG, CIDget, CIDret}}) {
    int32_t id = 0, st = 0;
    // A fresh pool hands out its ids in ascending order from 1, and this loop takes them until
    // none is left.
    for (int32_t k = 1; k <= p.size; ++k) {
      p.get(id, st);
      ASSERT_EQ(st, 0);
      EXPECT_EQ(id, k);
    }
    int32_t keep = 555;
    // With the pool exhausted, get answers 100 and must not write the id, so the caller's 555
    // survives.
    p.get(keep, st);
    EXPECT_EQ(st, 100);
    EXPECT_EQ(keep, 555);
    // The first return of 17 is good, the second finds it already free and answers 4. Ids outside
    // 1 to size, tried below at both ends, answer 2 instead.
    p.ret(17, st);
    EXPECT_EQ(st, 0);
    p.ret(17, st);
    EXPECT_EQ(st, 4);
    for (int32_t bad : {0, p.size + 1}) {
      p.ret(bad, st);
      EXPECT_EQ(st, 2) << bad;
    }
    // 17 is the one free id at this point, so get has no other choice; a return that merely
    // answered 0 without freeing the id would show here.
    p.get(id, st);
    EXPECT_EQ(id, 17);
    for (int32_t k = 1; k <= p.size; ++k) p.ret(k, st);
  }
  int32_t st = 0;
  // Both pools are in use by now, so initialising them a second time is refused with 4 and must
  // not be relied on as a reset.
  WIDint(st);
  EXPECT_EQ(st, 4);
  CIDint(st);
  EXPECT_EQ(st, 4);
}

TEST_F(WmWindows, SixtyFifthWindowIsRefused) {
  std::vector<WDO_REC*> got;
  int32_t st = 0;
  // Takes all 64 window ids; WM_MAXWDO and this count have to agree for the next request to be the
  // refused one.
  for (int k = 0; k < 64; ++k) got.push_back(WMGTWB(st));
  testing::internal::CaptureStderr();
  EXPECT_EQ(WMGTWB(st), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "\nWMGTWB - no more window ids available\n");
  EXPECT_EQ(st, 100);
  // The id is copied out before the release, because the record must not be read once WMRTWB has
  // taken it back.
  const int32_t freed = got[9]->hdr.id;
  WMRTWB(got[9], st);
  EXPECT_EQ(st, 0);
  // The new record replaces the released pointer in the same slot, so the closing loop returns 64
  // live records and none of them twice.
  got[9] = WMGTWB(st);
  EXPECT_EQ(got[9]->hdr.id, freed);
  for (WDO_REC* w : got) WMRTWB(w, st);
}

TEST_F(WmWindows, NewWindowRecordHoldsTheDefaults) {
  int32_t st = -1;
  WDO_REC* w = WMGTWB(st);
  ASSERT_NE(w, nullptr);
  uint32_t bits = 0;
  // memcpy reads the float's bit pattern without breaking the aliasing rules. 0x49742406 is
  // 16000006 / 16 = 1000000.375, six steps of 1/16 above one million, so a default rounded to
  // 1000000 would fail.
  std::memcpy(&bits, &w->perspective_ref_pt[2], 4);
  EXPECT_EQ(bits, 0x49742406u);
  EXPECT_NE(w->perspective_ref_pt[2], 1000000.0f);
  // Integers and floats share one table as double, which holds int32_t and float values exactly,
  // so the comparison below can be for equality.
  const std::vector<std::pair<const char*, double>> table = {
      {"id", w->hdr.id},
      {"vwpt_id", w->vwpt_id},
      {"config_id", w->config_id},
      {"flags", w->flags},
      {"ur.x", w->vwpt_ur[0]},
      {"ur.z", w->vwpt_ur[2]},
      {"ll.x", w->vwpt_ll[0]},
      {"bdr", w->bdr_flag},
      {"bg_shield", w->bg_shield},
      {"bg_colori", w->bg_colori},
      {"hlsr", w->hlsr_flag},
      {"vsby", w->wdo_vsby},
      {"mode", w->mode},
      {"event_mask", w->event_mask},
      {"xy_clip", w->xy_clip},
      {"near_clip", w->near_clip},
      {"far_clip", w->far_clip},
      {"near_dist", w->near_clip_distance},
      {"far_dist", w->far_clip_distance},
      {"persp", w->perspective},
      {"scale", w->scale},
      {"icon_root", w->icon_root},
      {"or[5]", w->view_or_mx[5]},
      {"or[15]", w->view_or_mx[15]},
      {"or[1]", w->view_or_mx[1]},
      {"map[10]", w->view_mapping_mx[10]},
      {"parm", w->app_wdo_parm_size},
  };
  // Matched with the table by position: ten values in each of the first two rows and seven in the
  // last. A new field needs its value at the same index in both lists. For example, or[5] and
  // or[15] are 1 and or[1] is 0, as in a 4 x 4 identity with its diagonal at 0, 5, 10 and 15.
  const std::vector<double> want = {
      1, 0, 0, 1, 1, 1, 0, 1,     1,      static_cast<double>(wm_colr(wmca.defpal, 2)),
      0, 1, 1, 3, 1, 0, 0, 10000, -10000, 0,
      0, 0, 1, 1, 0, 1, 0};
  // Stops the test on a length mismatch, since the loop would otherwise read past the shorter
  // list.
  ASSERT_EQ(table.size(), want.size());
  for (std::size_t k = 0; k < table.size(); ++k)
    EXPECT_EQ(table[k].second, want[k]) << table[k].first;
  // Compares pointers: a new window refers to the area's default palette itself and not to a copy
  // of it.
  EXPECT_EQ(w->pal_p, wmca.defpal);
  EXPECT_EQ(w->icons.len, 0);
  EXPECT_EQ(w->models.head, nullptr);
  WMRTWB(w, st);
}

TEST_F(WmWindows, ReleaseCarriesOnAfterEachFailureAndReportsTheWorst) {
  int32_t id = window(0, 0, 0.5f, 0.5f);
  WDO_REC* w = wdo(id);
  int32_t st = 0;
  WMSETICN(id, 1, 1, 0, 0, st);
  ASSERT_EQ(st, 0);
  // WMRTWB is called directly here, so the record must leave the window queue first; otherwise the
  // queue would keep linking to a released record.
  DLLREMEL(&wmca.wdoq, &w->hdr);
  // Inject: the window id already free (4), a viewport that does not exist (3), an icon
  // root id already returned (4), an icon whose structure id was returned (4).
  WIDret(id, st);
  // The id is saved in a local, while the record keeps its stale viewport number. That is what
  // makes WMRTWB try to return the viewport again and get 3.
  const int32_t vp = w->vwpt_id;
  VMRTVP(vp, st);
  ASSERT_EQ(st, 0);
  VIDret(w->icon_root, st);
  // The cast relies on the list element lying at the start of the icon record, so a pointer to one
  // is a pointer to the other.
  auto* icn = reinterpret_cast<ICONREC*>(w->icons.head);
  VIDret(icn->str_id, st);
  // Gives the window a parameter block of its own, so that the release also runs with one
  // attached.
  w->app_wdo_parm_p = static_cast<int32_t*>(gi_getclrp(4, 4));
  w->app_wdo_parm_size = 4;
  // Makes the window current, so the release has to clear curwdo; the check below expects 0 even
  // though the other steps failed.
  wmca.curwdo = id;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  WMRTWB(w, st);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string out = testing::internal::GetCapturedStdout();
  // The steps yield 4, 3, 4 and 4. The later 3 does not overwrite the earlier 4, so the status is
  // the largest one and not the last.
  EXPECT_EQ(st, 4);
  EXPECT_EQ(wmca.curwdo, 0);
  // The text also fixes the order of release: window id, viewport, icon root, then the icons.
  // WMRTIR reports its own failure before WMRTWB reports the same icon.
  EXPECT_EQ(err,
            "\nWMRTWB - error returning wdo id, dar window rec\n"
            "\nWMRTWB - error returning viewport\n"
            "\nWMRTWB - error returning icon root, dar window rec\n"
            "\nWMRTIR - error returning str id, dar icon record\n"
            "\nWMRTWB - error returning icon rec, dar window rec\n");
  // A window dump (with its queues) after each of the four window failures, one icon dump.
  std::size_t n = 0;
  for (std::size_t at = out.find(" End of window record DAR dump"); at != std::string::npos;
       at = out.find(" End of window record DAR dump", at + 1))
    ++n;
  EXPECT_EQ(n, 4u);
  EXPECT_NE(out.find(" DARdump: Icon Record"), std::string::npos);
  // Nothing else leaked: the returned ids are taken again by nobody.
  const float ll[3] = {0, 0, 0}, ur[3] = {1, 1, 1};
  int32_t again = 0;
  WMCRTWDO(again, ll, ur, 1, st);
  EXPECT_EQ(st, 0);
  WMDELWDO(again, st);
  EXPECT_EQ(st, 0);
}

// Complements the test above, where the 4s hide the viewport's 3. With one fault per window, each
// step's own status and message can be seen, and step 0 is the control without a fault.
TEST_F(WmWindows, ReleaseWithOneFailureAtATime) {
  struct Case {
    int step;
    int32_t status;
    const char* err;
  };
  const Case cases[] = {
      {0, 0, ""},
      {1, 4, "\nWMRTWB - error returning wdo id, dar window rec\n"},
      {2, 3, "\nWMRTWB - error returning viewport\n"},
      {3, 4, "\nWMRTWB - error returning icon root, dar window rec\n"},
      {4, 4,
       "\nWMRTIR - error returning str id, dar icon record\n"
       "\nWMRTWB - error returning icon rec, dar window rec\n"},
  };
  for (const Case& c : cases) {
    const int32_t id = window(0, 0, 1, 1);
    WDO_REC* w = wdo(id);
    int32_t st = 0;
    WMSETICN(id, 1, 0, 0, 0, st);
    DLLREMEL(&wmca.wdoq, &w->hdr);
    if (c.step == 1) WIDret(id, st);
    if (c.step == 2) VMRTVP(w->vwpt_id, st);
    if (c.step == 3) VIDret(w->icon_root, st);
    // The icon's structure id is returned behind its back, which gives two messages for one fault:
    // one from the icon release and one from its caller.
    if (c.step == 4) VIDret(reinterpret_cast<ICONREC*>(w->icons.head)->str_id, st);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    WMRTWB(w, st);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.step;
    const std::string out = testing::internal::GetCapturedStdout();
    // A dump on standard output is expected exactly when something failed, so the control case
    // must print nothing at all.
    EXPECT_EQ(out.empty(), c.step == 0) << c.step;
    EXPECT_EQ(st, c.status) << c.step;
  }
}

TEST_F(WmWindows, WrongInsigniaIsLeftAlone) {
  // The record lives on the stack and zero-initialisation terminates the six copied characters.
  // WMRTWB has to stop at the insignia, because releasing this memory would be invalid.
  WDO_REC fake{};
  std::memcpy(fake.insig, "CONFIG", 6);
  int32_t st = 0;
  WMRTWB(&fake, st);
  EXPECT_EQ(st, 4);
}

TEST_F(WmWindows, QueriesAndSetters) {
  const int32_t a = window(0, 0, 0.5f, 1), b = window(0.5f, 0, 1, 1, 2);
  int32_t st = -1, count = -1, ids[4] = {};
  // No room with two windows present: the count is 0 and status 1 tells the caller that the list
  // was cut short.
  WMLSTWDO(0, count, ids, st);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(st, 1);
  WMLSTWDO(4, count, ids, st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(ids[0], b);  // new windows go to the head
  EXPECT_EQ(ids[1], a);
  int32_t vp = 0;
  WMQVPID(a, vp, st);
  EXPECT_EQ(vp, wdo(a)->vwpt_id);
  EXPECT_NE(vp, 0);
  // The 9s show which elements WMQVPEXT writes; for the 2-D window the third one must still be 9
  // afterwards.
  float ll[3] = {9, 9, 9}, ur[3] = {9, 9, 9};
  int32_t space = 0;
  WMQVPEXT(a, ll, ur, space, st);
  EXPECT_EQ(space, 1);
  EXPECT_EQ(ll[2], 9.0f);  // 2-D: two values only
  EXPECT_EQ(ur[0], 0.5f);
  WMQVPEXT(b, ll, ur, space, st);
  EXPECT_EQ(space, 2);
  EXPECT_EQ(ur[2], 1.0f);
  float view[6] = {7, 7, 7, 7, 7, 7};
  int32_t parms[4] = {};
  // Window b was created with space 2, so the 2-D view query refuses it with 3 and leaves the 7s
  // in place.
  WMQVW2D(b, 4, view, count, parms, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(view[0], 7.0f);
  WDO_REC* w = wdo(a);
  // Ten parameters against room for four: the query copies 100 to 103, answers status 1 and sets
  // count to the full 10, not to the number copied. A caller must therefore not loop up to count
  // over its own array.
  w->app_wdo_parm_size = 10;
  w->app_wdo_parm_p = static_cast<int32_t*>(gi_getclrp(10, 4));
  for (int k = 0; k < 10; ++k) w->app_wdo_parm_p[k] = 100 + k;
  w->scale = 2;
  w->wdo_width = 3;
  WMQVW2D(a, 4, view, count, parms, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(count, 10);
  EXPECT_EQ(parms[3], 103);
  EXPECT_EQ(view[0], 2.0f);
  EXPECT_EQ(view[4], 3.0f);
  WMSETWPV(a, 0, st);
  EXPECT_EQ(wdo(a)->flags & WDO_WPV, 0);
  // The switch takes 0 and 1; a value of 2 is refused with 3.
  WMSETWPV(a, 2, st);
  EXPECT_EQ(st, 3);
  // Two refusals with the same 3, first for a mode outside the range, then for a reference window
  // that does not exist.
  WMBNDVP(a, 5, 0, st);
  EXPECT_EQ(st, 3);
  WMBNDVP(a, 3, 99, st);
  EXPECT_EQ(st, 3);
  WMBNDVP(a, 3, b, st);
  EXPECT_EQ(st, 0);
  int32_t before = 0;
  // Mode 3 relative to b leaves b's viewport earlier in the order than a's, which the query
  // answers with 1.
  vm_qvporder(wdo(b)->vwpt_id, wdo(a)->vwpt_id, before, st);
  EXPECT_EQ(before, 1);
  // Both references point at the window about to go, so the deletion must reset them; a stale id
  // could later name another window, since ids are reused.
  wmca.curwdo = a;
  wmca.ovwdo = a;
  WMDELWDO(a, st);
  EXPECT_EQ(st, 0);
  int32_t cur = -1;
  WMQCURWD(cur, st);
  EXPECT_EQ(cur, 0);
  EXPECT_EQ(wmca.ovwdo, 0);
  WMDELWDO(a, st);
  EXPECT_EQ(st, 3);
}

TEST_F(WmWindows, CreationChecksItsArgumentsAndSingleWindowsHaveNoActiveIcon) {
  const float ll[3] = {0.5f, 0, 0}, ur[3] = {0.4f, 1, 1}, ok[3] = {1, 1, 1};
  int32_t id = -5, st = 0;
  // The lower x of 0.5 lies beyond the upper 0.4, so the box is inverted. The second call has a
  // good box but space 3, where 1 and 2 are the ones used. Both leave id at -5.
  WMCRTWDO(id, ll, ur, 1, st);
  EXPECT_EQ(st, 3);
  WMCRTWDO(id, ll, ok, 3, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(id, -5);
  wmca.flags |= WM_MULTI;
  WMCRTWDO(id, ll, ok, 1, st);
  ASSERT_EQ(st, 0);
  EXPECT_NE(SLLFIND(&wdo(id)->icons, ICN_ACTIVE), nullptr);
  int32_t single = 0;
  // WMCRTSGL gives no active icon although WM_MULTI is set, and the flag must still be set
  // afterwards for the windows created later.
  WMCRTSGL(single, ll, ok, 1, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(wdo(single)->icons.head, nullptr);
  EXPECT_NE(wmca.flags & WM_MULTI, 0);
  wmca.flags &= ~WM_MULTI;
  // The 2-D window carries 3 x 3 identities in its first nine values.
  EXPECT_EQ(wdo(single)->view_or_mx[4], 1.0f);
  EXPECT_EQ(wdo(single)->view_or_mx[8], 1.0f);
  EXPECT_EQ(wdo(single)->view_or_mx[5], 0.0f);
}

TEST_F(WmWindows, ReleasedViewportIsReset) {
  const int32_t a = window(0, 0, 1, 1);
  const int32_t vp = wdo(a)->vwpt_id;
  int32_t st = 0;
  VMRTVP(vp, st);
  EXPECT_EQ(st, 0);
  // The record must forget the viewport that was returned by hand, or deleting the window would
  // return it a second time and fail.
  wdo(a)->vwpt_id = 0;
  VMRTVP(vp, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(phstat.modmode, 0);
}

}  // namespace
