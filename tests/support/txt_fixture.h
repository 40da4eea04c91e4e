// A model for the text tests: root, main view list and main view record (ElStore), with
// builders for text elements made through the store's calls and an image of the model's
// arrays to show that a refused call changed nothing.
#pragma once

#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "base/words.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/root.h"
#include "support/elstore_fixture.h"

class TxtModel : public ElStore {
 protected:
  ELEM_REF hdrrec{0, 0};

  // Gives the model a rotation (radians): property kind 12 of its header record, which
  // is made (root entry 3) on first use.
  void rotate(double radians) {
    int32_t st = 0;
    if (hdrrec.off == 0) {
      const int32_t d[8] = {4501, 0, 0, 0, 0, 0, 0, 0};
      int32_t idx = 0;
      el_create(d, 13, hdrrec, idx, st);
      ASSERT_EQ(st, 0);
      md_setrootent(1, 4, root, hdrrec, 0, st);
      ASSERT_EQ(st, 0);
    }
    el_putsub_v(hdrrec, 12, 0, 6, 2, &radians, st);
    ASSERT_EQ(st, 0);
  }
  static std::vector<TEXT16> t16(const std::string& s) {
    std::vector<TEXT16> v;
    for (char c : s) v.push_back(TEXT16::of(static_cast<uint8_t>(c)));
    v.push_back(TX_END);
    return v;
  }
  static std::string narrow(const TEXT16* t) {
    std::string s;
    for (int32_t k = 0; !t[k].is_end(); ++k) s += static_cast<char>(t[k].value() & 0xFF);
    return s;
  }
  // A record of height h, width w, pitch 1.1 h, line pitch 1.5 h and the given angle.
  static TXT_ATTRW attrs(float h = 2.0f, float w = 1.5f, int32_t angle = 0) {
    TXT_ATTRW a{};
    txt_setreal(a.data(), 0, h);
    txt_setreal(a.data(), 1, w);
    txt_setreal(a.data(), 2, 1.1f * h);
    txt_setreal(a.data(), 3, 1.5f * h);
    a[5] = angle;
    return a;
  }
  // A new text element (kind 1) at (x, y) holding s.
  ELEM_REF newtext(const std::string& s, double x = 0.0, double y = 0.0,
                   const TXT_ATTRW& a = attrs(), int32_t kind = 1) {
    const std::vector<TEXT16> t = t16(s);
    const double o[2] = {x, y};
    ELEM_REF e{0, 0};
    int32_t st = -1;
    txt_mkrecord(kind, o, a, static_cast<int32_t>(2 * s.size()), t.data(), e, st);
    EXPECT_EQ(st, 0) << s;
    return e;
  }
  // The data words of an element.
  static std::vector<int32_t> words(const ELEM_REF& e) {
    const int32_t n = el_datlen(e);
    std::vector<int32_t> w(static_cast<std::size_t>(n > 0 ? n : 0));
    if (n > 0) el_getwords(e, n, 0, w.data());
    return w;
  }
  // Every word of the model's element and data arrays in use, with their end marks.
  std::vector<int32_t> image() const {
    const int32_t* rec = md_recptr(h);
    std::vector<int32_t> v{rec[MR_ELEMEND], rec[MR_DATAEND], rec[MR_FREE]};
    for (int32_t o = 1; o < rec[MR_ELEMEND]; ++o) v.push_back(el_hdrp(rec, 1)[o - 1]);
    for (int32_t d = 1; d < rec[MR_DATAEND]; ++d) v.push_back(md_datw(rec, d)[0]);
    return v;
  }
};
