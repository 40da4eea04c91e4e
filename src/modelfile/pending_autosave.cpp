// pending: see pending_autosave.h.
#include "modelfile/pending_autosave.h"

#include <cstring>

int32_t mf_autosave[5];
int32_t mf_chkpntcalls = 0;

void mf_autosavestart() {
  std::memset(mf_autosave, 0, sizeof mf_autosave);
  mf_chkpntcalls = 0;
}

// The words are copied out even when autosave is disabled. Any mode other than 1 compares count
// with limit: 10 of 10 is due, 9 of 10 is not.
int32_t get_zld_autosave(int32_t* words) {
  std::memcpy(words, mf_autosave, sizeof mf_autosave);
  if (mf_autosave[0] == 0) return 0;
  if (mf_autosave[1] == 1) return mf_autosave[2] != 0 ? 1 : 0;
  return mf_autosave[3] >= mf_autosave[4] ? 1 : 0;
}

void set_zld_autosave(const int32_t* words) {
  std::memcpy(mf_autosave, words, sizeof mf_autosave);
}

// The autosave words are not touched here, so a due state lasts until set_zld_autosave changes
// them.
int32_t aschkpnt(const int32_t& /*mode*/) {
  ++mf_chkpntcalls;
  return 0;
}

void ws_cntcmd() {
  if (mf_autosave[0] != 0 && mf_autosave[1] == 2) ++mf_autosave[3];
}
