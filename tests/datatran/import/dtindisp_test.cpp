// The record dispatcher over its selection table, with recording converters in place of the
// converters: slot, message, converter, completion and mark of each row; the inner element
// of a set or symbol instance; group records; failed and refused conversions; nested calls
// and members that list themselves; malformed elements.
#include "datatran/import/dtindisp.h"

#include <gtest/gtest.h>

#include <utility>

#include "datatran/common/dtread.h"
#include "dtimp_fixture.h"
#include "model/mdref.h"
#include "model/root.h"
#include "regen/update.h"
#include "support/model_checker.h"

using namespace dtimp_test;

namespace {

// Converter ids run from 0 to DT_NCONV - 1 and slots from 1, so -1 cannot be mistaken for a real
// one of either.
constexpr int32_t kNone = -1;

// Holds the arguments by value, with the info words and the layer at hdrq copied out of their
// pointers, so a test can compare them after dt_indisp has returned.
struct Call {
  int32_t id, value, msg, p, len, sub, layer, q, a, b, x, z;
  int32_t info[DT_INFOWORDS];
  int32_t hdrq_layer;
};
std::vector<Call> calls;
// What the next recorded conversion returns, and a step it runs first (a nested call).
int32_t next_status = 0;
// Becomes ref.off of the recorded conversion. The dispatcher stores that offset in the word after
// the header of a converted element, which is where the tests look for it.
int32_t next_offset = 0;
// Runs once: record clears it before the call, so a conversion started inside the step is recorded
// without running the step again, unless the step sets it anew.
void (*inner)(const DT_CONVARGS&) = nullptr;

// Being instantiated per id, each function carries its own table index, and the recorded id
// therefore tells which entry of dt_convtab the dispatcher called.
template <int ID>
void record(const DT_CONVARGS& a, ELEM_REF& ref, int32_t& status) {
  // The call is stored before the inner step runs, so with nested conversions the outer one comes
  // first in calls.
  Call c{ID, a.value, a.msg, a.p, a.len, a.sub, a.layer, a.q, a.a, a.b, a.x, a.z, {}, 0};
  for (int i = 0; i < DT_INFOWORDS; ++i) c.info[i] = a.info ? a.info[i] : -1;
  // -999 stands for a missing hdrq; no test case uses it as a layer, so it cannot pass for a real
  // one.
  c.hdrq_layer = a.hdrq ? a.hdrq[DT_HLAYER] : -999;
  calls.push_back(c);
  if (inner) {
    // Copied and cleared first, because the step may call dt_indisp and come back into this
    // function.
    auto step = inner;
    inner = nullptr;
    step(a);
  }
  // Read after the step, not before it, so values that the step leaves in next_offset and
  // next_status decide how the outer conversion ends.
  ref.off = next_offset;
  status = next_status;
}

// Curve records reach their converter through dt_curvconv with a different signature, so they are
// recorded apart from the calls made through dt_convtab.
struct CurveCall {
  int32_t p, kind, code, msg, report;
};
std::vector<CurveCall> curvecalls;
void record_curve(const int32_t& p, const int32_t& kind, const int32_t& code, ELEM_REF&,
                  int32_t& msg, int32_t& report, int32_t& status) {
  // The report flag is copied as it arrives and then left alone. The dispatcher reads it again
  // after the call, so this converter ends as "not converted" although its status is 0.
  curvecalls.push_back(CurveCall{p, kind, code, msg, report});
  status = 0;
}

// The fold expression assigns dt_convtab[0] to dt_convtab[DT_NCONV - 1] in turn, each with the
// recorder of the same index.
template <size_t... I>
void register_all(std::index_sequence<I...>) {
  ((dt_convtab[I] = &record<static_cast<int>(I)>), ...);
}

class DtDisp : public DtImpTest {
 protected:
  void SetUp() override {
    DtImpTest::SetUp();
    make_model();
    register_all(std::make_index_sequence<DT_NCONV>{});
    // The loop below writes the middle word of each triple in DTCODES: slot k lies at index 3 * (k
    // - 1) + 1, so slot 14 is at index 40 and gets 1014.
    dt_curvconv = record_curve;
    // Each slot's table value names the slot: 1000 + k.
    for (int32_t k = 1; k <= 140; ++k) DTCODES[3 * (k - 1) + 1] = 1000 + k;
    calls.clear();
    curvecalls.clear();
    next_status = 0;
    next_offset = 0;
    inner = nullptr;
  }
  // Whether the element at p was marked converted (its header a filler of its length).
  static bool marked(int32_t p, int32_t len) { return word(p) == static_cast<uint32_t>(len); }
};

struct Row {
  const char* what;
  int32_t kind, sub, layer, len;
  // First data word, which holds the code for kinds 9 and 10. The high half can matter too:
  // 0x000100CB is code 203 with 1 above it and is converted, whereas plain 203 at the same length
  // is reported.
  uint32_t w1;
  int32_t slot;  // kNone: no converter
  int32_t conv;  // converter id, kNone
  int32_t msg;   // message handed to the converter, or named by the report
  bool marked;
  const char* line;  // the report line's first 8 characters, "" when none
};

// Runs one element per row through the dispatcher. A row ends in one of four ways: converted,
// passed (marked without a converter), returned (left as it was, status 0) or reported (left as it
// was, status 100).
TEST_F(DtDisp, SelectionTable) {
  const Row rows[] = {
      {"point of length 3", 1, 0, 0, 3, 0, 1, DT_CV_INPOINT, 800027, true, ""},
      {"point of length 4", 1, 0, 0, 4, 0, 2, DT_CV_INPOINT3, 800028, true, ""},
      {"point of length 5 passed", 1, 0, 0, 5, 0, kNone, kNone, 0, true, ""},
      {"construction point", 1, 1, 0, 3, 0, 3, DT_CV_INPOINT, 800029, true, ""},
      {"set point", 1, 2, 0, 3, 0, 4, DT_CV_INPOINTSET, 800030, true, ""},
      {"circle mark", 1, 3, 0, 4, 0, 5, DT_CV_INMARKCIR, 800031, true, ""},
      {"rectangle mark", 1, 3, 0, 5, 0, 6, DT_CV_INMARKRECT, 800032, true, ""},
      {"mark of length 6 passed", 1, 3, 0, 6, 0, kNone, kNone, 0, true, ""},
      {"reference point", 1, 7, 0, 3, 0, 12, DT_CV_INPOINT, 800038, true, ""},
      {"line of length 11", 2, 0, 0, 11, 0, 13, DT_CV_INLINE, 800039, true, ""},
      {"note of length 12", 2, 0, 0, 12, 0, 114, DT_CV_INNOTE, 800171, true, ""},
      {"arc", 3, 0, 0, 8, 0, 14, DT_CV_INARC, 800040, true, ""},
      {"conic", 4, 0, 0, 8, 0, 15, DT_CV_INCONIC4, 800041, true, ""},
      {"view values", 5, 0, 0, 8, 0, 16, DT_CV_INVIEWVALS, 800042, true, ""},
      {"view record returns", 5, 1, 0, 8, 0, kNone, kNone, 0, false, ""},
      {"drawing", 5, 3, 0, 8, 0, 18, DT_CV_INDRAWING, 800044, true, ""},
      {"kind 5 sub-kind 2 passed", 5, 2, 0, 8, 0, kNone, kNone, 0, true, ""},
      {"view record of no view reported", 6, 1, 0, 14, 0, kNone, kNone, 800045, false, "DTR0026W"},
      {"parameter record reported", 7, 2, 0, 4, 0, kNone, kNone, 800047, false, "DTR0026W"},
      {"kind 7 sub-kind 6 passed", 7, 6, 0, 4, 0, kNone, kNone, 0, true, ""},
      {"angled text", 8, 0, 0, 9, 0, 23, DT_CV_INTXTANG, 800049, true, ""},
      {"text line", 8, 4, 0, 9, 0, 27, DT_CV_INTXTLINE, 800053, true, ""},
      {"polygon reference 80 01", 8, 5, 0, 9, 0x80010007u, 66, DT_CV_INPOLYREF, 800092, true, ""},
      {"dimension 80 02", 8, 5, 0, 9, 0x80020007u, 28, DT_CV_INDIMREC, 800054, true, ""},
      {"kind 8 sub-kind 7 passed", 8, 7, 0, 9, 0, kNone, kNone, 0, true, ""},
      {"line-font table passed", 9, 0, 0, 4, 3, kNone, kNone, 0, true, ""},
      {"code 4 returns", 9, 0, 0, 4, 4, kNone, kNone, 0, false, ""},
      {"colour control", 9, 0, 0, 4, 5, 101, DT_CV_INCOLCTL, 800131, true, ""},
      {"model table", 9, 0, 0, 4, 202, 115, DT_CV_INMODTAB, 800213, true, ""},
      {"marker of length 5", 9, 0, 0, 5, 205, 50, DT_CV_INMARKER, 800076, true, ""},
      {"marker of length 6 reported", 9, 0, 0, 6, 205, kNone, kNone, 800224, false, "DTR0026W"},
      {"code 9 reported", 9, 0, 0, 4, 9, kNone, kNone, 800203, false, "DTR0026W"},
      {"code 54 reported", 9, 0, 0, 4, 54, kNone, kNone, 800207, false, "DTR0026W"},
      {"code 999 unnamed", 9, 0, 0, 4, 999, kNone, kNone, 0, true, ""},
      {"conic curve", 10, 0, 0, 6, 10, 53, DT_CV_INCONIC, 800079, true, ""},
      {"polyline", 10, 0, 0, 6, 49, 54, DT_CV_INPOLYLINE, 800080, true, ""},
      {"code 60 returns", 10, 0, 0, 6, 60, kNone, kNone, 0, false, ""},
      {"pattern line", 10, 0, 0, 6, 100, 57, DT_CV_INPATLINE, 800083, true, ""},
      {"code 201 reported", 10, 0, 0, 6, 201, kNone, kNone, 800084, false, "DTR0026W"},
      {"model reference", 10, 0, 0, 3, 0x000100CBu, 59, DT_CV_INMODREF, 800085, true, ""},
      {"model reference 203 of length 2 passed", 10, 0, 0, 2, 203, kNone, kNone, 0, true, ""},
      {"model reference 203 of length 3 reported", 10, 0, 0, 3, 203, kNone, kNone, 800250, false,
       "DTR0026W"},
      {"area fill", 10, 0, 0, 6, 205, 60, DT_CV_INAREAFILL, 800086, true, ""},
      {"kind 10 code 300 passed", 10, 0, 0, 6, 300, kNone, kNone, 0, true, ""},
      {"curve", 12, 0, 0, 8, 0, 62, DT_CV_INCURVE, 800088, true, ""},
      {"curve piece", 12, 0, 0, 7, 0, 63, DT_CV_INCURVPC, 800089, true, ""},
      {"short curve passed", 12, 0, 0, 6, 0, kNone, kNone, 0, true, ""},
      {"compact dimension", 13, 2, 0, 6, 0, 64, DT_CV_INDIMGEO, 800090, true, ""},
      {"kind 13 sub-kind 7 passed", 13, 7, 0, 6, 0, kNone, kNone, 0, true, ""},
      {"line by direction", 14, 1, 0, 6, 0, 83, DT_CV_INLINEDIR, 800114, true, ""},
      {"circled text", 14, 5, 0, 6, 0, 71, DT_CV_INTXTCIRC, 800097, true, ""},
      {"kind 14 sub-kind 7 passed", 14, 7, 0, 6, 0, kNone, kNone, 0, true, ""},
      {"even continuation returns", 15, 2, 0, 3, 0, kNone, kNone, 0, false, ""},
      {"odd continuation reported", 15, 3, 0, 3, 0, kNone, kNone, 800100, false, "DTR0026W"},
      {"layer 64 passed over", 2, 0, 64, 5, 0, kNone, kNone, 0, false, ""},
      {"continuation on layer 64", 15, 3, 64, 3, 0, kNone, kNone, 0, false, ""},
      {"filler", 0, 0, 0, 3, 0, kNone, kNone, 0, true, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    dt_recstart();
    calls.clear();
    Writer w;
    // The length counts the header word, so an element of length 3 has two data words. Those after
    // w1 stay 0.
    std::vector<uint32_t> data(static_cast<size_t>(r.len - 1), 0u);
    if (!data.empty()) data[0] = r.w1;
    const int32_t p = w.pos;
    // Visibility is 1 here so that it shows up in word 2 of the info block; the header also
    // differs from a bare length, which is what marked() tests for.
    w.raw(hdr(1, r.sub, r.kind, r.layer, r.len));
    for (uint32_t d : data) w.raw(d);
    w.finish();
    // Makes DTR0157W the last report line, so finding that code after the call means that the
    // dispatcher reported nothing.
    marker();
    ELEM_REF ref{-1, -1};
    int32_t st = -1;
    next_offset = 4711;
    dt_indisp(p, ref, st);
    // A row that expects a report line expects status 100 with it; converted, passed and returned
    // rows all give 0.
    EXPECT_EQ(st, std::string(r.line).empty() ? 0 : 100);
    if (r.conv == kNone) {
      EXPECT_TRUE(calls.empty());
    } else {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].id, r.conv);
      // The value comes from the slot's entry in DTCODES, so this proves which slot was chosen
      // even where several slots share a converter, as slots 1, 3 and 12 share DT_CV_INPOINT.
      EXPECT_EQ(calls[0].value, 1000 + r.slot);
      EXPECT_EQ(calls[0].msg, r.msg);
      EXPECT_EQ(calls[0].p, p);
      // The element-info block: visibility, sub-kind, the rest 0.
      const int32_t info[DT_INFOWORDS] = {0, 0, 1, r.sub, 0, 0, 0, 0};
      for (int i = 0; i < DT_INFOWORDS; ++i) EXPECT_EQ(calls[0].info[i], info[i]) << i;
    }
    EXPECT_EQ(marked(p, r.len), r.marked);
    // Passed rows are marked as well, but no converter gave them an offset, so the reference word
    // is checked for converted rows alone.
    if (r.marked && r.conv != kNone) {
      EXPECT_EQ(word(p + 1), 4711u);
    }
    EXPECT_EQ(last(), std::string(r.line).empty() ? "DTR0157W" : r.line);
  }
}

// Covers kind 10 with curve codes and kind 11, which go to dt_curvconv and first need the base
// record in the model.
TEST_F(DtDisp, CurveRecordsMakeTheBaseRecordOnceAndGoToTheCurveConverter) {
  Writer w;
  const int32_t a = w.elem(0, 10, 0, {5, 0});
  const int32_t b = w.elem(0, 11, 0, {77, 0});
  const int32_t c = w.elem(1, 10, 0, {51, 0});  // code 51 with sub-kind 1
  const int32_t d = w.elem(0, 10, 64, {5, 0});  // on layer 64
  w.finish();
  ELEM_REF ref{0, 0};
  int32_t st = -1;
  // The count must start at 0, or the check after the first call would not show that this call
  // made the record.
  EXPECT_EQ(DTIMP.basemade, 0);
  dt_indisp(a, ref, st);
  EXPECT_EQ(DTIMP.basemade, 1);
  ELEM_REF base{0, 0};
  // Reads the base record back from the model; a nonzero offset shows that it really exists and
  // that basemade was not merely set.
  md_rootent19(h, base, st);
  EXPECT_NE(base.off, 0);
  // The converter left the report flag set: reported as not converted, not marked.
  dt_indisp(a, ref, st);
  // Status 100 comes from the report flag, since record_curve itself returned 0. The element stays
  // unmarked, which is why it can be dispatched a second time.
  EXPECT_EQ(st, 100);
  dt_indisp(b, ref, st);
  dt_indisp(c, ref, st);
  // The order is a, a, b, c, so index 2 is the kind 11 record and index 3 the one with code 51.
  ASSERT_EQ(curvecalls.size(), 4u);
  EXPECT_EQ(curvecalls[0].msg, 800078);
  EXPECT_EQ(curvecalls[0].report, 1);
  EXPECT_EQ(curvecalls[0].code, 5);
  EXPECT_EQ(curvecalls[2].msg, 800087);
  EXPECT_EQ(curvecalls[2].kind, 11);
  EXPECT_EQ(curvecalls[3].code, 51);
  // Layer 64: the base record comes first, then the record is passed over.
  DTIMP.basemade = 0;
  // With basemade set back to 0, a return to 1 shows that the base record is handled before the
  // layer test sends the element away.
  dt_indisp(d, ref, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(DTIMP.basemade, 1);
  EXPECT_EQ(curvecalls.size(), 4u);
  // The header is unchanged, length 3 for itself and two data words, so passing over a layer 64
  // element does not mark it.
  EXPECT_EQ(word(d), hdr(0, 0, 10, 64, 3));
}

// A kind 1, sub-kind 6 element is converted according to the element behind it. Inner layer 64
// means a symbol, named if its data word is all ones and numbered otherwise; another nonzero layer
// means a set instance, and layer 0 converts nothing.
TEST_F(DtDisp, InnerElementOfSetAndSymbolInstances) {
  struct Case {
    const char* what;
    int32_t before;  // a continuation of sub-kind 1 (length 2) before the inner element
    int32_t layer, len;
    uint32_t w1;
    int32_t slot, conv, msg;
  } cases[] = {
      {"named symbol", 0, 64, 2, 0xFFFFFFFFu, 11, DT_CV_INSYMNAME, 800037},
      {"numbered symbol", 0, 64, 2, 5, 10, DT_CV_INSYMNUM, 800036},
      {"numbered symbol with values", 0, 64, 3, 5, 117, DT_CV_INSYMNUM, 800275},
      {"set instance", 0, -5, 2, 0, 9, DT_CV_INSETINST, 800035},
      {"set instance behind a continuation", 1, 12, 2, 0, 9, DT_CV_INSETINST, 800035},
      {"view layer 0: nothing", 0, 0, 2, 0, kNone, kNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dt_recstart();
    calls.clear();
    Writer w;
    const int32_t p = w.elem(6, 1, 0, {0, 0, 0, 0, 0});
    // The continuation has to be stepped over: the set instance takes 6 words and the continuation
    // 2, so the inner element is at p + 8 instead of p + 6.
    if (c.before) w.elem(1, 15, 0, {0});
    const int32_t q = w.pos;
    // Written raw so that the case sets the length itself: a numbered symbol of length 2 takes
    // slot 10, one of length 3 takes slot 117.
    w.raw(hdr(0, 0, 2, c.layer, c.len));
    w.raw(c.w1);
    if (c.len == 3) w.raw(0);
    w.finish();
    ELEM_REF ref{0, 0};
    int32_t st = -1;
    dt_indisp(p, ref, st);
    EXPECT_EQ(st, 0);
    if (c.conv == kNone) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].id, c.conv);
    EXPECT_EQ(calls[0].value, 1000 + c.slot);
    EXPECT_EQ(calls[0].msg, c.msg);
    if (c.conv != DT_CV_INSYMNAME) {
      // Layer -5 must arrive as -5, so the sign has to survive packing into the header and
      // unpacking.
      EXPECT_EQ(calls[0].hdrq_layer, c.layer);
    }
    if (c.conv == DT_CV_INSYMNUM) {
      EXPECT_EQ(calls[0].q, q);
    }
  }
}

// The two data words split into 16-bit halves, A and B from the first, X and Z from the second.
// For 0x00030020, A is 3 and B is 32, which selects slot 110; B of 1 selects 111 and B of 5
// selects 112.
TEST_F(DtDisp, GroupRecordsByTheirHalves) {
  struct Case {
    const char* what;
    uint32_t w1, w2;
    int32_t slot, conv, msg;
    bool marked;
  } cases[] = {
      {"parameter mark", 0x00000000u, 0x00000009u, 22, DT_CV_INPARMARK, 800048, false},
      {"group", 0x00030001u, 0x00080000u, 111, DT_CV_INGROUP, 800141, true},
      {"parametric group", 0x00030020u, 0x00080000u, 110, DT_CV_INGROUP, 800139, true},
      {"attribute set", 0x00030005u, 0x00080000u, 112, DT_CV_INATTRSET, 800142, true},
      {"A 0 and B not 0: nothing", 0x00000005u, 0, kNone, kNone, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dt_recstart();
    calls.clear();
    Writer w;
    const int32_t p = w.elem(4, 7, 0, {c.w1, c.w2});
    w.finish();
    ELEM_REF ref{0, 0};
    int32_t st = -1;
    dt_indisp(p, ref, st);
    EXPECT_EQ(st, 0);
    // The parameter mark is the exception here: its converter runs and returns 0, yet the element
    // is not marked.
    EXPECT_EQ(marked(p, 3), c.marked);
    if (c.conv == kNone) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].id, c.conv);
    EXPECT_EQ(calls[0].value, 1000 + c.slot);
    EXPECT_EQ(calls[0].msg, c.msg);
    EXPECT_EQ(calls[0].a, static_cast<int32_t>(c.w1 >> 16));
    EXPECT_EQ(calls[0].b, static_cast<int32_t>(c.w1 & 0xFFFF));
    EXPECT_EQ(calls[0].x, static_cast<int32_t>(c.w2 >> 16));
    EXPECT_EQ(calls[0].z, static_cast<int32_t>(c.w2 & 0xFFFF));
  }
}

// The second record differs in A but has the same B of 7500, and it is dropped silently because
// the first has already been reported.
TEST_F(DtDisp, RecordsOfCodes7000To7999AreDroppedWithOneReport) {
  Writer w;
  const int32_t a = w.elem(4, 7, 0, {0x00011D4Cu, 0});  // B = 7500
  const int32_t b = w.elem(4, 7, 0, {0x00021D4Cu, 0});
  w.finish();
  const int32_t before = rg_updatecalls[0];
  ELEM_REF ref{0, 0};
  int32_t st = -1;
  marker();
  dt_indisp(a, ref, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(last(), "DTR0338N");
  // A fresh marker line hides the first report, so a second one would show.
  marker();
  dt_indisp(b, ref, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(last(), "DTR0157W");
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(marked(a, 3));
  EXPECT_TRUE(marked(b, 3));
  // This word held 0x00011D4C before the call. It is cleared because a dropped record has no model
  // element to refer to.
  EXPECT_EQ(word(a + 1), 0u);
  // Both drops add to this counter, the silent one included.
  EXPECT_EQ(rg_updatecalls[0], before + 2);
}

// Status 0, 100 and 101 keep the element and count in update 1. Status 3 discards it, counts in
// update 0, is reported and becomes 100. Negative statuses go back unchanged, with no mark, no
// report and no update.
TEST_F(DtDisp, ConverterStatuses) {
  struct Case {
    int32_t conv_status, want;
    bool marked;
    const char* line;
    int32_t update0, update1;
  } cases[] = {
      {0, 0, true, "DTR0157W", 0, 1},     {3, 100, true, "DTR0223W", 1, 0},
      {100, 100, true, "DTR0157W", 0, 1}, {101, 101, true, "DTR0157W", 0, 1},
      {-3, -3, false, "DTR0157W", 0, 0},  {-1, -1, false, "DTR0157W", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conv_status);
    dt_recstart();
    Writer w;
    const int32_t p = w.elem(0, 3, 0, {1, 2, 3});
    w.finish();
    next_status = c.conv_status;
    next_offset = 99;
    // The counters run on from case to case, so the checks use the difference from these values.
    const int32_t u0 = rg_updatecalls[0], u1 = rg_updatecalls[1];
    marker();
    ELEM_REF ref{0, 0};
    // No case expects -7, so a status that the dispatcher failed to set would be noticed.
    int32_t st = -7;
    dt_indisp(p, ref, st);
    EXPECT_EQ(st, c.want);
    EXPECT_EQ(marked(p, 4), c.marked);
    EXPECT_EQ(last(), c.line);
    EXPECT_EQ(rg_updatecalls[0] - u0, c.update0);
    EXPECT_EQ(rg_updatecalls[1] - u1, c.update1);
    if (c.conv_status == 3) {
      const std::string l = dt_rptlast();
      EXPECT_NE(l.find("circle or arc"), std::string::npos) << l;
      EXPECT_NE(l.find("status 3"), std::string::npos) << l;
      EXPECT_EQ(word(p + 1), 0u);  // the discarded element is not referred to
    } else if (c.marked) {
      EXPECT_EQ(word(p + 1), 99u);
    }
  }
}

TEST_F(DtDisp, RefusedConversionReturnsWithoutConverting) {
  Writer w;
  const int32_t p = w.elem(0, 3, 0, {1, 2, 3});
  w.finish();
  // Overwrites the 1014 that SetUp stored for slot 14, the arc's slot. The negative value makes
  // the dispatcher refuse before it calls the converter.
  DTCODES[3 * 13 + 1] = -4;  // slot 14
  marker();
  ELEM_REF ref{0, 0};
  int32_t st = -1;
  dt_indisp(p, ref, st);
  EXPECT_EQ(st, 100);
  EXPECT_EQ(last(), "DTR0025W");
  EXPECT_TRUE(calls.empty());
  // Unlike a conversion that fails with status 3, a refused one leaves the element unmarked.
  EXPECT_FALSE(marked(p, 4));
}

// The group converter converts a member first, then fails: the report names the group.
int32_t member_pos = 0;
// Runs inside the group's recorder. The member is converted with status 0 and offset 55; status 3
// and offset 66 are set only afterwards, for the group's recorder to pick up when this step
// returns.
void convert_member(const DT_CONVARGS&) {
  ELEM_REF r{0, 0};
  int32_t st = -1;
  next_status = 0;
  next_offset = 55;
  dt_indisp(member_pos, r, st);
  next_status = 3;
  next_offset = 66;
}

// The dispatcher must keep the outer element's data across the nested call, or the failure report
// would describe the member that was handled last.
TEST_F(DtDisp, ANestedCallLeavesTheOuterCallIntact) {
  Writer w;
  const int32_t g = w.elem(4, 7, 0, {0x00010000u, 0});
  member_pos = w.elem(0, 2, 0, {1, 2, 3});
  w.finish();
  inner = convert_member;
  ELEM_REF ref{0, 0};
  int32_t st = -1;
  dt_indisp(g, ref, st);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].msg, 800141);
  EXPECT_EQ(calls[1].msg, 800039);
  EXPECT_EQ(st, 100);
  const std::string l = dt_rptlast();
  EXPECT_EQ(l.substr(0, 8), "DTR0223W");
  // The member is a line, so the words "group record" show that the report was built from the
  // outer element.
  EXPECT_NE(l.find("group record"), std::string::npos) << l;
  EXPECT_TRUE(marked(member_pos, 4));
  EXPECT_EQ(word(member_pos + 1), 55u);
  // The group is marked although its conversion failed, as for status 3 in ConverterStatuses, and
  // the member keeps its own reference.
  EXPECT_TRUE(marked(g, 3));
}

// Members that list their group: converted once, the repeated one reported and skipped.
int32_t self_depth = 0;
// Dispatches the very element that is being converted. The nested call has to return 100 without
// reaching the converter; otherwise this step would run again and self_depth would rise above 1.
void convert_self(const DT_CONVARGS& a) {
  ++self_depth;
  inner = convert_self;  // every call tries its own position again
  ELEM_REF r{0, 0};
  int32_t st = -1;
  dt_indisp(a.p, r, st);
  EXPECT_EQ(st, 100);
  // The step was set again above and, not having been used up, would otherwise run in the next
  // recorded conversion.
  inner = nullptr;
}

TEST_F(DtDisp, AGroupThatListsItselfIsNotConvertedTwice) {
  Writer w;
  const int32_t g = w.elem(4, 7, 0, {0x00010000u, 0});
  w.finish();
  inner = convert_self;
  marker();
  ELEM_REF ref{0, 0};
  int32_t st = -1;
  dt_indisp(g, ref, st);
  EXPECT_EQ(self_depth, 1);
  EXPECT_EQ(calls.size(), 1u);
  // The refused repeat does not fail the group: its own conversion still ends with status 0 and it
  // is marked.
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(marked(g, 3));
}

// An element on layer 5 stops with status 1, neither the 0 of success nor the 100 of a report, and
// keeps its header.
TEST_F(DtDisp, LayersSwitchOrStopTheConversion) {
  Writer w;
  const int32_t p = w.elem(0, 3, 5, {1, 2, 3});
  w.finish();
  ELEM_REF ref{0, 0};
  int32_t st = -1;
  dt_indisp(p, ref, st);  // V(5) is empty
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(marked(p, 4));
}

// The lengths here would lead the dispatcher astray. A header claims 40 words where 3 were
// written, a continuation of length 0 would never move the search forward, and an inner element is
// sought at word 7 of a 6-word area.
TEST_F(DtDisp, MalformedElementsAreReportedAndNotConverted) {
  struct Case {
    const char* what;
    std::vector<uint32_t> words;
    int32_t arealen;  // 0: as written
  } cases[] = {
      {"length beyond the area", {hdr(0, 0, 3, 0, 40), 1, 2}, 0},
      {"set instance with a continuation of length 0",
       {hdr(0, 6, 1, 0, 6), 0, 0, 0, 0, 0, hdr(0, 1, 15, 0, 0), 0},
       0},
      {"set instance whose inner element lies outside the area",
       {hdr(0, 6, 1, 0, 6), 0, 0, 0, 0, 0},
       6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dt_recstart();
    calls.clear();
    Writer w;
    for (uint32_t x : c.words) w.raw(x);
    w.finish();
    // Shortened after finish, so the area ends exactly with the set instance and nothing can
    // follow it.
    if (c.arealen) DTRECTAB.arealen = c.arealen;
    marker();
    ELEM_REF ref{0, 0};
    int32_t st = -1;
    dt_indisp(kFirst, ref, st);
    EXPECT_EQ(st, 100);
    EXPECT_EQ(last(), "DTR0107W");
    EXPECT_TRUE(calls.empty());
    // The first header is unchanged, so a malformed element is not marked as converted.
    EXPECT_EQ(word(kFirst), c.words[0]);
  }
}

TEST_F(DtDisp, TheStandInConvertersReportTheElement) {
  // Has to follow SetUp, which filled the table with recorders; this call puts the other
  // converters in their place.
  dt_convstart();
  Writer w;
  const int32_t p = w.elem(0, 3, 0, {1, 2, 3});
  w.finish();
  ELEM_REF ref{0, 0};
  int32_t st = -1;
  dt_indisp(p, ref, st);
  EXPECT_EQ(st, 0);
  const std::string l = dt_rptlast();
  EXPECT_EQ(l.substr(0, 8), "DTR0157W");
  // The code alone would not do, since marker lines carry it too; the element's name shows that
  // the converter wrote this line.
  EXPECT_NE(l.find("circle or arc"), std::string::npos) << l;
  EXPECT_TRUE(marked(p, 4));
  // The element counts as converted, but its reference word is 0, where a recorder would have left
  // its offset.
  EXPECT_EQ(word(p + 1), 0u);
}

}  // namespace
