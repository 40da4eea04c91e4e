/*
 * Finds a free user model slot, deletes the model picked in the remote model list, and takes the
 * typed comment of a plot request. A delete runs from rmdlg.pickedrow through the row's entry to
 * dm_mldel. It leaves its message numbers in rmdlg.pending, which the next delete clears first.
 */
#include "datamgmt/dmdelete.h"

#include <cstring>

#include "datamgmt/dmmlenv.h"
#include "datamgmt/dmrmdlg.h"
#include "model/elarray.h"
#include "model/mdtab.h"
#include "model/root.h"
#include "plot/pltwork.h"
#include "session/evreq.h"
#include "tavrin.h"
#include "ui/ldlist.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"

void dm_freeslot(int32_t& slot, int32_t& status) {
  int32_t mode = 0;
  gtovmd(&mode);
  for (int32_t s = 1; s <= DM_USERSLOTS; ++s) {
    bool used = md_exists(s) != 0;
    // In a nonzero mode an empty slot still counts as used when the second word of its list entry
    // is positive; the length is tested before that word is read.
    if (!used && mode != 0) {
      ELEM_REF e{0, 0};
      md_listent(s, e);
      int32_t second = 0;
      if (e.off != 0 && el_datlen(e) >= 2) el_getwords(e, 1, 1, &second);
      used = second > 0;
    }
    if (!used) {
      slot = s;
      status = 0;
      return;
    }
  }
  slot = 0;
  status = DM_ST_NOMODELSLOT;
}

void dm_delexec(int32_t& /*page*/, int32_t& /*word*/, int32_t& status) {
  for (int32_t& m : rmdlg.pending) {
    if (m == 0) continue;
    ms_clearmsg(m);
    m = 0;
  }
  MDL_ENT entry{};
  int32_t state = 0, st = 0, severity = 0;
  const int32_t row = rmdlg.pickedrow;
  dm_mlget(row, entry, state, st);
  if (st == 0) {
    // 20 name characters and a closing zero, so the name needs no terminator of its own.
    char model[21] = {};
    std::memcpy(model, entry.name, 20);
    rdmdum("", "", model, &st);
  }
  // Nothing is deleted without the entry; the status's message tells why.
  if (st == 0) {
    dm_mldel(1, &row, st);
    rmdlg.pending[0] = DM_MSG_DELETED;
    rmdlg.pending[1] = 0;
  } else {
    rdmmsg(&st, rmdlg.pending, &severity);
  }
  // Reset after a failure too, so a row must be picked again before the next delete.
  rmdlg.pickedrow = 0;
  ld_setprompts(DM_MSG_DELPICK, DM_MSG_DELPICK2, st);
  ld_setopt4(0, nullptr, st);
  for (int32_t m : rmdlg.pending)
    if (m != 0) pcmsg(&m);
  status = 0;
}

void plt_fmtkeyin(int32_t& /*page*/, int32_t& /*word*/, int32_t& status) {
  status = 0;
  // The request's comment is typed in only in its keyed-in mode.
  if (pltwork.cmode != 0) return;
  ms_showtxt(DM_MSG_PLOTTEXT, 1, pltwork.comment, DM_PLOTTEXTLEN);
  char typed[DM_PLOTTEXTLEN + 1] = {};
  int32_t len = 0;
  ev_getkeytext(len, typed, DM_PLOTTEXTLEN);
  if (len <= 0) return;
  if (len > DM_PLOTTEXTLEN) len = DM_PLOTTEXTLEN;
  // Blanks go in first: typing AB over a longer comment leaves AB and 78 blanks, with no old tail.
  std::memset(pltwork.comment, ' ', DM_PLOTTEXTLEN);
  std::memcpy(pltwork.comment, typed, static_cast<size_t>(len));
  ms_showtxt(DM_MSG_PLOTTEXT, 1, pltwork.comment, DM_PLOTTEXTLEN);
}

void dm_cmtkey(int32_t& page, int32_t& word, int32_t& status) {
  plt_fmtkeyin(page, word, status);
}
