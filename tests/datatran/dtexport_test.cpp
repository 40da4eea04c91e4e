// The export driver: one model put through the translation driver, with its version, code
// sets, option markers, status, result words and the selection contexts it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datatran/dttranslate.h"
#include "datatran/export/dtcom.h"
#include "datatran/export/dtrec.h"
#include "datatran/export/dtrpt.h"
#include "dtexp_fixture.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "tavrin.h"

namespace {

// Runs the translation driver over a model holding one point and checks what comes back. SetUp
// prepares the installation directories and the point; each test then calls run() with the one
// argument it varies, and reads the status and word count from the result, messages through has(),
// and side effects from DTCOM, DTREC, ctx_stack and the point itself. Those globals outlive a run,
// so a test that compares before and after must take its copy before calling run().
class DtExport : public DtExpTest {
 protected:
  std::string dir;  // the installation root
  ELEM_REF pt{0, 0};
  void SetUp() override {
    DtExpTest::SetUp();
    ctx_cmdreset();
    char r[1024] = {};
    int32_t n = 0, st = 0;
    csqzel(r, &n, &st);
    dir = std::string(r, static_cast<size_t>(n > 0 ? n : 0));
    std::filesystem::create_directories(dir + "/DATATRAN/TEMP");
    std::filesystem::create_directories(dir + "/PROFILE");
    std::ofstream(dir + "/PROFILE/format_name") << "% sheet formats\nA0                  1\n";
    const int32_t desc[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    const double v[2] = {3.0, 4.0};
    int32_t id = 0;
    // The point must exist before any run: tests read its display state through pt to tell whether
    // the driver reached it.
    el_newrec(desc, 2, v, id, pt, st);
    ASSERT_EQ(st, 0);
  }
  // The fields start at -1 so that an output the driver leaves unset cannot pass for the 0 words a
  // refused export must return.
  struct Run {
    int32_t status = -1, nwords = -1, start = -1;
  };
  Run run(int32_t version = 3300, int32_t language = 1, int32_t byname = 0,
          int32_t capacity = DT_RECWORDS) {
    Run r;
    const int32_t zero = 0;
    dt_translate(1, DTRPT.report, version, language, zero, nullptr, capacity, byname, zero, h,
                 r.nwords, r.start, "PART A1             ", r.status);
    return r;
  }
  bool has(int32_t m) const {
    const std::vector<int32_t> l = lines();
    return std::find(l.begin(), l.end(), m) != l.end();
  }
};

TEST_F(DtExport, AnUnknownVersionTouchesNothing) {
  // Index 127 is the 128th word, saved to show that the refusal comes before the record area is
  // written.
  const uint32_t w128 = DTREC.w[127];
  const Run r = run(1920);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.nwords, 0);
  EXPECT_TRUE(has(800024));
  EXPECT_EQ(el_getdisp(pt), 0) << "the element is not marked";
  int32_t form = 0, got = 0, st = 0, v = 0;
  // The lookup is meant to fail: a nonzero st shows that the refused run left no property 5 on the
  // point.
  el_propget(pt, 5, 0, 1, 0, form, &v, got, st);
  EXPECT_NE(st, 0);
  EXPECT_EQ(DTREC.w[127], w128);
}

TEST_F(DtExport, AModelOfNoteLinesOnlyIsWrittenWithTheirSeverity) {
  for (int32_t version : {2010, 2100, 3300}) {
    SCOPED_TRACE(version);
    const Run r = run(version);
    EXPECT_EQ(r.status, 104) << "the driver's own lines are notes";
    EXPECT_GT(r.nwords, 59);
    EXPECT_EQ(r.start, version == 3300 ? 6 : DTCOM.respos);
    EXPECT_TRUE(has(800161));
    EXPECT_EQ(el_getdisp(pt), 7) << "the point was written and marked";
  }
}

TEST_F(DtExport, MarkerFilesSetTheirOptions) {
  const std::string ng = dir + "/DATATRAN/.noglobal";
  std::ofstream(ng).close();
  run();
  EXPECT_FALSE(std::filesystem::exists(ng)) << "an empty marker is removed";
  EXPECT_EQ(DTCOM.noglobal, 0);
  {
    // The inner scope closes the stream, so the text is on disk before the driver looks at the
    // marker's size.
    std::ofstream out(ng);
    out << "on\n";
  }
  ASSERT_TRUE(std::filesystem::exists(ng));
  run();
  EXPECT_TRUE(std::filesystem::exists(ng));
  EXPECT_EQ(DTCOM.noglobal, 1);
  std::filesystem::remove(ng);
  run();
  EXPECT_EQ(DTCOM.noglobal, 0) << "cleared at the start of each export";
}

TEST_F(DtExport, HostCodeSetsByLanguageName) {
  struct Case {
    int32_t language, byname, one, two;
  };
  // Language 2 appears twice to isolate byname: with 1 it gives 1001 and 1012, with 0 it gives
  // 1000 and 1010.
  for (const Case c : {Case{2, 1, 1001, 1012}, Case{3, 1, 1000, 1013}, Case{4, 1, 1000, 1011},
                       Case{1, 1, 1000, 1011}, Case{2, 0, 1000, 1010}}) {
    SCOPED_TRACE(testing::Message() << c.language << "/" << c.byname);
    run(3300, c.language, c.byname);
    EXPECT_EQ(DTCOM.hcset, c.one);
    EXPECT_EQ(DTCOM.hcset2, c.two);
  }
}

TEST_F(DtExport, AFullBufferWritesNothing) {
  const int32_t depth = ctx_stack.top;
  const Run r = run(3300, 1, 0, DT_FIRSTREC + 1);
  EXPECT_EQ(r.status, 101);
  EXPECT_EQ(r.nwords, 0);
  EXPECT_TRUE(has(800359));
  EXPECT_TRUE(has(800013));
  // 800161 is the message a successful export reports, so its absence confirms that the run
  // stopped short.
  EXPECT_FALSE(has(800161));
  EXPECT_EQ(ctx_stack.top, depth) << "the walk's contexts are popped";
}

TEST_F(DtExport, ARefusedPatternListRecordWritesNothing) {
  // A model with a pattern-list and model-reference part whose pattern-list record kind the
  // host refuses: after a run that wrote a model, the result words are not the old ones.
  ASSERT_GT(run().nwords, 0);
  el_setsubtype(1, root);
  // DTCODES holds three words a record kind, kind k starting at 3k - 3. For kind 115 that is 342,
  // so these lines set 344 and 343, the second and third words; both get -4 so that the kind is
  // refused whichever of them the run consults.
  DTCODES[3 * 115 - 3 + 2] = -4;
  DTCODES[3 * 115 - 3 + 1] = -4;
  const int32_t depth = ctx_stack.top;
  const Run r = run();
  EXPECT_EQ(r.status, 101);
  EXPECT_EQ(r.nwords, 0);
  EXPECT_EQ(ctx_stack.top, depth);
  // The same for the model-reference record.
  DTCODES[3 * 115 - 3 + 2] = DTCODES[3 * 115 - 3 + 1] = 0;
  // Kind 115 has just been set back to 0, so only kind 59, at indexes 176 and 175, can cause this
  // refusal.
  DTCODES[3 * 59 - 3 + 2] = DTCODES[3 * 59 - 3 + 1] = -4;
  const Run q = run();
  EXPECT_EQ(q.status, 101);
  EXPECT_EQ(q.nwords, 0);
  EXPECT_EQ(ctx_stack.top, depth);
}

TEST_F(DtExport, TheContextsStandAsBefore) {
  const int32_t depth = ctx_stack.top;
  // One ample capacity and two tight ones; the depth is taken once, so a context left by an
  // earlier pass would also show in the later ones.
  for (int32_t cap : {DT_RECWORDS, DT_FIRSTREC + 1, DT_FIRSTREC + 8}) {
    SCOPED_TRACE(cap);
    run(3300, 1, 0, cap);
    EXPECT_EQ(ctx_stack.top, depth);
  }
}

}  // namespace
