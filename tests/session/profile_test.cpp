/*
 * Checks how the profile file is read into and written from the shared areas. A test either fills
 * those areas and has pf_write make the file, or builds the bytes with rec and reads them through
 * profrd, pf_read or pf_getrec. The areas are global, so blkall must put them back to their start
 * values before a second read; otherwise leftovers from the first could pass as values read. The
 * paths come from the ZLD_ROOT value that the fixture sets, which keeps all files in its temporary
 * folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/units.h"
#include "datatran/common/dtcom.h"
#include "display/dspstat.h"
#include "model/colrtab.h"
#include "modelfile/symbols/mfmember.h"
#include "modelfile/io/mfwrite.h"
#include "profile_fixture.h"
#include "regen/afca.h"
#include "session/dminit.h"
#include "session/fkbox.h"
#include "session/popup.h"
#include "session/profgroups.h"
#include "session/setupfile.h"

namespace {

// Takes the whole array, blanks and NULs included, so fields without a terminator can be compared
// over their full width.
template <std::size_t N>
std::string fld(const char (&f)[N]) {
  return std::string(f, N);
}

// Cuts to n first and then fills with blanks, so the result has exactly n characters: "abc" with n
// = 14 gives abc and 11 blanks.
std::string padded(const std::string& s, std::size_t n) {
  std::string r = s.substr(0, n);
  r.resize(n, ' ');
  return r;
}

// Blanks the field, then copies the text with its NUL if both fit. "32" needs 3 bytes with its
// NUL; a text of N characters or more fills the field and leaves no NUL, so such a field must not
// be read as a C string.
template <std::size_t N>
void setf(char (&f)[N], const char* s) {
  std::memset(f, ' ', N);
  std::memcpy(f, s, std::strlen(s) + 1 <= N ? std::strlen(s) + 1 : N);
}

// Every setting that the profile carries set to a value of its own.
void set_distinct() {
  // The units are set to 2 because the start value is 1; the round trip can then tell a unit that
  // was read from one that was merely reset.
  double two = 2.0;
  chunit(&two);
  // The counter hands out a new number at each use, so two words exchanged between writing and
  // reading would change the second file.
  int32_t n = 100;
  PF_STORE& s = pf_store;
  s.stdflag = 0;
  setf(pf_dirs.mdldir, "C:\\work\\models");
  s.listmode = 1;
  s.nfields = 3;
  for (int k = 0; k < 3; ++k) s.widths[k] = 7 + k;
  // The sum of the three widths above, 7 + 8 + 9.
  s.totalwidth = 24;
  int32_t d1 = 0700, d2 = 0750, f = 0640, o1 = 3, o2 = 64, mode = 2;
  stdmdf(&d1, &d2, &f, &o1, &o2, &mode);
  setf(bd_draft.stdpath, "/srv/notes");
  setf(bd_draft.stdnote, "note1");
  setf(bd_draft.libblank, "libuser");
  setf(bd_draft.stdlib, "libname");
  setf(bd_draft.sysname, "fmtuser");
  setf(bd_draft.fmtname, "fmtname");
  pf_colrmodel.ask = 1;
  setf(s.colrname1, "colr1");
  setf(s.colrname2, "colr2");
  setf(pf_colrmodel.name, "/srv/colours");
  // A first argument of 1 stores the limit; the round-trip test calls with 0 to fetch it.
  int32_t warm = 15;
  ws_wrmlimit(1, warm);
  mf_ownstamp = n++;
  s.dmword65 = n++;
  bd_panel.dpflag = n++;
  for (int32_t& w : bd_panel.vwconv) w = n++;
  for (int k = 0; k < 5; ++k) {
    dspattr.w[7 + k] = n++;
    dspattr.w[15 + k] = n++;
  }
  for (int k = 0; k < 6; ++k) dspattr.w[k] = n++;
  pf_settxtopt(n++);
  mf_ca.w[5] = n++;
  mf_ca.w[6] = n++;
  mf_ca.w[8] = 2;
  mf_ca.w[MF_CA_SIZELIM] = 40000;
  mf_ca.w[MF_CA_VERSION] = 2200;
  mf_ca.w[10] = n++;
  dm_def.i[9] = 3022;
  // The list counts from 1, hence k - 1: the 4 sets i[3]. Item 10, which is i[9], is absent
  // because it has just been given 3022.
  for (int k : {4, 5, 6, 9, 13, 3, 17, 11}) dm_def.i[k - 1] = n++;
  dm_def.text[11][0] = 0x1234;
  dm_def.w[1] = n++;
  dm_def.p0 = n++;
  for (int k : {1, 2, 3, 11, 12, 13, 15}) dm_def.d[k - 1] = 0.5 * k;
  int32_t blk[DT_PARMWORDS];
  for (int k = 0; k < DT_PARMWORDS; ++k) blk[k] = n++;
  // This word is kept in pf_store as well as in the block, so both places must get the same
  // number.
  s.txtword8 = blk[7];
  dt_parmblk(3, blk);
  dt_parmblk(0, blk);
  txtparm.dflt8flag = n++;
  ev_keyin.textmode = 2;
  s.crvopt = n++;
  dspstat.pat_dash = 1.5f;
  dspstat.pat_min = 2.5f;
  dspstat.pat_gap = 3.5f;
  dspstat.arrow_len = 4.5f;
  dspstat.prof_tol[0] = 0.25;
  dspstat.prof_tol[1] = 0.75;
  for (int k = 1; k <= 3; ++k) bd_draft.dspstate[k] = n++;
  const int32_t pair[2] = {n, n + 1};
  // The pair used n and n + 1 without moving the counter; without this step the next setting would
  // repeat the first of them.
  n += 2;
  pf_setdspopt(pair);
  s.angw63 = n++;
  // Four characters without a NUL, which is why the round-trip test compares them with memcmp.
  std::memcpy(bd_version.wkid, "WK01", 4);
  DTCOM.popt13 = n++;
  for (int32_t& w : DTCOM.txtsize) w = n++;
  for (int32_t& w : DTCOM.popt48) w = n++;
  DTCOM.popt61 = n++;
  DTCOM.trtxth = 0.125;
  fkb_tab.startbox = 2;
  bd_draft.fifword = 1;
  setf(bd_draft.fifden, "32");
  bd_draft.footmark = 'f';
  bd_draft.inchmark = 'i';
  bd_draft.fifsep = '/';
  s.fitfac = 4.0f;
  // Has to be the reciprocal of fitfac, since reading tag 52 derives one from the other.
  s.fitrecip = 0.25f;
  for (int c = 1; c <= 7; ++c)
    for (int k = 0; k < 3; ++k) colrtab.fixed[c][k] = 0.125f * static_cast<float>(c + k);
  dspstat.prof_disp[0] = 1;
  dspstat.prof_disp[1] = n++;
  dspstat.prof_disp[2] = n++;
  dspstat.axis_label = n++;
  bd_draft.regendist = 0.75f;
  for (int k = 0; k < 7; ++k) s.angd[k] = 0.25 * (k + 1);
  s.angle = 0.5;
  const int32_t dms[2][3] = {{10, 20, 30}, {-5, 6, 7}};
  std::memcpy(s.angdms, dms, sizeof dms);
  for (int32_t& w : s.angw) w = n++;
  s.ang28 = 2.5f;
  s.angw54 = n++;
  for (int32_t& w : s.blk29) w = n++;
  for (int32_t& w : s.blk49w) w = n++;
  s.blk49len = 3.5;
  SETUP_VALS& v = setup_vals;
  v.aperture = 20;
  v.cursor = 4;
  v.preselect = 2;
  v.trigger = 2;
  v.button4 = 4;
  v.lineonline = 1;
  v.dspattr = 9;
  v.pandial = 0.25f;
  v.zoomdial = 8.0f;
  v.rotdial = 90.0f;
  v.pankey = 0.5f;
  v.zoomkey = 2.0f;
  v.rotkey = 45.0f;
  v.snap = 2;
}

// pf_write finds its own path, so the argument only says which file to read back. The status
// starts at -1, so a 0 proves that pf_write set it.
std::string write_now(const ProfileTest&, const std::string& path) {
  int32_t st = -1;
  pf_write(st);
  EXPECT_EQ(st, 0);
  return read_file(path);
}

}  // namespace

// Compares two files instead of every field: write, reset, read, write again. A value lost or
// misplaced by the read would show as a different byte in the second file.
TEST_F(ProfileTest, EverySettingSurvivesAWriteAndARead) {
  set_distinct();
  const std::string first = write_now(*this, profile_path());
  blkall();
  // Proves that the reset took effect, so the 2.0 found after profrd must come from the file.
  EXPECT_EQ(curupi(), 1.0);
  profrd();
  EXPECT_EQ(curupi(), 2.0);
  // Written again from what was read: the same bytes, so every carried value came back.
  EXPECT_EQ(write_now(*this, profile_path()), first);
  // A few values where they live, with the lengths converted by the new units.
  EXPECT_EQ(pf_store.stdflag, 0);
  EXPECT_EQ(std::string(pf_dirs.mdldir), "C:\\work\\models");
  EXPECT_FLOAT_EQ(bd_draft.regendist, 0.75f);
  EXPECT_DOUBLE_EQ(pf_store.blk49len, 3.5);
  int32_t d1, d2, f, o1, o2, mode;
  gtdmdf(&d1, &d2, &f, &o1, &o2, &mode);
  EXPECT_EQ(d1, 0700);
  EXPECT_EQ(d2, 0750);
  EXPECT_EQ(f, 0640);
  EXPECT_EQ(o1, 3);
  EXPECT_EQ(o2, 64);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(setup_vals.aperture, 20);
  EXPECT_FLOAT_EQ(setup_vals.zoomkey, 2.0f);
  EXPECT_EQ(dm_cur.i[9], 3022);  // the defaults reached the current copy
  EXPECT_EQ(ev_keyin.textmode, 2);
  EXPECT_EQ(pf_store.nfields, 3);
  EXPECT_EQ(pf_store.totalwidth, 24);
  EXPECT_EQ(std::memcmp(bd_version.wkid, "WK01", 4), 0);
  int32_t warm = 0;
  ws_wrmlimit(0, warm);
  EXPECT_EQ(warm, 15);
  EXPECT_EQ(ws_wrmflag(), 1);
  EXPECT_EQ(pf_colrmodel.ask, 1);
  EXPECT_EQ(std::string(pf_colrmodel.name), "/srv/colours");
  // The read must also release the loaded copy of the file once the values are distributed.
  EXPECT_FALSE(pf_state.loaded);
}

TEST_F(ProfileTest, DisplayTagsReadIntoTheDisplayStateAndBackByteForByte) {
  // Tag 9 in record order: dash, gap, shortest dash, arrow length; tag 56 the three display
  // state words.
  auto reals = [](std::initializer_list<float> v) {
    // Appends each float as it lies in memory, which on a little-endian machine gives the same
    // bytes as flt.
    std::string s;
    for (float f : v) s.append(reinterpret_cast<const char*>(&f), sizeof f);
    return s;
  };
  const std::string t9 = rec(9, reals({0.25f, 0.5f, 0.125f, 2.0f}));
  const std::string t56 = rec(56, words({7, 8, 9}));
  // Tag 62: the area-fill tolerance 0.25 inch as two words, the low half first.
  uint64_t bits;
  // 0.25 is 0x3FD0000000000000, so the low word is 0 and the high word is 0x3FD00000; exchanged
  // halves would not read as 0.25.
  const double quarter = 0.25;
  std::memcpy(&bits, &quarter, 8);
  const std::string t62 = rec(62, words({static_cast<int32_t>(static_cast<uint32_t>(bits)),
                                         static_cast<int32_t>(bits >> 32)}));
  write_profile(t9 + t56 + t62);
  blkall();
  profrd();
  EXPECT_FLOAT_EQ(dspstat.pat_dash, 0.25f);
  EXPECT_FLOAT_EQ(dspstat.pat_gap, 0.5f);
  EXPECT_FLOAT_EQ(dspstat.pat_min, 0.125f);
  EXPECT_FLOAT_EQ(dspstat.arrow_len, 2.0f);
  EXPECT_EQ(rg_dispst1(), 7);
  EXPECT_EQ(rg_dispst2(), 8);
  EXPECT_EQ(rg_dispst3(), 9);
  EXPECT_EQ(afca.tolset, 0.25);
  // Searching for the whole record, header included, checks its bytes without depending on where
  // in the file it stands.
  const std::string file = write_now(*this, profile_path());
  EXPECT_NE(file.find(t9), std::string::npos);
  EXPECT_NE(file.find(t56), std::string::npos);
  EXPECT_NE(file.find(t62), std::string::npos);
  // Without the tags the start values are written: 0.15, 0.15, 0.1, 0.15 and 1, 2, 1.
  write_profile("");
  // Needed again because the values from the three tags are still in the shared areas and an empty
  // file would not replace them.
  blkall();
  profrd();
  const std::string plain = write_now(*this, profile_path());
  EXPECT_NE(plain.find(rec(9, reals({0.15f, 0.15f, 0.1f, 0.15f}))), std::string::npos);
  EXPECT_NE(plain.find(rec(56, words({1, 2, 1}))), std::string::npos);
  EXPECT_EQ(afca.tolset, 0.0);
  EXPECT_NE(plain.find(rec(62, words({0, 0}))), std::string::npos);
}

TEST_F(ProfileTest, RecordsOfTheStartValuesHaveTheirTableBytes) {
  const std::string file = write_now(*this, profile_path());
  // Tag 1 as a lone NUL (standard directory), then tag 2: mode 1, one width of 20.
  EXPECT_EQ(file.substr(0, 4), std::string("\x01\x00\x01\x00", 4));
  // Tag 1 takes 4 bytes, a header of 3 and one NUL, so tag 2 starts at offset 4. It has 3 + 3 * 4
  // = 15 bytes.
  EXPECT_EQ(file.substr(4, 15), rec(2, words({1, 1, 20})));
  // Steps from header to header by 3 + length and returns the first record with the tag, or an
  // empty string if there is none. The bytes are read as unsigned, since a length or tag above 127
  // could otherwise turn negative.
  auto find = [&](int tag) {
    std::size_t off = 0;
    while (off + 3 <= file.size()) {
      const auto len = static_cast<unsigned char>(file[off + 2]);
      if (static_cast<unsigned char>(file[off]) == tag) return file.substr(off, 3 + len);
      off += 3 + len;
    }
    return std::string();
  };
  // In octal 438 is 0666 and 16895 is 040777.
  EXPECT_EQ(find(3), rec(3, words({438, 16895, 16895, 1, 0, 128})));
  EXPECT_EQ(find(5), rec(5, dbl(1.0)));
  // The start value fills all 14 characters with trailing blanks, and the record adds a NUL after
  // them, making 15 data bytes.
  EXPECT_EQ(find(15), rec(15, std::string("stdnote       ") + '\0'));
  EXPECT_EQ(find(33), rec(33, words({11, 3, 1, 1, 3})));
  EXPECT_EQ(find(34),
            rec(34, dbl(0.5) + dbl(4.0) + dbl(180.0) + dbl(0.125) + dbl(1.25) + dbl(10.0)));
  EXPECT_EQ(find(64), rec(64, words({0, 7})));
  EXPECT_EQ(find(4), rec(4, words({1, 0, 1, 0, 0, 0, 32000, 2100})));
  EXPECT_EQ(find(10), rec(10, cstr("wkid")));
  EXPECT_EQ(find(20), rec(20, cstr("'")));
  EXPECT_EQ(find(23), "");  // the older forms are read only
  EXPECT_EQ(find(14), "");
}

TEST_F(ProfileTest, AFailedWriteLeavesTheOldProfile) {
  write_profile(rec(12, words({2})));
  // A directory where the temporary file would go: the write cannot start.
  const std::string tmpname = profile_path() + "." + std::to_string(getpid()) + ".tmp";
  ASSERT_EQ(mkdir(tmpname.c_str(), 0755), 0);
  int32_t st = 0;
  pf_write(st);
  EXPECT_NE(st, 0);
  EXPECT_EQ(read_file(profile_path()), rec(12, words({2})));
  // The failed write must leave no unit open, or pf_putrec would take it for a file being written.
  EXPECT_EQ(pf_state.unit, 0);
  // Takes the obstacle away, so that the same call can now succeed.
  rmdir(tmpname.c_str());
  // Once it can, the whole profile replaces the old one and no temporary file stays.
  pf_write(st);
  EXPECT_EQ(st, 0);
  struct stat sb {};
  EXPECT_NE(stat(tmpname.c_str(), &sb), 0);
  // The old file had 7 bytes, a header of 3 and one word, so a size above 100 shows that it was
  // replaced.
  EXPECT_GT(read_file(profile_path()).size(), 100u);
}

TEST_F(ProfileTest, PutrecWithoutAnOpenUnitWritesNothing) {
  const int32_t tag = 12, version = 0, len = 4;
  const uint8_t data[4] = {1, 0, 0, 0};
  // No write is under way, so the unit is 0 and the record must be dropped without creating the
  // profile.
  pf_putrec(tag, version, len, data);
  EXPECT_EQ(pf_state.unit, 0);
  struct stat st {};
  EXPECT_NE(stat(profile_path().c_str(), &st), 0);
}

TEST_F(ProfileTest, GetrecCopiesAtMostTheCallersCapacity) {
  write_profile(rec(12, words({7, 8, 9})));
  int32_t unit = 0, st = -1;
  pf_index(unit, st);
  ASSERT_EQ(st, 0);
  // The filler 0xEE shows any byte written past the capacity of 4.
  uint8_t buf[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  int32_t version = -1, len = -1;
  pf_getrec(12, version, len, buf, 4);
  // The length is that of the stored record, 12, and not the 4 bytes copied. A caller must limit
  // its use of the buffer by its own capacity.
  EXPECT_EQ(len, 12);
  EXPECT_EQ(version, 0);
  EXPECT_EQ(buf[0], 7);
  EXPECT_EQ(buf[4], 0xEE);
  // Length 0 is the answer for a tag without a record, for one outside the table and, after
  // pf_free, for a tag that was there before.
  pf_getrec(13, version, len, buf, 4);
  EXPECT_EQ(len, 0);
  pf_getrec(72, version, len, buf, 4);
  EXPECT_EQ(len, 0);
  pf_free();
  pf_getrec(12, version, len, buf, 4);
  EXPECT_EQ(len, 0);
}

TEST_F(ProfileTest, TheVersionNibbleIsReturnedAndIgnored) {
  std::string r = rec(12, words({2}));
  // The version is the high half of the second byte, so 0x30 reads as version 3.
  r[1] = static_cast<char>(0x30);
  write_profile(r);
  int32_t unit = 0, st = -1;
  pf_index(unit, st);
  uint8_t buf[4];
  int32_t version = 0, len = 0;
  pf_getrec(12, version, len, buf, 4);
  EXPECT_EQ(version, 3);
  // Drops the copy indexed by hand before profrd loads the file for itself.
  pf_free();
  profrd();
  EXPECT_EQ(fkb_tab.startbox, 2);
}

// Crafted files: each ends with a status or kept values.
struct Crafted {
  const char* name;
  std::string bytes;
  // Keeps apart two cases with empty bytes: true means that no file exists, false that a file of
  // length 0 does.
  bool missing;
  int32_t status;
  // Runs after the read and looks at the shared areas, which hold start values wherever the file
  // gave nothing usable.
  std::function<void()> check;
};

TEST_F(ProfileTest, CraftedProfiles) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Announces 50 widths with the values 1 to 50, more than the table can take.
  std::string widths = words({1, 50});
  for (int k = 0; k < 50; ++k) widths += le32(static_cast<uint32_t>(k + 1));
  const std::vector<Crafted> cases = {
      {"truncated header", rec(12, words({2})) + std::string("\x05\x00", 2), false, 0,
       [] {
         // The complete record before the cut still counts. The two bytes left over are too few
         // for a header and end the walk.
         EXPECT_EQ(fkb_tab.startbox, 2);
         EXPECT_EQ(curupi(), 1.0);
       }},
      {"data past the end", rec(12, words({2})) + rec(5, dbl(2.0)).substr(0, 7), false, 0,
       [] {
         // The second record is cut to 7 of its 11 bytes, so 4 of the 8 data bytes are there; it
         // is dropped whole, not read in part.
         EXPECT_EQ(fkb_tab.startbox, 2);
         EXPECT_EQ(curupi(), 1.0);
       }},
      {"tags 0, 72 and 255",
       rec(0, words({5})) + rec(72, words({5})) + rec(255, words({5})) + rec(12, words({2})), false,
       0, [] { EXPECT_EQ(fkb_tab.startbox, 2); }},
      {"the later duplicate wins", rec(12, words({2})) + rec(12, words({3})), false, 0,
       [] { EXPECT_EQ(fkb_tab.startbox, 3); }},
      {"empty file", "", false, PF_MISSING, [] { EXPECT_EQ(fkb_tab.startbox, 1); }},
      {"missing file", "", true, PF_MISSING, [] { EXPECT_EQ(fkb_tab.startbox, 1); }},
      {"string without NUL", rec(15, "abc"), false, 0,
       [] { EXPECT_EQ(fld(bd_draft.stdnote), padded("abc", 14)); }},
      {"string longer than its field", rec(15, std::string(40, 'x')), false, 0,
       [] { EXPECT_EQ(fld(bd_draft.stdnote), std::string(14, 'x')); }},
      {"tag 2 with too many widths", rec(2, widths), false, 0,
       [] {
         EXPECT_EQ(pf_store.nfields, PF_MAXWIDTHS);
         // The sum of the widths kept, 1 to 10, and not of all 50.
         EXPECT_EQ(pf_store.totalwidth, 55);
       }},
      {"tag 2 counting more widths than it holds", rec(2, words({2, 9, 4})), false, 0,
       [] {
         // The record says 9 but holds one width, so the count follows the data. The list mode of
         // 2 does not come through either; 1 is found.
         EXPECT_EQ(pf_store.nfields, 1);
         EXPECT_EQ(pf_store.totalwidth, 4);
         EXPECT_EQ(pf_store.listmode, 1);
       }},
      {"tag 2 widths whose sum passes 32 bits", rec(2, words({1, 3, 0x7FFFFFF0, 0x20, -5})), false,
       0,
       [] {
         EXPECT_EQ(pf_store.nfields, 3);
         // 0x7FFFFFF0 + 0x20 would pass the limit and is held at 2147483647; the -5 then gives
         // 2147483642.
         EXPECT_EQ(pf_store.totalwidth, std::numeric_limits<int32_t>::max() - 5)
             << "the sum is held at the largest width and goes on from there";
       }},
      {"tag 5 of 0", rec(5, dbl(0.0)), false, 0, [] { EXPECT_EQ(curupi(), 1.0); }},
      {"tag 5 not a number", rec(5, dbl(nan)), false, 0, [] { EXPECT_EQ(curupi(), 1.0); }},
      {"tag 52 of 0", rec(52, flt(0.0f)), false, 0,
       [] {
         // A factor of 0 has no reciprocal, so both values stay at 1.
         EXPECT_EQ(pf_store.fitfac, 1.0f);
         EXPECT_EQ(pf_store.fitrecip, 1.0f);
       }},
      {"tag 52 of 4", rec(52, flt(4.0f)), false, 0, [] { EXPECT_EQ(pf_store.fitrecip, 0.25f); }},
      {"tag 34 zoom factors of -1",
       rec(34, dbl(0.3) + dbl(-1) + dbl(7) + dbl(0.2) + dbl(-1) + dbl(-5)), false, 0,
       [] {
         // The -1 is refused and the start values 4 and 1.25 remain, while the other numbers of
         // the same record are taken.
         EXPECT_EQ(setup_vals.zoomdial, 4.0f);
         EXPECT_EQ(setup_vals.zoomkey, 1.25f);
         EXPECT_EQ(setup_vals.pandial, 0.3f);
         EXPECT_EQ(setup_vals.rotkey, -5.0f);  // others are taken unchecked
       }},
      {"tag 34 zoom factors not a number",
       rec(34, dbl(0.5) + dbl(nan) + dbl(180) + dbl(0.125) + dbl(nan) + dbl(10)), false, 0,
       [] {
         // Comparisons with NaN are false, so a check that merely looks for factors at or below 0
         // would let it through.
         EXPECT_EQ(setup_vals.zoomdial, 4.0f);
         EXPECT_EQ(setup_vals.zoomkey, 1.25f);
       }},
      {"a short fixed record changes only what it covers", rec(33, words({20, 2})), false, 0,
       [] {
         // Two words cover the aperture and the cursor; the remaining three settings keep their
         // start values.
         EXPECT_EQ(setup_vals.aperture, 20);
         EXPECT_EQ(setup_vals.cursor, 2);
         EXPECT_EQ(setup_vals.preselect, 1);
         EXPECT_EQ(setup_vals.button4, 3);
       }},
  };
  for (const Crafted& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case begins from the start values and without the file of the case before, so their
    // order does not matter.
    blkall();
    unlink(profile_path().c_str());
    if (!c.missing) write_profile(c.bytes);
    int32_t st = -1;
    pf_read(st);
    EXPECT_EQ(st, c.status);
    // Holds for the failing statuses too: no loaded copy may stay behind.
    EXPECT_FALSE(pf_state.loaded);
    c.check();
  }
}

TEST_F(ProfileTest, AnEmptyProfileIsKept) {
  write_profile("");
  int32_t st = -1;
  pf_read(st);
  EXPECT_EQ(st, PF_MISSING);
  struct stat sb {};
  // The status is the same as for a missing file, yet the file itself must not be removed.
  EXPECT_EQ(stat(profile_path().c_str(), &sb), 0);
}

TEST_F(ProfileTest, StandardDirectoriesFollowTheRoot) {
  pf_stddirs();
  // The directory is blank-padded over 256 characters with no NUL, hence the comparison of the
  // full field.
  EXPECT_EQ(fld(pf_dirs.profdir), padded(tmp.path + "/PROFILE", 256));
  char path[PF_FIELD];
  pf_path(path);
  EXPECT_EQ(std::string(path), profile_path());
  // The name fills 20 characters with blanks; pf_path must drop them before it joins the name to
  // the folder.
  std::memcpy(bd_instfiles.installation, "site                ", 20);
  pf_path(path);
  EXPECT_EQ(std::string(path), tmp.path + "/PROFILE/site");
  char win[260];
  ASSERT_EQ(nutpathtowin32((tmp.path + "/Drawings").c_str(), win), 0);
  // The model directory is held in its Windows form and ends with a NUL, unlike the profile
  // directory above.
  EXPECT_EQ(std::string(pf_dirs.mdldir), win);
}
