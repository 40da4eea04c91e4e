// pending: see pending_remdlg.h.
#include "datamgmt/dialogs/pending_remdlg.h"

#include <cstring>

#include "base/arena.h"
#include "datamgmt/dialogs/dmmgmt.h"
#include "datamgmt/dmfstab.h"
#include "datamgmt/dmmlenv.h"
#include "plot/pltcom.h"
#include "tavrin.h"

void dm_remdlg(char* fkswitch, int32_t& state) {
  if (pltcom().remotelist == 0) {
    dm_mgmtdlg(fkswitch, state);
    return;
  }
  state = 0;
}

void dm_mlsync(const char* group, const char* subgroup, int32_t& status) {
  MLENV* e = dm_mlcur();
  if (e == nullptr) {
    status = DM_ML_NONE;
    return;
  }
  // Receives the file-system entry, which is not used further; what counts is that the query
  // succeeds.
  unsigned char entry[176] = {};
  char g[15] = {}, s[15] = {};
  int32_t code = 4444, st = 0;
  rdmqfs(&code, "", entry, &st);
  if (st == 0) rdmqgp(group, g, &st);
  if (st == 0) rdmqsg(group, subgroup, s, &st);
  // The environment is still untouched here, so a failed query leaves its old names and entries in
  // place.
  if (st != 0) {
    status = DM_ML_RANGE;
    return;
  }
  // Compared before the fields are overwritten, as the resets below depend on the old names.
  const bool newgroup = strncmp(e->group, g, 16) != 0;
  const bool newsub = strncmp(e->subgroup, s, 16) != 0;
  std::memset(e->group, 0, sizeof e->group);
  std::memset(e->subgroup, 0, sizeof e->subgroup);
  std::memcpy(e->group, g, std::strlen(g));
  std::memcpy(e->subgroup, s, std::strlen(s));
  if (newgroup || newsub) {
    e->count = 0;
    e->currow = 1;
    e->secpos = 1;
  }
  // A new subgroup in the same group keeps the search text.
  if (newgroup) e->searchlen = 0;
  status = 0;
}

int32_t& dm_rmlrecord() {
  // Callers get a reference to this one variable. When memory is short it stays 0, and the next
  // call tries again.
  static int32_t record = 0;
  // A record whose block went (the arena was started again) is made afresh.
  if (record == 0 || arena_block_size(static_cast<addr32>(record)) < sizeof(MLENV)) {
    record = static_cast<int32_t>(arena_calloc(sizeof(MLENV)));
  }
  return record;
}
