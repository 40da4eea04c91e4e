// Model sets: members read around the overlay model by a reader that a test scripts, the
// statuses kept and skipped, the bound of the user slots and the active member.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdref.h"
#include "model/mdtab.h"
#include "model/root.h"
#include "modelfile/sets/mfmodset.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/symbols/mfsymtab.h"
#include "support/model_checker.h"
#include "tavrin.h"

namespace {

struct Member {
  const char* name;
  bool visible;
  int32_t colour;
};

// Reader statuses by member name (0 when not listed); every call is recorded.
std::map<std::string, int32_t> reader_status;
std::vector<std::pair<int32_t, std::string>> reader_calls;
std::vector<int32_t> reader_flags;
// A local symbol designation (index, element number) that the reader gives a member.
std::map<std::string, std::pair<int32_t, int32_t>> reader_symbol;

void fake_reader(const int32_t& flags, const int32_t& slot, const char* /*directory*/,
                 const char* /*name*/, const char* member, int32_t& status) {
  reader_calls.emplace_back(slot, member);
  reader_flags.push_back(flags);
  auto it = reader_status.find(member);
  status = it == reader_status.end() ? 0 : it->second;
  if (status != 0) return;
  int32_t st = 0;
  mf_newdrw(slot, 0, member, st);
  status = st;
  auto sym = reader_symbol.find(member);
  if (status != 0 || sym == reader_symbol.end()) return;
  // One more entry of the designation table: unresolved, local.
  ELEM_REF tab{0, 0};
  md_rootent(slot, 2, tab, st);
  ASSERT_EQ(st, 0);
  const int32_t n = el_datlen(tab);
  el_datresize(1, tab, n + 4, st);
  ASSERT_EQ(st, 0);
  const int32_t entry[4] = {0, sym->second.first, sym->second.second, 0};
  el_putwords(tab, 4, n, entry);
}

class ModSet : public ::testing::Test {
 protected:
  void SetUp() override {
    blkall();
    store_start();
    reader_status.clear();
    reader_calls.clear();
    reader_flags.clear();
    reader_symbol.clear();
  }

  // A set model in slot 5 whose model list names the members (visibility in the value
  // byte and, for bydisp, as the entries' display state).
  // The list's value 0 holds the recorded active member in its high half, value 1 is not
  // read, the entries follow.
  static void make_set(const std::vector<Member>& members, bool bydisp = false, int32_t repeat = 1,
                       int32_t active = 0) {
    int32_t st = 0;
    mf_newdrw(5, 0, "Set", st);
    ASSERT_EQ(st, 0);
    md_select(5);
    std::vector<int32_t> offs{active << 16, 0};
    for (const Member& m : members) {
      ELEM_REF r = tm_newelem(5, 4700, 0, 13);
      int32_t w0 = (m.visible && !bydisp ? 1 << 16 : 0) | (m.colour & 0xFF) << 8;
      el_putwords(r, 1, 0, &w0);
      el_setmdlname(r, "grp", "sub", m.name, st);
      ASSERT_EQ(st, 0) << m.name;
      if (bydisp && m.visible) {
        int32_t* h = el_hdrw(r);
        h[0] = static_cast<int32_t>((static_cast<uint32_t>(h[0]) & ~(7u << 24)) | (1u << 24));
      }
      for (int32_t k = 0; k < repeat; ++k) offs.push_back(r.off);
    }
    ELEM_REF list = tm_newelem(5, 3002, 0, static_cast<int32_t>(offs.size()));
    el_putwords(list, static_cast<int32_t>(offs.size()), 0, offs.data());
    md_setrootent(1, 17, ELEM_REF{5, 1}, list, 0, st);  // value 16: root entry 16
    ASSERT_EQ(st, 0);
  }
  static std::string name_of(int32_t slot) {
    char t[MR_NAMELEN + 1] = {};
    int32_t h = slot;
    gtcslt(&h, t);
    return t;
  }
  static int32_t load(int32_t flags = 2048 | 32) {
    int32_t st = -99;
    mf_loadref(fake_reader, flags, 5, "dir", "Set", "Set", st);
    return st;
  }
};

TEST_F(ModSet, MembersAroundTheOverlayModel) {
  make_set({{"Bolt", false, 3}, {"Nut", true, -2}, {"Washer", true, 7}});
  EXPECT_EQ(load(), 0);
  EXPECT_EQ(md_exists(5), 0) << "the set moved to slot 227";
  EXPECT_EQ(name_of(227), "Set");
  int32_t ov = -1;
  gtovmd(&ov);
  EXPECT_EQ(ov, 1);
  ASSERT_EQ(reader_calls.size(), 3u);
  EXPECT_EQ(reader_calls[1], (std::pair<int32_t, std::string>{2, "Nut"}));
  for (int32_t f : reader_flags) EXPECT_EQ(f & 32, 0) << "symbol references cleared";
  EXPECT_EQ(md_getsetflag(1), 0);
  EXPECT_EQ(md_getsetflag(2), -1);
  EXPECT_EQ(md_getw20(1), 3);
  EXPECT_EQ(md_getw20(2), 2) << "the active member's colour word is negated";
  EXPECT_EQ(md_getw20(3), 7);
  int32_t mode = 1, active = 0;
  actvmd(&mode, &active);
  EXPECT_EQ(active, 2) << "the first visible member";
  EXPECT_EQ(md_curhdl() & 0xFF, 2);
}

TEST_F(ModSet, VisibilityFromTheDisplayState) {
  make_set({{"Bolt", false, 1}, {"Nut", true, 1}}, true);
  EXPECT_EQ(load(32), 0);
  EXPECT_EQ(md_getsetflag(1), 0);
  EXPECT_EQ(md_getsetflag(2), -1);
}

TEST_F(ModSet, AllHiddenGivesUntitled) {
  make_set({{"Bolt", false, 1}, {"Nut", false, 1}});
  EXPECT_EQ(load(), 8);
  EXPECT_EQ(name_of(3), "untitled");
  int32_t mode = 1, active = 0;
  actvmd(&mode, &active);
  EXPECT_EQ(active, 3);
}

TEST_F(ModSet, MemberStatuses) {
  struct Case {
    int32_t member_status;
    int32_t result;
    bool others_loaded;
  } cases[] = {
      {81, 0, true},                                        // a nested set is skipped silently
      {-3, -3, true},                                       // remembered, reported after the others
      {84, 84, true}, {2010, 2010, true}, {-1, 82, false},  // memory: the loop ends
      {5, 0, true},
  };
  for (const Case& c : cases) {
    SetUp();
    make_set({{"Bolt", true, 1}, {"Bad", true, 1}, {"Nut", true, 1}});
    reader_status["Bad"] = c.member_status;
    EXPECT_EQ(load(), c.result) << c.member_status;
    EXPECT_EQ(md_exists(3) != 0, c.others_loaded) << c.member_status;
    EXPECT_EQ(md_exists(2), 0) << c.member_status;
  }
}

TEST_F(ModSet, MemoryFailureWithoutAVisibleMember) {
  make_set({{"Bad", true, 1}, {"Nut", true, 1}});
  reader_status["Bad"] = -1;
  EXPECT_EQ(load(), 82);
  EXPECT_EQ(md_exists(227), 0) << "the model store was reset";
}

TEST_F(ModSet, RecordedActiveMemberWhenVisible) {
  const struct {
    int32_t recorded, active;
  } cases[] = {{2, 2}, {3, 1}, {0, 1}};  // member 3 is hidden: the first visible one
  for (const auto& c : cases) {
    SetUp();
    make_set({{"Bolt", true, 1}, {"Nut", true, 1}, {"Hidden", false, 1}}, false, 1, c.recorded);
    EXPECT_EQ(load(), 0);
    int32_t mode = 1, active = 0;
    actvmd(&mode, &active);
    EXPECT_EQ(active, c.active) << c.recorded;
  }
}

// The symbol references are resolved for every member of the set, not only for the active
// one: each member's designation finds or adds its master entry in the alias model.
TEST_F(ModSet, SymbolReferencesOfEveryMember) {
  make_set({{"Bolt", true, 1}, {"Nut", true, 1}, {"Hidden", false, 1}});
  reader_symbol["Bolt"] = {7, 3};
  reader_symbol["Nut"] = {8, 4};
  EXPECT_EQ(load(), 0);
  for (const auto& [name, sym] : reader_symbol) {
    int32_t pos = 0, st = -1;
    mf_symfind(MD_SLOT_ALIAS, 0, 0, sym.first, sym.second, pos, st);
    EXPECT_EQ(st, 0) << name;
  }
  int32_t mode = 1, active = 0;
  actvmd(&mode, &active);
  EXPECT_EQ(active, 1);
  EXPECT_EQ(md_curhdl() & 0xFF, 1) << "the active member stays current";
  EXPECT_EQ(ctx_stack.top, 0) << "the context is popped";
}

TEST_F(ModSet, MoreThanTwoHundredEntriesStopAtSlot200) {
  make_set({{"Part", true, 1}}, false, 205);
  const addr32 sys229 = md_recaddr(229);
  EXPECT_EQ(load(), MF_SETTOOBIG);
  ASSERT_EQ(reader_calls.size(), 200u);
  EXPECT_EQ(reader_calls.back().first, 200);
  EXPECT_EQ(md_exists(216), 0);
  EXPECT_EQ(md_recaddr(229), sys229);
  EXPECT_EQ(name_of(227), "Set") << "the overlay model is not overwritten";
}

}  // namespace
