/*
 * Holds the plot set-up values and two linked lists of plot requests in arena memory. pltu_reqinf
 * packs its pointers into a ReqArgs and passes them to reqinf, where the sign of the operation
 * picks the list and its size the action. Records are found through a number index that is rebuilt
 * on the first look-up after it went stale; code that frees or renumbers a record must therefore
 * mark it stale. A record owns its overplot array, and both are released together.
 */
#include "plot/pltreq.h"

#include <cstring>
#include <new>
#include <unordered_map>

// All zero until pltu_inipsu runs, so copies and reqnum are 0 before that, not 1.
PSUCA psuca;

namespace {

// A list, with an index of the first record of each number beside it: kept up to date by
// appends, rebuilt on the next look-up after a replacement or a deletion.
struct PRQ_LIST {
  PRQ_REC* head = nullptr;
  PRQ_REC* tail = nullptr;
  // Plain pointers into the list, not owners: after a deletion they may point at freed memory
  // until the rebuild.
  std::unordered_map<int32_t, PRQ_REC*> first;
  bool stale = true;
};
// Positive operations work on lists[0], negative ones on lists[1].
PRQ_LIST lists[2];

// Copies a zero-terminated text into an area of cap bytes (at most cap - 1 characters).
void text_in(char* area, std::size_t cap, const char* text) {
  // A null text counts as empty. One byte is kept for the terminator: an 81-byte area takes 80
  // characters and longer texts are cut.
  std::size_t n = text == nullptr ? 0 : strnlen(text, cap - 1);
  if (n > 0) std::memcpy(area, text, n);
  area[n] = '\0';
}

// Copies a stored text out with its terminator.
void text_out(char* out, const char* area) {
  // The caller's area must hold the stored text and its zero byte; no length is passed to check
  // against.
  if (out != nullptr) std::memcpy(out, area, std::strlen(area) + 1);
}

void put_fixed(char* area, std::size_t n, const char* from) {
  // Reads all n bytes whatever the text's length, so the caller's area must be at least that long.
  if (from != nullptr) std::memcpy(area, from, n);
}

void free_record(PRQ_REC* r) {
  // The array goes first because its address is kept in the record.
  arena_free(r->names);
  arena_free(arena_addr(r));
}

struct ReqArgs {
  int32_t* number;
  char* plotter;
  char* group;
  char* subgroup;
  char* newplot;
  int32_t* sheetkind;
  char* sheetname;
  char* comment;
  int32_t* copies;
  int32_t* count;
  char* names;
  int32_t* placement;
  int32_t* format;
  char* formatname;
  double* values;
};

int32_t val(const int32_t* p) {
  return p == nullptr ? 0 : *p;
}

// Writes the fields of a record. The new overplot array (names, already allocated by
// the caller when the count changes) replaces the old one.
void write_fields(PRQ_REC& r, const ReqArgs& a, int32_t count, addr32 names) {
  // Arguments left null do not keep the old value: numbers become 0 and texts empty. The format
  // name, the six values and the overplot names are the exceptions.
  r.number = val(a.number);
  text_in(r.plotter, sizeof r.plotter, a.plotter);
  text_in(r.group, sizeof r.group, a.group);
  text_in(r.subgroup, sizeof r.subgroup, a.subgroup);
  text_in(r.newplot, sizeof r.newplot, a.newplot);
  r.sheetkind = val(a.sheetkind);
  text_in(r.sheetname, sizeof r.sheetname, a.sheetname);
  r.copies = val(a.copies);
  // array_for returns the record's own array when the count stays the same; it must not be freed
  // then, as it is filled again below.
  if (names != r.names) {
    arena_free(r.names);
    r.names = names;
  }
  if (count > 0 && r.names != 0 && a.names != nullptr)
    std::memcpy(arena_ptr(r.names), a.names, static_cast<std::size_t>(count) * PRQ_NAMELEN);
  r.count = count;
  r.format = val(a.format);
  // With format 0 the old name stays in the record, but read_fields does not hand it out. The
  // placement values are treated alike.
  if (r.format != 0) text_in(r.formatname, sizeof r.formatname, a.formatname);
  text_in(r.comment, sizeof r.comment, a.comment);
  r.placement = val(a.placement);
  if (r.placement != 0 && a.values != nullptr) std::memcpy(r.values, a.values, sizeof r.values);
}

void read_fields(const PRQ_REC& r, const ReqArgs& a) {
  if (a.number != nullptr) *a.number = r.number;
  text_out(a.plotter, r.plotter);
  text_out(a.group, r.group);
  text_out(a.subgroup, r.subgroup);
  text_out(a.newplot, r.newplot);
  if (a.sheetkind != nullptr) *a.sheetkind = r.sheetkind;
  text_out(a.sheetname, r.sheetname);
  if (a.copies != nullptr) *a.copies = r.copies;
  if (a.count != nullptr) *a.count = r.count;
  if (r.count > 0 && a.names != nullptr)
    std::memcpy(a.names, arena_ptr(r.names), static_cast<std::size_t>(r.count) * PRQ_NAMELEN);
  if (a.format != nullptr) *a.format = r.format;
  if (r.format != 0) text_out(a.formatname, r.formatname);
  // An empty comment leaves the caller's area as it was, so a caller that reuses the area must
  // clear it first.
  if (r.comment[0] != '\0') text_out(a.comment, r.comment);
  if (a.placement != nullptr) *a.placement = r.placement;
  if (r.placement != 0 && a.values != nullptr) std::memcpy(a.values, r.values, sizeof r.values);
}

PRQ_REC* find_number(PRQ_LIST& l, int32_t number) {
  if (l.stale) {
    l.first.clear();
    // emplace keeps the entry already there, so with duplicate numbers the record nearest the head
    // is found.
    for (PRQ_REC* r = l.head; r != nullptr; r = r->next) l.first.emplace(r->number, r);
    l.stale = false;
  }
  const auto it = l.first.find(number);
  return it == l.first.end() ? nullptr : it->second;
}

// The overplot array a write with this count needs: the record's own when the count
// stays, else a new one (0 for count 0). False when it cannot be allocated.
bool array_for(const PRQ_REC* r, int32_t count, addr32& names) {
  const int32_t old = r == nullptr ? 0 : r->count;
  if (r != nullptr && old == count) {
    names = r->names;
    return true;
  }
  names = 0;
  if (count == 0) return true;
  // A change from 3 names to 5 takes a new array of 5 * 272 = 1360 bytes. The old one is untouched
  // until write_fields, so a failed allocation leaves the record whole.
  names = arena_alloc(static_cast<std::size_t>(count) * PRQ_NAMELEN);
  return names != 0;
}

int32_t reqinf(int32_t op, const ReqArgs& a) {
  // The range check also keeps the negation below from overflowing.
  if (op == 0 || op > 6 || op < -6) return 1;
  PRQ_LIST& l = lists[op < 0 ? 1 : 0];
  const int32_t code = op < 0 ? -op : op;
  switch (code) {
    case 1: {
      const int32_t count = val(a.count);
      // The limit keeps the array size within 2^20 * 272 = 285212672 bytes.
      if (count < 0 || count > (1 << 20)) return 1;
      addr32 rec = arena_calloc(sizeof(PRQ_REC));
      if (rec == 0) return 1;
      addr32 names = 0;
      if (!array_for(nullptr, count, names)) {
        arena_free(rec);
        return 1;
      }
      PRQ_REC* r = new (arena_ptr(rec)) PRQ_REC{};
      r->copies = 1;
      write_fields(*r, a, count, names);
      // Linked in only once both allocations have succeeded; the failure exits above leave the
      // list unchanged.
      r->prev = l.tail;
      r->next = nullptr;
      if (l.tail != nullptr)
        l.tail->next = r;
      else
        l.head = r;
      l.tail = r;
      if (!l.stale) l.first.emplace(r->number, r);  // an earlier record of the number stays first
      return 0;
    }
    case 2: {
      const PRQ_REC* r = find_number(l, val(a.number));
      if (r == nullptr) return 1;
      read_fields(*r, a);
      return 0;
    }
    case 3: {
      PRQ_REC* r = find_number(l, val(a.number));
      const int32_t count = val(a.count);
      if (r == nullptr || count < 0 || count > (1 << 20)) return 1;
      addr32 names = 0;
      if (!array_for(r, count, names)) return 1;
      write_fields(*r, a, count, names);
      l.stale = true;  // the number may have changed
      return 0;
    }
    case 4: {
      const char* want = a.newplot == nullptr ? "" : a.newplot;
      const std::size_t n = strnlen(want, sizeof PRQ_REC::newplot);
      for (const PRQ_REC* r = l.head; r != nullptr; r = r->next) {
        // Compares just the length of the wanted text: "PLT" finds "PLT1", and an empty text finds
        // the first record.
        if (std::strncmp(r->newplot, want, n) == 0) {
          read_fields(*r, a);
          return 0;
        }
      }
      return 1;
    }
    case 5: {
      const PRQ_REC* r = find_number(l, val(a.number));
      if (r == nullptr || a.names == nullptr) return 0;
      const std::size_t n = strnlen(a.names, PRQ_NAMELEN);
      // Walks from the given record back towards the head, so the nearest match at or before it
      // wins. The result is that record's number, not a 0 or 1 status, and 0 means no match.
      for (; r != nullptr; r = r->prev) {
        const char* names = prq_names(*r);
        for (int32_t i = 0; i < r->count; ++i) {
          if (std::strncmp(names + static_cast<std::ptrdiff_t>(i) * PRQ_NAMELEN, a.names, n) == 0) {
            // The names argument is read out too: take the number before it changes.
            const int32_t number = r->number;
            read_fields(*r, a);
            return number;
          }
        }
      }
      return 0;
    }
    case 6: {
      PRQ_REC* r = find_number(l, val(a.number));
      if (r == nullptr) return 1;
      // Both neighbours, or head and tail at the ends, are relinked before the record is freed,
      // since its links are read here.
      if (r->prev != nullptr)
        r->prev->next = r->next;
      else
        l.head = r->next;
      if (r->next != nullptr)
        r->next->prev = r->prev;
      else
        l.tail = r->prev;
      free_record(r);
      // The index still holds the freed pointer.
      l.stale = true;
      return 0;
    }
  }
  return 1;
}

}  // namespace

PRQ_REC* prq_head(int32_t list) {
  return lists[list == 0 ? 0 : 1].head;
}

const char* prq_names(const PRQ_REC& r) {
  return r.count > 0 ? static_cast<const char*>(arena_ptr(r.names)) : nullptr;
}

void prq_clear(int32_t list) {
  PRQ_LIST& l = lists[list == 0 ? 0 : 1];
  // The links were made by this list alone; a record count bounds the walk anyway.
  PRQ_REC* r = l.head;
  while (r != nullptr) {
    // The link must be read before the record is freed.
    PRQ_REC* next = r->next;
    free_record(r);
    r = next;
  }
  // A fresh list has no index yet; its stale flag makes the next look-up build one.
  l = PRQ_LIST{};
}

extern "C" TAVRIN_API void pltu_inipsu(void) {
  psuca.sheet = 0;
  psuca.copies = 1;
  psuca.hardcopy = 0;
  psuca.plotter = 0;
  std::memset(psuca.program, ' ', sizeof psuca.program);
  // The leading zero byte makes the text empty for readers that stop there; the rest of the area
  // stays blank.
  psuca.program[0] = '\0';
  std::memset(psuca.reqfile, ' ', sizeof psuca.reqfile);
  psuca.reqfile[0] = '\0';
  psuca.reqnum = 1;
  psuca.batch = 0;
  std::memset(psuca.plottext, ' ', sizeof psuca.plottext);
  psuca.plottext[0] = '\0';
}

extern "C" TAVRIN_API void pltu_getpsu(int32_t* sheet, int32_t* copies, int32_t* hardcopy,
                                       int32_t* plotter, char* program, char* reqfile,
                                       int32_t* reqnum, int32_t* batch) {
  if (sheet != nullptr) *sheet = psuca.sheet;
  if (copies != nullptr) *copies = psuca.copies;
  if (hardcopy != nullptr) *hardcopy = psuca.hardcopy;
  if (plotter != nullptr) *plotter = psuca.plotter;
  // Copies the whole area, 12 bytes here and 20 for the request file, even when the text is short.
  if (program != nullptr) std::memcpy(program, psuca.program, sizeof psuca.program);
  if (reqfile != nullptr) std::memcpy(reqfile, psuca.reqfile, sizeof psuca.reqfile);
  if (reqnum != nullptr) *reqnum = psuca.reqnum;
  if (batch != nullptr) *batch = psuca.batch;
}

extern "C" TAVRIN_API void pltu_setpsu(int32_t* sheet, int32_t* copies, int32_t* hardcopy,
                                       int32_t* plotter, char* program, char* reqfile,
                                       int32_t* reqnum, int32_t* batch) {
  // A null pointer leaves its value unchanged, so a caller can set a single one.
  if (sheet != nullptr) psuca.sheet = *sheet;
  if (copies != nullptr) psuca.copies = *copies;
  if (hardcopy != nullptr) psuca.hardcopy = *hardcopy;
  if (plotter != nullptr) psuca.plotter = *plotter;
  put_fixed(psuca.program, sizeof psuca.program, program);
  put_fixed(psuca.reqfile, sizeof psuca.reqfile, reqfile);
  if (reqnum != nullptr) psuca.reqnum = *reqnum;
  if (batch != nullptr) psuca.batch = *batch;
}

extern "C" TAVRIN_API void pltu_reqinf(int32_t* op, int32_t* number, char* plotter, char* group,
                                       char* subgroup, char* newplot, int32_t* sheetkind,
                                       char* sheetname, char* comment, int32_t* copies,
                                       int32_t* count, char* names, int32_t* placement,
                                       int32_t* format, char* formatname, double* values,
                                       int32_t* status) {
  // Filled by position: the order must match ReqArgs, and two swapped text pointers would still
  // compile.
  const ReqArgs a{number, plotter, group, subgroup,  newplot, sheetkind,  sheetname, comment,
                  copies, count,   names, placement, format,  formatname, values};
  const int32_t r = op == nullptr ? 1 : reqinf(*op, a);
  if (status != nullptr) *status = r;
}
