/*
 * Pins the surface record code to a layout written out by hand, then checks each operation against
 * values worked out from that layout. Most tests build a holder, a word array with a few leading
 * words and then an inline record. They create a surface in it, act on it through the bsp_ calls,
 * and read the result back through other calls or straight from the words. Element-held records go
 * through the same calls with a holder that has no room of its own, which needs the model the
 * fixture sets up. Two rules recur: point arrays are strided by the room in u and not by the count
 * in use, and domains follow the counts in use. Buffers are prefilled with odd values so that a
 * stray or a missing write shows.
 */
#include "curves/srfrec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <tuple>
#include <vector>

#include "base/blkall.h"
#include "base/words.h"
#include "curves/splutil.h"
#include "model/elarray.h"
#include "base/units.h"
#include "model/colrtab.h"
#include "model/root.h"
#include "model/stdrecs.h"
#include "support/model_checker.h"

namespace {

using Words = std::vector<int32_t>;

// Handed to each creation call as the descriptor, which is stored in the holder from SH_DESC on.
// Its first word is also the type a newly made element gets, as ElementHeldRecord checks.
constexpr int32_t kDesc[8] = {12000, 0, 1, 0, 0, 0, 0, 0};

// Kind sits in the low byte and id above it, so hdrword(2, 6) is 2 + 6 * 256 = 1538. Kinds must
// stay below 256 or they run into the id.
int32_t hdrword(int32_t kind, int32_t id) {
  return kind | (id << 8);
}

// The record a new surface must be, written out from the layout table.
Words expected(int32_t ku, int32_t kv, int32_t kindu, int32_t kindv, int32_t dim, int32_t nu,
               int32_t nv, int32_t spare) {
  // Lengths count 32-bit words, so each double takes two. For orders 4 and 4, dim 3 and 4 by 4
  // points, uk and vk are 16 each and the points take 96, giving 42 + 16 + 16 + 96 = 170.
  const int32_t uk = 2 * (nu + ku), vk = 2 * (nv + kv), len = 42 + uk + vk + 2 * dim * nu * nv;
  Words w(static_cast<std::size_t>(len), 0);
  w[0] = hdrword(2, 6);
  w[1] = w[2] = len;
  w[3] = spare;
  w[4] = hdrword(3, 7);
  w[5] = 10;
  // Five offsets from the record's start: header, ranges, u knots, v knots, points. Each block has
  // two words of its own, an id word and a length, just before its data, so the points begin two
  // words after the v knots end.
  w[6] = 16;
  w[7] = 32;
  w[8] = 40;
  w[9] = 40 + uk;
  w[10] = 42 + uk + vk;
  w[14] = hdrword(5, 8);
  w[15] = 16;
  // Order in the low half, kind in the high half. Going through unsigned keeps a negative kind
  // from spilling: kind -2 with order 3 gives 0xFFFE0003.
  w[16] = static_cast<int32_t>((static_cast<uint32_t>(ku) & 0xFFFFu) |
                               (static_cast<uint32_t>(kindu) << 16));
  w[17] = static_cast<int32_t>((static_cast<uint32_t>(kv) & 0xFFFFu) |
                               (static_cast<uint32_t>(kindv) << 16));
  w[18] = dim;
  // These are rooms, not counts in use. A new record reports zero points in both directions until
  // some are stored, so none of the words set here carries a count in use.
  w[21] = nu;
  w[22] = nv;
  w[24] = w[25] = 1;
  w[30] = hdrword(6, 9);
  // One block covers the ranges and both knot arrays: its own two words, eight for the four range
  // doubles, then the knots. The length of a block includes its two leading words, as it does for
  // the points below.
  w[31] = 2 + 8 + uk + vk;
  w[40 + uk + vk] = hdrword(6, 10);
  w[41 + uk + vk] = 2 + 2 * dim * nu * nv;
  return w;
}

// An inline holder with room words for the record, every word set to fill.
Words holder(int32_t room, int32_t fill = 0) {
  Words h(static_cast<std::size_t>(SH_REC + room), fill);
  // Set after the fill, so the room is right whatever the fill value. A holder made with room 0
  // cannot hold a record inline and serves for the element-held cases.
  h[SH_ROOM] = room;
  return h;
}

Words recwords(const int32_t* rec) {
  // Takes the length from the record's own allocated word, so rec must already point at a complete
  // record.
  return Words(rec, rec + rec[SR_ALLOC]);
}

// Coordinate c (0-based) of point (i, j) of a surface with room nu in u, from the layout.
double stored(const Words& h, int32_t i, int32_t j, int32_t c) {
  const int32_t* rec = h.data() + SH_REC;
  const int32_t dim = rec[rec[SF_OHDR] + SFH_DIM], nu = rec[rec[SF_OHDR] + SFH_ROOMU];
  // The stride is the room in u, even when fewer points are in use. With dim 3 and room 4,
  // coordinate 1 of point (2, 3) is double 2 * 12 + 3 + 1 = 28, which is 56 words past the start
  // of the points. The pair of words is read through word_getdbl because it need not lie on an
  // 8-byte bound.
  return word_getdbl(rec + rec[SF_OCOORD] + 2 * ((j - 1) * dim * nu + (i - 1) * dim + c));
}

std::vector<double> knots_of(const int32_t* hold, int32_t dir, int32_t count) {
  // The prefill of -7 makes a knot that the read skips stand out from a stored zero. Address (0,
  // 1) below is the first knot.
  std::vector<double> k(static_cast<std::size_t>(count), -7.0);
  bsp_srfkblk(hold, dir, 0, 1, count, k.data());
  return k;
}

// The -9 defaults tell a field that bsp_srfhdr never wrote from one it set to zero, which matters
// because a damaged record must yield real zeros.
struct Hdr {
  int32_t ku = -9, kv = -9, kindu = -9, kindv = -9, dim = -9, nu = -9, nv = -9;
};
Hdr hdr(const int32_t* hold) {
  Hdr h;
  bsp_srfhdr(hold, h.ku, h.kv, h.kindu, h.kindv, h.dim, h.nu, h.nv);
  return h;
}

// A surface with given orders, room and dim, non-decreasing knots (with repeats) and
// distinct point values, created inline with all knots given.
struct Surface {
  int32_t ku, kv, dim, nu, nv;
  std::vector<double> uk, vk, pts;
  Words h;
  Surface(int32_t ku_, int32_t kv_, int32_t dim_, int32_t nu_, int32_t nv_, std::mt19937& rng)
      : ku(ku_), kv(kv_), dim(dim_), nu(nu_), nv(nv_) {
    // A direction with n points and order k has n + k knots.
    uk = sorted_knots(nu + ku, rng);
    vk = sorted_knots(nv + kv, rng);
    pts.resize(static_cast<std::size_t>(dim * nu * nv));
    // Distinct values from 1000 up show which point a result came from and never meet the 0 and -1
    // fills used by the tests.
    for (std::size_t q = 0; q < pts.size(); ++q) pts[q] = 1000.0 + static_cast<double>(q);
    int32_t len = 0, st = -9;
    // The holder gets exactly the length the record needs, so there is no slack: taking one word
    // off its room is enough to make the record invalid, which DamagedRecordsReadAsEmpty relies
    // on.
    bsp_srfsize(ku, kv, 0, 0, dim, nu, nv, len);
    h = holder(len);
    // The units digit of the mode picks where the record lives: 1 an existing element, 2 a new
    // element, 3 inline. The tens digit concerns the knots: 0 leaves out the two end knots, 1
    // gives all of them, and the tests use 2 with null arrays to get a bare layout.
    bsp_srfnew(13, h.data(), kDesc, ku, kv, 0, 0, dim, nu, nv, uk.data(), vk.data(), pts.data(),
               st);
    EXPECT_EQ(st, 0);
  }
  static std::vector<double> sorted_knots(int32_t count, std::mt19937& rng) {
    // Steps of 0, 0.5 or 1 give repeated knots often, and halves are exact in binary, so results
    // can be compared with plain equality.
    std::uniform_int_distribution<int> step(0, 2);
    std::vector<double> k(static_cast<std::size_t>(count));
    double t = 0.0;
    for (auto& x : k) {
      t += 0.5 * step(rng);
      x = t;
    }
    return k;
  }
};

// A model with a root element, a base and the standard records, where new elements can
// be made.
class SrfRec : public StoreTest {
 protected:
  int32_t model = 0;
  // The model needs its root, base and standard records before the tests make elements in it. A
  // failed ASSERT here makes GoogleTest skip the test body, so no test runs on a half-built model.
  void SetUp() override {
    blkall();
    StoreTest::SetUp();
    ut_unitstart();
    bd_colrtab();
    model = tm_newmodel(1);
    md_select(model);
    ELEM_REF root = tm_newelem(model, 20, 0, 20);
    ASSERT_EQ(root.off, 1);
    ELEM_REF base{0, 0}, set{0, 0};
    int32_t st = 0, setno = 0;
    md_mkbase(base, st);
    ASSERT_EQ(st, 0);
    md_stdrecs(1, model, set, setno, st);
    ASSERT_EQ(st, 0);
  }
};

// ---- layout and creation ----------------------------------------------------------------

TEST_F(SrfRec, GoldenLayout) {
  int32_t len = 0;
  bsp_srfsize(4, 4, 0, 0, 3, 4, 4, len);
  EXPECT_EQ(len, 170);
  // More room than the 170 words needed: the record's length must follow from its shape and not
  // from the holder's room.
  Words h = holder(200);
  int32_t st = -9;
  bsp_srfstore(3, h.data(), kDesc, 4, 4, 0, 0, 3, 4, 4, st);
  ASSERT_EQ(st, 0);
  const int32_t* rec = h.data() + SH_REC;
  EXPECT_EQ(rec[SR_ALLOC], 170);
  EXPECT_EQ(Words(rec + 6, rec + 11), (Words{16, 32, 40, 56, 74}));
  int32_t o[5] = {};
  bsp_srfblkoffs(rec, 0, o[0], o[1], o[2], o[3], o[4]);
  EXPECT_EQ(Words(o, o + 5), (Words{16, 32, 40, 56, 74}));
  // With a base, the offsets are read base words on and moved by base.
  Words shifted(5, 0);
  // Five words in front of the record stand for a base of 5, so each stored offset comes back 5
  // larger: 16 becomes 21 and 74 becomes 79.
  shifted.insert(shifted.end(), rec, rec + 170);
  bsp_srfblkoffs(shifted.data(), 5, o[0], o[1], o[2], o[3], o[4]);
  EXPECT_EQ(Words(o, o + 5), (Words{21, 37, 45, 61, 79}));
}

// Every word of a new record, for a few shapes, inline and element-held alike.
TEST_F(SrfRec, NewRecordWordForWord) {
  // The order is ku, kv, kindu, kindv, dim, nu, nv. The third shape has no points at all, yet
  // keeps one knot per direction: 42 + 2 + 2 = 46 words, with a point block that is only its two
  // leading words. The fourth has a negative kind, which tests the packing of order and kind.
  const std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>>
      shapes = {{4, 4, 0, 0, 3, 4, 4},
                {2, 3, 1, 2, 4, 5, 3},
                {1, 1, 0, 0, 1, 0, 0},
                {3, 2, -1, 7, 2, 1, 6},
                {6, 1, 0, 0, 3, 2, 2}};
  for (const auto& [ku, kv, kindu, kindv, dim, nu, nv] : shapes) {
    SCOPED_TRACE(testing::Message() << ku << " " << kv << " " << dim << " " << nu << " " << nv);
    const Words want = expected(ku, kv, kindu, kindv, dim, nu, nv, 0x5A5A);
    int32_t len = 0, st = -9;
    bsp_srfsize(ku, kv, kindu, kindv, dim, nu, nv, len);
    ASSERT_EQ(len, static_cast<int32_t>(want.size()));

    // A fill of -1 shows that the zeros in the record are really written and not just left over.
    // The three extra words catch a write past the end.
    Words h = holder(len + 3, -1);
    h[SH_REC + 3] = 0x5A5A;  // the spare word stays as it was
    bsp_srfnew(23, h.data(), kDesc, ku, kv, kindu, kindv, dim, nu, nv, nullptr, nullptr, nullptr,
               st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(h[SH_HDL], 1);
    EXPECT_EQ(h[SH_OFF], 0);
    EXPECT_EQ(Words(h.begin() + SH_DESC, h.begin() + SH_DESC + 8), Words(kDesc, kDesc + 8));
    EXPECT_EQ(Words(h.begin() + SH_REC, h.begin() + SH_REC + len), want);
    EXPECT_EQ(h[SH_REC + len], -1);  // nothing after the record

    // A new element, and an existing one whose data block is resized.
    Words eh = holder(0);
    // The holder has no room, so the record goes into a new element and the call puts that
    // element's handle and offset in the holder.
    bsp_srfnew(22, eh.data(), kDesc, ku, kv, kindu, kindv, dim, nu, nv, nullptr, nullptr, nullptr,
               st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(eh[SH_OFF], 0);
    int32_t* rec = nullptr;
    int32_t room = 0;
    ASSERT_TRUE(crv_recwords(eh.data(), rec, room));
    Words got = recwords(rec);
    // The spare word of an element-held record is not fixed by the layout, so it is overwritten in
    // the copy before comparing.
    got[3] = 0x5A5A;
    EXPECT_EQ(got, want);

    ELEM_REF e = tm_newelem(model, 12000, 0, 7);
    Words rh = holder(0);
    // For an existing element the caller names it in the holder before the call, unlike the
    // new-element case, where the call fills these two words in.
    rh[SH_HDL] = e.hdl;
    rh[SH_OFF] = e.off;
    bsp_srfnew(21, rh.data(), kDesc, ku, kv, kindu, kindv, dim, nu, nv, nullptr, nullptr, nullptr,
               st);
    ASSERT_EQ(st, 0);
    ASSERT_TRUE(crv_recwords(rh.data(), rec, room));
    // The element's room must now equal the record's length, whatever size the element was made
    // with.
    EXPECT_EQ(room, len);
    got = recwords(rec);
    got[3] = 0x5A5A;
    EXPECT_EQ(got, want);
    EXPECT_EQ(md_check(model), "");
  }
}

TEST_F(SrfRec, InlineCapacity) {
  Words h = holder(200, 77);
  int32_t st = -9;
  bsp_srfnew(23, h.data(), kDesc, 4, 4, 0, 0, 3, 4, 4, nullptr, nullptr, nullptr, st);
  EXPECT_EQ(st, 0);
  Hdr g = hdr(h.data());
  EXPECT_EQ(std::tie(g.ku, g.kv, g.dim, g.nu, g.nv), std::make_tuple(4, 4, 3, 0, 0));
  // The holder was filled with 77, so reading zeros shows that the creation cleared the knots and
  // did not merely skip them.
  for (double k : knots_of(h.data(), 1, 8)) EXPECT_EQ(k, 0.0);

  // The record needs 170 words and the room is 100, so the status is -1. The handle and offset are
  // set to the inline values all the same, while holder words 3 to 12 keep their fill.
  Words small = holder(100, 77);
  bsp_srfnew(23, small.data(), kDesc, 4, 4, 0, 0, 3, 4, 4, nullptr, nullptr, nullptr, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(small[SH_HDL], 1);
  EXPECT_EQ(small[SH_OFF], 0);
  for (int32_t w = 3; w <= 12; ++w) EXPECT_EQ(small[static_cast<std::size_t>(w)], 77) << w;
}

TEST_F(SrfRec, CreationStatuses) {
  // mode, ku, dim, nu: status
  const std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>> cases = {
      {4, 2, 2, 3, 10},   {-3, 2, 2, 3, 10},     {13, 0, 2, 3, 10},        {13, 2, 0, 3, 10},
      {13, 2, 2, -1, 10}, {13, 40000, 2, 3, 10}, {INT32_MIN, 2, 2, 3, 10}, {-1, 2, 2, 3, 1}};
  // kv and nv stay at 2, so a row spoils one argument at a time. Order 40000 is positive but does
  // not fit a signed 16-bit half word, and INT32_MIN has no positive counterpart, so a mode cannot
  // simply be negated. Mode -1 is well formed, but the holder's handle and offset are both the
  // fill value 5, and the status is 1 instead of 10.
  for (const auto& [mode, ku, dim, nu, want] : cases) {
    Words h = holder(500, 5);
    Words before = h;
    int32_t st = -9;
    bsp_srfnew(mode, h.data(), kDesc, ku, 2, 0, 0, dim, nu, 2, nullptr, nullptr, nullptr, st);
    EXPECT_EQ(st, want) << mode << " " << ku << " " << dim << " " << nu;
    // Compares from SH_DESC to the end, so a refused call must leave descriptor, room and record
    // words alone. The words before SH_DESC are outside the comparison.
    EXPECT_TRUE(std::equal(h.begin() + SH_DESC, h.end(), before.begin() + SH_DESC));
  }
  // Dimensions whose record would not fit a word count.
  int32_t len = 0;
  // The points alone would take 2 * 3 * 10^10 words, far above the largest 32-bit count. The
  // second call goes further: its product overflows 64 bits too, so widening the arithmetic once
  // is not enough to catch it.
  bsp_srfsize(4, 4, 0, 0, 3, 100000, 100000, len);
  EXPECT_EQ(len, -1);
  bsp_srfsize(4, 4, 0, 0, INT32_MAX, INT32_MAX, INT32_MAX, len);
  EXPECT_EQ(len, -1);
}

TEST_F(SrfRec, CreationStoresKnotsPointsAndRanges) {
  const int32_t ku = 3, kv = 2, dim = 2, nu = 4, nv = 3;
  std::vector<double> pts(static_cast<std::size_t>(dim * nu * nv));
  for (std::size_t q = 0; q < pts.size(); ++q) pts[q] = 0.25 * static_cast<double>(q);
  // q = 0: the knots without their ends.
  const std::vector<double> uin = {0.5, 1, 2, 3, 4}, vin = {1, 2, 5};
  Words h = holder(400);
  int32_t st = -9;
  // With the ends left out, u needs 4 + 3 - 2 = 5 knots and v 3 + 2 - 2 = 3. The missing first and
  // last knots are copies of their neighbours, so u starts 0.5, 0.5 and ends 4, 4.
  bsp_srfnew(3, h.data(), kDesc, ku, kv, 0, 0, dim, nu, nv, uin.data(), vin.data(), pts.data(), st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(knots_of(h.data(), 1, nu + ku), (std::vector<double>{0.5, 0.5, 1, 2, 3, 4, 4}));
  EXPECT_EQ(knots_of(h.data(), 2, nv + kv), (std::vector<double>{1, 1, 2, 5, 5}));
  Hdr g = hdr(h.data());
  EXPECT_EQ(std::tie(g.nu, g.nv), std::make_tuple(nu, nv));
  for (int32_t j = 1; j <= nv; ++j)
    for (int32_t i = 1; i <= nu; ++i)
      for (int32_t c = 0; c < dim; ++c)
        EXPECT_EQ(stored(h, i, j, c),
                  pts[static_cast<std::size_t>(((j - 1) * nu + i - 1) * dim + c)]);
  double r[8];
  // The eight values are two sets of u low, u high, v low, v high. A domain runs from knot k to
  // knot n + 1: knots 3 and 5 of u are 1 and 3, knots 2 and 4 of v are 1 and 5.
  bsp_srfgetrng(h.data(), r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
  EXPECT_EQ(std::vector<double>(r, r + 8), (std::vector<double>{1, 3, 1, 5, 1, 3, 1, 5}));

  // q = 1: every knot as given.
  const std::vector<double> uall = {0, 0.5, 1, 2, 3, 4, 6}, vall = {0, 1, 2, 5, 7};
  Words h1 = holder(400);
  // The end knots 0, 6 and 7 differ from their neighbours here and must survive as given. They lie
  // outside the domains, so the ranges come out as in the first case.
  bsp_srfnew(13, h1.data(), kDesc, ku, kv, 0, 0, dim, nu, nv, uall.data(), vall.data(), pts.data(),
             st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(knots_of(h1.data(), 1, nu + ku), uall);
  EXPECT_EQ(knots_of(h1.data(), 2, nv + kv), vall);
  bsp_srfgetrng(h1.data(), r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
  EXPECT_EQ(std::vector<double>(r, r + 4), (std::vector<double>{1, 3, 1, 5}));

  // Fewer points than the order in v: the ranges are left as laid out.
  const std::vector<double> vshort = {0, 1, 2, 3};
  Words h2 = holder(400);
  // One point of order 3 in v makes no span, so v has no domain. Neither direction's range is set
  // then, although u alone would have one.
  bsp_srfnew(13, h2.data(), kDesc, ku, 3, 0, 0, dim, nu, 1, uall.data(), vshort.data(), pts.data(),
             st);
  ASSERT_EQ(st, 0);
  bsp_srfgetrng(h2.data(), r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
  EXPECT_EQ(std::vector<double>(r, r + 4), (std::vector<double>{0, 0, 0, 0}));

  // Order 1 with the ends left out: the end rule's copies bound the domain.
  const std::vector<double> u1 = {1, 2}, v1 = {4};
  Words h3 = holder(400);
  // With order 1 the domain starts at the very first knot. The three u points need 4 knots, and 1,
  // 2 grows to 1, 1, 2, 2. In v the single knot 4 is copied to both ends, which leaves the domain
  // at the one value 4.
  bsp_srfnew(3, h3.data(), kDesc, 1, 1, 0, 0, 1, 3, 2, u1.data(), v1.data(), pts.data(), st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(knots_of(h3.data(), 1, 4), (std::vector<double>{1, 1, 2, 2}));
  bsp_srfgetrng(h3.data(), r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
  EXPECT_EQ(std::vector<double>(r, r + 4), (std::vector<double>{1, 2, 4, 4}));
}

// ---- header and ranges --------------------------------------------------------------------

TEST_F(SrfRec, HeaderPutWritesTenWords) {
  // Two words beyond the ten keep their 99, so the length of the write is pinned along with its
  // content.
  Words w(12, 99);
  bsp_srfhdrput(w.data(), 3, 5, -2, 1, 4, 7, 9);
  EXPECT_EQ(
      w, (Words{static_cast<int32_t>(0xFFFE0003u), (1 << 16) | 5, 4, 0, 0, 7, 9, 0, 1, 1, 99, 99}));
  // The record needs 42 + 20 + 28 + 504 = 594 words. Reading it back below also checks that kind
  // -2 is sign-extended from its 16 bits, and that the counts are 0 although the rooms are 7 and
  // 9.
  Words h = holder(600);
  int32_t st = 0;
  bsp_srfstore(3, h.data(), kDesc, 3, 5, -2, 1, 4, 7, 9, st);
  ASSERT_EQ(st, 0);
  Hdr g = hdr(h.data());
  EXPECT_EQ(std::tie(g.ku, g.kv, g.kindu, g.kindv, g.dim, g.nu, g.nv),
            std::make_tuple(3, 5, -2, 1, 4, 0, 0));
}

TEST_F(SrfRec, ClipRanges) {
  std::mt19937 rng(3);
  Surface s(3, 2, 3, 5, 4, rng);
  // Zero-based, the domain is uk[k - 1] to uk[n]: for order 3 and 5 points that is uk[2] to uk[5],
  // and for order 2 and 4 points vk[1] to vk[4].
  const double tu0 = s.uk[2], tu1 = s.uk[5], tv0 = s.vk[1], tv1 = s.vk[4];
  double r[8];
  bsp_srfcliprng(s.h.data(), tu0 - 10, tu1 + 10, tv0 - 1, tv1 + 1);
  bsp_srfgetrng(s.h.data(), r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
  EXPECT_EQ(std::vector<double>(r, r + 8),
            (std::vector<double>{tu0, tu1, tv0, tv1, tu0, tu1, tv0, tv1}));
  // Ranges inside the domains are stored as given (a domain may be a single value here).
  const double a = tu0 + 0.25 * (tu1 - tu0), b = tu0 + 0.75 * (tu1 - tu0);
  bsp_srfcliprng(s.h.data(), a, b, tv0, tv1);
  bsp_srfgetrng(s.h.data(), r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
  EXPECT_EQ(std::vector<double>(r, r + 4), (std::vector<double>{a, b, tv0, tv1}));
  // The domain follows the counts in use, not the room.
  Words h = holder(400);
  int32_t st = 0;
  bsp_srfnew(23, h.data(), kDesc, 2, 2, 0, 0, 1, 4, 4, nullptr, nullptr, nullptr, st);
  const std::vector<double> k = {0, 1, 2, 3, 4, 5};
  bsp_srfputknots(h.data(), 1, 0, 1, 6, k.data());
  bsp_srfputknots(h.data(), 2, 0, 1, 6, k.data());
  const std::vector<double> p(6, 1.0);
  bsp_srfputpts(h.data(), 1, 1, 3, 2, p.data());
  // Only 3 by 2 points are in use of a room of 4 by 4. The u domain therefore ends at knot 4,
  // which is 3, and the v domain at knot 3, which is 2. Going by the room would end both at knot
  // 5, which is 4.
  bsp_srfcliprng(h.data(), -5, 50, -5, 50);
  bsp_srfgetrng(h.data(), r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
  EXPECT_EQ(std::vector<double>(r, r + 8), (std::vector<double>{1, 3, 1, 2, 1, 3, 1, 2}));
}

// ---- control points ---------------------------------------------------------------------------

TEST_F(SrfRec, PutPointsRaisesCounts) {
  Words h = holder(400);
  int32_t st = 0;
  bsp_srfnew(23, h.data(), kDesc, 4, 4, 0, 0, 3, 4, 4, nullptr, nullptr, nullptr, st);
  const double p[6] = {1, 2, 3, 4, 5, 6};
  // The block starts at (3, 4) and is 2 by 1, so it reaches u index 3 + 2 - 1 = 4 and v index 4.
  // The counts rise to that corner, which also brings points that were never stored into use. They
  // read as zero.
  bsp_srfputpts(h.data(), 3, 4, 2, 1, p);
  Hdr g = hdr(h.data());
  EXPECT_EQ(std::tie(g.nu, g.nv), std::make_tuple(4, 4));
  for (int32_t c = 0; c < 3; ++c) {
    EXPECT_EQ(stored(h, 3, 4, c), p[c]);
    EXPECT_EQ(stored(h, 4, 4, c), p[3 + c]);
    EXPECT_EQ(stored(h, 2, 4, c), 0.0);
    EXPECT_EQ(stored(h, 3, 3, c), 0.0);
  }
  // A lower block leaves the counts where they are.
  bsp_srfputpts(h.data(), 1, 1, 1, 2, p);
  g = hdr(h.data());
  EXPECT_EQ(std::tie(g.nu, g.nv), std::make_tuple(4, 4));
}

TEST_F(SrfRec, GetPointsOfRandomBlocks) {
  std::mt19937 rng(11);
  for (int round = 0; round < 40; ++round) {
    std::uniform_int_distribution<int32_t> room(1, 9), dimd(1, 4);
    Surface s(1, 1, dimd(rng), room(rng), room(rng), rng);
    std::uniform_int_distribution<int32_t> iu(1, s.nu), iv(1, s.nv);
    const int32_t i0 = iu(rng), j0 = iv(rng);
    // Picks a size that keeps the block inside the surface from its random start, so each read
    // asks only for points that exist.
    const int32_t mu = std::uniform_int_distribution<int32_t>(1, s.nu - i0 + 1)(rng);
    const int32_t mv = std::uniform_int_distribution<int32_t>(1, s.nv - j0 + 1)(rng);
    // One double more than the block holds, as a guard against writing past its end.
    std::vector<double> out(static_cast<std::size_t>(s.dim * mu * mv) + 1, -1.0);
    bsp_srfgetpts(s.h.data(), i0, j0, mu, mv, out.data());
    for (int32_t b = 0; b < mv; ++b)
      for (int32_t a = 0; a < mu; ++a)
        for (int32_t c = 0; c < s.dim; ++c) {
          const std::size_t src =
              static_cast<std::size_t>(((j0 - 1 + b) * s.nu + (i0 - 1 + a)) * s.dim + c);
          const std::size_t dst = static_cast<std::size_t>((b * mu + a) * s.dim + c);
          // The output is packed with the block's own width mu, while the surface is strided by
          // its room nu.
          ASSERT_EQ(out[dst], s.pts[src]);
        }
    EXPECT_EQ(out.back(), -1.0);
  }
}

// Every row length from 1 to 36 doubles, both directions of the copy: each block comes
// back exactly, nothing beyond it is written.
TEST_F(SrfRec, PointBlocksOfEveryRowLength) {
  std::mt19937 rng(12);
  for (int32_t dim = 1; dim <= 4; ++dim)
    for (int32_t mu = 1; mu * dim <= 36; ++mu) {
      SCOPED_TRACE(::testing::Message() << "dim " << dim << " mu " << mu);
      // Two points more than the row is long, so that a start of 1, 2 or 3 always fits and there
      // is usually something beside the block to damage.
      Surface s(1, 1, dim, mu + 2, 4, rng);
      const int32_t i0 = 1 + static_cast<int32_t>(rng() % 3), j0 = 2, mv = 3;
      std::vector<double> out(static_cast<std::size_t>(dim * mu * mv) + 1, -1.0);
      bsp_srfgetpts(s.h.data(), i0, j0, mu, mv, out.data());
      for (int32_t b = 0; b < mv; ++b)
        for (int32_t a = 0; a < mu; ++a)
          for (int32_t c = 0; c < dim; ++c)
            ASSERT_EQ(out[static_cast<std::size_t>((b * mu + a) * dim + c)],
                      s.pts[static_cast<std::size_t>(((j0 - 1 + b) * s.nu + (i0 - 1 + a)) * dim + c)]);
      EXPECT_EQ(out.back(), -1.0);
      // Written back one row lower: the rows there are the block, the rest stays.
      for (double& x : out) x = -x;
      bsp_srfputpts(s.h.data(), i0, j0 - 1, mu, mv, out.data());
      for (int32_t j = 1; j <= s.nv; ++j)
        for (int32_t i = 1; i <= s.nu; ++i)
          for (int32_t c = 0; c < dim; ++c) {
            // The write-back covers rows 1 to 3, as j0 - 1 is 1. Row 4 and the columns beside the
            // block must keep their first values.
            const bool in = i >= i0 && i < i0 + mu && j >= j0 - 1 && j < j0 - 1 + mv;
            const double want =
                in ? out[static_cast<std::size_t>(((j - j0 + 1) * mu + (i - i0)) * dim + c)]
                   : s.pts[static_cast<std::size_t>(((j - 1) * s.nu + (i - 1)) * dim + c)];
            ASSERT_EQ(stored(s.h, i, j, c), want) << i << " " << j;
          }
    }
}

// B's point that A's point (ia + a, ja + b) goes to, as the copy rule says.
std::pair<int32_t, int32_t> target(int32_t exch, int32_t ru, int32_t rv, int32_t mu, int32_t mv,
                                   int32_t ib, int32_t jb, int32_t a, int32_t b) {
  // The reversal flags belong to A's directions and go along when the directions are exchanged.
  // With mu 3, mv 2, ib 2, jb 1, exch 1 and ru 1, point a = 0, b = 1 goes to (2 + 1, 1 + 3 - 1 -
  // 0) = (3, 3).
  if (exch == 0) return {ru ? ib + mu - 1 - a : ib + a, rv ? jb + mv - 1 - b : jb + b};
  return {rv ? ib + mv - 1 - b : ib + b, ru ? jb + mu - 1 - a : jb + a};
}

TEST_F(SrfRec, CopyPointsOverFlags) {
  std::mt19937 rng(5);
  Surface a(2, 2, 3, 6, 5, rng);
  const int32_t mu = 3, mv = 2, ia = 2, ja = 3, ib = 2, jb = 1;
  for (int32_t exch = 0; exch <= 1; ++exch)
    for (int32_t ru = 0; ru <= 1; ++ru)
      for (int32_t rv = 0; rv <= 1; ++rv) {
        SCOPED_TRACE(testing::Message() << exch << ru << rv);
        // B has other room than A: another leading count.
        Words b = holder(600);
        int32_t st = 0;
        bsp_srfnew(23, b.data(), kDesc, 2, 3, 0, 0, 3, 4, 7, nullptr, nullptr, nullptr, st);
        ASSERT_EQ(st, 0);
        const Words before = b;
        bsp_srfcopypts(exch, ru, rv, mu, mv, a.h.data(), 0, ia, ja, b.data(), 0, ib, jb);
        Hdr g = hdr(b.data());
        // The exchange swaps the extents of the block: B ends with 4 by 2 points in use without it
        // and 3 by 3 with it.
        EXPECT_EQ(g.nu, ib + (exch ? mv : mu) - 1);
        EXPECT_EQ(g.nv, jb + (exch ? mu : mv) - 1);
        int changed = 0;
        for (int32_t q = 0; q < mv; ++q)
          for (int32_t p = 0; p < mu; ++p) {
            auto [bi, bj] = target(exch, ru, rv, mu, mv, ib, jb, p, q);
            for (int32_t c = 0; c < 3; ++c)
              EXPECT_EQ(stored(b, bi, bj, c), stored(a.h, ia + p, ja + q, c));
          }
        // Only those points and the counts changed.
        const int32_t* rec = b.data() + SH_REC;
        for (std::size_t w = 0; w < b.size(); ++w)
          if (b[w] != before[w]) ++changed;
        // Six points of three doubles are 36 words, plus the two counts. It is an upper bound
        // because a word may be rewritten with the value it had: the low half of a small whole
        // number is zero, like the fresh record.
        EXPECT_LE(changed, mu * mv * 3 * 2 + 2);
        EXPECT_EQ(rec[rec[SF_OHDR] + SFH_ROOMU], 4);
      }
}

TEST_F(SrfRec, CopyPointsInsideOneRecordAndAcrossDims) {
  std::mt19937 rng(9);
  Surface s(2, 2, 2, 5, 4, rng);
  const Words orig = s.h;
  // Overlapping blocks of one record: every point is copied as it was before the copy.
  bsp_srfcopypts(0, 1, 0, 3, 3, s.h.data(), 0, 1, 1, s.h.data(), 0, 2, 2);
  for (int32_t q = 0; q < 3; ++q)
    for (int32_t p = 0; p < 3; ++p) {
      auto [bi, bj] = target(0, 1, 0, 3, 3, 2, 2, p, q);
      for (int32_t c = 0; c < 2; ++c)
        EXPECT_EQ(stored(s.h, bi, bj, c), stored(orig, 1 + p, 1 + q, c));
    }
  // Records of different dim: nothing is copied.
  Words b = holder(600);
  int32_t st = 0;
  bsp_srfnew(23, b.data(), kDesc, 2, 2, 0, 0, 3, 5, 5, nullptr, nullptr, nullptr, st);
  const Words before = b;
  // The points have 2 coordinates in one record and 3 in the other. The whole holder is compared,
  // so the counts must not rise either.
  bsp_srfcopypts(0, 0, 0, 2, 2, s.h.data(), 0, 1, 1, b.data(), 0, 1, 1);
  EXPECT_EQ(b, before);
}

TEST_F(SrfRec, PointBlockAndKnotCopy) {
  // A 4 x 3 array of 2-D points (leading count 4) into a 3 x 5 one (leading count 3).
  std::vector<double> src(24), dst(30, -1.0);
  for (std::size_t q = 0; q < src.size(); ++q) src[q] = static_cast<double>(q);
  // Takes the second and third points of source rows 1 to 3 and puts them first in target rows 3
  // to 5. The third point of each target row keeps its -1.
  bsp_ptblock(src.data(), dst.data(), 2, 1, 1, 3, 2, 3, 2, 4, 3);
  for (int32_t b = 0; b < 3; ++b)
    for (int32_t a = 0; a < 3; ++a)
      for (int32_t c = 0; c < 2; ++c) {
        const double want = a < 2 ? src[static_cast<std::size_t>((b * 4 + 1 + a) * 2 + c)] : -1.0;
        EXPECT_EQ(dst[static_cast<std::size_t>(((2 + b) * 3 + a) * 2 + c)], want);
      }
  EXPECT_EQ(dst[0], -1.0);

  std::vector<double> k = {1, 2, 3, 4, 5, 6}, out(6, 0.0);
  // Positions are 1-based: three knots from the second one on go to the start. With the first
  // argument 1, as in the next copy, they arrive in reverse order.
  bsp_knotcopy(0, 3, k.data(), 2, out.data(), 1);
  EXPECT_EQ(out, (std::vector<double>{2, 3, 4, 0, 0, 0}));
  bsp_knotcopy(1, 3, k.data(), 2, out.data(), 4);
  EXPECT_EQ(out, (std::vector<double>{2, 3, 4, 4, 3, 2}));
  // One array as source and destination.
  bsp_knotcopy(1, 4, k.data(), 1, k.data(), 2);
  EXPECT_EQ(k, (std::vector<double>{1, 4, 3, 2, 1, 6}));
  k = {1, 2, 3, 4, 5, 6};
  // The target starts inside the source. Copying one by one from the front would read knots
  // already overwritten and give 1, 2, 1, 2, 1, 2.
  bsp_knotcopy(0, 4, k.data(), 1, k.data(), 3);
  EXPECT_EQ(k, (std::vector<double>{1, 2, 1, 2, 3, 4}));
  bsp_knotcopy(1, 0, k.data(), 1, out.data(), 1);
  EXPECT_EQ(out[0], 2.0);
}

// ---- knots ------------------------------------------------------------------------------------

TEST_F(SrfRec, KnotReads) {
  std::mt19937 rng(21);
  Surface s(4, 3, 1, 6, 5, rng);
  std::vector<double> out(8, -1.0);
  // For span s and order k the read returns the 2k - 2 knots from t_(s+1) on. Here s is 1 and k is
  // 4, so six values arrive and the seventh slot stays untouched.
  bsp_srfknots(s.h.data(), 1, 1, 4, out.data());
  EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + 6),
            std::vector<double>(s.uk.begin() + 1, s.uk.begin() + 7));  // t_2 .. t_7
  EXPECT_EQ(out[6], -1.0);
  bsp_srfknots(s.h.data(), 2, 2, 3, out.data());
  EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + 4),
            std::vector<double>(s.vk.begin() + 2, s.vk.begin() + 6));  // t_3 .. t_6
  // Knot addresses: (i, j) is knot i + j for j >= 1, i + k + j otherwise.
  bsp_srfkblk(s.h.data(), 1, 2, -1, 2, out.data());
  EXPECT_EQ(out[0], s.uk[4]);  // knot 5
  EXPECT_EQ(out[1], s.uk[5]);
  bsp_srfkblk(s.h.data(), 2, 2, 2, 1, out.data());
  EXPECT_EQ(out[0], s.vk[3]);  // knot 4
}

TEST_F(SrfRec, KnotStoresWithEndRule) {
  Words h = holder(400);
  int32_t st = 0;
  bsp_srfnew(23, h.data(), kDesc, 3, 2, 0, 0, 1, 5, 4, nullptr, nullptr, nullptr, st);
  std::vector<double> p(20, 1.0);
  // The gap between count and room is deliberate: the end rule must find the last knot from the 4
  // points in use, 4 + 3 = 7, and so knot 8 stays 0 in the check below.
  bsp_srfputpts(h.data(), 1, 1, 4, 4, p.data());  // 4 in use of room 5 in u
  // Knots 2 .. 6 (= n + k - 1) of u: knots 1 and 7 follow.
  const std::vector<double> k = {1, 2, 3, 4, 5};
  bsp_srfputknots(h.data(), 1, 1, 1, 5, k.data());
  EXPECT_EQ(knots_of(h.data(), 1, 8), (std::vector<double>{1, 1, 2, 3, 4, 5, 5, 0}));
  // Knots 3 .. 4: no end copies.
  const std::vector<double> m = {9, 9};
  bsp_srfputknots(h.data(), 1, 2, 1, 2, m.data());
  EXPECT_EQ(knots_of(h.data(), 1, 8), (std::vector<double>{1, 1, 9, 9, 4, 5, 5, 0}));
  // v: knots by (i, j) with j <= 0: (3, -1) is knot 3 + 2 - 1 = 4, the last but one.
  const std::vector<double> v = {7, 8};
  bsp_srfputknots(h.data(), 2, 3, -1, 1, v.data());
  EXPECT_EQ(knots_of(h.data(), 2, 6), (std::vector<double>{0, 0, 0, 7, 0, 0}));
  // Knots 4 .. 5 (= n + k - 1): knot 6 follows.
  bsp_srfputknots(h.data(), 2, 0, 4, 2, v.data());
  EXPECT_EQ(knots_of(h.data(), 2, 6), (std::vector<double>{0, 0, 0, 7, 8, 8}));
}

TEST_F(SrfRec, KnotScale) {
  Words h = holder(400);
  int32_t st = 0;
  bsp_srfnew(23, h.data(), kDesc, 3, 3, 0, 0, 1, 4, 4, nullptr, nullptr, nullptr, st);
  std::vector<double> p(16, 1.0);
  bsp_srfputpts(h.data(), 1, 1, 4, 4, p.data());
  const std::vector<double> k = {0, 1, 2, 3, 4, 5, 6};
  bsp_srfputknots(h.data(), 1, 0, 1, 7, k.data());
  bsp_srfputknots(h.data(), 2, 0, 1, 7, k.data());
  // Knots 2 .. 6 become 2t + 1: knot 1 takes knot 2 and knot 7 knot 6 (n + k - 1 = 6).
  bsp_srfkscale(h.data(), 0, 1, 1, 5, 2.0, 1.0);
  EXPECT_EQ(knots_of(h.data(), 1, 7), (std::vector<double>{3, 3, 5, 7, 9, 11, 11}));
  // Knots 3 .. 4: the ends stay.
  bsp_srfkscale(h.data(), 0, 2, 2, 2, -1.0, 0.5);
  EXPECT_EQ(knots_of(h.data(), 2, 7), (std::vector<double>{0, 1, -1.5, -2.5, 4, 5, 6}));
}

TEST_F(SrfRec, OtherDirectionsDoNothing) {
  std::mt19937 rng(2);
  Surface s(3, 3, 2, 4, 4, rng);
  const Words before = s.h;
  const std::vector<double> k(10, 42.0);
  // A direction other than 1 or 2 leaves outputs as the caller had them. That differs from a
  // damaged record, where the searches and knot reads give zeros.
  for (int32_t dir : {0, 3, -1}) {
    std::vector<double> out(10, -3.0);
    bsp_srfkblk(s.h.data(), dir, 0, 1, 4, out.data());
    bsp_srfknots(s.h.data(), dir, 1, 3, out.data());
    bsp_srfputknots(s.h.data(), dir, 0, 1, 4, k.data());
    bsp_srfkscale(s.h.data(), 0, dir, 0, 4, 2.0, 1.0);
    EXPECT_EQ(out, std::vector<double>(10, -3.0));
    int32_t sp = -5, d = -5, code = -5;
    double lo = -5, hi = -5;
    bsp_srfspan(s.h.data(), dir, 0.5, sp, lo, hi, code);
    EXPECT_EQ(std::tie(sp, lo, hi, code), std::make_tuple(-5, -5.0, -5.0, -5));
    bsp_srfknotnx(s.h.data(), dir, 0, sp, d, lo, hi);
    bsp_srfknotpv(s.h.data(), dir, 0, sp, d, lo, hi);
    EXPECT_EQ(std::tie(sp, d, lo, hi), std::make_tuple(-5, -5, -5.0, -5.0));
  }
  EXPECT_EQ(s.h, before);
}

// ---- spans ------------------------------------------------------------------------------------

TEST_F(SrfRec, SingleSpanDirection) {
  Words h = holder(400);
  int32_t st = 0;
  const std::vector<double> uk = {0, 0, 0, 1, 1, 1}, vk = {0, 0, 1, 2, 3, 3};
  const std::vector<double> p(12, 0.0);
  bsp_srfnew(13, h.data(), kDesc, 3, 2, 0, 0, 1, 3, 4, uk.data(), vk.data(), p.data(), st);
  ASSERT_EQ(st, 0);
  // Order 3 with 3 points has 3 - 3 + 1 = 1 span, so every parameter lands in span 1 with code 4,
  // even 7, which is far outside the domain.
  for (double u : {0.0, 0.3, 1.0, 7.0}) {
    int32_t s = 0, code = 0;
    double lo = 0, hi = 0;
    bsp_srfspan(h.data(), 1, u, s, lo, hi, code);
    EXPECT_EQ(std::tie(s, lo, hi, code), std::make_tuple(1, 0.0, 1.0, 4)) << u;
  }
  // v has three spans 0-1, 1-2, 2-3.
  const std::vector<std::tuple<double, int32_t, double, double, int32_t>> vc = {
      {-1, 1, 0, 1, 1}, {0, 1, 0, 1, 3}, {1.5, 2, 1, 2, 3}, {2, 3, 2, 3, 2}, {9, 3, 2, 3, 2}};
  // Parameters outside the domain are given the nearest end span. A parameter on an inner knot
  // belongs to the span on its right: 2 falls in span 3. The code is 1 below the domain, 2 in the
  // last span and 3 otherwise.
  for (const auto& [v, ws, wlo, whi, wcode] : vc) {
    int32_t s = 0, code = 0;
    double lo = 0, hi = 0;
    bsp_srfspan(h.data(), 2, v, s, lo, hi, code);
    EXPECT_EQ(std::tie(s, lo, hi, code), std::make_tuple(ws, wlo, whi, wcode)) << v;
  }
}

// The surface searches of one direction give what the curve searches give on a curve with
// that direction's knots, order and count in use.
TEST_F(SrfRec, SpanSearchesAgreeWithCurves) {
  std::mt19937 rng(17);
  for (int round = 0; round < 60; ++round) {
    std::uniform_int_distribution<int32_t> kd(1, 5), extra(0, 6), dimd(1, 3);
    const int32_t ku = kd(rng), kv = kd(rng);
    // Each count is at least the order, so a surface starts with at least one knot interval per
    // direction. The rounds below that store fewer points can drop under that.
    Surface s(ku, kv, dimd(rng), ku + extra(rng), kv + extra(rng), rng);
    // Fewer points in use than room in some rounds.
    if (round % 3 == 0) {
      // The same room as the first surface, since the shape is the same and only the counts in use
      // will differ.
      Words h = holder(static_cast<int32_t>(s.h.size()) - SH_REC);
      int32_t st = 0;
      bsp_srfnew(23, h.data(), kDesc, ku, kv, 0, 0, s.dim, s.nu, s.nv, nullptr, nullptr, nullptr,
                 st);
      bsp_srfputknots(h.data(), 1, 0, 1, s.nu + ku, s.uk.data());
      bsp_srfputknots(h.data(), 2, 0, 1, s.nv + kv, s.vk.data());
      // May be smaller than the order, which covers directions without any span.
      const int32_t mu = std::uniform_int_distribution<int32_t>(1, s.nu)(rng);
      const int32_t mv = std::uniform_int_distribution<int32_t>(1, s.nv)(rng);
      bsp_srfputpts(h.data(), 1, 1, mu, mv, s.pts.data());
      s.h = h;
    }
    Hdr g = hdr(s.h.data());
    for (int32_t dir = 1; dir <= 2; ++dir) {
      const int32_t k = dir == 1 ? ku : kv, n = dir == 1 ? g.nu : g.nv;
      const std::vector<double>& kn = dir == 1 ? s.uk : s.vk;
      // The curve is built with the surface's count in use. It thereby sees just the first n + k
      // knots, the ones that the surface search is meant to consider.
      Words c = holder(static_cast<int32_t>(crv_reclen(k, std::max(n, 1), 1)));
      const std::vector<double> cp(static_cast<std::size_t>(std::max(n, 1)), 0.0);
      int32_t st = 0;
      crv_newrec(13, c.data(), kDesc, k, 0, 1, n, kn.data(), cp.data(), st);
      ASSERT_EQ(st, 0);
      std::uniform_real_distribution<double> ud(kn.front() - 1.0,
                                                kn[static_cast<std::size_t>(n + k - 1)] + 1.0);
      for (int q = 0; q < 20; ++q) {
        // Ten random parameters from one below the first knot to one above the last, then ten that
        // hit a knot exactly, where the choice between neighbouring or empty spans is decided.
        double t = q < 10 ? ud(rng) : kn[static_cast<std::size_t>(q % (n + k))];
        int32_t s1 = -1, c1 = -1, s2 = -2, c2 = -2;
        double l1 = -1, h1 = -1, l2 = -2, h2 = -2;
        bsp_srfspan(s.h.data(), dir, t, s1, l1, h1, c1);
        crv_findspan(c.data(), t, s2, l2, h2, c2);
        ASSERT_EQ(std::tie(s1, l1, h1, c1), std::tie(s2, l2, h2, c2)) << dir << " " << t;
      }
      // There are n - k + 1 spans, so s0 runs from just before the first to just past the last.
      // With far fewer points than the order the loop does not run at all.
      for (int32_t s0 = 0; s0 <= n - k + 2; ++s0) {
        int32_t a1 = -1, d1 = -1, a2 = -2, d2 = -2;
        // The doubles start equal on both sides, so a search may leave them unset as long as its
        // counterpart does too. The integers start different and must be written.
        double x1 = -1, y1 = -1, x2 = -1, y2 = -1;
        bsp_srfknotnx(s.h.data(), dir, s0, a1, d1, x1, y1);
        crv_knotnext(c.data(), s0, a2, d2, x2, y2);
        ASSERT_EQ(std::tie(a1, d1, x1, y1), std::tie(a2, d2, x2, y2)) << "next " << s0;
        // Without this reset a value left over from the forward search could pass for a result of
        // the backward one.
        x1 = y1 = x2 = y2 = -1;
        bsp_srfknotpv(s.h.data(), dir, s0, a1, d1, x1, y1);
        crv_knotprev(c.data(), s0, a2, d2, x2, y2);
        ASSERT_EQ(std::tie(a1, d1, x1, y1), std::tie(a2, d2, x2, y2)) << "prev " << s0;
      }
    }
  }
}

// ---- damaged records ----------------------------------------------------------------------------

TEST_F(SrfRec, DamagedRecordsReadAsEmpty) {
  std::mt19937 rng(4);
  const Surface good(3, 2, 3, 4, 3, rng);
  const int32_t* g = good.h.data() + SH_REC;
  // For this shape the header is at word 16 and the record is 42 + 14 + 10 + 72 = 138 words long.
  const int32_t hd = g[SF_OHDR], used = g[SR_USED];
  struct Damage {
    const char* what;
    int32_t word;  // record word
    int32_t value;
  };
  // Each case changes a single word of a good record. Dim 4 needs 96 words of points where 72
  // exist, and a v room of 9 needs 2 * (9 + 2) = 22 words of knots where 10 exist.
  const std::vector<Damage> cases = {
      {"header offset past the used length", SF_OHDR, used + 4},
      {"range offset inside the header block", SF_ORANGE, hd + 2},
      {"coordinate offset on the knot block", SF_OCOORD, g[SF_ORANGE]},
      {"v knots before the u knots", SF_OVKNOT, g[SF_OUKNOT]},
      {"counts above the room in u", hd + SFH_NU, 5},
      {"counts above the room in v", hd + SFH_NV, 4},
      {"negative count", hd + SFH_NU, -1},
      {"dim 0", hd + SFH_DIM, 0},
      {"order 0 in v", hd + SFH_KV, 0},
      {"coordinate block too short for nu nv dim", hd + SFH_DIM, 4},
      {"knot block too short for the room", hd + SFH_ROOMV, 9},
      {"used length above allocated", SR_USED, used + 1},
      {"container id of a curve record", 0, hdrword(2, 1)},
      {"offset table of a curve record", 4, hdrword(3, 2)},
      {"header block of another id", hd - 2, hdrword(5, 3)},
      {"coordinate block length past the record", g[SF_OCOORD] - 1, used},
  };
  for (const Damage& dm : cases) {
    SCOPED_TRACE(dm.what);
    Words h = good.h;
    // The extra words raise the holder's room as well, so a length or offset that leaves the
    // record still lies inside the holder. A check against the room alone would accept it.
    h.resize(h.size() + 16, 0x3C3C3C3C);  // words after the record
    h[SH_ROOM] += 16;
    h[static_cast<std::size_t>(SH_REC + dm.word)] = dm.value;
    const Words before = h;
    Hdr hh = hdr(h.data());
    EXPECT_EQ(std::tie(hh.ku, hh.kv, hh.kindu, hh.kindv, hh.dim, hh.nu, hh.nv),
              std::make_tuple(0, 0, 0, 0, 0, 0, 0));
    double r[8];
    bsp_srfgetrng(h.data(), r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
    EXPECT_EQ(std::vector<double>(r, r + 8), std::vector<double>(8, 0.0));
    std::vector<double> out(40, -1.0);
    // A knot read fills just the five values asked for with zeros, while the point read further
    // down leaves its output as it was. Callers have to allow for both.
    bsp_srfkblk(h.data(), 1, 0, 1, 5, out.data());
    EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + 6),
              (std::vector<double>{0, 0, 0, 0, 0, -1}));
    out.assign(40, -1.0);
    bsp_srfgetpts(h.data(), 1, 1, 2, 2, out.data());
    EXPECT_EQ(out, std::vector<double>(40, -1.0));
    int32_t s = -1, code = -1, d = -1;
    double lo = -1, hi = -1;
    bsp_srfspan(h.data(), 1, 0.5, s, lo, hi, code);
    EXPECT_EQ(std::tie(s, lo, hi, code), std::make_tuple(0, 0.0, 0.0, 0));
    bsp_srfknotnx(h.data(), 2, 0, s, d, lo, hi);
    EXPECT_EQ(std::tie(s, d, lo, hi), std::make_tuple(0, 0, 0.0, 0.0));
    // Reset because the forward search has just set both to 0, which is also the answer expected
    // next.
    s = d = -1;
    bsp_srfknotpv(h.data(), 1, 0, s, d, lo, hi);
    EXPECT_EQ(std::tie(s, d), std::make_tuple(0, 0));
    // Writers store nothing.
    const std::vector<double> p(40, 9.0);
    bsp_srfputpts(h.data(), 1, 1, 2, 2, p.data());
    bsp_srfputknots(h.data(), 1, 0, 1, 4, p.data());
    bsp_srfkscale(h.data(), 0, 2, 0, 4, 2.0, 1.0);
    bsp_srfcliprng(h.data(), 0, 1, 0, 1);
    // One copy has a good source and a damaged target, the other has the damaged record on both
    // sides. Neither may change a word.
    bsp_srfcopypts(0, 0, 0, 2, 2, good.h.data(), 0, 1, 1, h.data(), 0, 1, 1);
    bsp_srfcopypts(0, 0, 0, 2, 2, h.data(), 0, 1, 1, h.data(), 0, 1, 1);
    EXPECT_EQ(h, before);
  }
  // An inline record longer than the holder's room.
  Words h = good.h;
  // The record is intact and fills its holder exactly, so one word less of room makes it too long.
  h[SH_ROOM] -= 1;
  EXPECT_EQ(hdr(h.data()).ku, 0);
  // A holder naming an element that holds no record.
  ELEM_REF e = tm_newelem(model, 12000, 0, 4);
  Words eh = holder(0);
  eh[SH_HDL] = e.hdl;
  eh[SH_OFF] = e.off;
  EXPECT_EQ(hdr(eh.data()).ku, 0);
  // A position one past the start of the element must read as empty too.
  eh[SH_OFF] = e.off + 1;
  EXPECT_EQ(hdr(eh.data()).ku, 0);
}

// A curve record is no surface record, and a surface record no curve record.
TEST_F(SrfRec, CurveAndSurfaceRecordsAreTold) {
  std::mt19937 rng(8);
  Surface s(2, 2, 2, 3, 3, rng);
  int32_t k = -1, kind = -1, dim = -1, n = -1;
  // The curve reader tells the records apart by their id words and reports zeros for a surface.
  // The reverse is checked below with a curve passed to the surface reader.
  crv_gethdr(s.h.data(), k, kind, dim, n);
  EXPECT_EQ(std::tie(k, dim, n), std::make_tuple(0, 0, 0));
  Words c = holder(200);
  const std::vector<double> kn = {0, 1, 2, 3, 4}, p = {1, 2, 3};
  int32_t st = 0;
  crv_newcurve(13, c.data(), 2, 0, 1, 3, kn.data(), p.data(), st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(hdr(c.data()).ku, 0);
}

TEST_F(SrfRec, ElementHeldRecord) {
  Words h = holder(0);
  const std::vector<double> uk = {0, 0, 1, 2, 2}, vk = {0, 0, 1, 1}, p(18, 0.5);
  int32_t st = 0;
  // A negative mode here does the same kind of creation as 12: a new element with every knot
  // given, 3 + 2 for u and 2 + 2 for v.
  bsp_srfnew(-12, h.data(), kDesc, 2, 2, 0, 0, 3, 3, 2, uk.data(), vk.data(), p.data(), st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(h[SH_OFF], 0);
  EXPECT_EQ(el_gettype(ELEM_REF{h[SH_HDL], h[SH_OFF]}), 12000);
  Hdr g = hdr(h.data());
  EXPECT_EQ(std::tie(g.ku, g.kv, g.dim, g.nu, g.nv), std::make_tuple(2, 2, 3, 3, 2));
  const double q[3] = {7, 8, 9};
  // One point written and read through the same holder shows that reads and writes both reach the
  // element's words and not a copy.
  bsp_srfputpts(h.data(), 2, 2, 1, 1, q);
  std::vector<double> out(3);
  bsp_srfgetpts(h.data(), 2, 2, 1, 1, out.data());
  EXPECT_EQ(out, (std::vector<double>{7, 8, 9}));
  int32_t s = 0, code = 0;
  double lo = 0, hi = 0;
  // The u knots 0, 0, 1, 2, 2 with order 2 give spans 0-1 and 1-2. The parameter 1.5 is in the
  // second, and as that is the last one the code is 2.
  bsp_srfspan(h.data(), 1, 1.5, s, lo, hi, code);
  EXPECT_EQ(std::tie(s, lo, hi, code), std::make_tuple(2, 1.0, 2.0, 2));
  EXPECT_EQ(md_check(model), "");
}

// ---- kernel helpers
// -------------------------------------------------------------------------------

TEST_F(SrfRec, KernelHelpers) {
  Words w(13, 0);
  for (int q = 0; q < 6; ++q) word_putdbl(w.data() + 1 + 2 * q, q);  // doubles off 8-byte bounds
  // Starts at 0-based knot 1 and maps three of them with 2t - 1, so 1, 2, 3 become 1, 3, 5.
  spl_knotmap(1, 3, w.data() + 1, 2.0, -1.0);
  std::vector<double> got;
  for (int q = 0; q < 6; ++q) got.push_back(word_getdbl(w.data() + 1 + 2 * q));
  EXPECT_EQ(got, (std::vector<double>{0, 1, 3, 5, 4, 5}));
  const Words keep = w;
  // The second argument is a count: nothing may change for 0, although knot 0 exists, nor for a
  // negative one.
  spl_knotmap(0, 0, w.data() + 1, 5.0, 5.0);
  spl_knotmap(0, -2, w.data() + 1, 5.0, 5.0);
  EXPECT_EQ(w, keep);

  Words h = holder(400);
  int32_t st = 0;
  bsp_srfstore(3, h.data(), kDesc, 2, 3, 0, 0, 4, 5, 6, st);
  const double p[4] = {};
  // A single point at (2, 3) sets the counts to 2 and 3 while the rooms stay 5 and 6, so each of
  // the four values read below is told from the others.
  bsp_srfputpts(h.data(), 2, 3, 1, 1, p);
  int32_t dim = 0, uu = 0, uv = 0, ru = 0, rv = 0;
  spl_hdrwords(h.data() + SH_REC, 0, dim, uu, uv, ru, rv);
  EXPECT_EQ(std::vector<int32_t>({dim, uu, uv, ru, rv}), (std::vector<int32_t>{4, 2, 3, 5, 6}));
  Words shifted(3, 0);
  shifted.insert(shifted.end(), h.begin() + SH_REC, h.end());
  // Cleared so that the 4 expected next must come from the shifted read.
  dim = 0;
  spl_hdrwords(shifted.data(), 3, dim, uu, uv, ru, rv);
  EXPECT_EQ(dim, 4);
}

}  // namespace
