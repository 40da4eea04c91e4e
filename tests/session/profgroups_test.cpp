/*
 * Feeds small hand-built profiles to the profile reader and checks which control-block words they
 * change. The first test is a table: a case holds the record bytes and a check function, and the
 * loop resets the global blocks, writes the profile, reads it and runs the check. Two more tests
 * go through profrd and read the values back through query functions. The last two call the range
 * checks and the text mask directly. Since the blocks are global, blkall has to run before a case
 * that relies on start values.
 */
#include "session/profgroups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/units.h"
#include "datatran/common/dtcom.h"
#include "display/dspstat.h"
#include "model/colrtab.h"
#include "profile_fixture.h"
#include "session/dminit.h"
#include "session/setupfile.h"
#include "ui/fldlay.h"

namespace {

// Takes the whole array, with its length deduced as N, so embedded NULs and trailing blanks take
// part in the comparison and no terminator is needed.
template <std::size_t N>
std::string fld(const char (&f)[N]) {
  return std::string(f, N);
}

// Cuts to n characters, then fills with blanks: "16" with n = 4 becomes "16" and two blanks.
std::string padded(const std::string& s, std::size_t n) {
  std::string r = s.substr(0, n);
  r.resize(n, ' ');
  return r;
}

// The check takes no arguments and reads the global blocks, so it is valid only between its own
// read and the next reset.
struct Case {
  const char* name;
  std::string bytes;
  std::function<void()> check;
};

}  // namespace

TEST_F(ProfileTest, GroupRulesBetweenTags) {
  const std::vector<Case> cases = {
      {"41 alone sets the view conversion and display flag, nothing of tag 4",
       rec(41, words({7, 9})),
       [] {
         EXPECT_EQ(bd_panel.vwconv[0], 7);
         EXPECT_EQ(bd_panel.dpflag, 9);
         // Still the start value, as no tag 4 was read.
         EXPECT_EQ(mf_ca.w[MF_CA_SIZELIM], 32000);
       }},
      {"4 without 41: offsets 16 and 20, and the model-file words",
       rec(4, words({3, 0, 4, 1, 11, 12, 20000, 2000})),
       [] {
         // The fifth and sixth words, at byte offsets 16 and 20, serve as view conversion and
         // display flag when tag 41 is absent.
         EXPECT_EQ(bd_panel.vwconv[0], 11);
         EXPECT_EQ(bd_panel.dpflag, 12);
         EXPECT_EQ(mf_ca.w[5], 3);
         EXPECT_EQ(mf_ca.w[6], 4);
         EXPECT_EQ(mf_ca.w[8], 1);
         EXPECT_EQ(mf_ca.w[MF_CA_SIZELIM], 20000);
         EXPECT_EQ(mf_ca.w[MF_CA_VERSION], 2000);
         EXPECT_EQ(mf_ca.w[12], 256);  // the compatibility word was rebuilt for mode 1
       }},
      {"41 wins over tag 4's older words",
       rec(4, words({3, 0, 4, 1, 11, 12, 20000, 2000})) + rec(41, words({7, 9})),
       [] {
         EXPECT_EQ(bd_panel.vwconv[0], 7);
         EXPECT_EQ(bd_panel.dpflag, 9);
         // Tag 41 overrides just those two words; the rest of tag 4 stays in force.
         EXPECT_EQ(mf_ca.w[MF_CA_SIZELIM], 20000);
       }},
      {"11 is read only with 4", rec(11, words({5, 0})), [] { EXPECT_EQ(mf_ca.w[10], 0); }},
      {"11 with 4", rec(4, words({1, 0, 1, 0, 0, 0, 32000, 2100})) + rec(11, words({5, 0})),
       [] { EXPECT_EQ(mf_ca.w[10], 5); }},
      {"23 without 66: source 5 gets switch 0, priority 5",
       rec(23, words({0, 9, 1, 8, 1, 7, 0, 6})),
       [] {
         // The record is four pairs of switch and priority: (0,9), (1,8), (1,7), (0,6). Switches
         // go to words 7 to 11 and priorities to 15 to 19, and the fifth source, which tag 23 does
         // not carry, gets 0 and 5.
         const int32_t sw[5] = {0, 1, 1, 0, 0}, pr[5] = {9, 8, 7, 6, 5};
         for (int k = 0; k < 5; ++k) {
           EXPECT_EQ(dspattr.w[7 + k], sw[k]);
           EXPECT_EQ(dspattr.w[15 + k], pr[k]);
         }
       }},
      {"66 wins over 23",
       rec(23, words({0, 9, 1, 8, 1, 7, 0, 6})) +
           rec(66, words({1, 1, 1, 2, 1, 3, 1, 4, 1, 6})),
       [] {
         // Words 11 and 19 belong to the fifth source, word 15 to the first. Priority 1 there
         // instead of 9 shows that nothing of tag 23 remained.
         EXPECT_EQ(dspattr.w[11], 1);
         EXPECT_EQ(dspattr.w[19], 6);
         EXPECT_EQ(dspattr.w[15], 1);
       }},
      {"19 without 18 leaves the notation", rec(19, cstr("8")),
       [] { EXPECT_EQ(fld(bd_draft.fifden), padded("16", 4)); }},
      {"18 blanks the absent marks", rec(18, words({1})) + rec(19, cstr("8")),
       [] {
         EXPECT_EQ(bd_draft.fifword, 1);
         // The NUL that ends the record text is stored too; blanks fill only what follows it.
         EXPECT_EQ(fld(bd_draft.fifden), std::string("8\0  ", 4));
         EXPECT_EQ(bd_draft.footmark, ' ');
         EXPECT_EQ(bd_draft.inchmark, ' ');
         EXPECT_EQ(bd_draft.fifsep, ' ');
       }},
      {"47 of 3 leaves the text mode", rec(47, words({3})),
       [] { EXPECT_EQ(ev_keyin.textmode, 1); }},
      {"47 of 2", rec(47, words({2})), [] { EXPECT_EQ(ev_keyin.textmode, 2); }},
      {"25's fifth word 248 leaves row 12's attribute value",
       rec(25, words({41, 42, 43, 44, 248, 46, 47, 48, 49})),
       [] {
         // 248 in the fifth word means "leave as it is", so the start value stays. The other eight
         // words are scattered over the block rather than stored in sequence, for example 47 goes
         // to i[2] and 46 to i[12].
         EXPECT_EQ(dm_def.text[11][0], 0xB000);
         EXPECT_EQ(dm_def.i[3], 41);
         EXPECT_EQ(dm_def.i[8], 44);
         EXPECT_EQ(dm_def.i[12], 46);
         EXPECT_EQ(dm_def.i[2], 47);
         EXPECT_EQ(dm_def.i[16], 48);
         EXPECT_EQ(dm_def.i[10], 49);
         EXPECT_EQ(dm_cur.i[3], 41);  // dminit 5 copied the defaults
       }},
      {"25's fifth word otherwise", rec(25, words({41, 42, 43, 44, 77, 46, 47, 48, 49})),
       [] {
         EXPECT_EQ(dm_def.text[11][0], 77);
         // The current set follows the defaults here as well.
         EXPECT_EQ(dm_cur.text[11][0], 77);
       }},
      {"44, 24 and 67 only with 25", rec(44, words({5})) + rec(67, words({6})),
       [] {
         // Both values stay at their start values because the group's leading tag is absent.
         EXPECT_EQ(dm_def.w[1], 0);
         EXPECT_EQ(dm_def.p0, 1);
       }},
      {"tag 1 as a lone NUL restores the standard directory",
       rec(1, cstr("/elsewhere")) + rec(1, std::string(1, '\0')),
       [] {
         // The later record of the same tag decides, so the directory given first is dropped.
         EXPECT_EQ(pf_store.stdflag, 1);
         EXPECT_NE(std::string(pf_dirs.mdldir).find("Drawings"), std::string::npos);
       }},
      {"tag 1 with a directory", rec(1, cstr("D:\\models")),
       [] {
         EXPECT_EQ(pf_store.stdflag, 0);
         EXPECT_EQ(std::string(pf_dirs.mdldir), "D:\\models");
         // The name has 9 characters, index 9 holds its NUL, and blanks follow from index 10 on.
         EXPECT_EQ(pf_dirs.mdldir[10], ' ');
       }},
      {"no 57 blanks the standard note path and name", rec(12, words({1})),
       [] {
         EXPECT_EQ(fld(bd_draft.stdpath), std::string(256, ' '));
         EXPECT_EQ(fld(bd_draft.stdnote), std::string(14, ' '));
       }},
      {"32 is read only with 31", rec(32, cstr("lib2")),
       [] { EXPECT_EQ(fld(bd_draft.stdlib), padded("stdlib", 14)); }},
      {"31 blanks an absent 32", rec(31, cstr("me")),
       [] {
         // Two characters, the NUL and 11 blanks make up the 14-character field.
         EXPECT_EQ(fld(bd_draft.libblank), std::string("me\0", 3) + std::string(11, ' '));
         EXPECT_EQ(fld(bd_draft.stdlib), std::string(14, ' '));
       }},
      {"16 gives the format model user 14 characters", rec(16, std::string(30, 'u')),
       [] {
         // The 30 characters are cut to 14 before the 256-character field is filled with blanks.
         EXPECT_EQ(fld(bd_draft.sysname), padded(std::string(14, 'u'), 256));
         EXPECT_EQ(fld(bd_draft.fmtname), std::string(14, ' '));
       }},
      {"69 after 5 divides by the new units",
       rec(5, dbl(25.4)) + rec(69, flt(12.7f)),
       [] {
         // The units of tag 5 must be in force before tag 69 is converted: 12.7 / 25.4 = 0.5. With
         // other units the stored distance would differ.
         EXPECT_DOUBLE_EQ(curupi(), 25.4);
         EXPECT_NEAR(bd_draft.regendist, 0.5f, 1e-6);
       }},
      {"59 is 1 only for 1", rec(59, words({5})), [] { EXPECT_EQ(dspstat.prof_disp[0], 0); }},
      {"9 in the display state's order", rec(9, flt(1) + flt(2) + flt(3) + flt(4)),
       [] {
         EXPECT_EQ(dspstat.pat_dash, 1.0f);
         EXPECT_EQ(dspstat.pat_gap, 2.0f);
         EXPECT_EQ(dspstat.pat_min, 3.0f);
         EXPECT_EQ(dspstat.arrow_len, 4.0f);
       }},
      {"35 only with 13, 40 only with 35",
       rec(35, words({1, 2, 3})) + rec(40, flt(2.5f)) + rec(61, words({9})),
       [] {
         // Tags 35, 40 and 61 are all present, yet without tag 13 none of them takes effect.
         EXPECT_EQ(DTCOM.txtsize[0], 0x3DF00043) << "the start value";
         EXPECT_EQ(DTCOM.popt61, 0);
         EXPECT_EQ(DTCOM.trtxth, 0.1640625);
       }},
      {"13 with 35 and 40", rec(13, words({4})) + rec(35, words({1, 2, 3})) + rec(40, flt(2.5f)),
       [] {
         EXPECT_EQ(DTCOM.popt13, 4);
         EXPECT_EQ(DTCOM.txtsize[2], 3);
         EXPECT_EQ(DTCOM.trtxth, 2.5);
       }},
      {"27, 28 and 54 only with 26", rec(28, flt(3.0f)) + rec(54, words({4})),
       [] {
         EXPECT_EQ(pf_store.ang28, 1.0f);
         EXPECT_EQ(pf_store.angw54, 0);
       }},
      {"27's angles rounded to the whole second",
       rec(26, dbl(1) + dbl(2) + dbl(3) + dbl(4) + dbl(5) + dbl(6) + dbl(7) + dbl(0.5)) +
           rec(27, words({10, 0, 3600, -1, 30, 0, 5, 6, 7, 8})),
       [] {
         // Seven of the eight doubles fill angd, and the last one becomes angle.
         EXPECT_EQ(pf_store.angd[6], 7.0);
         EXPECT_EQ(pf_store.angle, 0.5);
         EXPECT_EQ(pf_store.angdms[0][0], 11);  // 3600 seconds are one degree
         EXPECT_EQ(pf_store.angdms[0][1], 0);
         // The second triple, -1, 30, 0, needs no carry: the sign stays on the degrees and the
         // minutes stay positive.
         EXPECT_EQ(pf_store.angdms[1][0], -1);
         EXPECT_EQ(pf_store.angdms[1][1], 30);
         // The last four words of tag 27 follow the two angle triples, so 8 ends up in angw[3].
         EXPECT_EQ(pf_store.angw[3], 8);
       }},
      {"the list layout follows tag 2 and the permissions",
       rec(2, words({3, 2, 5, 12})) + rec(3, words({0600, 0700, 0710, 2, 1, 2})),
       [] {
         EXPECT_EQ(pf_store.listmode, -1);
         EXPECT_EQ(ut_fldlay.count, 2);
         EXPECT_EQ(ut_fldlay.first[1], 6);
         EXPECT_EQ(ut_fldlay.part[1], 15);
         // The permission words are written in octal; words 0 and 2 are the first and third values
         // of tag 3.
         EXPECT_EQ(ut_fldlay.words[0], 0600);
         EXPECT_EQ(ut_fldlay.words[2], 0710);
       }},
      {"tag 33 then no set-up file", rec(33, words({20, 2, 2, 2, 4})),
       [] {
         // The second and fifth words of tag 33 stay in effect as there is no set-up file to
         // replace them.
         EXPECT_EQ(setup_vals.trigger, 2);
         EXPECT_EQ(setup_vals.button4, 4);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The order matters: a reset after the read would wipe the result, and without a reset the
    // previous case's values would pass for start values.
    blkall();
    write_profile(c.bytes);
    int32_t st = -1;
    pf_read(st);
    EXPECT_EQ(st, 0);
    c.check();
  }
}

// Three tags are merged into one block: tag 7 fills words 0 to 3, tag 8 words 6, 9, 10 and 11, and
// tag 45 word 7. The remaining words are 0. The default set (1) and the current set (2) must
// agree.
TEST_F(ProfileTest, TextParametersReachBothSets) {
  write_profile(rec(7, words({1, 2, 3, 4})) + rec(8, words({7, 10, 11, 12})) + rec(45, words({8})) +
                rec(46, words({1})) + rec(55, words({3})));
  profrd();
  int32_t def[DT_PARMWORDS], cur[DT_PARMWORDS];
  dt_parmblk(1, def);
  dt_parmblk(2, cur);
  const int32_t want[DT_PARMWORDS] = {1, 2, 3, 4, 0, 0, 7, 8, 0, 10, 11, 12, 0, 0};
  for (int k = 0; k < DT_PARMWORDS; ++k) {
    EXPECT_EQ(def[k], want[k]) << k;
    EXPECT_EQ(cur[k], want[k]) << k;
  }
  EXPECT_EQ(txtparm.dflt8flag, 1);
  EXPECT_EQ(pf_getcrvopt(), 3);
}

// The setter and getter share one argument order, while the profile record has another. File 10,
// directories 20 and 30, mode 2, opens 40 and 50 therefore come back as 20, 30, 10, 40, 50, 2.
TEST_F(ProfileTest, DataManagementValuesInTheirExportOrder) {
  int32_t d1 = 1, d2 = 2, f = 3, o1 = 4, o2 = 5, mode = 7;
  stdmdf(&d1, &d2, &f, &o1, &o2, &mode);
  int32_t r[6];
  gtdmdf(&r[0], &r[1], &r[2], &r[3], &r[4], &r[5]);
  EXPECT_EQ(r[0], 1);
  EXPECT_EQ(r[2], 3);
  // The mode passed in was 7, and a value other than 2 is stored as 1.
  EXPECT_EQ(r[5], 1);  // only 2 switches on
  // Tag 3 keeps them as file, directory 1, directory 2, mode, open 1, open 2.
  write_profile(rec(3, words({10, 20, 30, 2, 40, 50})));
  profrd();
  gtdmdf(&r[0], &r[1], &r[2], &r[3], &r[4], &r[5]);
  const int32_t want[6] = {20, 30, 10, 40, 50, 2};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(r[k], want[k]) << k;
}

// A check returns 0 inside its range and 1 outside. NaN compares false with everything, so a test
// written as "below or above the limit" would let it through; these lines fix that it fails.
// Values on the limits, such as 120, 10.0 and 0.0005, count as inside.
TEST(ProfileRanges, EachFailsOutsideAndOnNaN) {
  const double nan = std::nan("");
  const float fnan = std::nanf("");
  EXPECT_EQ(pf_rngint120(0), 0);
  EXPECT_EQ(pf_rngint120(120), 0);
  EXPECT_EQ(pf_rngint120(121), 1);
  EXPECT_EQ(pf_rngint120(-1), 1);
  EXPECT_EQ(pf_rngdbl10(10.0), 0);
  EXPECT_EQ(pf_rngdbl10(10.5), 1);
  EXPECT_EQ(pf_rngdbl10(nan), 1);
  EXPECT_EQ(pf_rngdblpos(0.0), 0);
  EXPECT_EQ(pf_rngdblpos(-1e-9), 1);
  EXPECT_EQ(pf_rngdblpos(nan), 1);
  EXPECT_EQ(pf_rngblk49(1000.0), 0);
  EXPECT_EQ(pf_rngblk49(nan), 1);
  EXPECT_EQ(pf_rngaperture(1), 0);
  EXPECT_EQ(pf_rngaperture(33), 1);
  EXPECT_EQ(pf_rngangle(0.0005), 0);
  EXPECT_EQ(pf_rngangle(0.0004), 1);
  EXPECT_EQ(pf_rngangle(nan), 1);
  EXPECT_EQ(pf_rngfit(1000.0f), 0);
  EXPECT_EQ(pf_rngfit(999.0f), 1);
  EXPECT_EQ(pf_rngfit(fnan), 1);
  // Zero is outside here, unlike in pf_rngdblpos.
  EXPECT_EQ(pf_rngdisp(0.0f), 1);
  EXPECT_EQ(pf_rngdisp(fnan), 1);
  EXPECT_EQ(pf_rngbyte(255), 0);
  EXPECT_EQ(pf_rngbyte(256), 1);
  // pf_rngsizelim depends on the version word of the model-file block, so that block needs its
  // start value first. 60000 passes then, but not with version 2000, where 32000 is still accepted
  // and 4999 is too small.
  blkall();
  EXPECT_EQ(pf_rngsizelim(60000), 0);
  mf_ca.w[MF_CA_VERSION] = 2000;
  EXPECT_EQ(pf_rngsizelim(60000), 1);
  EXPECT_EQ(pf_rngsizelim(32000), 0);
  EXPECT_EQ(pf_rngsizelim(4999), 1);
}

TEST(ProfileMask, Block49MarksOnePosition) {
  blkall();
  char text[8];
  std::memcpy(text, "abcdefgh", 8);
  // The position is 1-based. Characters 4 to 6 are overwritten with 0, and the fifth becomes 1, so
  // "def" turns into "010".
  pf_store.blk49w[12] = 5;
  pf_blk49mask(text, 8);
  EXPECT_EQ(std::string(text, 8), "abc010gh");
  pf_store.blk49w[12] = 40;  // outside the text: nothing marked
  // Works on the result of the first call: the old mark is cleared to 0, and position 40 must not
  // be written because the buffer holds 8 characters.
  pf_blk49mask(text, 8);
  EXPECT_EQ(std::string(text, 8), "abc000gh");
}
