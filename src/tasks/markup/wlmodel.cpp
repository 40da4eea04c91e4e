// The markup model: new, open, show, hide, close, and the root entries it takes over.
#include "tasks/markup/wlmodel.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datamgmt/dmlist.h"
#include "datatran/dtsubent.h"
#include "datatran/import/dtfullname.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdref.h"
#include "model/mdtab.h"
#include "model/root.h"
#include "model/sellist.h"
#include "modelfile/symbols/mfmember.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/sets/mfwarm.h"
#include "session/evreq.h"
#include "tasks/vwref.h"
#include "tasks/markup/wlinput.h"
#include "tasks/markup/wlmodes.h"
#include "tasks/markup/wlpanel.h"
#include "tasks/markup/wlqueue.h"
#include "tavrin.h"
#include "winlib/winlib.h"

namespace {

constexpr int32_t kFields = 24;    // the name fields of a model name
constexpr int32_t kNameLen = 40;   // a model's name field
constexpr int32_t kPathLen = 256;  // a directory or a chosen path
constexpr int32_t kStoredName = 90;  // a model's stored name with its terminator
constexpr int32_t kOpenKind = 137;
constexpr int32_t kReadFlags = 6;  // by path
constexpr int32_t kNoFile = 527;   // the read's status for a model file that does not exist

void clear_found() {
  wl_opts.found[0] = wl_opts.found[1] = 0;
}

// The name fields of a name (zero-terminated); blanks when it has none.
void fields_of(const char* name, char* fields) {
  std::memset(fields, ' ', kFields);
  int32_t st = 0;
  dt_symfile(1, name, fields, st);
}

// The name fields of a model's stored name; false when the slot holds no model.
bool model_fields(int32_t handle, char* fields) {
  char name[kNameLen + 1];
  int32_t st = 0;
  mf_mdlname(handle, name, st, kNameLen);
  if (st != 0) return false;
  name[kNameLen] = '\0';
  std::size_t n = kNameLen;
  while (n > 0 && name[n - 1] == ' ') --n;
  name[n] = '\0';
  fields_of(name, fields);
  return true;
}

void show_fields() {
  if (wl_state.loaded == 0) return;
  wl_field(2, 600001, wl_opts.dispchoice);
  wl_field(4, 600002, wl_opts.closechoice);
}

void notify(int32_t code) {
  winlib_call(1, {&code});
}

// The group item emptied: the model in slot 217 is another one now.
void clear_group() {
  int32_t pos = 0, st = 0;
  wl_groupitem(pos);
  if (pos <= 0) return;
  wl_select(pos, st);
  if (st == 0) wl_qfreeall(st);
}

void set_loaded() {
  wl_state.loaded = 1;
  wm_setmdlflg(1);
}

// The header of the drawing's type-2000 element reached from the current view: its packed
// attribute word cleared.
void clear_viewattrs() {
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  if (ref[1] == 0) return;
  ELEM_REF found{0, 0};
  mf_find2000(ELEM_REF{ref[0], ref[1]}, found);
  if (found.off != 0) el_setattrs(0, found);
}

bool is_markup(const ELEM_REF& e) {
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  switch (type) {
    case 1002:
    case 21:
      return sub == 0;
    case 3025:
      return sub == 0 || sub == 1;
    case 2010:
    case 2011:
    case 2000:
    case 3006:
      return true;
    default:
      return false;
  }
}

}  // namespace

void wl_nameshow() {
  char name[kNameLen];
  int32_t st = 0;
  mf_mdlname(WL_MARKUP, name, st, kNameLen);
  if (st != 0) std::memset(name, ' ', kNameLen);
  wl_msgtext(4, 600055, 1, name, kNameLen);
}

void wl_new(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state) {
  wl_nameshow();
  for (;;) {
    wl_msgline(2, 600002);
    wl_input("00101100", cls, o1, o2, o3, o4);
    wl_prmtlines(3);
    if (cls != 3) {
      state = 2;
      return;
    }
    char name[kPathLen];
    int32_t st = 0;
    wl_getname(name, st);
    if (st == 531) {
      st = 1;
      std::memset(name, ' ', kPathLen - 1);
      name[kPathLen - 1] = '\0';
    } else {
      wl_newmdl(name, st);
    }
    switch (st) {
      case 0:
        show_fields();
        wl_set.grouprec = 1;
        wl_msgline(1, 600058);
        wl_nameshow();
        clear_found();
        break;
      case 1:
        wl_msgline(3, 600091);
        break;
      case 2:
        wl_msgline(3, 600090);
        break;
      case 9:
        // The creation failed for another reason than the name.
        wl_msgline(3, 600068);
        break;
      default:
        break;
    }
  }
}

void wl_getname(char* name, int32_t& status) {
  status = 0;
  std::memset(name, 0, kPathLen);
  char keyed[81];
  int32_t len = 0;
  ev_getkeytext(len, keyed, 80);
  keyed[80] = '\0';
  len = std::clamp(len, 0, 80);
  keyed[len] = '\0';
  if (len == 0) {
    status = 531;
    return;
  }
  char composed[kFields];
  int32_t st = 0;
  dt_symtbpath(keyed, composed, st, len, kFields);
  if (st != 0) {
    status = 2;
    return;
  }
  int32_t n = kFields;
  while (n > 0 && composed[n - 1] == ' ') --n;
  if (n > 20) {
    n = 20;
    status = 802;
  }
  std::memcpy(name, composed, static_cast<std::size_t>(n));
  name[n] = '\0';
  if (n == 0) status = 531;
}

void wl_newmdl(const char* name, int32_t& status) {
  const bool was = wl_state.loaded != 0;
  if (was) wl_show(2);
  wl_mknew(name, status);
  int32_t st = 0;
  if (status == 0) {
    wl_warmname(st);
    wl_show(1);
  } else if (was) {
    wl_show(1);
  }
}

void wl_mknew(const char* name, int32_t& status) {
  status = 0;
  char model[kNameLen + 1];
  std::memset(model, ' ', kNameLen);
  model[kNameLen] = '\0';
  const std::size_t given = strnlen(name, kPathLen);
  if (given > 0 && name[0] == ',') {
    char deflt[kFields];
    std::memset(deflt, ' ', kFields);
    if (wl_state.loaded != 0) {
      std::memcpy(deflt, wl_state.mdlname, kFields);
    } else {
      int32_t mode = 0, h = 1;
      gtovmd(&mode);
      if (mode != 0) getmdl(&h);
      model_fields(h, deflt);
    }
    int32_t st = 0;
    dt_symfile(2, name, deflt, st);
    char full[kNameLen];
    if (st == 0) dm_mdlname(deflt, full, st);
    if (st != 0) {
      status = 9;
      return;
    }
    std::size_t n = strnlen(full, kNameLen);
    std::memcpy(model, full, n);
  } else {
    std::memcpy(model, name, std::min<std::size_t>(given, kNameLen));
  }
  std::size_t n = kNameLen;
  while (n > 0 && model[n - 1] == ' ') --n;
  model[n] = '\0';
  int32_t st = 0;
  wl_namechk(model, st);
  if (st != 0) {
    status = 2;
    return;
  }
  char slotname[21];
  std::memset(slotname, ' ', 20);
  std::memcpy(slotname, model, std::min<std::size_t>(n, 20));
  slotname[20] = '\0';
  // The slot is filled anew: no element of an earlier markup model is remembered.
  clear_found();
  wl_readmdl(slotname, WL_MARKUP, wl_saved.dpflag, st);
  if (st != 0) {
    status = st == 2 ? 1 : 9;
    return;
  }
  clear_group();
  char fields[kFields];
  fields_of(model, fields);
  std::memcpy(wl_state.mdlname, fields, kFields);
  set_loaded();
  status = 0;
}

void wl_namechk(const char* name, int32_t& status) {
  status = 0;
  char want[kFields];
  fields_of(name, want);
  char have[kFields];
  int32_t mode = 0;
  gtovmd(&mode);
  if (mode == 0) {
    if (model_fields(1, have) && std::memcmp(have, want, kFields) == 0) status = 2;
    return;
  }
  const int32_t count = qtpmdl();
  for (int32_t h = 0; h <= count; ++h) {
    if (md_recptr(h) != nullptr && model_fields(h, have) && std::memcmp(have, want, kFields) == 0) {
      status = 2;
      return;
    }
    // The model list's entry of the same number: the model it refers to by name.
    ELEM_REF e{0, 0};
    md_listent(h, e);
    if (e.off == 0) continue;
    int32_t entry[16] = {0};
    char sub[21] = {}, text28[28] = {};
    int32_t st = 0;
    dt_getsubent(e, entry, sub, text28, st, 20);
    if (st != 0) continue;
    char composed[kFields];
    std::size_t sn = 20;
    while (sn > 0 && (sub[sn - 1] == ' ' || sub[sn - 1] == '\0')) --sn;
    if (sn == 0) continue;
    dt_symtbpath(sub, composed, st, static_cast<int32_t>(sn), kFields);
    if (st == 0 && std::memcmp(composed, want, kFields) == 0) {
      status = 2;
      return;
    }
  }
}

void wl_readmdl(const char* name, const int32_t& model, const int32_t& dpflag, int32_t& status) {
  // The drawing start of the model-file subsystem: an empty model with its starting records
  // and main view, which the writer accepts.
  char z[21];
  std::memcpy(z, name, 20);
  std::size_t n = 20;
  while (n > 0 && (z[n - 1] == ' ' || z[n - 1] == '\0')) --n;
  z[n] = '\0';
  mf_readdrw(model, dpflag, z, status);
  if (status != 0) return;
  clear_viewattrs();
  int32_t st = 0;
  wl_attach(st);
}

void wl_open(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state) {
  (void)cls, (void)o1, (void)o2, (void)o3, (void)o4;
  wl_nameshow();
  int32_t h = 0;
  getmdl(&h);
  char dir[kPathLen + 1], name[kStoredName];
  std::memset(dir, ' ', kPathLen);
  std::memset(name, ' ', sizeof name);
  gtpath(&h, dir);
  gtcslt(&h, name);
  dir[kPathLen] = '\0';
  name[kNameLen] = '\0';  // the dialog's name field: 40 characters
  int32_t hwnd = 0, two = 2;
  uwndhnd(&two, &hwnd);
  char path[kPathLen + 1];
  std::memset(path, ' ', kPathLen);
  path[kPathLen] = '\0';
  int32_t code = kOpenKind, size = kPathLen - 1, spare = 0;
  state = 1;
  winlib_call(2, {&code, &hwnd, dir, name, &size, path, &spare, &state});
  if (state != 0) return;
  std::size_t n = strnlen(path, kPathLen);
  while (n > 0 && path[n - 1] == ' ') --n;
  const std::string file(path, n);
  char pdir[kPathLen + 1] = {}, pname[kPathLen + 1] = {};
  pth2nm(file.c_str(), pdir, pname, &state);
  notify(1);
  const bool parked = wl_state.loaded != 0;
  int32_t st = 0;
  if (parked) {
    wl_show(2);
    md_moveslot(WL_MARKUP, WL_PARKED, st);
  }
  // Slot 217 is filled or emptied below: no element of the earlier model is remembered.
  clear_found();
  char mname[21];
  std::memset(mname, ' ', 20);
  mname[20] = '\0';
  int32_t flags = kReadFlags, slot = WL_MARKUP;
  if (file.empty()) {
    state = 531;
  } else {
    rdmfil(&flags, &slot, mname, file.c_str(), &state);
    if (state == 0) wl_chkmdl(WL_MARKUP, state);
  }
  if (state == 0) {
    if (parked) md_close(WL_PARKED, st);
    // The group named the elements of the model that was in slot 217.
    clear_group();
    clear_viewattrs();
    wl_attach(st);
    char fields[kFields];
    if (model_fields(WL_MARKUP, fields)) std::memcpy(wl_state.mdlname, fields, kFields);
    // The model's directory is the file's, so that a save writes the file it came from.
    const std::size_t slash = file.rfind('/');
    if (slash != std::string::npos) {
      int32_t m = WL_MARKUP;
      stpath(&m, file.substr(0, slash == 0 ? 1 : slash).c_str());
    }
    set_loaded();
  } else {
    switch (state) {
      case 8:
        wl_msgline(3, 600084);
        break;
      case 4:
      case kNoFile:  // the file chosen is not there
        wl_msgline(3, 600080);
        break;
      case 1:
        wl_msgline(3, 600081);
        break;
      case 5:
        wl_msgline(3, 600082);
        break;
      default:
        break;
    }
    if (parked) {
      md_moveslot(WL_PARKED, WL_MARKUP, st);
    } else {
      md_close(WL_MARKUP, st);
    }
  }
  if (wl_state.loaded != 0) {
    wl_show(1);
    wl_nameshow();
  }
  notify(0);
}

void wl_chkmdl(const int32_t& model, int32_t& status) {
  status = 8;
  ELEM_REF root{model, 1};
  int32_t type = 0, sub = 0;
  el_gettypes(root, type, sub);
  if (sub == 1) return;
  for (int32_t k = 17; k <= 20; ++k) {
    ELEM_REF e{0, 0};
    int32_t st = 0;
    md_rootent(model, k, e, st);
    if (st == 0 && e.off != 0) return;
  }
  // The walk is over the current model: the model checked is made current for it.
  const int32_t saved = md_curhdl();
  md_select(model);
  const int32_t kinds[6] = {1, 2, 3, 4, 5, 0};
  const int32_t depth = ctx_stack.top;
  int32_t st = 0;
  ctx_push(0, kinds, static_cast<int32_t>(0xFFFF0201u), 0, -99, st);
  if (st != 0 || ctx_stack.top == depth) {
    ctx_popto(depth, st);
    md_select(saved);
    return;
  }
  ELEM_REF r{0, 0};
  ctx_nextrel(ELEM_REF{0, 0}, r);
  ELEM_REF second{0, 0};
  if (ctx_nextrel(r, second) != 0 && second.off != 0) {
    ctx_popto(depth, st);
    md_select(saved);
    return;
  }
  // Each step yields a further element: the walk ends within the model's element count.
  const int32_t* rec = md_recptr(model);
  const int32_t bound = rec != nullptr ? rec[MR_ELEMEND] : 0;
  ELEM_REF p{0, 0}, e{0, 0};
  bool ok = true;
  for (int32_t guard = 0; guard <= bound && ctx_next(p, e) != 0; ++guard) {
    if (!is_markup(e)) {
      ok = false;
      break;
    }
    p = e;
  }
  ctx_popto(depth, st);
  md_select(saved);
  if (ok) status = 0;
}

void wl_show(const int32_t& k) {
  int32_t st = 0;
  if (k == 1 && wl_state.shown != 1) {
    wl_setmember(1, WL_MARKUP, st);
    wl_state.shown = 1;
    wl_opts.dispchoice = 1;
  } else if (k == 2 && wl_state.shown != 2) {
    wl_setmember(0, WL_MARKUP, st);
    wl_state.shown = 2;
    wl_opts.dispchoice = 2;
  }
}

void wl_setmember(const int32_t& mode, const int32_t& model, int32_t& status) {
  status = 0;
  int32_t h = model;
  if (h == 0) getmdl(&h);
  int32_t count = 0, ids[WM_MAXWDO] = {0};
  if (mode == 0 || mode == 1) {
    int32_t three = 3;
    qrycfg(&three, &count, ids);
  }
  int32_t flag = 0;
  switch (mode) {
    case 0: {
      md_setflag(2, h, flag);
      // Every reference to one of the model's elements leaves the reference list; each
      // step removes one, so the walk ends within the list's length.
      int32_t n = 0;
      sel_count(n);
      for (int32_t guard = 0; guard <= n; ++guard) {
        ELEM_REF e{0, 0};
        sel_nextinmdl(ELEM_REF{h, 0}, e);
        if (e.off == 0) break;
        sel_remove(e);
      }
      vw_unshowmdl(0, h, count, ids, status);
      break;
    }
    case 1:
      flag = 1;
      md_setflag(2, h, flag);
      wm_walkmdl(0, h, count, ids, status);
      break;
    case 2: {
      int32_t token = 0, code = 3, wdo = 0;
      TAVRIN_DPFN none = nullptr;
      wmdprq(&wdo, &token, &none, &code, &status);
      return;
    }
    case 3:
      flag = 1;
      md_setflag(2, h, flag);
      break;
    default:
      status = 2;
      return;
  }
  md_setvisflag(h);
}

void wl_close(int32_t& status) {
  wl_show(2);
  wl_ovlfree(WL_MARKUP, status);
}

void wl_ovlfree(const int32_t& model, int32_t& status) {
  md_close(model, status);
  if (status == 8 || status == 9) {
    status += 3;
    return;
  }
  if (model == WL_MARKUP) clear_found();
  std::memset(wl_state.mdlname, ' ', sizeof wl_state.mdlname);
  wl_state.loaded = 0;
  wm_setmdlflg(0);
  status = 0;
}

void wl_attach(int32_t& status) {
  status = 0;
  int32_t mode = 0;
  gtovmd(&mode);
  const int32_t source = mode != 0 ? 227 : wl_saved.model;
  int32_t st = 0;
  for (int32_t k : {6, 5, 9}) wl_linkent(k, source, WL_MARKUP, st);
}

void wl_linkent(const int32_t& k, const int32_t& source, const int32_t& target, int32_t& status) {
  status = 2;
  if (k != 4 && k != 5 && k != 6 && k != 9 && k != 11) return;
  if (k == 5 || k == 9 || k == 11) {
    int32_t ps = 0, pt = 0;
    md_getflag88r(source, ps);
    md_getflag88r(target, pt);
    if (ps != pt) return;
  }
  ELEM_REF src{0, 0};
  int32_t st = 0;
  md_rootent(source, k, src, st);
  if (st != 0 || src.off == 0) {
    status = 201;
    return;
  }
  // The length word of a model read from a file is not trusted: the block must lie inside
  // the data in use.
  int32_t* srec = nullptr;
  int32_t* sh = el_hdrw(src, &srec);
  int32_t* blk = el_datablk(src);
  if (sh == nullptr || blk == nullptr) return;
  const int64_t n = static_cast<int64_t>(blk[0]) - 2;
  if (n < 0 || static_cast<int64_t>(sh[EH_DATA]) + blk[0] > srec[MR_DATAEND]) return;
  const int32_t words = static_cast<int32_t>(n);
  ELEM_REF dst{0, 0};
  md_rootent(target, k, dst, st);
  if (st != 0 || dst.off == 0) {
    if (k != 4 && k != 11) return;
    const int32_t saved = md_curhdl();
    md_select(target);
    int32_t tmpl[11];
    std::memcpy(tmpl, sh, sizeof tmpl);
    el_createraw(tmpl, words, dst, st);
    if (st == 0) {
      int32_t pt = 0;
      md_getflag88r(target, pt);
      if (pt != 0) el_setdouble(el_isdouble(src), dst);
      el_addmember(ELEM_REF{target, 1}, k + 1, dst, st);
    }
    md_select(saved);
    if (st != 0) {
      status = st;
      return;
    }
  } else {
    el_datresize(0, dst, words, st);
    if (st != 0) {
      status = st;
      return;
    }
  }
  // The source block again: the resize may have moved the data of either model.
  std::vector<int32_t> copy(static_cast<std::size_t>(words) + 1);
  el_getwords(src, words, 0, copy.data());
  el_putwords(dst, words, 0, copy.data());
  status = 0;
}

void wl_warmname(int32_t& status) {
  status = 0;
  if (ws_wrmflag() == 0) return;
  const std::string dir = ws_wrmdir();
  if (dir.empty()) return;
  ws_wrmclean(dir.c_str());
  ws_wrmcount(0);
  ws_wrmsave(dir.c_str(), status);
}
