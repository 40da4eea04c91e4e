// Message catalogues: the category table of "msgcat", the message, menu, pop-up and vuz
// tables of each category, the message formats of "msgfmt", and the look-ups by number.
//
// Numbers: entry k (from 0) of category c is c * 1000 + k; pop-up k is
// 10000000 + c * 1000 + k. Look-ups report status 0 found, 3 not found. Every diagnostic
// goes to standard output on a line beginning "ERROR".
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin.h"  // getmsg
#include "ui/text16.h"

constexpr int32_t MS_MAXCAT = 100;    // categories
constexpr int32_t MS_MAXMSG = 850;    // messages of a category
constexpr int32_t MS_MAXMNU = 200;    // menus
constexpr int32_t MS_MAXPOP = 25;     // pop-ups
constexpr int32_t MS_MAXXPM = 500;    // vuz entries
constexpr int32_t MS_MAXFMT = 60;     // message formats
constexpr int32_t MS_MAXFLD = 12;     // fields of a format
constexpr int32_t MS_NAMELEN = 6;     // characters of an entry name
constexpr int32_t MS_POPTITLE = 64;   // units of a pop-up title kept
constexpr int32_t MS_POPITEMS = 510;  // units of a pop-up's item text
constexpr int32_t MS_DIRLEN = 255;    // characters of a catalogue directory prefix
constexpr int32_t MS_POPBASE = 10000000;
// Highest category number: above it pop-up numbers would meet message numbers.
constexpr int32_t MS_MAXCATNUM = 9999;

// One entry of a message, menu or vuz table; its native text lies in the table's pool.
struct MS_ENTRY {
  int32_t num;
  char name[MS_NAMELEN + 1];
  int32_t attr[4];  // messages A1-A4 (line, format, field, flag); menus and vuz attr[0]
  uint32_t off, len;
};
struct MS_TABLE {
  std::vector<MS_ENTRY> e;
  std::string pool;
  int32_t count() const { return static_cast<int32_t>(e.size()); }
  std::string_view text(const MS_ENTRY& x) const { return {pool.data() + x.off, x.len}; }
};
using MSGTAB = MS_TABLE;  // attr: A1-A4
using MNUTAB = MS_TABLE;  // attr[0]: the menu-line zone 1-4
using XPMTAB = MS_TABLE;  // attr[0]: the entry's word

struct POPENT {
  int32_t num;
  char name[MS_NAMELEN + 1];
  int32_t first, second;      // the two integers of the entry's second line
  int32_t nitems;             // "/" separators in the item text
  int32_t itemlen;            // units of the item text
  std::vector<TEXT16> title;  // up to 64 units, then 0
  std::vector<TEXT16> items;  // itemlen units, then 0
};
struct POPTAB {
  std::vector<POPENT> e;
  int32_t count() const { return static_cast<int32_t>(e.size()); }
};

struct MSGCAT_SLOT {
  char name[4];  // up to 3 characters, NUL-terminated
  int32_t num;
  int32_t loaded;
  std::unique_ptr<MSGTAB> msg;
  std::unique_ptr<MNUTAB> mnu;
  std::unique_ptr<POPTAB> pop;
  std::unique_ptr<XPMTAB> xpm;
};
struct MSGCAT_AREA {
  int32_t count;
  MSGCAT_SLOT cat[MS_MAXCAT];  // category index i at i - 1
  char dir[3][MS_DIRLEN + 1];  // the three directory prefixes; empty: not used
};
extern MSGCAT_AREA MSGCAT;

struct MSGFMT_REC {
  int32_t num;
  int32_t nfld;
  int32_t first[MS_MAXFLD], last[MS_MAXFLD], just[MS_MAXFLD], resv[MS_MAXFLD];
};
struct MSGFMT_AREA {
  int32_t count;
  MSGFMT_REC f[MS_MAXFMT];
};
extern MSGFMT_AREA MSGFMT;
// Line width of the message area (start 100), set by "msgfmt".
extern int32_t MAXCHARS;
// Columns the message area uses: MAXCHARS, at most 100.
int32_t ms_cols();

// The products whose categories ms_catinit loads, in order.
extern const char* const ms_products[];
extern const int32_t ms_nproducts;

void ms_catinit(const char* startdir, int32_t& status);
int32_t ms_readcat();
int32_t ms_readprod(const char* product);
int32_t ms_initcat(const char* name);
int32_t ms_readmsg(const int32_t& index);
int32_t ms_readmnu(const int32_t& index);
int32_t ms_readpop(const int32_t& index);
int32_t ms_readxpm(const int32_t& index);
int32_t ms_readfmt();
int32_t ms_catfind(const char* name);
int32_t ms_catnum(const int32_t& number);
void ms_maxchars(int32_t& width);

// Engine form of getmsg: text room 257 units, name room 7 bytes.
void ms_getmsg(const int32_t& n, int32_t& a2, int32_t& a3, int32_t& a1, int32_t& a4, int32_t& len,
               TEXT16* text, char* name, int32_t& status);
void ms_getfmt(const int32_t& format, const int32_t& field, int32_t& first, int32_t& last,
               int32_t& just, int32_t& status);
// first and last need room for 12 fields.
void ms_getfmtall(const int32_t& format, int32_t& count, int32_t* first, int32_t* last,
                  int32_t& status);
void ms_getmsgrec(const int32_t& n, const int32_t& bufsize, char* text, int32_t& status);
// text room 257 units.
void mn_getmenu(const int32_t& n, int32_t& word, int32_t& len, TEXT16* text, int32_t& status);
// items room 511 units.
void ms_popitem(const int32_t& n, int32_t& width, TEXT16* items);

// Sets the first catalogue directory to dir followed by "/" (over-long: not used).
void ms_setstartdir(const char* dir);
// Start values: no category, no table, no format, MAXCHARS 100, no directories.
void ms_catstart();

// Reads one line of at most limit bytes (newline included) into line; a longer line is cut
// at the limit and the rest of it skipped (*cut set). False at the end of the file.
bool ms_getline(std::FILE* f, std::size_t limit, std::string& line, bool& cut);
