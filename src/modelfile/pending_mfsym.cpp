// pending: see pending_mfsym.h.
#include "modelfile/pending_mfsym.h"

#include <set>
#include <string>
#include <utility>

#include "datamgmt/dmpath.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdref.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/usecount.h"
#include "modelfile/mfstore.h"

int32_t mf_symcalls[5];

namespace {

std::set<std::pair<int32_t, int32_t>> g_walked;

// A copy of an element's header kind and values in another model.
void copy_elem(const ELEM_REF& src, const int32_t& handle, ELEM_REF& ref, int32_t& status) {
  ref = ELEM_REF{0, 0};
  int32_t saved = md_curhdl();
  md_select(handle);
  int32_t t = 0, s = 0;
  el_gettypes(src, t, s);
  const int32_t desc[8] = {t, s, 0, 0, 0, 0, 0, 0};
  int32_t nw = el_datlen(src), idx = 0;
  if (nw < 0) nw = 0;
  el_create(desc, nw, ref, idx, status);
  if (status == 0 && nw > 0) {
    std::basic_string<int32_t> w(static_cast<size_t>(nw), 0);
    el_getwords(src, nw, 0, w.data());
    el_putwords(ref, nw, 0, w.data());
    if (el_isdouble(src) != 0) el_setdouble(1, ref);
  }
  if (status != 0) ref = ELEM_REF{0, 0};
  md_select(saved);
}

void make_stub(ELEM_REF& ref, int32_t& status) {
  int32_t saved = md_curhdl();
  md_select(MD_SLOT_ALIAS);
  const int32_t desc[8] = {3018, 0, 0, 0, 0, 0, 0, 0};
  int32_t idx = 0;
  el_create(desc, 0, ref, idx, status);
  if (status != 0) ref = ELEM_REF{0, 0};
  md_select(saved);
}

}  // namespace

void mf_symstub(const int32_t& /*number*/, const int32_t& /*index*/, ELEM_REF& ref,
                int32_t& status) {
  make_stub(ref, status);
}
void mf_symstubx(const int32_t& /*number*/, const int32_t& /*index*/, ELEM_REF& ref,
                 int32_t& status) {
  make_stub(ref, status);
}

void mf_openrefs(const int32_t& /*slot*/, const int32_t& /*number*/, ELEM_REF& ref,
                 int32_t& status) {
  ref = ELEM_REF{0, 0};
  status = 201;
}

void mf_openunits(const int32_t& /*mode*/, const ELEM_REF& src, const int32_t& handle,
                  ELEM_REF& ref, int32_t& status) {
  ++mf_symcalls[4];
  copy_elem(src, handle, ref, status);
}
void mf_openviews(const int32_t& /*mode*/, const ELEM_REF& src, const int32_t& handle,
                  ELEM_REF& ref, int32_t& status) {
  copy_elem(src, handle, ref, status);
}

void mf_symopen(const int32_t& /*code*/, const int32_t& /*slot*/, const ELEM_REF& /*e*/,
                int32_t& status) {
  status = 0;
}

int32_t mf_symwalk(const ELEM_REF& e) {
  const int32_t* rec = md_recptr(e.hdl);
  int32_t key = rec == nullptr ? 0 : static_cast<int32_t>(arena_addr(rec));
  return g_walked.insert({key, e.off}).second ? 0 : 1;
}
void mf_symwalkreset() {
  g_walked.clear();
}

void mf_symload(const int32_t& /*code*/, const int32_t& /*slot*/, int32_t& status) {
  ++mf_symcalls[3];
  status = 0;
}

void mf_symupd(const ELEM_REF& /*inst*/, int32_t& status) {
  ++mf_symcalls[0];
  status = 0;
}
void mf_symupd2(const ELEM_REF& /*inst*/, int32_t& status) {
  ++mf_symcalls[1];
  status = 0;
}
void mf_symrefresh(const ELEM_REF& /*e*/, int32_t& status) {
  ++mf_symcalls[2];
  status = 0;
}

