// Named values (notes of subtype 50) and parametric patterns (type 2005) as the pattern
// construction leaves them: the pattern's 16-bit name, its count and kinds in sub-records
// 400, 410 and 420, and one note for each of its values.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "model/names.h"
#include "model/propblk.h"
#include "modelfile/text/mfdimtext.h"
#include "modelfile/mfnames.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupgview.h"
#include "ui/cstab.h"
#include "support/lang_fixture.h"
#include "xf_fixture.h"

inline std::vector<TEXT16> pt16(const std::string& s) {
  std::vector<TEXT16> t;
  for (unsigned char c : s) t.push_back(TEXT16::of(c));
  t.push_back(TX_END);
  return t;
}

class PatternModel : public XfModel {
 protected:
  LangInstall inst;
  void SetUp() override {
    XfModel::SetUp();
    // The language environment of code page 1252, and the view's lists of notes and
    // documents and its name counter.
    kernel32_set_locale(1252, "English");
    int32_t st = -1;
    cs_langinit(st);
    ASSERT_EQ(st, 0);
    int32_t hint[2] = {0, 0};
    mf_strvprec(-1, view, 21, 1, hint, st);
    ASSERT_EQ(st, 0);
    mf_upg_pv2(view, st);
    ASSERT_EQ(st, 0);
  }
  ELEM_REF note(const std::string& name, double value) {
    ELEM_REF n{0, 0};
    int32_t st = -1;
    pa_mknamedval(50, pt16(name).data(), pt16("").data(), value, n, st);
    EXPECT_EQ(st, 0) << name;
    return n;
  }
  void name(const ELEM_REF& e, const std::string& s) {
    int32_t st = -1;
    mf_putname16(e, pt16(s).data(), st);
    EXPECT_EQ(st, 0);
  }
  double noteval(const std::string& name) {
    const ELEM_REF n = find(name);
    int32_t w[2] = {0, 0}, form = 0, nread = 0, st = 0;
    el_propget(n, 100, 0, 2, 0, form, w, nread, st);
    double v = 0.0;
    std::memcpy(&v, w, sizeof v);
    return v;
  }
  // The first note of that name, (0, 0) when none.
  ELEM_REF find(const std::string& name) {
    const std::vector<TEXT16> want = pt16(name);
    const int32_t* r = md_recptr(h);
    for (int32_t off = 1; off + EL_HDRWORDS - 1 < r[MR_ELEMEND]; off += EL_HDRWORDS) {
      ELEM_REF e{h, off};
      if (!alive(e) || el_gettype(e) != 1002) continue;
      TEXT16 have[EL_NAME16MAX + 1] = {};
      int32_t st = 0;
      el_getname16(e, have, st);
      std::size_t k = 0;
      while (k < want.size() && have[k] == want[k] && !want[k].is_end()) ++k;
      if (want[k].is_end() && have[k].is_end()) return e;
    }
    return ELEM_REF{0, 0};
  }
  // A pattern named nm at origin with sub-records 400 (count) and 410/420 (kinds; 0 leaves
  // a sub-record out), and a note for each (suffix, value).
  ELEM_REF pattern(const std::string& nm, double x, double y, int32_t count, int32_t k1, int32_t k2,
                   const std::vector<std::pair<std::string, double>>& values) {
    const ELEM_REF p = mk(2005, 0, {x, y, 1.0, 0.0, 1.0, 0.0});
    name(p, nm);
    int32_t st = 0;
    if (count != 0) el_putsub(p, 400, 0, 3, 1, &count, st);
    if (k1 != 0) el_putsub(p, 410, 0, 3, 1, &k1, st);
    if (k2 != 0) el_putsub(p, 420, 0, 3, 1, &k2, st);
    std::string base = nm.substr(0, 9);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (const auto& [suffix, v] : values) note(base + suffix, v);
    return p;
  }
};
