#include "modelfile/mfrectbl.h"

#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"

namespace {

// The list words of the block of header word 8, after its length and owner words; nullptr
// when there is none. The block must start inside the used data array and end there, as
// the data block of word 6 must.
const int32_t* list_of(const ELEM_REF& e, int32_t& n) {
  n = 0;
  const int32_t h = e.hdl == 0 ? md_curhdl() : e.hdl;
  const int32_t* rec = md_recptr(h);
  if (rec == nullptr || rec[MR_ELEM] == 0 || e.off < 1 ||
      static_cast<int64_t>(e.off) + EL_HDRWORDS - 1 >= rec[MR_ELEMEND])
    return nullptr;
  const int32_t* hd = el_hdrp(rec, e.off);
  int32_t arg[2] = {h, e.off}, pair[2] = {0, 0}, bits = 0;
  el_relbits(0, arg, pair, bits);
  if (bits != 0) return nullptr;
  const int32_t d = hd[EH_REL];
  if (d <= 0 || d >= rec[MR_DATAEND]) return nullptr;
  const int32_t* b = md_datw(rec, d);
  if (b[0] < 2 || static_cast<int64_t>(d) + b[0] > rec[MR_DATAEND]) return nullptr;
  n = b[0] - 2;
  return b + 2;
}

}  // namespace

int32_t el_rectbllen(const ELEM_REF& ref) {
  int32_t n = 0;
  const int32_t* w = list_of(ref, n);
  if (w == nullptr) return 0;
  while (n > 0 && w[n - 1] == 0) --n;
  return n;
}

void el_rectblget(const ELEM_REF& ref, const int32_t& n, const int32_t& start, ELEM_REF* refs) {
  const int32_t h = ref.hdl == 0 ? md_curhdl() : ref.hdl;
  for (int32_t k = 0; k < n; ++k) refs[k] = ELEM_REF{h, 0};
  const int32_t used = el_rectbllen(ref);
  if (n < 1 || start < 0 || start > used - 1) return;
  int32_t len = 0;
  const int32_t* w = list_of(ref, len);
  const int32_t m = used - start < n ? used - start : n;
  for (int32_t k = 0; k < m; ++k) refs[k].off = w[start + k];
}
