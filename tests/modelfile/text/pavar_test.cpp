// Setting a named value: a changed value is stored and the note's text rewritten from its
// name and the value; an equal value changes no word of the model; any element other than
// a note is refused.
#include "modelfile/text/pavar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "modelfile/pattern_fixture.h"

namespace {

class PaSetVar : public PatternModel {
 protected:
  std::string shown(const ELEM_REF& e) {
    const TextRead r = readtext(e);
    return std::string(r.s.begin(), r.s.end());
  }
  // The model's array ends and the data words of the given elements.
  std::vector<int32_t> state(const std::vector<ELEM_REF>& els) const {
    const int32_t* rec = md_recptr(h);
    std::vector<int32_t> v{rec[MR_ELEMEND], rec[MR_DATAEND], rec[MR_FREE]};
    for (const ELEM_REF& e : els) {
      const int32_t n = el_datlen(e);
      v.push_back(n);
      for (int32_t k = 0; k < n; ++k) v.push_back(el_datablk(e)[k]);
      for (int32_t k = 0; k < EL_HDRWORDS; ++k) v.push_back(el_hdrc(e)[k]);
    }
    return v;
  }
};

TEST_F(PaSetVar, AChangedValueIsStoredAndShown) {
  for (int32_t sub : {50, 51, 52}) {
    const std::string nm = "V" + std::to_string(sub);
    const ELEM_REF n = note(nm, 2.5);
    el_setsubtype(sub, n);
    int32_t st = -1;
    pa_setvar(n, 4.25, st);
    EXPECT_EQ(st, 0) << sub;
    EXPECT_EQ(noteval(nm), 4.25) << sub;
    EXPECT_EQ(shown(n), nm + " = 4.25") << sub;
  }
}

TEST_F(PaSetVar, AnEqualValueChangesNothing) {
  const ELEM_REF n = note("LEN", 2.5);
  const std::vector<int32_t> before = state({n});
  int32_t st = -1;
  pa_setvar(n, 2.5, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(state({n}), before);
}

TEST_F(PaSetVar, OtherElementsAreRefused) {
  const ELEM_REF n = note("LEN", 2.5);
  const ELEM_REF other = note("TXT", 1.0);
  el_setsubtype(53, other);
  const ELEM_REF line = mk(3, 0, {0.0, 0.0, 1.0, 1.0});
  const std::vector<int32_t> before = state({n, other, line});
  for (const ELEM_REF& e : {other, line, ELEM_REF{h, 0}}) {
    int32_t st = -1;
    pa_setvar(e, 9.0, st);
    EXPECT_EQ(st, 103) << e.off;
  }
  EXPECT_EQ(state({n, other, line}), before);
  EXPECT_EQ(noteval("LEN"), 2.5);
  EXPECT_EQ(shown(n), "LEN = 2.5");
}

}  // namespace
