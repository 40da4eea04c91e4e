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

// Marks pile up until mf_symwalkreset clears them.
std::set<std::pair<int32_t, int32_t>> g_walked;

}  // namespace

// insert reports whether the pair was new, so one call both tests and marks. The key is the
// record's address, not the handle: two handles that lead to one record share their marks.
int32_t mf_symwalk(const ELEM_REF& e) {
  const int32_t* rec = md_recptr(e.hdl);
  int32_t key = rec == nullptr ? 0 : static_cast<int32_t>(arena_addr(rec));
  return g_walked.insert({key, e.off}).second ? 0 : 1;
}
void mf_symwalkreset() {
  g_walked.clear();
}
