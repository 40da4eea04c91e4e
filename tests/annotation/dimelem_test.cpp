// The dimension element: its parts by role, its note text, its format words and the
// positions of an element in a member list.
#include "annotation/dimelem.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

#include "annotation/dimca.h"
#include "model/propblk.h"
#include "support/dim_fixture.h"

namespace {

// Negative, so it cannot equal a real index into a member list; those start at 0.
constexpr int N = -1;  // no member in that part

// Failure text for the random lists: dm_line(2, 1.0) appears as 2/2. The start value is left out,
// so two witness lines that differ only in their start look alike here.
std::string show(const std::vector<DimMember>& list) {
  std::string s;
  for (const DimMember& m : list) s += std::to_string(m.type) + "/" + std::to_string(m.sub) + " ";
  return s;
}

// Gives two independent answers to the same question, both as eight indexes in part order:
// part_index asks el_dimparts about a built dimension, and reference sorts the plain list without
// touching the model.
class DimElem : public DimModel {
 protected:
  // The parts of d as indexes into made (N for none).
  std::array<int, 8> part_index(const ELEM_REF& d, const std::vector<ELEM_REF>& made) {
    ELEM_REF parts[8];
    int32_t st = -1;
    el_dimparts(d, parts, st);
    EXPECT_EQ(st, 0);
    std::array<int, 8> got{};
    for (int k = 0; k < 8; ++k) {
      // Set before the skip below, so a part without an element stays N.
      got[k] = N;
      if (parts[k].off == 0) continue;
      // Offsets are enough to match on, as the members lie in one model. The index in made is also
      // the index in the list, because made keeps an entry for a gap too: in the "empty slots"
      // case the text sits at 3.
      for (std::size_t i = 0; i < made.size(); ++i)
        if (made[i].off == parts[k].off) got[k] = static_cast<int>(i);
      // Tells a part that is absent from one that names an element outside the list; both would
      // otherwise come back as N.
      EXPECT_NE(got[k], N) << "part " << k + 1 << " is not a member";
    }
    return got;
  }

  // The sorting written from the table of roles: for each member, in slot order, the part
  // it goes to, and the witness choice by its start parameter.
  static std::array<int, 8> reference(int32_t type, int32_t kind,
                                      const std::vector<DimMember>& list) {
    std::array<int, 8> p;
    p.fill(N);
    // These types and kinds turn the choice for part 4 around: the largest start value wins
    // instead of the smallest. Type 3016 with kind 4 is not among them.
    const bool datum = (type == 3015 || type == 3020) && (kind == 4 || kind == 5 || kind == 6);
    int firsts = 0;  // lines 6, arcs 4 and conics 7 met so far
    for (std::size_t i = 0; i < list.size(); ++i) {
      const int32_t t = list[i].type, s = list[i].sub;
      const int idx = static_cast<int>(i);
      // Narrowed to float so that the comparison sees what a single precision model holds. In a
      // double precision model this would go wrong: 1.0 + 1e-9 and 1.0 become equal here and the
      // earlier one is kept.
      auto v3 = [&](int j) { return static_cast<double>(static_cast<float>(list[j].values[3])); };
      int part = 0;
      if (t == 2) {
        // Indexed by line subtype; the entry is the part counted from 1, and 0 means no part.
        // Subtype 2 gives part 4, subtype 12 gives part 3.
        const int by_sub[13] = {0, 1, 4, 5, 7, 8, 0, 0, 0, 0, 0, 0, 3};
        part = s >= 0 && s <= 12 ? by_sub[s] : 0;
        // Overrides the table's 0 for subtype 6: the first such member goes to part 2, later ones
        // to part 3. A third one therefore replaces the second.
        if (s == 6) part = firsts == 0 ? 2 : 3;
      } else if (t == 3) {
        part = s == 3 ? 1 : s == 4 ? (firsts == 0 ? 2 : 3) : s == 5 ? 3 : 0;
      } else if (t == 12) {
        // Conic 7 runs the other way round: part 3 when it comes first, part 2 afterwards. Every
        // conic subtype other than 5 and 7 goes to part 2.
        part = s == 5 ? 1 : s == 7 ? (firsts == 0 ? 3 : 2) : 2;
      } else if (t == 1002 && s == 10) {
        // Text of subtype 10 is a part; a note such as subtype 51 is not and has to be found
        // through dim_findtext.
        part = 6;
      }
      if ((t == 2 && s == 6) || (t == 3 && s == 4) || (t == 12 && s == 7)) ++firsts;
      if (part == 0) continue;
      int& slot = p[static_cast<std::size_t>(part - 1)];
      if (part == 4) {
        // Strict comparisons keep the earlier member on a tie. Starts 1, 5, 3 give index 1 for a
        // datum and index 0 otherwise.
        if (slot == N || (datum ? v3(idx) > v3(slot) : v3(idx) < v3(slot))) slot = idx;
      } else if (part == 5) {
        // The second witness takes the smallest start whether or not the dimension is a datum: 4.0
        // and -1.5 give index 1.
        if (slot == N || v3(idx) < v3(slot)) slot = idx;
      } else {
        // For the remaining parts the last member in slot order wins.
        slot = idx;
      }
    }
    return p;
  }
};

// Holds both el_dimparts and the reference sorter to the same handwritten results. This is what
// allows the random test further down to use the sorter as its measure.
TEST_F(DimElem, PartsByRoleTable) {
  struct Case {
    const char* what;
    int32_t type, kind;
    std::vector<DimMember> list;
    std::array<int, 8> want;
  };
  // The wanted array is in part order, not list order. In "texts and leaders" the second text 10
  // at index 4 fills part 6, the leaders at 2 and 3 fill parts 7 and 8, and text 51 at index 1
  // appears nowhere.
  const Case cases[] = {
      {"two end lines", 3015, 1, {dm_line(6), dm_line(6)}, {N, 0, 1, N, N, N, N, N}},
      {"a third end line", 3015, 1, {dm_line(6), dm_line(6), dm_line(6)}, {N, 0, 2, N, N, N, N, N}},
      {"arc 4 after line 6", 3015, 1, {dm_line(6), dm_arc(4)}, {N, 0, 1, N, N, N, N, N}},
      {"line 6 then conic 7", 3016, 11, {dm_line(6), dm_conic(7)}, {N, 1, N, N, N, N, N, N}},
      {"conic 7 then line 6", 3016, 11, {dm_conic(7), dm_line(6)}, {N, N, 1, N, N, N, N, N}},
      {"conic 7 twice", 3016, 12, {dm_conic(7), dm_conic(7)}, {N, 1, 0, N, N, N, N, N}},
      {"a conic of another subtype", 3016, 12, {dm_conic(3)}, {N, 0, N, N, N, N, N, N}},
      {"dimension lines, the last",
       3015,
       1,
       {dm_line(1), dm_arc(3), dm_conic(5)},
       {2, N, N, N, N, N, N, N}},
      {"second end pieces", 3015, 1, {dm_line(12), dm_arc(5)}, {N, N, 1, N, N, N, N, N}},
      {"witness 1 5 3, Horz Datum 3015",
       3015,
       4,
       {dm_line(2, 1.0), dm_line(2, 5.0), dm_line(2, 3.0)},
       {N, N, N, 1, N, N, N, N}},
      {"witness 1 5 3, Horz Datum 3016",
       3016,
       4,
       {dm_line(2, 1.0), dm_line(2, 5.0), dm_line(2, 3.0)},
       {N, N, N, 0, N, N, N, N}},
      {"witness 1 5 3, Vert Datum 3020",
       3020,
       5,
       {dm_line(2, 1.0), dm_line(2, 5.0), dm_line(2, 3.0)},
       {N, N, N, 1, N, N, N, N}},
      {"witness 1 5 3, Horizontal 3015",
       3015,
       1,
       {dm_line(2, 1.0), dm_line(2, 5.0), dm_line(2, 3.0)},
       {N, N, N, 0, N, N, N, N}},
      {"equal witness values keep the earlier",
       3015,
       4,
       {dm_line(2, 2.0), dm_line(2, 2.0), dm_line(3, 4.0), dm_line(3, 4.0)},
       {N, N, N, 0, 2, N, N, N}},
      {"second witness, the smallest",
       3015,
       4,
       {dm_line(3, 4.0), dm_line(3, -1.5)},
       {N, N, N, N, 1, N, N, N}},
      {"texts and leaders",
       3016,
       9,
       {dm_text(10), dm_text(51), dm_line(4), dm_line(5), dm_text(10)},
       {N, N, N, N, N, 4, 2, 3}},
      {"empty slots",
       3015,
       1,
       {dm_gap(), dm_line(1), dm_gap(), dm_text(10), dm_gap()},
       {1, N, N, N, N, 3, N, N}},
      {"other members",
       3015,
       1,
       {dm_line(7), DimMember{5, 0, {0.0}}, dm_arc(1)},
       {N, N, N, N, N, N, N, N}},
  };
  for (const Case& c : cases) {
    std::vector<ELEM_REF> made;
    const ELEM_REF d = dimension(c.type, c.kind, c.list, &made);
    EXPECT_EQ(part_index(d, made), c.want) << c.what;
    EXPECT_EQ(reference(c.type, c.kind, c.list), c.want) << "reference sorter: " << c.what;
  }
}

TEST_F(DimElem, WitnessValuesOfDoublePrecisionMembers) {
  open_model(1, 2);
  std::vector<ELEM_REF> made;
  // 1.0 and 1.0 + 1e-9 differ only in double precision.
  const ELEM_REF d =
      dimension(3015, 1, {dm_line(2, 1.0 + 1e-9), dm_line(2, 1.0), dm_line(3, 2.0)}, &made);
  // In single precision both starts would be equal and index 0 would be kept, so the expectation
  // below means something only if the members really are double.
  ASSERT_EQ(el_isdouble(made[0]), 1);
  EXPECT_EQ(part_index(d, made), (std::array<int, 8>{N, N, N, 1, 2, N, N, N}));
}

TEST_F(DimElem, OnlyListedLiveMembersArePartsAndAnythingElseHasNone) {
  std::vector<ELEM_REF> made;
  const ELEM_REF d = dimension(3015, 1, {dm_line(1), dm_text(10)}, &made);
  // An element naming the dimension in header word 3 without being listed is no part.
  const ELEM_REF stray = element(2, 4, dm_line(4).values);
  el_hdrw(stray)[EH_OWNER] = d.off;
  // A slot naming no live element of the model is skipped.
  const ELEM_REF freed = element(2, 5, dm_line(5).values);
  ELEM_REF t{0, 0};
  int32_t st = 0;
  el_insrels(d, 1, -1, &freed, st);
  ASSERT_EQ(st, 0);
  // Done after the insertion, so the list still holds the offset of an element that no longer
  // counts as live.
  el_hdrw(freed)[EH_DATA] = 0;
  // Word 0 of the block is its length with two head words included; the slots begin at word 2. So
  // b[2 + 2] below is the third slot, the one holding the freed element.
  int32_t* b = el_datablk(d);
  const int32_t n = el_datlen(d);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(part_index(d, made), (std::array<int, 8>{0, N, N, N, N, 1, N, N}));
  b[2 + 2] = 5;  // inside a header
  EXPECT_EQ(part_index(d, made), (std::array<int, 8>{0, N, N, N, N, 1, N, N}));
  b[2 + 2] = 1 << 30;  // past the element array
  EXPECT_EQ(part_index(d, made), (std::array<int, 8>{0, N, N, N, N, 1, N, N}));
  // A block length that runs past the data array: no members at all.
  const int32_t len = b[0];
  b[0] = 1 << 28;
  EXPECT_EQ(part_index(d, made), (std::array<int, 8>{N, N, N, N, N, N, N, N}));
  // The text search reads the same length word and reports 201, as for a list without a note.
  dim_findtext(d, t, st);
  EXPECT_EQ(st, 201);
  b[0] = len;
  // Not a dimension: all eight none, status 0.
  const ELEM_REF grp = dimension(3018, 1, std::vector<ELEM_REF>{made[0], made[1]});
  ELEM_REF parts[8];
  // Preset to a value the call has to overwrite, so the 0 checked below was written by it.
  st = -1;
  el_dimparts(grp, parts, st);
  EXPECT_EQ(st, 0);
  for (const ELEM_REF& p : parts) EXPECT_EQ(p.off, 0);
}

TEST_F(DimElem, RandomMemberListsAgreeWithTheRoleTable) {
  // A fixed seed, so a failing round comes back on the next run.
  std::mt19937 rng(73);
  const DimMember pool[] = {dm_line(1),      dm_line(2, 1.0),  dm_line(2, 2.5), dm_line(2, -1.0),
                            dm_line(3, 0.5), dm_line(3, 0.25), dm_line(4),      dm_line(5),
                            dm_line(6),      dm_line(12),      dm_line(9),      dm_arc(3),
                            dm_arc(4),       dm_arc(5),        dm_arc(2),       dm_conic(5),
                            dm_conic(7),     dm_conic(1),      dm_text(10),     dm_text(51),
                            dm_gap()};
  const int32_t types[] = {3015, 3016, 3020, 3021, 3022};
  for (int round = 0; round < 150; ++round) {
    const int32_t type = types[rng() % 5];
    // Kinds 1 to 13 take in the datum kinds 4 to 6 as well as kinds on both sides of them.
    const int32_t kind = static_cast<int32_t>(1 + rng() % 13);
    std::vector<DimMember> list;
    // 0 to 11 members, so an empty list is tried too.
    const int n = static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i) list.push_back(pool[rng() % std::size(pool)]);
    std::vector<ELEM_REF> made;
    const ELEM_REF d = dimension(type, kind, list, &made);
    EXPECT_EQ(part_index(d, made), reference(type, kind, list))
        << type << "/" << kind << ": " << show(list);
  }
}

TEST_F(DimElem, DamagedMemberListsEndWithAStatus) {
  std::mt19937 rng(7301);
  std::vector<ELEM_REF> made;
  const ELEM_REF d =
      dimension(3015, 4, {dm_line(1), dm_line(2, 1.0), dm_text(51), dm_gap()}, &made);
  // Live but not listed at first; it enters the list when its offset is drawn into a slot below.
  const ELEM_REF other = element(2, 2, dm_line(2).values);
  int32_t* b = el_datablk(d);
  const int32_t n = el_datlen(d);
  const std::vector<int32_t> kept = slots(d);
  // Mixes empty, negative and huge words, small offsets, one just past the start of a real
  // element, and two valid ones, so that good and bad slots stand side by side.
  const int32_t words[] = {0,         -1,      1,         5,         made[1].off + 1,
                           other.off, 1 << 30, INT32_MIN, INT32_MAX, made[0].off};
  for (int round = 0; round < 200; ++round) {
    // Overwrites the slots and leaves the length word alone. The list thus stays readable, which
    // is why el_dimparts must still return 0.
    for (int32_t k = 0; k < n; ++k) b[2 + k] = words[rng() % std::size(words)];
    ELEM_REF parts[8];
    int32_t st = -1;
    el_dimparts(d, parts, st);
    EXPECT_EQ(st, 0);
    for (const ELEM_REF& p : parts) {
      if (p.off != 0) {
        EXPECT_TRUE(el_reflive(p)) << "a part names no live element";
      }
    }
    ELEM_REF t{0, 0};
    dim_findtext(d, t, st);
    EXPECT_TRUE(st == 0 || st == 201);
    int32_t pos[2] = {0, 0}, count = 0;
    dim_relpos(d, other, 2, count, pos, st);
    // The three results follow from how often the offset was drawn: not at all gives 704, once or
    // twice fits the room of 2 and gives 0, more often gives 703.
    EXPECT_TRUE(st == 0 || st == 703 || st == 704) << st;
  }
  // With the slots put back, the 701 results below can come from the length word alone, and the
  // last call can find made[0] again.
  for (int32_t k = 0; k < n; ++k) b[2 + k] = kept[static_cast<std::size_t>(k)];
  // A length word past the data array: no member list at all.
  b[0] = INT32_MAX;
  int32_t pos[2] = {0, 0}, count = 0, st = 0;
  dim_relpos(d, made[0], 2, count, pos, st);
  EXPECT_EQ(st, 701);
  // Shorter than the two head words, so there is no room for a list.
  b[0] = 1;
  dim_relpos(d, made[0], 2, count, pos, st);
  EXPECT_EQ(st, 701);
  ELEM_REF parts[8];
  el_dimparts(d, parts, st);
  for (const ELEM_REF& p : parts) EXPECT_EQ(p.off, 0);
  // The correct length again: four slots and two head words make 6.
  b[0] = n + 2;
  dim_relpos(d, made[0], 2, count, pos, st);
  EXPECT_EQ(st, 0);
}

TEST_F(DimElem, FindText) {
  struct Case {
    const char* what;
    std::vector<DimMember> list;
    int32_t want_status;
    int want;
  };
  // Together the cases fix the range: subtypes 50, 51 and 52 count as a note, while 10, 11, 49 and
  // 53 do not. The first match wins, so 52 at index 1 beats 50 at index 2.
  const Case cases[] = {
      {"only the value text", {dm_text(10)}, 201, N},
      {"the note after the value text", {dm_text(10), dm_text(51)}, 0, 1},
      {"the first of several", {dm_line(1), dm_text(52), dm_text(50)}, 0, 1},
      {"subtypes around the range", {dm_text(49), dm_text(53), dm_text(11)}, 201, N},
      {"no members", {}, 201, N},
  };
  for (const Case& c : cases) {
    std::vector<ELEM_REF> made;
    const ELEM_REF d = dimension(3016, 1, c.list, &made);
    // Starts as a nonzero reference, to show that a failed search clears the offset instead of
    // leaving the caller's old one.
    ELEM_REF t{7, 7};
    int32_t st = -1;
    dim_findtext(d, t, st);
    EXPECT_EQ(st, c.want_status) << c.what;
    EXPECT_EQ(t.off, c.want == N ? 0 : made[static_cast<std::size_t>(c.want)].off) << c.what;
  }
  // A line is not a dimension.
  ELEM_REF t{0, 0};
  int32_t st = 0;
  dim_findtext(element(2, 1, dm_line(1).values), t, st);
  EXPECT_EQ(st, 103);
  // The note in slot 300: the whole list is walked.
  std::vector<DimMember> list(299, dm_gap());
  list.push_back(dm_text(51));
  std::vector<ELEM_REF> made;
  const ELEM_REF d = dimension(3015, 1, list, &made);
  // Gaps take up slots as well: 299 of them and one text.
  ASSERT_EQ(el_datlen(d), 300);
  dim_findtext(d, t, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(t.off, made[299].off);
}

TEST_F(DimElem, FormatWords) {
  const ELEM_REF d = dimension(3015, 1, std::vector<ELEM_REF>{});
  // Five different values, so an output that was touched or swapped would show.
  int32_t f[5] = {11, 12, 13, 14, 15};
  int32_t st = 0;
  // Never written: setrelw reports 1 and writes nothing, getrelw leaves the outputs.
  dim_setrelw(d, 0, 1, 2, 3, 4, 5, st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(tm_props(d).empty());
  dim_getrelw(d, 0, f[0], f[1], f[2], f[3], f[4], st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(f[0], 11);
  EXPECT_EQ(f[4], 15);
  // putrelw creates the entry; the fields are cut to their widths.
  dim_putrelw(d, 0, 70000, -5, 3, 0x1FF, 0x1234, st);
  EXPECT_EQ(st, 0);
  int32_t w[2] = {0, 0}, form = 0, nread = 0;
  el_propget(d, DIMSR_FMT, 0, 2, 0, form, w, nread, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(nread, 2);
  // The first field fills the upper 16 bits and the second the lower 16: 70000 - 65536 = 4464 =
  // 0x1170, and -5 becomes 0xFFFB.
  EXPECT_EQ(static_cast<uint32_t>(w[0]), 0x1170FFFBu);
  // The third field is the upper half, then come 8 bits each for the last two: 3, 0x1FF cut to
  // 0xFF, 0x1234 cut to 0x34.
  EXPECT_EQ(static_cast<uint32_t>(w[1]), 0x0003FF34u);
  dim_getrelw(d, 0, f[0], f[1], f[2], f[3], f[4], st);
  EXPECT_EQ(st, 0);
  // The second field is read back with its sign, giving -5, while the fourth is unsigned: 0xFF
  // gives 255 and not -1.
  EXPECT_EQ((std::vector<int32_t>(f, f + 5)), (std::vector<int32_t>{4464, -5, 3, 255, 0x34}));
  // Written again and through setrelw: one entry, replaced; code 1 is its own entry.
  dim_putrelw(d, 0, 5, 2, 0, 1, 0, st);
  EXPECT_EQ(st, 0);
  // The same call that reported 1 at the top succeeds now, because the entry for code 0 exists.
  dim_setrelw(d, 0, 6, -3, 4, 0, 1, st);
  EXPECT_EQ(st, 0);
  dim_putrelw(d, 1, 10, 1, 0, 0, 0, st);
  EXPECT_EQ(st, 0);
  const auto props = tm_props(d);
  EXPECT_EQ(props.size(), 2u);
  dim_getrelw(d, 0, f[0], f[1], f[2], f[3], f[4], st);
  EXPECT_EQ((std::vector<int32_t>(f, f + 5)), (std::vector<int32_t>{6, -3, 4, 0, 1}));
  dim_getrelw(d, 1, f[0], f[1], f[2], f[3], f[4], st);
  EXPECT_EQ(f[0], 10);
  // A short entry: status 3, outputs untouched.
  const ELEM_REF e = dimension(3016, 9, std::vector<ELEM_REF>{});
  // One word where the format takes two. On its own it would decode as 5 and 2, so the unchanged
  // outputs below show that nothing is filled in halfway.
  const int32_t one = 0x00050002;
  el_putsub(e, DIMSR_FMT, 0, DIMSR_FMTFORM, 1, &one, st);
  ASSERT_EQ(st, 0);
  int32_t g[5] = {-7, -7, -7, -7, -7};
  dim_getrelw(e, 0, g[0], g[1], g[2], g[3], g[4], st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ((std::vector<int32_t>(g, g + 5)), (std::vector<int32_t>(5, -7)));
  // A line: putrelw does nothing and keeps the caller's status.
  const ELEM_REF line = element(2, 1, dm_line(1).values);
  st = 77;
  dim_putrelw(line, 0, 5, 2, 0, 0, 0, st);
  EXPECT_EQ(st, 77);
  EXPECT_TRUE(tm_props(line).empty());
}

TEST_F(DimElem, TextAndValueOptionStoresAnyValue) {
  EXPECT_EQ(dim_nameopt, 2);
  dim_setopt(1);
  EXPECT_EQ(dim_nameopt, 1);
  dim_setopt(7);
  EXPECT_EQ(dim_nameopt, 7);
  dim_setopt(0);
  EXPECT_EQ(dim_nameopt, 0);
  // The option is a global that keeps its value between calls; dim_castart brings back the initial
  // 2.
  dim_castart();
  EXPECT_EQ(dim_nameopt, 2);
}

TEST_F(DimElem, MemberPositions) {
  const ELEM_REF a = element(2, 1, dm_line(1).values), b = element(2, 2, dm_line(2).values);
  // The -9 marks show which places a call wrote.
  int32_t pos[4] = {-9, -9, -9, -9}, count = -1, st = -1;
  // Room 1, two occurrences: 703 with the first position stored.
  const ELEM_REF d = dimension(3015, 1, std::vector<ELEM_REF>{b, a, b});
  dim_relpos(d, b, 1, count, pos, st);
  EXPECT_EQ(st, 703);
  // The count is the full number of occurrences even when the room is too small, so a caller can
  // learn from it how much room to offer.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(pos[0], 0);
  EXPECT_EQ(pos[1], -9);
  dim_relpos(d, b, 4, count, pos, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(pos[0], 0);
  EXPECT_EQ(pos[1], 2);
  // Two group entries at the head: the third slot is position 0.
  const ELEM_REF g1 = element(3009, 0, {0.0}), g2 = element(3009, 0, {0.0});
  const ELEM_REF grp = dimension(3015, 1, std::vector<ELEM_REF>{g1, g2, a});
  int32_t kind = 0, groups = 0;
  // Counts the group entries at the head of the list. Positions start after them: slot index 2
  // less 2 groups is 0.
  el_refkind(grp, kind, groups);
  ASSERT_EQ(groups, 2);
  dim_relpos(grp, a, 4, count, pos, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(pos[0], 0);
  // Absent: 704.
  dim_relpos(grp, b, 4, count, pos, st);
  EXPECT_EQ(st, 704);
  EXPECT_EQ(count, 0);
  // No member list: 701.
  dim_relpos(a, b, 4, count, pos, st);
  // Element a is a line and so has no member list; this differs from 704, where the list exists
  // but lacks the element.
  EXPECT_EQ(st, 701);
  // Handle 0 is the current model; another model is 702.
  dim_relpos(ELEM_REF{0, d.off}, a, 4, count, pos, st);
  EXPECT_EQ(st, 0);
  // The offset of a is listed in d and was just found, so the refusal is due to the handle alone.
  dim_relpos(d, ELEM_REF{h + 1, a.off}, 4, count, pos, st);
  EXPECT_EQ(st, 702);
}

}  // namespace
