#include "modelfile/mfrecmake.h"

#include <algorithm>
#include <vector>

#include "model/create.h"

void mf_upg_txt(const int32_t& type, const int32_t& subtype, const int32_t& capacity,
                int32_t& rec, ELEM_REF& e, int32_t& status) {
  // pending: record-table entries (types 15000-15999, 17000-17899, 31400) and the further
  // flag of types 3012 and 17000 sub-type 1 are made as ordinary elements here.
  const int32_t desc[8] = {type, subtype, 1, 0, 0, 0, 0, 0};
  const int32_t n = std::max<int32_t>(capacity, 2);
  const std::vector<double> zeros(static_cast<size_t>(n), 0.0);
  rec = 0;
  e = ELEM_REF{0, 0};
  el_newrec(desc, n, zeros.data(), rec, e, status);
  if (status != 0) {
    rec = 0;
    e = ELEM_REF{0, 0};
  }
}
