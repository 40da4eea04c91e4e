// Drawing start-up records: the main view of a new drawing with its placement and
// transformation records and the sheet record; views by name, placement records in the
// current view, the sheet record's values and name, and the weights of failed steps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/blkall.h"
#include "base/words.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/weight.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/views/mfvset.h"
#include "support/model_checker.h"
#include "tavrin.h"

namespace {

// Each test starts from a new single-precision drawing, "Sheet", as model 1. Most tests compare
// live_count and md_getsize before and after a call to show that a refused call leaves nothing
// behind, and finish with md_check on the model.
class MfVset : public ::testing::Test {
 protected:
  void SetUp() override {
    blkall();
    store_start();
    bd_mfcastart();
    bd_panel.dpflag = 0;
    int32_t st = -1;
    strtdr("Sheet", &st);
    ASSERT_EQ(st, 0);
    md_select(1);
  }
  // NewDrawingHasItsMainViewSetAndSheetRecord ends with the flag at 1. It is a global, so it is
  // cleared here for whatever runs next.
  void TearDown() override { bd_panel.dpflag = 0; }
  ELEM_REF main_view() { return ELEM_REF{1, md_recptr(1)[MR_MAINVIEW]}; }
  ELEM_REF sheet() {
    int32_t r[2] = {0, 0};
    getplt(r);
    return ELEM_REF{r[0], r[1]};
  }
  // The name is read as five integer words from index 6 and taken as raw bytes, 5 x 4 = 20
  // characters, blanks included.
  std::string sheet_name() {
    int32_t ints[5] = {};
    el_getints(sheet(), 5, 6, ints);
    return std::string(reinterpret_cast<const char*>(ints), 20);
  }
  // Walks the header slots from word 1 in steps of EL_HDRWORDS, as long as a whole header fits
  // below MR_ELEMEND. A slot of type 0 holds no element and is passed over, so deleted elements do
  // not count.
  int32_t live_count() {
    int32_t n = 0;
    const int32_t* rec = md_recptr(1);
    for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS)
      if (el_gettype(ELEM_REF{1, off}) != 0) ++n;
    return n;
  }
};

TEST_F(MfVset, NewDrawingHasItsMainViewSetAndSheetRecord) {
  // Both precision flags are tried. The placement and transformation records hold doubles in
  // either pass; the length of the sheet record is what changes.
  for (int32_t dp : {0, 1}) {
    SCOPED_TRACE(dp);
    bd_panel.dpflag = dp;
    int32_t st = -1;
    strtdr("Sheet", &st);
    ASSERT_EQ(st, 0);
    md_select(1);
    ELEM_REF v = main_view();
    ASSERT_NE(v.off, 0);
    EXPECT_EQ(el_gettype(v), 20600);
    EXPECT_EQ(el_getsubtype(v), 0);
    EXPECT_EQ(md_getauxview(1), 0);
    char name[4] = {};
    el_getname4(2, name, v, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(std::string(name, 4), "PV  ");
    ELEM_REF place{0, 0};
    mf_find2000(v, place);
    ASSERT_NE(place.off, 0);
    EXPECT_EQ(el_hdrc(place)[EH_OWNER], v.off);
    // The mark is the top bit of the type word. Shifting it down gives a nonzero result whether or
    // not the word is signed.
    EXPECT_NE(el_hdrc(place)[EH_TYPE] >> 31, 0) << "double precision";
    double pv[5] = {};
    el_getpts(place, 5, 0, pv);
    const double want[5] = {0, 0, 1, 0, 1};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(pv[k], want[k]) << k;
    // The transformation record at entry 15: the identity as twelve doubles.
    int32_t index = 0, count = 0;
    // el_tabfind gives the position of the entry with key 15, or 0 if there is none. The third
    // word of that entry is the offset of the transformation record in the same model.
    int32_t pos = el_tabfind(1, v, 15, index, count);
    ASSERT_NE(pos, 0);
    int32_t ent[5] = {};
    el_getwords(v, 5, pos, ent);
    ELEM_REF xf{1, ent[2]};
    ASSERT_NE(xf.off, 0);
    EXPECT_EQ(el_gettype(xf), 3006);
    ASSERT_EQ(el_datlen(xf), 24);
    double m[12] = {};
    el_getpts(xf, 12, 0, m);
    const double ident[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (int k = 0; k < 12; ++k) EXPECT_EQ(m[k], ident[k]) << k;
    // The sheet record: root member 6, blank name.
    ELEM_REF s = sheet();
    ASSERT_NE(s.off, 0);
    EXPECT_EQ(el_gettype(s), 2003);
    // The record has twelve places: six values, five name words at 6 to 10 and a number at 11.
    // They take 12 words in single precision and 24 in double.
    EXPECT_EQ(el_datlen(s), dp == 1 ? 24 : 12);
    EXPECT_EQ(sheet_name(), std::string(20, ' '));
    EXPECT_EQ(md_check(1), "");
    int32_t one = 1;
    EXPECT_EQ(wasmod(&one), 0);
  }
}

TEST_F(MfVset, ViewNamesAreUnique) {
  const int32_t before = live_count();
  // Seeded with 9, 9 so that the zero offset after the refusal shows that the call cleared the
  // reference.
  ELEM_REF v{9, 9};
  int32_t st = -1;
  mf_strvnew(1, "PV  ", v, st);
  EXPECT_EQ(st, MF_VNAMETAKEN);
  EXPECT_EQ(v.off, 0);
  EXPECT_EQ(live_count(), before);
  // A name with a 0 byte keeps 0 after it.
  mf_strvnew(1, "S\0xy", v, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(v), 20601);
  EXPECT_EQ(el_getsubtype(v), 1);
  int32_t w = -1, form = 0, nread = 0;
  el_propget(v, 3, 0, 1, 0, form, &w, nread, st);
  EXPECT_EQ(std::memcmp(&w, "S\0\0\0", 4), 0);
  // The stored name is S followed by three 0 bytes, yet it clashes with S followed by three
  // blanks: the look-up takes 0 bytes and blanks as equal.
  ELEM_REF again{0, 0};
  mf_strvnew(1, "S   ", again, st);
  EXPECT_EQ(st, MF_VNAMETAKEN) << "the same name as the look-up reads it";
  EXPECT_EQ(md_check(1), "");
}

TEST_F(MfVset, PlacementRecordsOfTheCurrentView) {
  const double given[5] = {10, 20, 3, 4, 2};
  ELEM_REF place{0, 0};
  int32_t st = 0;
  const int32_t before = live_count();
  // The main view got a subtype-1 placement from strtdr, so this call makes none. It reports
  // MF_VNOPLACE and still hands back the existing record in place.
  mf_setviewvals(1, given, place, st);
  EXPECT_EQ(st, MF_VNOPLACE) << "the main view has its subtype-1 placement";
  EXPECT_NE(place.off, 0);
  EXPECT_EQ(el_getsubtype(place), 1);
  EXPECT_EQ(live_count(), before);
  // A status already set makes nothing.
  ELEM_REF p2{0, 0};
  // st still holds MF_VNOPLACE from the call before, which is the status already set. It must be
  // zeroed before the next call can make a record.
  mf_setviewvals(2, given, p2, st);
  EXPECT_EQ(p2.off, 0);
  st = 0;
  mf_setviewvals(2, given, p2, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(live_count(), before + 1);
  EXPECT_EQ(el_gettype(p2), 2000);
  EXPECT_EQ(el_getsubtype(p2), 2);
  EXPECT_EQ(el_hdrc(p2)[EH_OWNER], main_view().off);
  double v[5] = {};
  el_getpts(p2, 5, 0, v);
  // Values 2 and 3 are stored as a unit direction: (3, 4) has length 5 and becomes (0.6, 0.8). The
  // other values are kept as given.
  EXPECT_DOUBLE_EQ(v[2], 0.6);
  EXPECT_DOUBLE_EQ(v[3], 0.8);
  EXPECT_EQ(v[0], 10);
  EXPECT_EQ(v[4], 2);
  EXPECT_EQ(md_check(1), "");
  // A further view as the current view takes none.
  ELEM_REF aux{0, 0};
  mf_strvnew(1, "AUX ", aux, st);
  ASSERT_EQ(st, 0);
  // Makes the new view the current one, so the call below is refused for the view although subtype
  // 2 was accepted for the main view.
  md_setauxview(1, aux);
  ELEM_REF p3{0, 0};
  mf_setviewvals(2, given, p3, st);
  EXPECT_EQ(st, MF_VNOPLACE);
  EXPECT_EQ(p3.off, 0);
}

TEST_F(MfVset, SheetRecordValuesAndName) {
  const double six[6] = {1, 2, 3, 4, 5, 6};
  // The remaining 18 characters are 0 bytes; they come back from the record as blanks.
  char name[20] = {'A', '4'};
  int32_t st = -1;
  // Mode 1 stores the values, the name and the number. Mode 2, further down, gets the same
  // arguments and ignores them, since it clears the record.
  mf_strview(1, six, name, 7, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(sheet_name(), "A4" + std::string(18, ' '));
  double v[6] = {};
  el_getpts(sheet(), 6, 0, v);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(v[k], six[k]);
  int32_t num = 0;
  el_getints(sheet(), 1, 11, &num);
  EXPECT_EQ(num, 7);
  // Clearing: zeros, blanks, 0.
  mf_strview(2, six, name, 7, st);
  ASSERT_EQ(st, 0);
  el_getpts(sheet(), 6, 0, v);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(v[k], 0);
  EXPECT_EQ(sheet_name(), std::string(20, ' '));
  el_getints(sheet(), 1, 11, &num);
  EXPECT_EQ(num, 0);
  // A model with one already gets no second.
  mf_strview2(1, six, name, 1, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(md_check(1), "");
}

TEST_F(MfVset, ReplacedValuesResizeTheBlock) {
  ELEM_REF s = sheet();
  const double three[3] = {7, 8, 9};
  int32_t st = -1;
  mf_upg_txtel(s, 3, three, st);
  ASSERT_EQ(st, 0);
  // The drawing is in single precision, so three values take three words and the block shrinks
  // from 12. The reference s stays good, because the header still leads to the resized block.
  EXPECT_EQ(el_datlen(s), 3);
  // A negative count and a reference with offset 0 are both refused with status 1.
  mf_upg_txtel(s, -1, three, st);
  EXPECT_EQ(st, 1);
  mf_upg_txtel(ELEM_REF{1, 0}, 1, three, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(md_check(1), "");
}

TEST_F(MfVset, FailedViewSetGivesItsWeightBack) {
  mf_ca.w[MF_CA_KINDMASK1] |= 2;
  // The limit starts far above the size of the model, so the first two calls cannot run into it
  // and their outcome depends on the name alone.
  mf_ca.w[MF_CA_SIZELIM] = 1 << 30;
  const int32_t size = md_getsize(1), before = live_count();
  int32_t xf[32] = {};
  const double place[5] = {0, 0, 1, 0, 1};
  ELEM_REF v{0, 0};
  int32_t st = 0;
  // "PV  " is already the name of the main view. The size must return to its value before the
  // call, or repeated failures would use up the limit without adding elements.
  mf_strvset(1, "PV  ", xf, place, v, st);
  EXPECT_EQ(st, MF_VNAMETAKEN);
  EXPECT_EQ(md_getsize(1), size);
  EXPECT_EQ(live_count(), before);
  mf_strvset(1, "SEC ", xf, place, v, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(live_count(), before + 3) << "view, placement and transformation";
  // At the size limit nothing is made.
  mf_ca.w[MF_CA_SIZELIM] = md_getsize(1);
  // The limit now equals the current size, so any added weight exceeds it. The name is new, so -3
  // can come only from the limit and not from a name clash.
  mf_strvset(1, "THD ", xf, place, v, st);
  EXPECT_EQ(st, -3);
  EXPECT_EQ(v.off, 0);
  EXPECT_EQ(live_count(), before + 3);
  EXPECT_EQ(md_check(1), "");
}

}  // namespace

namespace {

TEST_F(MfVset, RecordWithATiedRecord) {
  mf_ca.w[MF_CA_KINDMASK1] |= 2;
  mf_ca.w[MF_CA_SIZELIM] = 1 << 30;
  const ELEM_REF v = main_view();
  const int32_t desc[8] = {20100, 0, 0, 0, 0, 0, 0, 0};
  // The link names the owner by model and offset. The third word is a key in the owner's table, as
  // the failing call below shows by changing it to 777.
  const int32_t link[4] = {1, v.off, 1, -1};
  int32_t image[8] = {};
  ELEM_REF r{0, 0}, tied{0, 0};
  int32_t st = -1;
  const int32_t before = live_count();
  // One call makes two records: r, owned by the main view, and tied, owned by r. That is why the
  // live count rises by 2.
  mf_strvprec3(desc, image, r, link, tied, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(live_count(), before + 2);
  EXPECT_EQ(el_gettype(r), 20100);
  EXPECT_EQ(el_hdrc(r)[EH_OWNER], v.off);
  EXPECT_EQ(el_gettype(tied), 4901);
  EXPECT_EQ(el_hdrc(tied)[EH_OWNER], r.off);
  EXPECT_EQ(image[0], 5 << 16);
  // The first entry of its table has key -1 and names the tied record twice.
  int32_t index = 0, count = 0;
  int32_t pos = el_tabfind(1, r, -1, index, count);
  ASSERT_NE(pos, 0);
  int32_t ent[5] = {};
  el_getwords(r, 5, pos, ent);
  EXPECT_EQ(ent[0], -1);
  EXPECT_EQ(ent[3], tied.off);
  EXPECT_EQ(ent[4], tied.off);
  EXPECT_EQ(md_check(1), "");
  // A key the owner has no entry for links nothing: nothing is left and no weight kept.
  const int32_t bad[4] = {1, v.off, 777, -1};
  const int32_t now = live_count(), size2 = md_getsize(1);
  // The failure lies in the link, so whatever was made before it has to be undone: the count and
  // the size are as before and r comes back with offset 0.
  mf_strvprec3(desc, image, r, bad, tied, st);
  EXPECT_NE(st, 0);
  EXPECT_EQ(r.off, 0);
  EXPECT_EQ(live_count(), now);
  EXPECT_EQ(md_getsize(1), size2);
  // At the size limit: -3 and nothing made.
  mf_ca.w[MF_CA_SIZELIM] = md_getsize(1);
  mf_strvprec3(desc, image, r, link, tied, st);
  EXPECT_EQ(st, -3);
  EXPECT_EQ(live_count(), now);
  EXPECT_EQ(md_check(1), "");
}

}  // namespace
