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



namespace {

std::set<std::pair<int32_t, int32_t>> g_walked;

}  // namespace

void mf_openvw1(const ELEM_REF& r, const int32_t& n, const int32_t& p, const ELEM_REF* refs,
                int32_t& status) {
  int32_t kind = 0, groups = 0;
  el_refkind(r, kind, groups);
  if (kind == 0) {
    status = 1;
    return;
  }
  int32_t cur = md_curhdl();
  auto model = [&](int32_t h) { return (h & 0xFFFF) == 0 ? cur : h; };
  for (int32_t i = 0; i < n; ++i) {
    if (refs[i].off == 0) {
      status = 3;
      return;
    }
    if (md_same(model(refs[i].hdl), model(r.hdl)) == 0) {
      status = 2;
      return;
    }
  }
  int32_t comps = el_datlen(r) - groups;
  if (p < 0 || n < 0 || p + n > comps) {
    status = 4;
    return;
  }
  // Each position is replaced in place: the new element goes in at p + i (which also
  // appends R to its back-reference list), the old one, now one further on, is taken out
  // of that one position only, and the list keeps its length. The old element loses R
  // from its back-reference list only when R no longer names it elsewhere.
  for (int32_t i = 0; i < n; ++i) {
    ELEM_REF old{0, 0};
    el_getrefs(r, 1, p + i, &old);
    if (old.off == refs[i].off) continue;
    const int32_t len0 = el_datlen(r);
    int32_t st = 0;
    el_insrels(r, 1, p + i, &refs[i], st);
    if (st != 0) {
      status = st;
      return;
    }
    int32_t* b = el_datablk(r);
    const int32_t len = el_datlen(r);
    for (int32_t k = groups + p + i + 1; k + 1 < len; ++k) b[2 + k] = b[2 + k + 1];
    b[2 + len - 1] = 0;
    if (len > len0) {
      el_datresize(1, r, len0, st);
      if (st != 0) {
        status = st;
        return;
      }
    }
    if (old.off == 0) continue;
    bool named = false;
    b = el_datablk(r);
    for (int32_t k = 0; k < len0 && !named; ++k) named = b[2 + k] == old.off;
    if (!named) el_dropref(old, r, st);
  }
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

