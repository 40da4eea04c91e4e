// The upgrade driver: which steps run for which level, how their statuses propagate, the
// context it pushes, and the steps of the levels this system writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/blkall.h"
#include "model/attr.h"
#include "model/ctx.h"
#include "model/model.h"
#include "model/root.h"
#include "modelfile/io/mfload.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/upgrade/mfupgdim24.h"
#include "modelfile/upgrade/mfupgview.h"
#include "support/mf_fixture.h"
#include "support/mf_oldfixture.h"
#include "support/model_checker.h"

namespace {

// The steps are plain functions that capture nothing, so what they record and answer has to live
// at file scope. Names are appended in run order and nothing but an explicit clear empties the
// list.
std::vector<std::string> calls;
// These three are read by their own recorders and override nothing else: lt26, lt28 and pri30
// never look in answers, so an entry under one of those names has no effect.
int32_t answer_lt26 = 0, answer_lt28 = 0, answer_pri30 = 0;
// Step answers by name for the older levels (0 unless a test sets one).
std::vector<std::pair<std::string, int32_t>> answers;

// The first entry with the name wins; an unlisted name gives 0, so a test names just the step that
// is to fail and the older steps beside it succeed.
int32_t answer(const char* name) {
  for (auto& [n, v] : answers)
    if (n == name) return v;
  return 0;
}

void rec_lt26(const int32_t&, const int32_t&, int32_t& st) {
  calls.push_back("lt26");
  st = answer_lt26;
}
void rec_lt28(const int32_t&, const int32_t&, int32_t& st) {
  calls.push_back("lt28");
  st = answer_lt28;
}
void rec_pri30(const int32_t&, const int32_t&, int32_t& st) {
  calls.push_back("pri30");
  st = answer_pri30;
}
// Answers -1 on every run, so each expected result of 0 with mid as the last step also shows that
// the driver drops this status.
void rec_mid(const int32_t&, const int32_t&, int32_t& st) {
  calls.push_back("mid");
  st = -1;  // not examined
}
// Recorder for a step that takes the level. The suffix (15) goes into calls alone, while the
// answer is looked up under the bare name: at file level 20 a test sets "lt18" and finds
// "lt18(15)" recorded. Any step made here gets the suffix when called with level 15.
#define REC_L(name)                                                    \
  void rec_##name(const int32_t&, const int32_t& level, int32_t& st) { \
    calls.push_back(level == 15 ? #name "(15)" : #name);               \
    st = answer(#name);                                                \
  }
// Recorder for a step that takes the header record in place of the level. The name is turned into
// a string for both the record and the answer, so entries in answers must spell it exactly as
// here.
#define REC_H(name)                                             \
  void rec_##name(const int32_t&, MF_HDR&, int32_t& st) {       \
    calls.push_back(#name);                                     \
    st = answer(#name);                                         \
  }
REC_H(freelist)
REC_L(links3)
REC_H(rootdir)
REC_H(names6)
REC_H(comp6)
REC_H(hdr8)
REC_L(views18)
REC_L(lt11)
REC_L(lt13)
REC_L(lt18)
REC_L(at18)
REC_L(dim24)

MF_UPGSTEPS recording() {
  // The initialisers are matched to the fields by position. Two steps of the same signature put in
  // the wrong order would still compile, and the driver would then record them under each other's
  // names.
  return MF_UPGSTEPS{rec_lt26,   rec_lt28,    rec_pri30, rec_mid,  rec_freelist, rec_links3,
                     rec_rootdir, rec_names6, rec_comp6, rec_hdr8, rec_views18,  rec_lt11,
                     rec_lt13,   rec_lt18,    rec_at18,  rec_dim24};
}

class MfUpg : public ::testing::Test {
 protected:
  // The recorders are globals, so without the clearing here the calls and answers of one test
  // would reach the next.
  void SetUp() override {
    store_start();
    bd_mfcastart();
    calls.clear();
    answers.clear();
    answer_lt26 = answer_lt28 = answer_pri30 = 0;
  }
  // Loads the fixture model of a level with flag 2 through the recording steps.
  int32_t load(int32_t level, int32_t writer = 29) {
    // The writer level goes into the model while the level under test is set on the file, so the
    // two can differ: load(25) is a level 25 file from a model made with writer 29.
    int32_t h = mf_testmodel(5, writer);
    std::vector<int32_t> e, d;
    int32_t fh = 0;
    mf_arrays(h, e, d, fh);
    MfFile f;
    f.level = level;
    f.elem = e;
    f.data = d;
    f.freehead = fh;
    // The recorders are in the table just for this one load; mf_upgstart below puts the real steps
    // back, which later loads in the same test rely on.
    mf_upgsteps = recording();
    int32_t depth = ctx_stack.top;
    int32_t st = mf_loadbytes(mf_filebytes(f), 2, 6);
    // The context depth must be the same after a load that a step has stopped as after a full one.
    // EXPECT lets the function go on to restore the table and return the status.
    EXPECT_EQ(ctx_stack.top, depth) << level;
    mf_upgstart();
    return st;
  }
};

std::string joined() {
  std::string s;
  for (auto& c : calls) s += (s.empty() ? "" : " ") + c;
  return s;
}

}  // namespace

// The rows stand on both sides of the thresholds: lt28 starts at 27, lt26 at 25, dim24 at 23, and
// mid is gone from 17 down. From level 18 up, lt18 runs at 20 alone, and with level 15. The order
// is part of the check and does not follow the numbers in the names: views18 comes before lt11.
TEST_F(MfUpg, StepMatrixByLevel) {
  struct Row {
    int32_t level;
    const char* steps;
  } rows[] = {
      {29, "pri30 mid"},
      {28, "pri30 mid"},
      {27, "lt28 pri30 mid"},
      {26, "lt28 pri30 mid"},
      {25, "lt26 lt28 pri30 mid"},
      {24, "lt26 lt28 pri30 mid"},
      {23, "dim24 lt26 lt28 pri30 mid"},
      {22, "dim24 lt26 lt28 pri30 mid"},
      {21, "dim24 lt26 lt28 pri30 mid"},
      {20, "lt18(15) dim24 lt26 lt28 pri30 mid"},
      {19, "dim24 lt26 lt28 pri30 mid"},
      {18, "at18 dim24 lt26 lt28 pri30 mid"},
      {17, "views18 lt18 dim24 lt26 lt28 pri30"},
      {14, "views18 lt18 dim24 lt26 lt28 pri30"},
      {13, "views18 lt18 dim24 lt26 lt28 pri30"},
      {12, "views18 lt13 lt18 dim24 lt26 lt28 pri30"},
      {11, "views18 lt13 lt18 dim24 lt26 lt28 pri30"},
      {10, "views18 lt11 lt13 lt18 dim24 lt26 lt28 pri30"},
      {8, "views18 lt11 lt13 lt18 dim24 lt26 lt28 pri30"},
      {7, "freelist views18 hdr8 lt11 lt13 lt18 dim24 lt26 lt28 pri30"},
      {6, "freelist views18 hdr8 lt11 lt13 lt18 dim24 lt26 lt28 pri30"},
      {5, "freelist names6 views18 comp6 hdr8 lt11 lt13 lt18 dim24 lt26 lt28 pri30"},
      {4, "freelist names6 views18 comp6 hdr8 lt11 lt13 lt18 dim24 lt26 lt28 pri30"},
      {3, "freelist rootdir names6 views18 comp6 hdr8 lt11 lt13 lt18 dim24 lt26 lt28 pri30"},
      {2, "freelist links3 rootdir names6 views18 comp6 hdr8 lt11 lt13 lt18 dim24 lt26 lt28 "
          "pri30"},
      {1, "freelist links3 rootdir names6 views18 comp6 hdr8 lt11 lt13 lt18 dim24 lt26 lt28 "
          "pri30"},
  };
  for (const Row& r : rows) {
    // load appends to calls and does not clear it, so each row has to start from an empty list.
    calls.clear();
    EXPECT_EQ(load(r.level), 0) << r.level;
    EXPECT_EQ(joined(), r.steps) << r.level;
  }
  // Every level from 1 to 29 loads through the real steps.
  for (int32_t level = 1; level <= 29; ++level) {
    MfFile f;
    if (level < 6) {
      f = mf_oldmodel(level).file();  // the name directory of pairs
    } else {
      int32_t h = mf_testmodel(5);
      std::vector<int32_t> e, d;
      int32_t fh = 0;
      mf_arrays(h, e, d, fh);
      f.level = level;
      f.elem = e;
      f.data = d;
      f.freehead = fh;
    }
    EXPECT_EQ(mf_loadbytes(mf_filebytes(f), 2, 6), 0) << level;
    // The check is made under 6, the number given to mf_loadbytes; an empty string means that it
    // found nothing to report.
    EXPECT_EQ(md_check(6), "") << level;
  }
}

// Which step statuses stop the older levels' steps: -1 and 80 for the steps marked so,
// -1 only for lt13 and at18, nothing for comp6; freelist, rootdir and names6 write the
// driver's status itself.
TEST_F(MfUpg, OldStepStatusPropagation) {
  struct Row {
    int32_t level;
    const char* step;
    int32_t answer;
    int32_t want;
    const char* last;  // the last step that ran
  } rows[] = {
      {7, "hdr8", 80, 80, "hdr8"},     {7, "hdr8", 5, 0, "pri30"},
      {10, "lt11", 80, 80, "lt11"},    {12, "lt13", 80, 0, "pri30"},
      {12, "lt13", -1, -1, "lt13"},    {16, "lt18", 80, 80, "lt18"},
      {18, "at18", 80, 0, "mid"},      {18, "at18", -1, -1, "at18"},
      {20, "lt18", 80, 80, "lt18(15)"}, {22, "dim24", 80, 80, "dim24"},
      {5, "comp6", -1, 0, "pri30"},    {3, "rootdir", 4, 4, "rootdir"},
      {5, "names6", 9, 9, "names6"},   {16, "views18", 80, 80, "views18"},
      {16, "views18", 3, 0, "pri30"},
  };
  for (const Row& r : rows) {
    calls.clear();
    // The whole list is replaced, so one step at a time gives a status other than 0. With hdr8
    // answering 5 at level 7 the run goes on to pri30, the last step of that level, and the load
    // gives 0; with 80 it ends at hdr8 and gives 80.
    answers = {{r.step, r.answer}};
    EXPECT_EQ(load(r.level), r.want) << r.level << " " << r.step;
    // Must stop the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), r.last) << r.level << " " << r.step;
  }
}

// Level 25 runs lt26, lt28, pri30 and mid without any older step. A status of -1 or 80 from lt26,
// or 80 from lt28, ends the run and becomes the result. 7 from lt26, -3 from lt28 and -1 from
// pri30 are passed over, and the load gives 0.
TEST_F(MfUpg, StatusPropagation) {
  struct Row {
    int32_t lt26, lt28, pri30;
    int32_t want;
    const char* steps;
  } rows[] = {
      {-1, 0, 0, -1, "lt26"},           {80, 0, 0, 80, "lt26"},
      {7, 0, 0, 0, "lt26 lt28 pri30 mid"}, {0, 80, 0, 80, "lt26 lt28"},
      {0, -3, 0, 0, "lt26 lt28 pri30 mid"}, {0, 0, -1, 0, "lt26 lt28 pri30 mid"},
  };
  for (const Row& r : rows) {
    calls.clear();
    answer_lt26 = r.lt26;
    answer_lt28 = r.lt28;
    answer_pri30 = r.pri30;
    EXPECT_EQ(load(25), r.want) << r.lt26 << " " << r.lt28 << " " << r.pri30;
    EXPECT_EQ(joined(), r.steps);
  }
}

TEST_F(MfUpg, NoMainViewGivesStatusOne) {
  int32_t h = mf_testmodel(5);
  ELEM_REF list{h, 0};
  int32_t st = 0;
  md_rootent(h, 0, list, st);
  int32_t z = 0;
  // The zero is written before the arrays are taken, so the file carries it. The load must then
  // answer 1 and still leave the context stack at its former depth.
  el_putwords(list, 1, 0, &z);
  std::vector<int32_t> e, d;
  int32_t fh = 0;
  mf_arrays(h, e, d, fh);
  MfFile f;
  f.elem = e;
  f.data = d;
  f.freehead = fh;
  int32_t depth = ctx_stack.top;
  EXPECT_EQ(mf_loadbytes(mf_filebytes(f), 2, 6), 1);
  EXPECT_EQ(ctx_stack.top, depth);
}

TEST_F(MfUpg, DependencyTrackingOnlyRises) {
  int32_t h = mf_testmodel(5);
  ELEM_REF hr{h, 0};
  mf_hdrrec(h, hr);
  ASSERT_NE(hr.off, 0);
  std::vector<int32_t> e, d;
  int32_t fh = 0;
  mf_arrays(h, e, d, fh);
  MfFile f;
  f.elem = e;
  f.data = d;
  f.freehead = fh;
  EXPECT_EQ(mf_loadbytes(mf_filebytes(f), 2, 6), 0);
  EXPECT_EQ(mf_deptrack, 0);
  int32_t one = 1;
  el_putwords(hr, 1, 4, &one);
  // The file holds copies of the arrays, so they are taken again after each change of header word
  // 4. The three loads see 0, 1 and 0 there, and the flag reads 0, 1 and 1: a later file with 0
  // does not lower it.
  mf_arrays(h, f.elem, f.data, fh);
  EXPECT_EQ(mf_loadbytes(mf_filebytes(f), 2, 6), 0);
  EXPECT_EQ(mf_deptrack, 1);
  int32_t zero = 0;
  el_putwords(hr, 1, 4, &zero);
  mf_arrays(h, f.elem, f.data, fh);
  EXPECT_EQ(mf_loadbytes(mf_filebytes(f), 2, 6), 0);
  EXPECT_EQ(mf_deptrack, 1);
}

TEST_F(MfUpg, EmptyWidthEntryIsRemovedAndTextWidthsRenumbered) {
  int32_t h = mf_testmodel(5);
  md_select(h);
  int32_t st = 0;
  at_mktab(st);
  ASSERT_EQ(st, 0);
  int32_t flag = 0;
  // The third value, 0.0, makes the empty entry. The text of width 243 refers to it and falls to
  // 0; 242 lies below and stays; 250 lies above and moves down to 249. Code 496 is left alone, and
  // 257 becomes 256.
  for (double v : {0.5, 0.25, 0.0, 0.75}) {
    double x = v;
    at_entry(3, 2, 0, flag, x, st);
    ASSERT_EQ(st, 0);
  }
  std::vector<ELEM_REF> texts;
  // Width byte 240 of a text is code 496 (above 480), byte 1 is code 257.
  for (int32_t w : {243, 250, 240, 242, 1}) {
    ELEM_REF t = tm_newelem(h, 1002, 0, 12);
    el_setwidth(w, t);
    texts.push_back(t);
  }
  ASSERT_EQ(el_getwidth(texts[1]), 250);
  mf_upg_mid(h, 29, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_getwidth(texts[0]), 0);
  EXPECT_EQ(el_getwidth(texts[1]), 249);
  EXPECT_EQ(el_getwidth(texts[2]), 496);
  EXPECT_EQ(el_getwidth(texts[3]), 242);
  EXPECT_EQ(el_getwidth(texts[4]), 255);  // 256 is stored as 255
  // No empty entry left: a second pass changes nothing.
  mf_upg_mid(h, 29, st);
  // Would be 248 if the second pass had taken out another entry.
  EXPECT_EQ(el_getwidth(texts[1]), 249);
}

TEST_F(MfUpg, CurrentType2000Element) {
  int32_t h = mf_testmodel(5);
  md_select(h);
  ELEM_REF p = tm_newelem(h, 2000, 1, 2);
  // mf_cur2000 can write to its second argument, so a copy is passed and p stays fit to compare
  // with.
  ELEM_REF r = p;
  mf_cur2000(3, r);
  EXPECT_EQ(md_getcur2000(h), p.off);
  ELEM_REF got{0, 0};
  mf_cur2000(1, got);
  EXPECT_EQ(got.off, p.off);
  mf_marktype2000(1, got);
  EXPECT_EQ(got.off, p.off);
  ELEM_REF other = tm_newelem(h, 2, 0, 2);
  // Mode 3 sets the current element, but this one is of type 2, so the call is ignored and p stays
  // current.
  mf_cur2000(3, other);
  EXPECT_EQ(md_getcur2000(h), p.off);
  mf_cur2000(2, got);
  EXPECT_EQ(got.off, p.off);
  EXPECT_EQ(md_getcur2000(77), 0);
  ELEM_REF none{h, 0};
  mf_find2000(ELEM_REF{h, 12}, none);
  EXPECT_EQ(none.off, 0);
}

TEST_F(MfUpg, ColourPriorityAndCompositeSteps) {
  int32_t h = mf_testmodel(5, 25);
  md_select(h);
  int32_t st = 0;
  ELEM_REF comp = tm_newelem(h, 3012, 2, 2);
  mf_upg_lt28(h, 25, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_getsubtype(comp), 0);
  // Writer level 25, a type-2001 element without view-set references: unchanged.
  ELEM_REF v = tm_newelem(h, 2001, 0, 4);
  std::vector<int32_t> e0, d0, e1, d1;
  int32_t fh = 0;
  // Taken after the lt28 step and after the new element, so that a difference between the two
  // snapshots can come from the lt26 step alone.
  mf_arrays(h, e0, d0, fh);
  mf_upg_lt26(h, 25, st);
  EXPECT_EQ(st, 0);
  mf_arrays(h, e1, d1, fh);
  EXPECT_EQ(e0, e1);
  EXPECT_EQ(d0, d1);
  (void)v;
  mf_upg_pri30(h, 25, st);
  EXPECT_EQ(st, 0);
}

// The start-up of the engine leaves the upgrade table with every step in place, also after a
// test replaced steps.
TEST(MfUpgStart, BlkallPutsTheRealStepsBack) {
  // Empties every entry to null first, so the comparisons below cannot pass on pointers left from
  // an earlier start. No fixture runs before this test; blkall alone has to fill the table.
  mf_upgsteps = MF_UPGSTEPS{};
  blkall();
  EXPECT_EQ(mf_upgsteps.lt26, mf_upg_lt26);
  EXPECT_EQ(mf_upgsteps.dim24, mf_upg_dim24);
  EXPECT_EQ(mf_upgsteps.views18, mf_upg_views18);
}
