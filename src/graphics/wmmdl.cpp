/*
 * Keeps for each window the list of models it displays and, under each model, the root structures
 * posted in the window's viewport. A model is known by its token together with its display
 * routine. Adding links a record and then calls wmdprq; posting and unposting change the root list
 * and the viewport together; removal calls wmdprq, unposts the roots and frees the record. The
 * functions at the end gather the entries of a model and add each one to a set of windows.
 */
#include <cstring>

#include "display/screen/dpgen.h"
#include "graphics/giphigs.h"
#include "graphics/wm.h"
#include "model/ctx.h"
#include "model/hooks.h"
#include "model/mdrec.h"
#include "model/scopekey.h"
#include "model/symref.h"
#include "tavrin.h"

namespace {

// Token 0 and a null routine are wildcards, so 0 with nullptr matches every model of a window.
bool matches(const MDLINFO* m, int32_t token, WM_DPFN dp) {
  return (token == 0 || m->token == token) && (dp == nullptr || m->dp == dp);
}

// Exact comparison without wildcards: token 0 finds only a record stored with token 0. The cast
// needs the queue element to be the first member of MDLINFO.
MDLINFO* find_model(WDO_REC* w, int32_t token, WM_DPFN dp) {
  for (SLLQEL* e = w->models.head; e != nullptr; e = e->next) {
    auto* m = reinterpret_cast<MDLINFO*>(e);
    if (m->token == token && m->dp == dp) return m;
  }
  return nullptr;
}

}  // namespace

void WMADDMDL(const int32_t& wdoid, const int32_t& token, WM_DPFN dp, WM_DPFN pp, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  WDO_REC* w = wm_findwdo(wdoid);
  if (w == nullptr) {
    status = 3;
    return;
  }
  // Adding a pair again makes no second record and no new request. It gives 0 when pp is the same
  // and 3 when it differs.
  if (MDLINFO* m = find_model(w, token, dp)) {
    status = m->pp != pp ? 3 : 0;
    return;
  }
  auto* m = static_cast<MDLINFO*>(gi_getclrp(1, static_cast<int32_t>(sizeof(MDLINFO))));
  if (m == nullptr) {
    status = 5;
    return;
  }
  SLLINITEL(&m->hdr);
  std::memcpy(m->insig, "MDLINFO", 8);
  m->token = token;
  m->dp = dp;
  m->pp = pp;
  SLLINITQ(&m->roots);
  // Linked before the request goes out, because WMPOSTRT drops a root without an error when its
  // model is not in the list.
  SLLINSHD(&w->models, &m->hdr);
  int32_t id = wdoid, tok = token, code = 1;
  WM_DPFN word = dp;
  wmdprq(&id, &tok, &word, &code, &status);
}

void WMPOSTRT(const int32_t& wdoid, const int32_t& strid, const float& prio, const int32_t& token,
              WM_DPFN dp, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  WDO_REC* w = wm_findwdo(wdoid);
  if (w == nullptr) {
    status = 3;
    return;
  }
  status = 0;
  MDLINFO* m = find_model(w, token, dp);
  // A model that the window does not hold is no error: status stays 0 and nothing is posted.
  if (m == nullptr) return;
  auto* r = reinterpret_cast<ROOTREC*>(SLLFIND(&m->roots, strid));
  if (r != nullptr) {
    // The same priority needs no work. A root held at 0.5 and posted at 0.7 gets the new value and
    // is posted again below.
    if (r->priority == prio) return;
    r->priority = prio;
  } else {
    r = static_cast<ROOTREC*>(gi_getclrp(1, static_cast<int32_t>(sizeof(ROOTREC))));
    if (r == nullptr) {
      status = 5;
      return;
    }
    SLLINITEL(&r->hdr);
    r->hdr.id = strid;
    std::memcpy(r->insig, "ROOTREC", 8);
    r->priority = prio;
    SLLAPPEND(&m->roots, &r->hdr);
  }
  gi_pxpostv(wmca.wkid, w->vwpt_id, strid, prio);
}

void WMUNPOST(const int32_t& wdoid, const int32_t& strid, const int32_t& token, WM_DPFN dp,
              int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  // Window 0 stands for every window holding the structure under a matching model. Each is tested
  // first, since the call for a window without it would give 3.
  if (wdoid == 0) {
    for (DLLQEL* e = wmca.wdoq.fwd; e != nullptr;) {
      DLLQEL* next = e->fwd;
      auto* w = reinterpret_cast<WDO_REC*>(e);
      bool holds = false;
      for (SLLQEL* q = w->models.head; q != nullptr && !holds; q = q->next) {
        auto* m = reinterpret_cast<MDLINFO*>(q);
        holds = matches(m, token, dp) && SLLFIND(&m->roots, strid) != nullptr;
      }
      if (holds) WMUNPOST(w->hdr.id, strid, token, dp, status);
      e = next;
    }
    return;
  }
  WDO_REC* w = wm_findwdo(wdoid);
  if (w == nullptr) {
    status = 3;
    return;
  }
  // Stays 3 unless at least one matching model held the root.
  status = 3;
  for (SLLQEL* q = w->models.head; q != nullptr; q = q->next) {
    auto* m = reinterpret_cast<MDLINFO*>(q);
    if (!matches(m, token, dp)) continue;
    SLLQEL* r = SLLFINDRM(1, &m->roots, strid);
    if (r != nullptr) {
      gi_pxupostv(wmca.wkid, w->vwpt_id, strid);
      gi_freep(r);
      status = 0;
    }
    // WMADDMDL keeps a pair unique within a window, so a full key can stop here; with a wildcard
    // the other models may hold the root too.
    if (token != 0 && dp != nullptr) break;
  }
}

void WMQMDLWD(const int32_t& token, WM_DPFN dp, const int32_t& max, int32_t& count, int32_t* ids,
              int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  int32_t n = 0;
  status = 0;
  for (DLLQEL* e = wmca.wdoq.fwd; e != nullptr; e = e->fwd) {
    auto* w = reinterpret_cast<WDO_REC*>(e);
    bool shows = false;
    for (SLLQEL* q = w->models.head; q != nullptr && !shows; q = q->next)
      shows = matches(reinterpret_cast<MDLINFO*>(q), token, dp);
    if (!shows) continue;
    // Tested only after a match, so exactly max windows still give 0. With max 2 and three
    // matching windows, two ids come back with count 2 and status 3.
    if (n >= max) {
      status = 3;
      break;
    }
    ids[n++] = w->hdr.id;
  }
  count = n;
}

void WMRMVMDL(const int32_t& wdoid, const int32_t& token, WM_DPFN dp, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  WDO_REC* w = wm_findwdo(wdoid);
  if (w == nullptr) {
    status = 3;
    return;
  }
  gi_deferupd(0, 0);
  status = 3;
  for (SLLQEL* q = w->models.head; q != nullptr;) {
    // Taken now because the record may be freed below.
    SLLQEL* next = q->next;
    auto* m = reinterpret_cast<MDLINFO*>(q);
    if (matches(m, token, dp)) {
      int32_t count = 0, ids[2], st = 0;
      // Counted while this record is still linked, so the window itself is included: a count of 1
      // means no other window shows the model (code 2), 2 means another one does (code 4).
      WMQMDLWD(m->token, m->dp, 2, count, ids, st);
      int32_t id = wdoid, tok = m->token, code = count < 2 ? 2 : 4;
      WM_DPFN word = m->dp;
      wmdprq(&id, &tok, &word, &code, &status);
      while (m->roots.head != nullptr) WMUNPOST(wdoid, m->roots.head->id, m->token, m->dp, status);
      // Unlinked only after its roots are gone, since WMUNPOST reaches them through this record.
      SLLREMEL(&w->models, &m->hdr);
      gi_freep(m);
      if (dp != nullptr) break;
    }
    q = next;
  }
}

void wm_addmdls(const int32_t& /*handle*/, const int32_t& count, const int32_t* ids,
                int32_t& status) {
  int32_t token = 0;
  el_viewkey(0, token, status);
  if (status != 0) return;
  // The first failure ends the loop; windows served before it keep the model.
  for (int32_t k = 0; k < count && status == 0; ++k)
    WMADDMDL(ids[k], token, dp_elcb, dp_txtcbword(), status);
}

// Takes over the entries: each is unlinked and freed before its token is used, so after a failure
// the queue holds just those not yet reached, for the caller to release.
int32_t wm_addtokens(SLLQUE* entries, const int32_t& count, const int32_t* ids, WM_DPFN dp,
                     WM_DPFN pp) {
  int32_t st = 0;
  while (entries->head != nullptr) {
    SLLQEL* e = SLLREMHD(entries);
    const int32_t token = e->id;
    gi_freep(e);
    for (int32_t k = 0; k < count && st == 0; ++k) WMADDMDL(ids[k], token, dp, pp, st);
    if (st != 0) break;
  }
  return st;
}

void wm_walkmdl(const int32_t& mode, const int32_t& handle, const int32_t& count,
                const int32_t* ids, int32_t& status) {
  if (mode != 0 && mode != 1) {
    status = 2;
    return;
  }
  const int32_t keep[2] = {-1, 0};
  int32_t st = 0;
  ctx_push(-1, keep, static_cast<int32_t>(0xFFFF0101u), handle, -99, st);
  if (mode == 0) {
    md_symresolve(st);
  } else {
    int32_t kind = 0, ref[2] = {0, 0};
    getvdt(&kind, ref);
  }
  SLLQUE entries;
  dp_mdlrec(&entries, 0, handle, st);
  // Mode 0 leaves the pushed context before the models are added, mode 1 stays in it until they
  // are. Each path pops exactly once.
  if (mode == 0) ctx_pop(st);
  status = wm_addtokens(&entries, count, ids, dp_elcb, dp_txtcbword());
  if (mode == 1) ctx_pop(st);
  // Entries left by a failed walk are released here.
  while (entries.head != nullptr) gi_freep(SLLREMHD(&entries));
  // The hook and the flag below are reached only when every entry was added to every window.
  if (status != 0) return;
  int32_t one = 1, h = handle;
  md_hookrun(3, count, const_cast<int32_t*>(ids), one, &h, 0, nullptr, st);
  int32_t shown = -1;
  md_setflag(2, handle, shown);
}
