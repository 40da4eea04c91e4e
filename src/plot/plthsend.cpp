#include "plot/plthsend.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/fileunit.h"
#include "base/instroot.h"
#include "base/memory.h"
#include "datamgmt/dmreq.h"
#include "plot/pltcom.h"
#include "plot/pltdeckph.h"
#include "plot/plthreq.h"
#include "plot/pltident.h"
#include "remotefs/kfssess.h"
#include "tavrin.h"
#include "ui/cvtext.h"

namespace {

// Nodes walked at most along one list.
constexpr int32_t kMaxNodes = 1 << 20;

void msg(int32_t n) {
  pcmsg(&n);
}

// The EBCDIC form of an ASCII keyword.
std::string ebcdic(const char* ascii) {
  std::string out(ascii);
  for (char& ch : out) ch = static_cast<char>(cs_asc2ebc_table[static_cast<unsigned char>(ch)]);
  return out;
}

// n EBCDIC bytes as ASCII text.
std::string ascii(const unsigned char* p, int32_t n) {
  std::string out(static_cast<std::size_t>(n), ' ');
  cs_ebc2asc(n, p, reinterpret_cast<uint8_t*>(out.data()));
  return out;
}

// Bytes of the node's block from its first word; 0 for no live block.
int32_t node_bytes(int32_t node) {
  if (node == 0) return 0;
  const addr32 a = arena_addr(hrq_nodeword(node, 1));
  return a == 0 ? 0 : static_cast<int32_t>(std::min<std::size_t>(arena_block_size(a), INT32_MAX));
}

// The request image of a node and its size: the block after the 20-word node head.
unsigned char* node_image(int32_t node, int32_t& size) {
  size = node_bytes(node) - 4 * (HRQ_NIMAGE - 1);
  if (size < 0) size = 0;
  return reinterpret_cast<unsigned char*>(hrq_nodeword(node, HRQ_NIMAGE));
}

// Display lines: each 68 characters, a 21-character label and its value from column 22.
class Lines {
 public:
  void add(const std::string& label, const std::string& value) {
    std::string l = label + value;
    l.resize(HRQ_LINE, ' ');
    text_ += l;
  }
  void empty() { text_.append(HRQ_LINE, ' '); }
  void raw(std::string l) {
    l.resize(HRQ_LINE, ' ');
    text_ += l;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Card column c (1-based) of a record, n characters as ASCII.
std::string cols(const unsigned char* rec, int32_t c, int32_t n) {
  return ascii(rec + c - 1, n);
}

bool keyword_at3(const unsigned char* rec, const std::string& kw) {
  return std::memcmp(rec + 2, kw.data(), kw.size()) == 0;
}

// A model identifier of columns 14-33 in the native code page; false when it cannot be
// converted (message 9505).
bool model_id(const unsigned char* rec, std::string& out, int32_t& status) {
  std::string id(20, ' ');
  const int32_t n = 20;
  int32_t st = 0;
  rpl_host2nat(n, reinterpret_cast<const char*>(rec + 13), id.data(), st);
  status = st;
  if (st != 0) {
    msg(9505);
    return false;
  }
  out = id;
  return true;
}

// The cards of a request body that came from its job deck: cards [0, lead) before the
// composer's type, format table and process cards, and cards [trail, n) after the
// statement groups and the end card that closes them. The statement cards carry model
// names and the user's comment and are never the deck's. False, no card the deck's, when
// the body is not laid out as the composer lays it out.
bool deck_cards(const unsigned char* body, int32_t n, int32_t kind, int32_t& lead, int32_t& trail) {
  auto card = [body](int32_t k) { return body + static_cast<std::size_t>(k) * HRQ_RECORD; };
  int32_t j = 0;
  for (; j + 2 < n; ++j)
    if (hrq_keyword(card(j), 1, "TYPE ('") && hrq_keyword(card(j + 1), 3, "FORMAT TABLE(") &&
        hrq_keyword(card(j + 2), 3, "PROCESS "))
      break;
  if (j + 2 >= n) return false;
  int32_t k = j + 3;
  while (k < n && hrq_keyword(card(k), 1, "REQUEST,")) {
    ++k;
    while (k < n && (hrq_keyword(card(k), 3, "GROUP (") || hrq_keyword(card(k), 3, "SUBGROUP (") ||
                     hrq_keyword(card(k), 3, "NEWPLOT ") || hrq_keyword(card(k), 3, "OVERPLOT ") ||
                     hrq_keyword(card(k), 3, "FORMAT LOC(")))
      ++k;
    if (k >= n || !hrq_keyword(card(k), 3, "COPIES (")) return false;
    ++k;
    // The comment card and its continuation, whose first columns are the comment's too.
    if (k < n && hrq_keyword(card(k), 3, "COMMENT ('")) k += 2;
  }
  if (k > n) return false;
  if ((kind == 1 || kind == 2) && k < n && hrq_keyword(card(k), 1, "/*")) ++k;
  lead = j;
  trail = k;
  return true;
}

// Sends a request image of count bytes: the words after the first (as many as the body
// length and the header's 76 further bytes make, and no more than the image holds) go in
// the host's byte order. The image itself is not changed: the send works on a copy, which
// is wiped afterwards.
bool send_image(const unsigned char* image, int32_t count) {
  if (image == nullptr || count < 4) return false;
  std::vector<int32_t> words((static_cast<std::size_t>(count) + 3) / 4, 0);
  std::memcpy(words.data(), image, static_cast<std::size_t>(count));
  const int64_t want = (static_cast<int64_t>(words[0]) + 76) / 4;
  const int32_t k = static_cast<int32_t>(std::clamp<int64_t>(want, 0, (count - 4) / 4));
  // The password placeholders of the stored deck's own cards are resolved in the copy that
  // is sent; the statement cards go out as they were composed.
  int32_t lead = 0, trail = 0;
  unsigned char* body = reinterpret_cast<unsigned char*>(words.data()) + HRQ_RECORD;
  const int32_t cards = (count - HRQ_RECORD) / HRQ_RECORD;
  HRQ_HDR h{};
  if (count >= 2 * HRQ_RECORD) std::memcpy(&h, words.data(), sizeof h);
  if (count >= 2 * HRQ_RECORD && deck_cards(body, cards, h.jobkind, lead, trail)) {
    RPL_PHVALUES values;
    rpl_deckvalues(values, true);
    values.keys = RPL_PHPASSWORDS;
    int32_t marks[RPL_PHKEYS + 1];
    rpl_deckfill(body, lead, h.jobkind, values, nullptr, marks);
    rpl_deckfill(body + static_cast<std::size_t>(trail) * HRQ_RECORD, cards - trail, h.jobkind,
                 values, nullptr, marks);
  }
  ut_swap4(k, words.data() + 1, words.data() + 1);
  const PLTCOM& c = pltcom();
  char fsname[HRQ_HOSTNAME + 1];
  int32_t len = 0;
  rpl_hostname(fsname, len);
  char user[25] = {}, password[25] = {};
  std::memcpy(user, c.hostuser, sizeof c.hostuser);
  std::memcpy(password, c.hostpass, sizeof c.hostpass);
  int32_t reply = -1, st = -1;
  rpl_putreq(fsname, user, password, ".rp.", "", "", count, words.data(), reply, st);
  explicit_bzero(password, sizeof password);
  explicit_bzero(words.data(), words.size() * 4);
  return reply == 0 && st == 0;
}

// Unlinks node from the user's list and gives its array back.
void unlink_node(int32_t node) {
  PLTCOM& c = pltcom();
  const int32_t prev = *hrq_nodeword(node, HRQ_NPREV), next = *hrq_nodeword(node, HRQ_NNEXT);
  if (prev == 0) {
    c.reqfirst = next;
    if (next != 0) *hrq_nodeword(next, HRQ_NPREV) = 0;
  } else {
    *hrq_nodeword(prev, HRQ_NNEXT) = next;
    if (next != 0) *hrq_nodeword(next, HRQ_NPREV) = prev;
  }
  if (next == 0) c.reqlast = prev;
  if (c.reqfirst == 0) c.reqlast = 0;
  if (c.reqcount > 0) --c.reqcount;
  int32_t n = node;
  ut_freearr(0, pltcom_base(), n);
}

std::string trimmed(const char* s, std::size_t n) {
  if (s == nullptr) return std::string();
  std::size_t len = strnlen(s, n);
  while (len > 0 && s[len - 1] == ' ') --len;
  return std::string(s, len);
}

// Removes the request file of node: dir, stem and the node's number text.
void remove_file(int32_t node, const char* dir, const char* stem) {
  const char* num = reinterpret_cast<const char*>(hrq_nodeword(node, HRQ_NNUMBER));
  const std::string number(num, strnlen(num, 4));
  if (number.empty() ||
      !std::all_of(number.begin(), number.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
    return;
  std::string d = trimmed(dir, 256);
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  std::string path;
  if (sys_joinchecked(d, trimmed(stem, 256) + number, path) != 0) return;
  int32_t st = 0;
  rpl_remove(path.c_str(), st);
}

}  // namespace

bool hrq_keyword(const unsigned char* card, int32_t col, const char* ascii) {
  const std::size_t n = std::strlen(ascii);
  for (std::size_t i = 0; i < n; ++i)
    if (card[static_cast<std::size_t>(col - 1) + i] !=
        cs_asc2ebc_table[static_cast<unsigned char>(ascii[i])])
      return false;
  return true;
}

int32_t hrq_findcol(const unsigned char* card, int32_t from, int32_t to, char ch) {
  const unsigned char e = cs_asc2ebc_table[static_cast<unsigned char>(ch)];
  for (int32_t c = from; c <= to; ++c)
    if (card[c - 1] == e) return c;
  return 0;
}

void rpl_hostname(char* name, int32_t& length) {
  std::memset(name, ' ', HRQ_HOSTNAME);
  std::memcpy(name, kfs_sessdef.fsname, strnlen(kfs_sessdef.fsname, sizeof kfs_sessdef.fsname));
  name[HRQ_HOSTNAME] = '\0';
  length = HRQ_HOSTNAME;
}

void rpl_putreq(const char* fsname, const char* logon, const char* password, const char* group,
                const char* subgroup, const char* model, const int32_t& count, const void* data,
                int32_t& reply, int32_t& status) {
  reply = -1;
  status = dm_rpmreq(fsname, logon, password, group, subgroup, model, count, data, reply);
}

bool hrq_inlist(int32_t head, int32_t node) {
  if (node == 0) return false;
  int32_t n = head;
  for (int32_t k = 0; n != 0 && k < kMaxNodes; ++k) {
    if (n == node) return true;
    n = *hrq_nodeword(n, HRQ_NNEXT);
  }
  return false;
}

void hrq_display(int32_t node, char* text, int32_t& status) {
  const PLTCOM& c = pltcom();
  if (c.reqfirst == 0) {
    status = 2;
    return;
  }
  if (!hrq_inlist(c.reqfirst, node) || text == nullptr) {
    status = 1;
    return;
  }
  int32_t size = 0;
  const unsigned char* image = node_image(node, size);
  // The node's own body length, which counts a last partial record as a whole one and never
  // reaches past the node's block; the header's count does not cut it, so a header that
  // disagrees with the records loaded does not hide them.
  const int32_t body = std::max(std::min(*hrq_nodeword(node, HRQ_NBODY), size - HRQ_RECORD), 0);
  if (body < HRQ_RECORD) {
    text[0] = '\0';
    return;
  }
  const int32_t records = body / HRQ_RECORD;
  Lines out;
  char host[HRQ_HOSTNAME + 1];
  int32_t hl = 0;
  rpl_hostname(host, hl);
  out.add("HOST SYSTEM        : ", std::string(host, HRQ_HOSTNAME));
  out.add("REQUEST CREATED BY : ", ascii(image + 32, 8));
  out.add("REQUEST CREATED ON : ", ascii(image + 40, 28));
  const char* num = reinterpret_cast<const char*>(hrq_nodeword(node, HRQ_NNUMBER));
  out.add("REQUEST FILE SFX   : ", "RP" + std::string(num, strnlen(num, 4)));
  out.add("PLOTTER NAME       : ", ascii(image + 12, 20));
  out.add("FORMAT TABLE NAME  : ", ascii(image + 4, 8));
  static const std::string kOver = ebcdic("OVERPLOT "), kNew = ebcdic("NEWPLOT "),
                           kCopies = ebcdic("COPIES ("), kComment = ebcdic("COMMENT ('"),
                           kFormat = ebcdic("FORMAT LOC('"), kGroup = ebcdic("GROUP ("),
                           kSubgroup = ebcdic("SUBGROUP (");
  std::string lastgroup, lastsub;
  bool groupshown = false;
  for (int32_t r = 1; r <= records; ++r) {
    const unsigned char* rec = image + r * HRQ_RECORD;
    std::string id;
    if (keyword_at3(rec, kOver)) {
      if (model_id(rec, id, status)) out.add("OVERPLOT MODEL ID  : ", id);
    } else if (keyword_at3(rec, kNew)) {
      out.empty();
      if (model_id(rec, id, status)) out.add("NEWPLOT  MODEL ID  : ", id);
    } else if (keyword_at3(rec, kCopies)) {
      const int32_t close = hrq_findcol(rec, 11, 22, ')');
      out.add("COPIES             : ", cols(rec, 11, close != 0 ? close - 11 : 12));
    } else if (keyword_at3(rec, kComment)) {
      out.add("COMMENT            : ", cols(rec, 13, 45));
      // The comment's last columns continue in columns 1-10 of the next record; the last
      // record has none, and blanks stand for them.
      const std::string next = r < records ? cols(rec + HRQ_RECORD, 1, 10) : std::string(10, ' ');
      out.raw(std::string(21, ' ') + cols(rec, 58, 15) + next);
    } else if (keyword_at3(rec, kFormat)) {
      out.add("FORMAT LOCATION    : ", cols(rec, 15, 4) + "," + cols(rec, 22, 6));
    } else if (keyword_at3(rec, kGroup)) {
      const int32_t close = hrq_findcol(rec, 11, 13, ')');
      const std::string g = cols(rec, 10, close != 0 ? close - 10 : 4);
      if (g == lastgroup) {
        groupshown = false;
      } else {
        out.empty();
        out.add("GROUP              : ", g);
        groupshown = true;
        lastgroup = g;
      }
    } else if (keyword_at3(rec, kSubgroup)) {
      const int32_t quote = hrq_findcol(rec, 15, 19, '\'');
      const std::string s = cols(rec, 14, quote != 0 ? quote - 14 : 6);
      if (s == lastsub) {
        if (groupshown) out.add("SUBGROUP           : ", s);
      } else {
        if (!groupshown) out.empty();
        out.add("SUBGROUP           : ", s);
        lastsub = s;
      }
    }
  }
  std::memcpy(text, out.text().data(), out.text().size());
  text[out.text().size()] = '\0';
}

unsigned char* hrq_inblock(int32_t node, int32_t position, int32_t count) {
  const int32_t bytes = node_bytes(node);
  if (bytes <= 0 || count < 0) return nullptr;
  const uint32_t start = arena_addr(hrq_nodeword(node, 1));
  const uint32_t at = arena_addr(pltcom_base()) + static_cast<uint32_t>(position);
  if (at < start || static_cast<int64_t>(at - start) + count > bytes) return nullptr;
  return static_cast<unsigned char*>(arena_ptr(at));
}

void hrq_sendnode(int32_t node, int32_t position, int32_t count, int32_t& status) {
  const unsigned char* image = hrq_inblock(node, position, count);
  status = image != nullptr && send_image(image, count) ? 0 : 1;
}

void hrq_sendbuf(int32_t position, int32_t count, int32_t& status) {
  status = 0;
  if (position == 0) return;
  const PLTCOM& c = pltcom();
  const uint32_t at = arena_addr(pltcom_base()) + static_cast<uint32_t>(position);
  for (int32_t head : {c.reqfirst, c.othfirst}) {
    int32_t n = head;
    for (int32_t k = 0; n != 0 && k < kMaxNodes; ++k) {
      const uint32_t start = arena_addr(hrq_nodeword(n, 1));
      if (at >= start && at < start + static_cast<uint32_t>(node_bytes(n))) {
        hrq_sendnode(n, position, count, status);
        return;
      }
      n = *hrq_nodeword(n, HRQ_NNEXT);
    }
  }
  // No loaded request holds these bytes.
  status = 1;
}

void hrq_sendlist(int32_t subop, int32_t node, const char* dir, const char* stem, int32_t& status) {
  const PLTCOM& c = pltcom();
  const bool all = subop == 2 || subop == 4;
  const bool send = subop != 1 && subop != 2;
  int32_t cur = all ? c.reqfirst : node;
  if (!hrq_inlist(c.reqfirst, cur)) {
    status = 1;
    return;
  }
  for (int32_t k = 0; cur != 0 && k < kMaxNodes; ++k) {
    const int32_t next = *hrq_nodeword(cur, HRQ_NNEXT);
    if (send) {
      int32_t size = 0;
      const unsigned char* image = node_image(cur, size);
      const int32_t count = std::min(*hrq_nodeword(cur, HRQ_NBODY) + HRQ_RECORD, size);
      if (!send_image(image, count)) {
        status = 1;
        return;
      }
      status = -1;
    }
    remove_file(cur, dir, stem);
    unlink_node(cur);
    if (!all) return;
    cur = next;
  }
}
