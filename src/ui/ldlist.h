// The list display: a caller's fixed-width text items shown page by page in a viewport of
// their own, with a title, page labels, a paging and an exit menu, search, picks and the
// caller's handlers. Lists nest; the newest list record is the current one.
#pragma once

#include <cstdint>

#include "base/sllqueue.h"
#include "graphics/gica.h"
#include "ui/text16.h"

// Handlers of the caller; every argument by reference, the last one a status (0 go on).
using LD_FILLFN = void (*)(int32_t& rowcap, int32_t& rows, int32_t& page, int32_t& word,
                           int32_t& width, int32_t& several, int32_t& gap, int32_t& count,
                           char*& items, int32_t*& attrs, int32_t& status);
using LD_PICKFN = void (*)(int32_t& item, int32_t& column, int32_t& page, int32_t& word,
                           int32_t& status);
using LD_FETCHFN = void (*)(int32_t& direction, int32_t& distance, int32_t& rows, int32_t& perrow,
                            int32_t& zero, int32_t& page, int32_t& word, int32_t& count,
                            char*& items, int32_t*& attrs, int32_t& status);
using LD_PAGEFN = void (*)(int32_t& page, int32_t& word, int32_t& status);  // key-in, class 4
using LD_FKEYFN = void (*)(int32_t& key, int32_t& page, int32_t& word, int32_t& status);
using LD_CHOICEFN = void (*)(int32_t& menu, int32_t& item, int32_t& page, int32_t& word,
                             int32_t& status);
using LD_FILTERFN = void (*)(int32_t& length, char* text, int32_t& count, char*& items,
                             int32_t*& visible, int32_t& status);
using LD_RELEASEFN = void (*)(int32_t& page, int32_t& word, int32_t& count, char*& items,
                              int32_t*& attrs, int32_t& status);

constexpr int32_t LDCA_READY = 1;   // flag bit 0
constexpr int32_t LDCA_FAILED = 2;  // flag bit 1

struct LST_REC;

struct LDCA {
  char insig[8];     // "LDCA", zero-padded
  int32_t flags;     // LDCA_READY, LDCA_FAILED
  PALREC* palette;   // copy of standard palette 1
  LST_REC* current;  // the current list, null when none
  SLLQUE queue;      // every list record, the newest at the head
};
extern LDCA ldca;

// Flag bits of a list record.
constexpr int32_t LD_CLASS4 = 1 << 1;
constexpr int32_t LD_FKEYS = 1 << 2;
constexpr int32_t LD_SEVERAL = 1 << 4;
constexpr int32_t LD_ATEND = 1 << 5;
constexpr int32_t LD_PROMPT = 1 << 6;
constexpr int32_t LD_SEARCHOK = 1 << 8;
constexpr int32_t LD_SEARCH = 1 << 9;
constexpr int32_t LD_NOSWITCH = 1 << 10;
constexpr int32_t LD_REBUILD = 1 << 11;
constexpr int32_t LD_PAGEMENU = 1 << 12;
constexpr int32_t LD_EXITMENU = 1 << 13;
constexpr int32_t LD_STARTFLAGS = LD_FKEYS | LD_PROMPT | LD_REBUILD | LD_PAGEMENU | LD_EXITMENU;

constexpr int32_t LD_SEARCHMAX = 96;  // search text field, terminator included
constexpr int32_t LD_WIDTHMAX = 255;  // item and title line widths (bytes)

struct LST_TITLE {
  int32_t strid;
  int32_t lines;
  int32_t width;  // characters per line
  float x, y;     // centre of the first line
  const char* text;
};

struct LST_REC {
  SLLQEL hdr;     // id = lists in the queue once this one was added
  char insig[8];  // "LST_REC"
  int32_t vpid;
  int32_t itemstr;  // item structure, 0 none
  int32_t cset;     // code set of the item and title texts
  float orient[3][3];
  float map[3][3];
  float corner[4];  // x min, y min, x max, y max
  float h, w;       // list window height and width
  float cw, ch, pitch;
  float tch, tpitch;
  float left, firsty, bottom, labelx, topy;
  int32_t rows;         // rows per page
  int32_t perrow;       // items per row
  int32_t rowcap;       // characters across the area
  int32_t width;        // item width (bytes)
  int32_t count;        // items
  int32_t page;         // current page
  int32_t held;         // pages held
  int32_t first, last;  // first and last page held
  int32_t word;         // caller word
  int32_t gap;          // blank characters between items of a row
  int32_t prompt;       // prompt message
  int32_t normprompt, srchprompt;
  int32_t pagemenu, exitmenu;
  int32_t flags;
  LD_PAGEFN keyin;
  LD_PAGEFN class4;
  LD_FKEYFN fkeyfn;
  LD_RELEASEFN release;
  LD_FILLFN fill;
  LD_PICKFN pick;
  LD_FETCHFN fetch;
  LD_CHOICEFN choice;
  LD_FILTERFN filter;
  char* items;
  int32_t* attrs;
  int32_t vissize;
  int32_t viscount;
  int32_t* vis;
  int32_t srchlen;
  char srch[LD_SEARCHMAX];
  LST_TITLE* title;
};

// ---- control area and records ----------------------------------------------------------
void ld_areastart();  // LDCA start values (insignia, the rest zero)
// Start values of the list display: LDCA, the session report words, the list-file table.
void ld_start();
bool ld_ready();
void LDINIT(int32_t& vpid, int32_t& status);
void ld_initrec(LST_REC* rec, int32_t& status);
void ld_free(LST_REC* rec, int32_t& status);
void ld_regarea();
void ld_setkeyin(const int32_t& on, LD_PAGEFN fn, int32_t& status);
void ld_setopt4(const int32_t& on, LD_PAGEFN fn, int32_t& status);
void ld_setopt6(const int32_t& on, LD_FKEYFN fn, int32_t& status);
void ld_setflg6(const int32_t& on, int32_t& status);
void ld_setusr(LD_RELEASEFN fn, int32_t& status);
void ld_setsel(LD_CHOICEFN fn, int32_t& status);
void ld_setword(const int32_t& cset, int32_t& status);
void ld_setprompts(const int32_t& normal, const int32_t& search, int32_t& status);
void ld_setscrl(const int32_t& paging, const int32_t& exitm, int32_t& status);
void ld_showmenu(int32_t& status);
void ld_setflag(const int32_t& on, int32_t& status);
void ld_setfilter(const int32_t& on, LD_FILTERFN fn, int32_t& status);
void ld_setsearch(const int32_t& length, const char* text, int32_t& status);
void ld_getsearch(int32_t& capacity, char* text, int32_t& status);

// ---- layout, drawing and items ---------------------------------------------------------
void ld_geometry(LST_REC* rec, const float& chars, int32_t& status);
void ld_mktitle(const int32_t& lines, const int32_t& width, const char* text, int32_t& status);
void ld_placetitle(LST_TITLE* title, int32_t& status);
void ld_drawtitle(LST_REC* rec, int32_t& status);
void ld_drawrows(LST_REC* rec, int32_t& status);
void ld_pagelabel(LST_REC* rec, const int32_t& page);
int32_t ld_nextvis(const LST_REC* rec, const int32_t& index);
void ld_gopage(LST_REC* rec, int32_t page);
void ld_itempos(const LST_REC* rec, const int32_t& index, float& x, float& y);
void ld_setattr(const int32_t& n, const int32_t* indexes, const int32_t* values, int32_t& status);
void ld_delitems(const int32_t& n, const int32_t* indexes, int32_t& status);
void ld_settexts(const int32_t& n, const int32_t* indexes, const char* texts, int32_t& status);
void ld_pickitem(int32_t& inlist, int32_t& hit, int32_t& listid, int32_t& item, int32_t& column,
                 int32_t& status);
// The list display's handler of a locator or pick event: handled 1 when the last locator
// input lies in the view of the current list; then on an entry, result 1 with the list's
// id, the entry number and its character column. Status 0.
void ld_areageo(int32_t& handled, int32_t& result, int32_t& list, int32_t& entry, int32_t& value,
                int32_t& status);
void ld_upastv(const int32_t& wkid, const int32_t& viewi);

// ---- running a list --------------------------------------------------------------------
void ld_draw(int32_t& page, int32_t& word, LD_FILLFN fill, LD_FETCHFN fetch, LD_PICKFN pick,
             int32_t& iclass, int32_t& status);
void ld_keyprompt(int32_t& iclass);
// The prompt mask of a list record (10 characters and a terminator).
void ld_mask(const LST_REC* rec, char mask[11]);

// ---- list files and the session report -------------------------------------------------
struct LD_FILETAB {
  char* lines;  // line i at (i - 1) * width, blank-padded
  int32_t width;
  int32_t* attrs;  // the report list's attribute table
};
extern LD_FILETAB ld_filetab;
void ld_filestart();  // report file and list-file table to their start values
void ms_icffile(const int32_t& op, int32_t& fd, int32_t& status);
void ms_icfname(const char*& name, int32_t& status);
void ld_readfile(const int32_t& ignored, const char* path, const int32_t& scan,
                 const int32_t& width, int32_t& count, int32_t& status);
void icf_fill(int32_t& rowcap, int32_t& rows, int32_t& page, int32_t& word, int32_t& width,
              int32_t& several, int32_t& gap, int32_t& count, char*& items, int32_t*& attrs,
              int32_t& status);
void icf_release(int32_t& page, int32_t& word, int32_t& count, char*& items, int32_t*& attrs,
                 int32_t& status);
void icf_pick(int32_t& item, int32_t& column, int32_t& page, int32_t& word, int32_t& status);
