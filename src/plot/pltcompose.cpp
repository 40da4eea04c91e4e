#include "plot/pltcompose.h"

#include <locale.h>
#include <strings.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "base/memory.h"
#include "plot/pltcom.h"
#include "plot/pltdeckph.h"
#include "plot/plthdir.h"
#include "plot/plthreq.h"
#include "plot/pltident.h"
#include "plot/pltoutt.h"
#include "plot/pltpick.h"
#include "plot/pltreq.h"
#include "plot/pltwork.h"
#include "ui/cvtext.h"

std::time_t rpl_clock = 0;

namespace {

constexpr int32_t kCard = 80;
constexpr int32_t kMaxBlocks = 1 << 20;
using CardImage = std::array<unsigned char, kCard>;

void msg(int32_t n) {
  pcmsg(&n);
}

std::string upper(std::string s) {
  for (char& ch : s)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return s;
}

// Writes the ASCII text into the card from column col as EBCDIC, never past column 72.
void put(CardImage& card, int32_t col, const std::string& text) {
  for (std::size_t i = 0; i < text.size() && col + static_cast<int32_t>(i) <= 72; ++i)
    card[static_cast<std::size_t>(col - 1) + i] =
        cs_asc2ebc_table[static_cast<unsigned char>(text[i])];
}
// EBCDIC bytes into the card from column col, never past column 72.
void put_raw(CardImage& card, int32_t col, const unsigned char* bytes, int32_t n) {
  for (int32_t i = 0; i < n && col + i <= 72; ++i) card[static_cast<std::size_t>(col - 1 + i)] = bytes[i];
}
// A card template: the text in columns 1-72, EBCDIC blanks after it, zero bytes in 73-80.
CardImage templ(const std::string& text) {
  CardImage c;
  c.fill(cs_asc2ebc_table[' ']);
  std::fill(c.begin() + 72, c.end(), 0);
  put(c, 1, text);
  return c;
}

std::string upto_zero(const char* s, std::size_t n, std::size_t most) {
  return std::string(s, std::min(strnlen(s, n), most));
}

// The body of the request being composed: cards appended from node byte 160, never past
// the node's capacity.
class Body {
 public:
  Body(unsigned char* start, int32_t capacity) : start_(start), capacity_(capacity) {}
  bool add(const unsigned char* card) {
    if (cards_ * kCard + kCard > capacity_) return ok_ = false;
    std::memcpy(start_ + static_cast<std::size_t>(cards_) * kCard, card, kCard);
    ++cards_;
    return true;
  }
  bool add(const CardImage& card) { return add(card.data()); }
  int32_t bytes() const { return cards_ * kCard; }
  bool ok() const { return ok_; }

 private:
  unsigned char* start_;
  int32_t capacity_;
  int32_t cards_ = 0;
  bool ok_ = true;
};

bool current_block(int32_t b, const char key[40]) {
  return std::memcmp(hrq_word(b, HRQ_GROUP), key, 40) == 0;
}

// The statement group of one pick block; false when a model name cannot be converted
// (message 9505) or the node is full.
bool statements(Body& body, int32_t block, int32_t kind) {
  const PLTCOM& c = pltcom();
  body.add(templ("REQUEST,"));
  auto name_of = [](const char* field) {
    std::string v = upper(upto_zero(field, 20, 20));
    const std::size_t blank = v.find(' ');
    if (blank != std::string::npos) v.resize(blank);
    return v;
  };
  body.add(templ("  GROUP (" + name_of(c.group) + "),"));
  body.add(templ("  SUBGROUP ('" + name_of(c.subgroup) + "'),"));
  const int32_t n = std::min(hrq_entries(block), HRQ_MAXENTRIES);
  for (int32_t e = 1; e <= n; ++e) {
    CardImage card = templ(e == 1 ? "  NEWPLOT  ('                    ')," :
                                    "  OVERPLOT ('                    '),");
    char native[20], host[20];
    std::memcpy(native, hrq_word(block, HRQ_ENTRYWORDS * e + 2), 20);
    std::memset(host, cs_asc2ebc_table[' '], sizeof host);
    int32_t st = 0;
    const int32_t len = 20;
    rpl_nat2host(len, native, host, st);
    if (st != 0) {
      msg(9505);
      return false;
    }
    put_raw(card, 14, reinterpret_cast<const unsigned char*>(host), 20);
    // The row number of the model list, its four bytes as stored.
    std::memcpy(card.data() + 76, hrq_word(block, HRQ_ENTRYWORDS * e + 1), 4);
    body.add(card);
  }
  if ((kind == 1 || kind == 2) && c.fmtgroup[0] != ' ') {
    CardImage card = templ("  FORMAT LOC('    ','      '),");
    put(card, 15, upto_zero(c.fmtgroup, sizeof c.fmtgroup, 4));
    put(card, 22, upto_zero(c.fmtsubgroup, sizeof c.fmtsubgroup, 6));
    body.add(card);
  }
  std::string comment = upto_zero(pltwork.comment, 70, 70);
  const bool has_comment = comment.find_first_not_of(' ') != std::string::npos;
  // At most 4 digits: a larger number gives its first four.
  std::string copies = std::to_string(psuca.copies);
  if (copies.size() > 4) copies.resize(4);
  body.add(templ("  COPIES (" + copies + (has_comment ? ")," : ") ")));
  if (has_comment) {
    CardImage first = templ("  COMMENT ('");
    put(first, 13, comment.substr(0, 60));
    body.add(first);
    CardImage rest = templ("          ')");
    if (comment.size() > 60) put(rest, 1, comment.substr(60));
    body.add(rest);
  }
  return body.ok();
}

// Releases every pick block of the current group and subgroup.
void release_picks(const char key[40]) {
  PLTCOM& c = pltcom();
  int32_t b = c.pickfirst;
  for (int32_t guard = 0; b != 0 && guard < kMaxBlocks; ++guard) {
    const int32_t next = *hrq_word(b, HRQ_NEXT);
    if (current_block(b, key)) rpl_arbdel(1, hrq_entries(b), b, next, *hrq_word(b, HRQ_PREV));
    b = next;
  }
}

}  // namespace

void rpl_datetime(const int32_t& mode, char* text, int32_t& result, int32_t& status) {
  status = 0;
  const std::time_t now = rpl_clock != 0 ? rpl_clock : std::time(nullptr);
  if (mode == 3) {
    result = static_cast<int32_t>(now);
    return;
  }
  std::tm tm{};
  if (localtime_r(&now, &tm) == nullptr) {
    status = 1;
    return;
  }
  if (mode != 1 && mode != 2) {
    status = 2;
    return;
  }
  // The day and month names are the English ones whatever the session's locale.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  const char* format = mode == 1 ? "%a, %b %-d, %Y %I:%M:%S %p" : "%a, %b %-d, %Y";
  const std::size_t n = strftime_l(text, 256, format, &tm, c_locale);
  if (n == 0) text[0] = '\0';
  result = static_cast<int32_t>(n);
}

void rpl_outfname(const char* timetext, int32_t length, unsigned char name[8]) {
  const std::string t(timetext, static_cast<std::size_t>(std::max(length, 0)));
  auto at = [&](int32_t pos) {  // 1-based, a blank outside the text
    return pos >= 1 && pos <= static_cast<int32_t>(t.size()) ? t[static_cast<std::size_t>(pos - 1)]
                                                            : ' ';
  };
  static const char kDays[] = "MOTUWETHFRSASU", kDayLetters[] = "MTWHFSN";
  static const char kMonths[] = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC",
                    kMonthLetters[] = "JFMAYULGSOND";
  std::string out(8, ' ');
  out[0] = 'X';
  for (int i = 0; i < 7; ++i)
    if (at(1) == kDays[2 * i] && at(2) == kDays[2 * i + 1]) {
      out[0] = kDayLetters[i];
      break;
    }
  out[1] = 'Y';
  const std::size_t blank = t.find(' ');
  if (blank != std::string::npos) {
    const auto b = static_cast<int32_t>(blank) + 1;
    for (int i = 0; i < 12; ++i)
      if (at(b + 1) == kMonths[3 * i] && at(b + 2) == kMonths[3 * i + 1] &&
          at(b + 3) == kMonths[3 * i + 2]) {
        out[1] = kMonthLetters[i];
        break;
      }
  }
  int32_t q = 9;
  for (int32_t pos = 6; pos <= static_cast<int32_t>(t.size()); ++pos)
    if (at(pos) == ':') {
      q = pos;
      break;
    }
  const int32_t from[6] = {q - 2, q - 1, q + 1, q + 2, q + 4, q + 5};
  for (int i = 0; i < 6; ++i) out[static_cast<std::size_t>(2 + i)] = at(from[i]);
  for (int i = 0; i < 8; ++i) name[i] = cs_asc2ebc_table[static_cast<unsigned char>(out[i])];
}

extern "C" TAVRIN_API void rplyn(int32_t* /*firstrow*/, int32_t* /*value*/, int32_t* status) {
  PLTCOM& c = pltcom();
  if (c.pickfirst == 0) return;
  char key[40];
  std::memcpy(key, c.group, 20);
  std::memcpy(key + 20, c.subgroup, 20);
  int64_t sum = 0;
  int32_t groups = 0;
  for (int32_t b = c.pickfirst, guard = 0; b != 0 && guard < kMaxBlocks; ++guard) {
    if (current_block(b, key)) {
      sum += *hrq_word(b, HRQ_USED);
      ++groups;
    }
    b = *hrq_word(b, HRQ_NEXT);
  }
  const int64_t requests = sum / HRQ_ENTRYWORDS - groups;
  if (requests <= 0) return;
  const int32_t* base = pltcom_base();
  int32_t deck = 0, size = 0, st = 0;
  int32_t node = 0;
  // Every way out from here gives the deck back and, but for a missing login name, the
  // picks of the current group and subgroup.
  auto finish = [&](bool picks) {
    if (deck != 0) ut_freearr(0, base, deck);
    if (node != 0) ut_freearr(0, base, node);
    if (picks) {
      release_picks(key);
      c.perpick = 1;
    }
  };
  rpl_jobdeck(deck, size, st);
  if (st != 0 || deck == 0 || size < 0) return finish(true);
  // Whole cards only.
  const int32_t cards = size / kCard;
  unsigned char* deckbytes = reinterpret_cast<unsigned char*>(ut_wordat(base, deck));
  const int32_t kind = c.jobkind;
  unsigned char header[HRQ_RECORD];
  std::memset(header, cs_asc2ebc_table[' '], sizeof header);
  const std::string fmt = upto_zero(c.fmttable, sizeof c.fmttable, 8);
  for (std::size_t i = 0; i < fmt.size(); ++i)
    header[4 + i] = cs_asc2ebc_table[static_cast<unsigned char>(fmt[i])];
  std::memcpy(header + 12, c.outentry + 36, 20);
  char user[256];
  rpl_usrname(user, nullptr, nullptr);
  if (user[0] == '\0') {
    msg(9325);
    return finish(false);
  }
  std::string creator(user, std::min<std::size_t>(std::strlen(user), 8));
  while (!creator.empty() && creator.back() == ' ') creator.pop_back();
  for (std::size_t i = 0; i < creator.size(); ++i)
    header[32 + i] = cs_asc2ebc_table[static_cast<unsigned char>(creator[i])];
  char timetext[256] = {};
  int32_t n = 0, tst = 0, stamp = 0;
  rpl_datetime(1, timetext, n, tst);
  const std::string t = upper(std::string(timetext, static_cast<std::size_t>(std::max(n, 0))));
  const int32_t m = std::min(n, 28);
  for (int32_t i = 0; i < m; ++i)
    header[40 + i] = cs_asc2ebc_table[static_cast<unsigned char>(t[static_cast<std::size_t>(i)])];
  std::memcpy(header + 68, &c.jobkind, 4);
  rpl_datetime(3, timetext, stamp, tst);
  std::memcpy(header + 72, &stamp, 4);
  // The output-file definition card; kind 2 takes the output file's name from the time.
  CardImage outcard = templ("FI OUTMOVE DISK                   A (RECFM F BLKSIZE 80");
  if (kind == 2) {
    unsigned char fname[8];
    rpl_outfname(t.data(), static_cast<int32_t>(t.size()), fname);
    put_raw(outcard, 17, fname, 8);
  }
  RPL_PHVALUES values;
  rpl_deckvalues(values, false);
  int32_t marks[RPL_PHKEYS + 1];
  rpl_deckfill(deckbytes, cards, kind, values, outcard.data(), marks);
  if (!rpl_deckcheck(kind, marks)) return finish(true);
  const int64_t words = 40 + (static_cast<int64_t>(size) + 3) / 4 + 4 + 20 * requests +
                        380 * static_cast<int64_t>(groups);
  if (words > INT32_MAX / 4) {
    msg(25007);
    return finish(true);
  }
  ut_getarr(0, static_cast<int32_t>(words), base, node, *status);
  if (*status != 0 || node == 0) {
    node = 0;
    msg(25007);
    return finish(true);
  }
  auto* nodebytes = reinterpret_cast<unsigned char*>(ut_wordat(base, node));
  std::memset(nodebytes, 0, static_cast<std::size_t>(words) * 4);
  Body body(nodebytes + 2 * HRQ_RECORD, static_cast<int32_t>(words) * 4 - 2 * HRQ_RECORD);
  const int32_t s = kind == 1 ? marks[RPL_PHFOREDATA] : kind == 2 ? marks[RPL_PHFORETYPE] : 2;
  for (int32_t k = 1; k < s && k <= cards; ++k) body.add(deckbytes + (k - 1) * kCard);
  if (kind == 2) {
    body.add(templ("FI * CLEAR"));
    body.add(templ("FI INMOVE TERM (PERM"));
    body.add(outcard);
    body.add(templ("MOVEFILE"));
  }
  CardImage type = templ("TYPE ('                    '),");
  put_raw(type, 8, c.outentry + 36, 20);
  body.add(type);
  CardImage table = templ("  FORMAT TABLE(        ),");
  put(table, 16, upper(upto_zero(c.fmttable, 9, 8)));
  body.add(table);
  body.add(templ("  PROCESS MODE=(KEEP),"));
  for (int32_t b = c.pickfirst, guard = 0; b != 0 && guard < kMaxBlocks; ++guard) {
    if (current_block(b, key) && !statements(body, b, kind)) return finish(true);
    b = *hrq_word(b, HRQ_NEXT);
  }
  if (kind == 1 || kind == 2) body.add(templ("/*"));
  for (int32_t k = s + 1; k <= cards; ++k) body.add(deckbytes + (k - 1) * kCard);
  if (kind == 1) body.add(templ("//"));
  if (kind == 2) body.add(templ("/*"));
  if (!body.ok()) {
    msg(25007);
    return finish(true);
  }
  const int32_t bodylen = body.bytes();
  std::memcpy(header, &bodylen, 4);
  std::memcpy(nodebytes + HRQ_RECORD, header, HRQ_RECORD);
  int32_t one = 1, offset = (node - 1) * 4 + HRQ_RECORD, count = HRQ_RECORD + bodylen;
  rplsch(&one, &offset, &count, &node);
  if (c.result != 0) msg(c.result);
  finish(true);
}
