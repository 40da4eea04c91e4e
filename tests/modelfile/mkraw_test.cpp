// Elements made with a given number of data words (el_mkraw) or value slots (el_mkelem).
#include <gtest/gtest.h>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "modelfile/mfmkraw.h"
#include "support/elstore_fixture.h"

namespace {

// Makes elements with el_mkraw and el_mkelem in the fixture's model and reads them back with the
// header and word getters. The first test walks a table of kinds, types and word counts, where a
// refusal must clear the returned reference; the second covers small slot counts. kind_of takes
// the upper 16 bits of the header word EH_KIND, which is compared with the kind el_reckind gives
// for the type or with a fixed number. Both tests run md_check, so a refusal must leave the model
// consistent too.
int32_t kind_of(const ELEM_REF& e) {
  return static_cast<int32_t>(static_cast<uint32_t>(el_hdrc(e)[EH_KIND]) >> 16);
}

class MkRaw : public ElStore {};

TEST_F(MkRaw, WordsKindsAndRefusals) {
  struct Case {
    int32_t kind, type, sub, n, status, ekind;
  };
  int32_t k1002 = 0, k2 = 0;
  el_reckind(1002, 0, k1002);
  el_reckind(2, 0, k2);
  const Case cases[] = {
      {0, 1002, 0, 11, 0, k1002}, {-1, 1002, 0, 9, 0, 6}, {0, 2, 0, 5, 0, k2},
      {0, 13000, 0, 9, 1, 0},     {-1, 13000, 0, 9, 1, 0},
      // The main view keeps no chain of the notes' kind: the element goes again.
      {0, 1002, 50, 9, 401, 0},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> buf(static_cast<std::size_t>(c.n));
    for (int32_t k = 0; k < c.n; ++k) buf[static_cast<std::size_t>(k)] = 100 + k;
    const int32_t types[2] = {c.type, c.sub};
    // The offset starts at 9 so that a refusal has to clear it to 0.
    ELEM_REF e{9, 9};
    int32_t st = -7;
    el_mkraw(c.kind, types, c.n, buf.data(), ELEM_REF{0, 0}, e, st);
    EXPECT_EQ(st, c.status) << c.type << "/" << c.sub;
    if (st != 0) {
      EXPECT_EQ(e.off, 0);
    } else {
      EXPECT_EQ(el_gettype(e), c.type);
      EXPECT_EQ(el_getsubtype(e), c.sub);
      EXPECT_EQ(el_datlen(e), c.n);
      EXPECT_EQ(el_isdouble(e), 0);
      EXPECT_EQ(kind_of(e), c.ekind);
      std::vector<int32_t> got(static_cast<std::size_t>(c.n));
      el_getwords(e, c.n, 0, got.data());
      EXPECT_EQ(got, buf);
    }
    EXPECT_EQ(md_check(h), "");
  }
  // Without a buffer the words start as zeros.
  const int32_t types[2] = {1002, 0};
  ELEM_REF e{0, 0};
  int32_t st = -1;
  el_mkraw(0, types, 3, nullptr, ELEM_REF{0, 0}, e, st);
  ASSERT_EQ(st, 0);
  int32_t w[3] = {1, 1, 1};
  el_getwords(e, 3, 0, w);
  // The OR is zero when all three words are, and the ones put in w beforehand show that
  // el_getwords wrote them.
  EXPECT_EQ(w[0] | w[1] | w[2], 0);
}

TEST_F(MkRaw, ElementWithAtLeastTwoSlots) {
  for (const auto& [n, want] : {std::pair{0, 2}, std::pair{1, 2}, std::pair{2, 2}, std::pair{7, 7}}) {
    ELEM_REF e{0, 0};
    int32_t st = -1;
    el_mkelem(3018, 1, n, 0, e, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(el_gettype(e), 3018);
    EXPECT_EQ(el_getsubtype(e), 1);
    int32_t t = 0, s = 0, d = 0, count = 0;
    el_gethdr(e, t, s, d, count);
    EXPECT_EQ(count, want) << n;
  }
  EXPECT_EQ(md_check(h), "");
}

}  // namespace
