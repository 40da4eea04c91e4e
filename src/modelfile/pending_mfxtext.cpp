// pending: see pending_mfxtext.h.
#include "modelfile/pending_mfxtext.h"

#include <cmath>

#include "annotation/pending_txtel.h"
#include "base/place.h"

void mf_upg_w10(const int32_t& mode, const ELEM_REF& ref, int32_t* counts, TEXT16* pieces,
                int32_t& status) {
  TEXT16 t[MF_PIECELEN];
  if (mode == 2) {
    int32_t n = 0;
    for (int k = 0; k < 5; ++k)
      for (int32_t i = 0; i < counts[k] && n < MF_PIECELEN - 1; ++i)
        t[n++] = pieces[k * MF_PIECELEN + i];
    t[n] = TX_END;
    txt_puttext(ref, t, status);
    return;
  }
  int32_t len = 0;
  txt_gettext(ref, t, len, status);
  for (int k = 0; k < 5; ++k) {
    counts[k] = 0;
    pieces[k * MF_PIECELEN] = TX_END;
  }
  if (status != 0) return;
  while (len > 0 && t[len - 1].value() == 0x20) --len;
  int32_t piece = 0;
  auto put = [&](int k, const TEXT16& c) {
    if (counts[k] < MF_PIECELEN - 1) {
      pieces[k * MF_PIECELEN + counts[k]++] = c;
      pieces[k * MF_PIECELEN + counts[k]] = TX_END;
    }
  };
  for (int32_t i = 0; i < len; ++i) {
    const bool delim = t[i].value() == 0xF701;
    if (delim && (piece == 0 || piece == 2)) {
      ++piece;
      put(piece, t[i]);
    } else if (delim && (piece == 1 || piece == 3)) {
      put(piece, t[i]);
      ++piece;
    } else {
      put(piece, t[i]);
    }
  }
}

void mf_upg_w11(const ELEM_REF& ref, double* box, int32_t& status) {
  TXT_PLACE pl{};
  TXT_ATTR at{};
  txt_settext(0, ref, pl, at, status);
  if (status != 0) return;
  TEXT16 t[MF_PIECELEN];
  int32_t len = 0, st = 0;
  txt_gettext(ref, t, len, st);
  const double x = pl.p[0][0], y = pl.p[0][1], w = at.size[1] * (len > 0 ? len : 1), h = at.size[0];
  const double b[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
  for (int k = 0; k < 8; ++k) box[k] = b[k];
}

void mf_txtstring(const ELEM_REF& ref, TEXT16* text, int32_t& len) {
  int32_t st = 0;
  txt_gettext(ref, text, len, st);
}
