#include "datatran/import/pending_edcomplist.h"

std::vector<ED_COMPLISTCALL> ed_complistcalls;

void ed_complist(const int32_t& count, const ELEM_REF* refs, const int32_t& subtype,
                 const int32_t& setno, const int32_t& mode, const int32_t& namelen,
                 const TEXT16* name, ELEM_REF& set, int32_t& status) {
  ED_COMPLISTCALL c{count, count > 0 && refs ? refs[0] : ELEM_REF{0, 0}, subtype, setno, mode, {}};
  for (int32_t i = 0; name != nullptr && i < namelen; ++i) c.name.push_back(name[i].value());
  // The record is for tests; a long import keeps its first calls only.
  if (ed_complistcalls.size() < 10000) ed_complistcalls.push_back(std::move(c));
  set = ELEM_REF{0, 0};
  status = 0;
}
