// Symbol references.
#include "model/symref.h"

#include <cstring>
#include <string>

#include "datamgmt/dmca.h"
#include "tavrin.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/filter.h"
#include "model/mdrec.h"
#include "model/mdref.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/usecount.h"
#include "modelfile/symbols/mfsymload.h"
#include "modelfile/symbols/mfsymmerge.h"
#include "modelfile/symbols/mfsymstub.h"
#include "modelfile/symbols/mfsymtab.h"
#include "regen/update.h"

SYM_STATE sym_state{0, -1, 0};

namespace {

EL_SYMSOURCE g_source = el_symstdsource;
// -99 means that no filter has been built yet; md_symrefreshall builds it for the first model that
// needs one and keeps the handle for later runs.
int32_t g_instfilter = -99;

ELEM_REF desig(int32_t h) {
  ELEM_REF dt{0, 0};
  int32_t st = 0;
  md_rootent(h, 2, dt, st);
  if (st != 0) dt.off = 0;
  return dt;
}

int32_t nvalues(const ELEM_REF& e) {
  int32_t t = 0, s = 0, d = 0, n = 0;
  el_gethdr(e, t, s, d, n);
  return n;
}

int32_t ext_of(const int32_t* r) {
  return (static_cast<uint32_t>(r[1]) & SYM_EXTERNAL) != 0 ? 1 : 0;
}
int32_t idx_of(const int32_t* r) {
  return static_cast<int32_t>(static_cast<uint32_t>(r[1]) & 0xFFFFFFu);
}
bool has(const int32_t* r, uint32_t bit) {
  return (static_cast<uint32_t>(r[1]) & bit) != 0;
}

// Group, subgroup and name of entry `index` of a model's symbol table.
bool symtab_names(int32_t h, int32_t index, char* g, char* s, char* n) {
  ELEM_REF tbl{0, 0}, r{0, 0};
  int32_t st = 0;
  md_rootent(h, 13, tbl, st);
  if (st != 0 || tbl.off == 0) return false;
  el_getcomp(tbl, index, r, st);
  if (st != 0 || r.off == 0) return false;
  el_getmdlname(r, g, s, n, st);
  return st == 0;
}

// Walks the models of the current context's scope.
template <typename F>
void each_model(F&& f) {
  // Starts with handle 0 and feeds each handle back to ctx_nextmdl to get the next one. The
  // callback returns false to stop, and the fixed bound ends the walk even if the handles never
  // run out.
  int32_t m = 0, next = 0;
  for (int32_t k = 0; k < 256 * MD_PAGES && ctx_nextmdl(m, next) != 0; ++k) {
    m = next;
    if (!f(m)) break;
  }
}

// The first element of an element's relation list (header word 8).
ELEM_REF first_related(const ELEM_REF& e) {
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  if (h == nullptr || h[EH_REL] < 1 || h[EH_REL] >= rec[MR_DATAEND]) return ELEM_REF{0, 0};
  // Word 0 of the block is its length and the references start at word 2. The end is summed in 64
  // bits, so a huge length cannot wrap round and pass the test.
  const int32_t* b = md_datw(rec, h[EH_REL]);
  if (b[0] < 2 || static_cast<int64_t>(h[EH_REL]) + b[0] > rec[MR_DATAEND]) return ELEM_REF{0, 0};
  for (int32_t k = 2; k < b[0]; ++k)
    if (b[k] != 0) return ELEM_REF{e.hdl, b[k]};
  return ELEM_REF{0, 0};
}

}  // namespace

void el_symstart() {
  sym_state = SYM_STATE{0, -1, 0};
  g_instfilter = -99;
}

void el_symsetsource(EL_SYMSOURCE fn) {
  g_source = fn != nullptr ? fn : el_symstdsource;
}

// A null pointer counts as an empty name, and an empty name passes, because group and subgroup may
// be blank; el_symstdsource tests the symbol name for that itself. Two dots are refused anywhere,
// so "a..b" fails, and "C:part" fails because its second character is a colon.
bool el_symnameok(const char* name) {
  std::string s(name == nullptr ? "" : name);
  if (s.find('/') != std::string::npos || s.find('\\') != std::string::npos ||
      s.find("..") != std::string::npos)
    return false;
  if (s.size() >= 2 && s[1] == ':') return false;
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

void el_symstdsource(const int32_t& external, const int32_t& index, const char* group,
                     const char* subgroup, const char* name, const int32_t& slot, int32_t& status) {
  if (external == 0) {
    mf_symtab(0, slot, 2, index, status);
    return;
  }
  if (!el_symnameok(group) || !el_symnameok(subgroup) || !el_symnameok(name) || name[0] == '\0') {
    status = 1;
    return;
  }
  if (group[0] == '\0' && subgroup[0] == '\0') {
    // A model of the library root, opened by name with the root as its directory.
    char field[21] = {};
    // field has 21 zeroed bytes and at most 20 are copied, so it stays terminated; a longer name
    // is cut to 20 characters.
    std::strncpy(field, name, 20);
    int32_t flags = 0x8000, handle = slot;
    rdmfil(&flags, &handle, field, dm_root(), &status);
  } else
    mf_symfile(0, slot, group, subgroup, name, status);
}

int32_t el_symgetmode() {
  return sym_state.mode;
}
void el_symsetmode(const int32_t& mode) {
  sym_state.mode = mode;
}

// Cache, walk state and slot 201 are emptied together: a cache entry that outlived the slot would
// make el_symsrc hand out a source that is gone. The resolve mode is kept.
void el_symreset() {
  sym_state.cacheext = 0;
  sym_state.cacheidx = -1;
  mf_symwalkreset();
  int32_t st = 0;
  if (md_recaddr(MD_SLOT_SYMSRC) != 0) md_close(MD_SLOT_SYMSRC, st);
}

// Matches one entry of a model with the master list. Only the copy r is changed, so the caller
// must write it back; the index in word 1 stays the model's own.
void el_symfindref(const int32_t& handle, int32_t* r, int32_t& status) {
  status = 0;
  int32_t index = idx_of(r), ext = ext_of(r);
  if (ext != 0) {
    char g[15], s[15], n[21];
    if (!symtab_names(handle, index, g, s, n)) {
      status = 1;  // the entry names no readable model reference
      return;
    }
    // An external index counts in its own model's symbol table. The source is therefore looked up
    // by its names in the alias model's table and added when absent, so index 2 here may become 5
    // there. In the alias model itself the index already fits.
    if (md_same(handle, MD_SLOT_ALIAS) == 0) {
      int32_t pos = 0, st = 0;
      mf_symtabfind(MD_SLOT_ALIAS, g, s, n, pos, st);
      if (st != 0) mf_symtabadd(MD_SLOT_ALIAS, g, s, n, pos, st);
      if (st != 0) {
        status = st == -1 ? -1 : 1;
        return;
      }
      index = pos;
    }
  }
  int32_t pos = 0, st = 0;
  int32_t b30 = has(r, SYM_VIEWS) ? 1 : 0;
  mf_symfind(MD_SLOT_ALIAS, ext, b30, index, r[2], pos, st);
  if (st == 0) {
    int32_t w[2] = {};
    el_getints(desig(MD_SLOT_ALIAS), 2, pos, w);
    r[0] = w[0];
    if ((static_cast<uint32_t>(w[1]) & SYM_REFRESH) != 0)
      r[1] = static_cast<int32_t>(static_cast<uint32_t>(r[1]) | SYM_REFRESH);
  } else if (st == 201) {
    // Status 201 means that the master list lacks the entry. Adding it leaves r[0] as it was; the
    // offset reaches the model in a later scan, once el_symresolve has loaded the definition.
    mf_symadd(MD_SLOT_ALIAS, ext, b30, index, r[2], pos, st);
    if (st != 0) status = st == -1 ? -1 : 1;
  }
}

void md_symscan(int32_t& status) {
  status = 0;
  each_model([&](int32_t m) {
    ELEM_REF dt = desig(m);
    if (dt.off == 0) return true;
    int32_t n = nvalues(dt);
    // Words 0 to 11, the first three entries, are passed over; md_initxform fills their offsets.
    // Only whole entries are taken: with 18 words, p = 12 is handled and p = 16 is not.
    for (int32_t p = 12; p + 3 < n; p += 4) {
      int32_t r[4];
      el_getints(dt, 4, p, r);
      int32_t st = 0;
      el_symfindref(m, r, st);
      dt = desig(m);  // the table may have moved when the master list grew
      el_putints(dt, 2, p, r);
      // The first error is kept while the scan goes on. Only -1 ends it for all models, and it
      // replaces an earlier error.
      if (st != 0 && status == 0) status = st;
      if (st == -1) {
        status = -1;
        return false;
      }
      n = nvalues(dt);
    }
    return true;
  });
}

// Makes slot 201 hold the source of r and returns that slot whatever the status. r must be a
// master entry, because an external index is looked up in the alias model's table. A cache hit
// returns at once without reading.
int32_t el_symsrc(const int32_t* r, int32_t& status) {
  status = 0;
  int32_t ext = ext_of(r), index = idx_of(r);
  if (sym_state.cacheidx == index && sym_state.cacheext == ext) return MD_SLOT_SYMSRC;
  sym_state.cacheext = ext;
  sym_state.cacheidx = index;
  mf_symwalkreset();
  char g[15] = {}, s[15] = {}, n[21] = {};
  // The cache names a source only while slot 201 holds it: a failed load leaves it empty,
  // so the next entry of that source is not built from an empty slot.
  int32_t st = 0;
  if (md_recaddr(MD_SLOT_SYMSRC) != 0) md_close(MD_SLOT_SYMSRC, st);
  if (ext != 0 && !symtab_names(MD_SLOT_ALIAS, index, g, s, n)) {
    status = 1;
  } else {
    g_source(ext, index, g, s, n, MD_SLOT_SYMSRC, status);
  }
  if (status != 0) {
    sym_state.cacheext = 0;
    sym_state.cacheidx = -1;
    return MD_SLOT_SYMSRC;
  }
  if (ext == 0) return MD_SLOT_SYMSRC;
  if (el_getsubtype(ELEM_REF{MD_SLOT_SYMSRC, 1}) == 1) {
    if (r[2] == 1 || has(r, SYM_VIEWS))
      status = 12;
    else
      mf_symload(1, MD_SLOT_SYMSRC, status);
  }
  return MD_SLOT_SYMSRC;
}

// Makes a substitute when a definition cannot be loaded. r[0] changes only if an element came out
// of it, so otherwise the entry keeps the offset it had.
void el_symsubst(int32_t* r, ELEM_REF& ref, int32_t& status) {
  ref = ELEM_REF{0, 0};
  if (!has(r, SYM_VIEWS)) {
    if (ext_of(r) == 0)
      mf_symstub(r[2], idx_of(r), ref, status);
    else
      mf_symstubx(r[2], idx_of(r), ref, status);
  } else {
    mf_openrefs(MD_SLOT_ALIAS, r[2], ref, status);
  }
  if (status == 0 && ref.off != 0) r[0] = ref.off;
}

// Builds the definition of one master entry in the alias model and puts its offset in r[0];
// storing r in the table is left to the caller. The mode is 0 during the work. If it was set
// before, el_symresolve runs at the end for entries that are still open; it clears the mode
// itself, so its own calls to this function go no deeper.
void el_symdefload(int32_t* r, int32_t& status) {
  int32_t saved = md_curhdl();
  int32_t mode = sym_state.mode;
  sym_state.mode = 0;
  ELEM_REF made{0, 0};
  int32_t st = 0;
  el_symsrc(r, st);
  bool ok = st == 0;
  if (!ok) {
    el_symsubst(r, made, status);
  } else if (!has(r, SYM_VIEWS)) {
    if (r[2] == 0) {
      // el_create_std is given no model, so the alias model has to be current here;
      // md_select(saved) restores the caller's choice at the end.
      md_select(MD_SLOT_ALIAS);
      int32_t pos = 0;
      el_create_std(made, pos, status);
      if (status == 0) mf_symopen(211, MD_SLOT_SYMSRC, made, status);
    } else {
      ELEM_REF list{0, 0}, src{0, 0};
      md_rootent(MD_SLOT_SYMSRC, 1, list, st);
      if (st == 0) el_getcomp(list, r[2], src, st);
      if (st == 0 && src.off != 0 && mf_symwalk(src) == 0) {
        mf_openunits(86, src, MD_SLOT_ALIAS, made, status);
        // Status 11 from mf_openunits is taken as success, so the element it made is kept.
        if (status == 11) status = 0;
        if (status == 0 && el_getsubtype(src) == 1)
          r[1] = static_cast<int32_t>(static_cast<uint32_t>(r[1]) | SYM_REFRESH);
      } else {
        el_symsubst(r, made, status);
      }
    }
  } else {
    ELEM_REF src{0, 0};
    if (r[2] == 0) {
      ELEM_REF base{0, 0}, deflt{0, 0}, active{0, 0}, set{0, 0}, partner{0, 0}, sub2{0, 0};
      int32_t flag = 0, v = 0, v3 = 0;
      md_getfiltrecs(MD_SLOT_SYMSRC, base, deflt, active, set, flag, partner, v, sub2, v3, st);
      // Element number 0 of a view entry stands for the source's active record, or for the default
      // one when none is active.
      src = st == 0 ? (active.off != 0 ? active : deflt) : ELEM_REF{0, 0};
    } else {
      mf_openrefs(MD_SLOT_SYMSRC, r[2], src, st);
      if (st != 0) src.off = 0;
    }
    if (src.off != 0)
      mf_openviews(86, src, MD_SLOT_ALIAS, made, status);
    else
      el_symsubst(r, made, status);
  }
  if (status == 0 && made.off != 0) r[0] = made.off;
  sym_state.mode = mode;
  md_select(saved);
  // The outcome goes to st, so trouble with other entries does not change the status reported for
  // this one.
  if (status == 0 && mode != 0) el_symresolve(st);
}

// Works source by source, because slot 201 holds one model at a time. With open entries from
// sources A, B and A, the first pass loads A, handles the first and third and defers the second;
// el_symreset then empties the slot and the next pass loads B.
void el_symresolve(int32_t& status) {
  status = 0;
  int32_t mode = sym_state.mode;
  sym_state.mode = 0;
  ELEM_REF dt = desig(MD_SLOT_ALIAS);
  // Every pass resolves the entries of one source; the count of entries bounds the passes.
  int32_t passes = dt.off == 0 ? 0 : nvalues(dt) / 4 + 2;
  for (int32_t pass = 0; pass < passes; ++pass) {
    bool deferred = false;
    int32_t n = nvalues(desig(MD_SLOT_ALIAS));
    for (int32_t p = 12; p + 3 < n && status != -1; p += 4) {
      int32_t r[4];
      el_getints(desig(MD_SLOT_ALIAS), 4, p, r);
      if (r[0] != 0) continue;
      if (sym_state.cacheidx != -1 &&
          !(sym_state.cacheext == ext_of(r) && sym_state.cacheidx == idx_of(r))) {
        deferred = true;
        continue;
      }
      int32_t st = 0;
      el_symdefload(r, st);
      el_putints(desig(MD_SLOT_ALIAS), 4, p, r);
      if (st == -1) status = -1;
      n = nvalues(desig(MD_SLOT_ALIAS));
    }
    if (!deferred || status == -1) break;
    el_symreset();
  }
  sym_state.mode = mode;
}

// Two scans are needed: the first adds missing entries to the master list, and the second copies
// the offsets found by el_symresolve back into the models. In mode 0 only the first one runs.
void md_symresolve(int32_t& status) {
  status = 0;
  md_symscan(status);
  if (sym_state.mode == 0 || status != 0) return;
  el_symresolve(status);
  md_symscan(status);
  if (status == -1) return;
  md_symrefreshall(status);
}

// Fills slot 201 from a model already held in a user slot, so that the next el_symsrc for this
// source finds it in the cache. Without a match the status stays 0 and the source is left to the
// normal reader.
void el_symload(const int32_t* ref, int32_t& status) {
  status = 0;
  uint32_t w1 = static_cast<uint32_t>(ref[1]);
  if (md_ctl.ovmode == 0 || (w1 & SYM_EXTERNAL) == 0) return;
  int32_t index = static_cast<int32_t>(w1 & 0xFFFFFFu);
  if (sym_state.cacheidx == index && sym_state.cacheext == 1) return;
  int32_t saved = md_curhdl();
  char g[15], s[15], n[21];
  if (symtab_names(MD_SLOT_ALIAS, index, g, s, n)) {
    int32_t pos = 0, st = 0;
    md_findref(MD_SLOT_OVERLAY, g, s, n, pos, st);
    if (st == 0 && pos >= 1 && pos <= MD_USERSLOTS && md_recaddr(pos) != 0) {
      md_copymodel(pos, MD_SLOT_SYMSRC, status);
      if (status == 0) {
        sym_state.cacheext = 1;
        sym_state.cacheidx = index;
        mf_symwalkreset();
      }
    }
  }
  md_select(saved);
}

void el_symrefresh(const ELEM_REF& inst, int32_t& status) {
  status = 0;
  int32_t entry = 0;
  el_reftarget(inst, entry, status);
  if (status != 0 || entry < 1) return;
  ELEM_REF dt = desig(inst.hdl);
  // Entry numbers start at 1: entry 4 gives word 12, the first word that the scans handle.
  int32_t p = 4 * (entry - 1);
  if (dt.off == 0 || p + 3 >= nvalues(dt)) {
    status = 1;
    return;
  }
  int32_t r[4];
  el_getints(dt, 4, p, r);
  int32_t isub = el_getsubtype(inst);
  ELEM_REF rel = first_related(inst);
  if (!has(r, SYM_REFRESH)) {
    if (isub == 10 && rel.off != 0) mf_symrefresh(rel, status);
    return;
  }
  ELEM_REF def{0, 0};
  mf_symdef(inst, def, status);
  if (status != 0) return;
  int32_t dsub = el_getsubtype(def);
  if (dsub == 1) {
    if (isub != 10) {
      mf_symupd2(inst, status);
      if (status == 0) mf_symupd(inst, status);
    } else if (rel.off != 0) {
      mf_symrefresh(rel, status);
    }
  } else if (dsub == 2 && isub == 10) {
    if (rel.off == 0) return;
    int32_t t = 0, comps = 0, groups = 0;
    el_getmembers(rel, t, comps, groups);
    for (int32_t i = 1; i < comps; ++i) {
      ELEM_REF m{0, 0};
      el_getrefs(rel, 1, i, &m);
      if (m.off == 0) continue;
      el_setattrs(0, m);
      el_setbit27(1, m);
    }
  } else {
    // Also reached for a definition of sub-type 2 when the instance is not of sub-type 10.
    // Clearing the flag in the table sends later instances of this entry down the short path
    // above.
    r[1] = static_cast<int32_t>(static_cast<uint32_t>(r[1]) & ~SYM_REFRESH);
    el_putints(dt, 1, p + 1, r + 1);
    if (isub == 10 && rel.off != 0) mf_symrefresh(rel, status);
  }
}

void md_symrefreshall(int32_t& status) {
  status = 0;
  each_model([&](int32_t m) {
    ELEM_REF dt = desig(m);
    bool wanted = false;
    int32_t n = dt.off == 0 ? 0 : nvalues(dt);
    for (int32_t p = 12; p + 3 < n && !wanted; p += 4) {
      int32_t w1 = 0;
      el_getints(dt, 1, p + 1, &w1);
      wanted = (static_cast<uint32_t>(w1) & SYM_REFRESH) != 0;
    }
    if (wanted) {
      // The stored handle is checked as well, since the filter may no longer exist; a new one is
      // then built.
      if (g_instfilter == -99 || el_fltget(g_instfilter) == nullptr) {
        int32_t h = -1, st = 0;
        el_fltnew(h, st);
        const int32_t types[1] = {2002}, subs[1] = {-1};
        if (st == 0) el_flttype(h, 1, 1, types, subs, st);
        g_instfilter = st == 0 ? h : -99;
      }
      if (g_instfilter != -99) {
        const int32_t kinds[2] = {4, 0};
        int32_t st = 0;
        const int32_t depth = ctx_stack.top;
        ctx_push(0, kinds, static_cast<int32_t>(0xFFFF0201u), m, g_instfilter, st);
        if (st == 0) {
          int32_t count = 0;
          // The count is taken before the first refresh, so elements added by refreshing cannot
          // keep the walk going. A failed instance does not stop the others.
          ctx_nth(0x7FFFFFFF, count);
          ELEM_REF pr{0, 0}, nx{0, 0};
          for (int32_t k = 0; k < count && ctx_next(pr, nx) != 0; ++k) {
            int32_t s2 = 0;
            el_symrefresh(nx, s2);
            pr = nx;
          }
        }
        int32_t s3 = 0;
        ctx_popto(depth, s3);
      }
    }
    int32_t um = 4;
    update(&um);
    return true;
  });
}

// Words 0, 4 and 8 take the first three values of the alias model's root entry 1, or 0 if these
// cannot be had. Later entries get offset 0, which marks them unresolved; their flags, element
// numbers and use counts stay.
void md_initxform(const int32_t& handle) {
  ELEM_REF dt = desig(handle);
  if (dt.off == 0) return;
  ELEM_REF seed{0, 0};
  int32_t st = 0;
  md_rootent(MD_SLOT_ALIAS, 1, seed, st);
  int32_t v[3] = {0, 0, 0};
  if (st == 0 && seed.off != 0 && nvalues(seed) >= 3) el_getints(seed, 3, 0, v);
  int32_t n = nvalues(dt);
  for (int32_t k = 0; k < 3 && 4 * k < n; ++k) el_putints(dt, 1, 4 * k, v + k);
  const int32_t zero = 0;
  for (int32_t p = 12; p < n; p += 4) el_putints(dt, 1, p, &zero);
}
