// Symbol model loading.
#include "modelfile/symbols/mfsymload.h"

#include "modelfile/sets/mfmodset.h"

#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "model/create.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "model/symref.h"
#include "modelfile/mfhdr.h"
#include "modelfile/io/mfload.h"
#include "modelfile/symbols/mfmember.h"
#include "modelfile/sets/mfmodset.h"
#include "modelfile/symbols/mfsymhelp.h"
#include "modelfile/symbols/mfsymmerge.h"
#include "modelfile/symbols/mfsymtab.h"
#include "annotation/txtattr.h"
#include "annotation/txtquery.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdref.h"
#include "model/propblk.h"
#include "model/sellist.h"

namespace {

// Copies at most n characters, stopping at a terminating zero, then drops trailing blanks, so "AB
// " gives "AB" and a null pointer gives an empty string. Leading blanks stay.
std::string trimmed(const char* t, size_t n) {
  std::string s;
  for (size_t i = 0; t != nullptr && i < n && t[i] != '\0'; ++i) s.push_back(t[i]);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

// Opens the member by number, reads it under the name found in the library, and for a font member
// (type 4) adds the optional main record and spacing table. Status is settled by the open or the
// read; the font steps report into locals and do not change it.
void sym_loadmember(const int32_t& flags, const int32_t& handle, const int32_t& /*ignored*/,
                    const int32_t& number, int32_t& status) {
  int32_t slot = 0;
  MF_MEMBERINFO info{};
  MF_HDR hdr{};
  mf_openmember(1, 1, number, slot, info, hdr, status);
  if (status != 0) {
    // The empty model stands in for the member, but status keeps the error of the open, so the
    // caller still learns that nothing was read.
    if ((flags & MF_LUNTITLED) != 0) mf_loadname(flags, handle, "symtab");
    return;
  }
  // The name field has 21 bytes; ending it here bounds the string passed to mf_load.
  info.name[20] = '\0';
  mf_load(flags, handle, info.name, slot, hdr, status);
  if (status != 0 || info.type != 4) return;
  if ((flags & SYM_LFONTREC) != 0) {
    const int32_t saved = md_curhdl();
    md_select(handle);
    int32_t n = 1, st = 0;
    ELEM_REF main{0, 0};
    md_mdlbyno(n, main, st);
    if (st == 0 && main.off != 0 && sym_contentchk(main) == -1) {
      // The second view is switched to the main record so that the new record lands in it, and is
      // switched off again straight after.
      md_setauxview(1, main);
      const int32_t desc[8] = {1, 0, 1, 0, 0, 0, 0, 0};
      const double v[2] = {0.0, 0.0};
      int32_t id = 0;
      ELEM_REF r{0, 0};
      el_newrec(desc, 2, v, id, r, st);
      md_setauxview(0, main);
    }
    md_select(saved);
  }
  if ((flags & SYM_LFONTSPACE) != 0) {
    // A font whose spacing file is missing or has the wrong size still loads with status 0, and
    // FSPACE_TAB then keeps its former words.
    int32_t st = 0;
    mf_fspaceget(number, st);
  }
}

void mf_symtab(const int32_t& code, const int32_t& slot, const int32_t& kind, const int32_t& index,
               int32_t& status) {
  sym_loadmember(code, slot, kind, index, status);
}

namespace {
// The reader of a set's members: the directory is the set's group, the name its subgroup.
void read_set_member(const int32_t& flags, const int32_t& slot, const char* group,
                     const char* subgroup, const char* member, int32_t& status) {
  mf_symfile(flags, slot, group, subgroup, member, status);
}
}  // namespace

// Trims and checks the three names, opens the file, reads it into the target slot, and under flag
// 8 goes on to the members of a model set through mf_loadref and read_set_member.
void mf_symfile(const int32_t& code, const int32_t& slot, const char* group, const char* subgroup,
                const char* name, int32_t& status) {
  const std::string g = trimmed(group, 14), s = trimmed(subgroup, 14), n = trimmed(name, 20);
  // Names come from model-reference elements of loaded files: the store's check first,
  // then the checked join of data management.
  if (!el_symnameok(g.c_str()) || !el_symnameok(s.c_str()) || !el_symnameok(n.c_str()) ||
      n.empty()) {
    status = 1;
    return;
  }
  int32_t fslot = 0, ftype = 0, unused = 0;
  MF_HDR hdr{};
  mf_symdir(1, code, g.c_str(), s.c_str(), n.c_str(), fslot, unused, hdr, ftype, status);
  int32_t target = slot;
  // The 81 is held back until the read is done: the file is still loaded, and a read error takes
  // precedence over it.
  int32_t result = 0;
  if (status == 0 && ftype == 2) {
    if ((code & MF_LNOSET) != 0) result = 81;
    if ((code & MF_LSET) != 0) target = 1;
  }
  if (status != 0) {
    if ((code & MF_LUNTITLED) != 0) {
      char field[21];
      std::memset(field, 0, sizeof field);
      // At most 20 bytes go into the zeroed 21-byte field, so it stays terminated.
      std::memcpy(field, n.data(), n.size() < 20 ? n.size() : 20);
      mf_loadname(code, slot, field);
    }
    return;
  }
  mf_load(code, target, n.c_str(), fslot, hdr, status);
  // A model set read under flag 8 into the caller's slot 0: its members are read from the
  // same group and subgroup around the overlay model, and may not be sets themselves.
  const int32_t h = target == 0 ? 1 : target;
  if (status == 0 && (code & 8) != 0 && slot == 0 && el_getsubtype(ELEM_REF{h, 1}) == 1) {
    // With 8 cleared, the call that read_set_member makes back into mf_symfile cannot enter this
    // block again, and MF_LNOSET makes a member that is itself a set come back with 81.
    const int32_t mflags = (code & ~(1 | 8 | 16 | 128)) | MF_LNOSET;
    mf_loadref(read_set_member, mflags, h, g.c_str(), s.c_str(), n.c_str(), status);
    if (status == 0) {
      int32_t mode = 2, zero = 0, v = 0, st = 0;
      upwasm(&mode, &zero, &v, &st);
    }
  }
  if (status == 0) status = result;
}

namespace {
// True while sym_loadrefs runs; guards the one slot SYM_REFSLOT against a nested call.
bool g_loadrefs = false;
}

void sym_loadrefs(const int32_t& mode, const int32_t& model, const int32_t& /*ignored1*/,
                  const int32_t& /*ignored2*/, int32_t& status) {
  status = 0;
  // Resolving the copied model's own references may come back here; slot 216 is in use
  // then, so the nested call refuses instead of overwriting it.
  if (g_loadrefs) {
    status = 12;
    return;
  }
  g_loadrefs = true;
  const int32_t saved = md_curhdl();
  // Offset 0 means that no definition is given: sym_mergeviews then finds or makes a view in the
  // current model by name. A failed lookup of the current list falls back to this too.
  ELEM_REF def{model, 0};
  if (mode != 0) {
    int32_t kind = 0, st = 0;
    md_curlist(model, kind, def, st);
    if (st != 0) def = ELEM_REF{model, 0};
  }
  ELEM_REF list{0, 0}, e3{0, 0};
  int32_t st = 0;
  md_rootent(model, 16, list, st);
  if (st != 0) list.off = 0;
  md_rootent(model, 3, e3, st);
  if (st != 0) e3.off = 0;
  const double zero = 0.0;
  if (e3.off != 0) el_putsub_v(e3, 12, 0, 6, 2, &zero, st);
  // At most one pass over the list's words as it stood at the start.
  const int32_t n0 = list.off != 0 ? el_datlen(list) : 0;
  // Word 0 is not taken as a reference: with four words, k runs over 1, 2 and 3. The list is
  // looked up again in each round, because the merge of the round before has added elements to
  // this same model.
  for (int32_t k = 1; k < n0 && status == 0; ++k) {
    md_rootent(model, 16, list, st);
    if (st != 0 || list.off == 0 || k >= el_datlen(list)) break;
    int32_t w = 0;
    el_getints(list, 1, k, &w);
    if (w == 0) continue;
    const ELEM_REF r{model, w};
    // Words that lead to no element, or to one whose display state is 0, are passed over.
    if (el_hdrw(r) == nullptr || el_getdisp(r) == 0) continue;
    // The sizes are the field widths that mf_symfile trims to (14, 14 and 20) plus a terminator.
    char g[15] = {}, s[15] = {}, nm[21] = {};
    el_getmdlname(r, g, s, nm, st);
    if (st != 0 || nm[0] == '\0' || nm[0] == ' ') continue;
    mf_symfile(6, SYM_REFSLOT, g, s, nm, st);
    if (st == -1) {
      status = 82;
      break;
    }
    // Any other failure drops this one reference and the loop goes on, so a missing library model
    // does not stop the rest.
    if (st != 0) continue;
    int32_t flags = 211;
    if (mode == 0) {
      double v = 0.0;
      dim_getcomp(SYM_REFSLOT, v, st);
      flags = v != 0.0 ? 233 : 147;
      if (v != 0.0) {
        md_select(SYM_REFSLOT);
        md_symresolve(st);
      }
    }
    // With def at offset 0 sym_mergeviews copies into the current model, and the branch above may
    // have left SYM_REFSLOT selected.
    md_select(model);
    sym_mergeviews(flags, SYM_REFSLOT, def, st);
    int32_t cs = 0;
    // Closed in every round that merged, since the next reference is read into the same slot.
    md_close(SYM_REFSLOT, cs);
    if (st == -1) status = 82;
  }
  if (e3.off != 0) {
    // Fetched afresh, because merges into the model have run since the first lookup.
    md_rootent(model, 3, e3, st);
    if (st == 0 && e3.off != 0) el_putsub_v(e3, 12, 0, 6, 2, &zero, st);
  }
  // After a failure the list and the root subtype stay as they were; the references are removed
  // only once the loop has ended with status 0.
  if (status == 0) {
    md_rootent(model, 16, list, st);
    if (st == 0 && list.off != 0) {
      el_delete(list, st);
      // The root no longer names the deleted list.
      const int32_t zero = 0;
      const ELEM_REF root{model, 1};
      if (el_datlen(root) > 16) el_putwords(root, 1, 16, &zero);
    }
    el_setsubtype(0, ELEM_REF{model, 1});
    md_select(model);
    md_symresolve(st);
    if (st == -1) status = 83;
  }
  // Once the guard is set, every path ends here, which is why the loop leaves by break. A return
  // in between would make later calls fail with 12 and leave another model selected.
  md_select(saved);
  g_loadrefs = false;
}

void mf_symload(const int32_t& mode, const int32_t& model, int32_t& status) {
  sym_loadrefs(mode, model, 0, 0, status);
}

namespace {
std::set<std::pair<int32_t, int32_t>> g_walked;  // (model record, element) taken this pass
}  // namespace

// The key holds the address of the model's record instead of its handle, so two handles of one
// record count as the same source. The first call for an element inserts the key and gives 0, a
// second gives 1.
int32_t mf_symwalk(const ELEM_REF& e) {
  const int32_t* rec = md_recptr(e.hdl);
  int32_t key = rec == nullptr ? 0 : static_cast<int32_t>(arena_addr(rec));
  return g_walked.insert({key, e.off}).second ? 0 : 1;
}

void mf_symwalkreset() {
  // Marks last until this call; a pass begun without it finds the elements of the previous pass
  // already taken.
  g_walked.clear();
}
