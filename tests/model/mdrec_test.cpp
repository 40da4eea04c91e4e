/*
 * Checks model records at their edges: allocating, closing and copying slots, bounded names,
 * change flags, id counters, view words and library paths. Tests act through the model calls and
 * often read the words behind md_recptr to see what was really stored. Many results depend on the
 * current model, which md_allocrec, md_copymodel and md_select change, so the order of calls
 * inside a test matters. Outputs often start at values such as -1 or 9, so that a call which
 * writes nothing is noticed.
 */
#include <cstring>
#include <string>

#include "base/memory.h"
#include "datamgmt/dmpath.h"
#include "support/dm_fixture.h"
#include "graphics/bd_graphics.h"
#include "support/model_checker.h"

namespace {

using MdRec = StoreTest;

TEST_F(MdRec, AllocrecCapacities) {
  // Capacities are multiples of 8192 that keep at least 2731 words beyond the end mark. 8192 -
  // 5461 and 16384 - 13653 are both exactly 2731, so one more word moves each case up to the next
  // multiple.
  struct Case {
    int32_t endmark, words;
  } cases[] = {{0, 8192}, {1, 8192}, {5461, 8192}, {5462, 16384}, {13653, 16384}, {13654, 24576}};
  for (const Case& c : cases) {
    // The same end mark is given for both arrays, so both capacities must agree. The last entry,
    // 29, comes back as MR_LEVEL.
    int32_t sizes[10] = {c.endmark, c.endmark, 1, 0, 1, 0, 0, 0, 0, 29};
    ELEM_REF ref{0, 0};
    int32_t st = -1;
    md_allocrec(4, sizes, ref, st);
    ASSERT_EQ(st, 0);
    int32_t* rec = md_recptr(4);
    EXPECT_EQ(rec[MR_ELEMALLOC], c.words) << c.endmark;
    EXPECT_EQ(rec[MR_DATAALLOC], c.words) << c.endmark;
    EXPECT_EQ(ref.hdl, rec[MR_ELEMIDX]);
    EXPECT_EQ(ref.off, rec[MR_DATAIDX]);
    EXPECT_EQ(md_flagbyte(rec, 0), 1);
    EXPECT_EQ(rec[MR_LEVEL], 29);
    EXPECT_EQ(md_curhdl(), 4);
    // Anchor word x + k - 1 is word k of the array.
    int32_t* anchor = md_anchor();
    EXPECT_EQ(ut_wordat(anchor, rec[MR_DATAIDX]),
              arena_as<int32_t>(static_cast<addr32>(rec[MR_DATA])));
  }
}

TEST_F(MdRec, AllocrecMemoryFailureLeavesTheSlotEmpty) {
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  // Fails the first, second and third allocation in turn. Whatever had been obtained by then, the
  // caller must see status 1, a zeroed reference and an invalid slot.
  for (int inject = 0; inject < 3; ++inject) {
    ELEM_REF ref{9, 9};
    int32_t st = 0;
    arena_fail_after(inject);
    md_allocrec(6, sizes, ref, st);
    arena_fail_after(-1);
    EXPECT_EQ(st, 1) << inject;
    EXPECT_EQ(ref.hdl, 0);
    EXPECT_EQ(ref.off, 0);
    EXPECT_EQ(md_isvalid(6), 0);
  }
}

TEST_F(MdRec, FreeLowersTheModelCountAndSelectsTheAlias) {
  tm_newmodel(3);
  tm_newmodel(8);
  // qtpmdl gives the highest user slot in use, not the number of models: slots 3 and 8 give 8.
  // Closing 8 brings it down to 3.
  EXPECT_EQ(qtpmdl(), 8);
  int32_t st = 0;
  md_close(8, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(qtpmdl(), 3);
  int32_t h = 0;
  getmdl(&h);
  EXPECT_EQ(h, MD_SLOT_ALIAS);
  md_close(3, st);
  EXPECT_EQ(qtpmdl(), 1);
  md_close(3, st);
  EXPECT_EQ(st, 9);
  // Freeing through another handle of the current model leaves the word on the slot.
  tm_newmodel(5);
  // 0x0105 is page 1, slot 5: the same model that was made current as plain handle 5.
  md_free(0x0105, st);
  getmdl(&h);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(md_isvalid(0), 0) << "no slot keeps the released record";
}

TEST_F(MdRec, CopymodelRefusesTheSameModel) {
  int32_t h = tm_newmodel(2);
  tm_newelem(h, 2, 0, 3);
  int32_t st = 0;
  md_copymodel(2, 2, st);
  EXPECT_EQ(st, 1);
  md_copymodel(2, 0, st);  // slot 0 designates the current model, model 2
  EXPECT_EQ(st, 1);
  EXPECT_EQ(md_check(2), "");
}

TEST_F(MdRec, CopymodelClearsRasterHandlesOfEverySubtype) {
  int32_t h = tm_newmodel(2);
  // Each element takes one 11-word header, so these four stand at offsets 1, 12, 23 and 34, which
  // the checking loop below steps through. Word 6 is the one that the copy must clear.
  for (int32_t sub : {0, 1, 3, 7}) {
    ELEM_REF e = tm_newelem(h, 2050, sub, 8);
    int32_t v[8] = {1, 2, 3, 4, 5, 6, 4242, 8};
    el_putwords(e, 8, 0, v);
  }
  ELEM_REF line = tm_newelem(h, 2, 0, 8);
  int32_t lv[8] = {1, 2, 3, 4, 5, 6, 99, 8};
  el_putwords(line, 8, 0, lv);
  int32_t st = 0;
  md_copymodel(2, 9, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(md_check(9), "");
  EXPECT_EQ(md_curhdl(), 9);
  EXPECT_EQ(qtpmdl(), 2) << "the copy does not change the model count";
  for (int32_t off = 1; off <= 34; off += 11) {
    int32_t w = -1;
    el_getwords(ELEM_REF{9, off}, 1, 6, &w);
    EXPECT_EQ(w, 0) << off;
    el_getwords(ELEM_REF{2, off}, 1, 6, &w);
    EXPECT_EQ(w, 4242) << "source keeps its own";
  }
  int32_t w = 0;
  // The type-2 element keeps its 99, which shows that word 6 is cleared by element type and not
  // throughout the copy.
  el_getwords(ELEM_REF{9, line.off}, 1, 6, &w);
  EXPECT_EQ(w, 99);
  // The copy needs a data array of its own; with a shared one, clearing its handles would wipe
  // those of the source too.
  EXPECT_NE(md_recptr(9)[MR_DATA], md_recptr(2)[MR_DATA]);
}

TEST_F(MdRec, NamesAndPathsAreBounded) {
  tm_newmodel(4);
  int32_t h = 4;
  std::string longname(500, 'n');
  stcslt(&h, longname.c_str());
  char name[MR_NAMELEN];
  EXPECT_EQ(gtcslt(&h, name), 0);
  EXPECT_EQ(std::strlen(name), 89u);
  std::string longpath(1000, 'p');
  stpath(&h, longpath.c_str());
  char path[MR_PATHLEN];
  EXPECT_EQ(gtpath(&h, path), 0);
  EXPECT_EQ(std::strlen(path), 256u);
  EXPECT_EQ(std::strlen(name), 89u) << "the path did not run into the name";
  // The record word after the path is outside: the record keeps its 120 words.
  std::string hundred = std::string(90, 'x') + "          ";
  // md_setname has a tighter limit than stcslt: 80 characters here against 89 above. It also
  // strips trailing blanks and line ends, so "abc  \n" is stored as "abc".
  md_setname(4, hundred.c_str(), 100);
  gtcslt(&h, name);
  EXPECT_EQ(std::string(name), std::string(80, 'x'));
  md_setname(4, "abc  \n", 6);
  gtcslt(&h, name);
  EXPECT_STREQ(name, "abc");
  int32_t empty = 12, other = 150;
  // Refusals come in two codes: 9 for handles 12 and 150, 8 for 2 and 210. The name is emptied as
  // well, so the earlier "abc" does not linger in the caller's buffer.
  EXPECT_EQ(gtcslt(&empty, name), 9);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(gtpath(&other, path), 9);
  int32_t low = 2;
  EXPECT_EQ(gtcslt(&low, name), 8);
  int32_t sys = 210;
  EXPECT_EQ(gtcslt(&sys, name), 8);
}

TEST_F(MdRec, UpwasmAndWasmod) {
  tm_newmodel(2);
  tm_newmodel(3);
  int32_t h2 = 2, h3 = 3, v = 1, st = -1;
  int32_t m1 = 1, m2 = 2, m3 = 3;
  // Mode 1 stores the value in the model's change flag and mode 3 further down reads it back.
  // wasmod answers -1 for changed and 0 for unchanged, and handle -1 asks about more than one
  // model.
  upwasm(&m1, &h2, &v, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(wasmod(&h2), -1);
  EXPECT_EQ(wasmod(&h3), 0);
  int32_t all = -1;
  md_select(3);
  EXPECT_EQ(wasmod(&all), 0) << "without model 227 only the current model counts";
  md_select(2);
  EXPECT_EQ(wasmod(&all), -1);
  // Warm-start value -2 still counts.
  md_setflagbyte(md_recptr(2), 1, -2);
  int32_t out = 0;
  upwasm(&m3, &h2, &out, &st);
  EXPECT_EQ(out, -2);
  EXPECT_EQ(wasmod(&h2), -1);
  // Mode 2: every set member.
  int32_t val = 1;
  md_setflag(2, 3, val);
  int32_t zero = 0;
  // Model 2 is cleared first. The 0 at the end then proves that mode 2 marked model 3, the set
  // member, and not the handle it was given.
  upwasm(&m1, &h2, &zero, &st);
  upwasm(&m2, &h2, &v, &st);
  EXPECT_EQ(wasmod(&h3), -1);
  EXPECT_EQ(wasmod(&h2), 0);
  int32_t empty = 50;
  EXPECT_EQ(wasmod(&empty), 0);
  // The change-suppress counter never goes below 0.
  int32_t m4 = 4, m5 = 5;
  upwasm(&m5, &h2, &v, &st);
  EXPECT_EQ(md_ctl.suppress, 0);
  upwasm(&m4, &h2, &v, &st);
  EXPECT_EQ(md_ctl.suppress, 1);
  upwasm(&m5, &h2, &v, &st);
  EXPECT_EQ(md_ctl.suppress, 0);
}

TEST_F(MdRec, IdCounters) {
  tm_newmodel(2);
  // An id holds its class above bit 26 and a 27-bit count below. The reset puts 77 in the class 0
  // counter; the other classes start at 0 and are raised before use, so the second class 2 id has
  // count 2.
  md_resetidx(77, 2);
  int32_t id = 0, k = 0, count = 0, st = 0;
  md_getid(2, 0, id);
  md_splitid(id, k, count);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(count, 77);
  md_nextid(2, 2, id, st);  // class 2
  md_nextid(2, 2, id, st);
  md_splitid(id, k, count);
  EXPECT_EQ(k, 2);
  EXPECT_EQ(count, 2);
  md_nextid(30000, 2, id, st);  // class 9: the id has its top bit set
  md_splitid(id, k, count);
  EXPECT_EQ(k, 9);
  EXPECT_EQ(count, 1);
  // The 27-bit count wraps to 0.
  md_recptr(2)[MR_IDCTR + 4] = static_cast<int32_t>((4u << 27) | 0x7FFFFFFu);
  md_nextid(10000, 2, id, st);
  EXPECT_EQ(id, static_cast<int32_t>(4u << 27));
}

TEST_F(MdRec, SaveAndLoadTheIdCounters) {
  int32_t h = tm_newmodel(2);
  tm_newelem(h, 1, 0, 20);  // root element
  int32_t st = -1;
  md_recptr(2)[MR_IDCTR + 3] = static_cast<int32_t>((3u << 27) | 55);
  // Byte 1 is the change flag. It is zeroed here so that a mark made by md_saveidx would show.
  md_setflagbyte(md_recptr(2), 1, 0);
  md_saveidx(2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(md_flagbyte(md_recptr(2), 1), 0) << "bookkeeping writes do not mark";
  // Wiping the word makes sure that the value read afterwards comes from the saved sub-record.
  md_recptr(2)[MR_IDCTR + 3] = 0;
  md_loadidx(2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(md_recptr(2)[MR_IDCTR + 3], static_cast<int32_t>((3u << 27) | 55));
  md_recptr(2)[MR_IDCTR + 3] = static_cast<int32_t>((3u << 27) | 56);
  md_saveidx(2, st);  // replaces the sub-record
  EXPECT_EQ(tm_props(ELEM_REF{2, 1}).size(), 1u);
  EXPECT_EQ(md_check(2), "");
}

TEST_F(MdRec, ViewWordsAndFlags) {
  tm_newmodel(2);
  int32_t* rec = md_recptr(2);
  md_setview(ELEM_REF{2, 12});
  md_setauxview(1, ELEM_REF{2, 23});
  int32_t kind = -1, ref[2];
  getvdt(&kind, ref);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(ref[1], 23);
  md_setauxview(0, ELEM_REF{2, 23});
  getvdt(&kind, ref);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(ref[1], 12);
  // A non-zero MR_VIEWREC takes precedence over the main view word, which is still set, and getvdt
  // then reports kind 2.
  rec[MR_VIEWREC] = 34;
  getvdt(&kind, ref);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(ref[0], 2);
  int32_t v = 0;
  v = 231;
  // 231 is not kept and the word reads 0, while -230 below is stored with its sign.
  md_w20(2, 2, v);
  EXPECT_EQ(md_getw20(2), 0);
  v = -230;
  md_w20(2, 2, v);
  EXPECT_EQ(md_getw20(2), -230);
  md_setflag88(2, 1);
  EXPECT_EQ(md_getflag88(2), 1);
  EXPECT_EQ(md_getsetflag(2), 0);
  md_setvisflag(2);
  EXPECT_EQ(md_getvisflag(2), 1);
}

TEST_F(MdRec, KeepRc) {
  for (int32_t e : {5, 205, 209, 250}) {
    EXPECT_EQ(gi_keeprc(e), 1);
    EXPECT_EQ(phstat.lasterr, e);
  }
  // A code outside the kept ones also overwrites lasterr with 0, so the 250 left by the loop does
  // not survive.
  EXPECT_EQ(gi_keeprc(6), 0);
  EXPECT_EQ(phstat.lasterr, 0);
}

TEST_F(MdRec, LibraryPathsAreJoinedWithChecks) {
  dm_teststart();  // the root of data management
  char out[300];
  int32_t st = -1;
  dm_mkpath("group", "model", out, sizeof out, st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(std::string(out).find("/Drawings/group/model"), std::string::npos);
  dm_mkpath3("g", "s", "m", out, sizeof out, st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(std::string(out).find("/Drawings/g/s/m"), std::string::npos);
  // A null second name is accepted, whereas the empty string in the list below is refused.
  dm_mkpath("only", nullptr, out, sizeof out, st);
  EXPECT_EQ(st, 0);
  const std::string longname(300, 'x');
  // One bad name per rule: parent directory, both separators, a drive prefix, a control character,
  // an empty name and one of 300 characters. A refusal also empties the output, so no partial path
  // is left to use.
  const char* bad[] = {"..", "a/b", "a\\b", "C:x", "tab\tname", "", longname.c_str()};
  for (const char* b : bad) {
    dm_mkpath("group", b, out, sizeof out, st);
    EXPECT_EQ(st, 1) << b;
    EXPECT_STREQ(out, "");
    dm_mkpath3(b, "s", "m", out, sizeof out, st);
    EXPECT_EQ(st, 1) << b;
  }
  // The joined path has at least the 21 characters of "/Drawings/group/model", so a size of 10
  // must be refused and not filled with a cut path.
  dm_mkpath("group", "model", out, 10, st);
  EXPECT_EQ(st, 1) << "the result must fit";
}

}  // namespace
