/*
 * Handles picks and typed names in the user list, turning either into the session's current group
 * and subgroup through dm_grpvalid. A status of 1 ends the list, while 0 keeps it up, so a refused
 * name shows its messages and leaves the user in the list. The numbers of those messages stay in
 * last_shown until the next pick blanks their lines. The highlighted row is kept in the shared
 * plot record, not here.
 */
#include "datamgmt/dialogs/dmulpick.h"

#include <cstring>

#include "datamgmt/dialogs/dmgrpdlg.h"
#include "datamgmt/dmrmdlg.h"
#include "datamgmt/dmulenv.h"
#include "plot/pltcom.h"
#include "tavrin.h"
#include "ui/ldlist.h"
#include "ui/msgarea.h"

namespace {

constexpr int32_t kUserEntry = 40;
constexpr int32_t kUserName = 16;

// The message the list showed last (a refusal), blanked when the next pick arrives.
int32_t last_shown[2] = {0, 0};

void show_now(const int32_t msgs[2]) {
  // Zeros are stored as well, so no number of an earlier refusal remains.
  for (int k = 0; k < 2; ++k) {
    last_shown[k] = msgs[k];
    if (msgs[k] != 0) {
      int32_t n = msgs[k];
      pcmsg(&n);
    }
  }
}

void mark_row(int32_t row, int32_t value) {
  // Row 0, a missing list and a row past the end are ignored, so the old highlight can be cleared
  // without a check by the caller.
  if (row < 1 || ldca.current == nullptr || row > ldca.current->count) return;
  int32_t st = 0;
  ld_setattr(1, &row, &value, st);
}

}  // namespace

void dm_ulpick(int32_t& row, int32_t& /*posword*/, int32_t& /*currow*/, int32_t& secpos,
               int32_t& status) {
  for (int32_t& m : last_shown) {
    if (m != 0) ms_blankline(m);
    m = 0;
  }
  status = 0;
  PLTCOM& pc = pltcom();
  // The old row loses its mark before the new one gets it; picking the same row again changes
  // nothing.
  if (row != pc.hlrow) {
    mark_row(pc.hlrow, 0);
    mark_row(row, -1);
    pc.hlrow = row;
  }
  int32_t st = 0;
  ld_setopt4(0, nullptr, st);
  char entry[kUserEntry] = {};
  int32_t state = 0;
  dm_ulget(row, entry, state, st);
  if (st != 0) return;
  secpos = row;
  // The user name, blank-padded from its zero byte on.
  char subgroup[kUserName + 1];
  std::memset(subgroup, ' ', kUserName);
  subgroup[kUserName] = '\0';
  std::memcpy(subgroup, entry, strnlen(entry, kUserName));
  // An entry with a blank name is passed over without a message, and the list stays.
  if (std::strspn(subgroup, " ") == static_cast<size_t>(kUserName)) return;
  const int32_t st2 = dm_grpvalid(2, subgroup, true, true);
  if (st2 != 0) {
    int32_t msgs[2] = {0, 0};
    dm_statusmsgs(st2, msgs);
    show_now(msgs);
    return;
  }
  status = 1;
}

void dm_ulkeyin(int32_t& /*currow*/, int32_t& /*secpos*/, int32_t& status) {
  rmdlg.listagain = 0;
  char text[DM_KEYINLEN];
  int32_t len = 0;
  dm_txtfld(len, text);
  int32_t msgs[2] = {0, 0};
  char group[DM_KEYINLEN + 1];
  int32_t p = 0;
  dm_txtcpy(text, DM_KEYINLEN, group, DM_KEYINLEN, p);
  bool error = false;
  // Without a comma p - 1 is the full field length, so the typed length limits it. "ab,cd" gives p
  // = 3 and glen = 2; ",cd" gives glen = 0 and the current group is kept.
  const int32_t glen = p - 1 < len ? p - 1 : len;
  if (glen > 0) {
    group[glen] = '\0';
    const int32_t st = dm_grpvalid(1, group, true, false);
    if (st != 0) dm_statusmsgs(st, msgs);
    error = st != 0;
  }
  // Reached with text after the comma and no refused group: "ab,cd" has len 5 and p 3, whereas
  // "ab," has len 3 and skips the subgroup.
  if (!error && len > p) {
    char subgroup[DM_KEYINLEN + 1];
    int32_t q = 0;
    dm_txtcpy(text + p, len - p, subgroup, DM_KEYINLEN, q);
    if (q >= 2) {
      subgroup[q - 1] = '\0';
      const int32_t st = dm_grpvalid(2, subgroup, true, false);
      if (st != 0) dm_statusmsgs(st, msgs);
      error = st != 0;
    }
  }
  status = 1;
  if (error) {
    show_now(msgs);
    status = 0;
    return;
  }
  char cur[16] = {};
  int32_t qs = 0;
  // Even after accepted or empty input both current names must be readable before the list may
  // end.
  rdmqsg("", "", cur, &qs);
  if (qs != 0) {
    const int32_t m[2] = {9314, 0};
    show_now(m);
    status = 0;
  }
  rdmqgp("", cur, &qs);
  if (qs != 0) {
    const int32_t m[2] = {9313, 0};
    show_now(m);
    status = 0;
  }
}
