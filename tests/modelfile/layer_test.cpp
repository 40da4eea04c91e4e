// Layer lists: records, membership, current layer and the alignment with the overlay model.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "model/vsrel.h"
#include "model/walkrels.h"
#include "modelfile/mflayer.h"
#include "modelfile/mfnames.h"
#include "support/elstore_fixture.h"

namespace {

// Going through unsigned char keeps codes from 0x80 on from turning negative. The end mark is
// needed because the callers pass a bare pointer without a length.
std::vector<TEXT16> t16(const std::string& s) {
  std::vector<TEXT16> v;
  for (char c : s) v.push_back(TEXT16::of(static_cast<unsigned char>(c)));
  v.push_back(TX_END);
  return v;
}

// Stops at the end mark or after EL_NAME16MAX characters, whichever comes first. Values are
// narrowed to char, so it suits the plain 8-bit names used here.
std::string name_of(const ELEM_REF& r) {
  TEXT16 n[EL_NAME16MAX + 1] = {};
  int32_t st = 0;
  el_getname16(r, n, st);
  std::string s;
  for (int i = 0; i < EL_NAME16MAX && !n[i].is_end(); ++i) s.push_back(static_cast<char>(n[i].value()));
  return s;
}

// Reads the offsets linked to the record under property 70, the same number el_unlinkpair is given
// further down. A record without that property counts as having no members.
std::vector<int32_t> layer_members(const ELEM_REF& rec) {
  auto p = tm_props(rec);
  auto it = p.find({34001, 70});
  return it == p.end() ? std::vector<int32_t>{} : it->second.second;
}

// Fixture for layer lists on top of the store fixture, whose model is h. ovmode lives in the
// global md_ctl, so it is cleared both before and after a test and no setting leaks into the next
// one.
class Layers : public ElStore {
 protected:
  void SetUp() override {
    ElStore::SetUp();
    md_ctl.ovmode = 0;
  }
  void TearDown() override { md_ctl.ovmode = 0; }

  // A model in another slot with root, main-view list and view, as the fixture's.
  int32_t model(int32_t slot) {
    int32_t m = tm_newmodel(slot);
    // The creation calls below name no model and work on the selected one. The new model stays
    // selected on return, so a test that needs h again must select it.
    md_select(m);
    int32_t st = 0, idx = 0;
    ELEM_REF r{0, 0}, l{0, 0}, v{0, 0};
    int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0};
    el_create(rd, 20, r, idx, st);
    int32_t ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
    el_create(ld, 0, l, idx, st);
    md_setrootent(1, 1, r, l, 0, st);
    int32_t pos = 0;
    el_createfull(0, 0, v, pos, st);
    EXPECT_EQ(st, 0);
    return m;
  }

  int32_t add(const std::string& name, int32_t n = 0) {
    // An n of 0 lets the list choose the index, any other n asks for that index. The -9 values
    // show up if the call leaves its outputs unset.
    int32_t out = -9, st = -9;
    mf_txtnew(n, t16(name).data(), out, st);
    EXPECT_EQ(st, 0) << name;
    return out;
  }

  std::vector<std::string> names(int32_t m) {
    std::vector<std::string> v;
    ELEM_REF list{0, 0};
    int32_t st = 0;
    md_rootent(m, 7, list, st);
    // List positions count from 1 and layer indexes from 0, so position p becomes element p - 1 of
    // the vector. An empty slot is kept as "" to hold the later names at their index.
    for (int32_t p = 1; p <= el_datlen(list); ++p) {
      ELEM_REF r{0, 0};
      el_getcomp(list, p, r, st);
      v.push_back(r.off == 0 ? "" : name_of(ELEM_REF{m, r.off}));
    }
    return v;
  }
};

TEST_F(Layers, ListStartsWithLayerZeroHoldingTheModelsElements) {
  // Both lines exist before the list does, so finding them on layer 0 shows that making the list
  // collects the elements already there.
  ELEM_REF a = line(), b = line();
  int32_t st = -9;
  mf_txtmklist(st);
  ASSERT_EQ(st, 0);
  ELEM_REF l0{0, 0};
  mf_txtcur(0, l0);
  ASSERT_NE(l0.off, 0);
  EXPECT_EQ(el_gettype(l0), 4510);
  EXPECT_EQ(el_getdisp(l0), 1);
  EXPECT_EQ(name_of(l0), "LAYER 0");
  EXPECT_EQ(mf_txtlen(l0), 0);
  auto m = layer_members(l0);
  EXPECT_NE(std::find(m.begin(), m.end(), a.off), m.end());
  EXPECT_NE(std::find(m.begin(), m.end(), b.off), m.end());
  TEXT16 nm[EL_NAME16MAX + 1];
  int32_t idx = -1;
  ELEM_REF cur{0, 0};
  md_getw29(nm, idx, cur);
  EXPECT_EQ(idx, 0);
  EXPECT_EQ(cur.off, l0.off);
  std::string got;
  for (int i = 0; i < 22 && !nm[i].is_end(); ++i) got.push_back(static_cast<char>(nm[i].value()));
  EXPECT_EQ(got, "LAYER 0") << "md_getw29 gives the layer's name";
  // A model that has a list refuses a second one with 104.
  mf_txtmklist(st);
  EXPECT_EQ(st, 104);
  EXPECT_EQ(check(), "");
}

TEST_F(Layers, NewRecordsTakeIndexesAndRefuseTakenNames) {
  int32_t st = 0;
  mf_txtmklist(st);
  EXPECT_EQ(add("WALLS"), 1);
  EXPECT_EQ(add("DOORS", 4), 4);
  // The lowest free index is taken: 0, 1 and 4 are in use, so PIPES gets 2 and not 5. Index 3
  // stays an empty slot.
  EXPECT_EQ(add("PIPES"), 2);
  const int32_t* rec = md_recptr(h);
  // The end of the element array is remembered so that a refused name can be shown to add no
  // element.
  const int32_t end = rec[MR_ELEMEND];
  int32_t out = -9;
  mf_txtnew(0, t16("DOORS").data(), out, st);
  EXPECT_EQ(st, 11);
  EXPECT_EQ(md_recptr(h)[MR_ELEMEND], end);  // nothing was made
  // Three refusals with their own statuses: 11 for a name in use, 104 for an index in use, 12 for
  // a name with a comma.
  mf_txtnew(4, t16("ROOF").data(), out, st);
  EXPECT_EQ(st, 104);
  mf_txtnew(0, t16("A,B").data(), out, st);
  EXPECT_EQ(st, 12);
  EXPECT_EQ(names(h), (std::vector<std::string>{"LAYER 0", "WALLS", "PIPES", "", "DOORS"}));
  ELEM_REF r{0, 0};
  int32_t n = -9;
  mf_txtcopy(0, t16("DOORS").data(), n, r, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(n, 4);
  mf_txtcopy(0, t16("NONE").data(), n, r, st);
  EXPECT_EQ(st, 201);
  EXPECT_EQ(check(), "");
}

TEST_F(Layers, NonTakingElementGets12AndNoLayer) {
  int32_t st = 0;
  mf_txtmklist(st);
  add("WALLS");
  ELEM_REF e = line();
  ELEM_REF l0{0, 0};
  mf_txtcur(0, l0);
  el_setw4hi(6, e);
  ELEM_REF rec{0, 0};
  int32_t n = 0;
  mf_txtfind(e, n, rec, st);
  // The element made before the change went to layer 0 at creation.
  el_unlinkpair(70, e, l0, st);
  mf_txtfix(e, 1, st);
  EXPECT_EQ(st, 12);
  mf_txtfind(e, n, rec, st);
  EXPECT_EQ(st, 12);
  EXPECT_EQ(n, -1);
  EXPECT_EQ(rec.off, 0);
  // This line can take a layer, but index 7 is not in the list, hence 201 instead of 12.
  mf_txtfix(line(), 7, st);
  EXPECT_EQ(st, 201);
}

TEST_F(Layers, GroupIsAssignedAfterItsMembers) {
  int32_t st = 0;
  mf_txtmklist(st);
  add("DIMS");
  ELEM_REF a = line(), b = line();
  ELEM_REF g = tm_newelem(h, 3022, 0, 0);
  // With 5 here the group is accepted, where 6 made the element above refuse a layer.
  el_setw4hi(5, g);
  tm_addcomp(g, a);
  tm_addcomp(g, b);
  mf_txtfix(g, 1, st);
  ASSERT_EQ(st, 0);
  ELEM_REF rec{0, 0};
  mf_txtcur(1, rec);
  // Assigning the group carries its members along, and they are entered ahead of it: a, b, then g.
  EXPECT_EQ(layer_members(rec), (std::vector<int32_t>{a.off, b.off, g.off}));
  ELEM_REF l0{0, 0};
  mf_txtcur(0, l0);
  auto m0 = layer_members(l0);
  EXPECT_EQ(std::find(m0.begin(), m0.end(), a.off), m0.end());  // moved, not doubled
  int32_t n = -9;
  ELEM_REF found{0, 0};
  mf_txtfind(a, n, found, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(found.off, rec.off);
  // 0 means that the layer has members; an empty layer gives -1, as B does in the next test.
  EXPECT_EQ(mf_txtused(t16("DIMS").data()), 0);
  EXPECT_EQ(check(), "");
}

TEST_F(Layers, DeleteUsedCurrentAndIndex) {
  int32_t st = 0;
  mf_txtmklist(st);
  add("A");
  add("B");
  EXPECT_EQ(mf_txtused(t16("B").data()), -1);
  mf_txtsetcur(2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(md_recptr(h)[MR_TEXTIDX], 2);
  mf_txtsetcur(5, st);
  EXPECT_EQ(st, 201);
  ELEM_REF e = line();
  // Layer 2 is current when the line is made, so it is put on layer 1 explicitly to give A a
  // member before A is deleted.
  mf_txtfix(e, 1, st);
  ELEM_REF a{0, 0};
  mf_txtcur(1, a);
  mf_txtdel(t16("A").data(), st);
  EXPECT_EQ(st, 0);
  // Deleting empties the slot instead of closing the gap, so B keeps index 2 and the current index
  // stays valid.
  EXPECT_EQ(names(h), (std::vector<std::string>{"LAYER 0", "", "B"}));
  EXPECT_EQ(mf_txtlen(a), -1);
  int32_t n = -9;
  ELEM_REF rec{0, 0};
  mf_txtfind(e, n, rec, st);  // back on layer 0 of the owner
  EXPECT_EQ(n, 0);
  mf_txtdel(t16("A").data(), st);
  EXPECT_EQ(st, 201);
  EXPECT_EQ(check(), "");
}

TEST_F(Layers, SelectionCheckTakesARecordOutsideTheListAsNone) {
  int32_t st = 0;
  mf_txtmklist(st);
  ELEM_REF l0{0, 0};
  mf_txtcur(0, l0);
  el_selcheck(0, l0, st);
  EXPECT_EQ(st, 0);  // layer 0 is index 0 and a record
  // The record has the layer type 4510 but was never entered in the list, so the type alone does
  // not make it a layer.
  ELEM_REF loose = tm_newelem(h, 4510, 0, 0);
  el_selcheck(0, loose, st);
  EXPECT_EQ(st, 1);
}

TEST_F(Layers, ModelWithoutListReceivesTheOverlayList) {
  int32_t ov = model(MD_SLOT_OVERLAY);
  int32_t st = 0;
  mf_txtmklist(st);
  add("A");
  add("B", 3);
  mf_txtsetcur(3, st);
  // Creating this model also selects it. It gets no list of its own, which is the case md_readref
  // has to fill from the overlay.
  int32_t m = model(2);
  md_readref(m, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(names(m), names(ov));
  EXPECT_EQ(md_recptr(m)[MR_TEXTIDX], 3);
  // The current record is looked up through m, so its offset must belong to the receiving model
  // and not to the overlay.
  EXPECT_EQ(name_of(ELEM_REF{m, md_recptr(m)[MR_TEXTREC]}), "B");
  md_select(h);
}

TEST_F(Layers, ReadrefAlignsPermutedListsWithDuplicates) {
  // The fixed seed makes a failing round repeatable; the round number is printed with the failure.
  std::mt19937 rng(31);
  const std::vector<std::string> pool = {"A", "B", "C", "D", "E", "F"};
  for (int round = 0; round < 40; ++round) {
    store_start();
    bd_mfcastart();
    int32_t ov = model(MD_SLOT_OVERLAY);
    int32_t st = 0;
    mf_txtmklist(st);
    std::vector<std::string> on = pool;
    std::shuffle(on.begin(), on.end(), rng);
    // The overlay gets 0 to 5 distinct names, the model 0 to 6 names that may repeat. Either side
    // can thus hold names the other lacks.
    on.resize(rng() % 6);
    for (const auto& s : on) add(s, 0);
    int32_t m = model(3);
    mf_txtmklist(st);
    std::vector<std::string> mn;
    for (int k = static_cast<int>(rng() % 7); k > 0; --k) mn.push_back(pool[rng() % pool.size()]);
    std::vector<std::string> want;
    for (const auto& s : mn) {
      ELEM_REF r{0, 0};
      // Duplicates are made past the name check, as damaged or merged lists hold them.
      int32_t desc[8] = {4510, 0, 1, 0, 0, 0, 0, 0}, idx = 0;
      el_create(desc, 0, r, idx, st);
      r.hdl = m;
      mf_putname16(r, t16(s).data(), st);
      ELEM_REF list{0, 0};
      md_rootent(m, 7, list, st);
      // Position -1 appends, so the list follows the order of mn, repeats included.
      el_addmember(list, -1, r, st);
      ASSERT_EQ(st, 0);
      want.push_back(s);
    }
    md_readref(m, st);
    ASSERT_EQ(st, 0);
    auto a = names(m), b = names(ov);
    // A slot that is named in the model must carry the same name at the same index in the overlay.
    // If the model holds A twice, the overlay must end up with A twice as well. Slots empty in the
    // model are not compared.
    for (size_t p = 0; p < a.size(); ++p)
      if (!a[p].empty()) {
        ASSERT_LT(p, b.size()) << round;
        EXPECT_EQ(a[p], b[p]) << round << " at " << p;
      }
    // Layer 0 is left out and both sides are sorted, because alignment may move layers. Comparing
    // with repeats shows that none was lost or merged.
    std::vector<std::string> got(a.begin() + 1, a.end());
    got.erase(std::remove(got.begin(), got.end(), ""), got.end());
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << round;
    md_select(h);
  }
}

}  // namespace
