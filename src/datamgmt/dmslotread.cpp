/*
 * Loads one model into a session slot while the models already open stay as they were. dm_slotread
 * records the current and active model, refuses a name already in the session, sets an occupied
 * slot's model aside and lets one of three loaders fill the slot. The list entry is replaced and
 * the view chosen only after a successful load, and the model set aside is closed last, so a
 * failed load or registration can still bring it back. dm_rdsess is the loader for a new drawing
 * and carries the current model's placement over to it.
 */
#include "datamgmt/dmslotread.h"

#include <cstring>
#include <string>

#include "datamgmt/dmdelete.h"
#include "datamgmt/dmrmodel.h"
#include "datatran/dtsubent.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/mdref.h"
#include "model/mdtab.h"
#include "model/member.h"
#include "model/root.h"
#include "modelfile/mflayer.h"
#include "modelfile/io/mfload.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/views/mfvset.h"
#include "modelfile/views/mfnewdrw.h"
#include "session/evmdl.h"
#include "tavrin.h"

namespace {

constexpr int32_t kNameMax = 40;
constexpr int32_t kReadFlags = 38;    // load steps, no model sets, symbols resolved
constexpr int32_t kCheckFlag = 64;    // size and header element checked
constexpr int32_t kGiveName = 16384;  // the model name taken from the path comes back
constexpr char kPlacement[5] = "PV  ";
constexpr int32_t kAnyElement = -65279;
constexpr int32_t kAnyFilter = -99;
constexpr int32_t kPageScope = -2;

// A null text gives an empty string, and at most n bytes are read, so a text without a zero byte
// is allowed.
std::string cut(const char* text, size_t n) {
  return text == nullptr ? "" : std::string(text, strnlen(text, n));
}

// The name the session is searched for: the model name of the path, the library name in
// the name code set, or the drawing's name as given.
std::string session_name(int32_t kind, const char* name) {
  if (kind == DM_SRLOCAL) {
    char dir[261] = {}, model[261] = {};
    int32_t st = 0;
    pth2nm(cut(name, 260).c_str(), dir, model, &st);
    return cut(model, kNameMax);
  }
  if (kind == DM_SRLIBRARY) {
    static char out[1026];
    int32_t one = 1;
    ntxcpy(&one, out, cut(name, kNameMax).c_str());
    return cut(out, kNameMax);
  }
  return cut(name, kNameMax);
}

void delete_listentry(int32_t slot) {
  ELEM_REF e{0, 0};
  md_listent(slot, e);
  int32_t st = 0;
  if (e.off != 0) el_delete(e, st);
}

}  // namespace

void dm_slotread(const int32_t& kind, int32_t& slot, const char* name, int32_t& status) {
  // An unknown kind changes nothing.
  if (kind != DM_SRLOCAL && kind != DM_SRDRAWING && kind != DM_SRLIBRARY) {
    status = DM_ST_BADKIND;
    return;
  }
  int32_t remembered = 0, was_active = 0, one = 1;
  getmdl(&remembered);
  actvmd(&one, &was_active);
  int32_t lkind = 0;
  ELEM_REF curlist{0, 0};
  // The current list is fetched before anything changes: its view name is needed after the load,
  // and a failure here leaves the session untouched.
  md_curlist(0, lkind, curlist, status);
  if (status != 0) return;
  const std::string mname = session_name(kind, name);
  int32_t pos = 0, st = 0;
  md_findref(MD_SLOT_OVERLAY, "", "", mname.c_str(), pos, st);
  if (st == 0) {
    status = DM_ST_INSESSION;
    return;
  }
  // State stays 1 for a slot found by dm_freeslot, so such a slot is neither moved aside nor has a
  // list entry deleted.
  int32_t state = 1;
  if (slot == 0) {
    dm_freeslot(slot, status);
    if (status != 0) return;
  } else {
    md_slotstate(slot, state);
    if (state != 0 && state != 1 && state != 2) {
      status = DM_ST_NOMODELSLOT;
      return;
    }
  }
  const bool displaced = state == 0;
  if (displaced) {
    ev_mdlact(0, slot);
    md_moveslot(slot, DM_SLOT_ASIDE, status);
    if (status != 0) {
      ev_mdlact(1, slot);
      return;
    }
  }
  // A failed read or registration leaves the slot as it was.
  auto put_back = [&](bool relist) {
    // The local status keeps the caller's status at the failure that led here.
    int32_t s = 0;
    if (md_recaddr(slot) != 0) md_free(slot, s);
    if (!displaced) return;
    md_moveslot(DM_SLOT_ASIDE, slot, s);
    // relist is true only after a failed registration. By then the displaced model's list entry
    // has been deleted; after a failed load it is still there.
    if (relist) {
      ELEM_REF r{0, 0};
      md_regmodel(slot, r, s);
    }
    md_select(remembered);
    ev_mdlact(1, slot);
  };
  int32_t flags = kReadFlags | (mfmode() != 0 ? kCheckFlag : 0);
  if (kind == DM_SRLOCAL) {
    // With mfmode() nonzero a local file is read with 38 | 64 | 16384 = 16486.
    flags |= kGiveName;
    char model[kNameMax + 1] = {};
    int32_t h = slot;
    rdmfil(&flags, &h, model, cut(name, 260).c_str(), &status);
  } else if (kind == DM_SRDRAWING) {
    int32_t flag88 = 0;
    md_getflag88r(MD_SLOT_OVERLAY, flag88);
    dm_rdsess(0, slot, flag88, mname.c_str(), status);
  } else {
    int32_t h = slot;
    rrdum(&flags, &h, "", "", mname.c_str(), &status);
  }
  if (status != 0) {
    put_back(false);
    return;
  }
  if (state == 0 || state == 2) delete_listentry(slot);
  ELEM_REF ref{0, 0};
  md_select(remembered);
  md_regmodel(slot, ref, status);
  if (status != 0) {
    // The new model goes, the displaced one comes back with its list entry and activity.
    put_back(true);
    return;
  }
  // The new model shows the view of the current model's current list, by name.
  char view[5] = "    ";
  ELEM_REF found{0, 0};
  // Mode 2 writes the name of the list's view into the buffer. Mode 1 then looks that name up in
  // the selected model, hence the md_select between the two calls.
  el_byname4(2, view, curlist, st);
  md_select(slot);
  el_byname4(1, view, found, st);
  if (st == 0 && found.off != 0) md_setview(found);
  md_readref(slot, st);
  // The current and the active model are those of before the call.
  md_select(remembered);
  int32_t two = 2, act = was_active;
  actvmd(&two, &act);
  md_setvisflag(slot);
  md_setw19(slot);
  ev_mdlact(1, slot);
  ELEM_REF entry{0, 0};
  md_listent(slot, entry);
  int32_t words[DT_ENTRYWORDS] = {};
  dt_getsubent(entry, words, nullptr, nullptr, st);
  ev_mdlpanel(2, slot, words, mname.c_str(), st);
  // Nothing can call put_back any more, so the model set aside may go.
  if (displaced) md_close(DM_SLOT_ASIDE, st);
  status = 0;
}

void dm_rdsess(const int32_t& mode, const int32_t& slot, const int32_t& flag, const char* name,
               int32_t& status) {
  char pv[5];
  std::memcpy(pv, kPlacement, 5);
  ELEM_REF cur{0, 0};
  int32_t st = 0;
  double place[5] = {};
  double xf[12] = {};
  el_byname4(1, pv, cur, st);
  // When the current model has no such element, the new drawing keeps the placement it was made
  // with.
  const bool have = st == 0 && cur.off != 0;
  if (have) {
    el_viewplace(cur, place);
    el_xfget(cur, xf);
  }
  // The name is passed on padded with blanks to 40 characters: "ABC" is followed by 37 blanks and
  // then the zero byte.
  char field[kNameMax + 1];
  std::memset(field, ' ', kNameMax);
  field[kNameMax] = '\0';
  const std::string n = cut(name, kNameMax);
  std::memcpy(field, n.data(), n.size());
  mf_readdrw(slot, flag, field, status);
  // Nothing has been pushed or selected yet, so there is nothing to undo. After ctx_push control
  // must reach the md_select and ctx_pop at the end.
  if (status != 0) return;
  const int32_t kinds[1] = {-1};
  ctx_push(0, kinds, kAnyElement, slot, kAnyFilter, st);
  std::memcpy(pv, kPlacement, 5);
  ELEM_REF mine{0, 0};
  const int32_t saved = md_curhdl();
  md_select(slot);
  el_byname4(1, pv, mine, st);
  if (have && st == 0 && mine.off != 0) {
    ELEM_REF rec{0, 0};
    mf_find2000(mine, rec);
    if (rec.off != 0) el_putpts(rec, 5, 0, place);
    ELEM_REF x{0, 0};
    el_firstof(mine, x);
    if (x.off != 0 && el_gettype(x) == 3006) el_putpts(x, 12, 0, xf);
  }
  if (mode == 0) {
    // The named views of the other models that the new drawing lacks.
    ctx_set(0, kinds, kAnyElement, kPageScope, kAnyFilter, st);
    ELEM_REF prev{0, 0}, e{0, 0};
    for (int32_t guard = 0; guard < 1000000 && ctx_nextrel(prev, e) == 1 && e.off != 0; ++guard) {
      // prev moves on before any continue; otherwise a skipped element would be met again until
      // the guard ran out.
      prev = e;
      if (e.hdl == slot) continue;
      char nm[5] = "    ";
      int32_t s = 0;
      el_byname4(2, nm, e, s);
      if (s != 0) continue;
      // The lookup and the creation need the new drawing selected. The earlier selection returns
      // before the next ctx_nextrel.
      const int32_t back = md_curhdl();
      md_select(slot);
      ELEM_REF twin{0, 0};
      char probe[5];
      std::memcpy(probe, nm, 5);
      el_byname4(3, probe, twin, s);
      // Only status 1 leads to a new view. A view made here is found in later rounds, so when two
      // models share a view name the first one met supplies it.
      if (s == 1) {
        double p[5] = {};
        double t[12] = {};
        el_viewplace(e, p);
        el_xfget(e, t);
        // Twelve doubles of 8 bytes fill exactly 24 words of 4 bytes.
        int32_t words[24] = {};
        std::memcpy(words, t, sizeof words);
        ELEM_REF made{0, 0};
        mf_strvset(0, nm, words, p, made, s);
        if (s == 0 && made.off != 0) {
          ELEM_REF rec{0, 0};
          mf_find2000(made, rec);
          if (rec.off != 0) el_setattrs_tree(0, rec);
        }
      }
      md_select(back);
    }
  }
  md_select(saved);
  ctx_pop(st);
  status = 0;
}
