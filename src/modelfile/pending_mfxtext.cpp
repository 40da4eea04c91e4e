// pending: see pending_mfxtext.h.
#include "modelfile/pending_mfxtext.h"

#include "annotation/pending_txtrec.h"

void mf_txtstring(const ELEM_REF& ref, TEXT16* text, int32_t& len) {
  int32_t type = 0, bytes = 0, st = 0;
  txt_settext(3, ref, type, nullptr, nullptr, bytes, text, st);
  // The reader counts bytes, two to a unit: 10 bytes are 5. A failure gives an empty text.
  len = st == 0 ? bytes / 2 : 0;
  if (st != 0) text[0] = TX_END;
}
