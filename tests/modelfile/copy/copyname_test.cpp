// The name of a view copied onto its copy in another model: a long name goes over whole,
// not cut at a shorter field.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/names.h"
#include "model/propblk.h"
#include "modelfile/copy/mfcopy.h"
#include "support/elstore_fixture.h"

namespace {

class CopyName : public ElStore {
 protected:
  void put_name(const ELEM_REF& e, int32_t len) {
    std::vector<TEXT16> t(static_cast<std::size_t>(len) + 2, TX_END);
    for (int32_t i = 0; i < len; ++i) t[static_cast<std::size_t>(i)] = TEXT16::of(u'a' + i % 26);
    const int32_t words = (len + 2) / 2;
    std::vector<int32_t> w(static_cast<std::size_t>(words), 0);
    std::memcpy(w.data(), t.data(), 4u * static_cast<std::size_t>(words));
    int32_t st = 0;
    el_putsub(e, 35000, 0, 3, words, w.data(), st);
    ASSERT_EQ(st, 0);
  }
};

}  // namespace

TEST_F(CopyName, AViewsLongNameIsCopiedWhole) {
  const int32_t other = tm_newmodel(2);
  ASSERT_NE(other, 0);
  for (int32_t len : {10, 63, 64, 200, 257}) {
    SCOPED_TRACE(len);
    ELEM_REF source = tm_newelem(h, 20601, 0, 2);
    ELEM_REF target = tm_newelem(other, 20601, 0, 2);
    ASSERT_NE(source.off, 0);
    ASSERT_NE(target.off, 0);
    put_name(source, len);
    int32_t st = -1;
    mf_openvw3(0, source, target, st);
    EXPECT_EQ(st, 0);
    TEXT16 got[EL_NAME16MAX + 1];
    el_getname16(target, got, st);
    EXPECT_EQ(st, 0);
    int32_t n = 0;
    while (n < EL_NAME16MAX && !got[n].is_end()) ++n;
    EXPECT_EQ(n, len);
    for (int32_t i = 0; i < n && i < len; ++i) EXPECT_EQ(got[i].value(), u'a' + i % 26) << i;
    // The names stay distinct in the other model.
    tm_freeelem(target);
  }
}
