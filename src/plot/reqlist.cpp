#include "plot/reqlist.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "datamgmt/dialogs/dmremdlg.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmgroup.h"
#include "datamgmt/dmmlenv.h"
#include "datamgmt/dmtmpl.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "modelfile/mfhdr.h"
#include "plot/pltcom.h"
#include "plot/pltedit.h"
#include "plot/pltlist.h"
#include "plot/pltmarks.h"
#include "plot/pltpick.h"
#include "plot/pltreq.h"
#include "plot/pltwork.h"
#include "plot/reqpick.h"
#include "session/evreq.h"
#include "session/fkmask.h"
#include "tavrin.h"
#include "ui/fldlay.h"
#include "ui/ldlist.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"

namespace {

constexpr int32_t kMenuEnd = 9000;
constexpr int32_t kMenuMode = 9020;
constexpr int32_t kMenuRequest = 9028;   // plus the comment mode
constexpr int32_t kKeyEnd = 23;          // the function key that ends the list
constexpr int32_t kNameLen = 20;         // a row's name for the marking of requested models
constexpr int32_t kDescLen = 72;         // description columns of the file-server layout
constexpr int32_t kDescGap = 79;         // file-server row width past the name width
constexpr int32_t kGroupLen = 14;        // characters of the group and subgroup names kept
constexpr int32_t kMaxBlocks = 1 << 20;  // pick blocks walked at most

void msg(int32_t n) {
  pcmsg(&n);
}

// The first 14 characters of a blank-padded name, ended by a zero after its last
// non-blank character, into a field of 20.
void take_name(char* field, const char* name, std::size_t width) {
  std::memset(field, 0, 20);
  std::size_t n = std::min<std::size_t>(width, kGroupLen);
  n = strnlen(name, n);
  while (n > 0 && name[n - 1] == ' ') --n;
  std::memcpy(field, name, n);
}

// The name of an entry as a C text (a full 24-byte field without its zero is cut there).
const char* entry_name(const MDL_ENT& e, char (&buf)[sizeof(MDL_ENT::name) + 1]) {
  // Names are zero-padded: a zero in the last byte settles it without a search.
  if (e.name[sizeof e.name - 1] == '\0' || std::memchr(e.name, '\0', sizeof e.name) != nullptr)
    return e.name;
  std::memcpy(buf, e.name, sizeof e.name);
  buf[sizeof e.name] = '\0';
  return buf;
}

// The entry's name blank-padded to 20 characters.
void name20(const MDL_ENT& e, char* out) {
  std::memset(out, ' ', kNameLen);
  std::memcpy(out, e.name, strnlen(e.name, kNameLen));
}

// The rows in ascending order of their 20-character names, built with the rows.
struct ByName {
  const MLENV* env = nullptr;
  std::vector<int32_t> rows;  // 1-based row numbers
  bool filling = false;
};
ByName byname;

void build_byname(const MLENV& e) {
  byname.env = &e;
  byname.rows.resize(static_cast<std::size_t>(e.count));
  for (int32_t k = 0; k < e.count; ++k) byname.rows[static_cast<std::size_t>(k)] = k + 1;
  std::vector<char> names(static_cast<std::size_t>(e.count) * kNameLen);
  for (int32_t k = 0; k < e.count; ++k)
    name20(e.entries[k], names.data() + static_cast<std::size_t>(k) * kNameLen);
  const auto before = [&](int32_t a, int32_t b) {
    return std::memcmp(names.data() + static_cast<std::size_t>(a - 1) * kNameLen,
                       names.data() + static_cast<std::size_t>(b - 1) * kNameLen, kNameLen) < 0;
  };
  // Rows already in name order (the list sorted by name) stay as they are.
  if (!std::is_sorted(byname.rows.begin(), byname.rows.end(), before))
    std::stable_sort(byname.rows.begin(), byname.rows.end(), before);
}

void sort_entries(MLENV& e) {
  if (e.count < 2 || e.entries == nullptr) return;
  if (e.type == DM_MLREMOTE && DM_NOSORT != 0) return;
  plt_sortentries(e.entries, e.count, e.type == DM_MLREMOTE ? 0 : DM_SORTKEY);
}

// The local library's models that the user may open (access codes 1 and 3).
int32_t local_entries(MLENV& e) {
  int32_t handle = 0, n = 0, st = 0;
  dmsum(e.group, e.subgroup, handle, n, st);
  if (st != 0) return st;
  MDL_ENT* kept = nullptr;
  if (n > 0) {
    kept = static_cast<MDL_ENT*>(dm_mlalloc(static_cast<std::size_t>(n) * sizeof(MDL_ENT)));
    if (kept == nullptr) {
      dm_lstclos(handle, st);
      return DM_ML_NOMEM;
    }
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

// The file-server layout after the name: the description of the model file's header from
// column n + 7, and a zero byte as the row's last character.
void fileserver_row(const MLENV& e, const MDL_ENT& entry, char* row) {
  const int32_t len = e.rowlen;
  const int32_t from = e.namewidth + 6;
  if (from < len) std::memset(row + from, ' ', static_cast<std::size_t>(len - from));
  char model[sizeof entry.name + 1];
  char path[PAT_RESULT + 1] = {};
  struct stat sb {};
  int32_t nfiles = 0, ftype = 0, pbit = 0, err = 0, st = 0;
  dm_mdlpath(e.group, e.subgroup, entry_name(entry, model), path, sb, nfiles, ftype, pbit, err, st);
  if (st == 0 && path[0] != '\0') {
    MF_HDR header{};
    char desc[kDescLen] = {};
    int32_t mode = 1, hst = 0;
    rdmhed(&mode, path, &header, desc, nullptr, &hst);
    if (hst == 0)
      for (int32_t k = 0; k < kDescLen && from + k < len; ++k) row[from + k] = desc[k];
  }
  row[len - 1] = '\0';
}

void release_tables(MLENV& e) {
  if (e.type != DM_MLCALLER) dm_mlrelease(e.entries);
  dm_mlrelease(e.rows);
  dm_mlrelease(e.states);
  dm_mlrelease(e.filter);
  if (e.type != DM_MLCALLER) e.count = 0;
  byname = ByName{};
}

// Redraws one row of the list showing the environment's rows with the attribute.
void redraw(const MLENV& e, int32_t row, int32_t value) {
  const LST_REC* r = ldca.current;
  if (r == nullptr || r->attrs != e.states || row < 1 || row > e.count) return;
  int32_t st = 0;
  ld_setattr(1, &row, &value, st);
}

}  // namespace

void plt_mdlcb(int32_t& rowcap, int32_t& /*rows*/, int32_t& page, int32_t& word, int32_t& width,
               int32_t& several, int32_t& gap, int32_t& count, char*& items, int32_t*& attrs,
               int32_t& status) {
  MLENV* e = dm_mlcur();
  if (e == nullptr) {
    status = DM_ML_NONE;
    return;
  }
  // A refill replaces the tables of the last one.
  release_tables(*e);
  if (e->type == DM_MLREMOTE) {
    int32_t list = 0, n = 0;
    rdmfml(e->group, e->subgroup, &list, &n, &status);
    if (status != 0) return;
    e->entries = list != 0 ? arena_as<MDL_ENT>(static_cast<addr32>(list)) : nullptr;
    e->count = e->entries != nullptr ? n : 0;
  } else if (e->type != DM_MLCALLER) {
    status = local_entries(*e);
    if (status != 0) return;
  }
  if (e->type != DM_MLCALLER) {
    if (DM_LSTRESET == 1) e->currow = 1;
    DM_LSTRESET = 0;
    sort_entries(*e);
  }
  e->namewidth = dm_mlnamewidth();
  const bool local_style = DM_LSTSTYLE == 0;
  e->rowlen = std::clamp(local_style ? rowcap : e->namewidth + kDescGap, 1, LD_WIDTHMAX);
  if (e->count > 0) {
    const auto n = static_cast<std::size_t>(e->count);
    e->rows = static_cast<char*>(dm_mlalloc(n * static_cast<std::size_t>(e->rowlen)));
    e->states = static_cast<int32_t*>(dm_mlalloc(n * sizeof(int32_t)));
    if (e->rows == nullptr || e->states == nullptr) {
      release_tables(*e);
      e->count = 0;
      count = 0;
      items = nullptr;
      attrs = nullptr;
      status = DM_ML_NOMEM;
      return;
    }
    for (std::size_t k = 0; k < n; ++k) {
      char* row = e->rows + k * static_cast<std::size_t>(e->rowlen);
      dm_mlrow(*e, e->entries[k], row);
      if (!local_style) fileserver_row(*e, e->entries[k], row);
    }
    std::memset(e->states, 0, n * sizeof(int32_t));
    build_byname(*e);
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
  // The models that loaded host requests name are marked through the name-ordered rows.
  int32_t n = e->count;
  byname.filling = true;
  rplist(&n, plt_rplrow);
  byname.filling = false;
}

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
  e->filter =
      static_cast<int32_t*>(dm_mlalloc(static_cast<std::size_t>(e->count) * sizeof(int32_t)));
  if (e->filter == nullptr) {
    status = DM_ML_NOMEM;
    return;
  }
  const std::string pattern =
      text != nullptr && length > 0
          ? std::string(text, strnlen(text, static_cast<std::size_t>(length)))
          : "";
  // The local layout matches the name columns only; the file-server layout the row from
  // column 5 to its end.
  const int32_t room = e->rowlen - 4;
  const int32_t w = DM_LSTSTYLE == 0 ? std::min(e->namewidth, room) : room;
  for (int32_t k = 0; k < e->count; ++k) {
    std::string name;
    if (e->rows != nullptr && w > 0) {
      const char* from = e->rows + static_cast<std::size_t>(k) * e->rowlen + 4;
      name.assign(from, strnlen(from, static_cast<std::size_t>(w)));
    }
    e->filter[k] = dm_wildmat(pattern.c_str(), name.c_str());
    if (visible != nullptr) visible[k] = e->filter[k];
  }
}

void plt_mlend(int32_t& page, int32_t& word, int32_t& /*count*/, char*& items, int32_t*& attrs,
               int32_t& status) {
  MLENV* e = dm_mlcur();
  if (e == nullptr) {
    status = DM_ML_NONE;
    return;
  }
  if (items == e->rows) items = nullptr;
  if (attrs == e->states) attrs = nullptr;
  if (e->type == DM_MLREMOTE || e->type == DM_MLLOCAL) dm_mlrelease(e->entries);
  e->entries = nullptr;
  dm_mlrelease(e->rows);
  dm_mlrelease(e->states);
  dm_mlrelease(e->filter);
  e->count = 0;
  byname = ByName{};
  dm_mlstack.env[dm_mlstack.depth--] = nullptr;
  if (e->own == 0) {
    dm_mlfreerec(e);
  } else {
    e->currow = page;
    e->secpos = word;
    char text[40] = {};
    int32_t cap = 39, st = 0;
    ld_getsearch(cap, text, st);
    const bool kept = st == 0 && cap >= 1 && cap <= 39;
    std::memset(e->search, 0, sizeof e->search);
    if (kept) std::memcpy(e->search, text, static_cast<std::size_t>(cap));
    e->searchlen = kept ? cap : 0;
  }
  status = 0;
  plt_rplmark();
}

void plt_mlfilter(int32_t& length, char* text, int32_t& count, char*& items, int32_t*& visible,
                  int32_t& status) {
  plt_mdlmatch(length, text, count, items, visible, status);
}

void plt_mlclos(int32_t& page, int32_t& word, int32_t& count, char*& items, int32_t*& attrs,
                int32_t& status) {
  plt_mlend(page, word, count, items, attrs, status);
}

void plt_fkend(int32_t& key, int32_t& /*page*/, int32_t& /*word*/, int32_t& done) {
  done = key == kKeyEnd ? 1 : 0;
}

void plt_laysw(const int32_t& value) {
  FLDLAYSW = value;
}

void plt_rplmark() {
  const PLTCOM& c = pltcom();
  int32_t b = c.pickfirst;
  for (int32_t guard = 0; b != 0 && guard < kMaxBlocks; ++guard) {
    const int32_t n = std::min(hrq_entries(b), HRQ_MAXENTRIES);
    for (int32_t k = 1; k <= n; ++k) {
      const int32_t row = *hrq_word(b, HRQ_ENTRYWORDS * k + 1);
      char text[PLTW_ROWTEXT];
      std::memcpy(text, hrq_word(b, HRQ_ENTRYWORDS * k + 7), sizeof text);
      int32_t st = 0;
      dm_mlstat(1, &row, PLTW_ROWTEXT, text, st);
      if (st != 0 && st != DM_ML_CUT) continue;
      const int32_t plain = 0;
      ld_setattr(1, &row, &plain, st);
    }
    b = *hrq_word(b, HRQ_NEXT);
  }
}

int plt_cmpname(const void* a, const void* b) {
  char x[sizeof(MDL_ENT::name) + 1], y[sizeof(MDL_ENT::name) + 1];
  return std::strcoll(entry_name(*static_cast<const MDL_ENT*>(a), x),
                      entry_name(*static_cast<const MDL_ENT*>(b), y));
}

int plt_cmptime(const void* a, const void* b) {
  const int32_t s = static_cast<const MDL_ENT*>(a)->mtime;
  const int32_t t = static_cast<const MDL_ENT*>(b)->mtime;
  return t > s ? 1 : t < s ? -1 : 0;
}

int plt_cmpsize(const void* a, const void* b) {
  const int32_t s = static_cast<const MDL_ENT*>(a)->size;
  const int32_t t = static_cast<const MDL_ENT*>(b)->size;
  return t > s ? 1 : t < s ? -1 : 0;
}

void plt_sortentries(MDL_ENT* entries, const int32_t& count, const int32_t& key) {
  if (entries == nullptr || count < 2) return;
  MDL_ENT* end = entries + count;
  // Names in a library are unique: their sort needs no stability; entries of equal time
  // stamps or sizes keep the order the scan gave them.
  if (key == 1)
    std::stable_sort(entries, end,
                     [](const MDL_ENT& a, const MDL_ENT& b) { return plt_cmpsize(&a, &b) < 0; });
  else if (key == -1)
    std::stable_sort(entries, end,
                     [](const MDL_ENT& a, const MDL_ENT& b) { return plt_cmptime(&a, &b) < 0; });
  else
    std::sort(entries, end,
              [](const MDL_ENT& a, const MDL_ENT& b) { return plt_cmpname(&a, &b) < 0; });
}

void plt_rplrow(int32_t* op, int32_t* row, char* name) {
  MLENV* e = dm_mlcur();
  if (op == nullptr || row == nullptr || e == nullptr || byname.env != e) return;
  if (*row < 1 || *row > static_cast<int32_t>(byname.rows.size()) || *row > e->count) return;
  const int32_t actual = byname.rows[static_cast<std::size_t>(*row - 1)];
  if (*op == 1) {
    if (name != nullptr) name20(e->entries[actual - 1], name);
  } else if (*op == 2 && e->states != nullptr) {
    e->states[actual - 1] = -1;
    // While the rows are built the list takes the flags with them; later the row is redrawn.
    if (!byname.filling) redraw(*e, actual, -1);
  }
}

void plt_reqlist(int32_t& status) {
  PLTWORK& wk = pltwork;
  // No group chosen yet: the list is that of the library subgroup the drawing came from.
  if (dmca.grpname[0] == '\0') {
    int32_t handle = md_curhdl(), gst = 0;
    char path[MR_PATHLEN] = {};
    if (gtpath(&handle, path) == 0) {
      std::size_t n = std::strlen(path);
      while (n > 0 && path[n - 1] == ' ') path[--n] = '\0';
      dm_grpofdir(path, gst);
    }
  }
  take_name(wk.group, dmca.grpname, sizeof dmca.grpname);
  take_name(wk.subgroup, dmca.sgpname, sizeof dmca.sgpname);
  const int32_t style = DM_LSTSTYLE;
  DM_LSTSTYLE = 0;
  ms_clrline(2);
  ms_clrline(3);
  ms_remove(0);
  ms_prompt(kMenuEnd, 0);
  plt_pltab.chosen = psuca.plotter;
  status = 0;
  PLTCOM& c = pltcom();
  if (c.hostplot != 0) {
    const char mask = FKMASKCH;
    FKMASKCH = '0';
    int32_t mode = 0, state = 0, result = 0;
    dm_remote(mode, FKMASKSTR, state, result);
    FKMASKCH = mask;
    if (result == 3 && c.outsel != 0) {
      c.disposition = 3;
      c.perpick = 1;
      FKMASKCH = '0';
      mode = 3;
      dm_remote(mode, FKMASKSTR, state, result);
      FKMASKCH = mask;
    }
    c.hostplot = 0;
    if (state == 5) {
      int32_t menu = 0, item = 0;
      ev_getchoice(menu, item);
    }
    status = state == 6 ? 1 : 0;
    DM_LSTSTYLE = style;
    return;
  }
  int32_t st = 0;
  plt_pltlist(st);
  if (st != 0) {
    status = st == 2 ? 0 : 1;
    DM_LSTSTYLE = style;
    return;
  }
  wk.overlay = 0;
  int32_t vp = 0;
  LDINIT(vp, st);
  if (st != 0) {
    status = 1;
    DM_LSTSTYLE = style;
    return;
  }
  wk.listvp = vp;
  LST_REC* list = ldca.current;
  ld_setusr(plt_mlend, st);
  ld_setsel(plt_reqmenu, st);
  ld_setopt4(1, plt_submit, st);
  ld_setopt6(1, plt_fkend, st);
  plt_pltab.chosen = 0;
  ld_setflg6(0, st);
  ld_setscrl(1, 0, st);
  ld_setfilter(1, plt_mdlmatch, st);
  int32_t record = 0;
  dm_mlini(record, st);
  if (st != 0) {
    // The list record opened above goes again: no list is left behind.
    int32_t fst = 0;
    if (list != nullptr && ldca.current == list) ld_free(list, fst);
    wk.listvp = 0;
    status = 1;
    DM_LSTSTYLE = style;
    return;
  }
  ms_prompt(kMenuMode, 1);
  msg(psuca.batch != 0 || wk.obatch != 0 ? 9037 : 9186);
  const int32_t menu = kMenuRequest + std::clamp(wk.cmode, 0, 2);
  ld_setkeyin(wk.cmode == 0 ? 1 : 0, wk.cmode == 0 ? plt_keyin : nullptr, st);
  ms_prompt(menu, c.disposition);
  if (wk.placed != 0) mn_show(1, menu, 2);
  mn_show(1, menu, wk.kind == 1 ? 3 : 4);
  ms_prompt(kMenuEnd, 0);
  plt_laysw(1);
  int32_t page = 1, word = 1, iclass = 0;
  st = 0;
  ld_draw(page, word, plt_mdlcb, nullptr, plt_rowpick, iclass, st);
  status = iclass == 6 ? 1 : 0;
  if (st != 0 && iclass == 0) {
    // A list whose rows could not be built (no current group, an unreadable library) ends
    // before any input: it says why.
    // The message stays until the user's next function key: the task's next round would
    // clear it at once.
    int32_t severity = 0;
    dmmsg(&st, &severity);
    status = 1;
    int32_t state = 0;
    ev_reqinput("000001", state);
  }
  if (iclass == 5) {
    int32_t m = 0, item = 0;
    ev_getchoice(m, item);
  }
  DM_LSTSTYLE = style;
}
