/*
 * Reads the message catalogue files into tables held in memory and answers look-ups by number from
 * them. ms_catinit drives the loading: ms_readcat settles the search directories, registers the
 * categories and reads the formats, then ms_readprod loads the tables of each category a product
 * names through ms_initcat. Categories must be registered before their tables are read, because
 * entry numbers are built from the category number. The message, menu and vuz readers share
 * read_table, pop-ups have their own reader, and all four get their entries from read_entries.
 * Look-ups split a number into category and position and copy the result out. MSGCAT, MSGFMT and
 * MAXCHARS hold the shared state.
 */
#include "ui/msgcat.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/instroot.h"
#include "ui/cstab.h"
#include "ui/cvtext.h"

MSGCAT_AREA MSGCAT;
MSGFMT_AREA MSGFMT;
int32_t MAXCHARS = 100;

// The session's product list: this installation provides one product.
const char* const ms_products[] = {"TAVRIN"};
// Must agree with the number of entries in ms_products, since ms_catinit indexes up to it.
const int32_t ms_nproducts = 1;

namespace {

// Both limits count the newline: with 131, a line of 130 characters and its newline just fits.
constexpr std::size_t kCatLine = 131;   // "msgcat", "msgprod", "msgfmt"
constexpr std::size_t kFileLine = 255;  // category files

// The mark counts only in the first column. An empty line is not a comment, so each reader decides
// for itself what to do with one.
bool is_comment(const std::string& line) {
  return !line.empty() && (line[0] == '*' || line[0] == '#');
}

// The line without its newline.
std::string_view chomp(const std::string& line) {
  // The view points into line and is void once line is read again. Only the newline goes; a
  // carriage return stays in the stored text and is dropped at look-up.
  std::string_view v(line);
  if (!v.empty() && v.back() == '\n') v.remove_suffix(1);
  return v;
}

// The prefix is emptied first, so a refused text leaves an entry that ms_open passes over. The
// copy includes the terminator, for which dir has one byte beyond MS_DIRLEN.
void set_dir(char* dir, const std::string& text) {
  dir[0] = '\0';
  if (text.size() > static_cast<std::size_t>(MS_DIRLEN)) return;  // too long: not used
  std::memcpy(dir, text.c_str(), text.size() + 1);
}

// Opens name from the first directory where the open succeeds; path gets the full path.
std::FILE* ms_open(const std::string& name, std::string& path) {
  // The order is start directory, language directory, En_US. The first file that opens is used
  // whole; files of the same name are not merged across directories.
  for (int i = 0; i < 3; ++i) {
    const char* dir = MSGCAT.dir[i];
    if (dir[0] == '\0') continue;
    // The language directory is often En_US itself: one try is enough.
    if (i == 2 && std::strcmp(dir, MSGCAT.dir[1]) == 0) continue;
    if (sys_joinchecked(dir, name, path) != 0) continue;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f != nullptr) return f;
  }
  path.clear();
  return nullptr;
}

// The first word of text (blanks before it skipped), empty when there is none.
std::string_view first_word(std::string_view text) {
  // Even an empty result points into text, at the place where the scan stopped. ms_readcat relies
  // on this when it works out an offset from the word's address.
  std::size_t b = 0;
  while (b < text.size() && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  std::size_t e = b;
  while (e < text.size() && !std::isspace(static_cast<unsigned char>(text[e]))) ++e;
  return text.substr(b, e - b);
}

// Reads up to n decimal integers from text (blanks before each), like "%d %d ...".
// Returns how many were read; pos ends after the last.
int read_ints(const char* text, int n, int32_t* out, const char*& pos) {
  pos = text;
  int got = 0;
  for (; got < n; ++got) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(pos, &end, 10);
    // The explicit bounds matter where long is wider than 32 bits: 3000000000 then converts
    // without ERANGE but does not fit out. Values read before the failure stay stored and the
    // others are untouched.
    if (end == pos || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) break;
    out[got] = static_cast<int32_t>(v);
    pos = end;
  }
  return got;
}

// Category index (from 1) of number n's category c, and k; false when n names none.
bool split_number(int32_t n, bool popup, int32_t& index, int32_t& k) {
  // Number 12003 gives category 12 and k 3; pop-up 10012003 gives the same after the base is taken
  // off. Without popup, 10012003 gives category 10012, above MS_MAXCATNUM, so it matches nothing.
  // The 64-bit value keeps the subtraction from overflowing for very negative n.
  int64_t v = n;
  if (popup) v -= MS_POPBASE;
  if (v < 0) return false;
  int64_t c = v / 1000;
  k = static_cast<int32_t>(v - c * 1000);
  index = ms_catnum(static_cast<int32_t>(c));
  return index != 0;
}

// Serves the error texts, where index 0 means that the number's category was not found.
const char* cat_name(int32_t index) {
  return index != 0 ? MSGCAT.cat[index - 1].name : "??";
}

// A category file reader: prefix and suffix of its name, the integers of an entry's second
// line, the table limit and its messages.
struct FileKind {
  char prefix;
  const char* suffix;
  // At most 4: the integers go into RawEntry::ints and MS_ENTRY::attr.
  int nints;
  int32_t limit;
  const char* parse;  // "%s" path, "%d" line
  const char* toomany;
};
// The file name is prefix, category name and suffix run together, so category abc keeps its
// messages in sabcmsg.
constexpr FileKind kMsg{'s',
                        "msg",
                        4,
                        MS_MAXMSG,
                        "ERROR: parsing message file %s at line %d\n",
                        "ERROR: too many messages in message file %s, more than %d read\n"};
constexpr FileKind kMnu{'u',
                        "mnu",
                        1,
                        MS_MAXMNU,
                        "ERROR: parsing menu file %s at line %d\n",
                        "ERROR: too many menus in file %s, more than %d read\n"};
constexpr FileKind kPop{'p',
                        "pop",
                        2,
                        MS_MAXPOP,
                        "ERROR: parsing pop file %s at line %d\n",
                        "ERROR: too many popups in file %s, more than %d read\n"};
constexpr FileKind kXpm{'x',
                        "vuz",
                        1,
                        MS_MAXXPM,
                        "ERROR: parsing vuz file %s at line %d\n",
                        "ERROR: too many vuz objects in file %s, more than %d read\n"};

// One parsed entry before it is stored.
struct RawEntry {
  std::string text;  // the first line without its newline
  int32_t ints[4];
  char name[MS_NAMELEN + 1];
  int32_t line;  // number of the entry's first line
};

// Reads the entries of a category file and hands each to store (which returns false when
// the entry is refused as a parse error). Result 0, 1 not found, 2 parse error or too many.
template <typename Store>
int32_t read_entries(int32_t index, const FileKind& kind, bool& opened, Store store) {
  // opened tells the caller that a file was there, whatever its content, so that a table read with
  // errors can still be installed.
  opened = false;
  if (index < 1 || index > MSGCAT.count) return 1;
  const MSGCAT_SLOT& slot = MSGCAT.cat[index - 1];
  std::string path;
  std::string fname = std::string(1, kind.prefix) + slot.name + kind.suffix;
  std::FILE* f = ms_open(fname, path);
  if (f == nullptr) return 1;
  opened = true;
  int32_t result = 0, lineno = 0, count = 0;
  bool started = false;
  std::string line;
  bool cut = false;
  while (ms_getline(f, kFileLine, line, cut)) {
    ++lineno;
    // Comments are skipped only ahead of the first entry. After that each pair of lines is an
    // entry, and a text may itself begin with * or #.
    if (!started && is_comment(line)) continue;
    started = true;
    RawEntry e{};
    e.line = lineno;
    e.text = std::string(chomp(line));
    if (cut) {
      // An over-long text is kept cut; its second line still follows.
      std::printf(kind.parse, path.c_str(), lineno);
      result = 2;
    }
    bool cut2 = false;
    // A text at the end of the file without its second line is reported and dropped, as there is
    // nothing to number after it.
    if (!ms_getline(f, kFileLine, line, cut2)) {
      std::printf(kind.parse, path.c_str(), e.line);
      result = 2;
      break;
    }
    ++lineno;
    const char* pos = nullptr;
    // A damaged entry is still stored (its missing words 0), so later numbers stay right.
    bool good = read_ints(line.c_str(), kind.nints, e.ints, pos) == kind.nints && !cut2;
    while (*pos == ' ' || *pos == '\t') ++pos;
    std::strncpy(e.name, pos, MS_NAMELEN);
    e.name[MS_NAMELEN] = '\0';
    // The test comes after a whole entry has been read, so a file with exactly limit entries is
    // accepted and only the next one is reported.
    if (count >= kind.limit) {
      std::printf(kind.toomany, path.c_str(), static_cast<int>(kind.limit));
      result = 2;
      break;
    }
    // The entry takes its place even when refused. Its position is its number, so leaving it out
    // would shift every later one.
    if (!store(e, count)) good = false;
    ++count;
    if (!good) {
      std::printf(kind.parse, path.c_str(), e.line);
      result = 2;
    }
  }
  std::fclose(f);
  return result;
}

// Result 0 read, 1 no file, 2 errors in the file. With result 2 the table is installed all the
// same, holding what could be read; with result 1 the slot keeps what it had.
int32_t read_table(const int32_t& index, const FileKind& kind,
                   std::unique_ptr<MS_TABLE> MSGCAT_SLOT::*member, bool popup_numbers) {
  auto table = std::make_unique<MS_TABLE>();
  MS_TABLE* t = table.get();
  // Category 12 numbers its entries 12000, 12001 and so on. A bad index gets base 0 here, and
  // read_entries then refuses it before anything is stored.
  const int32_t base = index >= 1 && index <= MSGCAT.count ? MSGCAT.cat[index - 1].num * 1000 : 0;
  bool opened = false;
  int32_t r = read_entries(index, kind, opened, [&](const RawEntry& e, int32_t k) {
    MS_ENTRY x{};
    x.num = base + k + (popup_numbers ? MS_POPBASE : 0);
    std::memcpy(x.name, e.name, sizeof x.name);
    for (int i = 0; i < kind.nints; ++i) x.attr[i] = e.ints[i];
    // An offset rather than a pointer, because the pool may move in memory as later texts are
    // appended.
    x.off = static_cast<uint32_t>(t->pool.size());
    x.len = static_cast<uint32_t>(e.text.size());
    t->pool += e.text;
    t->e.push_back(x);
    return true;
  });
  // opened is true only for a valid index, so the slot access below stays in range.
  if (opened) {
    t->pool.shrink_to_fit();
    t->e.shrink_to_fit();
    MSGCAT.cat[index - 1].*member = std::move(table);
  }
  return r;
}

}  // namespace

bool ms_getline(std::FILE* f, std::size_t limit, std::string& line, bool& cut) {
  line.clear();
  cut = false;
  // The unlocked read takes no stream lock, so no other thread may use f during the call.
  int c = getc_unlocked(f);
  if (c == EOF) return false;
  // A last line without a newline still counts as a line; only a read that meets the end at once
  // returns false.
  while (c != EOF) {
    if (line.size() < limit)
      line.push_back(static_cast<char>(c));
    else
      cut = true;
    if (c == '\n') break;
    c = getc_unlocked(f);
  }
  if (cut && !line.empty() && line.back() == '\n') line.pop_back();
  return true;
}

// ms_readfmt accepts any width from 1 up, while a message row has 100 columns: a MAXCHARS of 132
// gives 100 here.
int32_t ms_cols() {
  return MAXCHARS < 1 ? 1 : MAXCHARS > 100 ? 100 : MAXCHARS;
}

// The slots own their tables through unique_ptr, so they are cleared member by member and the
// tables freed by reset; a memset over the slots would lose them.
void ms_catstart() {
  MSGCAT.count = 0;
  for (MSGCAT_SLOT& s : MSGCAT.cat) {
    std::memset(s.name, 0, sizeof s.name);
    s.num = 0;
    s.loaded = 0;
    s.msg.reset();
    s.mnu.reset();
    s.pop.reset();
    s.xpm.reset();
  }
  for (auto& d : MSGCAT.dir) d[0] = '\0';
  MSGFMT = MSGFMT_AREA{};
  MAXCHARS = 100;
}

// A null dir is taken as empty text, which makes the prefix just "/".
void ms_setstartdir(const char* dir) {
  set_dir(MSGCAT.dir[0], std::string(dir != nullptr ? dir : "") + "/");
}

// The start directory is set first because ms_readcat already searches it. status reflects
// ms_readcat alone, including the result of the formats it reads; trouble in loading a product's
// categories shows only in the printed lines.
void ms_catinit(const char* startdir, int32_t& status) {
  ms_setstartdir(startdir);
  const int32_t r = ms_readcat();
  for (int32_t p = 0; p < ms_nproducts; ++p) ms_readprod(ms_products[p]);
  status = r != 0 ? 1 : 0;
}

int32_t ms_readcat() {
  char root[ROOT_AREA] = {};
  int32_t rlen = 0, rst = 0;
  csqzel(root, &rlen, &rst);
  char lang[8] = {};
  int32_t llen = 0, lst = 0;
  ms_setlang(lang, llen, lst);
  std::string langname = lang[0] != '\0' ? std::string(lang) : std::string("En_US");
  // Without an installation root only the start directory is searched. dir[0] is left alone here,
  // as the caller has set it.
  if (rst == 0 && root[0] != '\0') {
    set_dir(MSGCAT.dir[1], std::string(root) + "/" + langname + "/MSGFILS/");
    set_dir(MSGCAT.dir[2], std::string(root) + "/En_US/MSGFILS/");
  } else {
    MSGCAT.dir[1][0] = MSGCAT.dir[2][0] = '\0';
  }
  MSGCAT.count = 0;
  // A repeated call starts afresh: the old tables are freed, and loaded 0 makes ms_initcat read
  // the files again.
  for (MSGCAT_SLOT& s : MSGCAT.cat) {
    std::memset(s.name, 0, sizeof s.name);
    s.num = 0;
    s.loaded = 0;
    s.msg.reset();
    s.mnu.reset();
    s.pop.reset();
    s.xpm.reset();
  }
  std::string path;
  std::FILE* f = ms_open("msgcat", path);
  int32_t status = 0;
  if (f != nullptr) {
    std::string line;
    bool cut = false;
    int32_t lineno = 0;
    while (ms_getline(f, kCatLine, line, cut)) {
      ++lineno;
      if (is_comment(line)) continue;
      // "%s %d" with the name bounded to 3 characters.
      std::string_view v = chomp(line);
      std::string_view name = first_word(v);
      // The number is read from line itself, not from the view, because strtol needs terminated
      // text.
      const char* rest = line.c_str() + (name.data() - line.data()) + name.size();
      int32_t num = 0;
      const char* pos = nullptr;
      // Three characters and a terminator fill the slot's name. The highest category, 9999, ends
      // at 9999999, just below MS_POPBASE. An empty line has no name and counts as an error here.
      if (cut || name.empty() || name.size() > 3 || name.find('\0') != std::string_view::npos ||
          read_ints(rest, 1, &num, pos) != 1 || num < 0 || num > MS_MAXCATNUM) {
        status = 2;
        std::printf("ERROR: reading message category line %d\n", lineno);
        continue;
      }
      std::string nm(name);
      if (ms_catfind(nm.c_str()) != 0) {
        status = 2;
        std::printf("ERROR: non-unique msg category %s\n", nm.c_str());
        continue;
      }
      // The first good line beyond the limit ends the read at once, before msgfmt is touched; the
      // categories registered so far remain.
      if (MSGCAT.count >= MS_MAXCAT) {
        std::printf("ERROR: too many msg categories\n");
        std::fclose(f);
        return 2;
      }
      MSGCAT_SLOT& s = MSGCAT.cat[MSGCAT.count++];
      std::memcpy(s.name, nm.c_str(), nm.size() + 1);
      s.num = num;
    }
    std::fclose(f);
  }
  // A single bad line in msgcat is enough to leave the formats unread, though the good categories
  // stay registered. When msgcat was not found, status is still 0 and the result is that of
  // ms_readfmt.
  if (status != 0) return status;
  return ms_readfmt();
}

int32_t ms_readprod(const char* product) {
  std::string path;
  std::FILE* f = ms_open("msgprod", path);
  if (f == nullptr) {
    std::printf("ERROR: msgprod not found\n");
    return 1;
  }
  const std::string_view prod(product != nullptr ? product : "");
  // Stays 1 when no category line belongs to the product.
  int32_t result = 1;
  bool selected = false;
  std::string line;
  bool cut = false;
  while (ms_getline(f, kCatLine, line, cut)) {
    if (is_comment(line)) continue;
    std::string_view v = chomp(line);
    // A heading opens a section that lasts until the next heading. Sections naming the same
    // product more than once are all used.
    if (v.substr(0, 8) == "PRODUCT:") {
      selected = first_word(v.substr(8)) == prod;
      continue;
    }
    if (!selected) continue;
    std::string cat(first_word(v));
    if (cat.empty()) continue;
    // Overwritten for each category, so the value returned is that of the last one; earlier
    // failures are only printed.
    result = ms_initcat(cat.c_str());
    if (result != 0)
      std::printf("ERROR %s not valid msg category for product %s\n", cat.c_str(),
                  std::string(prod).c_str());
  }
  std::fclose(f);
  return result;
}

int32_t ms_initcat(const char* name) {
  const int32_t i = ms_catfind(name);
  if (i == 0) {
    std::printf(" message category %s could not be initialized\n", name != nullptr ? name : "");
    return 3;
  }
  // Products may share a category; it is read once.
  if (MSGCAT.cat[i - 1].loaded != 0) return 0;
  // All four files are tried whatever the others gave, because a category need not have every
  // kind. One clean read makes it loaded. If none is clean the result is 3, yet tables read with
  // errors are in place and look-ups find them.
  const int32_t r1 = ms_readmsg(i), r2 = ms_readmnu(i), r3 = ms_readpop(i), r4 = ms_readxpm(i);
  if (r1 == 0 || r2 == 0 || r3 == 0 || r4 == 0) {
    MSGCAT.cat[i - 1].loaded = 1;
    return 0;
  }
  return 3;
}

int32_t ms_readmsg(const int32_t& index) {
  return read_table(index, kMsg, &MSGCAT_SLOT::msg, false);
}

int32_t ms_readmnu(const int32_t& index) {
  return read_table(index, kMnu, &MSGCAT_SLOT::mnu, false);
}

int32_t ms_readxpm(const int32_t& index) {
  return read_table(index, kXpm, &MSGCAT_SLOT::xpm, false);
}

// Unlike the other tables, pop-up text is converted and split into title and items at load time,
// so the converter must be open by then. Without it every entry is kept empty and reported.
int32_t ms_readpop(const int32_t& index) {
  auto table = std::make_unique<POPTAB>();
  POPTAB* t = table.get();
  const int32_t base = index >= 1 && index <= MSGCAT.count ? MSGCAT.cat[index - 1].num * 1000 : 0;
  bool opened = false;
  int32_t r = read_entries(index, kPop, opened, [&](const RawEntry& e, int32_t k) {
    TEXT16 u[CV_MAXUNITS + 1];
    u[0] = TX_END;  // left empty when no converter is open
    int32_t st = 0;
    cs_nat2ucs(2, 0, e.text.c_str(), u, st);
    int32_t n = 0;
    while (n < CV_MAXUNITS && !u[n].is_end()) ++n;
    // The first ASCII bar wins. Only when there is none does the full-width bar U+FF5C divide the
    // text, so a full-width bar ahead of an ASCII one stays in the title.
    int32_t bar = -1;
    for (int32_t i = 0; i < n && bar < 0; ++i)
      if (u[i].value() == 0x007C) bar = i;
    for (int32_t i = 0; i < n && bar < 0; ++i)
      if (u[i].value() == 0xFF5C) bar = i;
    POPENT p{};
    p.num = MS_POPBASE + base + k;
    std::memcpy(p.name, e.name, sizeof p.name);
    p.first = e.ints[0];
    p.second = e.ints[1];
    if (bar < 0) {
      // No title bar: kept as an empty pop-up so that later numbers stay right.
      p.title.push_back(TX_END);
      p.items.push_back(TX_END);
      t->e.push_back(std::move(p));
      return false;
    }
    // An over-long title loses its end, but the items still start right after the bar.
    const int32_t tl = bar < MS_POPTITLE ? bar : MS_POPTITLE;
    p.title.assign(u, u + tl);
    p.title.push_back(TX_END);
    // For "Set|A/B/" n is 8 and bar 3, which leaves 4 units of items, "A/B/", and nitems 2.
    int32_t il = n - bar - 1;
    if (il > MS_POPITEMS) il = MS_POPITEMS;
    p.items.assign(u + bar + 1, u + bar + 1 + il);
    p.items.push_back(TX_END);
    p.itemlen = il;
    for (int32_t i = 0; i < il; ++i)
      if (p.items[i] == TX_SLASH) ++p.nitems;
    t->e.push_back(std::move(p));
    return true;
  });
  if (opened) {
    // A pop-up file without entries counts as not found, so that ms_initcat does not take it for a
    // successful read.
    const bool any = t->count() > 0;
    MSGCAT.cat[index - 1].pop = std::move(table);
    if (r == 0 && !any) return 1;
  }
  return r;
}

int32_t ms_readfmt() {
  // Back to the default on each read, so a width from an earlier file does not outlive it.
  MAXCHARS = 100;
  MSGFMT.count = 0;
  std::string path;
  std::FILE* f = ms_open("msgfmt", path);
  if (f == nullptr) return 1;
  int32_t status = 0;
  std::string line;
  bool cut = false;
  while (ms_getline(f, kCatLine, line, cut)) {
    if (line.compare(0, 8, "MAXCHARS") == 0) {
      int32_t w = 0;
      const char* pos = nullptr;
      // The number starts after the word and one separator, at offset 9. The size test keeps that
      // offset inside the line: "MAXCHARS" with its newline has exactly 9 bytes. A refused width
      // leaves MAXCHARS as it was.
      if (line.size() <= 9 || read_ints(line.c_str() + 9, 1, &w, pos) != 1 || w < 1)
        status = 2;  // no usable width: the line is an error line
      else
        MAXCHARS = w;
      continue;
    }
    if (is_comment(line)) continue;
    int32_t head[2] = {0, 0};
    const char* pos = nullptr;
    if (read_ints(line.c_str(), 2, head, pos) != 2 || head[1] < 0) {
      status = 2;
      continue;
    }
    if (head[1] > MS_MAXFLD) {
      status = 2;
      std::printf("ERROR: too many fields in format %d\n", head[0]);
      continue;
    }
    // Filled locally and copied into MSGFMT only when every field is good, so a bad line leaves no
    // half-read format behind.
    MSGFMT_REC rec{};
    rec.num = head[0];
    rec.nfld = head[1];
    bool ok = true;
    const char* p = pos;
    for (int32_t i = 0; i < rec.nfld && ok; ++i) {
      // The line "7 2 (1 60 L) (61 100 R)" gives format 7 with fields 1-60, just 1, and 61-100,
      // just 3. Whatever stands between the groups is skipped in looking for the next bracket.
      p = std::strchr(p, '(');
      if (p == nullptr) {
        ok = false;
        break;
      }
      ++p;
      int32_t cols[2] = {0, 0};
      const char* after = nullptr;
      if (read_ints(p, 2, cols, after) != 2) {
        ok = false;
        break;
      }
      while (*after == ' ' || *after == '\t') ++after;
      // A group must have some character after its two numbers. L and C are told apart below, and
      // anything else counts as 3.
      if (*after == '\0' || *after == '\n' || cols[0] < 1 || cols[1] > 100 || cols[0] > cols[1]) {
        ok = false;
        break;
      }
      rec.first[i] = cols[0];
      rec.last[i] = cols[1];
      rec.just[i] = *after == 'L' ? 1 : *after == 'C' ? 2 : 3;
      rec.resv[i] = 0;
    }
    if (!ok) {
      status = 2;
      continue;
    }
    // Reading stops here, so a MAXCHARS line further down has no effect.
    if (MSGFMT.count >= MS_MAXFMT) {
      status = 2;
      std::printf("ERROR: too many formats defined in file %s\n", path.c_str());
      break;
    }
    MSGFMT.f[MSGFMT.count++] = rec;
  }
  std::fclose(f);
  return status;
}

// Comparing 4 bytes takes in the stored terminator, so "abcd" does not match "abc". The index
// counts from 1, which leaves 0 for not found.
int32_t ms_catfind(const char* name) {
  if (name == nullptr) return 0;
  for (int32_t i = 0; i < MSGCAT.count; ++i)
    if (std::strncmp(MSGCAT.cat[i].name, name, sizeof MSGCAT.cat[i].name) == 0) return i + 1;
  return 0;
}

// msgcat is checked for repeated names but not for repeated numbers; of two categories with one
// number the first registered is found.
int32_t ms_catnum(const int32_t& number) {
  for (int32_t i = 0; i < MSGCAT.count; ++i)
    if (MSGCAT.cat[i].num == number) return i + 1;
  return 0;
}

// The width as read, without the limit of 100 that ms_cols applies.
void ms_maxchars(int32_t& width) {
  width = MAXCHARS;
}

namespace {

// The entry of number n in the table member of its category, with its category index.
const MS_ENTRY* find_entry(int32_t n, std::unique_ptr<MS_TABLE> MSGCAT_SLOT::*member,
                           int32_t& index, const MS_TABLE*& table) {
  int32_t k = 0;
  index = 0;
  table = nullptr;
  // index stays set when the category exists but has no such entry, so the caller's error text can
  // name the category.
  if (!split_number(n, false, index, k)) return nullptr;
  table = (MSGCAT.cat[index - 1].*member).get();
  if (table == nullptr || k >= table->count()) return nullptr;
  return &table->e[k];
}

// Native text to TEXT16 with the native code set; a trailing carriage return removed.
int32_t to_text16(std::string_view native, TEXT16* text) {
  // The copy supplies a terminator: texts lie end to end in the pool, and the view alone would let
  // the converter run on into the next one.
  std::string s(native);
  int32_t st = 0;
  text[0] = TX_END;  // left empty when no converter is open
  cs_nat2ucs(2, 0, s.c_str(), text, st);
  int32_t n = 0;
  while (n < CV_MAXUNITS && !text[n].is_end()) ++n;
  text[n] = TX_END;
  if (n > 0 && text[n - 1].value() == 0x000D) text[--n] = TX_END;
  return n;
}

}  // namespace

void ms_getmsg(const int32_t& n, int32_t& a2, int32_t& a3, int32_t& a1, int32_t& a4, int32_t& len,
               TEXT16* text, char* name, int32_t& status) {
  status = 3;
  int32_t index = 0;
  const MS_TABLE* t = nullptr;
  const MS_ENTRY* e = find_entry(n, &MSGCAT_SLOT::msg, index, t);
  if (e == nullptr) {
    std::printf("ERROR: message %d, category %s  not found\n", n, cat_name(index));
    return;
  }
  // The attributes are stored in the order A1 to A4, while the parameters begin with a2 and a3. On
  // failure only status is set.
  a1 = e->attr[0];
  a2 = e->attr[1];
  a3 = e->attr[2];
  a4 = e->attr[3];
  if (name != nullptr) std::memcpy(name, e->name, MS_NAMELEN + 1);
  len = to_text16(t->text(*e), text);
  status = 0;
}

extern "C" TAVRIN_API void getmsg(int32_t* n, int32_t* a2, int32_t* a3, int32_t* a1, int32_t* a4,
                                  int32_t* len, uint16_t* text, char* name, int32_t* status) {
  // No exception may leave through the C interface; one thrown inside is reported as status 3.
  try {
    if (n == nullptr || a2 == nullptr || a3 == nullptr || a1 == nullptr || a4 == nullptr ||
        len == nullptr || text == nullptr || status == nullptr) {
      if (status != nullptr) *status = 3;
      return;
    }
    // Converted into a local buffer of full size, so the caller's text is written only on success
    // and only for len units and the terminator.
    TEXT16 t[CV_MAXUNITS + 1];
    char nm[MS_NAMELEN + 1] = {};
    ms_getmsg(*n, *a2, *a3, *a1, *a4, *len, t, nm, *status);
    if (*status != 0) return;
    std::memcpy(text, t, sizeof(TEXT16) * static_cast<std::size_t>(*len + 1));
    if (name != nullptr) std::memcpy(name, nm, sizeof nm);
  } catch (...) {
    if (status != nullptr) *status = 3;
  }
}

void ms_getfmt(const int32_t& format, const int32_t& field, int32_t& first, int32_t& last,
               int32_t& just, int32_t& status) {
  status = 3;
  for (int32_t i = 0; i < MSGFMT.count; ++i) {
    const MSGFMT_REC& r = MSGFMT.f[i];
    if (r.num != format) continue;
    if (field >= 1 && field <= r.nfld) {
      first = r.first[field - 1];
      last = r.last[field - 1];
      just = r.just[field - 1];
      status = 0;
      return;
    }
    // The first record with the number decides. A field outside its range is reported in the same
    // way as a missing format.
    break;
  }
  std::printf("ERROR: format %d not found\n", format);
}

void ms_getfmtall(const int32_t& format, int32_t& count, int32_t* first, int32_t* last,
                  int32_t& status) {
  // Set before the search, so on failure the first field spans columns 1-100 while count is 0. A
  // format without fields counts as not found.
  count = 0;
  first[0] = 1;
  last[0] = 100;
  status = 3;
  for (int32_t i = 0; i < MSGFMT.count; ++i) {
    const MSGFMT_REC& r = MSGFMT.f[i];
    if (r.num != format) continue;
    if (r.nfld < 1) break;
    count = r.nfld;
    for (int32_t k = 0; k < r.nfld; ++k) {
      first[k] = r.first[k];
      last[k] = r.last[k];
    }
    status = 0;
    return;
  }
  std::printf("ERROR: format %d not found\n", format);
}

void ms_getmsgrec(const int32_t& n, const int32_t& bufsize, char* text, int32_t& status) {
  status = 3;
  int32_t index = 0;
  const MS_TABLE* t = nullptr;
  const MS_ENTRY* e = find_entry(n, &MSGCAT_SLOT::msg, index, t);
  if (e != nullptr) {
    std::string_view v = t->text(*e);
    if (!v.empty() && v.back() == '\r') v.remove_suffix(1);
    // The text must be shorter than the buffer to leave room for the terminator: 10 bytes need
    // bufsize 11. A text that does not fit is reported as not found and nothing is copied.
    if (static_cast<int64_t>(v.size()) < bufsize) {
      std::memcpy(text, v.data(), v.size());
      text[v.size()] = '\0';
      status = 0;
      return;
    }
  }
  std::printf("ERROR: message %d, category %s  not found\n", n, cat_name(index));
}

void mn_getmenu(const int32_t& n, int32_t& word, int32_t& len, TEXT16* text, int32_t& status) {
  status = 3;
  int32_t index = 0;
  const MS_TABLE* t = nullptr;
  const MS_ENTRY* e = find_entry(n, &MSGCAT_SLOT::mnu, index, t);
  if (e == nullptr) {
    std::printf("ERROR: menu %d, category %s not found\n", n, cat_name(index));
    return;
  }
  word = e->attr[0];
  len = to_text16(t->text(*e), text);
  status = 0;
}

void ms_popitem(const int32_t& n, int32_t& width, TEXT16* items) {
  // An unknown pop-up gives width 0, leaves items unwritten and prints nothing.
  width = 0;
  int32_t index = 0, k = 0;
  if (!split_number(n, true, index, k)) return;
  const POPTAB* t = MSGCAT.cat[index - 1].pop.get();
  if (t == nullptr || k >= t->count()) return;
  const POPENT& p = t->e[k];
  std::memcpy(items, p.items.data(), sizeof(TEXT16) * p.items.size());
  int32_t run = 0;
  // Each run counts its closing slash: "A/BCD/" has runs 2 and 4, so width is 4. A last item
  // without a slash is taken in after the loop, so "A/BCD" gives 3.
  for (int32_t i = 0; i < p.itemlen; ++i) {
    ++run;
    if (p.items[i] == TX_SLASH) {
      if (run > width) width = run;
      run = 0;
    }
  }
  if (run > width) width = run;
}
