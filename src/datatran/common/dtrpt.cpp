/*
 * Keeps the shared state of a translation report and hands its messages to dt_rptline, which
 * formats and writes each line. dt_rptstart resets all of that state and dt_rptmodel only the
 * per-model part; dt_rptsummary then reports what has gathered in DTRPT and dt_unconv. The
 * code-table loader stands apart and fills whichever table its caller passes.
 */
#include "datatran/common/dtrpt.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "base/fileunit.h"
#include "datatran/common/dtrptline.h"
#include "tavrin.h"
#include "ui/cvtext.h"

DTRPT_AREA DTRPT;
DT_UNCONV dt_unconv;
int32_t DTCODES[DT_CODEWORDS];

namespace {

constexpr int32_t kElemMsg = 800157;
constexpr int32_t kSubentMsg = 800403;
constexpr int32_t kUnconvMsg = 800394;
constexpr int32_t kCodesMsg = 800367;
constexpr int32_t kElemChars = 30;
constexpr int32_t kCodesChars = 60;

// Characters of a field up to its last non-blank (and before any NUL byte).
int32_t trimmed(const char* s, int32_t width) {
  int32_t n = 0;
  while (n < width && s[n] != '\0') ++n;
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

void blank_list() {
  std::memset(dt_unconv.code, ' ', sizeof dt_unconv.code);
}

uint32_t le32(const unsigned char* b) {
  return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}

}  // namespace

// The free place counts from 1, so 1 means no codes; a place beyond 51 still gives 50, the number
// of slots.
int32_t dt_unconvcount() {
  return std::clamp(DTRPT.unconv - 1, 0, DT_UNCONVMAX);
}

void dt_rptstart() {
  DTRPT = DTRPT_AREA{0, 1, 0, 0, 0};
  blank_list();
  std::memset(DTCODES, 0, sizeof DTCODES);
}

// The report file, set-name count and flags stay, so they carry over from one model to the next.
void dt_rptmodel() {
  DTRPT.unconv = 1;
  DTRPT.subent = 0;
  blank_list();
}

void dt_rptmsg(const int32_t& msg, DTRPT_AREA& rpt, const int32_t& word) {
  const char blank = ' ';
  dt_rptline(msg, rpt, word, 0, 0, nullptr, &blank, nullptr, 1);
}

void dt_rptval(const int32_t& msg, DTRPT_AREA& rpt, const int32_t& word, const int32_t& n,
               char* texts, const int32_t& width) {
  if (texts != nullptr && width > 0) {
    for (int32_t k = 0; k < n && k < 10; ++k) {
      char* f = texts + static_cast<std::size_t>(k) * static_cast<std::size_t>(width);
      // A field that fills its width gets no NUL byte, because f[width] is the next field's first
      // character or lies past the buffer.
      const int32_t len = trimmed(f, width);
      if (len < width) f[len] = '\0';
    }
  }
  dt_rptline(msg, rpt, word, n, 3, nullptr, texts, nullptr, width);
}

void dt_rptline2(const int32_t& msg, DTRPT_AREA& rpt, const int32_t& word, const int32_t& n,
                 const int32_t* ints) {
  const char blank = ' ';
  dt_rptline(msg, rpt, word, n, 1, ints, &blank, nullptr, 1);
}

void dt_rptnum(const int32_t& msg, int32_t& a, int32_t& b, char* name, char* text,
               const int32_t& textlen, int32_t& c) {
  a = b = c = 0;
  if (name != nullptr) std::memset(name, ' ', 13);
  if (text == nullptr || textlen <= 0) return;
  static char native[CV_MAXBYTES + 2];
  int32_t m = msg;
  native[0] = '\0';
  ntmsg(&m, native);
  const int32_t len = static_cast<int32_t>(strnlen(native, sizeof native));
  std::memset(text, ' ', static_cast<std::size_t>(textlen));
  // No NUL byte is added, so callers must go by textlen.
  std::memcpy(text, native, static_cast<std::size_t>(std::min(len, textlen)));
}

void dt_rptelem(const int32_t& msg) {
  char field[kElemChars];
  int32_t a = 0, b = 0, c = 0;
  char name[13];
  dt_rptnum(msg, a, b, name, field, kElemChars, c);
  dt_rptval(kElemMsg, DTRPT, 0, 1, field, kElemChars);
}

void dt_rptsummary() {
  if (DTRPT.subent > 0) {
    const int32_t n = DTRPT.subent;
    dt_rptline2(kSubentMsg, DTRPT, 0, 1, &n);
  }
  // This turns the next free place into the count for good: a second call, or dt_unconvcount
  // afterwards, comes out one short until dt_rptmodel resets it.
  DTRPT.unconv -= 1;
  const int32_t c = std::clamp(DTRPT.unconv, 0, DT_UNCONVMAX);
  if (c <= 0) return;
  dt_rptmsg(kUnconvMsg, DTRPT, 0);
  // With 7 codes, first takes 0 and 5: a line of five, then a line of two whose blank rest
  // dt_rptval cuts off.
  for (int32_t first = 0; first < c; first += 5) {
    char line[kCodesChars];
    std::memset(line, ' ', sizeof line);
    for (int32_t k = 0; k < 5 && first + k < c; ++k)
      std::memcpy(line + 5 * k, dt_unconv.code[first + k], 4);
    dt_rptval(kCodesMsg, DTRPT, 0, 1, line, kCodesChars);
  }
}

void dt_rdcodefil(int32_t* table, const char* path) {
  if (table == nullptr || path == nullptr) return;
  int32_t unit = FU_NOFILE, mode = 1, perm = 0700;
  if (filopn(path, &unit, &mode, &perm) != 0 || unit == FU_NOFILE) return;
  const int fd = fu_fd(unit);
  unsigned char b[4];
  if (fu_readfull(fd, b, 4) == 4) {
    // Read as signed, so a count of FF FF FF FF is -1 and clamps to 0 rather than 1,500.
    const int64_t n = static_cast<int32_t>(le32(b));
    const int32_t want = static_cast<int32_t>(std::clamp<int64_t>(n, 0, DT_CODEWORDS));
    // The words in one read; a short file gives the words it holds.
    unsigned char words[4 * DT_CODEWORDS];
    const int32_t got = want > 0 ? fu_readfull(fd, words, 4 * want) : 0;
    // A word cut off by the end of the file is dropped: 10 bytes read store 2 words.
    for (int32_t k = 0; k < want && 4 * (k + 1) <= got; ++k)
      table[k] = static_cast<int32_t>(le32(words + 4 * k));
  }
  sys_close(unit);
}
