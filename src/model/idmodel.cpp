// The cached id model and the two record readers that the type-information serial uses.
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/hooks.h"
#include "model/root.h"

MD_IDMODEL md_idmdl;

void md_idmodelstart() {
  md_idmdl = MD_IDMODEL{0, 0};
}

void md_setidmodel(const int32_t& handle) {
  md_idmdl.hdl = handle;
}

void md_clridmodel(const int32_t&, int32_t*, const int32_t&, int32_t*, const int32_t&, int32_t*) {
  md_idmdl.hdl = 0;
}

// md_close raises event 5 with count 1 and the handle being closed, so the cache lets go of that
// model and keeps a different one.
void md_clridmodel5(const int32_t& count, int32_t* handle, const int32_t&, int32_t*, const int32_t&,
                    int32_t*) {
  if (count < 1 || handle == nullptr) return;
  if (md_idmdl.hdl == *handle) md_idmdl.hdl = 0;
}

void md_idhooks() {
  int32_t st = 0;
  const MD_HOOKFN clr0 = md_clridmodel;
  const MD_HOOKFN clr5 = md_clridmodel5;
  md_hookadd(0, clr0, st);
  md_hookadd(5, clr5, st);
  md_idmdl.hooks = 1;
}

// With status 0 and filter flag 1 the active model goes straight into handle and the cache stays
// untouched. Otherwise an empty cache is filled from the active model, registering the clearing
// hooks the first time, and a filled one is returned as it is.
void md_idmodel(int32_t& handle) {
  int32_t flag = 0, st = 0;
  ELEM_REF rec{0, 0};
  md_getfiltrec(flag, rec, st);
  int32_t mode = 1;
  if (st == 0 && flag == 1) {
    actvmd(&mode, &handle);
    return;
  }
  if (md_idmdl.hdl == 0) {
    int32_t active = 0;
    actvmd(&mode, &active);
    md_idmdl.hdl = active;
    handle = active;
    if (md_idmdl.hooks == 0) md_idhooks();
    return;
  }
  handle = md_idmdl.hdl;
}

void el_word0(const int32_t& mode, const ELEM_REF& e, int32_t& value, int32_t& status) {
  status = 1;
  int32_t* rec = nullptr;
  const int32_t* h = el_hdrw(e, &rec);
  if (h == nullptr || (mode != 1 && mode != 2)) return;
  const int32_t off = h[EH_DATA];
  // The block's length word counts its two header words; it must end inside the used
  // part of the data array.
  if (off < 1 || off >= rec[MR_DATAEND]) return;
  int32_t* blk = md_datw(rec, off);
  // Data word 0 is block word 2, so length 3 is the smallest that holds it. At offset 10 such a
  // block needs an end mark of at least 13; the 64-bit sum keeps a damaged length from
  // overflowing.
  if (blk[0] < 3 || static_cast<int64_t>(off) + blk[0] > rec[MR_DATAEND]) return;
  if (mode == 1) {
    blk[2] = value;
  } else {
    value = blk[2];
  }
  status = 0;
}

void md_typerec(const int32_t& handle, const int32_t& type, ELEM_REF& rec, int32_t& hdridx,
                int32_t& datidx) {
  rec = ELEM_REF{handle, 0};
  hdridx = 0;
  datidx = 0;
  if (type != 20000) return;
  ELEM_REF holder{handle, 0};
  int32_t st = 0;
  md_rootent(handle, 17, holder, st);
  if (st != 0 || holder.off == 0) return;
  int32_t kind = 0, words[3] = {0, 0, 0};
  el_typeinfo(holder, type, kind, words, st);
  if (st != 0 || words[0] <= 0) return;
  int32_t* mrec = nullptr;
  const ELEM_REF found{handle, words[0]};
  const int32_t* h = el_hdrw(found, &mrec);
  // The offset comes from stored data, so it must give a header below the element end mark before
  // the zeroed outputs are filled.
  if (h == nullptr || words[0] >= mrec[MR_ELEMEND]) return;
  rec = found;
  hdridx = md_anchoridx(arena_addr(h));
  datidx = h[EH_DATA] > 0 ? md_anchoridx(arena_addr(md_datw(mrec, h[EH_DATA]))) : 0;
}
