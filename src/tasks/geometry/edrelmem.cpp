#include "tasks/geometry/edrelmem.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "model/complist.h"
#include "model/ctx.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/elmove.h"
#include "model/eltype.h"
#include "model/mdrec.h"
#include "model/member.h"
#include "model/propblk.h"
#include "model/weight.h"
#include "modelfile/mfrectbl.h"
#include "regen/elcopyhelp.h"
#include "regen/parec.h"
#include "ui/txcopy.h"

namespace {

constexpr int32_t kBatch = 10;                      // members inserted at a time
constexpr int32_t kInsertAt = 1000;                 // insertion position (past the end appends)
constexpr int32_t kMaxDepth = 1000;                 // recursion bound of the move
constexpr int32_t kTextUnits = 2 * PA_RELMAXWORDS;  // units a relation text can hold
constexpr int32_t kMaxListScan = 1 << 20;           // places of a back-reference list read

ELEM_REF model_ref(const ELEM_REF& r) {
  return ELEM_REF{r.hdl == 0 ? md_curhdl() : r.hdl, r.off};
}

bool same_model(int32_t a, int32_t b) {
  return md_recaddr(a) != 0 && md_recaddr(a) == md_recaddr(b);
}

bool is_view(const ELEM_REF& v) {
  if (v.off == 0 || !el_reflive(v)) return false;
  const int32_t t = el_gettype(v);
  return t == 20600 || t == 20601;
}

// The relation values of one ed_complist call, as the relation records compare them.
struct RelValue {
  int32_t kind = 0;
  int32_t length = 0;
  std::vector<int32_t> words;  // the value words, a text with a 0 unit after it
};

RelValue rel_value(const int32_t& mode, const int32_t& further, const TEXT16* text) {
  RelValue v;
  v.kind = mode == 1 && further == 0 ? 0 : mode;
  if (v.kind == 1) {
    // The text up to its 0 unit, never more units than further names or a record holds.
    const int32_t room = std::min(further > 0 ? further : 0, kTextUnits);
    std::vector<TEXT16> t(static_cast<std::size_t>(room) + 2, TX_END);
    for (int32_t k = 0; text != nullptr && k < room && !text[k].is_end(); ++k) t[k] = text[k];
    int32_t bytes = 0;
    tx_bytes(t.data(), bytes);
    v.length = bytes;
    v.words.assign(static_cast<std::size_t>((bytes + 3) / 4 + 1), 0);
    std::memcpy(v.words.data(), t.data(), static_cast<std::size_t>(bytes));
  } else if (v.kind != 0) {
    v.length = std::clamp(further, 0, 4 * PA_RELMAXWORDS);
    v.words.assign(static_cast<std::size_t>((v.length + 3) / 4 + 1), 0);
    if (text != nullptr) std::memcpy(v.words.data(), text, static_cast<std::size_t>(v.length));
  } else {
    v.words.assign(1, 0);
  }
  return v;
}

// One run: the references from first to last (exclusive) lie in one model and view.
void complist_run(const ELEM_REF* refs, int32_t first, int32_t last, const int32_t& subtype,
                  const int32_t& code, const RelValue& v, ELEM_REF& relation, int32_t& status) {
  const ELEM_REF e0 = model_ref(refs[first]);
  const int32_t view = el_viewof(e0);
  int32_t st = 0;
  static constexpr int32_t keep_kinds[2] = {-1, 0};
  ctx_set(-1, keep_kinds, view, e0.hdl, -99, st);
  const int32_t vt = el_gettype(ELEM_REF{e0.hdl, view});
  const int32_t rtype[2] = {vt > 10000 && vt < 20599 ? 17040 : 3008, subtype};
  ELEM_REF rel{0, 0};
  pa_chainwalk(rtype, code, v.kind, v.words.data(), v.length, rel);
  bool created = false;
  if (rel.off == 0) {
    pa_elemref(rtype, code, v.kind, v.length, v.words.data(), rel, status);
    created = status == 0 && rel.off != 0;
    if (status == 0 && rel.off == 0) status = 1;
  }
  if (status == 0) {
    std::vector<ELEM_REF> batch;
    batch.reserve(kBatch);
    auto flush = [&]() {
      if (batch.empty() || status != 0) return;
      el_addmembers(rel, static_cast<int32_t>(batch.size()), kInsertAt, batch.data(), status);
      batch.clear();
    };
    for (int32_t i = first; i < last && status == 0; ++i) {
      const ELEM_REF e = model_ref(refs[i]);
      if (ed_ismember(rel, e) != 0) continue;
      // An element named twice in one batch goes in once.
      if (std::any_of(batch.begin(), batch.end(),
                      [&](const ELEM_REF& b) { return b.off == e.off; }))
        continue;
      batch.push_back(e);
      if (static_cast<int32_t>(batch.size()) == kBatch) flush();
    }
    flush();
  }
  if (created && status != 0) {
    int32_t ds = 0;
    el_delete(rel, ds);
    rel = ELEM_REF{0, 0};
  }
  relation = rel;
}

// Step 3 of the move for an element now in view: elements that refer to it from another view
// let go of it. It runs once every element of the call has moved, so that a related element
// that the call brings to the view too (a pair of kind-1 elements naming each other) is kept
// instead of being left without components and deleted.
void detach_others(const ELEM_REF& e, const int32_t& view) {
  if (!el_reflive(e)) return;
  int32_t n = 0;
  el_relcount(e, n);
  if (n <= 0) return;
  int32_t st = 0;
  el_prechange(2, e, st);
  std::vector<ELEM_REF> from;
  for (int32_t pos = 0; static_cast<int32_t>(from.size()) < n && pos < kMaxListScan; ++pos) {
    ELEM_REF r{0, 0};
    el_getrels(e, 1, pos, &r);
    if (r.off != 0) from.push_back(r);
  }
  for (const ELEM_REF& r : from) {
    if (el_reflive(r) && el_getlink(r) == view) continue;
    int32_t ds = 0;
    el_delmember(r, e, ds);
  }
}

void move_to(const ELEM_REF& e, const int32_t& view, std::set<int32_t>& seen,
             std::vector<ELEM_REF>& moved, int32_t depth) {
  if (depth > kMaxDepth || e.off == 0 || !el_reflive(e)) return;
  if (!seen.insert(e.off).second) return;
  if (el_getlink(e) == view) return;
  const int32_t target[4] = {e.hdl, view, el_getw4hi(e), -1};
  int32_t st = 0;
  el_moveview(1, e, target, st);
  if (st != 0) return;
  moved.push_back(e);
  // The relation elements that list e are made again in the new view.
  const int32_t entries = el_rectbllen(e);
  for (int32_t k = 0; k < entries; ++k) {
    ELEM_REF r{0, 0};
    el_rectblget(e, 1, 0, &r);
    if (r.off == 0 || !el_reflive(r)) break;
    const int32_t sub = el_getsubtype(r);
    int32_t code = 0, kind = 0, length = 0, backrefs = 0;
    int32_t words[PA_RELMAXWORDS + 1] = {};
    pa_elemget(r, code, kind, words, length, backrefs);
    md_subsize(r, st);
    el_unrelate(r, e, st);
    TEXT16 text[2 * (PA_RELMAXWORDS + 1)];
    std::memcpy(text, words, sizeof words);
    ELEM_REF made{0, 0};
    // A text counts up to its 0 unit; an empty one stays a text.
    const int32_t further = kind == 1 ? std::max(length, 1) : length;
    ed_complist(1, &e, sub, code, kind, further, text, made, st);
  }
  int32_t pair[2] = {0, 0}, kind = 0;
  if (el_typeclass3(0, e, pair, kind) == 0) return;
  ELEM_REF g{0, 0};
  el_owngroup(e, g);
  if (g.off != 0) move_to(g, view, seen, moved, depth + 1);
  if (kind != 1) return;
  int32_t type = 0, comps = 0, groups = 0;
  el_getmembers(e, type, comps, groups);
  for (int32_t i = 0; i < comps; ++i) {
    ELEM_REF r{0, 0};
    el_getrefs(e, 1, i, &r);
    if (r.off != 0) move_to(ELEM_REF{e.hdl, r.off}, view, seen, moved, depth + 1);
  }
}

}  // namespace

void ed_complist(const int32_t& count, const ELEM_REF* refs, const int32_t& subtype,
                 const int32_t& code, const int32_t& mode, const int32_t& further,
                 const TEXT16* text, ELEM_REF& relation, int32_t& status) {
  static constexpr int32_t keep_kinds[2] = {-1, 0};
  const int32_t depth = ctx_stack.top;
  int32_t ps = 0;
  ctx_push(-1, keep_kinds, -65535, 0, -99, ps);
  status = 0;
  const RelValue v = rel_value(mode, further, text);
  int32_t i = 0;
  while (i < count && status == 0) {
    const ELEM_REF e = model_ref(refs[i]);
    // A reference that names no element of a model takes no part.
    if (e.off == 0 || !el_reflive(e)) {
      ++i;
      continue;
    }
    const int32_t view = el_viewof(e);
    int32_t j = i + 1;
    while (j < count) {
      const ELEM_REF f = model_ref(refs[j]);
      if (f.off == 0 || !el_reflive(f) || !same_model(f.hdl, e.hdl) || el_viewof(f) != view) break;
      ++j;
    }
    complist_run(refs, i, j, subtype, code, v, relation, status);
    i = j;
  }
  int32_t st = 0;
  ctx_popto(depth, st);
}

int32_t ed_ismember(const ELEM_REF& relation, const ELEM_REF& element) {
  const ELEM_REF e = model_ref(element);
  const int32_t n = el_rectbllen(e);
  for (int32_t k = 0; k < n; ++k) {
    ELEM_REF r{0, 0};
    el_rectblget(e, 1, k, &r);
    if (r.off != 0 && r.off == relation.off && same_model(r.hdl, model_ref(relation).hdl)) return 1;
  }
  return 0;
}

void ed_toview(const ELEM_REF& element, const int32_t& view) {
  const ELEM_REF e = model_ref(element);
  if (e.off == 0 || !el_reflive(e) || !is_view(ELEM_REF{e.hdl, view})) return;
  std::set<int32_t> seen;
  std::vector<ELEM_REF> moved;
  move_to(e, view, seen, moved, 0);
  for (const ELEM_REF& m : moved) detach_others(m, view);
}

void ed_delcomp(const ELEM_REF& element, const int32_t& view) {
  ed_toview(element, view);
}
