// pending: text records of the model files: an element that takes part in text records
// has none yet (status 201); one that takes no part gets 12.
#include "modelfile/pending_txtfind.h"

#include "modelfile/mfstore.h"

void mf_txtfind(const ELEM_REF& e, int32_t& number, ELEM_REF& rec, int32_t& status) {
  number = 0;
  rec = ELEM_REF{0, 0};
  status = mf_txttest(e) == 0 ? 12 : 201;
}
