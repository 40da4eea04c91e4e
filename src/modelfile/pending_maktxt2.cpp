/*
 * Checks mode and type, then passes plain texts to maktxt. The result and status 12 are preset, so
 * a refusal needs no further work; maktxt receives 0, not the caller's mode.
 */
#include "modelfile/pending_maktxt2.h"

#include "annotation/pending_txtrec.h"

void maktxt2(const int32_t& mode, const int32_t* desc, const double* position, const int32_t* attr,
             const int32_t& /*unused*/, const TEXT16* text, ELEM_REF& out, int32_t& status) {
  out = ELEM_REF{0, 0};
  status = 12;
  if (mode < 0 || mode > 3 || desc[0] != 1002) return;
  const int32_t types[2] = {desc[0], desc[1]};
  const int32_t plain = 0;
  maktxt(plain, types, position, attr, text, out, status);
}
