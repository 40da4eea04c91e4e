// The text string of a text-bearing element.
#include "modelfile/text/mftxtstr.h"

#include <span>

#include "annotation/txtquery.h"

void mf_txtstring(const ELEM_REF& ref, TEXT16* text, int32_t& len) {
  int32_t types[2] = {0, 0}, bytes = 0, st = 0;
  txt_query(3, ref, types, nullptr, nullptr, bytes,
            std::span<TEXT16>(text, static_cast<std::size_t>(TXT_TEXTMAX) + 1), st);
  // bytes counts two per 16-bit unit, so 10 bytes give 5; a failed query gives 0 whatever bytes
  // holds.
  len = st == 0 ? bytes / 2 : 0;
  if (st != 0) text[0] = TX_END;
}
