// Protocol tests that need the object tables installed.
#pragma once

#include "kfs_fixture.h"
#include "remotefs/kfsobj.h"

class KfsObjTest : public KfsTest {
 protected:
  void SetUp() override {
    KfsTest::SetUp();
    ASSERT_EQ(ObjRegisterAll(), 0);
    MemStatsGet(base_);
  }
};
