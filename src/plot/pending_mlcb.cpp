// pending: plotting's model-list handlers of the plot request list
#include "plot/pending_mlcb.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/memory.h"
#include "datamgmt/dmlist.h"
#include "datamgmt/dmmlenv.h"
#include "datamgmt/dmtmpl.h"
#include "tavrin.h"
#include "ui/ldlist.h"

namespace {

std::string name_of(const MDL_ENT& e) {
  return std::string(e.name, strnlen(e.name, sizeof e.name));
}

// A caller's list keeps its order. The remote list sorts by the locale's collation unless
// DM_NOSORT is set; the local one sorts by DM_SORTKEY: 1 largest first, -1 newest first, any other
// value by name in byte order. Stable sorts leave equal entries in the order they were read.
void sort_entries(MLENV& e) {
  if (e.count < 2 || e.entries == nullptr || e.type == DM_MLCALLER) return;
  MDL_ENT* first = e.entries;
  MDL_ENT* last = e.entries + e.count;
  if (e.type == DM_MLREMOTE) {
    if (DM_NOSORT != 0) return;
    std::stable_sort(first, last, [](const MDL_ENT& a, const MDL_ENT& b) {
      return std::strcoll(name_of(a).c_str(), name_of(b).c_str()) < 0;
    });
    return;
  }
  if (DM_SORTKEY == 1)
    std::stable_sort(first, last,
                     [](const MDL_ENT& a, const MDL_ENT& b) { return a.size > b.size; });
  else if (DM_SORTKEY == -1)
    std::stable_sort(first, last,
                     [](const MDL_ENT& a, const MDL_ENT& b) { return a.mtime > b.mtime; });
  else
    std::stable_sort(first, last,
                     [](const MDL_ENT& a, const MDL_ENT& b) { return name_of(a) < name_of(b); });
}

// The local library's models that the user may open (access codes 1 and 3).
int32_t local_entries(MLENV& e) {
  int32_t handle = 0, n = 0, st = 0;
  dmsum(e.group, e.subgroup, handle, n, st);
  if (st != 0) return st;
  // Sized for all n models, since how many the user may open is known only after reading each one.
  MDL_ENT* kept =
      n > 0 ? static_cast<MDL_ENT*>(dm_mlalloc(static_cast<size_t>(n) * sizeof(MDL_ENT))) : nullptr;
  if (n > 0 && kept == nullptr) {
    dm_lstclos(handle, st);
    return DM_ML_NOMEM;
  }
  int32_t k = 0;
  for (int32_t i = 0; i < n; ++i) {
    MDL_ENT one{};
    dm_lstnext(handle, one, st);
    if (st != 0) break;
    if (one.user == 1 || one.user == 3) kept[k++] = one;
  }
  dm_lstclos(handle, st);
  if (k == 0) dm_mlrelease(kept);
  e.entries = kept;
  e.count = k;
  return 0;
}

}  // namespace

// Works in a fixed order: old tables released, entries fetched, sorted, then rows formatted.
// Sorting has to come before the rows, because row k is taken to show entry k. The environment
// keeps the tables it hands to the display until the next fill or plt_mlend.
void plt_mdlcb(int32_t& rowcap, int32_t& /*rows*/, int32_t& page, int32_t& word, int32_t& width,
               int32_t& several, int32_t& gap, int32_t& count, char*& items, int32_t*& attrs,
               int32_t& status) {
  MLENV* e = dm_mlcur();
  if (e == nullptr) {
    status = DM_ML_NONE;
    return;
  }
  // A refill replaces the tables of the last one.
  if (e->type != DM_MLCALLER) dm_mlrelease(e->entries);
  dm_mlrelease(e->rows);
  dm_mlrelease(e->states);
  dm_mlrelease(e->filter);
  // Zeroed before the request, so a failed one does not leave the old count beside released
  // entries.
  if (e->type != DM_MLCALLER) e->count = 0;
  if (e->type == DM_MLREMOTE) {
    int32_t list = 0, n = 0;
    rdmfml(e->group, e->subgroup, &list, &n, &status);
    if (status != 0) return;
    // The file server's list comes back as an arena address held in an integer, 0 for no list.
    e->entries = list != 0 ? arena_as<MDL_ENT>(static_cast<addr32>(list)) : nullptr;
    e->count = e->entries != nullptr ? n : 0;
  } else if (e->type == DM_MLLOCAL) {
    status = local_entries(*e);
    if (status != 0) return;
  }
  // The reset request is good for one fill; a caller's list neither follows it nor uses it up.
  if (e->type != DM_MLCALLER && DM_LSTRESET == 1) e->currow = 1;
  if (e->type != DM_MLCALLER) DM_LSTRESET = 0;
  sort_entries(*e);
  e->namewidth = dm_mlnamewidth();
  // The clamped width is also the distance between rows: with 80 columns, the third row starts at
  // byte 160.
  e->rowlen = std::clamp(rowcap, 1, LD_WIDTHMAX);
  if (e->count > 0) {
    const auto n = static_cast<size_t>(e->count);
    e->rows = static_cast<char*>(dm_mlalloc(n * static_cast<size_t>(e->rowlen)));
    e->states = static_cast<int32_t*>(dm_mlalloc(n * sizeof(int32_t)));
    // Either table may have failed, so both are released; a caller's entries and count stay as
    // they were.
    if (e->rows == nullptr || e->states == nullptr) {
      dm_mlrelease(e->rows);
      dm_mlrelease(e->states);
      if (e->type != DM_MLCALLER) {
        dm_mlrelease(e->entries);
        e->count = 0;
      }
      status = DM_ML_NOMEM;
      return;
    }
    for (size_t k = 0; k < n; ++k)
      dm_mlrow(*e, e->entries[k], e->rows + k * static_cast<size_t>(e->rowlen));
    std::memset(e->states, 0, n * sizeof(int32_t));
  }
  if (e->searchlen > 0) {
    int32_t st = 0;
    ld_setsearch(e->searchlen, e->search, st);
  }
  page = e->currow;
  word = e->secpos;
  width = e->rowlen;
  several = 0;
  gap = 0;
  count = e->count;
  items = e->rows;
  attrs = e->states;
  status = 0;
}

// Undoes plt_mdlcb for the environment on top of the stack and then removes it from there.
void plt_mlend(int32_t& page, int32_t& word, int32_t& /*count*/, char*& items, int32_t*& attrs,
               int32_t& status) {
  MLENV* e = dm_mlcur();
  if (e == nullptr) {
    status = DM_ML_NONE;
    return;
  }
  // Compared before the release, while the pointers still tell whether the display holds this
  // environment's tables; it must not keep them afterwards.
  if (items == e->rows) items = nullptr;
  if (attrs == e->states) attrs = nullptr;
  if (e->type == DM_MLREMOTE || e->type == DM_MLLOCAL) dm_mlrelease(e->entries);
  // A caller's entries are only let go of here, not freed.
  e->entries = nullptr;
  dm_mlrelease(e->rows);
  dm_mlrelease(e->states);
  dm_mlrelease(e->filter);
  e->count = 0;
  // The slot is cleared and the depth lowered in one step; e still points to the record, which is
  // freed or updated next.
  dm_mlstack.env[dm_mlstack.depth--] = nullptr;
  if (e->own == 0) {
    dm_mlfreerec(e);
  } else {
    e->currow = page;
    e->secpos = word;
    char text[40] = {};
    // One less than the buffer, so the text keeps a closing zero.
    int32_t cap = 39, st = 0;
    ld_getsearch(cap, text, st);
    // A failed, empty or overlong answer stores length 0, and the next fill then sets no search
    // text.
    const bool kept = st == 0 && cap >= 1 && cap <= 39;
    std::memset(e->search, 0, sizeof e->search);
    if (kept) std::memcpy(e->search, text, static_cast<size_t>(cap));
    e->searchlen = kept ? cap : 0;
  }
  status = 0;
}

// Builds a new flag table at each call and matches against the finished rows, not the entries.
// When visible is given it receives the same flags, so it must hold count words.
void plt_mdlmatch(int32_t& length, char* text, int32_t& /*count*/, char*& /*items*/,
                  int32_t*& visible, int32_t& status) {
  MLENV* e = dm_mlcur();
  if (e == nullptr) {
    status = DM_ML_NONE;
    return;
  }
  status = 0;
  dm_mlrelease(e->filter);
  if (e->count <= 0) return;
  e->filter = static_cast<int32_t*>(dm_mlalloc(static_cast<size_t>(e->count) * sizeof(int32_t)));
  if (e->filter == nullptr) {
    status = DM_ML_NOMEM;
    return;
  }
  const std::string pattern = text != nullptr && length > 0
                                  ? std::string(text, strnlen(text, static_cast<size_t>(length)))
                                  : "";
  const int32_t w = e->namewidth;
  for (int32_t k = 0; k < e->count; ++k) {
    // The name columns of the row, nothing after them.
    std::string name;
    // The name starts 4 bytes into the row and is cut at the row's end: a name width of 24 gives
    // 24 characters in a row of 80 but 16 in a row of 20. A row of 4 or fewer leaves the name
    // empty.
    if (e->rows != nullptr && e->rowlen > 4)
      name.assign(e->rows + static_cast<size_t>(k) * e->rowlen + 4,
                  static_cast<size_t>(std::min(w, e->rowlen - 4)));
    e->filter[k] = dm_wildmat(pattern.c_str(), name.c_str());
    if (visible != nullptr) visible[k] = e->filter[k];
  }
}
