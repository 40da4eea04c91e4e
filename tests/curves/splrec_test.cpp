// Spline curve records: layout, creation, access, span search and walks, list search.
#include "curves/splrec.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

#include "base/memory.h"
#include "base/units.h"
#include "curves/splrec_support.h"
#include "model/colrtab.h"
#include "model/hooks.h"
#include "model/root.h"
#include "model/stdrecs.h"
#include "model/vsrel.h"
#include "support/elstore_fixture.h"

namespace {

// Fixture for the record tests. It takes the model h from ElStore and adds what record creation
// and checking share. A test that has an element made by the store (units digit 2 of the mode)
// must call creation_setup() first; without it crv_newcurve returns status 2. Inline records and
// records over an element from elem_holder() do not need it.
class SplRec : public ElStore {
 protected:
  // The standard records that element creation in the current model needs.
  void creation_setup() {
    // Each step stops on its own status, because the ASSERT macros return from this function only.
    // The test that called it goes on, so a failed set-up shows up again in that test's own
    // creation calls.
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
  CheckOptions opt;

  // Every call makes a new element, so a record written through one holder cannot change what a
  // test sees through another.
  std::vector<int32_t> elem_holder() { return element_holder(h); }
};

// The full knot vector t_1 .. t_(n+k) with repeated values, nondecreasing.
std::vector<double> knot_vector(int32_t n, int32_t k) {
  // The integer division q / 2 gives each value twice: n = 3 and k = 2 yield -1, -1, -0.5, -0.5,
  // 0. All values are multiples of 0.5, so exact comparison of the stored words is sound.
  std::vector<double> t;
  for (int32_t q = 0; q < n + k; ++q) t.push_back(0.5 * (q / 2) - 1.0);
  return t;
}
std::vector<double> points(int32_t n, int32_t dim) {
  std::vector<double> p;
  // Every coordinate differs from the others (0.5, 1.75, 3, ...), so a swapped or shifted point
  // shows up in the word comparison.
  for (int32_t q = 0; q < n * dim; ++q) p.push_back(1.25 * q + 0.5);
  return p;
}

void put_dbl(std::vector<int32_t>& w, int64_t off, double v) {
  // A double takes two record words and may start at any word, so it is copied bytewise rather
  // than through a double pointer. The offset counts words, not doubles.
  std::memcpy(&w[static_cast<std::size_t>(off)], &v, sizeof v);
}

// The record the layout table describes, built word by word from it.
std::vector<int32_t> golden(int32_t k, int32_t kind, int32_t dim, int32_t n, int32_t tens,
                            const std::vector<double>& t, const std::vector<double>& p) {
  // An empty curve still gets room for one point, so cap is never 0. For k = 2, dim = 2 and n = 3
  // the length is 24 + 2 * 7 + 2 * 6 = 50 words.
  const int32_t cap = std::max(n, 1), L = rec_len(k, cap, dim);
  std::vector<int32_t> w(static_cast<std::size_t>(L), 0);
  w[0] = 2 | (1 << 8);
  w[1] = L;
  w[2] = L;
  w[4] = 3 | (2 << 8);
  w[5] = 8;
  w[6] = 14;
  w[7] = 22;
  w[8] = 26;
  // The coordinates begin two words after the block header at cpos. With k = 2 and cap = 3 the
  // block header is at word 36 and the first coordinate at word 38.
  w[9] = 24 + 2 * (k + cap + 2);
  w[12] = 5 | (3 << 8);
  w[13] = 8;
  // Order and kind share one word: the order in the low 16 bits, the kind in the high 16. The mask
  // keeps the order out of the kind's half.
  w[14] = static_cast<int32_t>((static_cast<uint32_t>(k) & 0xFFFFu) |
                               (static_cast<uint32_t>(kind) << 16));
  w[15] = dim;
  // In a layout-only record the count is 0 while cap keeps the size asked for, so the points can
  // be stored later without a resize.
  w[17] = tens >= 2 ? 0 : n;
  w[18] = cap;
  w[20] = 6 | (4 << 8);
  w[21] = 2 + 2 * (k + cap + 2);
  const int32_t cpos = 22 + 2 * (k + cap + 2);
  w[static_cast<std::size_t>(cpos)] = 6 | (5 << 8);
  w[static_cast<std::size_t>(cpos) + 1] = 2 + 2 * dim * cap;
  if (tens >= 2) return w;
  // Stored knots: all of t, or t_2 .. t_(n+k-1) with the first and last repeated.
  std::vector<double> s(t);
  // The end knots passed to the store are missing for tens part 0, so the expected ends come from
  // their neighbours. With five knots -1, -1, -0.5, -0.5, 0 the last one becomes -0.5.
  if (tens == 0 && n + k >= 3) {
    s.front() = t[1];
    s.back() = t[t.size() - 2];
  }
  // Fewer than three knots leave no inner knot to copy from, so zeros are expected. This is the
  // case k = 1 with n = 0 or 1.
  if (tens == 0 && n + k < 3) s.assign(t.size(), 0.0);
  for (std::size_t q = 0; q < s.size(); ++q) put_dbl(w, 26 + 2 * static_cast<int64_t>(q), s[q]);
  // The range is t_k to t_(n+1), which are s[k - 1] and s[n] when counting from 0. With n below k
  // there is no such range and its four words stay 0.
  if (n >= k) {
    put_dbl(w, 22, s[static_cast<std::size_t>(k - 1)]);
    put_dbl(w, 24, s[static_cast<std::size_t>(n)]);
  }
  for (std::size_t q = 0; q < p.size(); ++q)
    put_dbl(w, cpos + 2 + 2 * static_cast<int64_t>(q), p[q]);
  return w;
}

// One curve size to lay out; each one is run with every tens part and all three ways of holding a
// record.
struct LayoutCase {
  int32_t k, kind, dim, n;
};

TEST_F(SplRec, LayoutWordForWordInlineAndElementHeld) {
  creation_setup();
  // The sizes cover no points (n = 0), fewer points than the order (k = 4, n = 2), n equal to k,
  // and both element types that the dim and kind can select.
  const LayoutCase cases[] = {{1, 0, 1, 1}, {2, 0, 2, 3}, {4, 0, 3, 6}, {3, 1, 3, 0},
                              {4, 2, 4, 2}, {2, 2, 2, 4}, {3, 0, 2, 3}, {1, 0, 3, 0}};
  for (const LayoutCase& c : cases) {
    // The mode is built from two digits. The tens part tells what is passed: 0 knots without the
    // ends, 1 all knots, 2 layout only. The units digit tells where the record goes: 3 into the
    // holder, 1 into the element the holder names, 2 into a new element.
    for (int32_t tens : {0, 1, 2}) {
      SCOPED_TRACE(::testing::Message() << "k " << c.k << " kind " << c.kind << " dim " << c.dim
                                        << " n " << c.n << " tens " << tens);
      const std::vector<double> t = knot_vector(c.n, c.k), p = points(c.n, c.dim);
      // Tens part 0 passes the knots without the first and the last.
      const double* kn = tens == 0 ? t.data() + 1 : t.data();
      const int32_t cap = std::max(c.n, 1), L = rec_len(c.k, cap, c.dim);
      std::vector<int32_t> in = inline_holder(L);
      in[SH_REC + 3] = 0x5A5A;  // the spare word is left as it was
      int32_t st = -7;
      crv_newcurve(10 * tens + 3, in.data(), c.k, c.kind, c.dim, c.n, kn, p.data(), st);
      ASSERT_EQ(st, 0);
      EXPECT_EQ(in[SH_HDL], 1);
      EXPECT_EQ(in[SH_OFF], 0);
      // Dim 1, or dim 2 with a nonzero kind, selects type 15110, and everything else 11000. So dim
      // 2 with kind 0 gives 11000 and dim 2 with kind 2 gives 15110.
      const bool fn = c.dim == 1 || (c.dim == 2 && c.kind != 0);
      EXPECT_EQ(std::vector<int32_t>(in.begin() + SH_DESC, in.begin() + SH_DESC + 8),
                (std::vector<int32_t>{fn ? 15110 : 11000, 0, 1, 0, 0, 0, 0, 0}));
      std::vector<int32_t> want = golden(c.k, c.kind, c.dim, c.n, tens, t, p);
      want[3] = 0x5A5A;
      EXPECT_EQ(record_words(in.data(), L), want);

      // The element already exists here with type 11000, so only its data is compared. The type is
      // checked further down, on the element that the store makes itself.
      std::vector<int32_t> el = elem_holder();
      crv_newcurve(10 * tens + 1, el.data(), c.k, c.kind, c.dim, c.n, kn, p.data(), st);
      ASSERT_EQ(st, 0);
      EXPECT_EQ(el_datlen(ELEM_REF{el[SH_HDL], el[SH_OFF]}), L);
      // The mark 0x5A5A was put into the inline holder only; in an element's data block the spare
      // word is expected to be 0.
      want[3] = 0;
      EXPECT_EQ(record_words(el.data(), L), want);

      std::vector<int32_t> mk(SH_REC, 0);
      // A negative mode with units digit 2 must write the same words as the positive modes. The
      // holder starts as zeros and comes back naming the new element.
      crv_newcurve(-(10 * tens + 2), mk.data(), c.k, c.kind, c.dim, c.n, kn, p.data(), st);
      ASSERT_EQ(st, 0);
      ELEM_REF made{mk[SH_HDL], mk[SH_OFF]};
      EXPECT_EQ(el_gettype(made), fn ? 15110 : 11000);
      EXPECT_EQ(el_datlen(made), L);
      EXPECT_EQ(record_words(mk.data(), L), want);
      EXPECT_EQ(checked(), "");
    }
  }
}

TEST_F(SplRec, EmptyRecordHasRoomForOnePointAndNoRange) {
  std::vector<int32_t> hold = inline_holder(200);
  int32_t st = -7;
  const double kn[4] = {0, 0, 0, 0};
  // A null point pointer is accepted here because n is 0 and there is nothing to copy.
  crv_newcurve(13, hold.data(), 4, 0, 3, 0, kn, nullptr, st);
  ASSERT_EQ(st, 0);
  int32_t k = 0, kind = -1, dim = 0, n = -1;
  crv_gethdr(hold.data(), k, kind, dim, n);
  EXPECT_EQ(k, 4);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(dim, 3);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(hold[SH_REC + 18], 1);
  // Length for one point of room: 24 + 2 * (4 + 1 + 2) + 2 * 3 * 1 = 44 words, far less than the
  // 200 the holder offers.
  EXPECT_EQ(hold[SH_REC + 1], rec_len(4, 1, 3));
  // The outputs start at 9 so that the zeros below can only come from the call.
  double lo = 9, hi = 9, tk = 9, tn = 9;
  crv_getrange(hold.data(), lo, hi, tk, tn);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 0.0);
}

TEST_F(SplRec, KnotsWithoutTheEndsAreCompleted) {
  std::vector<int32_t> hold = inline_holder(100);
  // Only n + k - 2 = 3 knots are passed, t_2 to t_4. The store adds t_1 and t_5 by repeating the
  // neighbouring value.
  const double kn[3] = {0.5, 1, 2};
  const double pts[6] = {0, 0, 1, 1, 2, 0};
  int32_t st = -7;
  crv_newcurve(3, hold.data(), 2, 0, 2, 3, kn, pts, st);
  ASSERT_EQ(st, 0);
  double t[5];
  crv_getknots(hold.data(), 0, 1, 5, t);
  EXPECT_EQ(std::vector<double>(t, t + 5), (std::vector<double>{0.5, 0.5, 1, 2, 2}));
  double lo = 0, hi = 0, tk = 0, tn = 0;
  crv_getrange(hold.data(), lo, hi, tk, tn);
  EXPECT_EQ(lo, 0.5);
  EXPECT_EQ(hi, 2.0);
  // With k = 2 and n = 3 the limits are t_2 = 0.5 and t_4 = 2. They equal the stored range until a
  // clip narrows it.
  EXPECT_EQ(tk, 0.5);
  EXPECT_EQ(tn, 2.0);
  // Knot addresses: (i, j) is knot i + j for j >= 1 and i + k + j otherwise.
  double one = 0;
  crv_getknots(hold.data(), 2, 0, 1, &one);
  EXPECT_EQ(one, 2.0);  // knot 4
  crv_getknots(hold.data(), 3, -2, 1, &one);
  EXPECT_EQ(one, 1.0);  // knot 3
}

TEST_F(SplRec, CreationRefusals) {
  const double kn[8] = {0, 0, 0, 1, 1, 1, 2, 2};
  const double pts[9] = {};
  // A mode is refused when its units digit is not 1, 2 or 3 (0, 4, 14, 29) or when it is negative
  // with digit 3 (-3, -13). The record area must then stay untouched.
  for (int32_t mode : {-3, 0, 4, 14, -13, 29}) {
    std::vector<int32_t> hold = inline_holder(500);
    int32_t st = -7;
    crv_newcurve(mode, hold.data(), 3, 0, 3, 3, kn, pts, st);
    EXPECT_EQ(st, 10) << mode;
    EXPECT_EQ(hold[SH_REC], 0) << mode;
  }
  // A holder one word short: -1, with words 0 and 1 already set.
  std::vector<int32_t> hold = inline_holder(rec_len(3, 3, 3) - 1);
  // The 7s prove that the store writes both words before it finds the room too small: 58 words are
  // needed and 57 are there.
  hold[SH_HDL] = 7;
  hold[SH_OFF] = 7;
  int32_t st = -7;
  crv_newcurve(13, hold.data(), 3, 0, 3, 3, kn, pts, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(hold[SH_HDL], 1);
  EXPECT_EQ(hold[SH_OFF], 0);
  EXPECT_EQ(hold[SH_REC], 0);
  // Exactly the record length is enough.
  hold = inline_holder(rec_len(3, 3, 3));
  crv_newcurve(13, hold.data(), 3, 0, 3, 3, kn, pts, st);
  EXPECT_EQ(st, 0);
  // Orders and dims that make no record.
  for (auto [k, dim, n] : {std::tuple{0, 2, 3}, {2, 0, 3}, {2, 2, -1}, {40000, 1, 1}}) {
    hold = inline_holder(500);
    crv_newcurve(23, hold.data(), k, 0, dim, n, kn, pts, st);
    EXPECT_EQ(st, 10) << k << " " << dim << " " << n;
  }
}

TEST_F(SplRec, NewElementsAndRecreation) {
  const double kn[6] = {0, 0, 0, 1, 1, 1};
  const double pts[9] = {0, 0, 0, 1, 2, 0, 3, 0, 0};
  // This model has no element-creation set-up: the store's status comes back as it is.
  std::vector<int32_t> hold(SH_REC, 5);
  int32_t st = -7;
  crv_newcurve(12, hold.data(), 3, 0, 3, 3, kn, pts, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(hold[SH_HDL], 0);
  EXPECT_EQ(hold[SH_OFF], 0);
  creation_setup();
  crv_newcurve(12, hold.data(), 3, 0, 3, 3, kn, pts, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(ELEM_REF{hold[SH_HDL], hold[SH_OFF]}), 11000);
  // Over an element that holds a record, digit 1 writes a new one of the new length.
  hold = elem_holder();
  crv_newcurve(11, hold.data(), 3, 0, 3, 3, kn, pts, st);
  ASSERT_EQ(st, 0);
  ELEM_REF e{hold[SH_HDL], hold[SH_OFF]};
  // The resize is needed to make the data longer than a fresh record. Otherwise the next creation
  // could keep the old length and the test would still pass.
  crv_resize(hold.data(), 2, 1, 3, st);
  ASSERT_EQ(st, 0);
  EXPECT_GT(el_datlen(e), rec_len(3, 3, 3));
  // Writing over the grown record must bring the length back to 58 words, so old room is not
  // carried over. The same element e is kept, since its data length is read through the earlier
  // reference.
  crv_newcurve(-11, hold.data(), 3, 0, 3, 3, kn, pts, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_datlen(e), rec_len(3, 3, 3));
  RecShape s;
  EXPECT_EQ(shape_check(record_words(hold.data(), el_datlen(e)), s), "");
  EXPECT_EQ(s.pts, std::vector<double>(pts, pts + 9));
  EXPECT_EQ(checked(), "");
  // A holder naming no element.
  std::vector<int32_t> none = {h, 9999 * 11 + 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  crv_newcurve(11, none.data(), 3, 0, 3, 3, kn, pts, st);
  EXPECT_EQ(st, 1);
}

TEST_F(SplRec, ClipRange) {
  std::vector<int32_t> hold = inline_holder(200);
  const double kn[8] = {0, 0, 0, 1, 2, 3, 3, 3};
  const double pts[10] = {};
  int32_t st = 0;
  crv_newcurve(13, hold.data(), 3, 0, 2, 5, kn, pts, st);
  ASSERT_EQ(st, 0);
  // The expected range is the overlap of a, b with the knot limits t_3 = 0 and t_6 = 3. Each clip
  // starts from the knots and not from the previous result: after 0.5 to 2.5, the request 1 to 9
  // gives 1 to 3.
  struct {
    double a, b, lo, hi;
  } cases[] = {{-5, 9, 0, 3}, {0.5, 2.5, 0.5, 2.5}, {1, 9, 1, 3}, {-1, 1.5, 0, 1.5}};
  for (const auto& c : cases) {
    crv_cliprange(hold.data(), c.a, c.b);
    double lo = 0, hi = 0, tk = 0, tn = 0;
    crv_getrange(hold.data(), lo, hi, tk, tn);
    EXPECT_EQ(lo, c.lo) << c.a;
    EXPECT_EQ(hi, c.hi) << c.b;
    crv_setrange(hold.data(), lo, hi, tk, tn);  // the second name reads the same
    EXPECT_EQ(lo, c.lo);
  }
  // Despite its name this call stores a range, as crv_cliprange does. The range was 0 to 1.5
  // before it, so the upper limit 2 shows that it also widens.
  crv_getdomain(hold.data(), 1.0, 2.0);
  double lo = 0, hi = 0, tk = 0, tn = 0;
  crv_getrange(hold.data(), lo, hi, tk, tn);
  EXPECT_EQ(lo, 1.0);
  EXPECT_EQ(hi, 2.0);
  // With fewer points than the order nothing is stored.
  std::vector<int32_t> few = inline_holder(200);
  // Two points at order 4 leave no valid range, so the clip must keep the zeros that creation
  // wrote.
  crv_newcurve(13, few.data(), 4, 0, 2, 2, kn, pts, st);
  ASSERT_EQ(st, 0);
  crv_cliprange(few.data(), 0.0, 1.0);
  crv_getrange(few.data(), lo, hi, tk, tn);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 0.0);
}

TEST_F(SplRec, PutPointsBeyondTheCountRaisesIt) {
  std::vector<int32_t> hold = inline_holder(300);
  const double kn[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  int32_t st = 0;
  crv_newcurve(23, hold.data(), 2, 0, 2, 6, kn, nullptr, st);  // layout only: n 0, cap 6
  ASSERT_EQ(st, 0);
  const double a[6] = {1, 2, 3, 4, 5, 6};
  crv_putpts(hold.data(), 1, 3, a);
  int32_t k = 0, kind = 0, dim = 0, n = 0;
  crv_gethdr(hold.data(), k, kind, dim, n);
  EXPECT_EQ(n, 3);
  const double b[4] = {9, 8, 7, 6};
  // Points count from 1, so two points from 5 on raise the count to 5 + 2 - 1 = 6, exactly the
  // capacity. Point 4 is never stored but now lies inside the count, and it reads as zeros.
  crv_putpts(hold.data(), 5, 2, b);
  crv_gethdr(hold.data(), k, kind, dim, n);
  EXPECT_EQ(n, 6);
  double got[12];
  crv_getpts(hold.data(), 1, 6, got);
  EXPECT_EQ(std::vector<double>(got, got + 12),
            (std::vector<double>{1, 2, 3, 4, 5, 6, 0, 0, 9, 8, 7, 6}));
  // Storing inside the count leaves it.
  crv_putpts(hold.data(), 2, 1, b);
  crv_gethdr(hold.data(), k, kind, dim, n);
  EXPECT_EQ(n, 6);
}

TEST_F(SplRec, ChangeNoticeForElementHeldRecords) {
  // Static, because the hook below is a lambda without captures and can reach only variables of
  // static storage.
  static int32_t notices = 0;
  int32_t st = 0;
  md_hookinit(14, st);
  md_hookadd(
      11,
      [](const int32_t&, int32_t*, const int32_t&, int32_t*, const int32_t&, int32_t*) {
        ++notices;
      },
      st);
  std::vector<int32_t> hold = elem_holder();
  const double kn[6] = {0, 0, 0, 1, 1, 1};
  const double pts[9] = {};
  crv_newcurve(11, hold.data(), 3, 0, 3, 3, kn, pts, st);
  ASSERT_EQ(st, 0);
  ELEM_REF e{hold[SH_HDL], hold[SH_OFF]}, a = line();
  el_linkvset(5, 31, e, 1, -1, &a, st);
  ASSERT_EQ(st, 0);
  // Cleared after creation and linking, so that notices from the set-up do not count and the
  // numbers below belong to single calls.
  notices = 0;
  crv_putpts(hold.data(), 1, 1, pts);
  EXPECT_EQ(notices, 1);
  crv_cliprange(hold.data(), 0.0, 0.5);
  EXPECT_EQ(notices, 2);
  crv_putknots(hold.data(), 1, 1, 1, kn);
  EXPECT_EQ(notices, 2) << "knots are stored without a notice";
  // Inline records give none.
  std::vector<int32_t> in = inline_holder(200);
  crv_newcurve(13, in.data(), 3, 0, 3, 3, kn, pts, st);
  crv_putpts(in.data(), 1, 1, pts);
  EXPECT_EQ(notices, 2);
}

TEST_F(SplRec, PutKnotsEndRule) {
  std::vector<int32_t> hold = inline_holder(300);
  const double kn[7] = {0, 0, 0, 1, 2, 2, 2};
  const double pts[8] = {};
  int32_t st = 0;
  crv_newcurve(13, hold.data(), 3, 0, 2, 4, kn, pts, st);  // t = 0 0 0 1 2 2 2
  ASSERT_EQ(st, 0);
  // Reads back all n + k = 7 knots, so each step also shows that the knots outside the run stay as
  // they were.
  auto all = [&] {
    double t[7];
    crv_getknots(hold.data(), 0, 1, 7, t);
    return std::vector<double>(t, t + 7);
  };
  const double v[2] = {5, 6};
  crv_putknots(hold.data(), 1, 1, 2, v);  // knots 2, 3: knot 1 follows
  // The values are stored as given even though 6 followed by 1 breaks the knot order; keeping
  // knots nondecreasing is up to the caller.
  EXPECT_EQ(all(), (std::vector<double>{5, 5, 6, 1, 2, 2, 2}));
  crv_putknots(hold.data(), 4, 1, 2, v);  // knots 5, 6 = n + k - 1: knot 7 follows
  EXPECT_EQ(all(), (std::vector<double>{5, 5, 6, 1, 5, 6, 6}));
  const double w[1] = {8};
  crv_putknots(hold.data(), 0, 1, 1, w);  // knot 1 alone
  EXPECT_EQ(all(), (std::vector<double>{8, 5, 6, 1, 5, 6, 6}));
}

// ---- span search ---------------------------------------------------------------------

std::vector<int32_t> curve_holder(int32_t k, const std::vector<double>& t) {
  // The count follows from the knots, so t must hold at least k values. All points are zero and
  // dim is 1, since the span calls are checked against the knots alone.
  const int32_t n = static_cast<int32_t>(t.size()) - k;
  std::vector<int32_t> hold = inline_holder(rec_len(k, std::max(n, 1), 1));
  std::vector<double> p(static_cast<std::size_t>(n), 0.0);
  int32_t st = -7;
  crv_newcurve(13, hold.data(), k, 0, 1, n, t.data(), p.data(), st);
  EXPECT_EQ(st, 0);
  return hold;
}

TEST_F(SplRec, SpanSearchTable) {
  std::vector<int32_t> c = curve_holder(4, {0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1});
  // Span s runs from t_(s+3) to t_(s+4), so there are n - k + 1 = 3 spans. The code tells for
  // which parameters the answer stays good: 1 below thi, 2 from tlo upward, 3 only from tlo up to
  // thi. The parameter 0.45 gives span 2, from t_5 = 0.3 to t_6 = 0.6, with code 3.
  struct {
    double u;
    int32_t s;
    double tlo, thi;
    int32_t code;
  } cases[] = {{-1, 1, 0, 0.3, 1},     {0, 1, 0, 0.3, 3},   {0.1, 1, 0, 0.3, 1},
               {0.45, 2, 0.3, 0.6, 3}, {0.6, 3, 0.6, 1, 2}, {1.5, 3, 0.6, 1, 2},
               {0.3, 2, 0.3, 0.6, 3},  {1, 3, 0.6, 1, 2}};
  for (const auto& x : cases) {
    int32_t s = 0, code = 0;
    double tlo = 0, thi = 0;
    crv_findspan(c.data(), x.u, s, tlo, thi, code);
    EXPECT_EQ(s, x.s) << x.u;
    EXPECT_EQ(tlo, x.tlo) << x.u;
    EXPECT_EQ(thi, x.thi) << x.u;
    EXPECT_EQ(code, x.code) << x.u;
  }
  // One span (n = k = 4): code 4 at and above t_4, code 2 below it.
  std::vector<int32_t> one = curve_holder(4, {0, 0, 0, 1, 2, 3, 3, 3});
  for (auto [u, code] : {std::pair{1.0, 4}, {1.5, 4}, {9.0, 4}, {0.99, 2}, {-5.0, 2}}) {
    int32_t s = 0, cd = 0;
    double tlo = 0, thi = 0;
    crv_findspan(one.data(), u, s, tlo, thi, cd);
    EXPECT_EQ(s, 1) << u;
    EXPECT_EQ(cd, code) << u;
  }
  // Fewer points than the order: no span.
  std::vector<int32_t> few = curve_holder(4, {0, 0, 0, 0, 1, 1});
  int32_t s = 9, cd = 9;
  double tlo = 9, thi = 9;
  crv_findspan(few.data(), 0.5, s, tlo, thi, cd);
  // Span 0 is the mark for no span, because real spans count from 1.
  EXPECT_EQ(s, 0);
  EXPECT_EQ(cd, 0);
}

struct Span {
  int32_t s, code;
  double tlo, thi;
};
Span find(const std::vector<int32_t>& h, double u) {
  Span r{};
  crv_findspan(h.data(), u, r.s, r.tlo, r.thi, r.code);
  return r;
}

TEST_F(SplRec, SpanSearchPropertiesOverRandomKnots) {
  // The fixed seed makes every run use the same curves, so a failing trial number can be repeated.
  std::mt19937 rng(19);
  for (int trial = 0; trial < 400; ++trial) {
    const int32_t k = 1 + static_cast<int32_t>(rng() % 6);
    // n is at least k, so each curve has at least one span, though repeated knots may make it
    // empty.
    const int32_t n = k + static_cast<int32_t>(rng() % 12);
    std::vector<double> t;
    double v = 0;
    const bool clamped = rng() % 2 == 0;
    for (int32_t q = 0; q < n + k; ++q) {
      bool inner = q >= k && q < n;
      // Steps are 0 or multiples of 0.25, so knots repeat often and all comparisons are exact. A
      // clamped vector keeps its first k knots at 0 and its last k equal: k = 3 and n = 5 look
      // like 0 0 0 a b c c c.
      if (!clamped || inner || q == n) v += (rng() % 3 == 0) ? 0.0 : 0.25 * (1 + rng() % 3);
      t.push_back(v);
    }
    if (clamped)
      for (int32_t q = n; q < n + k; ++q)
        t[static_cast<std::size_t>(q)] = t[static_cast<std::size_t>(n)];
    auto T = [&](int32_t q) { return t[static_cast<std::size_t>(q - 1)]; };
    // When t_k equals t_(n+1) every span is empty. The list below would have no front or back, so
    // the trial is skipped.
    if (!(T(k) < T(n + 1))) continue;
    std::vector<int32_t> hold = curve_holder(k, t);
    std::vector<int32_t> nonempty;
    // The expected spans come from a plain scan over the knots, independent of the search under
    // test.
    for (int32_t s = 1; s <= n - k + 1; ++s)
      if (T(s + k - 1) < T(s + k)) nonempty.push_back(s);
    SCOPED_TRACE(::testing::Message() << "trial " << trial << " k " << k << " n " << n);
    // The parameters lie outside both ends, exactly on every knot, where a wrong comparison would
    // pick a neighbouring span, and at random from half a unit below the range to half a unit
    // above.
    std::vector<double> us = {T(k) - 1, T(n + 1) + 1};
    for (int32_t q = 1; q <= n + k; ++q) us.push_back(T(q));
    for (int q = 0; q < 20; ++q)
      us.push_back(T(k) - 0.5 + (T(n + 1) - T(k) + 1) * (rng() % 1000) / 1000.0);
    for (double u : us) {
      Span r = find(hold, u);
      ASSERT_GE(r.s, 1);
      ASSERT_LE(r.s, n - k + 1);
      EXPECT_EQ(r.tlo, T(r.s + k - 1));
      EXPECT_EQ(r.thi, T(r.s + k));
      EXPECT_LT(r.tlo, r.thi) << u;  // never an empty span
      const bool first = r.s == nonempty.front(), last = r.s == nonempty.back();
      switch (r.code) {
        case 1:
          EXPECT_TRUE(first && u < r.thi) << u;
          break;
        // Below a single non-empty span the last span comes with code 2 as well.
        case 2:
          EXPECT_TRUE(last && (u >= r.tlo || nonempty.size() == 1)) << u;
          break;
        case 3:
          EXPECT_TRUE(r.tlo <= u && u < r.thi) << u;
          break;
        case 4:
          EXPECT_EQ(nonempty.size(), 1u) << u;
          break;
        default:
          ADD_FAILURE() << "code " << r.code;
      }
      // The range is half open. At t_(n+1) itself no span holds u under this rule, so the check
      // further down expects the last non-empty span there.
      if (u >= T(k) && u < T(n + 1)) {
        EXPECT_TRUE(r.tlo <= u && u < r.thi) << u;
      }
      if (u < T(k)) {
        EXPECT_TRUE(first) << u;
      }
      if (u >= T(n + 1)) {
        EXPECT_TRUE(last) << u;
      }
      // Every parameter the code admits finds the same span.
      for (double w : {r.tlo, (r.tlo + r.thi) / 2, r.thi - 1e-9, r.tlo - 3, r.thi + 3}) {
        bool valid = r.code == 4 || (r.code == 1 && w < r.thi) || (r.code == 2 && w >= r.tlo) ||
                     (r.code == 3 && r.tlo <= w && w < r.thi);
        if (valid) {
          EXPECT_EQ(find(hold, w).s, r.s) << u << " " << w;
        }
      }
    }
    // Walks forward and backward visit exactly the non-empty spans; the step counts
    // after the first add up to the distance walked.
    struct Walk {
      std::vector<int32_t> spans;
      // The first step is kept apart because it counts from the end of the knots and not from a
      // span. It starts at -1 since 0 is a real count, as for k = 1 with span 1 first.
      int32_t firstd = -1, sumd = 0;
    };
    auto walk = [&](bool forward) {
      Walk w;
      int32_t s0 = 0, s = 0, d = 0;
      double ta = 0, tb = 0;
      // A walk starts with s0 = 0 and ends when s comes back 0. There are at most 12 spans, so the
      // limit of 100 only stops a walk that never ends.
      for (int guard = 0; guard < 100; ++guard) {
        if (forward)
          crv_knotnext(hold.data(), s0, s, d, ta, tb);
        else
          crv_knotprev(hold.data(), s0, s, d, ta, tb);
        if (s == 0) break;
        EXPECT_EQ(ta, T(s + k - 1));
        EXPECT_EQ(tb, T(s + k));
        if (w.firstd < 0)
          w.firstd = d;
        else
          w.sumd += d;
        w.spans.push_back(s);
        s0 = s;
      }
      return w;
    };
    Walk fwd = walk(true), bwd = walk(false);
    EXPECT_EQ(fwd.spans, nonempty);
    // Skipped empty spans count as steps: going from span 2 straight to span 4 reports 2. The sum
    // is therefore the distance between the outer spans, not the number of spans visited.
    EXPECT_EQ(fwd.sumd, fwd.spans.back() - fwd.spans.front());
    if (clamped) {
      EXPECT_EQ(fwd.firstd, fwd.spans.front() + k - 2);
    }
    // Turned round so that front and back mean the same spans as in the forward walk.
    std::reverse(bwd.spans.begin(), bwd.spans.end());
    EXPECT_EQ(bwd.spans, nonempty);
    EXPECT_EQ(bwd.sumd, bwd.spans.back() - bwd.spans.front());
    if (clamped) {
      EXPECT_EQ(bwd.firstd, n - bwd.spans.back());
    }
  }
}

TEST_F(SplRec, ClampedWalkStartsWithOrderLessOne) {
  std::vector<int32_t> c = curve_holder(4, {0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1});
  int32_t s = 0, d = 0;
  double ta = 0, tb = 0;
  crv_knotnext(c.data(), 0, s, d, ta, tb);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(d, 3);
  crv_knotnext(c.data(), 3, s, d, ta, tb);
  EXPECT_EQ(s, 0);
  crv_knotprev(c.data(), 0, s, d, ta, tb);
  EXPECT_EQ(s, 3);
  // Backward, the first count is n minus the last span, 6 - 3 = 3. It equals the forward count of
  // 1 + 4 - 2 = 3 only by the sizes chosen.
  EXPECT_EQ(d, 3);
  EXPECT_EQ(ta, 0.6);
  crv_knotprev(c.data(), 1, s, d, ta, tb);
  EXPECT_EQ(s, 0);
}

// ---- blocks and helpers ----------------------------------------------------------------

TEST_F(SplRec, BlockPrimitives) {
  int32_t w = 0;
  blk_sethdr(w, 6, 5, 0, 0);
  EXPECT_EQ(w, 0x0506);
  blk_sethdr(w, 0x1FF, 2, 3, 4);  // each field keeps its 8 bits
  EXPECT_EQ(static_cast<uint32_t>(w), 0x040302FFu);
  int32_t a = 0, b = 0, c = 0, d = 0;
  // The top byte 0x81 must come back as 129: the fields are unsigned, although the word itself is
  // negative.
  blk_gethdr(static_cast<int32_t>(0x81020304u), a, b, c, d);
  EXPECT_EQ(std::vector<int32_t>({a, b, c, d}), (std::vector<int32_t>{4, 3, 2, 0x81}));
  std::vector<int32_t> r(20, -1);
  blk_create(r.data(), 1, 20);
  EXPECT_EQ(r[0], 0x0102);
  EXPECT_EQ(r[1], 20);
  EXPECT_EQ(r[2], 4);
  EXPECT_EQ(r[3], -1);
  int32_t pos = 0;
  // Three data words and a two-word header take words 4 to 8, so the used length in word 2 goes
  // from 4 to 9.
  blk_addsub(r.data(), 0, 0, 0, 7, 6, 3, pos);
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(r[2], 9);
  blk_addsub(r.data(), 0, 0, 0, 8, 1, 2, pos);  // a container: 4 header words
  EXPECT_EQ(pos, 9);
  EXPECT_EQ(r[10], 6);
  EXPECT_EQ(r[11], 4);
  EXPECT_EQ(r[2], 15);
  // Words 15 to 19 are free. A refused block gives position -1 and leaves the used length alone,
  // so a later smaller block could still be added.
  blk_addsub(r.data(), 0, 0, 0, 9, 6, 4, pos);  // 6 words do not fit in 5
  EXPECT_EQ(pos, -1);
  EXPECT_EQ(r[2], 15);
  const int32_t v[3] = {11, 12, 13};
  // The second position counts from the start of the record, not of the block. The block at 4 owns
  // words 6 to 8 for data, and a run of three from 6 just fills it.
  blk_putwords(r.data(), 4, 6, 3, v);
  EXPECT_EQ(std::vector<int32_t>(r.begin() + 6, r.begin() + 9), (std::vector<int32_t>{11, 12, 13}));
  blk_putwords(r.data(), 4, 7, 3, v);  // past the block's end
  blk_putwords(r.data(), 4, 5, 1, v);  // into its header
  blk_putwords(r.data(), 4, 6, 0, v);
  EXPECT_EQ(std::vector<int32_t>(r.begin() + 4, r.begin() + 9),
            (std::vector<int32_t>{0x0706, 5, 11, 12, 13}));
}

TEST_F(SplRec, FourDoubleHelpers) {
  const double a[4] = {1, 2, 3, 4}, b[4] = {0.5, 0.5, 0.5, 0.5};
  double c[4];
  crv_add4(a, b, c);
  EXPECT_EQ(std::vector<double>(c, c + 4), (std::vector<double>{1.5, 2.5, 3.5, 4.5}));
  crv_sub4(a, b, c);
  EXPECT_EQ(c[3], 3.5);
  crv_scale4(2.0, a, c);
  EXPECT_EQ(c[2], 6.0);
  crv_copy4pt(a, c);
  EXPECT_EQ(std::vector<double>(c, c + 4), std::vector<double>(a, a + 4));
  double x[3] = {1, 2, 3};
  // The array is changed in place; with these arguments each x becomes 2x + 1.
  crv_affine(3, x, 1.0, 2.0, -1.0);
  EXPECT_EQ(std::vector<double>(x, x + 3), (std::vector<double>{3, 5, 7}));
}

TEST_F(SplRec, FindPointsAndDirections) {
  // The first tolerance serves the point search and the second the direction search; the sign of
  // count picks between them. A negative count of -4 still means four entries.
  const double tol[2] = {0.5, 0.99};
  const double list[12] = {5, 5, 5, 1, 0.5, 0, 0, 0, 1, -2, 0, 0};
  struct {
    double p[3];
    int32_t count, start, want;
  } cases[] = {
      {{1, 0, 0}, 4, 0, 2},                              // within the tolerance of entry 2
      {{1, 0.5, 0.5}, 4, 0, 2},                          // at exactly the tolerance
      {{1, 0.2, 0}, 4, 7, 2},                            // point mode ignores the start index
      {{9, 9, 9}, 4, 0, 0},     {{1, 0, 0}, -4, 0, -4},  // entry 4 exactly opposite: -4
      {{0, 0, -3}, -4, 0, -3},                           // opposite to entry 3
      {{0, 0, 2}, -4, 3, 0},                             // the search starts after a positive index
      {{0, 0, 2}, -4, -3, 3},                            // a negative index starts from 1
      {{0, 1, 0}, -4, 0, 0},                             // no parallel entry
      {{2, 1, 0}, -4, 0, 2},                             // parallel to entry 2 itself
      {{0, 0, 0}, -4, 0, 0},                             // a zero vector is parallel to nothing
  };
  for (const auto& c : cases) {
    // The index is both the start and the result, so it is set anew for each case. Results count
    // from 1, with a minus sign for an opposite direction and 0 for no match. Direction (1, 0, 0)
    // passes entry 2, whose cosine with it is about 0.894, and ends at -4.
    int32_t index = c.start;
    crv_findpt(tol, c.p, c.count, list, index);
    EXPECT_EQ(index, c.want) << c.p[0] << " " << c.p[1] << " " << c.p[2] << " " << c.count;
  }
}

TEST_F(SplRec, TablePositionsOfElementHeldRecords) {
  std::vector<int32_t> hold = elem_holder();
  const double kn[6] = {0, 0, 0, 1, 1, 1};
  const double pts[6] = {};
  int32_t st = 0;
  crv_newcurve(11, hold.data(), 3, 0, 2, 3, kn, pts, st);
  ASSERT_EQ(st, 0);
  ELEM_REF e{hold[SH_HDL], hold[SH_OFF]};
  int32_t pos = 0;
  crv_tblpos(hold.data(), 0, pos);
  // The first two words of the data block come before the record, so the record's table position
  // is two past the block's. The header word read there confirms it.
  EXPECT_EQ(pos, el_dataidx(e) + 2);
  EXPECT_EQ(*ut_wordat(md_anchor(), pos), 0x0102);
  int32_t a = 0, b = 0, c = 0, d = 0;
  // The four offsets stored in the record are relative to it; adding pos turns them into table
  // positions. For k = 3 and three points the coordinates are at pos + 40.
  crv_blkoffs(ut_wordat(md_anchor(), pos), pos, a, b, c, d);
  EXPECT_EQ(a, pos + 14);
  EXPECT_EQ(b, pos + 22);
  EXPECT_EQ(c, pos + 26);
  EXPECT_EQ(d, pos + 24 + 2 * (3 + 3 + 2));
  std::vector<int32_t> in = inline_holder(100);
  // pos still holds the element's position, so the 0 is written by the call. An inline record lies
  // outside the table and has no position in it.
  crv_tblpos(in.data(), 0, pos);
  EXPECT_EQ(pos, 0);
}

}  // namespace
