// Label comparison of the value texts.
#include "tasks/edlabel.h"

#include <algorithm>
#include <cstring>

#include "tavrin.h"
#include "ui/cvtext.h"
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
  // An empty label passes this test and the loop below, so it matches every text.
  if (la > lb) return;
  for (int32_t k = 0; k < la; ++k)
    if (!(a[k] == b[k])) return;
  result = 1;
}

void ed_labelmatch(const TEXT16* label, const int32_t& llen, const TEXT16* text,
                   const int32_t& tlen, int32_t& result) {
  ed_prefix16(label, llen, text, tlen, result);
  if (result != 0) return;
  // The label as a terminated text for the converters, at most their length.
  TEXT16 own[CV_MAXUNITS + 1];
  // The case passes compare at most the first CV_MAXUNITS units; the exact test above saw the
  // whole label.
  const int32_t n = std::min(len16(label, std::max(llen, 0)), CV_MAXUNITS);
  std::copy(label, label + n, own);
  own[n] = TX_END;
  char native[CV_MAXBYTES + 2] = {0};
  int32_t kind = 0, st = 0;
  cs_ucs2nat(2, own, native, kind, st);
  // Both passes start from the same native text, and the upper-case one runs only if the
  // lower-case one found nothing. Label Ab thus matches texts beginning with Ab, ab or AB, but not
  // aB.
  for (int pass = 0; pass < 2 && result == 0; ++pass) {
    char changed[CV_MAXBYTES + 2] = {0};
    // Set afresh in each pass, because lc2uc gets its address.
    int32_t len = static_cast<int32_t>(std::strlen(native));
    if (pass == 0)
      tx_lowerpath(native, len, changed);
    else
      lc2uc(native, &len, changed);
    TEXT16 back[CV_MAXUNITS + 1];
    back[0] = TX_END;
    int32_t cs = 0;
    cs_nat2ucs(2, 0, changed, back, cs);
    ed_prefix16(back, CV_MAXUNITS + 1, text, tlen, result);
  }
}
