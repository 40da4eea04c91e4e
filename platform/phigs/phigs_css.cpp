// The central structure store: structures, the open structure with its element pointer and
// edit mode, structure elements, element inquiries and data records.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "phigs/phigs_impl.h"

namespace phigs_impl {

// Keeps the structure store and implements the C calls that edit, search and inquire it. An
// element call logs itself, checks the state and then its arguments, and goes through add to
// insert_element, which edits the open structure at the element pointer s.ep. State shared through
// st() includes css, the open structure, the callers table (executed id to executing structures,
// with counts) and filled, the runs of ids whose structures hold elements. Edits go through
// Structure's insert, replace, erase and clear, which keep callers right; before_str_change comes
// ahead of them, and note_filled follows when a structure becomes empty or stops being so.
Structure* find_structure(int32_t id) {
  auto it = st().css.find(id);
  return it == st().css.end() ? nullptr : &it->second;
}

// Asking for an id that is not in the store adds an empty structure under it, so a lookup that
// must not create has to use find_structure. The new structure needs its id at once, because
// note_exec files its executions under that id.
Structure& structure(int32_t id) {
  auto [it, fresh] = st().css.try_emplace(id);
  if (fresh) it->second.id = id;
  return it->second;
}

// ---- edits of a structure's elements ----

void Structure::note_exec(const Elem& e, int32_t by) {
  // An element without a target id has nothing to file in the caller table, so it is skipped both
  // when it is added and when it is removed.
  if (e.type != PHIGS_EL_EXEC_STRUCT || e.i.empty()) return;
  auto& callers = st().callers;
  auto& of = callers[e.i[0]];
  // The count is of execute elements. If structure 7 executes 3 twice, callers[3][7] is 2, and
  // erasing one of the elements leaves 1, so 7 is still known as a caller. Entries that reach zero
  // are dropped, because remove_references and before_delete take the table as the list of present
  // callers.
  if ((of[id] += by) <= 0) of.erase(id);
  if (of.empty()) callers.erase(e.i[0]);
}

// What a traversal kept of the runs that execute a changed structure no longer holds: those
// runs get new versions, and so on up through their own callers (each structure once until
// it is walked again).
void Structure::changed() {
  // Without a walk since the last change there is nothing kept that could be stale, so repeated
  // edits of one structure stop here.
  if (!watched) return;
  std::vector<const Structure*> todo{this};
  while (!todo.empty()) {
    const Structure* str = todo.back();
    todo.pop_back();
    // A structure can be on the list twice, through two callers or a cycle of executions. The flag
    // cleared at the first visit makes later visits stop, which is also what ends the loop on a
    // cycle.
    if (!str->watched) continue;
    str->watched = false;
    auto c = st().callers.find(str->id);
    if (c == st().callers.end()) continue;
    const uint64_t key = elem_key(PHIGS_EL_EXEC_STRUCT, str->id);
    for (const auto& [caller, count] : c->second) {
      Structure* p = find_structure(caller);
      if (p == nullptr) continue;
      // The elements that execute the changed structure are touched even in a caller that is no
      // longer watched; the walk then ends at that caller when its turn comes.
      for (size_t k = p->elems_.find(key, 0); k != ElemStore::npos; k = p->elems_.find(key, k + 1))
        p->elems_.touch(k);
      todo.push_back(p);
    }
  }
}

void Structure::insert(size_t pos, Elem e) {
  // Counted before the move below, after which e no longer has its content.
  note_exec(e, 1);
  elems_.insert(pos, std::move(e));
  changed();
}

void Structure::insert(size_t pos, const std::vector<Elem>& items) {
  // The elements are counted one by one, but the store is changed and the callers are told once
  // for the whole list.
  for (const Elem& e : items) note_exec(e, 1);
  elems_.insert(pos, items);
  changed();
}

void Structure::replace(size_t pos, Elem e) {
  // The old element has to be read before the store overwrites it. Replacing one execution of a
  // structure by another of the same structure takes the count down and up again.
  note_exec(elems_[pos], -1);
  note_exec(e, 1);
  elems_.replace(pos, std::move(e));
  changed();
}

void Structure::erase(size_t first, size_t last) {
  // The range is zero-based and half open: erase(2, 4) removes the third and fourth elements.
  // Their executions leave the table while the elements can still be read.
  for (size_t k = first; k < last; ++k) note_exec(elems_[k], -1);
  elems_.erase(first, last);
  changed();
}

void Structure::clear() {
  // Just the executions made by this structure leave the caller table. Elements elsewhere that
  // execute this structure remain and keep their entries.
  for (const Elem& e : elems_) note_exec(e, -1);
  elems_.clear();
  changed();
}

// Brings the runs of filled ids in line with the structure's present content, so it has to be
// called after the edit. The runs map a first id to a last id, do not overlap and never touch:
// with 3-5 and 7-9 present, filling 6 leaves the one run 3-9, and emptying 6 splits it into 3-5
// and 7-9 again.
void note_filled(int32_t id) {
  const Structure* str = find_structure(id);
  const bool on = str != nullptr && !str->elems().empty();
  auto& runs = st().filled;
  auto next = runs.upper_bound(id);
  // The last run that starts at or below id is the only one that can contain it, and next is the
  // only one that can begin just after it.
  auto prev = next == runs.begin() ? runs.end() : std::prev(next);
  const bool in = prev != runs.end() && prev->second >= id;
  // Calls that change nothing are harmless, so a caller need not know whether the structure was
  // filled before.
  if (on == in) return;
  if (on) {
    int32_t first = id, last = id;
    // The sum is made in 64 bits because a run may end at the largest int32_t, where adding 1
    // would overflow. The same holds for subtracting 1 from a run's start below.
    if (prev != runs.end() && static_cast<int64_t>(prev->second) + 1 == id) {
      first = prev->first;
      runs.erase(prev);
    }
    if (next != runs.end() && static_cast<int64_t>(next->first) - 1 == id) {
      last = next->second;
      runs.erase(next);
    }
    runs[first] = last;
  } else {
    // Both ends are copied before the run is erased. The tests below leave out an empty half, and
    // they also keep id - 1 and id + 1 from being computed at the limits of int32_t.
    const int32_t first = prev->first, last = prev->second;
    runs.erase(prev);
    if (first < id) runs[first] = id - 1;
    if (id < last) runs[id + 1] = last;
  }
}

// Expects an open structure, which add has checked. The element pointer is the 1-based number of
// the current element, with 0 meaning before the first, so it also serves as the zero-based index
// just after the current element.
void insert_element(Elem e) {
  State& s = st();
  before_str_change(s.open_id);
  Structure& str = structure(s.open_id);
  // In replace mode with the pointer at 0 there is no element to replace, so the new one is
  // inserted at the front.
  if (s.edit_mode == 1 && s.ep > 0) {
    str.replace(static_cast<size_t>(s.ep - 1), std::move(e));
  } else {
    str.insert(static_cast<size_t>(s.ep), std::move(e));
    // The pointer moves onto the new element, so a series of calls keeps its order: from 2, two
    // inserts become elements 3 and 4.
    ++s.ep;
    // Only the step from zero to one element changes whether the structure is filled; a
    // replacement never does.
    if (str.elems().size() == 1) note_filled(s.open_id);
  }
}

void unpost_everywhere(int32_t strid) {
  // The same structure may stand in the lists of several workstations, and more than once in a
  // list; each such entry is dropped.
  for (auto& w : st().ws) {
    for (auto& list : w->posted) {
      auto it = std::remove_if(list.begin(), list.end(),
                               [&](const Posted& p) { return p.strid == strid; });
      if (it != list.end()) {
        before_change(*w);
        list.erase(it, list.end());
      }
    }
  }
}

}  // namespace phigs_impl

using namespace phigs_impl;

namespace {

// Removes every execute-structure element that references `id`, keeping the element
// pointer of the open structure on the same element. Only the structures the caller table
// names execute `id`, and each finds its executions through its index.
void remove_references(int32_t id) {
  State& s = st();
  const auto c = s.callers.find(id);
  if (c == s.callers.end()) return;
  std::vector<int32_t> by;  // a copy: the erasures change the table
  by.reserve(c->second.size());
  for (const auto& [caller, count] : c->second) by.push_back(caller);
  // The erasures below do not call before_str_change themselves; before_delete has to have done so
  // for these structures.
  const uint64_t key = elem_key(PHIGS_EL_EXEC_STRUCT, id);
  std::vector<size_t> at;
  for (int32_t sid : by) {
    Structure* str = find_structure(sid);
    if (str == nullptr) continue;
    const auto& el = str->elems();
    // The positions are gathered first, since erasing during the search would shift the indexes
    // that the search continues from.
    at.clear();
    for (size_t k = el.find(key, 0); k != ElemStore::npos; k = el.find(key, k + 1)) at.push_back(k);
    // Going from the last position to the first keeps the positions still to be erased valid.
    for (size_t j = at.size(); j-- > 0;) {
      const size_t k = at[j];
      str->erase(k, k + 1);
      // Index k is element k + 1, so k < ep means the erased element is at or before the pointer.
      // With ep 3 and executions at indexes 0 and 2, the pointer goes to 2 and then to 1, which is
      // the old second element. If the current element itself goes, the pointer falls back to the
      // one before it.
      if (s.st_open && sid == s.open_id && static_cast<int32_t>(k) < s.ep) --s.ep;
    }
    if (!at.empty() && el.empty()) note_filled(sid);
  }
}

// Before structure id is deleted: it and the structures that execute it change.
void before_delete(int32_t id) {
  State& s = st();
  before_str_change(id);
  const auto c = s.callers.find(id);
  if (c == s.callers.end()) return;
  // The callers are announced here because remove_references will take elements out of them. This
  // has to run while the caller table still names them.
  for (const auto& entry : c->second) before_str_change(entry.first);
}

void delete_structure(int32_t id) {
  State& s = st();
  // Deleting an id that is not in the store does nothing and reports nothing.
  if (s.css.count(id) == 0) return;
  before_delete(id);
  remove_references(id);
  unpost_everywhere(id);
  // The open structure is emptied but stays in the store and stays open, so later element calls
  // still have a structure to work on.
  if (s.st_open && id == s.open_id) {
    structure(id).clear();
    s.ep = 0;
  } else {
    // Emptied before it is erased, so that its own executions leave the caller table; otherwise
    // the table would go on naming a structure that is gone.
    structure(id).clear();
    s.css.erase(id);
  }
  // Comes last because it reads the store: an id no longer found there, or found empty, is taken
  // out of the runs.
  note_filled(id);
}

// Deletes the structures of the set as delete_structure does one by one: the references to
// each go first, then the structures.
void delete_structures(const std::set<int32_t>& ids) {
  State& s = st();
  bool any = false;
  for (int32_t id : ids) any = any || s.css.count(id) != 0;
  if (!any) return;
  // The three passes must stay apart. All affected structures are announced before the first edit,
  // and the references among the doomed structures are removed while those structures still exist.
  for (int32_t id : ids)
    if (s.css.count(id) != 0) before_delete(id);
  for (int32_t id : ids)
    if (s.css.count(id) != 0) remove_references(id);
  for (int32_t id : ids) {
    if (s.css.count(id) == 0) continue;
    unpost_everywhere(id);
    if (s.st_open && id == s.open_id) {
      structure(id).clear();
      s.ep = 0;
    } else {
      structure(id).clear();
      s.css.erase(id);
    }
    note_filled(id);
  }
}

// The structures of the network below `root`, root included (bounded by the store's size).
std::set<int32_t> network(int32_t root) {
  // An id goes on the list only when it is first seen, so shared structures are walked once and
  // cycles end. An executed id without a structure is in the result too, which is why
  // delete_structures checks each id against the store.
  std::set<int32_t> seen{root};
  std::vector<int32_t> todo{root};
  while (!todo.empty()) {
    int32_t id = todo.back();
    todo.pop_back();
    const Structure* str = find_structure(id);
    if (str == nullptr) continue;
    for (const Elem& e : str->elems())
      if (e.type == PHIGS_EL_EXEC_STRUCT && !e.i.empty() && seen.insert(e.i[0]).second)
        todo.push_back(e.i[0]);
  }
  return seen;
}

// Adds one element to the open structure after the state checks.
void add(int32_t fn, int32_t type, std::vector<int32_t> ints, std::vector<float> reals,
         std::string text = std::string()) {
  // Repeats the check that most callers have already made, so that a state error is reported ahead
  // of an argument error there and add can still be called directly.
  if (!need_st_open(fn)) return;
  Elem e;
  e.type = type;
  e.i = std::move(ints);
  e.r = std::move(reals);
  e.s = std::move(text);
  insert_element(std::move(e));
}

void add_i(const char* name, int32_t fn, int32_t type, const int32_t* v) {
  if (log_on()) LogLine(name).i(v).done();
  // The state is checked before the pointer, so a call with no open structure reports the state
  // error even when its argument is null.
  if (!need_st_open(fn)) return;
  if (v == nullptr) {
    report(2004, fn);
    return;
  }
  add(fn, type, {*v}, {});
}

void add_ci(const char* name, int32_t fn, int32_t type, const int32_t* v) {
  if (log_on()) LogLine(name).i(v).done();
  if (!need_st_open(fn)) return;
  // A null pointer and a negative index give the same error here, unlike in add_i.
  if (v == nullptr || *v < 0) {
    report(113, fn);
    return;
  }
  add(fn, type, {*v}, {});
}

void add_f(const char* name, int32_t fn, int32_t type, const float* v) {
  if (log_on()) LogLine(name).f(v).done();
  if (!need_st_open(fn)) return;
  if (v == nullptr) {
    report(2004, fn);
    return;
  }
  add(fn, type, {}, {*v});
}

// Points of a primitive as all x then all y (then all z).
bool points(int32_t fn, const int32_t* n, std::initializer_list<const float*> coords,
            std::vector<float>& out) {
  // The count must pass ok_count before it is read below.
  if (!need_st_open(fn) || !ok_count(n, fn)) return false;
  for (const float* c : coords) {
    // Null arrays are accepted when the count is zero; the primitive is then stored without
    // points.
    if (*n > 0 && c == nullptr) {
      report(2004, fn);
      return false;
    }
  }
  out.reserve(static_cast<size_t>(*n) * coords.size());
  // Two points with x 1, 2 and y 3, 4 are stored as 1, 2, 3, 4. A reader finds the second array at
  // the point count, not at every second value.
  for (const float* c : coords) out.insert(out.end(), c, c + *n);
  return true;
}

// Checks a list of cumulative 1-based end indexes and returns the point count.
bool ends_ok(int32_t fn, const int32_t* npl, const int32_t* ends, int32_t& total) {
  if (!need_st_open(fn) || !ok_count(npl, fn)) return false;
  if (*npl > 0 && ends == nullptr) {
    report(2004, fn);
    return false;
  }
  int32_t last = 0;
  for (int32_t k = 0; k < *npl; ++k) {
    // Ends may repeat but not fall, and starting from 0 rules out a negative first end. For 3, 3,
    // 7 the second part is empty and the total is 7; for 3, 2 the list is refused. The upper bound
    // also limits the total.
    if (ends[k] < last || ends[k] > kMaxCount) {
      report(2004, fn);
      return false;
    }
    last = ends[k];
  }
  total = last;
  return true;
}

void matrix_element(const char* name, int32_t fn, int32_t type, const float* m, int n,
                    const int32_t* ctype) {
  if (log_on()) {
    LogLine l(name);
    if (ctype) l.i(ctype);
    l.done();
  }
  if (!need_st_open(fn)) return;
  // Only the local transformations carry a composition type, which must be 0, 1 or 2. The global
  // ones pass null for it and are stored without integers.
  bool local = type == PHIGS_EL_LOCAL_TRAN || type == PHIGS_EL_LOCAL_TRAN3;
  if (m == nullptr || (local && (ctype == nullptr || *ctype < 0 || *ctype > 2))) {
    report(m == nullptr ? 2004 : 2000, fn);
    return;
  }
  std::vector<int32_t> ints;
  if (ctype) ints.push_back(*ctype);
  // The n by n values are copied in memory order, so a 3 by 3 matrix gives 9 reals with row i,
  // column j at i * 3 + j.
  add(fn, type, std::move(ints), std::vector<float>(m, m + n * n));
}

// Copies an element's content for pqceco and pqeco.
void content(const Elem* e, const int32_t* iil, const int32_t* irl, const int32_t* isl,
             int32_t* errind, int32_t* il, int32_t* ia, int32_t* rl, float* ra, int32_t* sl,
             int32_t* lstr, char* str) {
  // A null element counts as one with no content: the three sizes become 0 and nothing else is
  // written. The caller must have set errind already, since only the failure below changes it.
  int32_t ni = e ? static_cast<int32_t>(e->i.size()) : 0;
  int32_t nr = e ? static_cast<int32_t>(e->r.size()) : 0;
  int32_t ns = e && !e->s.empty() ? 1 : 0;
  if (il) *il = ni;
  if (rl) *rl = nr;
  if (sl) *sl = ns;
  if (e == nullptr) return;
  int32_t ci = iil ? *iil : 0, cr = irl ? *irl : 0, cs = isl ? *isl : 0;
  // The sizes are written before this test, so a caller with too little room still learns how many
  // integers and reals to provide. Nothing is copied unless all three parts fit; for the text, the
  // capacity is in characters.
  if (ni > ci || nr > cr || (ns > 0 && static_cast<int32_t>(e->s.size()) > cs)) {
    if (errind) *errind = 2001;
    return;
  }
  if (ia && ni > 0) std::copy(e->i.begin(), e->i.end(), ia);
  if (ra && nr > 0) std::copy(e->r.begin(), e->r.end(), ra);
  if (ns > 0) {
    if (lstr) lstr[0] = static_cast<int32_t>(e->s.size());
    // Just the characters are copied, with no terminating zero; the length in lstr tells where the
    // text ends.
    if (str) std::memcpy(str, e->s.data(), e->s.size());
  }
}

const Elem* current_element() {
  State& s = st();
  // Pointer 0 stands before the first element, so there is no current one. Otherwise the result
  // points into the open structure and should be used before the next edit.
  if (s.ep <= 0) return nullptr;
  return &structure(s.open_id).elems()[static_cast<size_t>(s.ep - 1)];
}

// Moves the element pointer to the next element of `type` whose first integer is `value`.
bool search_forward(int32_t type, int32_t value) {
  State& s = st();
  const size_t k =
      structure(s.open_id).elems().find(elem_key(type, value), static_cast<size_t>(s.ep));
  if (k == ElemStore::npos) return false;
  s.ep = static_cast<int32_t>(k) + 1;
  return true;
}

// Opens (creating when new) a structure with the element pointer at its last element.
void open_structure(const int32_t* strid, int32_t fn) {
  if (!need_st_closed(fn)) return;
  if (strid == nullptr) {
    report(2004, fn);
    return;
  }
  State& s = st();
  // Opening an unknown id creates the structure. The pointer below then becomes 0, and otherwise
  // the number of the last element, so that new elements go to the end.
  Structure& str = structure(*strid);
  s.st_open = true;
  s.open_id = *strid;
  s.ep = static_cast<int32_t>(str.elems().size());
}

}  // namespace

extern "C" {

// ---- structures ---------------------------------------------------------------------------

void popst(const int32_t* strid) {
  if (log_on()) LogLine("popst").i(strid).done();
  open_structure(strid, FN_OPEN_STRUCT);
}

void pxofes(const int32_t* strid) {
  if (log_on()) LogLine("pxofes").i(strid).done();
  open_structure(strid, FN_X_OPEN_FAST);
}

void pclst(void) {
  if (log_on()) LogLine("pclst").done();
  if (!need_st_open(FN_CLOSE_STRUCT)) return;
  // Only the flag is cleared. The open id and the pointer keep their old values, so code that uses
  // them has to test st_open first.
  st().st_open = false;
}

void pdst(const int32_t* strid) {
  if (log_on()) LogLine("pdst").i(strid).done();
  if (!need_open(FN_DEL_STRUCT)) return;
  if (strid == nullptr) {
    report(2004, FN_DEL_STRUCT);
    return;
  }
  delete_structure(*strid);
}

void pdsn(const int32_t* strid, const int32_t* refhnd) {
  if (log_on()) LogLine("pdsn").i(strid).i(refhnd).done();
  if (!need_open(FN_DEL_STRUCT_NET)) return;
  if (strid == nullptr || refhnd == nullptr || (*refhnd != 0 && *refhnd != 1)) {
    report(strid == nullptr ? 2004 : 2000, FN_DEL_STRUCT_NET);
    return;
  }
  if (find_structure(*strid) == nullptr) return;
  // Collected before anything is deleted, because the walk follows the execute elements that the
  // deletion removes.
  std::set<int32_t> doomed = network(*strid);
  if (*refhnd == 1) {
    // The references that structures outside the network make to each structure: a
    // structure referenced from outside stays, and then counts as outside itself.
    std::map<int32_t, int32_t> outside;
    auto count_refs = [&](const Structure& str) {
      for (const Elem& e : str.elems())
        if (e.type == PHIGS_EL_EXEC_STRUCT && !e.i.empty()) ++outside[e.i[0]];
    };
    // Counts only the references made from outside the network; those among doomed structures must
    // not save one another.
    for (const auto& [sid, str] : st().css)
      if (doomed.count(sid) == 0) count_refs(str);
    bool changed = true;
    while (changed) {
      changed = false;
      for (auto it = doomed.begin(); it != doomed.end();) {
        auto o = outside.find(*it);
        // The root goes even when it is referenced from outside. Suppose 1 executes 2 and 3, 2
        // executes 4, and an outside structure executes 2: then 2 stays, its reference to 4 is
        // counted, 4 stays as well, and 1 and 3 are deleted.
        if (*it != *strid && o != outside.end() && o->second > 0) {
          if (const Structure* str = find_structure(*it)) count_refs(*str);
          it = doomed.erase(it);
          // A structure that stays may save one with a smaller id that this pass has already gone
          // by, so the set is walked again until a pass removes nothing.
          changed = true;
        } else {
          ++it;
        }
      }
    }
  }
  delete_structures(doomed);
}

void pdas(void) {
  if (log_on()) LogLine("pdas").done();
  if (!need_open(FN_DEL_ALL_STRUCTS)) return;
  std::vector<int32_t> ids;
  // The ids are copied first because the deletions take entries out of the map being walked. If a
  // structure is open, it remains, emptied.
  for (const auto& kv : st().css) ids.push_back(kv.first);
  for (int32_t id : ids) delete_structure(id);
}

void pemst(const int32_t* strid) {
  if (log_on()) LogLine("pemst").i(strid).done();
  if (!need_open(FN_EMPTY_STRUCT)) return;
  if (strid == nullptr) {
    report(2004, FN_EMPTY_STRUCT);
    return;
  }
  State& s = st();
  before_str_change(*strid);
  // An id not in the store gets an empty structure here. Unlike a deletion, emptying leaves the
  // postings and the elements that execute this structure in place.
  structure(*strid).clear();
  note_filled(*strid);
  if (s.st_open && s.open_id == *strid) s.ep = 0;
}

void pcelst(const int32_t* strid) {
  if (log_on()) LogLine("pcelst").i(strid).done();
  if (!need_st_open(FN_COPY_ALL_ELEMS)) return;
  if (strid == nullptr) {
    report(2004, FN_COPY_ALL_ELEMS);
    return;
  }
  State& s = st();
  Structure* src = find_structure(*strid);
  if (src == nullptr) {
    report(201, FN_COPY_ALL_ELEMS);
    return;
  }
  // A copy first: the source may be the open structure itself.
  const std::vector<Elem> copy = src->elems().to_vector();
  before_str_change(s.open_id);
  // The copies go in after the current element whatever the edit mode is, and the pointer ends on
  // the last of them. With ep 2 and three copies they become elements 3 to 5, and ep becomes 5.
  structure(s.open_id).insert(static_cast<size_t>(s.ep), copy);
  s.ep += static_cast<int32_t>(copy.size());
  note_filled(s.open_id);
}

void psep(const int32_t* ep) {
  if (log_on()) LogLine("psep").i(ep).done();
  if (!need_st_open(FN_SET_ELEM_PTR)) return;
  if (ep == nullptr) {
    report(2004, FN_SET_ELEM_PTR);
    return;
  }
  State& s = st();
  int32_t n = static_cast<int32_t>(structure(s.open_id).elems().size());
  // Positions out of range are not an error: a negative one becomes 0 and one past the end becomes
  // the last element.
  s.ep = std::clamp(*ep, 0, n);
}

void posep(const int32_t* off) {
  if (log_on()) LogLine("posep").i(off).done();
  if (!need_st_open(FN_OFFSET_ELEM_PTR)) return;
  if (off == nullptr) {
    report(2004, FN_OFFSET_ELEM_PTR);
    return;
  }
  State& s = st();
  int64_t n = static_cast<int64_t>(structure(s.open_id).elems().size());
  // Added in 64 bits, so that a very large offset is clamped to the ends of the structure and does
  // not overflow first.
  s.ep = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(s.ep) + *off, 0, n));
}

void pseplb(const int32_t* label) {
  if (log_on()) LogLine("pseplb").i(label).done();
  if (!need_st_open(FN_SET_ELEM_PTR_LABEL)) return;
  if (label == nullptr) {
    report(2004, FN_SET_ELEM_PTR_LABEL);
    return;
  }
  // The search begins after the current element, so a label at or before the pointer is not found;
  // the pointer then stays put and the error is reported.
  if (!search_forward(PHIGS_EL_LABEL, *label)) report(205, FN_SET_ELEM_PTR_LABEL);
}

void pxsepp(const int32_t* pickid) {
  if (log_on()) LogLine("pxsepp").i(pickid).done();
  if (!need_st_open(FN_X_ELEM_PTR_PICK)) return;
  if (pickid == nullptr) {
    report(2004, FN_X_ELEM_PTR_PICK);
    return;
  }
  if (!search_forward(PHIGS_EL_PICK_ID, *pickid)) report(209, FN_X_ELEM_PTR_PICK);
}

void pqep(int32_t* errind, int32_t* ep) {
  if (log_on()) LogLine("pqep").done();
  State& s = st();
  // Inquiries hand their errors back through errind and do not call report: 2 when the system is
  // not open, 5 when no structure is open. The other results are left unwritten on an error.
  int32_t err = !s.open ? 2 : (!s.st_open ? 5 : 0);
  if (errind) *errind = err;
  if (err == 0 && ep) *ep = s.ep;
}

void pdel(void) {
  if (log_on()) LogLine("pdel").done();
  if (!need_st_open(FN_DEL_ELEM)) return;
  State& s = st();
  if (s.ep == 0) return;
  before_str_change(s.open_id);
  Structure& str = structure(s.open_id);
  str.erase(static_cast<size_t>(s.ep - 1), static_cast<size_t>(s.ep));
  // The element before the deleted one becomes current, or the pointer becomes 0 when the first
  // was deleted.
  --s.ep;
  if (str.elems().empty()) note_filled(s.open_id);
}

void pdelra(const int32_t* ep1, const int32_t* ep2) {
  if (log_on()) LogLine("pdelra").i(ep1).i(ep2).done();
  if (!need_st_open(FN_DEL_ELEM_RANGE)) return;
  if (ep1 == nullptr || ep2 == nullptr) {
    report(2004, FN_DEL_ELEM_RANGE);
    return;
  }
  State& s = st();
  Structure& str = structure(s.open_id);
  const auto& el = str.elems();
  int32_t n = static_cast<int32_t>(el.size());
  // The two positions may come in either order and are clamped to the structure. With five
  // elements, the positions 4 and 2 give a = 2 and b = 4, so elements 2 to 4 go and the pointer
  // ends at 1.
  int32_t a = std::clamp(std::min(*ep1, *ep2), 0, n);
  int32_t b = std::clamp(std::max(*ep1, *ep2), 0, n);
  // Position 0 is not an element, so the range starts at 1 at the earliest. When both positions
  // are 0, as in an empty structure, b is then below a and nothing is erased.
  a = std::max(a, 1);
  if (b >= a) {
    before_str_change(s.open_id);
    str.erase(static_cast<size_t>(a - 1), static_cast<size_t>(b));
    if (el.empty()) note_filled(s.open_id);
  }
  s.ep = std::min(a - 1, static_cast<int32_t>(el.size()));
}

void pdellb(const int32_t* label1, const int32_t* label2) {
  if (log_on()) LogLine("pdellb").i(label1).i(label2).done();
  if (!need_st_open(FN_DEL_ELEMS_LABELS)) return;
  if (label1 == nullptr || label2 == nullptr) {
    report(2004, FN_DEL_ELEMS_LABELS);
    return;
  }
  State& s = st();
  Structure& str = structure(s.open_id);
  const auto& el = str.elems();
  constexpr size_t none = ElemStore::npos;
  const size_t k1 = el.find(elem_key(PHIGS_EL_LABEL, *label1), static_cast<size_t>(s.ep));
  // The second label is looked for only after the first, so giving the same number twice means two
  // successive labels of that number.
  const size_t k2 = k1 == none ? none : el.find(elem_key(PHIGS_EL_LABEL, *label2), k1 + 1);
  const int32_t p1 = k1 == none ? -1 : static_cast<int32_t>(k1);
  const int32_t p2 = k2 == none ? -1 : static_cast<int32_t>(k2);
  if (p1 < 0 || p2 < 0) {
    report(206, FN_DEL_ELEMS_LABELS);
    return;
  }
  // Only the elements strictly between the labels go. With the labels at indexes 3 and 6, indexes
  // 4 and 5 are erased and the pointer becomes 4, the first label. Since the labels stay, the
  // structure cannot become empty, and note_filled is not needed.
  if (p2 > p1 + 1) {
    before_str_change(s.open_id);
    str.erase(static_cast<size_t>(p1) + 1, static_cast<size_t>(p2));
  }
  s.ep = p1 + 1;
}

void psedm(const int32_t* mode) {
  if (log_on()) LogLine("psedm").i(mode).done();
  if (!need_open(FN_SET_EDIT_MODE)) return;
  if (mode == nullptr || (*mode != 0 && *mode != 1)) {
    report(2000, FN_SET_EDIT_MODE);
    return;
  }
  // Mode 1 makes insert_element replace the current element, mode 0 makes it insert after it.
  st().edit_mode = *mode;
}

void pqopst(int32_t* errind, int32_t* status, int32_t* strid) {
  if (log_on()) LogLine("pqopst").done();
  State& s = st();
  if (errind) *errind = s.open ? 0 : 2;
  if (!s.open) return;
  if (status) *status = s.st_open ? 1 : 0;
  // The id is written only while a structure is open, as open_id keeps an old value after closing.
  if (s.st_open && strid) *strid = s.open_id;
}

int32_t phigs_free_strid(int32_t lo, int32_t hi, int32_t from, int32_t* strid) {
  if (lo > hi) return 1;
  const auto& runs = st().filled;
  // The first id of [a, b] whose structure holds nothing; the runs are maximal, so the id
  // after a run is such an id.
  auto first_free = [&](int32_t a, int32_t b, int32_t& out) {
    auto next = runs.upper_bound(a);
    // Held in 64 bits because the id after a run may lie beyond int32_t. With runs 1-4 and 6-9, a
    // start at 6 gives 10, which fails if b is 9.
    int64_t cand = a;
    if (next != runs.begin() && std::prev(next)->second >= a)
      cand = static_cast<int64_t>(std::prev(next)->second) + 1;
    if (cand > b) return false;
    out = static_cast<int32_t>(cand);
    return true;
  };
  from = std::clamp(from, lo, hi);
  int32_t id = 0;
  // Looks from `from` up to hi and then wraps to the ids below it. With the runs 1-4 and 6-9, lo
  // 1, hi 9 and from 6, the first part has no free id and the second gives 5. The result is 0 when
  // an id is found and 1 when none is; from - 1 is computed only when from is above lo.
  if (!first_free(from, hi, id) && (from == lo || !first_free(lo, from - 1, id))) return 1;
  if (strid) *strid = id;
  return 0;
}

void pqstst(const int32_t* strid, int32_t* errind, int32_t* status) {
  if (log_on()) LogLine("pqstst").i(strid).done();
  State& s = st();
  int32_t err = !s.open ? 2 : (strid == nullptr ? 2004 : 0);
  if (errind) *errind = err;
  if (err != 0) return;
  const Structure* str = find_structure(*strid);
  // The status is 0 for no such structure, 1 for an empty one and 2 for one that holds elements.
  if (status) *status = str == nullptr ? 0 : (str->elems().empty() ? 1 : 2);
}

void pqcets(int32_t* errind, int32_t* type, int32_t* il, int32_t* rl, int32_t* sl) {
  if (log_on()) LogLine("pqcets").done();
  State& s = st();
  int32_t err = !s.open ? 2 : (!s.st_open ? 5 : 0);
  if (errind) *errind = err;
  if (err != 0) return;
  const Elem* e = current_element();
  // With the pointer at 0 the inquiry still succeeds and describes a nil element with no content.
  if (type) *type = e ? e->type : PHIGS_EL_NIL;
  if (il) *il = e ? static_cast<int32_t>(e->i.size()) : 0;
  if (rl) *rl = e ? static_cast<int32_t>(e->r.size()) : 0;
  if (sl) *sl = e && !e->s.empty() ? 1 : 0;
}

void pqceco(const int32_t* iil, const int32_t* irl, const int32_t* isl, int32_t* errind,
            int32_t* il, int32_t* ia, int32_t* rl, float* ra, int32_t* sl, int32_t* lstr,
            char* str) {
  if (log_on()) LogLine("pqceco").i(iil).i(irl).i(isl).done();
  State& s = st();
  int32_t err = !s.open ? 2 : (!s.st_open ? 5 : 0);
  if (errind) *errind = err;
  if (err != 0) return;
  content(current_element(), iil, irl, isl, errind, il, ia, rl, ra, sl, lstr, str);
}

static const Elem* element_of(const int32_t* strid, const int32_t* elenum, int32_t& err) {
  State& s = st();
  err = !s.open ? 2 : 0;
  if (err != 0) return nullptr;
  if (strid == nullptr || elenum == nullptr) {
    err = 2004;
    return nullptr;
  }
  const Structure* str = find_structure(*strid);
  if (str == nullptr) {
    err = 201;
    return nullptr;
  }
  // Element numbers start at 1. Position 0 is an error here, while the inquiries at the element
  // pointer answer it with a nil element.
  if (*elenum < 1 || *elenum > static_cast<int32_t>(str->elems().size())) {
    err = 202;
    return nullptr;
  }
  return &str->elems()[static_cast<size_t>(*elenum - 1)];
}

void pqets(const int32_t* strid, const int32_t* elenum, int32_t* errind, int32_t* type, int32_t* il,
           int32_t* rl, int32_t* sl) {
  if (log_on()) LogLine("pqets").i(strid).i(elenum).done();
  int32_t err = 0;
  const Elem* e = element_of(strid, elenum, err);
  if (errind) *errind = err;
  if (e == nullptr) return;
  if (type) *type = e->type;
  if (il) *il = static_cast<int32_t>(e->i.size());
  if (rl) *rl = static_cast<int32_t>(e->r.size());
  if (sl) *sl = e->s.empty() ? 0 : 1;
}

void pqeco(const int32_t* strid, const int32_t* elenum, const int32_t* iil, const int32_t* irl,
           const int32_t* isl, int32_t* errind, int32_t* il, int32_t* ia, int32_t* rl, float* ra,
           int32_t* sl, int32_t* lstr, char* str) {
  if (log_on()) LogLine("pqeco").i(strid).i(elenum).done();
  int32_t err = 0;
  const Elem* e = element_of(strid, elenum, err);
  if (errind) *errind = err;
  if (e == nullptr) return;
  content(e, iil, irl, isl, errind, il, ia, rl, ra, sl, lstr, str);
}

// ---- structure elements -------------------------------------------------------------------

void pexst(const int32_t* strid) {
  if (log_on()) LogLine("pexst").i(strid).done();
  if (!need_st_open(FN_EXEC_STRUCT)) return;
  if (strid == nullptr) {
    report(2004, FN_EXEC_STRUCT);
    return;
  }
  // The executed structure is created if it is missing, so the new element refers to one that
  // exists, if only an empty one.
  structure(*strid);
  add(FN_EXEC_STRUCT, PHIGS_EL_EXEC_STRUCT, {*strid}, {});
}

void plb(const int32_t* label) {
  add_i("plb", FN_LABEL, PHIGS_EL_LABEL, label);
}

void pap(const int32_t* ldr, const int32_t* datrec) {
  if (log_on()) LogLine("pap").n("datrec", ldr).done();
  if (!need_st_open(FN_APPL_DATA) || !ok_count(ldr, FN_APPL_DATA)) return;
  if (*ldr > 0 && datrec == nullptr) {
    report(2004, FN_APPL_DATA);
    return;
  }
  add(FN_APPL_DATA, PHIGS_EL_APPL_DATA, std::vector<int32_t>(datrec, datrec + *ldr), {});
}

void pspkid(const int32_t* pickid) {
  add_i("pspkid", FN_SET_PICK_ID, PHIGS_EL_PICK_ID, pickid);
}

static void names(const char* name, int32_t fn, int32_t type, const int32_t* n,
                  const int32_t* list) {
  if (log_on()) LogLine(name).n("names", n).done();
  if (!need_st_open(fn) || !ok_count(n, fn)) return;
  if (*n > 0 && list == nullptr) {
    report(2004, fn);
    return;
  }
  add(fn, type, std::vector<int32_t>(list, list + *n), {});
}

void pads(const int32_t* n, const int32_t* list) {
  names("pads", FN_ADD_NAMES, PHIGS_EL_ADD_NAMES, n, list);
}

void pres(const int32_t* n, const int32_t* list) {
  names("pres", FN_REMOVE_NAMES, PHIGS_EL_REMOVE_NAMES, n, list);
}

void ppl(const int32_t* n, const float* px, const float* py) {
  if (log_on()) LogLine("ppl").n("points", n).done();
  std::vector<float> r;
  if (points(FN_POLYLINE, n, {px, py}, r)) add(FN_POLYLINE, PHIGS_EL_POLYLINE, {}, std::move(r));
}

void ppl3(const int32_t* n, const float* px, const float* py, const float* pz) {
  if (log_on()) LogLine("ppl3").n("points", n).done();
  std::vector<float> r;
  if (points(FN_POLYLINE3, n, {px, py, pz}, r))
    add(FN_POLYLINE3, PHIGS_EL_POLYLINE3, {}, std::move(r));
}

void ppm(const int32_t* n, const float* px, const float* py) {
  if (log_on()) LogLine("ppm").n("points", n).done();
  std::vector<float> r;
  if (points(FN_POLYMARKER, n, {px, py}, r))
    add(FN_POLYMARKER, PHIGS_EL_POLYMARKER, {}, std::move(r));
}

void pfa(const int32_t* n, const float* px, const float* py) {
  if (log_on()) LogLine("pfa").n("points", n).done();
  std::vector<float> r;
  if (points(FN_FILL_AREA, n, {px, py}, r)) add(FN_FILL_AREA, PHIGS_EL_FILL_AREA, {}, std::move(r));
}

static void point_set(const char* name, int32_t fn, int32_t type, const int32_t* npl,
                      const int32_t* ends, const float* px, const float* py) {
  if (log_on()) LogLine(name).n("ends", npl).done();
  int32_t total = 0;
  // The last end doubles as the number of points, which points then uses for both coordinate
  // arrays. Ends 3 and 7 mean 7 points: the element holds those two integers and 14 reals, all x
  // before all y.
  if (!ends_ok(fn, npl, ends, total)) return;
  std::vector<float> r;
  if (!points(fn, &total, {px, py}, r)) return;
  add(fn, type, std::vector<int32_t>(ends, ends + *npl), std::move(r));
}

void pfas(const int32_t* npl, const int32_t* ixa, const float* px, const float* py) {
  point_set("pfas", FN_FILL_AREA_SET, PHIGS_EL_FILL_AREA_SET, npl, ixa, px, py);
}

void pxpls(const int32_t* npl, const int32_t* ends, const float* px, const float* py) {
  point_set("pxpls", FN_X_POLYLINE_SET, PHIGS_EL_X_POLYLINE_SET, npl, ends, px, py);
}

void pxcrcl(const int32_t* mode, const float* cx, const float* cy, const float* r,
            const float* tol) {
  if (log_on()) LogLine("pxcrcl").i(mode).f(cx).f(cy).f(r).f(tol).done();
  if (!need_st_open(FN_X_CIRCLE)) return;
  if (mode == nullptr || cx == nullptr || cy == nullptr || r == nullptr || tol == nullptr) {
    report(2004, FN_X_CIRCLE);
    return;
  }
  add(FN_X_CIRCLE, PHIGS_EL_X_CIRCLE, {*mode}, {*cx, *cy, *r, *tol});
}

void pxcarc(const int32_t* mode, const float* cx, const float* cy, const float* r, const float* a0,
            const float* a1, const float* tol) {
  if (log_on()) LogLine("pxcarc").i(mode).f(cx).f(cy).f(r).f(a0).f(a1).f(tol).done();
  if (!need_st_open(FN_X_ARC)) return;
  if (mode == nullptr || cx == nullptr || cy == nullptr || r == nullptr || a0 == nullptr ||
      a1 == nullptr || tol == nullptr) {
    report(2004, FN_X_ARC);
    return;
  }
  add(FN_X_ARC, PHIGS_EL_X_ARC, {*mode}, {*cx, *cy, *r, *a0, *a1, *tol});
}

// The units of a 16-bit text, each stored high byte first.
static std::vector<int32_t> u16_units(const uint16_t* text, int32_t len) {
  std::vector<int32_t> u;
  const auto* b = reinterpret_cast<const unsigned char*>(text);
  // Read byte by byte, so the result does not depend on the byte order of the machine: the bytes
  // 0x30, 0x42 give 0x3042. A null text or a negative length gives no units, which the logging
  // relies on because it runs before the checks.
  for (int32_t k = 0; text != nullptr && k < len; ++k) u.push_back(b[2 * k] << 8 | b[2 * k + 1]);
  return u;
}

static std::string u16_log(const uint16_t* text, int32_t len) {
  std::string s;
  // The log shows at most 256 units, with a question mark for each one outside printable ASCII.
  for (int32_t c : u16_units(text, len < 256 ? len : 256))
    s += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
  return s;
}

void pxwtx(const float* x, const float* y, const uint16_t* text, const int32_t* len) {
  if (log_on()) {
    std::string t = len ? u16_log(text, *len) : std::string();
    LogLine("pxwtx").f(x).f(y).t(t.c_str(), static_cast<int32_t>(t.size())).done();
  }
  if (!need_st_open(FN_X_TEXT16) || !ok_count(len, FN_X_TEXT16)) return;
  if (x == nullptr || y == nullptr || (*len > 0 && text == nullptr)) {
    report(2004, FN_X_TEXT16);
    return;
  }
  add(FN_X_TEXT16, PHIGS_EL_X_TEXT16, u16_units(text, *len), {*x, *y});
}

void pxawr(const float* rx, const float* ry, const float* ax, const float* ay, const int32_t* len,
           const uint16_t* text) {
  if (log_on()) {
    std::string t = len ? u16_log(text, *len) : std::string();
    LogLine("pxawr").f(rx).f(ry).f(ax).f(ay).t(t.c_str(), static_cast<int32_t>(t.size())).done();
  }
  if (!need_st_open(FN_X_ANNO_TEXT16) || !ok_count(len, FN_X_ANNO_TEXT16)) return;
  if (rx == nullptr || ry == nullptr || ax == nullptr || ay == nullptr ||
      (*len > 0 && text == nullptr)) {
    report(2004, FN_X_ANNO_TEXT16);
    return;
  }
  add(FN_X_ANNO_TEXT16, PHIGS_EL_X_ANNO_TEXT16, u16_units(text, *len), {*rx, *ry, *ax, *ay});
}

void patr3(const float* rx, const float* ry, const float* rz, const float* ax, const float* ay,
           const float* az, const int32_t* len, const char* text) {
  if (log_on()) LogLine("patr3").f(rx).f(ry).f(rz).f(ax).f(ay).f(az).t(text, len ? *len : 0).done();
  if (!need_st_open(FN_ANNO_TEXT_REL3) || !ok_count(len, FN_ANNO_TEXT_REL3)) return;
  if (rx == nullptr || ry == nullptr || rz == nullptr || ax == nullptr || ay == nullptr ||
      az == nullptr || (*len > 0 && text == nullptr)) {
    report(2004, FN_ANNO_TEXT_REL3);
    return;
  }
  // A null text gets this far only with length 0, and std::string must not be built from a null
  // pointer, hence the substitute.
  std::string s(text != nullptr ? text : "", static_cast<size_t>(*len));
  add(FN_ANNO_TEXT_REL3, PHIGS_EL_ANNO_TEXT_REL3, {}, {*rx, *ry, *rz, *ax, *ay, *az}, s);
}

void psplci(const int32_t* ci) {
  add_ci("psplci", FN_SET_LINE_COLR_IND, PHIGS_EL_LINE_COLR_IND, ci);
}
void pspmci(const int32_t* ci) {
  add_ci("pspmci", FN_SET_MARKER_COLR_IND, PHIGS_EL_MARKER_COLR_IND, ci);
}
void pstxci(const int32_t* ci) {
  add_ci("pstxci", FN_SET_TEXT_COLR_IND, PHIGS_EL_TEXT_COLR_IND, ci);
}
void psici(const int32_t* ci) {
  add_ci("psici", FN_SET_INT_COLR_IND, PHIGS_EL_INT_COLR_IND, ci);
}
void psedci(const int32_t* ci) {
  add_ci("psedci", FN_SET_EDGE_COLR_IND, PHIGS_EL_EDGE_COLR_IND, ci);
}
void pxshli(const int32_t* ci) {
  add_ci("pxshli", FN_X_HLINE_IND, PHIGS_EL_X_HLINE_IND, ci);
}
void psln(const int32_t* ltype) {
  add_i("psln", FN_SET_LINETYPE, PHIGS_EL_LINETYPE, ltype);
}
void pslwsc(const float* scale) {
  add_f("pslwsc", FN_SET_LINEWIDTH, PHIGS_EL_LINEWIDTH_SCALE, scale);
}
void psmk(const int32_t* mtype) {
  add_i("psmk", FN_SET_MARKER_TYPE, PHIGS_EL_MARKER_TYPE, mtype);
}
void psmksc(const float* scale) {
  add_f("psmksc", FN_SET_MARKER_SIZE, PHIGS_EL_MARKER_SIZE_SCALE, scale);
}
void psis(const int32_t* style) {
  // A style out of range is logged and reported here, because add_i has no range check. Null goes
  // on to add_i, which reports it, so a call is logged once on either path.
  if (style != nullptr && (*style < 0 || *style > 4)) {
    if (log_on()) LogLine("psis").i(style).done();
    if (need_st_open(FN_SET_INT_STYLE)) report(2000, FN_SET_INT_STYLE);
    return;
  }
  add_i("psis", FN_SET_INT_STYLE, PHIGS_EL_INT_STYLE, style);
}
void psisi(const int32_t* index) {
  add_i("psisi", FN_SET_INT_STYLE_IND, PHIGS_EL_INT_STYLE_IND, index);
}
void psedfg(const int32_t* flag) {
  add_i("psedfg", FN_SET_EDGE_FLAG, PHIGS_EL_EDGE_FLAG, flag);
}
void psedt(const int32_t* etype) {
  add_i("psedt", FN_SET_EDGETYPE, PHIGS_EL_EDGETYPE, etype);
}
void psewsc(const float* scale) {
  add_f("psewsc", FN_SET_EDGEWIDTH, PHIGS_EL_EDGEWIDTH_SCALE, scale);
}
void pstxfn(const int32_t* font) {
  add_i("pstxfn", FN_SET_TEXT_FONT, PHIGS_EL_TEXT_FONT, font);
}
void pstxpr(const int32_t* prec) {
  add_i("pstxpr", FN_SET_TEXT_PREC, PHIGS_EL_TEXT_PREC, prec);
}
void pschh(const float* height) {
  add_f("pschh", FN_SET_CHAR_HT, PHIGS_EL_CHAR_HT, height);
}
void pschxp(const float* factor) {
  add_f("pschxp", FN_SET_CHAR_EXPAN, PHIGS_EL_CHAR_EXPAN, factor);
}
void pschsp(const float* spacing) {
  add_f("pschsp", FN_SET_CHAR_SPACE, PHIGS_EL_CHAR_SPACE, spacing);
}
void pschup(const float* ux, const float* uy) {
  if (log_on()) LogLine("pschup").f(ux).f(uy).done();
  if (!need_st_open(FN_SET_CHAR_UP_VEC)) return;
  if (ux == nullptr || uy == nullptr) {
    report(2004, FN_SET_CHAR_UP_VEC);
    return;
  }
  add(FN_SET_CHAR_UP_VEC, PHIGS_EL_CHAR_UP_VEC, {}, {*ux, *uy});
}
void pstxp(const int32_t* path) {
  add_i("pstxp", FN_SET_TEXT_PATH, PHIGS_EL_TEXT_PATH, path);
}

static void align(const char* name, int32_t fn, int32_t type, const int32_t* h, const int32_t* v) {
  if (log_on()) LogLine(name).i(h).i(v).done();
  if (!need_st_open(fn)) return;
  // A null pointer gives the same error as a value out of range. The horizontal value may be 0 to
  // 3 and the vertical one 0 to 5.
  if (h == nullptr || v == nullptr || *h < 0 || *h > 3 || *v < 0 || *v > 5) {
    report(2000, fn);
    return;
  }
  add(fn, type, {*h, *v}, {});
}

void pstxal(const int32_t* horiz, const int32_t* vert) {
  align("pstxal", FN_SET_TEXT_ALIGN, PHIGS_EL_TEXT_ALIGN, horiz, vert);
}
void psatal(const int32_t* horiz, const int32_t* vert) {
  align("psatal", FN_SET_ANNO_ALIGN, PHIGS_EL_ANNO_ALIGN, horiz, vert);
}
void psatch(const float* height) {
  add_f("psatch", FN_SET_ANNO_CHAR_HT, PHIGS_EL_ANNO_CHAR_HT, height);
}
void pxstlw(const float* width) {
  add_f("pxstlw", FN_X_TEXT_LINEWIDTH, PHIGS_EL_X_TEXT_LINEWIDTH, width);
}
void pxstxs(const float* skew) {
  add_f("pxstxs", FN_X_TEXT_SKEW, PHIGS_EL_X_TEXT_SKEW, skew);
}
void pxstry(const float* t) {
  add_f("pxstry", FN_X_TRANSPARENCY, PHIGS_EL_X_TRANSPARENCY, t);
}

void pslmt(const float m[3][3], const int32_t* ctype) {
  // The test for null comes before the first entry's address is taken, and matrix_element reports
  // the null.
  matrix_element("pslmt", FN_SET_LOCAL_TRAN, PHIGS_EL_LOCAL_TRAN, m ? &m[0][0] : nullptr, 3, ctype);
}
void pslmt3(const float m[4][4], const int32_t* ctype) {
  matrix_element("pslmt3", FN_SET_LOCAL_TRAN3, PHIGS_EL_LOCAL_TRAN3, m ? &m[0][0] : nullptr, 4,
                 ctype);
}
void psgmt(const float m[3][3]) {
  matrix_element("psgmt", FN_SET_GLOBAL_TRAN, PHIGS_EL_GLOBAL_TRAN, m ? &m[0][0] : nullptr, 3,
                 nullptr);
}
void psgmt3(const float m[4][4]) {
  matrix_element("psgmt3", FN_SET_GLOBAL_TRAN3, PHIGS_EL_GLOBAL_TRAN3, m ? &m[0][0] : nullptr, 4,
                 nullptr);
}

void psmcv(const int32_t* op, const int32_t* nhs, const float* halfsp) {
  if (log_on()) LogLine("psmcv").i(op).n("halfspaces", nhs).done();
  if (!need_st_open(FN_SET_MODEL_CLIP_VOL) || !ok_count(nhs, FN_SET_MODEL_CLIP_VOL)) return;
  if (op == nullptr || (*nhs > 0 && halfsp == nullptr)) {
    report(2004, FN_SET_MODEL_CLIP_VOL);
    return;
  }
  add(FN_SET_MODEL_CLIP_VOL, PHIGS_EL_MODEL_CLIP_VOL, {*op},
      std::vector<float>(halfsp, halfsp + 4 * static_cast<size_t>(*nhs)));
}
void psmcli(const int32_t* ind) {
  add_i("psmcli", FN_SET_MODEL_CLIP_IND, PHIGS_EL_MODEL_CLIP_IND, ind);
}
void pshrid(const int32_t* id) {
  add_i("pshrid", FN_SET_HLHSR_ID, PHIGS_EL_HLHSR_ID, id);
}
void psism(const int32_t* method) {
  add_i("psism", FN_INT_SHAD, PHIGS_EL_INT_SHAD_METH, method);
}
void psdci(const int32_t* index) {
  add_i("psdci", FN_DCUE_IND, PHIGS_EL_DCUE_IND, index);
}

void pslss(const int32_t* nact, const int32_t* act, const int32_t* ndeact, const int32_t* deact) {
  if (log_on()) LogLine("pslss").n("activate", nact).n("deactivate", ndeact).done();
  if (!need_st_open(FN_LIGHT_STATE) || !ok_count(nact, FN_LIGHT_STATE) ||
      !ok_count(ndeact, FN_LIGHT_STATE))
    return;
  if ((*nact > 0 && act == nullptr) || (*ndeact > 0 && deact == nullptr)) {
    report(2004, FN_LIGHT_STATE);
    return;
  }
  // The leading count lets a reader split the list again. Activating 1 and 2 and deactivating 5 is
  // stored as 2, 1, 2, 5.
  std::vector<int32_t> v{*nact};
  v.insert(v.end(), act, act + *nact);
  v.insert(v.end(), deact, deact + *ndeact);
  add(FN_LIGHT_STATE, PHIGS_EL_LIGHT_SRC_STATE, std::move(v), {});
}

static void record_element(const char* name, int32_t fn, int32_t type, const int32_t* kind,
                           const int32_t* ldr, const int32_t* datrec) {
  if (log_on()) {
    LogLine l(name);
    if (kind) l.i(kind);
    l.n("datrec", ldr).done();
  }
  if (!need_st_open(fn) || !ok_count(ldr, fn)) return;
  if (*ldr > 0 && datrec == nullptr) {
    report(2003, fn);
    return;
  }
  std::vector<int32_t> v;
  // When there is a kind it goes ahead of the record's words, so the data begin at index 1; for
  // psrfp, which passes none, they begin at index 0.
  if (kind) v.push_back(*kind);
  v.insert(v.end(), datrec, datrec + *ldr);
  add(fn, type, std::move(v), {});
}

void psrfp(const int32_t* ldr, const int32_t* datrec) {
  record_element("psrfp", FN_REFL_PROPS, PHIGS_EL_REFL_PROPS, nullptr, ldr, datrec);
}
void pscac(const int32_t* type, const int32_t* ldr, const int32_t* datrec) {
  // Null has to be caught here because record_element takes a null kind to mean an element without
  // one and would store the record in the wrong layout.
  if (type == nullptr) {
    if (need_st_open(FN_CURVE_APPROX)) report(2004, FN_CURVE_APPROX);
    return;
  }
  record_element("pscac", FN_CURVE_APPROX, PHIGS_EL_CURVE_APPROX, type, ldr, datrec);
}
void pssac(const int32_t* type, const int32_t* ldr, const int32_t* datrec) {
  if (type == nullptr) {
    if (need_st_open(FN_SURF_APPROX)) report(2004, FN_SURF_APPROX);
    return;
  }
  record_element("pssac", FN_SURF_APPROX, PHIGS_EL_SURF_APPROX, type, ldr, datrec);
}

// ---- data records ---------------------------------------------------------------------------

void pprec(const int32_t* il, const int32_t* ia, const int32_t* rl, const float* ra,
           const int32_t* sl, const int32_t* lstr, const char* str, const int32_t* mldr,
           int32_t* errind, int32_t* ldr, int32_t* datrec) {
  if (log_on()) LogLine("pprec").n("ints", il).n("reals", rl).n("strings", sl).i(mldr).done();
  auto bad = [&](int32_t e) {
    if (errind) *errind = e;
  };
  if (!st().open) return bad(2);
  // The limits on the counts and on each string length keep the later sums and the allocated
  // buffers bounded.
  if (il == nullptr || rl == nullptr || sl == nullptr || mldr == nullptr || *il < 0 || *rl < 0 ||
      *sl < 0 || *il > 65536 || *rl > 65536 || *sl > 256 || (*il > 0 && ia == nullptr) ||
      (*rl > 0 && ra == nullptr) || (*sl > 0 && (lstr == nullptr || str == nullptr)))
    return bad(2004);
  // A record is three counts, the integers, the reals, one length per string and then the
  // characters packed four to a word. Two integers, one real and one string of 5 characters take 3
  // + 2 + 1 + 1 words plus (5 + 3) / 4 = 2, so 9 in all.
  int64_t words = 3 + static_cast<int64_t>(*il) + *rl + *sl;
  int64_t bytes = 0;
  for (int32_t k = 0; k < *sl; ++k) {
    if (lstr[k] < 0 || lstr[k] > 65536) return bad(2004);
    bytes += lstr[k];
  }
  words += (bytes + 3) / 4;
  // The record is written only when all of it fits; up to this point datrec has not been touched.
  if (words > *mldr || datrec == nullptr) return bad(2001);
  std::vector<int32_t> out;
  out.reserve(static_cast<size_t>(words));
  out.push_back(*il);
  out.push_back(*rl);
  out.push_back(*sl);
  out.insert(out.end(), ia, ia + *il);
  for (int32_t k = 0; k < *rl; ++k) {
    int32_t w;
    // The bits of the real are kept as they are; a conversion to int32_t would lose the fraction.
    std::memcpy(&w, &ra[k], 4);
    out.push_back(w);
  }
  out.insert(out.end(), lstr, lstr + *sl);
  // Rounded up to whole words and filled with zeros, so the unused bytes of the last word have a
  // fixed value. The strings stand one after another in str without separators, and the lengths
  // alone divide them.
  std::vector<char> packed(static_cast<size_t>((bytes + 3) / 4 * 4), '\0');
  if (bytes > 0) std::memcpy(packed.data(), str, static_cast<size_t>(bytes));
  for (size_t k = 0; k < packed.size(); k += 4) {
    int32_t w;
    std::memcpy(&w, &packed[k], 4);
    out.push_back(w);
  }
  std::copy(out.begin(), out.end(), datrec);
  if (ldr) *ldr = static_cast<int32_t>(out.size());
  if (errind) *errind = 0;
}

void purec(const int32_t* ldr, const int32_t* datrec, const int32_t* iil, const int32_t* irl,
           const int32_t* isl, int32_t* errind, int32_t* il, int32_t* ia, int32_t* rl, float* ra,
           int32_t* sl, int32_t* lstr, char* str) {
  if (log_on()) LogLine("purec").n("datrec", ldr).done();
  auto bad = [&](int32_t e) {
    if (errind) *errind = e;
  };
  if (!st().open) return bad(2);
  // The three counts are read next, so a shorter record has to be refused first.
  if (ldr == nullptr || *ldr < 3 || *ldr > kMaxCount || datrec == nullptr) return bad(2003);
  int64_t ni = datrec[0], nr = datrec[1], ns = datrec[2];
  // The counts come from the caller's record, so they are added in 64 bits and compared with its
  // length before they serve as offsets. The lengths read below then lie inside the record.
  if (ni < 0 || nr < 0 || ns < 0 || 3 + ni + nr + ns > *ldr) return bad(2003);
  int64_t bytes = 0;
  for (int64_t k = 0; k < ns; ++k) {
    int32_t len = datrec[3 + ni + nr + k];
    if (len < 0) return bad(2003);
    bytes += len;
  }
  // The characters can be checked only now that the lengths are summed. The 9-word record of one
  // real, two integers and a 5-character string passes with ldr 9 and fails with 8.
  if (3 + ni + nr + ns + (bytes + 3) / 4 > *ldr) return bad(2003);
  if (il) *il = static_cast<int32_t>(ni);
  if (rl) *rl = static_cast<int32_t>(nr);
  if (sl) *sl = static_cast<int32_t>(ns);
  // The sizes above are already written, so a caller with too little room can see what is needed,
  // except for the characters. The limit isl applies to the characters of all strings together,
  // not to the number of strings.
  if (ni > (iil ? *iil : 0) || nr > (irl ? *irl : 0) || bytes > (isl ? *isl : 0) ||
      (ns > 0 && lstr == nullptr))
    return bad(2001);
  const int32_t* p = datrec + 3;
  // The parts are read in the order in which pprec wrote them. p moves on even when a part has no
  // output array, so that the next part is still found.
  if (ia) std::copy(p, p + ni, ia);
  p += ni;
  for (int64_t k = 0; k < nr; ++k)
    if (ra) std::memcpy(&ra[k], &p[k], 4);
  p += nr;
  for (int64_t k = 0; k < ns; ++k) lstr[k] = p[k];
  p += ns;
  // The strings come out joined and without terminating zeros; the caller splits them by the
  // lengths in lstr.
  if (str && bytes > 0) std::memcpy(str, p, static_cast<size_t>(bytes));
  if (errind) *errind = 0;
}

}  // extern "C"
