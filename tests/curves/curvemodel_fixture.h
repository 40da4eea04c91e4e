// A double-precision model with the standard records that curve element creation needs,
// and the model checker's options for it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/units.h"
#include "curves/splrec.h"
#include "model/colrtab.h"
#include "model/delete.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "model/stdrecs.h"
#include "support/elstore_fixture.h"

class CurveModel : public ElStore {
 protected:
  void SetUp() override {
    ElStore::SetUp();
    md_setflagbyte(md_recptr(h), 0, 1);
    ut_unitstart();
    bd_colrtab();
    ELEM_REF base{0, 0}, r{0, 0};
    int32_t st = 0, setno = 0;
    md_mkbase(base, st);
    ASSERT_EQ(st, 0);
    md_stdrecs(1, h, r, setno, st);
    ASSERT_EQ(st, 0);
    for (int32_t t : {20500, 20501, 20502, 20504}) opt.sectioned_types.insert(t);
  }
  std::string checked() { return md_check(h, opt); }
  // Deletes the element a holder names and clears the holder.
  void drop(int32_t* hold) {
    if (hold[SH_HDL] == 0) return;
    int32_t st = 0;
    el_delete(ELEM_REF{hold[SH_HDL], hold[SH_OFF]}, st);
    hold[SH_HDL] = hold[SH_OFF] = 0;
  }
  CheckOptions opt;
};
