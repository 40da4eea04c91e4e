#include "modelfile/io/mfsaveref.h"

#include <algorithm>
#include <vector>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "model/usecount.h"

namespace {

int32_t nesting = 0;  // levels that mf_savehelp has entered

bool live_header(const int32_t* rec, int32_t off) {
  return off >= 1 && (off - 1) % EL_HDRWORDS == 0 &&
         static_cast<int64_t>(off) + EL_HDRWORDS - 1 < rec[MR_ELEMEND];
}

// The models that the elements of one model lead to, each once, in the order first met.
std::vector<ELEM_REF> leads(int32_t handle, int32_t key) {
  std::vector<ELEM_REF> out;
  const int32_t saved = md_curhdl();
  md_select(handle);
  for (int32_t off = 1 + EL_HDRWORDS;; off += EL_HDRWORDS) {
    const int32_t* rec = md_recptr(handle);
    if (rec == nullptr || !live_header(rec, off)) break;
    ELEM_REF e{handle, off};
    const int32_t* h = el_hdrc(e);
    if ((h[EH_TYPE] & 0xFFFF) == 0 || h[EH_DATA] == 0) continue;
    int32_t t = 0, s = 0;
    el_gettypes(e, t, s);
    ELEM_REF to{0, 0};
    if (t == 2001) {
      int32_t pos = 0;
      el_findrootmem(e, pos, to);
    } else if (t == 2002 && (s == 0 || s == 1 || s == 10)) {
      int32_t index = 0, word = 0;
      el_reftgtvals(e, index, word);
      if (word != key) continue;
      int32_t n = index & 0xFFFFFF, st = 0;
      if (n < 1) continue;
      md_mdlbyno(n, to, st);
      if (st != 0) continue;
    } else {
      continue;
    }
    if (to.off == 0 && to.hdl == 0) continue;
    const int32_t slot = mf_refslot(to);
    if (slot == 0) continue;
    auto same = [&](const ELEM_REF& r) { return mf_refslot(r) == slot; };
    if (std::none_of(out.begin(), out.end(), same)) out.push_back(to);
  }
  md_select(saved);
  return out;
}

}  // namespace

int32_t mf_refslot(const ELEM_REF& model) {
  const int32_t* rec = md_recptr(model.hdl);
  if (model.off != 0 && rec != nullptr && live_header(rec, model.off)) {
    int32_t t = el_gettype(model);
    if ((t == 3101 || t == 4700) && el_datlen(model) >= 1) {
      int32_t w = 0;
      el_getwords(model, 1, 0, &w);
      return (w >> 8) & 0xFF;
    }
  }
  return model.hdl & 0xFF;
}

void mf_refcycle(const int32_t& key, const ELEM_REF& target, const ELEM_REF& model,
                 int32_t& status) {
  status = 0;
  const int32_t slot = mf_refslot(model);
  if (slot == 0 || md_recptr(slot) == nullptr) return;
  const int32_t goal = mf_refslot(target);
  for (const ELEM_REF& to : leads(slot, key)) {
    if (mf_refslot(to) == goal) {
      status = MF_REFREACHED;
      return;
    }
    mf_savehelp(key, target, to, status);
    if (status != 0) return;
  }
}

void mf_savehelp(const int32_t& key, const ELEM_REF& target, const ELEM_REF& model,
                 int32_t& status) {
  status = 0;
  ++nesting;
  if (nesting < MF_REFMAXDEPTH)
    mf_refcycle(key, target, model, status);
  else
    status = MF_REFDEEP;
  --nesting;
}

void mf_refloop(const int32_t& key, const ELEM_REF& target, const ELEM_REF& model,
                int32_t& status) {
  mf_refcycle(key, target, model, status);
}
