/*
 * Queues redraw requests for the models shown in windows, merges them and runs them later. wmdprq
 * checks a request, dprq spreads it over windows and records, and queue_one merges it with a
 * pending one or appends it. wmupd then empties the queue and calls the draw routines. The queue
 * wmca.dpq and the index pending() describe the same requests and must change together. DPREQHND,
 * hooked in by DPINIT, raises requests when a model's owner is reported, while the DP list
 * routines and wm_rstmdl look after the structures recorded for a token.
 */
#include <cstring>
#include <functional>
#include <initializer_list>
#include <unordered_map>

#include "display/dsplist.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/wm.h"
#include "model/hooks.h"
#include "model/mdtab.h"
#include "model/scopekey.h"
#include "tavrin.h"

// Merge of a pending request's code (row) with a new one (column); -1 drops both.
const int32_t wm_mergetab[5][5] = {
    {0, 1, 2, 3, 4}, {0, 1, -1, 1, 1}, {0, 3, 2, 2, 2}, {0, 3, 2, 3, 3}, {0, 1, 2, 4, 4}};

namespace {

// The pending request of each (token, routine). A request is appended only when no pending
// request of its token and routine exists (every cell of codes 1-4 merges or drops), so
// there is at most one, and it is the first the merge walk would find.
struct PendKey {
  // The window is not part of the key: two windows showing a token through the same routine share
  // one request, and the routine runs once for both.
  int32_t token;
  WM_DPFN dp;
  bool operator==(const PendKey& o) const { return token == o.token && dp == o.dp; }
};
struct PendHash {
  std::size_t operator()(const PendKey& k) const {
    return std::hash<int32_t>()(k.token) ^
           (std::hash<const void*>()(reinterpret_cast<const void*>(k.dp)) << 1);
  }
};
std::unordered_map<PendKey, DP_REQ*, PendHash>& pending() {
  // Built on first use, so it does not depend on the order in which globals are initialised.
  static std::unordered_map<PendKey, DP_REQ*, PendHash> m;
  return m;
}

MDLINFO* find_model(WDO_REC* w, int32_t token, WM_DPFN dp) {
  for (SLLQEL* e = w->models.head; e != nullptr; e = e->next) {
    auto* m = reinterpret_cast<MDLINFO*>(e);
    if (m->token == token && m->dp == dp) return m;
  }
  return nullptr;
}

void queue_one(WDO_REC* w, int32_t wdoid, int32_t token, WM_DPFN dp, int32_t code,
               int32_t& status);

// A request for one token of a window: with no routine, one per record of that token with its
// own routine. The token is taken as it is, so a record whose token is 0 is reached without
// fanning out over every record again.
void queue_token(WDO_REC* w, int32_t wdoid, int32_t token, WM_DPFN dp, int32_t code,
                 int32_t& status) {
  // With a routine given, the caller learns whether the record exists. Without one the status is 0
  // even if no record matches.
  if (dp != nullptr) {
    queue_one(w, wdoid, token, dp, code, status);
    return;
  }
  for (SLLQEL* q = w->models.head; q != nullptr; q = q->next) {
    auto* m = reinterpret_cast<MDLINFO*>(q);
    int32_t st = 0;
    if (m->token == token) queue_one(w, wdoid, token, m->dp, code, st);
  }
  status = 0;
}

void dprq(int32_t wdoid, int32_t token, WM_DPFN dp, int32_t code, int32_t& status) {
  // Window 0 stands for all windows. Pool ids start at 1, so the inner calls do not fan out again.
  if (wdoid == 0) {
    for (DLLQEL* e = wmca.wdoq.fwd; e != nullptr; e = e->fwd) {
      int32_t st = 0;
      dprq(e->id, token, dp, code, st);
    }
    status = 0;
    return;
  }
  WDO_REC* w = wm_findwdo(wdoid);
  if (w == nullptr) {
    status = 3;
    return;
  }
  if (token == 0) {
    for (SLLQEL* q = w->models.head; q != nullptr; q = q->next) {
      auto* m = reinterpret_cast<MDLINFO*>(q);
      int32_t st = 0;
      // A token held by two records is queued twice when dp is null. This does no harm, as merging
      // a code with itself gives the same code.
      queue_token(w, wdoid, m->token, dp, code, st);
    }
    status = 0;
    return;
  }
  queue_token(w, wdoid, token, dp, code, status);
}

// One request for the window's record (token, routine), merged with a pending one.
void queue_one(WDO_REC* w, int32_t wdoid, int32_t token, WM_DPFN dp, int32_t code,
               int32_t& status) {
  // A hidden window ignores redraws (3) and reports success; the other codes still go through.
  if (w->wdo_vsby == 0 && code == 3) {
    status = 0;
    return;
  }
  MDLINFO* m = find_model(w, token, dp);
  if (m == nullptr) {
    status = 3;
    return;
  }
  status = 0;
  auto it = pending().find(PendKey{token, m->dp});
  if (it != pending().end()) {
    DP_REQ* p = it->second;
    // A pending 1 met by a 2 gives -1: what was never drawn need not be erased. A pending 2 met by
    // a 1 gives 3, erase and redraw.
    const int32_t v = wm_mergetab[p->code][code];
    if (v < 0) {
      pending().erase(it);
      SLLREMEL(&wmca.dpq, &p->hdr);
      gi_freep(p);
      return;
    }
    if (v > 0) {
      // The request keeps its place in the queue; only its code changes.
      p->code = v;
      return;
    }
  }
  auto* r = static_cast<DP_REQ*>(gi_getclrp(1, static_cast<int32_t>(sizeof(DP_REQ))));
  if (r == nullptr) {
    status = 5;
    return;
  }
  SLLINITEL(&r->hdr);
  r->hdr.id = wdoid;
  std::memcpy(r->insig, "DP_REQ\0", 8);
  r->token = token;
  r->dp = m->dp;  // the record's routine, never the caller's word
  r->code = code;
  SLLAPPEND(&wmca.dpq, &r->hdr);
  // Without this entry the next request for the same pair would be appended a second time instead
  // of merged.
  pending()[PendKey{token, r->dp}] = r;
}

}  // namespace

// A null routine, or a pointer to a null one, addresses the token's records whatever their
// routine. With a null status nothing is queued.
extern "C" TAVRIN_API void wmdprq(int32_t* wdo, int32_t* token, TAVRIN_DPFN* routine, int32_t* code,
                                  int32_t* status) {
  if (status == nullptr) return;
  // The code indexes the merge table: refuse anything outside 1-4 before any look-up.
  if (wdo == nullptr || token == nullptr || code == nullptr || *code < 1 || *code > 4) {
    *status = 3;
    return;
  }
  if (!wm_ready()) {
    *status = 4;
    return;
  }
  dprq(*wdo, *token, routine != nullptr ? *routine : nullptr, *code, *status);
}

extern "C" TAVRIN_API void wmupd(int32_t* status) {
  if (!wm_ready()) {
    if (status != nullptr) *status = 4;
    return;
  }
  if (wmca.dpq.head != nullptr) gi_deferupd(0, 0);
  // The head is read afresh on each turn, so requests queued by a draw routine are run in this
  // same call.
  while (wmca.dpq.head != nullptr) {
    auto* r = reinterpret_cast<DP_REQ*>(SLLREMHD(&wmca.dpq));
    // Removed from the index before the routine is called; otherwise a request it raises would
    // merge into a freed record.
    pending().erase(PendKey{r->token, r->dp});
    // Copied out because the record is freed before the call, and the routine gets pointers to
    // these locals.
    int32_t token = r->token, code = r->code;
    WM_DPFN dp = r->dp;
    gi_freep(r);
    if (dp != nullptr) dp(&token, &code);
  }
  if (status != nullptr) *status = 0;
}

// Frees the requests without running them. The final clear also drops index entries whose blocks
// wm_start has cut off from the queue.
void wm_droppending() {
  while (wmca.dpq.head != nullptr) {
    auto* r = reinterpret_cast<DP_REQ*>(SLLREMHD(&wmca.dpq));
    pending().erase(PendKey{r->token, r->dp});
    gi_freep(r);
  }
  pending().clear();
}

void DPINIT() {
  if (dspca.init == 1) return;
  std::memset(dspca.insig, 0, sizeof dspca.insig);
  std::memcpy(dspca.insig, "DSPCA", 5);
  auto* q = static_cast<SLLQUE*>(gi_getmemp(static_cast<int32_t>(sizeof(SLLQUE))));
  // init is still unset here, so a later call tries again.
  if (q == nullptr) return;
  SLLINITQ(q);
  dspca.dlist = q;
  dspca.vsdisp = 0;
  dspca.init = 1;
  int32_t st = 0;
  md_hookadd(6, DPREQHND, st);
}

void gi_deferupd(const int32_t& /*a*/, const int32_t& /*b*/) {
  // Acts only in state 2 and leaves state 0, so repeated calls do nothing more.
  if (phstat.immupd != 2) return;
  phstat.immupd = 0;
  gi_setdus(phstat.wkid, 4, 0);
}

void DPREQHND(const int32_t& c1, int32_t* a1, const int32_t& /*c2*/, int32_t* /*a2*/,
              const int32_t& /*c3*/, int32_t* /*a3*/) {
  if (c1 < 1 || a1 == nullptr) return;
  const int32_t handle = a1[0];
  int32_t ids[WM_MAXWDO], nwdo = 0, st = 0;
  WMLSTWDO(WM_MAXWDO, nwdo, ids, st);
  // Erase requests go out and run first, then draw requests are queued and left for the next
  // wmupd. Queued together they would merge into a single 3.
  for (int32_t code : {2, 1}) {
    for (int32_t k = 0; k < nwdo; ++k) {
      int32_t tokens[64];
      WM_DPFN dps[64], pps[64];
      for (int32_t start = 1;; start += 64) {
        // Preset because WMQMDLRC leaves count alone on an error; 0 then ends the paging.
        int32_t count = 0;
        WMQMDLRC(ids[k], start, 64, count, tokens, dps, pps, st);
        for (int32_t j = 0; j < count; ++j) {
          ELEM_REF owner{0, 0};
          ctx_keyworker(tokens[j], owner);
          if (owner.hdl != 0 && md_same(owner.hdl, handle) != 0) {
            int32_t id = ids[k], c = code;
            wmdprq(&id, &tokens[j], &dps[j], &c, &st);
          }
        }
        // A short page is the last one. 130 records come as 64, 64 and 2; 128 end with an empty
        // third page.
        if (count < 64) break;
      }
    }
    if (code == 2) wmupd(&st);
  }
}

void WMQMDLRC(const int32_t& wdoid, const int32_t& start, const int32_t& max, int32_t& count,
              int32_t* tokens, WM_DPFN* dps, WM_DPFN* pps, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  WDO_REC* w = wm_findwdo(wdoid);
  if (w == nullptr) {
    status = 3;
    return;
  }
  int32_t pos = 0, n = 0;
  status = 0;
  for (SLLQEL* q = w->models.head; q != nullptr; q = q->next) {
    // Positions count from 1. With five records, start 3 and max 2 return records 3 and 4 with
    // status 1, meaning more follow.
    if (++pos < start) continue;
    if (n >= max) {
      status = 1;
      break;
    }
    auto* m = reinterpret_cast<MDLINFO*>(q);
    tokens[n] = m->token;
    dps[n] = m->dp;
    pps[n] = m->pp;
    ++n;
  }
  count = n;
}

void wm_qmdlwdo(const int32_t& token, const int32_t& max, int32_t& count, int32_t* ids,
                int32_t& status) {
  WMQMDLWD(token, nullptr, max, count, ids, status);
}

void DPGETLST(const int32_t& token, const int32_t& max, const int32_t& start, int32_t* strids,
              int32_t* tags, int32_t& count, int32_t& status) {
  DP_LSTENT* e = dp_findent(token);
  if (e == nullptr) {
    status = 2;
    return;
  }
  if (start < 1 || start > e->npairs) {
    count = 0;
    status = 1;
    return;
  }
  const int32_t left = e->npairs - start + 1;
  // A negative max counts as 0, and a large one is cut to the pairs that are left.
  count = max < left ? (max < 0 ? 0 : max) : left;
  for (int32_t k = 0; k < count; ++k) {
    // Pairs lie flat, structure id then tag: the second pair is at indices 2 and 3.
    strids[k] = e->pairs[2 * (start - 1 + k)];
    tags[k] = e->pairs[2 * (start - 1 + k) + 1];
  }
  status = 0;
}

void DPDELLST(const int32_t& token, const int32_t& strid, int32_t& status) {
  DP_LSTENT* e = dp_findent(token);
  status = 2;
  if (e == nullptr) return;
  for (int32_t k = 0; k < e->npairs; ++k) {
    if (e->pairs[2 * k] != strid) continue;
    if (e->npairs == 1) {
      // The entry goes with its last pair, so none is left behind empty.
      dp_dropent(e);
    } else {
      // Closes the gap over overlapping memory. With four pairs and k = 1, two pairs (four
      // integers) move from index 4 to index 2.
      std::memmove(&e->pairs[2 * k], &e->pairs[2 * k + 2],
                   static_cast<std::size_t>(e->npairs - k - 1) * 2 * sizeof(int32_t));
      --e->npairs;
    }
    status = 0;
    return;
  }
}

void DPGETALL(const int32_t& max, const int32_t& start, int32_t* tokens, int32_t* strids,
              int32_t* tags, int32_t& count, int32_t& status) {
  count = 0;
  status = 1;
  if (dspca.dlist == nullptr || start < 1) return;
  int32_t pos = 0;
  for (SLLQEL* q = dspca.dlist->head; q != nullptr; q = q->next) {
    auto* e = reinterpret_cast<DP_LSTENT*>(q);
    for (int32_t k = 0; k < e->npairs; ++k) {
      // pos counts pairs across all entries, so start can fall in the middle of a token's list.
      if (++pos < start) continue;
      status = 0;
      if (count >= max) return;
      tokens[count] = e->hdr.id;
      strids[count] = e->pairs[2 * k];
      tags[count] = e->pairs[2 * k + 1];
      ++count;
    }
  }
}

void wm_rstmdl(const int32_t& mode, int32_t& status) {
  if (mode != 1) {
    status = 1;
    return;
  }
  gi_deferupd(0, 0);
  status = 0;
  int32_t st = 0;
  if (phstat.ses_multi == 0 || phstat.ses_nslots < 2) {
    for (;;) {
      int32_t tok = 0, sid = 0, tag = 0, n = 0;
      // Always asks for the first pair; deleting it below brings the next one to the front until
      // the list is empty.
      DPGETALL(1, 1, &tok, &sid, &tag, n, st);
      if (n == 0) return;
      gi_rstst(sid, 0);
      DPDELLST(tok, sid, st);
    }
  }
  const int32_t wdo = phstat.ses_curwdo;
  // Every pass removes at least one model record; the bound guards a window that keeps one.
  for (int32_t guard = 0; guard < 1 << 20; ++guard) {
    int32_t tokens[4], n = 0;
    WM_DPFN dps[4], pps[4];
    WMQMDLRC(wdo, 1, 4, n, tokens, dps, pps, st);
    if (n == 0) return;
    for (int32_t k = 0; k < n; ++k) {
      int32_t shown = 0, ids[2];
      // Counted before the record is removed, while this window is still included. Two ids are
      // enough to tell "only here" from "elsewhere too".
      wm_qmdlwdo(tokens[k], 2, shown, ids, st);
      WMRMVMDL(wdo, tokens[k], dps[k], st);
      // The token's structures are reset only if no other window shows it; otherwise just this
      // window's record goes.
      if (shown < 2) {
        for (;;) {
          int32_t sid = 0, tag = 0, c = 0;
          DPGETLST(tokens[k], 1, 1, &sid, &tag, c, st);
          if (c == 0) break;
          gi_rstst(sid, 0);
          DPDELLST(tokens[k], sid, st);
        }
        // Leaves the batch, and the next pass reads the remaining records again from the start.
        break;
      }
    }
  }
}
