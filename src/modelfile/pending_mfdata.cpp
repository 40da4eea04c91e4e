// pending: stand-ins for the model-file data-block editing and process services.
#include "modelfile/pending_mfdata.h"

#include <unistd.h>

#include <cstring>

#include "model/elarray.h"
#include "modelfile/mfstore.h"

void mf_upg_8(const int32_t& mode, const ELEM_REF& e, const int32_t& n, const int32_t& p,
              const int32_t* fill, int32_t& status) {
  const int32_t zero = 0;
  if (mode == 0)
    el_datins(1, e, n, p, &zero, status);
  else
    el_datins(mode, e, n, p, fill, status);
}

void mf_upg_6(const ELEM_REF& e, const int32_t& n, const int32_t& pos, int32_t& status) {
  int32_t* b = el_datablk(e);
  const int32_t len = el_datlen(e);
  if (b == nullptr || n < 0 || pos < 0 || static_cast<int64_t>(pos) + n > len) {
    status = 1;
    return;
  }
  status = 0;
  if (n == 0) return;
  std::memmove(b + 2 + pos, b + 2 + pos + n, 4u * static_cast<uint32_t>(len - pos - n));
  el_datresize(1, e, len - n, status);
}

void el_deldata(const ELEM_REF& e, const int32_t& n, const int32_t& pos, int32_t& status) {
  mf_upg_6(e, n, pos, status);
}

void ws_getpid(const int32_t& which, int32_t& id, int32_t& status) {
  status = 0;
  if (which == 1) {
    id = static_cast<int32_t>(getpid());
  } else if (which == 2) {
    id = static_cast<int32_t>(getppid());
  } else {
    status = 11;
  }
}
