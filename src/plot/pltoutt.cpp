/*
 * Lists the entries of the installation's output table file and fetches the job deck that a chosen
 * entry names. rplctb loads the table into a work array and has rpl_outparse write the list lines
 * or copy one entry into the common area; rpl_jobdeck then takes the deck name from that entry, so
 * the entry must be there first. Decks held as text pass through rpl_txt2cards, which replaces
 * them with card images. Work arrays travel as pool indexes, and whoever receives one has to free
 * it.
 */
#include "plot/pltoutt.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "base/fileunit.h"
#include "base/fsops.h"
#include "base/instroot.h"
#include "base/memory.h"
#include "plot/pltcom.h"
#include "plot/pltstatus.h"
#include "tavrin.h"
#include "ui/cvtext.h"

namespace {

// Card decks are compared in EBCDIC, where a slash is 0x61; in a text deck it is the ASCII 0x2F.
constexpr unsigned char kEbcdicSlash = 0x61;
constexpr unsigned char kEbcdicBlank = 0x40;

void msg(int32_t n) {
  pcmsg(&n);
}

unsigned char* bytes_of(int32_t index) {
  return reinterpret_cast<unsigned char*>(ut_wordat(pltcom_base(), index));
}

// Reverses the four bytes of an integer stored in the other byte order.
int32_t turned(int32_t v) {
  return static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(v)));
}

// The card type of the card at p (columns 2-4) in ASCII.
std::string card_type(const unsigned char* p) {
  unsigned char t[3];
  cs_ebc2asc(3, p + 1, t);
  return std::string(reinterpret_cast<const char*>(t), 3);
}

// Reads a whole file of size bytes into a new work array (index out). Status 0, the pool's
// status (no memory), or the file's error number; what went wrong in `failed` (1 open, 2
// read).
int32_t read_whole(const std::string& path, int32_t size, int32_t& index, int& failed) {
  index = 0;
  failed = 0;
  // Rounds up to whole words and adds four spare ones: 81 bytes take 21 + 4 = 25 words.
  const int64_t words = (static_cast<int64_t>(size) + 3) / 4 + 4;
  int32_t st = 0;
  // Checked in 64 bits before the count is narrowed. failed stays 0 here, which tells the caller
  // that memory was the trouble.
  if (words > INT32_MAX / 4) return 1;
  ut_getarr(0, static_cast<int32_t>(words), pltcom_base(), index, st);
  if (st != 0 || index == 0) {
    index = 0;
    return st != 0 ? st : 1;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Saved first, as freeing the array may change errno.
    const int32_t e = errno;
    ut_freearr(0, pltcom_base(), index);
    failed = 1;
    return e;
  }
  unsigned char* b = bytes_of(index);
  const int32_t done = fu_readfull(fd, b, size);
  const int32_t e = done < 0 ? errno : done < size ? EIO : 0;  // a file that shrank reads short
  ::close(fd);
  if (e != 0) {
    ut_freearr(0, pltcom_base(), index);
    failed = 2;
    return e;
  }
  return 0;
}

bool plot_dir(std::string& dir) {
  char d[512];
  if (!plt_instdir("/PLOT", d, sizeof d)) return false;
  dir = d;
  return true;
}

}  // namespace

void rpl_outparse(const int32_t& op, const unsigned char* image, const int32_t& size,
                  const int32_t& start, unsigned char* output, const int32_t& outoff,
                  const int32_t& width, const int32_t& number, const int32_t& maxlines,
                  const int32_t& swap, int32_t& status) {
  status = -1;
  int32_t written = 0;
  int64_t header = -1;
  if (image != nullptr && start >= 0) {
    // Walks card by card until the TXT header; an END card before it means there is no table, and
    // status stays -1.
    for (int64_t p = start; p + OUT_CARD <= size; p += OUT_CARD) {
      const std::string t = card_type(image + p);
      if (t == "TXT") {
        header = p;
        break;
      }
      if (t == "END") break;
    }
  }
  if (header >= 0) {
    int32_t n = 0;
    // The entry count sits at byte 28 of the header card's data, after the 16 bytes that open each
    // card. It is copied bytewise because the image promises no alignment.
    std::memcpy(&n, image + header + 16 + 28, 4);
    if (swap != 0) n = turned(n);
    // Only the whole entries that the image holds after the header card.
    const int64_t held = (size - (header + OUT_CARD)) / (OUT_CARDS * OUT_CARD);
    // The file's own count is not relied on: a header that says 10 over 5 whole entries yields 5.
    const int64_t entries = std::min<int64_t>(n, held);
    if (n > 0 && op == 1 && output != nullptr) {
      const int64_t lines = std::min<int64_t>(entries, maxlines);
      for (int64_t i = 0; i < lines; ++i) {
        const unsigned char* c1 = image + header + OUT_CARD + i * OUT_CARDS * OUT_CARD + 16;
        const unsigned char* c2 = c1 + OUT_CARD;
        unsigned char* line = output + outoff + i * width;
        // Blanks fill the gaps between the columns: 20 characters at 0, 4 at 23 and 40 at 30.
        std::memset(line, ' ', OUT_LINE);
        cs_ebc2asc(20, c1 + 36, line);
        cs_ebc2asc(4, c1, line + 23);
        cs_ebc2asc(40, c2, line + 30);
        ++written;
      }
      status = 0;
    } else if (n > 0 && op == 2) {
      status = 0;
      // A number outside 1 to entries leaves output untouched, with status 0.
      if (number >= 1 && number <= entries && output != nullptr) {
        OUT_ENTRY e;
        auto* eb = reinterpret_cast<unsigned char*>(&e);
        const unsigned char* first =
            image + header + OUT_CARD + (number - 1) * OUT_CARDS * OUT_CARD;
        // Joins the data parts of the entry's cards into one unbroken record, leaving out the 16
        // leading bytes of each.
        for (int32_t r = 0; r < OUT_CARDS; ++r)
          std::memcpy(eb + OUT_DATA * r, first + r * OUT_CARD + 16, OUT_DATA);
        // Only the integers are turned; bytes of text have no such order and stay EBCDIC.
        if (swap != 0)
          for (int32_t& v : e.ints) v = turned(v);
        std::memcpy(output, &e, sizeof e);
      }
      return;
    }
  }
  // Ends the list with a zero byte right behind the last line, or at outoff when there is none.
  // With width equal to OUT_LINE, the buffer needs one byte more than its lines.
  if (op == 1 && output != nullptr)
    output[outoff + (written > 0 ? (written - 1) * width + OUT_LINE : 0)] = 0;
}

void rpl_deckname(const char* name, char* path) {
  unsigned char a[20];
  cs_ebc2asc(20, reinterpret_cast<const unsigned char*>(name), a);
  std::string out;
  bool gap = false;
  for (unsigned char c : a) {
    if (c == ' ') {
      // Leading and trailing blanks vanish and an inner run becomes one "_": "  MY  DECK " gives
      // "MY_DECK". The result has at most 20 characters, so path needs 21 bytes.
      gap = !out.empty();
      continue;
    }
    // Only letters, digits and "_-$#@" make a deck name: anything else could name another
    // file.
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    std::strchr("_-$#@", c) != nullptr;
    if (!ok) {
      // A refused character empties the whole name instead of being left out, so that the caller
      // finds no deck rather than a different one.
      path[0] = '\0';
      return;
    }
    if (gap) out.push_back('_');
    gap = false;
    out.push_back(static_cast<char>(c));
  }
  std::memcpy(path, out.c_str(), out.size() + 1);
}

void rpl_txt2cards(int32_t& deck, int32_t& size, int32_t& status) {
  status = 0;
  if (deck == 0 || size < 1) return;
  const unsigned char* b = bytes_of(deck);
  // A text deck is known by its ASCII slash; other decks are left as they are.
  if (b[0] != '/') return;
  const int64_t n = std::count(b, b + size, static_cast<unsigned char>('\n'));
  // One card of 80 bytes, 20 words, for each newline, plus four spare words.
  const int64_t words = 20 * n + 4;
  // st starts at 1 so that a size too large to request ends in the error branch below.
  int32_t fresh = 0, st = 1;
  if (words <= INT32_MAX / 4) ut_getarr(0, static_cast<int32_t>(words), pltcom_base(), fresh, st);
  if (st != 0 || fresh == 0) {
    msg(25007);
    status = st != 0 ? st : 1;
    return;
  }
  // The address is taken anew after the allocation instead of keeping the one from before it.
  b = bytes_of(deck);
  unsigned char* out = bytes_of(fresh);
  int64_t pos = 0;
  for (int64_t k = 0; k < n; ++k) {
    char line[OUT_CARD + 1];
    std::memset(line, ' ', OUT_CARD);
    line[OUT_CARD] = '\0';
    const auto* nl = static_cast<const unsigned char*>(
        std::memchr(b + pos, '\n', static_cast<std::size_t>(size - pos)));
    const int64_t end = nl != nullptr ? nl - b : size;
    // A line longer than a card is cut at 80 characters.
    std::memcpy(line, b + pos, static_cast<std::size_t>(std::min<int64_t>(end - pos, OUT_CARD)));
    pos = end + 1;
    unsigned char* card = out + k * OUT_CARD;
    std::memset(card, kEbcdicBlank, OUT_CARD);
    cs_asc2ebc(line, card);
  }
  // The text is freed only after its last line is converted. On the failure above, deck still
  // names the old array.
  ut_freearr(0, pltcom_base(), deck);
  deck = fresh;
  // Fits, since the limit on words keeps 80 * n within 32 bits.
  size = static_cast<int32_t>(OUT_CARD * n);
}

void rpl_jobdeck(int32_t& deck, int32_t& size, int32_t& status) {
  deck = 0;
  size = 0;
  status = 0;
  PLTCOM& c = pltcom();
  char name[21];
  rpl_deckname(reinterpret_cast<const char*>(c.outentry + 36), name);
  std::string dir, path;
  int32_t fsize = 0, fst = 0;
  if (name[0] != '\0' && plot_dir(dir) && sys_joinchecked(dir, name, path) == 0)
    sys_chkempty(path.c_str(), fsize, fst);
  // An unusable name never reaches the file check, so fst stays 0 and it is reported like a file
  // that was not found.
  if (fst != 2 || fsize <= 0) {
    c.result = fst != 2 ? 9485 : 9486;
    c.outsel = 0;
    status = -1;
    return;
  }
  int failed = 0;
  const int32_t rst = read_whole(path, fsize, deck, failed);
  if (rst != 0) {
    msg(failed == 0 ? 25007 : failed == 1 ? 9469 : 9470);
    status = rst;
    return;
  }
  size = fsize;
  rpl_txt2cards(deck, size, status);
  if (status != 0) return;
  unsigned char* b = bytes_of(deck);
  // Kind 1 for a deck beginning with two slashes, 2 for one, 3 for none or an empty deck.
  c.jobkind = size < 1 || b[0] != kEbcdicSlash ? 3 : size < 2 || b[1] != kEbcdicSlash ? 2 : 1;
  // Clears columns 73 to 80 of each whole card; a deck of kind 3 keeps them.
  if (c.jobkind != 3)
    for (int32_t k = 0; k < size / OUT_CARD; ++k) std::memset(b + k * OUT_CARD + 72, 0, 8);
}

extern "C" TAVRIN_API void rplctb(int32_t* mode, int32_t* done, char* lines, int32_t* count,
                                  int32_t* width, int32_t* status) {
  int32_t st = 0, n = 0;
  if (done != nullptr) *done = 0;
  if (width != nullptr) *width = OUT_LINE;
  PLTCOM& c = pltcom();
  const int32_t m = mode != nullptr ? *mode : 1;
  std::string dir;
  int32_t fsize = 0, fst = 0;
  const std::string path = plot_dir(dir) ? dir + "/ZELOUTTB" : std::string();
  if (!path.empty()) sys_chkempty(path.c_str(), fsize, fst);
  if (fst != 2) {
    c.result = 9464;
    st = -1;
  } else if (fsize <= 0) {
    c.result = 9465;
    st = -1;
  } else {
    // Derived from the file size alone, with four cards not counted to the entries: 4 + 3 *
    // OUT_CARDS cards give 3. Mode 5 needs no more than this and skips the reading.
    n = (fsize / OUT_CARD - 4) / OUT_CARDS;
    if (n > OUT_MAXENTRIES) {
      // More entries than a table holds: refused as the pool refuses a block it cannot give.
      st = 1;
    } else if (n >= 1 && m != 5) {
      int32_t image = 0;
      int failed = 0;
      st = read_whole(path, fsize, image, failed);
      if (st == 0) {
        const unsigned char* img = bytes_of(image);
        if (m == 3) {
          // lines must hold n * OUT_LINE + 1 bytes, the last for the closing zero.
          rpl_outparse(1, img, fsize, 0, reinterpret_cast<unsigned char*>(lines), 0, OUT_LINE, 0, n,
                       1, st);
        } else if (m == 4) {
          rpl_outparse(2, img, fsize, 0, c.outentry, 0, OUT_LINE, c.outsel, 0, 1, st);
          if (st == 0) {
            // The deck is fetched for its effect on the common area, the job kind or the error
            // result, and its array is given back at once.
            int32_t deck = 0, dsize = 0;
            rpl_jobdeck(deck, dsize, st);
            ut_freearr(0, pltcom_base(), deck);
          }
        }
        ut_freearr(0, pltcom_base(), image);
      }
    }
  }
  if (count != nullptr) *count = n;
  if (status != nullptr) *status = st;
}
