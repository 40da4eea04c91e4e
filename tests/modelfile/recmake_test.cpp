// Empty elements of the format upgrade and the importers: which kinds the record table
// makes, which the current view holds, the sub-type mark of 3012 and 17000, and the values
// each starts with.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/units.h"
#include "model/colrtab.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mkrec.h"
#include "model/root.h"
#include "model/stdrecs.h"
#include "modelfile/mfrecmake.h"
#include "modelfile/upgrade/mfring.h"
#include "modelfile/mfstore.h"
#include "support/elstore_fixture.h"
#include "support/model_checker.h"
#include "tavrin.h"

namespace {

class RecordTable : public ElStore {
 protected:
  CheckOptions opt;
  void SetUp() override {
    ElStore::SetUp();
    ut_unitstart();
    bd_colrtab();
    // The record table: the base record and the default filter record.
    ELEM_REF base{0, 0};
    int32_t st = 0;
    md_mkbase(base, st);
    ASSERT_EQ(st, 0);
    // An active set: the current filter record, with its view record as partner.
    ELEM_REF set{0, 0};
    int32_t setno = 0;
    md_stdrecs(1, h, set, setno, st);
    ASSERT_EQ(st, 0);
    // The main view also keeps a list of the text documents' record kind.
    int32_t hint[2] = {0, 0};
    mf_strvprec(-1, view, 24, 1, hint, st);
    ASSERT_EQ(st, 0);
    for (int32_t t : {20500, 20501, 20502, 20504}) opt.sectioned_types.insert(t);
  }
  // Live elements of the current model.
  int32_t live() {
    const int32_t* rec = md_recptr(md_ctl.curmdl);
    int32_t n = 0;
    for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS)
      if (el_hdrp(const_cast<int32_t*>(rec), off)[EH_DATA] != 0) ++n;
    return n;
  }
  std::vector<double> values(const ELEM_REF& e, int32_t n) {
    std::vector<double> v(static_cast<size_t>(n), -1.0);
    el_getpts(e, n, 0, v.data());
    return v;
  }
};

enum class Made { table, view, refused };

TEST_F(RecordTable, KindsOfTheTableAndOrdinaryElements) {
  ELEM_REF filt{0, 0}, partner{0, 0};
  int32_t flag = 0, value = 0, st = 0;
  md_getfiltrec(flag, filt, st);
  ASSERT_EQ(st, 0);
  md_filtpartner(partner, value, st);
  ASSERT_EQ(st, 0);
  int32_t vk = 0, view[2] = {0, 0};
  getvdt(&vk, view);
  const struct Row {
    int32_t type, sub, capacity;
    Made made;
    int32_t owner;  // offset of the owner the element is linked under
    int32_t key;    // its member-table key
    int32_t values;
  } rows[] = {
      // Curves of the upper range sit under the filter record's view record.
      {15000, 0, 3, Made::table, partner.off, 56, 3},
      // The last view and layer kind of the table's range sits under the filter record.
      {17899, 0, 0, Made::table, filt.off, 1002, 2},
      // A table kind without an owner by type: the table refuses it.
      {31400, 0, 4, Made::refused, 0, 0, 0},
      // An ordinary group of sub-type 1: in the view, marked sub-type 1.
      {3012, 1, 8, Made::view, view[1], -1, 8},
      // A text document: in the view with two zero values.
      {3510, 0, 0, Made::view, view[1], -1, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    const int32_t before = live();
    ELEM_REF e{7, 7};
    int32_t rec = -1;
    st = -9;
    mf_upg_txt(r.type, r.sub, r.capacity, rec, e, st);
    if (r.made == Made::refused) {
      EXPECT_EQ(st, 2);
      EXPECT_EQ(e.off, 0);
      EXPECT_EQ(rec, 0);
      EXPECT_EQ(live(), before) << "nothing stays made";
      continue;
    }
    ASSERT_EQ(st, 0);
    ASSERT_NE(e.off, 0);
    EXPECT_EQ(live(), before + 1);
    EXPECT_EQ(rec, el_getid(e));
    EXPECT_EQ(el_gettype(e), r.type);
    EXPECT_EQ(el_getsubtype(e), r.sub);
    EXPECT_EQ(el_getlink(e), r.owner);
    if (r.key > 0) {
      EXPECT_EQ(el_getw4hi(e), r.key);
    }
    EXPECT_EQ(values(e, r.values), std::vector<double>(static_cast<size_t>(r.values), 0.0));
  }
  EXPECT_EQ(md_check(md_ctl.curmdl, opt), "");
}

TEST_F(RecordTable, GroupElementsFollowTheSameRule) {
  ELEM_REF filt{0, 0};
  int32_t flag = 0, st = 0;
  md_getfiltrec(flag, filt, st);
  ASSERT_EQ(st, 0);
  ELEM_REF g{0, 0};
  int32_t words = 0;
  el_newgroup(17000, 1, 3, g, words, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_getlink(g), filt.off) << "a layer record of the table";
  EXPECT_EQ(el_getsubtype(g), 1);
  EXPECT_EQ(words, 3);
  const int32_t before = live();
  el_newgroup(31400, 0, 2, g, words, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(g.off, 0);
  EXPECT_EQ(live(), before);
  EXPECT_EQ(md_check(md_ctl.curmdl, opt), "");
}

}  // namespace
