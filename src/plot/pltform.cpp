/*
 * Reads loaded plot requests, kept as EBCDIC card images in arena nodes, out as native text and
 * puts an edited form back. rplnte is the entry: modes 1 and 2 step through the request list with
 * choose and then write a summary line or a whole form, while mode 3 rebuilds a request from a
 * form. The nodes are linked in both directions, with the list's ends in the shared pltcom block.
 * An applied form gets a fresh node that replaces the old one, so the caller must go on with the
 * node number handed back.
 */
#include "plot/pltform.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/memory.h"
#include "plot/pltcom.h"
#include "plot/plthreq.h"
#include "plot/plthsend.h"
#include "plot/pltident.h"
#include "ui/cvtext.h"

namespace {

// Card k of a request starts at image + k * kCard. Card 0 is the header record, which is why the
// card loops start at 1 and run through body / kCard.
constexpr int32_t kCard = 80;
constexpr int32_t kName = 20;

void msg(int32_t n) {
  pcmsg(&n);
}

// The image and body length of a node: the node's own body length, which counts a last
// partial record (the tail of a stored file) as a whole one, and never reaches past the
// node's block. The header's count is not used to cut it: a header that disagrees with the
// records loaded does not hide them.
unsigned char* image_of(int32_t node, int32_t& body) {
  const addr32 a = arena_addr(hrq_nodeword(node, 1));
  // HRQ_NIMAGE is a word number counted from 1, so 4 * (HRQ_NIMAGE - 1) bytes of the block lie
  // before the image.
  const int32_t image = static_cast<int32_t>(arena_block_size(a)) - 4 * (HRQ_NIMAGE - 1);
  body = std::max(std::min(*hrq_nodeword(node, HRQ_NBODY), image - HRQ_RECORD), 0);
  return reinterpret_cast<unsigned char*>(hrq_nodeword(node, HRQ_NIMAGE));
}

// Native text of a field as EBCDIC: blanks from its first zero byte on, then the fixed
// table character by character.
void to_ebcdic(const unsigned char* field, int32_t n, unsigned char* out) {
  bool ended = false;
  for (int32_t i = 0; i < n; ++i) {
    ended = ended || field[i] == 0;
    out[i] = cs_asc2ebc_table[ended ? ' ' : field[i]];
  }
}

// Modes 1 and 2: the request after node (node 0: the head), passing over requests without a
// body record. False when there is none.
bool choose(int32_t& node, int32_t& length) {
  const PLTCOM& c = pltcom();
  int32_t cur = 0;
  if (node == 0)
    cur = c.reqfirst;
  else if (hrq_inlist(c.reqfirst, node))
    cur = *hrq_nodeword(node, HRQ_NNEXT);
  // The step limit ends the walk even if the links form a ring. A node that is not in the list
  // leaves cur at 0, and the result is false.
  for (int32_t guard = 0; cur != 0 && guard < (1 << 20); ++guard) {
    int32_t body = 0;
    image_of(cur, body);
    length = body;
    node = cur;
    if (body >= kCard) return true;
    cur = *hrq_nodeword(cur, HRQ_NNEXT);
  }
  return false;
}

// Fills one line: 20 characters of the header from byte 12, 28 from byte 40, then the 20-character
// identifier of the first NEWPLOT card. Without such a card the last part stays blank.
void summary(int32_t node, char* line) {
  int32_t body = 0;
  const unsigned char* image = image_of(node, body);
  std::memset(line, ' ', HRQ_LINE);
  cs_ebc2asc(20, image + 12, reinterpret_cast<uint8_t*>(line));
  cs_ebc2asc(28, image + 40, reinterpret_cast<uint8_t*>(line + 20));
  for (int32_t k = 1; k <= body / kCard; ++k) {
    const unsigned char* card = image + static_cast<std::size_t>(k) * kCard;
    if (!hrq_keyword(card, 3, "NEWPLOT ")) continue;
    int32_t st = 0;
    const int32_t n = kName;
    rpl_host2nat(n, reinterpret_cast<const char*>(card + 13), line + 48, st);
    if (st != 0) msg(9505);
    return;
  }
}

// Mode 2: the form of the request into buffer (176 + 24 x body / 80 bytes at most).
void form_out(int32_t node, unsigned char* buffer) {
  int32_t body = 0;
  const unsigned char* image = image_of(node, body);
  unsigned char fixed[256];
  // The fixed fields are collected here and start as blanks, so a field whose card is absent reads
  // as blanks in the form.
  std::memset(fixed, ' ', sizeof fixed);
  cs_ebc2asc(20, image + 12, fixed);
  cs_ebc2asc(28, image + 40, fixed + 20);
  // at is the offset of the next free byte and countat that of the current group's overplot count.
  // One new plot with two overplots puts the identifier at 176, the count at 196 and the overplots
  // at 200 and 220, and at ends at 240.
  int32_t groups = 0, at = RPL_FORMFIXED, countat = 0;
  const int32_t records = body / kCard;
  for (int32_t k = 1; k <= records; ++k) {
    const unsigned char* card = image + static_cast<std::size_t>(k) * kCard;
    const bool over = hrq_keyword(card, 3, "OVERPLOT ");
    if (over || hrq_keyword(card, 3, "NEWPLOT ")) {
      // An overplot before the first new plot belongs to no plot group.
      if (over && groups == 0) continue;
      int32_t st = 0;
      const int32_t n = kName;
      std::memset(buffer + at, ' ', kName);
      rpl_host2nat(n, reinterpret_cast<const char*>(card + 13),
                   reinterpret_cast<char*>(buffer + at), st);
      if (st != 0) {
        msg(9505);
        return;
      }
      at += kName;
      if (over) {
        int32_t v = 0;
        // The count is copied in and out because the caller's buffer need not be aligned for an
        // int32_t.
        std::memcpy(&v, buffer + countat, 4);
        ++v;
        std::memcpy(buffer + countat, &v, 4);
      } else {
        ++groups;
        countat = at;
        std::memset(buffer + at, 0, 4);
        at += 4;
      }
    } else if (hrq_keyword(card, 3, "FORMAT TABLE(")) {
      cs_ebc2asc(8, card + 15, fixed + 54);
    } else if (hrq_keyword(card, 3, "FORMAT LOC(")) {
      cs_ebc2asc(4, card + 14, fixed + 62);
      cs_ebc2asc(6, card + 21, fixed + 82);
    } else if (hrq_keyword(card, 3, "COPIES (")) {
      // Columns count from 1, so column 11 is card + 10. A parenthesis in column 13 gives two
      // characters; with none found, four are taken.
      const int32_t close = hrq_findcol(card, 11, 14, ')');
      cs_ebc2asc(close != 0 ? close - 11 : 4, card + 10, fixed + 48);
    } else if (hrq_keyword(card, 3, "COMMENT ('")) {
      cs_ebc2asc(60, card + 12, fixed + 102);
      // The comment's last 10 characters open the following card, which the last card does not
      // have.
      if (k < records) cs_ebc2asc(10, card + kCard, fixed + 162);
    }
  }
  std::memcpy(buffer, fixed, 172);
  std::memcpy(buffer + 172, &groups, 4);
}

// Only kRefused is reported to the caller as not found.
enum class FormIn { kDone, kRefused, kNotConverted, kNoMemory };

// Mode 3: the form at buffer + 40 (length bytes from buffer) applied to node; a form whose
// counts reach past length is refused before anything is built.
FormIn form_in(int32_t& node, const unsigned char* buffer, int32_t& length) {
  if (length < RPL_FORMIN + RPL_FORMFIXED) return FormIn::kRefused;
  const unsigned char* form = buffer + RPL_FORMIN;
  const int64_t size = length - RPL_FORMIN;
  // The groups as the form counts them, each inside the given length.
  int32_t groups = 0;
  std::memcpy(&groups, form + 172, 4);
  if (groups < 0) return FormIn::kRefused;
  std::vector<std::vector<unsigned char>> cards;
  int64_t at = RPL_FORMFIXED;
  unsigned char ids[kName];
  for (int32_t g = 0; g < groups; ++g) {
    if (at + kName + 4 > size) return FormIn::kRefused;
    int32_t over = 0;
    std::memcpy(&over, form + at + kName, 4);
    // Computed in 64 bits, so a huge count cannot wrap past the test. With size 240 and one group
    // at 176, two overplots just fit (176 + 24 + 40) and three are refused.
    if (over < 0 || at + kName + 4 + static_cast<int64_t>(over) * kName > size)
      return FormIn::kRefused;
    // Pass -1 makes the card of the group's new plot, whose identifier stands before the count;
    // the passes from 0 on make its overplots.
    for (int32_t v = -1; v < over; ++v) {
      const unsigned char* id = v < 0 ? form + at : form + at + kName + 4 + v * kName;
      std::vector<unsigned char> card(kCard, cs_asc2ebc_table[' ']);
      // Both texts are 13 characters long, so the identifier falls in bytes 13 to 32 of either
      // card, where summary and form_out read it.
      const char* text = v < 0 ? "  NEWPLOT  ('" : "  OVERPLOT ('";
      for (int32_t i = 0; i < 13; ++i)
        card[static_cast<std::size_t>(i)] = cs_asc2ebc_table[static_cast<unsigned char>(text[i])];
      card[33] = cs_asc2ebc_table['\''];
      card[34] = cs_asc2ebc_table[')'];
      card[35] = cs_asc2ebc_table[','];
      std::fill(card.begin() + 72, card.end(), 0);
      // Blanks from the identifier's first zero byte on.
      char native[kName];
      std::memcpy(native, id, kName);
      bool ended = false;
      for (char& ch : native) {
        ended = ended || ch == '\0';
        if (ended) ch = ' ';
      }
      std::memset(ids, cs_asc2ebc_table[' '], sizeof ids);
      int32_t st = 0;
      const int32_t n = kName;
      rpl_nat2host(n, native, reinterpret_cast<char*>(ids), st);
      // Nothing has been linked or changed yet, so the old request stays as it was.
      if (st != 0) {
        msg(9505);
        return FormIn::kNotConverted;
      }
      std::memcpy(card.data() + 13, ids, kName);
      cards.push_back(std::move(card));
    }
    at += kName + 4 + static_cast<int64_t>(over) * kName;
  }
  int32_t body = 0;
  const unsigned char* image = image_of(node, body);
  const int32_t records = body / kCard;
  unsigned char plotter[20], created[28], table[8], loc1[4], loc2[6], copies[4], c1[60], c2[10];
  to_ebcdic(form, 20, plotter);
  to_ebcdic(form + 20, 28, created);
  to_ebcdic(form + 48, 4, copies);
  to_ebcdic(form + 54, 8, table);
  to_ebcdic(form + 62, 4, loc1);
  to_ebcdic(form + 82, 6, loc2);
  to_ebcdic(form + 102, 60, c1);
  to_ebcdic(form + 162, 10, c2);
  std::vector<unsigned char> out;
  out.reserve(static_cast<std::size_t>(records + static_cast<int32_t>(cards.size())) * kCard);
  bool inserted = false;
  for (int32_t k = 1; k <= records; ++k) {
    std::vector<unsigned char> card(image + static_cast<std::size_t>(k) * kCard,
                                    image + static_cast<std::size_t>(k + 1) * kCard);
    // The old plot cards are all dropped. The form's cards go in together where the first NEWPLOT
    // card stood, and later ones add nothing.
    if (hrq_keyword(card.data(), 3, "OVERPLOT ")) continue;
    if (hrq_keyword(card.data(), 3, "NEWPLOT ")) {
      if (!inserted)
        for (const auto& c : cards) out.insert(out.end(), c.begin(), c.end());
      inserted = true;
      continue;
    }
    if (hrq_keyword(card.data(), 1, "TYPE ('")) {
      std::memcpy(card.data() + 7, plotter, 20);
    } else if (hrq_keyword(card.data(), 3, "FORMAT TABLE(")) {
      std::memcpy(card.data() + 15, table, 8);
    } else if (hrq_keyword(card.data(), 3, "FORMAT LOC(")) {
      std::memcpy(card.data() + 14, loc1, 4);
      std::memcpy(card.data() + 21, loc2, 6);
    } else if (hrq_keyword(card.data(), 3, "COPIES (")) {
      const int32_t close = hrq_findcol(card.data(), 11, 14, ')');
      // Writes no further than the card's own closing parenthesis, which therefore keeps its
      // column.
      std::memcpy(card.data() + 10, copies, static_cast<std::size_t>(close != 0 ? close - 11 : 4));
    } else if (hrq_keyword(card.data(), 3, "COMMENT ('")) {
      std::memcpy(card.data() + 12, c1, 60);
      out.insert(out.end(), card.begin(), card.end());
      // The card after it takes the second part, once.
      if (k < records) {
        std::vector<unsigned char> next(image + static_cast<std::size_t>(k + 1) * kCard,
                                        image + static_cast<std::size_t>(k + 2) * kCard);
        std::memcpy(next.data(), c2, 10);
        out.insert(out.end(), next.begin(), next.end());
        // The continuation card is already copied and must not be examined for keywords or copied
        // again.
        ++k;
      }
      continue;
    }
    out.insert(out.end(), card.begin(), card.end());
  }
  // The rebuilt request in a node of its own, in the old one's place.
  const int32_t newbody = static_cast<int32_t>(out.size());
  const int32_t words = 2 * HRQ_NODEHEAD + newbody / 4;
  int32_t fresh = 0, st = 0;
  // The new node is obtained before the list is touched, so a failure leaves the old request in
  // place and is shown by length 0.
  ut_getarr(0, words, pltcom_base(), fresh, st);
  if (st != 0 || fresh == 0) {
    length = 0;
    return FormIn::kNoMemory;
  }
  auto* bytes = reinterpret_cast<unsigned char*>(hrq_nodeword(fresh, 1));
  std::memset(bytes, 0, 4 * static_cast<std::size_t>(words));
  // Takes over the words before the image, links included: the relinking below writes only the
  // neighbours and the list ends.
  std::memcpy(bytes, hrq_nodeword(node, 1), 4 * (HRQ_NIMAGE - 1));
  unsigned char* img = bytes + 4 * (HRQ_NIMAGE - 1);
  std::memcpy(img, image, HRQ_RECORD);
  // The header copied above holds the old values, so the new length and fields must be written
  // after it.
  std::memcpy(img, &newbody, 4);
  std::memcpy(img + 12, plotter, 20);
  std::memcpy(img + 40, created, 28);
  if (newbody > 0) std::memcpy(img + HRQ_RECORD, out.data(), out.size());
  *hrq_nodeword(fresh, HRQ_NBODY) = newbody;
  *hrq_nodeword(fresh, HRQ_NZERO) = 0;
  PLTCOM& c = pltcom();
  // Both links are read before the old node is freed.
  const int32_t prev = *hrq_nodeword(node, HRQ_NPREV), next = *hrq_nodeword(node, HRQ_NNEXT);
  if (prev != 0)
    *hrq_nodeword(prev, HRQ_NNEXT) = fresh;
  else
    c.reqfirst = fresh;
  if (next != 0)
    *hrq_nodeword(next, HRQ_NPREV) = fresh;
  else
    c.reqlast = fresh;
  int32_t old = node;
  // Freed only once no neighbour or list end refers to it and its header has been copied.
  ut_freearr(0, pltcom_base(), old);
  node = fresh;
  length = newbody;
  return FormIn::kDone;
}

}  // namespace

// node is read and written: modes 1 and 2 move it to the request after the one given, 0 starting
// at the head, and mode 3 replaces it with the rebuilt node.
extern "C" TAVRIN_API void rplnte(int32_t* mode, int32_t* node, char* buffer, int32_t* length,
                                  int32_t* found) {
  if (mode == nullptr || node == nullptr || length == nullptr || found == nullptr) return;
  *found = 0;
  if (*mode == 1 || *mode == 2) {
    int32_t len = 0;
    if (!choose(*node, len)) {
      *length = len;
      return;
    }
    *length = len;
    *found = 1;
    // A call without a buffer gives the length for sizing one: a body of 800 bytes needs at most
    // 176 + 24 * 10 = 416. It has moved node already, so passing that node again yields the
    // following request.
    if (buffer == nullptr) return;
    if (*mode == 1)
      summary(*node, buffer);
    else
      form_out(*node, reinterpret_cast<unsigned char*>(buffer));
    return;
  }
  if (*mode == 3) {
    // A node that is not in the list, or a missing buffer, leaves found at 0 and the request
    // unchanged.
    if (!hrq_inlist(pltcom().reqfirst, *node) || buffer == nullptr) return;
    *found =
        form_in(*node, reinterpret_cast<const unsigned char*>(buffer), *length) == FormIn::kRefused
            ? 0
            : 1;
  }
}
