// Label comparison of the value texts.
#include "tasks/geometry/edlabel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "display/dpelem.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elhdr.h"
#include "tavrin.h"
#include "ui/cvtext.h"
#include "ui/msgparm.h"
#include "ui/txfmt.h"
#include "ui/txpath.h"

namespace {

// The units before the first 0 unit, at most room.
int32_t len16(const TEXT16* t, int32_t room) {
  int32_t n = 0;
  while (n < room && !t[n].is_end()) ++n;
  return n;
}

}  // namespace

void ed_prefix16(const TEXT16* a, const int32_t& alen, const TEXT16* b, const int32_t& blen,
                 int32_t& result) {
  result = 0;
  const int32_t la = len16(a, std::max(alen, 0)), lb = len16(b, std::max(blen, 0));
  if (la > lb) return;
  for (int32_t k = 0; k < la; ++k)
    if (!(a[k] == b[k])) return;
  result = 1;
}

namespace {

// A label as typed, in lower case and in upper case (the case forms through the native
// code set), each ended by its 0 unit.
struct LabelForms {
  TEXT16 form[3][CV_MAXUNITS + 1];
  LabelForms(const TEXT16* label, int32_t llen) {
    const int32_t n = std::min(len16(label, std::max(llen, 0)), CV_MAXUNITS);
    std::copy(label, label + n, form[0]);
    form[0][n] = TX_END;
    char native[CV_MAXBYTES + 2] = {0};
    int32_t kind = 0, st = 0;
    cs_ucs2nat(2, form[0], native, kind, st);
    for (int pass = 1; pass <= 2; ++pass) {
      char changed[CV_MAXBYTES + 2] = {0};
      int32_t len = static_cast<int32_t>(std::strlen(native));
      if (pass == 1)
        tx_lowerpath(native, len, changed);
      else
        lc2uc(native, &len, changed);
      form[pass][0] = TX_END;
      int32_t cs = 0;
      cs_nat2ucs(2, 0, changed, form[pass], cs);
    }
  }
  bool begins(const TEXT16* text, int32_t tlen) const {
    for (const auto& f : form) {
      int32_t r = 0;
      ed_prefix16(f, CV_MAXUNITS + 1, text, tlen, r);
      if (r != 0) return true;
    }
    return false;
  }
};

}  // namespace

void ed_labelmatch(const TEXT16* label, const int32_t& llen, const TEXT16* text,
                   const int32_t& tlen, int32_t& result) {
  ed_prefix16(label, llen, text, tlen, result);
  if (result != 0) return;
  const LabelForms f(label, llen);
  result = f.begins(text, tlen) ? 1 : 0;
}

namespace {

// Erases the text, writes the new text into it and draws it again.
void rewrite(const ELEM_REF& e, const TEXT16* text, int32_t& status) {
  int32_t r = 0;
  const int32_t one = 1;
  dp_elem(5, one, e, r);
  txt_modtxent(3, e, nullptr, nullptr, nullptr, 0, text, status);
  dp_elem(5, 0, e, r);
}

}  // namespace

void ed_valtexts(const int32_t& mode, const int32_t& n, const double* values,
                 const int32_t* labels, ELEM_REF* elements, int32_t& count, int32_t& status) {
  status = 0;
  TEXT16 label[MS_TEXTMAX];
  if (mode == 2) {
    for (int32_t k = 0; k < n; ++k) {
      if (elements[k].off == 0) continue;
      int32_t bytes = 0;
      ms_textv(labels[k], label, MS_TEXTMAX, bytes);
      rewrite(elements[k], label, status);
    }
    return;
  }
  if (mode != 1) return;
  count = 0;
  for (int32_t k = 0; k < n; ++k) elements[k] = ELEM_REF{0, 0};
  // The labels' texts and their case forms once per call (the same answer as asking
  // ed_labelmatch for every text); an empty label would begin every text and is left out.
  std::vector<std::unique_ptr<LabelForms>> forms(static_cast<std::size_t>(std::max(n, 0)));
  for (int32_t k = 0; k < n; ++k) {
    int32_t bytes = 0;
    ms_textv(labels[k], label, MS_TEXTMAX, bytes);
    if (!label[0].is_end()) forms[static_cast<std::size_t>(k)] = std::make_unique<LabelForms>(label, MS_TEXTMAX);
  }
  int32_t ov = 0;
  gtovmd(&ov);
  const int32_t model = ov == 0 ? 0 : ov == 1 ? -3 : -2;
  static constexpr int32_t kinds[2] = {3, 0};
  const int32_t depth = ctx_stack.top;
  int32_t st = 0;
  ctx_push(0, kinds, -65535, model, -99, st);
  if (ctx_stack.top > depth) {
    std::vector<TEXT16> text(static_cast<std::size_t>(TXT_TEXTMAX) + 1, TX_END);
    ELEM_REF p{0, 0}, e{0, 0};
    while (ctx_next(p, e) != 0) {
      p = e;
      if (el_gettype(e) != 1002 || el_getsubtype(e) != 0) continue;
      int32_t type = 0, bytes = 0, rs = 0;
      std::fill(text.begin(), text.end(), TX_END);
      txt_settext(3, e, type, nullptr, nullptr, bytes, text.data(), rs);
      if (rs != 0) continue;
      for (int32_t k = 0; k < n; ++k) {
        const LabelForms* lab = forms[static_cast<std::size_t>(k)].get();
        if (elements[k].off != 0 || lab == nullptr) continue;
        if (!lab->begins(text.data(), TXT_TEXTMAX + 1)) continue;
        elements[k] = e;
        ++count;
        const double v = std::fabs(values[k]) < 1e-6 ? 0.0 : values[k];
        TEXT16 shown[64];
        std::fill(shown, shown + 64, TX_END);
        tx_numdef(v, 10, 0, shown);
        rewrite(e, shown, status);
        if (status >= 0) break;
        // A text that could not take the value is released; the next label may take it.
        elements[k] = ELEM_REF{0, 0};
        --count;
      }
    }
  }
  ctx_popto(depth, st);
}

void ed_msgnum(const int32_t& n, const int32_t& kind, const int32_t& width,
               const int32_t& decimals, int32_t& count, const double* values, TEXT16* text) {
  if (count > MP_STAGE) count = MP_STAGE;
  const int32_t c = std::max(count, 0);
  MSGPARM.width = width;
  MSGPARM.decimals = decimals;
  for (int32_t k = 0; k < c; ++k) MSGPARM.d[k] = values[k];
  ms_msgtext(n, kind, c, text);
}
