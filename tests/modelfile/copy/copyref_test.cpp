// Copy references of elements.
#include <gtest/gtest.h>

#include "model/elarray.h"
#include "model/mdrec.h"
#include "modelfile/copy/mfcopyref.h"
#include "support/elstore_fixture.h"
#include "tavrin.h"

namespace {

class CopyRef : public ElStore {};

TEST_F(CopyRef, CreatedThenOverwrittenWithoutMarkingTheModel) {
  ELEM_REF e = tm_newelem(h, 20502, 0, 0);  // a context record
  tm_sectioned(e, 2, 8);  // data-block sub-records live in a sectioned block
  ELEM_REF got{9, 9};
  int32_t st = 0;
  mf_getcopyref(e, got, st);
  EXPECT_NE(st, 0);
  EXPECT_EQ(got.off, 0);
  int32_t mode = 1, hh = h, v = 0, s = 0;
  upwasm(&mode, &hh, &v, &s);  // clear the modified mark
  ASSERT_EQ(wasmod(&hh), 0);
  mf_setcopyref(e, ELEM_REF{4, 45}, st);
  ASSERT_EQ(st, 0);
  mf_getcopyref(e, got, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(got.hdl, 4);
  EXPECT_EQ(got.off, 45);
  mf_setcopyref(e, ELEM_REF{5, 56}, st);
  mf_getctxref(e, got, st);
  EXPECT_EQ(got.off, 56);
  EXPECT_EQ(wasmod(&hh), 0);
  EXPECT_EQ(md_ctl.suppress, 0);
  EXPECT_EQ(check(), "");
}

}  // namespace
