// pending: see pending_vwtext.h.
#include "tasks/pending_vwtext.h"

VW_TXTWORDS vw_txtwords{};
std::vector<int32_t> vw_structcb_log;
std::vector<ELEM_REF> vw_txtcb_log;

void vw_structcb(const int32_t& key) {
  vw_structcb_log.push_back(key);
}

void vw_txtcb(const ELEM_REF& elem) {
  vw_txtcb_log.push_back(elem);
}

void ed_viewprep(const int32_t& /*wdoid*/, const ELEM_REF& /*view*/, int32_t& status) {
  status = 0;
}

void vw_txtstart() {
  vw_txtwords = VW_TXTWORDS{};
  vw_structcb_log.clear();
  vw_txtcb_log.clear();
}
