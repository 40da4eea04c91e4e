// A started session in overlay mode: the view model in slot 227 with a root and a model
// list, and user models registered in it, each with a name, a priority word and the member
// flag.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datatran/dtsubent.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdref.h"
#include "model/root.h"
#include "session/evmdl.h"
#include "session/session_fixture.h"
#include "support/model_checker.h"
#include "ui/msgarea.h"

class OverlayTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_EQ(startup(), 0);
    ASSERT_NE(tm_newmodel(MD_SLOT_OVERLAY), 0);
    md_select(MD_SLOT_OVERLAY);
    root = mkroot();
    int32_t st = 0, idx = 0;
    const int32_t ld[8] = {DT_MLISTTYPE, 0, 0, 0, 0, 0, 0, 0};
    el_create(ld, 8, list, idx, st);
    ASSERT_EQ(st, 0);
    md_setrootent(1, 17, root, list, 0, st);
    ASSERT_EQ(st, 0);
    md_setovmd(1, st);
  }

  // The models live on in the store after the session's end: the next test starts with
  // none of them.
  void TearDown() override {
    int32_t st = 0;
    for (int32_t s = 1; s <= MD_USERSLOTS; ++s)
      if (md_recptr(s) != nullptr) md_close(s, st);
    if (md_recptr(MD_SLOT_OVERLAY) != nullptr) md_close(MD_SLOT_OVERLAY, st);
    SessionTest::TearDown();
  }

  // A root element (type 4000, 20 words) in the current model.
  ELEM_REF mkroot() {
    int32_t st = 0, idx = 0;
    const int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0};
    ELEM_REF r{0, 0};
    el_create(rd, 20, r, idx, st);
    EXPECT_EQ(r.off, 1);
    return r;
  }

  // A model in slot s, registered in the view model's list, with priority word prio and
  // the member flag.
  void add(int32_t s, int32_t prio, int32_t member = 1) {
    ASSERT_NE(tm_newmodel(s), 0);
    md_select(s);
    mkroot();
    const std::string name = "MODEL-" + std::to_string(s);
    md_setname(s, name.c_str(), static_cast<int32_t>(name.size()));
    ELEM_REF r{0, 0};
    int32_t st = 0;
    md_regmodel(s, r, st);
    ASSERT_EQ(st, 0);
    int32_t w = prio;
    md_w20(2, s, w);
    int32_t f = member;
    md_setflag(2, s, f);
    int32_t e[DT_ENTRYWORDS];
    ASSERT_TRUE(entry(s, e));
    e[0] = member;
    e[3] = prio < 0 ? -prio : prio;
    dt_insubent(ref(s), e, st);
    md_select(MD_SLOT_OVERLAY);
  }

  // The current model (the view model) shows a main view: the list the new model follows.
  void main_view(int32_t model = MD_SLOT_OVERLAY) {
    md_select(model);
    int32_t st = 0, idx = 0;
    const int32_t d[8] = {3006, 0, 0, 0, 0, 0, 0, 0};
    ELEM_REF v{0, 0};
    el_create(d, 2, v, idx, st);
    ASSERT_EQ(st, 0);
    md_setview(v);
  }
  void activate(int32_t s) {
    int32_t op = 2, h = s;
    actvmd(&op, &h);
  }
  int32_t active() {
    int32_t op = 1, h = 0;
    actvmd(&op, &h);
    return h & 255;
  }

  ELEM_REF ref(int32_t s) {
    ELEM_REF r{0, 0};
    md_listent(s, r);
    return r;
  }
  bool entry(int32_t s, int32_t* e) {
    int32_t st = 1;
    dt_getsubent(ref(s), e, nullptr, nullptr, st);
    return st == 0;
  }

  // Names of the messages shown on line 3 (the error line), in field order.
  std::string line3() {
    std::string out;
    for (int f = 0; f < MS_FIELDS; ++f)
      if (std::strncmp(msgarea.names[2][f], "      ", 6) != 0)
        out += std::string(msgarea.names[2][f], 6) + ";";
    return out;
  }

  ELEM_REF root{0, 0}, list{0, 0};
};
