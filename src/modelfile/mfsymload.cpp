// Symbol model loading.
#include "modelfile/mfsymload.h"

#include <cstring>
#include <string>

#include "datamgmt/pending_dmomfl.h"
#include "model/create.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "model/symref.h"
#include "modelfile/mfhdr.h"
#include "modelfile/mfload.h"
#include "modelfile/mfmember.h"
#include "modelfile/mfsymtab.h"

namespace {

std::string trimmed(const char* t, size_t n) {
  std::string s;
  for (size_t i = 0; t != nullptr && i < n && t[i] != '\0'; ++i) s.push_back(t[i]);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

void sym_loadmember(const int32_t& flags, const int32_t& handle, const int32_t& /*ignored*/,
                    const int32_t& number, int32_t& status) {
  int32_t slot = 0;
  MF_MEMBERINFO info{};
  MF_HDR hdr{};
  mf_openmember(1, 1, number, slot, info, hdr, status);
  if (status != 0) {
    if ((flags & MF_LUNTITLED) != 0) mf_loadname(flags, handle, "symtab");
    return;
  }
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
  // pending: the font-spacing file of a font member (flag 8192) is not read yet.
}

void mf_symtab(const int32_t& code, const int32_t& slot, const int32_t& kind, const int32_t& index,
               int32_t& status) {
  sym_loadmember(code, slot, kind, index, status);
}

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
  int32_t fslot = 0, ftype = 0;
  MF_HDR hdr{};
  dmomfl(g.c_str(), s.c_str(), n.c_str(), fslot, hdr, ftype, status);
  int32_t target = slot;
  int32_t result = 0;
  if (status == 0 && ftype == 2) {
    if ((code & MF_LNOSET) != 0) result = 81;
    if ((code & MF_LSET) != 0) target = 1;
  }
  if (status != 0) {
    if ((code & MF_LUNTITLED) != 0) {
      char field[21];
      std::memset(field, 0, sizeof field);
      std::memcpy(field, n.data(), n.size() < 20 ? n.size() : 20);
      mf_loadname(code, slot, field);
    }
    return;
  }
  mf_load(code, target, n.c_str(), fslot, hdr, status);
  // pending: the members of a model set (flag 8, root subtype 1) and the modified flags of
  // the set are not handled yet.
  if (status == 0) status = result;
}
