// Symbol instances and model references.
#include "regen/pasym.h"

#include <cstring>

#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdref.h"
#include "model/root.h"
#include "model/symref.h"
#include "model/usecount.h"
#include "modelfile/mfstore.h"
#include "modelfile/symbols/mfsymtab.h"
#include "tavrin.h"

namespace {

// The instance of the entry: type 2002 of the subtype, the placement and the entry number.
void make_instance(int32_t subtype, int32_t entry, const double* place, ELEM_REF& inst,
                   int32_t& status) {
  const int32_t desc[8] = {2002, subtype, 1, 0, 0, 0, 0, 0};
  const double v[6] = {place[0], place[1], place[2], place[3], place[4], 0.0};
  int32_t id = 0;
  el_newrec(desc, 6, v, id, inst, status);
  if (status != 0) {
    inst = ELEM_REF{0, 0};
    return;
  }
  el_putints(inst, 1, 5, &entry);
  el_unreftarget(inst, 1);
}

}  // namespace

void el_syminst(const int32_t& mode, const char* group, const char* subgroup, const char* name,
                const double* place, ELEM_REF& inst, int32_t& status) {
  inst = ELEM_REF{0, 0};
  // The names come from model content and name a model to be loaded.
  if (!pa_modelnameok(group, subgroup, name)) {
    status = 3;
    return;
  }
  int32_t vk = 0, view[2] = {0, 0};
  getvdt(&vk, view);
  int32_t mark1 = 0;
  mf_kindbit(1, mark1);
  if (vk != 2) {
    int32_t mark18 = 0;
    mf_kindbit(18, mark18);
    const bool shortnames = mode == 0 && std::strlen(group) < 5 && std::strlen(subgroup) < 7;
    if (mark18 != 0 || (mark1 != 0 && !shortnames)) {
      status = 3;
      return;
    }
  }
  const int32_t h = md_curhdl();
  int32_t entry = 0;
  pa_extentry(h, group, subgroup, name, mode, mark1, entry, status);
  if (status != 0) return;
  pa_symcomplete(h, entry, true);
  make_instance(20, entry, place, inst, status);
  if (status != 0) return;
  ELEM_REF def{0, 0};
  mf_symdef(inst, def, status);
  if (status == 0 && def.off != 0 && el_getsubtype(def) == 2) status = 1;
}

void pa_symload(const int32_t& mode, const char* group, const char* subgroup, const char* name,
                const double* place, ELEM_REF& inst, int32_t& status) {
  el_syminst(mode, group, subgroup, name, place, inst, status);
}

void el_syminst2(const int32_t& subtype, const int32_t& mdl, const int32_t& mode,
                 const double* place, ELEM_REF& inst, int32_t& status) {
  inst = ELEM_REF{0, 0};
  if (subtype != 0 && subtype != 1 && subtype != 10) {
    status = 12;
    return;
  }
  const int32_t h = md_curhdl();
  int32_t entry = 0, st = 0;
  el_symentfind(h, 0, 0, mdl, mode, entry, st);
  if (st == 201) el_symentadd(h, 0, 0, mdl, mode, entry, st);
  if (st != 0 || entry == 0) {
    status = st != 0 ? st : 1;
    return;
  }
  const bool resolving = el_symgetmode() != 0;
  if (resolving) pa_symcomplete(h, entry, false);
  make_instance(subtype, entry, place, inst, status);
  if (status != 0) return;
  ELEM_REF def{0, 0};
  mf_symdef(inst, def, status);
  if (status == 201) {
    if (!resolving) status = 0;
    return;
  }
  if (status != 0) return;
  const int32_t ds = el_getsubtype(def);
  if (ds == 2) {
    status = 1;
  } else if (ds == 1 && subtype == 0) {
    el_symrefresh(inst, st);
    if (st < 0) status = st;
  }
}

void pa_symload2(const int32_t& subtype, const int32_t& table, const int32_t& number,
                 const double* place, ELEM_REF& inst, int32_t& status) {
  el_syminst2(subtype, number, table, place, inst, status);
}

void el_getmdlref(const ELEM_REF& elem, int32_t& word, char* group, char* subgroup, char* name,
                  double* place, int32_t& status) {
  int32_t t = 0, s = 0;
  if (elem.off > 0 && el_hdrc(elem) != nullptr) el_gettypes(elem, t, s);
  if (t != 2002 || s != 20) {
    status = 12;
    return;
  }
  el_getpts(elem, 5, 0, place);
  pa_refnames(elem, word, group, subgroup, name, status);
}

void pa_get2002(const ELEM_REF& elem, int32_t& word, char* group, char* subgroup, char* name,
                double* place, int32_t& status) {
  el_getmdlref(elem, word, group, subgroup, name, place, status);
}

bool pa_modelnameok(const char* group, const char* subgroup, const char* name) {
  auto ok = [](const char* t, std::size_t room) {
    return t != nullptr && std::strlen(t) <= room && el_symnameok(t);
  };
  return ok(group, MDREF_GROUPLEN) && ok(subgroup, MDREF_GROUPLEN) && ok(name, MDREF_NAMELEN);
}

void pa_symcomplete(const int32_t& h, const int32_t& entry, const bool& load) {
  ELEM_REF dt{h, 0};
  int32_t st = 0;
  md_rootent(h, 2, dt, st);
  if (st != 0 || dt.off == 0 || entry < 1 || 4 * entry > el_datlen(dt)) return;
  int32_t w[4] = {};
  el_getints(dt, 4, 4 * (entry - 1), w);
  el_symfindref(h, w, st);
  if (w[0] == 0 && el_symgetmode() != 0) {
    if (load) el_symload(w, st);
    el_symresolve(st);
    el_symfindref(h, w, st);
  }
  // The table may have moved while the alias model's list grew.
  md_rootent(h, 2, dt, st);
  if (st == 0 && dt.off != 0) el_putints(dt, 2, 4 * (entry - 1), w);
}

void pa_refnames(const ELEM_REF& elem, int32_t& key, char* group, char* subgroup, char* name,
                 int32_t& status) {
  int32_t entry = 0;
  el_reftarget(elem, entry, status);
  if (status != 0) return;
  ELEM_REF dt{elem.hdl, 0}, list{elem.hdl, 0}, r{0, 0};
  md_rootent(elem.hdl, 2, dt, status);
  if (status != 0 || dt.off == 0 || 4 * entry > el_datlen(dt)) {
    status = 12;
    return;
  }
  int32_t w[4] = {};
  el_getints(dt, 4, 4 * (entry - 1), w);
  key = w[2];
  md_rootent(elem.hdl, 13, list, status);
  if (status != 0 || list.off == 0) {
    status = status != 0 ? status : 601;
    return;
  }
  el_getcomp(list, static_cast<int32_t>(static_cast<uint32_t>(w[1]) & 0xFFFFFFu), r, status);
  if (status != 0 || r.off == 0) {
    status = status != 0 ? status : 201;
    return;
  }
  el_getmdlname(r, group, subgroup, name, status);
}

void pa_extentry(const int32_t& h, const char* group, const char* subgroup, const char* name,
                 const int32_t& key, const int32_t& refuse, int32_t& entry, int32_t& status) {
  entry = 0;
  int32_t pos = 0, st = 0;
  el_mreffind(h, group, subgroup, name, pos, st);
  if (st == 0) {
    el_symentfind(h, 1, 0, pos, key, entry, st);
  } else {
    el_mrefadd(h, group, subgroup, name, pos, st);
    if (st != 0) {
      status = st;
      return;
    }
    if (pos > 1000 && refuse != 0) {
      status = refuse;
      return;
    }
    st = 201;
  }
  if (st == 201) el_symentadd(h, 1, 0, pos, key, entry, st);
  status = st != 0 ? st : entry == 0 ? 1 : 0;
}
