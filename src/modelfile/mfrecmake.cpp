/*
 * Makes a zero-filled element through el_mkempty, handing it the word width of the model's values
 * and a callback that creates records with el_newrec.
 */
#include "modelfile/mfrecmake.h"

#include <algorithm>
#include <vector>

#include "model/create.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/mkrec.h"
#include "modelfile/upgrade/mfring.h"

void mf_upg_txt(const int32_t& type, const int32_t& subtype, const int32_t& capacity,
                int32_t& rec, ELEM_REF& e, int32_t& status) {
  const int32_t desc[8] = {type, subtype, 1, 0, 0, 0, 0, 0};
  const int32_t n = std::max<int32_t>(capacity, 2);
  // Record-table kinds hold their values in the model's precision, as ordinary ones do.
  const int32_t* mrec = md_recptr(md_ctl.curmdl);
  const int32_t w = mrec != nullptr && md_flagbyte(mrec, 0) == 1 ? 2 : 1;
  rec = 0;
  el_mkempty(
      desc, w, n,
      [](const int32_t* d, const int32_t& k, ELEM_REF& r, int32_t& st) {
        const std::vector<double> zeros(static_cast<size_t>(k), 0.0);
        int32_t id = 0;
        el_newrec(d, k, zeros.data(), id, r, st);
      },
      e, status);
  // The id is read from the finished element, not from the callback's local one; after a failure
  // rec stays 0.
  if (status == 0) rec = el_getid(e);
}
