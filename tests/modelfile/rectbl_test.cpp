// Back-reference lists read by length and by places, with lists that do not lie in the
// data array read as empty.
#include <gtest/gtest.h>

#include <vector>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "modelfile/mfrectbl.h"
#include "support/model_checker.h"

namespace {

// Reads back-reference lists through el_rectbllen, which gives the length, and el_rectblget, which
// fetches entries from a start place. give_list builds a list by hand: it makes a block, fills in
// the words and puts the block's offset in header word EH_REL. The tests then change that offset
// or the block's length word, and a list that does not lie wholly in the used data array must read
// as empty.
class RecTbl : public StoreTest {};

// Gives e a word-8 list block holding words.
void give_list(const ELEM_REF& e, const std::vector<int32_t>& words) {
  int32_t st = 0, out = 0;
  el_blkaddr(1, e, 0, static_cast<int32_t>(words.size()), out, st);
  ASSERT_EQ(st, 0);
  int32_t* rec = md_recptr(e.hdl);
  // The entries follow two leading words. The first of these holds the block's length, which is 4
  // for a list of two entries.
  for (std::size_t k = 0; k < words.size(); ++k) md_datw(rec, out)[2 + k] = words[k];
  el_hdrw(e)[EH_REL] = out;
}

}  // namespace

TEST_F(RecTbl, LengthAndPlaces) {
  int32_t h = tm_newmodel(2);
  md_select(h);
  tm_newelem(h, 4000, 0, 3);
  ELEM_REF a = tm_newelem(h, 2, 0, 2), rel = tm_newelem(h, 3998, 0, 2);
  give_list(a, {5, 9, 0, 0});
  give_list(rel, {5, 9});
  // Zero words at the end do not count, so 5, 9, 0, 0 has length 2.
  EXPECT_EQ(el_rectbllen(a), 2);
  EXPECT_EQ(el_rectbllen(rel), 0) << "relation elements use word 8 otherwise";
  ELEM_REF out[3];
  el_rectblget(a, 3, 0, out);
  EXPECT_EQ(out[0].off, 5);
  EXPECT_EQ(out[1].off, 9);
  EXPECT_EQ(out[2].off, 0);
  EXPECT_EQ(out[2].hdl, h);
  el_rectblget(a, 1, 1, out);
  EXPECT_EQ(out[0].off, 9);
  // Place 2 lies past both entries, and a start below 0 also yields cleared references.
  const std::pair<int32_t, int32_t> empty[] = {{3, 2}, {0, 0}, {1, -1}};
  for (auto [n, start] : empty) {
    ELEM_REF r[3] = {{7, 7}, {7, 7}, {7, 7}};
    el_rectblget(a, n, start, r);
    for (int k = 0; k < n; ++k) EXPECT_EQ(r[k].off, 0) << n << " " << start;
  }
  give_list(a, {0, 0});
  EXPECT_EQ(el_rectbllen(a), 0);
}

TEST_F(RecTbl, ListsOutsideTheDataArrayAreEmpty) {
  int32_t h = tm_newmodel(2);
  md_select(h);
  tm_newelem(h, 4000, 0, 3);
  ELEM_REF a = tm_newelem(h, 2, 0, 2);
  const int32_t* rec = md_recptr(h);
  // MR_DATAEND itself is already outside the used array.
  for (int32_t d : {-4, rec[MR_DATAEND], rec[MR_DATAEND] + 1000}) {
    el_hdrw(a)[EH_REL] = d;
    EXPECT_EQ(el_rectbllen(a), 0) << d;
    ELEM_REF r[2];
    el_rectblget(a, 2, 0, r);
    EXPECT_EQ(r[0].off, 0);
  }
  // A block whose length runs past the used array.
  give_list(a, {3, 4});
  int32_t* w = md_datw(md_recptr(h), el_hdrc(a)[EH_REL]);
  w[0] = 1 << 20;
  EXPECT_EQ(el_rectbllen(a), 0);
  w[0] = 4;
  EXPECT_EQ(el_rectbllen(ELEM_REF{0, a.off}), 2) << "handle 0 is the current model";
}
