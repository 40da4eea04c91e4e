// The structure store: element pointer and edit modes, searches, deletion, references and
// element inquiries.
#include <algorithm>
#include <map>
#include <string>

#include "phigs/phigs_fixture.h"

namespace phigs_test {
namespace {

class CssTest : public PhigsTest {};

// Labels of the open structure's elements, one number each (0 for other elements).
std::vector<int32_t> labels(int32_t strid) {
  std::vector<int32_t> out;
  // Elements are numbered from 1 and no count is asked for: the walk ends at the first position
  // for which pqets reports an error. A structure that does not exist therefore gives an empty
  // list.
  for (int32_t k = 1;; ++k) {
    int32_t err, type, il, rl, sl;
    pqets(&strid, &k, &err, &type, &il, &rl, &sl);
    if (err != 0) break;
    int32_t iil = 8, irl = 0, isl = 0, ia[8], ol, osl, lstr;
    float ra[1];
    char str[1];
    pqeco(&strid, &k, &iil, &irl, &isl, &err, &ol, ia, &rl, ra, &osl, &lstr, str);
    out.push_back(type == PHIGS_EL_LABEL ? ia[0] : 0);
  }
  return out;
}

// Needs an open structure, since the error code is not passed on. The tests therefore read the
// pointer before they close.
int32_t ep() {
  int32_t err, p;
  pqep(&err, &p);
  return p;
}

// A structure of labels 1..n.
void build(int32_t id, int n) {
  open(id);
  for (int32_t k = 1; k <= n; ++k) plb(&k);
}

struct EditCase {
  const char* what;
  int32_t start_ep;  // element pointer before the edit
  int op;            // 0 insert label 9, 1 replace with label 9, 2 delete
  std::vector<int32_t> result;
  int32_t result_ep;
};

// An insert goes after the pointer and moves it onto the new element: label 9 at pointer 1 gives
// 1, 9, 2, 3 and pointer 2. A replacement leaves the pointer in place, and a deletion moves it to
// the element before.
TEST_F(CssTest, ElementPointerRulesForInsertReplaceAndDelete) {
  const EditCase cases[] = {
      {"insert at the start", 0, 0, {9, 1, 2, 3}, 1},
      {"insert after the first", 1, 0, {1, 9, 2, 3}, 2},
      {"insert after the middle", 2, 0, {1, 2, 9, 3}, 3},
      {"insert after the last", 3, 0, {1, 2, 3, 9}, 4},
      {"replace the first", 1, 1, {9, 2, 3}, 1},
      {"replace the middle", 2, 1, {1, 9, 3}, 2},
      {"replace the last", 3, 1, {1, 2, 9}, 3},
      {"replace at pointer 0 inserts", 0, 1, {9, 1, 2, 3}, 1},
      {"delete the first", 1, 2, {2, 3}, 0},
      {"delete the middle", 2, 2, {1, 3}, 1},
      {"delete the last", 3, 2, {1, 2}, 2},
      {"delete at pointer 0 does nothing", 0, 2, {1, 2, 3}, 0},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t id = 10, nine = 9, mode = c.op == 1 ? 1 : 0;
    int32_t zero = 0;
    // The edit mode outlasts a structure, so a replace case would leave it set for the next one.
    // build would then overwrite its own labels and end with just label 3. For the same reason the
    // mode of the case is set after the build.
    psedm(&zero);
    pdst(&id);
    build(id, 3);
    psep(&c.start_ep);
    psedm(&mode);
    if (c.op == 2) {
      pdel();
    } else {
      plb(&nine);
    }
    EXPECT_EQ(ep(), c.result_ep);
    close();
    EXPECT_EQ(labels(id), c.result);
  }
  EXPECT_TRUE(errors().empty());
}

// A search that fails leaves the pointer where it was, so result_ep then equals start_ep. An error
// of 0 means that none is expected.
struct SearchCase {
  const char* what;
  int32_t start_ep;
  int kind;  // 0 label, 1 pick id
  int32_t value;
  int32_t result_ep;
  int32_t error;
};

TEST_F(CssTest, CopyAllElementsInsertsAfterThePointer) {
  build(2, 3);
  pclst();
  build(1, 2);
  int32_t one = 1, two = 2, missing = 77;
  // With the pointer on the first of two labels, the three copied ones land between them and the
  // pointer ends on the last copy, 1 + 3 = 4.
  psep(&one);
  pcelst(&two);
  EXPECT_EQ(labels(1), (std::vector<int32_t>{1, 1, 2, 3, 2}));
  EXPECT_EQ(ep(), 4);
  // The five elements present before the call go in after position 4, giving ten. The copy must
  // not take in the elements it is adding, or it would never end.
  pcelst(&one);  // the open structure itself: its elements as they were
  EXPECT_EQ(labels(1), (std::vector<int32_t>{1, 1, 2, 3, 1, 1, 2, 3, 2, 2}));
  EXPECT_TRUE(errors().empty());
  pcelst(&missing);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0].first, 201);
  EXPECT_EQ(labels(2), (std::vector<int32_t>{1, 2, 3}));
  pclst();
}

// A search starts with the element after the pointer, so from pointer 1, itself on a label 5, the
// match is element 5. Nothing wraps round: from pointer 5 the same label is not found.
TEST_F(CssTest, LabelAndPickIdSearchesGoForwardOnly) {
  // 1: label 5, 2: pick id 7, 3: label 6, 4: pick id 7, 5: label 5
  int32_t id = 3, five = 5, six = 6, seven = 7;
  open(id);
  plb(&five);
  pspkid(&seven);
  plb(&six);
  pspkid(&seven);
  plb(&five);
  const SearchCase cases[] = {
      {"label from the start", 0, 0, 5, 1, 0},
      {"label after the first match", 1, 0, 5, 5, 0},
      {"label not after the pointer", 5, 0, 5, 5, 205},
      {"label never present", 0, 0, 99, 0, 205},
      {"pick id from the start", 0, 1, 7, 2, 0},
      {"pick id from the middle", 2, 1, 7, 4, 0},
      {"pick id not after the pointer", 4, 1, 7, 4, 209},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, because the checks below count the errors of this search alone.
    errors().clear();
    psep(&c.start_ep);
    if (c.kind == 0) {
      pseplb(&c.value);
    } else {
      pxsepp(&c.value);
    }
    EXPECT_EQ(ep(), c.result_ep);
    if (c.error == 0) {
      EXPECT_TRUE(errors().empty());
    } else {
      ASSERT_EQ(errors().size(), 1u);
      EXPECT_EQ(errors()[0].first, c.error);
    }
  }
  close();
}

TEST_F(CssTest, PointerClampsAndRangesAndLabelDeletion) {
  build(4, 6);
  int32_t big = 99, neg = -5, off = -2;
  // Positions outside the structure are brought to its nearest end, without an error: 99 becomes 6
  // and -5 becomes 0. posep is relative, so -2 from 6 gives 4.
  psep(&big);
  EXPECT_EQ(ep(), 6);
  posep(&off);
  EXPECT_EQ(ep(), 4);
  psep(&neg);
  EXPECT_EQ(ep(), 0);
  int32_t a = 5, b = 2;  // either order
  // Elements 2 to 5 go although the larger bound comes first. The pointer moves to the element
  // before the range, here 1.
  pdelra(&a, &b);
  EXPECT_EQ(ep(), 1);
  close();
  EXPECT_EQ(labels(4), (std::vector<int32_t>{1, 6}));

  build(5, 6);
  int32_t zero = 0, l2 = 2, l5 = 5, l9 = 9;
  psep(&zero);
  // Deletes what lies between the two labels and keeps the labels themselves: 3 and 4 go, and the
  // pointer ends on label 2.
  pdellb(&l2, &l5);
  EXPECT_EQ(ep(), 2);
  EXPECT_TRUE(errors().empty());
  // There is no label 9, so the call reports 206 and deletes nothing; the list below is still 1,
  // 2, 5, 6.
  pdellb(&l2, &l9);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0].first, 206);
  close();
  EXPECT_EQ(labels(5), (std::vector<int32_t>{1, 2, 5, 6}));
}

TEST_F(CssTest, DeleteStructureRemovesReferencesAndOpenStructureStaysOpen) {
  int32_t child = 2, root = 1, other = 3;
  open(root);
  int32_t l = 1;
  plb(&l);
  pexst(&child);
  plb(&l);
  pexst(&child);
  close();
  open(other);
  pexst(&child);
  int32_t type, err, il, rl, sl;
  // The one element of structure 3 is the reference that goes, so its pointer drops from 1 to 0.
  // Structure 1 is closed and loses both of its references too, leaving its two labels.
  pdst(&child);  // while structure 3 is open: its reference goes, the pointer follows
  EXPECT_EQ(ep(), 0);
  close();
  EXPECT_EQ(labels(root), (std::vector<int32_t>{1, 1}));
  pqstst(&child, &err, &type);
  EXPECT_EQ(type, 0);

  open(other);
  pdst(&other);
  pqopst(&err, &type, &il);
  EXPECT_EQ(type, 1) << "the open structure is emptied, not closed";
  EXPECT_EQ(il, other);
  // With the structure empty the pointer is at 0, where there is no element, and the inquiry gives
  // the nil type.
  pqcets(&err, &type, &il, &rl, &sl);
  EXPECT_EQ(type, PHIGS_EL_NIL);
  close();
  pqstst(&other, &err, &type);
  // The status is 0 for a structure that does not exist, 1 for an empty one and 2 for one with
  // elements. This one survives as empty.
  EXPECT_EQ(type, 1);
}

TEST_F(CssTest, DeleteNetworkKeepsStructuresReferencedFromOutside) {
  // 1 -> 2 -> 3, and 9 -> 3 from outside the network of 1
  int32_t s1 = 1, s2 = 2, s3 = 3, s9 = 9, keep = 1, del = 0, err, status;
  open(s1);
  pexst(&s2);
  close();
  open(s2);
  pexst(&s3);
  close();
  open(s9);
  pexst(&s3);
  close();
  // With the keep flag, structure 3 stays because 9 still executes it. Its status is 1 and not 2,
  // since it was never opened and exists just through the references to it.
  pdsn(&s1, &keep);
  for (auto [id, want] : {std::pair{s1, 0}, {s2, 0}, {s3, 1}, {s9, 2}}) {
    pqstst(&id, &err, &status);
    EXPECT_EQ(status, want) << "structure " << id;
  }
  // Without the keep flag the network of 9 goes as a whole, structure 3 included.
  pdsn(&s9, &del);
  pqstst(&s3, &err, &status);
  EXPECT_EQ(status, 0);
}

// The structures an open structure executes, in element order.
std::vector<int32_t> executed(int32_t strid) {
  std::vector<int32_t> out;
  for (int32_t k = 1;; ++k) {
    int32_t err, type, il, rl, sl;
    pqets(&strid, &k, &err, &type, &il, &rl, &sl);
    if (err != 0) break;
    // Elements of other types are skipped, so an index in the result is not an element position.
    if (type != PHIGS_EL_EXEC_STRUCT) continue;
    int32_t iil = 8, irl = 0, isl = 0, ia[8], ol, osl, lstr;
    float ra[1];
    char str[1];
    pqeco(&strid, &k, &iil, &irl, &isl, &err, &ol, ia, &rl, ra, &osl, &lstr, str);
    out.push_back(ia[0]);
  }
  return out;
}

TEST_F(CssTest, DeleteNetworkRemovesEveryReferenceToItsStructuresAndMovesThePointer) {
  // 1 -> 2, 3; 2 -> 4 and 5 (5 never made); 9, open, executes 2, 7, 4, 3 with a label
  // between each and its pointer at the end.
  int32_t s1 = 1, s2 = 2, s3 = 3, s4 = 4, s5 = 5, s7 = 7, s9 = 9, del = 0, err, status;
  open(s1);
  pexst(&s2);
  pexst(&s3);
  close();
  open(s2);
  pexst(&s4);
  pexst(&s5);
  close();
  build(s3, 1);
  close();
  build(s4, 2);
  close();
  build(s7, 1);
  close();
  open(s9);
  int32_t l = 1;
  for (int32_t* id : {&s2, &s7, &s4, &s3}) {
    pexst(id);
    plb(&l);
  }
  const int32_t before = ep();
  pdsn(&s1, &del);
  // The pointer was on the last of eight elements. The executions of 2, 4 and 3 before it go, so
  // it becomes 5, which is still the same label.
  EXPECT_EQ(ep(), before - 3) << "the pointer stays on the same element";
  close();
  EXPECT_EQ(executed(s9), (std::vector<int32_t>{s7}));
  // What remains is a label, the execution of 7, shown as 0, and three more labels.
  EXPECT_EQ(labels(s9), (std::vector<int32_t>{1, 0, 1, 1, 1}));
  for (auto [id, want] : {std::pair{s1, 0}, {s2, 0}, {s3, 0}, {s4, 0}, {s7, 2}, {s9, 2}}) {
    pqstst(&id, &err, &status);
    EXPECT_EQ(status, want) << "structure " << id;
  }
}

TEST_F(CssTest, DeleteNetworkKeepsWhatAKeptStructureExecutes) {
  // 1 -> 2 -> 3 -> 4 -> 5, 9 -> 3 from outside: 3 stays, and with it 4 and 5; 1 and 2 go.
  int32_t ids[5] = {1, 2, 3, 4, 5}, s9 = 9, keep = 1, err, status;
  for (int k = 0; k < 4; ++k) {
    open(ids[k]);
    pexst(&ids[k + 1]);
    close();
  }
  build(ids[4], 1);
  close();
  open(s9);
  pexst(&ids[2]);
  close();
  pdsn(&ids[0], &keep);
  // Structure 5 has a label of its own, so it reports 2 like the others that are kept. Without the
  // build above it would be empty and report 1.
  const int32_t want[5] = {0, 0, 2, 2, 2};
  for (int k = 0; k < 5; ++k) {
    pqstst(&ids[k], &err, &status);
    EXPECT_EQ(status, want[k]) << "structure " << ids[k];
  }
  EXPECT_EQ(executed(s9), (std::vector<int32_t>{3}));
  EXPECT_EQ(executed(ids[2]), (std::vector<int32_t>{4}));
}

TEST_F(CssTest, ElementInquiriesGiveTypeSizeAndContent) {
  int32_t id = 7;
  open(id);
  line({1, 2, 3}, {4, 5, 6});
  int32_t ci = 3;
  psplci(&ci);
  // The ends are running positions in the point arrays: the first area is points 1 to 3 and the
  // second points 4 to 7. So the element holds 2 integers and 7 x 2 = 14 reals.
  int32_t ends[2] = {3, 7};
  float xs[7] = {0, 1, 2, 0, 1, 2, 3}, ys[7] = {0, 0, 1, 5, 5, 6, 6};
  int32_t two = 2;
  pfas(&two, ends, xs, ys);
  int32_t err, type, il, rl, sl;
  pqcets(&err, &type, &il, &rl, &sl);
  EXPECT_EQ(type, PHIGS_EL_FILL_AREA_SET);
  EXPECT_EQ(il, 2);
  EXPECT_EQ(rl, 14);
  int32_t k = 2, iil = 4, irl = 4, isl = 0, ia[4], lstr;
  float ra[4];
  char str[1];
  pqeco(&id, &k, &iil, &irl, &isl, &err, &il, ia, &rl, ra, &sl, &lstr, str);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(il, 1);
  EXPECT_EQ(ia[0], 3);
  k = 1;
  pqets(&id, &k, &err, &type, &il, &rl, &sl);
  EXPECT_EQ(type, PHIGS_EL_POLYLINE);
  EXPECT_EQ(rl, 6);
  iil = 0;
  // The polyline holds three points with three coordinates, 9 numbers, but pqets counts 6 reals;
  // room for 2 is too little by either count, so pqeco gives an error instead of a shortened
  // result.
  irl = 2;
  pqeco(&id, &k, &iil, &irl, &isl, &err, &il, ia, &rl, ra, &sl, &lstr, str);
  EXPECT_EQ(err, 2001) << "too small an output array";
  // The structure has three elements, so position 9 gives 202. An unknown structure gives 201 even
  // for position 1.
  k = 9;
  pqets(&id, &k, &err, &type, &il, &rl, &sl);
  EXPECT_EQ(err, 202);
  int32_t none = 404;
  k = 1;
  pqets(&none, &k, &err, &type, &il, &rl, &sl);
  EXPECT_EQ(err, 201);
  close();
}

TEST_F(CssTest, DataRecordsRoundTripAndDamagedRecordsAreRefused) {
  // The two strings are passed as one run of characters, cut by their lengths: 3 + 5 covers
  // "abcdefgh". The integer 70000 does not fit in 16 bits, so it shows that full words survive the
  // round trip.
  int32_t il = 2, ia[2] = {-1, 70000}, rl = 1, sl = 2, lstr[2] = {3, 5}, mldr = 32, err, ldr;
  float ra[1] = {2.5f};
  int32_t rec[32];
  pprec(&il, ia, &rl, ra, &sl, lstr, "abcdefgh", &mldr, &err, &ldr, rec);
  ASSERT_EQ(err, 0);
  int32_t iil = 4, irl = 4, isl = 16, oil, orl, osl, oia[4], olstr[4];
  float ora[4];
  char ostr[16];
  purec(&ldr, rec, &iil, &irl, &isl, &err, &oil, oia, &orl, ora, &osl, olstr, ostr);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(oil, 2);
  EXPECT_EQ(oia[1], 70000);
  EXPECT_FLOAT_EQ(ora[0], 2.5f);
  EXPECT_EQ(osl, 2);
  EXPECT_EQ(std::string(ostr, 8), "abcdefgh");
  int32_t small = 4;
  pprec(&il, ia, &rl, ra, &sl, lstr, "abcdefgh", &small, &err, &ldr, rec);
  EXPECT_EQ(err, 2001);
  // The first word of the record is its integer count. purec has to check it against the record
  // length, because following it would read far past the 32 words of rec.
  rec[0] = 1000;  // more integers than the record holds
  purec(&ldr, rec, &iil, &irl, &isl, &err, &oil, oia, &orl, ora, &osl, olstr, ostr);
  EXPECT_EQ(err, 2003);
}

// Type and first integer (0 when none) of every element of a structure.
std::vector<std::pair<int32_t, int32_t>> typed(int32_t strid) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int32_t k = 1;; ++k) {
    int32_t err, type, il, rl, sl;
    pqets(&strid, &k, &err, &type, &il, &rl, &sl);
    if (err != 0) break;
    // ia and ol start at zero so that an element without integers, or one whose content does not
    // fit, is listed with 0.
    int32_t iil = 16, irl = 32, isl = 0, ia[16] = {0}, ol = 0, osl, lstr;
    float ra[32];
    char str[1];
    pqeco(&strid, &k, &iil, &irl, &isl, &err, &ol, ia, &rl, ra, &osl, &lstr, str);
    out.emplace_back(type, ol > 0 ? ia[0] : 0);
  }
  return out;
}

// Label and pick identifier searches and label deletion in a structure edited every way the
// store allows (inserts at the pointer, replacement, deletion of elements, ranges and label
// spans, copies, references removed with their structure): from every pointer a search ends
// where a walk of the elements ends, and elements of other types with the same first
// integer are passed over.
TEST_F(CssTest, SearchesFollowEveryEdit) {
  int32_t id = 20, other = 21, gone = 22, zero = 0, one = 1;
  open(other);
  for (int32_t v : {1, 2, 3}) {
    plb(&v);
    pspkid(&v);
  }
  close();
  open(id);
  uint32_t seed = 5;
  auto next = [&](uint32_t n) {
    // A fixed seed makes the run repeat exactly, so a failing step number can be reached again.
    // The low bits of such a generator repeat after short periods, so they are shifted out before
    // the remainder is taken.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  auto size = [&] { return static_cast<int32_t>(typed(id).size()); };
  for (int step = 0; step < 400; ++step) {
    errors().clear();
    // size() + 1 choices give pointers from 0, before the first element, up to the last element.
    int32_t v = static_cast<int32_t>(next(4)), at = static_cast<int32_t>(next(size() + 1));
    switch (next(12)) {
      case 0:
      case 1:
        plb(&v);
        break;
      case 2:
      case 3:
        pspkid(&v);
        break;
      case 4: {  // other elements holding the same integer
        int32_t n = 1;
        pap(&n, &v);
        psplci(&v);
        break;
      }
      case 5:
        psep(&at);
        break;
      case 6:  // replace mode: the element at the pointer changes
        psedm(&one);
        psep(&at);
        next(2) == 0 ? plb(&v) : pspkid(&v);
        // Back to insert mode, or the inserts of later steps would replace elements instead.
        psedm(&zero);
        break;
      case 7:
        psep(&at);
        pdel();
        break;
      case 8: {
        // The end of the range may lie past the last element, so ranges that overrun the structure
        // are tried too.
        int32_t b = at + static_cast<int32_t>(next(4));
        pdelra(&at, &b);
        break;
      }
      case 9: {
        int32_t w = static_cast<int32_t>(next(4));
        psep(&at);
        // Both labels are drawn at random and may be missing after the pointer. The call then
        // fails, which is allowed here: the errors are cleared at the next step.
        pdellb(&v, &w);
        break;
      }
      case 10:
        psep(&at);
        // Copying the structure into itself doubles it, so above 40 elements the six-element
        // structure is copied instead to keep the size in bounds.
        pcelst(next(2) == 0 || size() > 40 ? &other : &id);
        break;
      default:  // an executed structure deleted: its references go
        psep(&at);
        pexst(&gone);
        pexst(&gone);
        // The two executions go in side by side and the structure is closed, so pdst has to remove
        // both from a structure that is not open. That brings the size back, so at is still a good
        // pointer after reopening.
        close();
        pdst(&gone);
        open(id);
        psep(&at);
        break;
    }
    // The check searches for eight kind and value pairs from each pointer position, so it is made
    // at every tenth step to limit the work.
    if (step % 10 != 0) continue;
    const auto els = typed(id);
    // The searches below move the pointer. It is put back after them, so checking does not change
    // where the next edits happen.
    const int32_t keep = ep();
    for (int32_t kind : {PHIGS_EL_LABEL, PHIGS_EL_PICK_ID})
      for (int32_t value = 0; value < 4; ++value)
        for (int32_t from = 0; from <= static_cast<int32_t>(els.size()); ++from) {
          int32_t want = -1;
          // Pointer from stands just before the element with zero-based index from, so the walk
          // starts there. A match at index k is element k + 1: from pointer 2 it looks first at
          // els[2], the third element.
          for (int32_t k = from; k < static_cast<int32_t>(els.size()) && want < 0; ++k)
            if (els[static_cast<size_t>(k)] == std::make_pair(kind, value)) want = k + 1;
          errors().clear();
          psep(&from);
          kind == PHIGS_EL_LABEL ? pseplb(&value) : pxsepp(&value);
          ASSERT_EQ(ep(), want < 0 ? from : want)
              << "step " << step << " kind " << kind << " value " << value << " from " << from;
          ASSERT_EQ(errors().size(), want < 0 ? 1u : 0u);
        }
    psep(&keep);
  }
  close();
}

TEST_F(CssTest, ElementsNeedAnOpenStructureAndSaneCounts) {
  int32_t ci = 2;
  // No structure is open yet, so the element is refused with error 5 and not stored anywhere.
  psplci(&ci);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0].first, 5);
  int32_t id = 1;
  open(id);
  popst(&id);
  EXPECT_EQ(errors().back().first, 6) << "opening needs the state (PHOP, *, STCL, *)";
  int32_t neg = -1;
  float x = 0;
  ppl(&neg, &x, &x);
  EXPECT_EQ(errors().back().first, 2004);
  // The end positions have to rise; here the second area would end at point 1, before the first
  // one ends at point 3.
  int32_t bad_ends[2] = {3, 1}, two = 2;
  float xs[3] = {0, 1, 2};
  pfas(&two, bad_ends, xs, xs);
  EXPECT_EQ(errors().back().first, 2004);
  psplci(&neg);
  EXPECT_EQ(errors().back().first, 113);
  EXPECT_EQ(ep(), 0) << "refused calls add no element";
  close();
}


// Structures that execute one another every way the store allows (executions inserted at the
// pointer, structures copied into others, elements deleted), then deleted one by one while
// another is open at some pointer: each deletion takes exactly the executions of the deleted
// structure out of every structure, the open structure's pointer stays on its element, and the
// rest stays as it was (a list kept beside the store says what each structure holds).
TEST_F(CssTest, DeletingAStructureTakesExactlyItsExecutionsOutOfEveryStructure) {
  using List = std::vector<std::pair<int32_t, int32_t>>;
  uint32_t seed = 12345;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    // Takes the high bits of the state, since the low ones of this generator repeat after short
    // periods.
    return (seed >> 16) % n;
  };
  constexpr int32_t kIds = 8;
  for (int round = 0; round < 20; ++round) {
    std::map<int32_t, List> want;
    for (int32_t id = 1; id <= kIds; ++id) {
      open(id);
      close();
      // The bare index creates an empty list, so later loops over the map also visit structures
      // that never get an element.
      want[id];
    }
    for (int step = 0; step < 120; ++step) {
      const int32_t id = 1 + static_cast<int32_t>(next(kIds));
      open(id);
      List& w = want[id];
      int32_t at = static_cast<int32_t>(next(static_cast<uint32_t>(w.size()) + 1));
      psep(&at);
      const uint32_t op = next(6);
      if (op <= 2) {
        int32_t target = 1 + static_cast<int32_t>(next(kIds));
        pexst(&target);
        // Inserting at index at puts the element right after pointer position at, as the store
        // does in insert mode.
        w.insert(w.begin() + at, {PHIGS_EL_EXEC_STRUCT, target});
      } else if (op == 3) {
        int32_t v = static_cast<int32_t>(next(5));
        plb(&v);
        w.insert(w.begin() + at, {PHIGS_EL_LABEL, v});
      } else if (op == 4 && w.size() < 60) {
        int32_t from = 1 + static_cast<int32_t>(next(kIds));
        // Copied first, because a structure may be copied into itself and a vector cannot insert a
        // range of its own elements.
        const List copy = want[from];
        pcelst(&from);
        w.insert(w.begin() + at, copy.begin(), copy.end());
      } else if (at > 0) {
        pdel();
        w.erase(w.begin() + at - 1);
      }
      close();
    }
    for (int32_t id = 1; id <= kIds; ++id) ASSERT_EQ(typed(id), want[id]) << "round " << round;
    // Delete the structures in some order, one of the others open at some pointer.
    std::vector<int32_t> order;
    for (int32_t id = 1; id <= kIds; ++id) order.push_back(id);
    // Shuffles the ids by swapping the last open place with a random one up to it, so the order of
    // deletion differs between rounds.
    for (size_t k = order.size(); k > 1; --k) std::swap(order[k - 1], order[next(k)]);
    for (int32_t gone : order) {
      int32_t keep = 1 + static_cast<int32_t>(next(kIds));
      // The open structure must not be the one deleted. The next id is taken, wrapping round: 3
      // gives 4 and 8 gives 1.
      if (keep == gone) keep = gone % kIds + 1;
      open(keep);
      List& kw = want[keep];
      int32_t at = static_cast<int32_t>(next(static_cast<uint32_t>(kw.size()) + 1));
      psep(&at);
      const std::pair<int32_t, int32_t> under = at > 0 ? kw[at - 1] : std::pair<int32_t, int32_t>(0, 0);
      int32_t before = 0;
      // Counts the executions of the deleted structure up to and including the pointer. Each one
      // moves it back by one: at 5 with two of them, the pointer must end at 3.
      for (int32_t k = 0; k < at; ++k) before += kw[k] == std::pair<int32_t, int32_t>(PHIGS_EL_EXEC_STRUCT, gone);
      pdst(&gone);
      EXPECT_EQ(ep(), at - before) << "round " << round << ", deleting " << gone;
      // If the pointer was on an execution, that element may itself have gone and the pointer then
      // rests on an earlier one, so identity is compared just for other types.
      if (ep() > 0 && under.first != PHIGS_EL_EXEC_STRUCT) {
        EXPECT_EQ(typed(keep)[ep() - 1], under);
      }
      close();
      // typed gives an empty list for a structure that is gone, and also if it is opened again
      // later as the one to keep, so an empty list is right in both cases.
      want[gone].clear();
      for (auto& [sid, w] : want)
        w.erase(std::remove(w.begin(), w.end(), std::pair<int32_t, int32_t>(PHIGS_EL_EXEC_STRUCT, gone)), w.end());
      for (const auto& [sid, w] : want) ASSERT_EQ(typed(sid), w) << "round " << round << ", deleting " << gone;
    }
  }
}

}  // namespace
}  // namespace phigs_test
