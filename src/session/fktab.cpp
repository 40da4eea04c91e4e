/*
 * Keeps the function-key sets and answers questions about the current one. Nearly all lookups go
 * through fk_slotrec, which yields the first record of a slot or null, so callers turn an empty
 * slot into 0 or a null routine. Internally slots count from 0 with -1 for none, while the
 * exported calls and the accessors count buttons from 1. fk_init has to run before sets are added,
 * because it prepares the queue that holds them.
 */
#include "session/fktab.h"

#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "model/colrtab.h"
#include "phigs/phigs.h"
#include "session/evstate.h"
#include "session/fkbox.h"
#include "tavrin.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"

FK_TABLE fk_tab;

namespace {

void free_sets() {
  // The static table starts zeroed, so the first fk_init finds no queue signature and has nothing
  // to free.
  if (fk_tab.sets.insig[0] != 'S') return;  // never initialised
  while (SLLQEL* e = SLLREMHD(&fk_tab.sets)) {
    FK_KEYSET* set = reinterpret_cast<FK_KEYSET*>(e);
    for (SLLQUE& slot : set->slots)
      while (SLLQEL* r = SLLREMHD(&slot)) delete reinterpret_cast<FK_KEYREC*>(r);
    delete set;
  }
}

template <typename T, typename F>
void accessor(const int32_t& n, const int32_t* slots, T* values, int32_t& status, F field) {
  // n is checked before the current set, so n = 0 gives status 2 even without a set. A slot number
  // outside 1..35 is no error: its value becomes 0 or null.
  if (n < 1 || n > FK_NSLOTS) {
    status = 2;
    return;
  }
  if (fk_tab.cur == nullptr) {
    status = 1;
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    const FK_KEYREC* r = fk_slotrec(slots[i] - 1);
    values[i] = r != nullptr ? field(*r) : T{};
  }
  status = 0;
}

}  // namespace

void fk_init() {
  // Freeing comes first, since SLLINITQ would drop the only link to the old sets.
  free_sets();
  fk_tab.cur = nullptr;
  fk_tab.sel = fk_tab.curslot = fk_tab.prev = -1;
  SLLINITQ(&fk_tab.sets);
  for (int32_t k = 0; k < FK_NSLOTS; ++k) fk_tab.btnmap[k] = k + 1;
}

FK_KEYREC* fk_slotrec(int32_t s) {
  if (fk_tab.cur == nullptr || s < 0 || s >= FK_NSLOTS) return nullptr;
  // The cast relies on q being the first member of FK_KEYREC.
  return reinterpret_cast<FK_KEYREC*>(fk_tab.cur->slots[s].head);
}

extern "C" TAVRIN_API void fkey(int32_t* key) {
  const FK_KEYREC* r = fk_slotrec(fk_tab.sel);
  *key = r != nullptr ? r->key : 0;
}

extern "C" TAVRIN_API void fkbtn(int32_t* button) {
  *button = fk_tab.sel + 1;
}

extern "C" TAVRIN_API int32_t fklocked(void) {
  return ev_state.fklock;
}

extern "C" TAVRIN_API void fkqbtn(int32_t* n, const int32_t* keys, int32_t* buttons,
                                  int32_t* status) {
  if (*n < 1 || *n > FK_NSLOTS) {
    *status = 2;
    return;
  }
  if (fk_tab.cur == nullptr) {
    *status = 1;
    return;
  }
  for (int32_t i = 0; i < *n; ++i) {
    buttons[i] = 0;
    for (int32_t s = 0; s < FK_NSLOTS; ++s) {
      const FK_KEYREC* r = fk_slotrec(s);
      // The lowest slot wins when several hold the same key: a match at s = 21 gives button 22,
      // and no match leaves 0.
      if (r != nullptr && r->key == keys[i]) {
        buttons[i] = s + 1;
        break;
      }
    }
  }
  *status = 0;
}

void fk_slotfn(const int32_t& n, const int32_t* slots, FK_TASK* values, int32_t& status) {
  accessor(n, slots, values, status, [](const FK_KEYREC& r) { return r.task; });
}
void fk_slotmsg(const int32_t& n, const int32_t* slots, int32_t* values, int32_t& status) {
  accessor(n, slots, values, status, [](const FK_KEYREC& r) { return r.prompt; });
}
void fk_slotlbl(const int32_t& n, const int32_t* slots, int32_t* values, int32_t& status) {
  accessor(n, slots, values, status, [](const FK_KEYREC& r) { return r.label; });
}
void fk_slotowner(const int32_t& n, const int32_t* slots, int32_t* values, int32_t& status) {
  accessor(n, slots, values, status, [](const FK_KEYREC& r) { return r.owner; });
}
void fk_slotkey(const int32_t& n, const int32_t* slots, int32_t* values, int32_t& status) {
  accessor(n, slots, values, status, [](const FK_KEYREC& r) { return r.key; });
}

// Moves only the selection; curslot and prev stay as they are, and on failure so does sel.
void fk_selkey(const int32_t& key, int32_t& status) {
  if (fk_tab.cur == nullptr) {
    status = 1;
    return;
  }
  for (int32_t s = 0; s < FK_NSLOTS; ++s) {
    const FK_KEYREC* r = fk_slotrec(s);
    if (r != nullptr && r->key == key) {
      fk_tab.sel = s;
      status = 0;
      return;
    }
  }
  status = 2;
}

void fk_curkey(int32_t& key) {
  const FK_KEYREC* r = fk_slotrec(fk_tab.curslot);
  key = r != nullptr ? r->key : 0;
}

void fk_prevkey(int32_t& key) {
  const FK_KEYREC* r = fk_slotrec(fk_tab.prev);
  key = r != nullptr ? r->key : 0;
}

void fk_redraw(const int32_t& /*previous*/, const int32_t& current) {
  const int32_t strid = fk_keyareaid();
  int32_t err = 0, st = 0;
  pqstst(&strid, &err, &st);
  if (err != 0 || st != 2) return;
  int32_t derr = 0, olddef = 0, oldmod = 0, empty = 0, vis = 0;
  gi_pqdus(phstat.wkid, derr, olddef, oldmod, empty, vis);
  const bool changed = oldmod != 2;
  // The update state is switched for the edit only when needed, and line-by-line restored after
  // the structure is closed.
  if (changed) gi_setdus(phstat.wkid, 4, 2);
  int32_t fbo = 0;
  gi_qfbo(fbo);
  const float x = fk_labelx(fbo);
  const float y = fk_labely(current);
  gi_opnst(strid);
  // The element pointer goes to the start so that the label search covers the whole structure; the
  // new text then follows the first label, where the next redraw can delete it.
  gi_psep(0);
  gi_pdellb(4000, 5000);
  // Outside 1 to 32, or without a label, the old text is just removed.
  const FK_KEYREC* r = current >= 1 && current <= 32 ? fk_slotrec(current - 1) : nullptr;
  if (r != nullptr && r->label != 0) {
    TEXT16 text[MS_TEXTMAX];
    int32_t bytes = 0;
    fk_labeltext(r->label, text, bytes);
    gi_pstxci(dspattr.w[FK_TEXTWORD]);
    gi_pxwtx(x, y, text, bytes);
  }
  gi_clsst();
  if (changed) gi_setdus(phstat.wkid, olddef, oldmod);
}
