// Stored records are checked against the block they lie in: a damaged one reads as
// empty, is never written, never read outside its block and never walked for ever.
#include <functional>
#include <string>
#include <vector>

#include "curves/spline.h"
#include "curves/splrec_support.h"
#include "support/elstore_fixture.h"

namespace {

// Each test builds a sound curve record, damages it or its holder, and demands empty answers. The
// damage list runs twice through expect_empty, once on records kept inside the holder and once on
// records in an element's data block, so both ways of finding the storage meet the same bad words.
// The last test instead uses holders whose reference or stated room is itself wrong.
class SplCheck : public ElStore {};

struct Damage {
  const char* what;
  std::function<void(int32_t* w, int32_t len)> apply;
};

// Word numbers count from the start of the record: 0 holds kind and id, 1 the allocated and 2 the
// used length, 5 the length of the offset table, 6 to 9 offsets, 13 and 21 the lengths of the
// header and knot blocks, 14 the order, 15 the dimension, 17 n and 18 the capacity. The overlong
// record raises w[1] and w[2] together, so used still equals allocated and only a comparison with
// the real block can refuse it.
const Damage kDamages[] = {
    {"offset past the used length", [](int32_t* w, int32_t) { w[9] = w[2] + 10; }},
    {"knot block length 0", [](int32_t* w, int32_t) { w[21] = 0; }},
    {"header block length 0", [](int32_t* w, int32_t) { w[13] = 0; }},
    {"negative block length", [](int32_t* w, int32_t) { w[13] = -8; }},
    {"huge block length", [](int32_t* w, int32_t) { w[21] = INT32_MAX; }},
    {"n above cap", [](int32_t* w, int32_t) { w[17] = w[18] + 1; }},
    {"order 0", [](int32_t* w, int32_t) { w[14] = 0; }},
    {"negative order", [](int32_t* w, int32_t) { w[14] = 0xFFFF; }},
    {"dim 0", [](int32_t* w, int32_t) { w[15] = 0; }},
    {"dim beyond the coordinate block", [](int32_t* w, int32_t) { w[15] = 1000; }},
    {"cap beyond the knot block", [](int32_t* w, int32_t) { w[18] = 1000; }},
    {"used above allocated", [](int32_t* w, int32_t) { w[2] = w[1] + 1; }},
    {"longer than its block", [](int32_t* w, int32_t len) { w[1] = w[2] = len + 40; }},
    {"record header of another kind", [](int32_t* w, int32_t) { w[0] = 3 | (1 << 8); }},
    {"record header of another id", [](int32_t* w, int32_t) { w[0] = 2 | (7 << 8); }},
    {"header offset on the knot block", [](int32_t* w, int32_t) { w[6] = 22; }},
    {"coordinate offset inside its block", [](int32_t* w, int32_t) { w[9] += 2; }},
    {"first knot before the range", [](int32_t* w, int32_t) { w[8] = 22; }},
    {"negative offset", [](int32_t* w, int32_t) { w[7] = -40; }},
    {"short offset table", [](int32_t* w, int32_t) { w[5] = 3; }},
    {"used length below the header", [](int32_t* w, int32_t) { w[2] = 3; }},
};

constexpr int32_t kK = 3, kDim = 2, kN = 4;

// Outputs start at values such as -1, 9 or -7, so a call that returns without setting them fails
// the test too. The writers report no status, so their refusal shows only in the last comparison,
// where snapshot reads the storage again and before holds its state just after the damage.
void expect_empty(std::vector<int32_t>& hold, const std::vector<int32_t>& before,
                  const std::function<std::vector<int32_t>()>& snapshot) {
  int32_t k = -1, kind = -1, dim = -1, n = -1;
  crv_gethdr(hold.data(), k, kind, dim, n);
  EXPECT_EQ(std::vector<int32_t>({k, kind, dim, n}), std::vector<int32_t>(4, 0));
  double lo = 9, hi = 9, tk = 9, tn = 9;
  crv_getrange(hold.data(), lo, hi, tk, tn);
  EXPECT_EQ(std::vector<double>({lo, hi, tk, tn}), std::vector<double>(4, 0.0));
  double t[3] = {9, 9, 9};
  crv_getknots(hold.data(), 0, 1, 3, t);
  EXPECT_EQ(std::vector<double>(t, t + 3), std::vector<double>(3, 0.0));
  int32_t s = 9, code = 9, d = 9;
  double a = 9, b = 9;
  crv_findspan(hold.data(), 0.5, s, a, b, code);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(code, 0);
  crv_knotnext(hold.data(), 0, s, d, a, b);
  EXPECT_EQ(s, 0);
  crv_knotprev(hold.data(), 0, s, d, a, b);
  EXPECT_EQ(s, 0);
  const double p[4] = {7, 7, 7, 7};
  crv_putpts(hold.data(), 1, 2, p);
  crv_putknots(hold.data(), 1, 1, 2, p);
  crv_cliprange(hold.data(), 0.1, 0.2);
  int32_t st = -7;
  // Growth and removal must both be refused with 11; the comparison at the end then shows that
  // neither moved a word first.
  crv_resize(hold.data(), 2, 1, 1, st);
  EXPECT_EQ(st, 11);
  crv_resize(hold.data(), 2, 1, -1, st);
  EXPECT_EQ(st, 11);
  int32_t nc = -1;
  double out[12];
  BSPCACHE cache{0, 0, 500};
  bsp_evalpt(hold.data(), 2, 0.5, nc, out, cache);
  EXPECT_EQ(nc, 0);
  EXPECT_EQ(snapshot(), before) << "nothing was written";
}

TEST_F(SplCheck, DamagedInlineRecordsReadAsEmpty) {
  const std::vector<double> t = {0, 0, 0, 0.5, 1, 1, 1}, p(kN * kDim, 1.5);
  const int32_t L = rec_len(kK, kN, kDim);
  for (const Damage& dmg : kDamages) {
    SCOPED_TRACE(dmg.what);
    // Exactly the holder's size: a read or write past it is a heap overflow.
    std::vector<int32_t> hold = inline_holder(L);
    int32_t st = -7;
    crv_newcurve(13, hold.data(), kK, 0, kDim, kN, t.data(), p.data(), st);
    ASSERT_EQ(st, 0);
    dmg.apply(hold.data() + SH_REC, L);
    const std::vector<int32_t> before(hold);
    expect_empty(hold, before, [&] { return hold; });
  }
}

TEST_F(SplCheck, DamagedElementRecordsReadAsEmpty) {
  const std::vector<double> t = {0, 0, 0, 0.5, 1, 1, 1}, p(kN * kDim, 1.5);
  const int32_t L = rec_len(kK, kN, kDim);
  for (const Damage& dmg : kDamages) {
    SCOPED_TRACE(dmg.what);
    ELEM_REF e = tm_newelem(h, 11000, 0, 0);
    std::vector<int32_t> hold(SH_REC, 0);
    hold[SH_HDL] = e.hdl;
    hold[SH_OFF] = e.off;
    int32_t st = -7;
    crv_newcurve(11, hold.data(), kK, 0, kDim, kN, t.data(), p.data(), st);
    ASSERT_EQ(st, 0);
    // The record begins two words into the element's data block, so the word numbers of the damage
    // list apply here as they do in an inline holder.
    dmg.apply(el_datablk(e) + 2, L);
    auto snapshot = [&] {
      std::vector<int32_t> v(static_cast<std::size_t>(el_datlen(e)));
      el_getwords(e, static_cast<int32_t>(v.size()), 0, v.data());
      return v;
    };
    // Arguments are evaluated before the call, so the first snapshot already contains the damage
    // and serves as the state to keep.
    expect_empty(hold, snapshot(), snapshot);
    EXPECT_EQ(check(), "");
  }
}

TEST_F(SplCheck, HoldersThatNameNoBlock) {
  // An element without a data block, a freed slot, an offset between headers and a
  // data block owned by another element: all read as empty.
  ELEM_REF bare = tm_newelem(h, 11000, 0, 0);
  ELEM_REF other = tm_newelem(h, 11000, 0, 40);
  ELEM_REF thief = tm_newelem(h, 11000, 0, 0);
  // The element's own data offset is saved so that its header can be put back before check() looks
  // at the store; until then two headers name one block.
  const int32_t own = el_hdrc(thief)[EH_DATA];
  el_hdrw(thief)[EH_DATA] = el_hdrc(other)[EH_DATA];
  for (const ELEM_REF& e : {bare, ELEM_REF{h, 5}, ELEM_REF{h, 100000}, thief, ELEM_REF{77, 1}}) {
    std::vector<int32_t> hold(SH_REC, 0);
    hold[SH_HDL] = e.hdl;
    hold[SH_OFF] = e.off;
    int32_t k = -1, kind = -1, dim = -1, n = -1;
    crv_gethdr(hold.data(), k, kind, dim, n);
    EXPECT_EQ(k, 0) << e.off;
    int32_t st = -7;
    crv_resize(hold.data(), 1, 1, 1, st);
    EXPECT_EQ(st, 11) << e.off;
  }
  el_hdrw(thief)[EH_DATA] = own;
  EXPECT_EQ(check(), "");
  // An inline holder whose room is too small for any record, or negative.
  for (int32_t room : {0, 5, -3}) {
    // The size is held at zero or more because a negative room would turn into a huge vector
    // length. SH_ROOM is then set to the raw value, so -3 still reaches the reader.
    std::vector<int32_t> hold = inline_holder(std::max(room, 0));
    hold[SH_ROOM] = room;
    hold[SH_HDL] = 1;
    int32_t k = -1, kind = -1, dim = -1, n = -1;
    crv_gethdr(hold.data(), k, kind, dim, n);
    EXPECT_EQ(k, 0) << room;
  }
}

}  // namespace
