/*
 * Moves an element and the members below it to another view of the same model, and cuts relations
 * to elements that are not in that view. ed_delcomp walks the members with its own stack, and
 * move_one relinks each element and then cuts those relations. No element is deleted by the code
 * here.
 */
#include "tasks/eddelcomp.h"

#include <set>
#include <vector>

#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "modelfile/mfstore.h"

namespace {

// Bound of the member walk: a member list that loops back is walked once.
constexpr std::size_t kMaxMoved = 1u << 16;

bool is_view(const ELEM_REF& v) {
  if (v.off == 0 || !el_reflive(v)) return false;
  const int32_t t = el_gettype(v);
  return t == 20600 || t == 20601;
}

// The elements in e's relation list (header word 8).
std::vector<ELEM_REF> relations(const ELEM_REF& e) {
  std::vector<ELEM_REF> out;
  const int32_t* rec = md_recptr(e.hdl);
  const int32_t* h = el_hdrc(e);
  if (rec == nullptr || h == nullptr) return out;
  const int32_t off = h[EH_REL];
  if (off < 1 || off >= rec[MR_DATAEND]) return out;
  const int32_t* b = md_datw(rec, off);
  // Word 0 counts the block with its two leading words, so a count of 5 gives entries in words 2
  // to 4; the sum is made in 64 bits because a damaged count could overflow 32.
  if (b[0] < 2 || static_cast<int64_t>(off) + b[0] > rec[MR_DATAEND]) return out;
  for (int32_t k = 2; k < b[0]; ++k)
    if (b[k] != 0) out.push_back(ELEM_REF{e.hdl, b[k]});
  return out;
}

void move_one(const ELEM_REF& e, const int32_t& view) {
  if (el_getlink(e) != view) {
    const int32_t kind = el_getw4hi(e);
    int32_t owner = 0;
    el_unlinkowner(e, owner);
    const int32_t link[5] = {e.hdl, view, kind, -1, 0};
    int32_t st = 0;
    mf_upg_view(1, e, link, st);
  }
  for (const ELEM_REF& r : relations(e)) {
    if (!el_reflive(r) || el_getlink(r) == view) continue;
    int32_t st = 0;
    // The pair is removed in both directions, once from each side; the loop runs over a copied
    // list, which these calls cannot disturb.
    el_relremove(0, e, r, st);
    el_relremove(0, r, e, st);
  }
}

}  // namespace

void ed_delcomp(const ELEM_REF& element, const int32_t& view) {
  if (element.off == 0 || !el_reflive(element) || !is_view(ELEM_REF{element.hdl, view})) return;
  std::set<int32_t> seen;
  std::vector<ELEM_REF> todo{element};
  while (!todo.empty() && seen.size() < kMaxMoved) {
    const ELEM_REF e = todo.back();
    todo.pop_back();
    // Offsets alone identify an element because members of another model are not pushed.
    if (!seen.insert(e.off).second || !el_reflive(e)) continue;
    move_one(e, view);
    int32_t type = 0, comps = 0, groups = 0;
    el_getmembers(e, type, comps, groups);
    if (type == 0 || comps <= 0) continue;
    std::vector<ELEM_REF> m(static_cast<std::size_t>(comps));
    el_getrefs(e, comps, 0, m.data());
    for (const ELEM_REF& r : m)
      if (r.off != 0 && r.hdl == e.hdl) todo.push_back(r);
  }
}
