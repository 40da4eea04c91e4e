/*
 * Exercises the names by which elements and models are found: four-character short names,
 * eight-character name fields, names held in model references, and 16-bit long names. Most tests
 * run on one prepared model, h, and use small helpers to create elements, references or a model
 * list held in a root entry. A model is registered in that list while h is current, and is then
 * looked up by name. Further tests cover owner links, scope keys, slot moves and elements created
 * on demand. Results are judged by the status argument together with the out values.
 */
#include "model/names.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "model/mdref.h"
#include "model/propblk.h"
#include "model/scopekey.h"
#include "support/elstore_fixture.h"

namespace {

// The table shows three rules. A name starting with PV loses whatever follows and gets two blanks.
// Otherwise trailing blanks in places 3 and 4 become NUL, while a one-letter name keeps a blank in
// place 2. A blank in front of a further character stays, as in "AB C".
TEST(ShortNames, NormalForm) {
  struct Case {
    // Five characters, because the literal brings its own NUL; the expected form has exactly four
    // and no terminator, hence memcpy and memcmp instead of string functions.
    const char in[5];
    const char out[4];
  } cases[] = {
      {"PVAB", {'P', 'V', ' ', ' '}}, {"PV\0\0", {'P', 'V', ' ', ' '}},
      {"AB  ", {'A', 'B', 0, 0}},     {"AB\0\0", {'A', 'B', 0, 0}},
      {"A   ", {'A', ' ', 0, 0}},     {"A\0\0\0", {'A', ' ', 0, 0}},
      {"ABC ", {'A', 'B', 'C', 0}},   {"AB C", {'A', 'B', ' ', 'C'}},
  };
  for (const Case& c : cases) {
    char n[4];
    std::memcpy(n, c.in, 4);
    el_fixname(n);
    EXPECT_EQ(std::memcmp(n, c.out, 4), 0) << c.in;
  }
}

// md_cmpfld answers 1 for equal, the reverse of memcmp. In "abc\0\0ZZ\0" against "ABC \0ZZ " the
// NUL matches the blank, the next two NULs match, and comparison goes on to ZZ, so a NUL does not
// end the name.
TEST(ModelNames, CaseInsensitiveWithBlankAndNulPadding) {
  struct Case {
    const char* given;
    const char* stored;  // 8 characters
    int32_t equal;
  } cases[] = {
      {"abc\0\0\0\0\0", "ABC     ", 1},   // NUL against blanks, mixed case
      {"ABC     ", "abc\0\0\0\0\0", 1},   // the other way round
      {"abc\0\0\0\0\0", "ABC   X ", 0},   // a further non-blank after the given length
      {"abc\0\0\0\0\0", "ABC \0XY ", 0},  // the blank run ends at a NUL: compared on after it
      {"abc\0\0ZZ\0", "ABC \0ZZ ", 1},
      {"abc\0\0ZY\0", "ABC \0ZZ ", 0},
      {"abd\0\0\0\0\0", "ABC     ", 0},
      {"\0\0\0\0\0\0\0\0", "        ", 1},  // empty against blanks
      {"\0\0\0\0\0\0\0\0", "\0\0\0\0\0\0\0\0", 1},
      {"a1_\0\0\0\0\0", "A1_     ", 1},
      {"a1-\0\0\0\0\0", "A1_     ", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(md_cmpfld(8, c.given, c.stored), c.equal) << c.given << "|" << c.stored;
}

class Refs : public ElStore {
 protected:
  ELEM_REF list{0, 0};
  // Hangs an empty container of type 3002 in root entry 17, where md_regmodel and md_findref
  // expect the model list. Until this has run, registering a model fails with status 12.
  void mklist() {
    int32_t st = 0, idx = 0;
    int32_t ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
    el_create(ld, 0, list, idx, st);
    md_setrootent(1, 17, root, list, 0, st);
    ASSERT_EQ(st, 0);
  }
  // Creates an element that is not yet a member of a list; n is passed on as its data size. Tests
  // that need an owner set the header word themselves or add the element to a list.
  ELEM_REF make(int32_t type, int32_t sub, int32_t n) {
    int32_t d[8] = {type, sub, 1, 0, 0, 0, 0, 0};
    ELEM_REF r{0, 0};
    int32_t idx = 0, st = 0;
    el_create(d, n, r, idx, st);
    return r;
  }
  // The 13 data words cover the name fields: 32 bytes come before the last name, which takes 20
  // more, so 52 bytes or 13 words.
  ELEM_REF ref(int32_t type) {
    int32_t st = 0, idx = 0;
    int32_t d[8] = {type, 0, 0, 0, 0, 0, 0, 0};
    ELEM_REF r{0, 0};
    el_create(d, 13, r, idx, st);
    return r;
  }
};

// The two reference types pad differently: 3101 fills the 20-character field with blanks, 4700
// with NULs. Reading back must hide the padding, so the caller gets plain "X".
TEST_F(Refs, NamesReadAndWritten) {
  ELEM_REF a = ref(3101), b = ref(4700);
  int32_t st = 0;
  el_setmdlname(a, "", "", "X", st);
  EXPECT_EQ(st, 0);
  el_setmdlname(b, "G", "", "X", st);
  // The block starts with two words of its own before the values, so the name lies at byte 32
  // counted from word 2.
  const char* ba = reinterpret_cast<const char*>(el_datablk(a) + 2);
  const char* bb = reinterpret_cast<const char*>(el_datablk(b) + 2);
  EXPECT_EQ(std::string(ba + 32, 20), "X" + std::string(19, ' '));
  EXPECT_EQ(std::string(bb + 32, 20), "X" + std::string(19, '\0'));
  char g[15], s[15], n[21];
  el_getmdlname(a, g, s, n, st);
  EXPECT_EQ(st, 0);
  EXPECT_STREQ(g, "");
  EXPECT_STREQ(n, "X");
  // 21 characters, one more than the field holds. The name is refused with status 12 rather than
  // cut.
  el_setmdlname(a, "", "", "123456789012345678901", st);
  EXPECT_EQ(st, 12);
  el_getmdlname(a, g, s, n, st);
  EXPECT_STREQ(n, "X") << "a refused name changes nothing";
  // The view is no model reference, which gives the same status 12 as a name that is too long.
  el_getmdlname(view, g, s, n, st);
  EXPECT_EQ(st, 12);
  md_cmpcsname(a, "", "", "x", st);
  EXPECT_EQ(st, 0);
}

TEST_F(Refs, AModelListContainerIsSearchedByItsMembers) {
  // A container of type 3100 keeps two words before its members: they are no references,
  // and a found model's position is its member position (its slot).
  int32_t st = 0, idx = 0;
  const int32_t ld[8] = {3100, 0, 0, 0, 0, 0, 0, 0};
  el_create(ld, 8, list, idx, st);
  md_setrootent(1, 17, root, list, 0, st);
  ASSERT_EQ(st, 0);
  // Indexes 2 and 3 are the container's first two values, since the block's own two words come
  // before them. A search that took 999999 for a member would follow a meaningless offset.
  el_datablk(list)[2] = 999999;  // the leading words hold anything
  el_datablk(list)[3] = 12;
  for (const int32_t s : {2, 3}) {
    ASSERT_NE(tm_newmodel(s), 0);
    const std::string name = "PART-" + std::to_string(s);
    md_setname(s, name.c_str(), static_cast<int32_t>(name.size()));
    // md_regmodel is told only which slot to register, not where, so the model that owns the list
    // has to be current.
    md_select(h);
    ELEM_REF r{0, 0};
    md_regmodel(s, r, st);
    ASSERT_EQ(st, 0) << s;
  }
  int32_t pos = 0;
  md_findref(h, "", "", "part-3", pos, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(pos, 3);
  md_findref(h, "", "", "part-9", pos, st);
  EXPECT_EQ(st, 201);
}

TEST_F(Refs, RegisteringReportsNoListAndDuplicates) {
  int32_t h2 = tm_newmodel(2);
  md_setname(h2, "PART-7", 6);
  md_select(h);
  ELEM_REF r{0, 0};
  int32_t st = 0;
  md_regmodel(2, r, st);
  EXPECT_EQ(st, 12) << "no model list is not 'already listed'";
  EXPECT_EQ(r.off, 0);
  mklist();
  md_regmodel(2, r, st);
  EXPECT_EQ(st, 0);
  ASSERT_NE(r.off, 0);
  EXPECT_EQ(el_gettype(r), 3101);
  // The first value word packs several bytes: bits 8 to 15 hold the registered slot, here 2, and
  // bits 16 to 23 must read 1.
  int32_t w0 = el_datablk(r)[2];
  EXPECT_EQ((w0 >> 8) & 0xFF, 2);
  EXPECT_EQ((w0 >> 16) & 0xFF, 1);
  int32_t pos = 0;
  md_findref(h, "", "", "part-7", pos, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(pos, 2);
  // The same model again gives 11, distinct from the 12 for a missing list, so a caller can treat
  // "already listed" as harmless.
  md_regmodel(2, r, st);
  EXPECT_EQ(st, 11);
  md_findref(h, "", "", "PART-8", pos, st);
  EXPECT_EQ(st, 201);
  EXPECT_EQ(md_curhdl(), h);
  EXPECT_EQ(check(), "");
}

// A model number leads to a handle through md_numtab, whose low byte is the slot. Moving from slot
// 1 to slot 5 must therefore update the record address, the current slot and that byte together,
// or the number would lead to the emptied slot.
TEST_F(Refs, MovingTheCurrentModelKeepsItsNumber) {
  int32_t n = 0, st = 0;
  md_newmdlno(h, n, st);
  ASSERT_GT(n, 0);
  md_moveslot(h, 5, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(md_recaddr(1), 0u);
  EXPECT_NE(md_recaddr(5), 0u);
  EXPECT_EQ(md_ctl.curmdl, 5);
  EXPECT_EQ(md_numtab.hdl[n] & 0xFF, 5);
  md_moveslot(5, 5, st);
  EXPECT_EQ(st, 1);
}

// With a owned by b and b owned by a, a climb that waits for owner 0 would never return. It has to
// give up with status 1 and clear the set reference, which starts as {9, 9} so that the clearing
// shows.
TEST_F(Refs, SetClimbStopsOnAnOwnerCycle) {
  ELEM_REF a = make(3, 0, 1), b = make(3, 0, 1);
  el_hdrw(a)[EH_OWNER] = b.off;
  el_hdrw(b)[EH_OWNER] = a.off;
  int32_t v1 = -1, v2 = -1, st = -1;
  ELEM_REF set{9, 9};
  el_findset(a, v1, v2, set, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(set.off, 0);
  el_hdrw(a)[EH_OWNER] = 0;
  el_hdrw(b)[EH_OWNER] = 0;
}

TEST_F(Refs, ScopeKeysOfAMainViewMember) {
  ELEM_REF x = line();
  int32_t key = 0, st = -1;
  el_scopekey(x, key, st);
  EXPECT_EQ(st, 0);
  // The model number sits in the top byte. The cast to unsigned comes first because a number above
  // 127 would make the key negative and the shift would drag the sign along.
  EXPECT_NE(static_cast<uint32_t>(key) >> 24, 0u) << "a model number was given";
  EXPECT_EQ(key & 0xFF, 0) << "main view: no flag";
  ELEM_REF free = make(3, 0, 1);
  el_hdrw(free)[EH_OWNER] = 0;
  el_scopekey(free, key, st);
  EXPECT_EQ(st, 1);
  // This key has 0x7F in the model number's byte and is refused with 99 instead of becoming the
  // current context.
  ctx_keypush(0x7F00FF00, st);
  EXPECT_EQ(st, 99);
}

// Short names of the elements of the main-view list (root entry 0), searched by
// el_getname4 in modes 0, 1, 3 and 4.
class NameSearch : public Refs {
 protected:
  // Stores the four characters as one word in sub-record 3, in memory order and not yet
  // normalised. The element goes to the end of the list, so the order of calls decides which of
  // two equal names is found first.
  ELEM_REF named(const char* four) {
    ELEM_REF e = make(20601, 0, 1);
    int32_t st = 0, w = 0;
    std::memcpy(&w, four, 4);
    el_putsub(e, 3, 0, 0, 1, &w, st);
    EXPECT_EQ(st, 0);
    el_addmember(vlist, -1, e, st);
    EXPECT_EQ(st, 0);
    return e;
  }
};

TEST_F(NameSearch, SearchModesAndNormalForms) {
  // The twin carries the same name as abcd but comes later, so a search that returned the last
  // match would fail.
  ELEM_REF pv = named("PVAB"), ab = named("AB  "), a = named("A\0\0\0"), abcd = named("ABCD"),
           twin = named("ABCD");
  (void)twin;
  struct Case {
    // Mode 0 compares normal forms: PVZZ and the stored PVAB both become "PV  " and match, while
    // ABCX matches nothing. In mode 3 the last two characters given do not count, so ABXY finds
    // AB.
    int32_t mode;
    const char given[5];
    ELEM_REF want;  // offset 0: not found
  } cases[] = {
      {0, "PVZZ", pv},     {0, "PV\0\0", pv}, {0, "AB\0\0", ab},   {0, "AB  ", ab}, {0, "A   ", a},
      {0, "A\0\0\0", a},   {0, "ABCD", abcd}, {0, "ABCX", {0, 0}}, {3, "ABXY", ab}, {3, "PVQQ", pv},
      {0, "ZZZZ", {0, 0}}, {4, "ABCD", abcd}, {0, "B   ", {0, 0}}, {1, "PV  ", pv},
      {1, "AB  ", ab},     {1, "ABCX", {0, 0}},
  };
  for (const Case& c : cases) {
    char name[4];
    std::memcpy(name, c.given, 4);
    // Starts at 9 so that the expected offset 0 proves a failed search clears the reference.
    ELEM_REF e{9, 9};
    int32_t st = -1;
    el_getname4(c.mode, name, e, st);
    EXPECT_EQ(st, c.want.off != 0 ? 0 : 1) << c.mode << " " << std::string(c.given, 4);
    EXPECT_EQ(e.off, c.want.off) << c.mode << " " << std::string(c.given, 4)
                                 << ": the first equal member of the list";
    EXPECT_EQ(md_curhdl(), h) << "the context is popped";
  }
  // Mode 2 reads and normalises an element's own short name.
  char name[4] = {'x', 'x', 'x', 'x'};
  int32_t st = -1;
  el_getname4(2, name, ab, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::memcmp(name, "AB\0\0", 4), 0);
  el_getname4(2, name, pv, st);
  EXPECT_EQ(std::memcmp(name, "PV  ", 4), 0);
  ELEM_REF none = make(3, 0, 1);
  el_getname4(2, name, none, st);
  EXPECT_EQ(st, 1);
  for (int32_t mode : {5, -1}) {
    // ABCD does exist in the list, so the failure can come only from the mode.
    std::memcpy(name, "ABCD", 4);
    ELEM_REF e{0, 0};
    el_getname4(mode, name, e, st);
    EXPECT_EQ(st, 1) << mode << ": an unknown mode";
    EXPECT_EQ(e.off, 0) << mode;
  }
}

// Selector 1 keeps its element in root entry 10. A second call must return the same offset,
// otherwise repeated calls would pile up elements; selector 3 is refused with status 1.
TEST_F(Refs, ConfigurationElementIsFoundOrCreatedOnce) {
  ELEM_REF c1{0, 0}, c2{0, 0};
  int32_t st = -1;
  el_getorcreate(1, c1, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(c1.off, 0);
  EXPECT_EQ(el_gettype(c1), 4001);
  EXPECT_EQ(el_getsubtype(c1), 50);
  EXPECT_EQ(el_datlen(c1), 0) << "no data values";
  ELEM_REF at10{0, 0};
  md_rootent(h, 10, at10, st);
  EXPECT_EQ(at10.off, c1.off) << "kept in root entry 10";
  int32_t w = 0, form = 0, n = 0;
  el_propget(c1, 3, 0, 1, 0, form, &w, n, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::memcmp(&w, "    ", 4), 0) << "named with four blanks";
  el_getorcreate(1, c2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(c2.off, c1.off) << "found, not created again";
  EXPECT_EQ(md_curhdl(), h);
  el_getorcreate(3, c2, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(check(), "");
}

TEST_F(Refs, ConfigurationRecordIsFoundAmongTheFilterRecordsMembers) {
  ELEM_REF c1{0, 0}, c2{0, 0}, base{0, 0};
  int32_t st = -1;
  md_mkbase(base, st);  // the base record and the standard filter records
  ASSERT_EQ(st, 0);
  el_getorcreate(2, c1, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(c1.off, 0);
  EXPECT_EQ(el_gettype(c1), 4001);
  EXPECT_EQ(el_getsubtype(c1), 50);
  el_getorcreate(2, c2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(c2.off, c1.off) << "found, not created again";
  EXPECT_EQ(md_curhdl(), h);
}

}  // namespace

// A long name is given whole to a field of full room and cut, with its 0 unit inside the
// field, to a shorter one; the units after the field stay as they were.
TEST_F(Refs, LongNamesFitTheRoomTheCallerGives) {
  ELEM_REF e = ref(3101);
  ASSERT_NE(e.off, 0);
  // The lengths lie around the limits: 63 and 64 around a room of 64, 257 and 258 around the
  // record's 129 words, which are 258 units.
  for (int32_t len : {0, 1, 20, 63, 64, 100, 257, 258}) {
    // The name: len units 'A' + i % 26, stored as the 16-bit name with its 0 unit.
    std::vector<TEXT16> name(static_cast<std::size_t>(len) + 2, TX_END);
    for (int32_t i = 0; i < len; ++i) name[static_cast<std::size_t>(i)] = TEXT16::of(u'A' + i % 26);
    // Two units go into a word, with room for the 0 unit: length 20 gives 11 words, 257 gives 129.
    // Length 258 would need 130 and is held to 129, so the characters fill the record and no 0
    // unit is stored.
    const int32_t words = std::min((len + 2) / 2, 129);  // the record holds 129 words
    std::vector<int32_t> w(static_cast<std::size_t>(words), 0);
    std::memcpy(w.data(), name.data(),
                std::min<std::size_t>(4u * static_cast<std::size_t>(words), 2u * name.size()));
    int32_t st = 0, f = 0, n = 0, fs = 0;
    // el_putsub refuses a sub-record that already exists, so rounds after the first replace it.
    if (el_findsub(e, 35000, 0, f, n, fs, st) != 0)
      el_subset(e, 35000, 0, 3, words, w.data(), st);
    else
      el_putsub(e, 35000, 0, 3, words, w.data(), st);
    ASSERT_EQ(st, 0);
    if (len == 0) continue;  // an empty long name reads as the element's short name
    for (int32_t room : {1, 2, 21, 64, EL_NAME16MAX, EL_NAME16MAX + 5}) {
      SCOPED_TRACE(testing::Message() << "length " << len << " room " << room);
      // Eight extra '#' units behind the stated room reveal a write past the end.
      std::vector<TEXT16> field(static_cast<std::size_t>(room) + 8, TEXT16::of(u'#'));
      el_getname16n(e, field.data(), room, st);
      EXPECT_EQ(st, 0);
      // One unit of the room is kept for the 0: length 100 in room 64 leaves 63 characters and the
      // 0 at index 63; room 1 leaves just the 0.
      const int32_t kept = std::min(len, std::min(room, EL_NAME16MAX) - 1);
      for (int32_t i = 0; i < kept; ++i)
        EXPECT_EQ(field[static_cast<std::size_t>(i)].value(), u'A' + i % 26) << i;
      EXPECT_TRUE(field[static_cast<std::size_t>(kept)].is_end());
      for (std::size_t i = static_cast<std::size_t>(room); i < field.size(); ++i)
        EXPECT_EQ(field[i].value(), u'#') << "unit " << i << " lies outside the field";
    }
  }
  int32_t st = 0;
  TEXT16 one[1] = {TEXT16::of(u'#')};
  // With room 0 not even the 0 unit fits, so the call must report 1 and write nothing.
  el_getname16n(e, one, 0, st);
  EXPECT_EQ(st, 1) << "no room at all";
  EXPECT_EQ(one[0].value(), u'#');
}
