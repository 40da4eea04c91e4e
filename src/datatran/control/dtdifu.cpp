// Transfer files in the directory layout (a header, one 28-byte directory unit per member,
// then the members without an END record) to the stream layout and back, and the member
// list of a card-image or directory file. The exported routines are declared in tavrin.h.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "datatran/common/dtcnvtext.h"
#include "datatran/common/dtebcdic.h"
#include "datatran/control/dtxfer.h"
#include "datatran/control/dtxferio.h"
#include "tavrin.h"

namespace {

using namespace dtio;

constexpr int32_t kDifuWritten = 96;  // the header nurdifu writes
constexpr int32_t kDifuRead = 144;    // the header difunur and nurget read
constexpr int32_t kUnit = 28;
constexpr int32_t kNameBytes = 20;
constexpr int32_t kEntryField = 80;
constexpr int32_t kGrow = 100;  // member-list entries taken at a time

void put32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

// The size of a regular file; -1 when it is missing or not a regular file.
int64_t filesize(const char* path) {
  struct stat sb {};
  if (path == nullptr || ::stat(path, &sb) != 0 || !S_ISREG(sb.st_mode)) return -1;
  return sb.st_size;
}

// A write's status as the conversions report it: -1 for a full disk, else the error.
int32_t wstatus(int32_t w) { return w == 28 || w == ENOSPC ? -1 : w; }

// The conversion's output, created or cut, after the input open as in; removed again when
// the conversion fails. An output that is the input file itself (the same path, a hard link
// or a symbolic link to it) is not opened: err EINVAL, the input stays as it is.
struct Output {
  const char* path;
  int fd = -1;
  int32_t err = 0;
  Output(const char* p, int in) : path(p) {
    bool same = false;
    fd = dt_openoutput(p, in, same, err);
    if (same) err = EINVAL;
  }
  int32_t finish(int32_t status) {
    if (fd >= 0 && ::close(fd) != 0 && status == 0) status = -1;
    fd = -1;
    if (status != 0) ::unlink(path);
    return status;
  }
};

// The DIFU header as nurdifu writes it, with the time stamp and L.
void difu_header(unsigned char* h, uint32_t dirlen) {
  static const char title[] = " ZELAN DATA TRANSFER";
  std::memset(h, 0, kDifuWritten);
  dt_toebcdic(reinterpret_cast<const uint8_t*>(title), kNameBytes, h);
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  gmtime_r(&now, &t);
  char stamp[16];
  // The month is counted from 0, as the host's readers expect it.
  std::snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d%02d%02d", t.tm_year % 100, t.tm_mon,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  uint8_t ebc[16];
  dt_toebcdic(reinterpret_cast<const uint8_t*>(stamp), 12, ebc);
  std::memcpy(h + 20, ebc, 12);
  const uint32_t items[] = {0x001E000Au, 0x00030000u, 0x00000028u, 0x000803EBu, 0x40404040u,
                            0x000C03ECu, 0x40404040u, 0x40404040u, 0x000803F2u, 0,
                            0x000803F3u, 0};
  for (std::size_t k = 0; k < sizeof items / sizeof items[0]; ++k) put32(h + 40 + 4 * k, items[k]);
  put32(h + 88, dirlen);
  put32(h + 92, kUnit);
}

// One member-list entry from the 20 name bytes: the name as native text, blanks up to the
// entry size.
void make_entry(const unsigned char* name, char* entry, int32_t size) {
  char field[kEntryField + 1];
  int32_t st = 0;
  dt_cnvtext(2, kNameBytes, name, field, sizeof field, st);
  const std::size_t n = strnlen(field, kNameBytes);
  std::memset(field + n, ' ', sizeof field - n);
  std::memcpy(entry, field, static_cast<std::size_t>(size));
}

// The member list of a card-image file: status 0 or 5 (the entries made so far stay), 2 when
// memory is short (nothing stays).
int32_t cardlist(int fd, int32_t size, char*& list, int32_t& count) {
  unsigned char card[DT_CARD], rec[2 * DT_CARD];
  if (dt_readfull(fd, card, DT_CARD) != DT_CARD ||
      dt_readfull(fd, rec, sizeof rec) != static_cast<int64_t>(sizeof rec))
    return 5;
  int32_t room = kGrow;
  list = static_cast<char*>(std::malloc(static_cast<std::size_t>(room) * size));
  if (list == nullptr) return 2;
  make_entry(rec, list, size);
  count = 1;
  std::vector<unsigned char> skip;
  for (;;) {
    const int32_t n = dt_wordcount(rec);
    if (n == 0) return 5;
    const int64_t data = (int64_t{4} * n + DT_CARD - 1) / DT_CARD * DT_CARD;
    skip.resize(static_cast<std::size_t>(data));
    if (dt_readfull(fd, skip.data(), data) != data) return 5;
    if (dt_readfull(fd, rec, sizeof rec) != static_cast<int64_t>(sizeof rec)) return 5;
    if (is_blankword(rec) && is_end(rec + 4) && is_blankword(rec + 8)) return 0;
    const bool pad = is_blankword(rec + 108) || std::memcmp(rec + 108, "    ", 4) == 0;
    if (dt_wordcount(rec) == 0 || !pad) return 5;
    if (count == room) {
      char* more =
          static_cast<char*>(std::realloc(list, static_cast<std::size_t>(room + kGrow) * size));
      if (more == nullptr) {
        std::free(list);
        list = nullptr;
        count = 0;
        return 2;
      }
      list = more;
      room += kGrow;
    }
    make_entry(rec, list + static_cast<std::size_t>(count) * size, size);
    ++count;
  }
}

// The member list of a directory file: status 0, 5 when its directory length is not one,
// 2 when memory is short.
int32_t difulist(int fd, int64_t fsize, int32_t size, char*& list, int32_t& count) {
  unsigned char h[kDifuRead];
  if (dt_readfull(fd, h, kDifuRead) != kDifuRead) return 5;
  const uint32_t l = be32(h + 136);
  if (l < 8 || l > fsize || (l - 8) % kUnit != 0) return 5;
  const int32_t n = static_cast<int32_t>((l - 8) / kUnit);
  if (n == 0) return 0;
  list = static_cast<char*>(std::malloc(static_cast<std::size_t>(n) * size));
  if (list == nullptr) return 2;
  for (int32_t k = 0; k < n; ++k) {
    unsigned char u[kUnit];
    if (dt_readfull(fd, u, kUnit) != kUnit) return 5;
    make_entry(u + 4, list + static_cast<std::size_t>(k) * size, size);
    count = k + 1;
  }
  return 0;
}

}  // namespace

extern "C" TAVRIN_API void difunur(const char* input, const char* output, int32_t* status) {
  *status = 0;
  const int64_t size = filesize(input);
  if (size <= 0) return;
  if (output == nullptr) {
    *status = EINVAL;
    return;
  }
  const int in = ::open(input, O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    *status = errno;
    return;
  }
  unsigned char h[kDifuRead];
  // The header and its directory length are checked before the output is made.
  const uint32_t l = dt_readfull(in, h, kDifuRead) == kDifuRead ? be32(h + 136) : 0;
  if (l < 8 || l > size || (l - 8) % kUnit != 0 || kDifuRead + int64_t{l} - 8 > size) {
    ::close(in);
    *status = -2;
    return;
  }
  Output out(output, in);
  if (out.fd < 0) {
    *status = out.err;
    ::close(in);
    return;
  }
  unsigned char keep[8];
  std::memcpy(keep, h + 88, 8);
  int32_t st = wstatus(dt_writefull(out.fd, h, DT_STREAMHDR));
  if (st == 0 && ::lseek(in, kDifuRead + int64_t{l} - 8, SEEK_SET) < 0) st = -2;
  unsigned char rec[DT_MEMBERHDR];
  std::memset(rec, kBlank, sizeof rec);
  std::vector<unsigned char> data;
  const int32_t members = static_cast<int32_t>((l - 8) / kUnit);
  for (int32_t k = 0; st == 0 && k < members; ++k) {
    const int32_t n = dt_readfull(in, rec, DT_MEMBERHDR) == DT_MEMBERHDR ? dt_wordcount(rec) : 0;
    if (n == 0) {
      st = -2;
      break;
    }
    std::memcpy(rec + 20, keep, 8);
    data.resize(static_cast<std::size_t>(4) * static_cast<std::size_t>(n));
    if (dt_readfull(in, data.data(), 4 * int64_t{n}) != 4 * int64_t{n}) {
      st = -2;
      break;
    }
    st = wstatus(dt_writefull(out.fd, rec, DT_MEMBERHDR));
    if (st == 0) st = wstatus(dt_writefull(out.fd, data.data(), 4 * int64_t{n}));
  }
  if (st == 0) {
    // The END record: the blank word, the END word, three blank words, then the rest of
    // the last member header (blanks when there was none).
    std::memset(rec, kBlank, 20);
    std::memcpy(rec + 4, kEnd, 4);
    st = wstatus(dt_writefull(out.fd, rec, DT_MEMBERHDR));
  }
  ::close(in);
  *status = out.finish(st);
}

extern "C" TAVRIN_API void nurdifu(const char* input, const char* output, int32_t* status) {
  *status = 0;
  const int64_t size = filesize(input);
  if (size <= 0) return;
  if (output == nullptr) {
    *status = EINVAL;
    return;
  }
  const int in = ::open(input, O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    *status = errno;
    return;
  }
  // First pass: the members up to the END record (or the end of the input), each word
  // count checked against the layout's bound and the file's size.
  unsigned char hdr[DT_STREAMHDR], rec[DT_MEMBERHDR];
  std::vector<unsigned char> units;
  std::vector<int64_t> lengths;
  int32_t st = dt_readfull(in, hdr, DT_STREAMHDR) == DT_STREAMHDR ? 0 : 1;
  int64_t at = DT_STREAMHDR;
  while (st == 0) {
    const int64_t r = dt_readfull(in, rec, DT_MEMBERHDR);
    if (r == 0 || (r >= 8 && is_end(rec + 4))) break;
    const int32_t n = r == DT_MEMBERHDR ? dt_wordcount(rec) : 0;
    const int64_t len = DT_MEMBERHDR + 4 * int64_t{n};
    if (n == 0 || at + len > size || ::lseek(in, 4 * int64_t{n}, SEEK_CUR) < 0) {
      st = 1;
      break;
    }
    unsigned char u[kUnit] = {};
    put32(u, static_cast<uint32_t>(len));
    std::memcpy(u + 4, rec, kNameBytes);
    units.insert(units.end(), u, u + kUnit);
    lengths.push_back(len);
    at += len;
  }
  if (st != 0) {
    ::close(in);
    *status = st;
    return;
  }
  Output out(output, in);
  if (out.fd < 0) {
    *status = out.err;
    ::close(in);
    return;
  }
  unsigned char h[kDifuWritten];
  difu_header(h, static_cast<uint32_t>(units.size() + 8));
  st = wstatus(dt_writefull(out.fd, h, kDifuWritten));
  if (st == 0) st = wstatus(dt_writefull(out.fd, units.data(), static_cast<int64_t>(units.size())));
  // Second pass: the members as they stand, without the END record.
  if (st == 0 && ::lseek(in, DT_STREAMHDR, SEEK_SET) < 0) st = errno;
  std::vector<unsigned char> buf;
  for (const int64_t len : lengths) {
    if (st != 0) break;
    buf.resize(static_cast<std::size_t>(len));
    if (dt_readfull(in, buf.data(), len) != len) {
      st = 1;
      break;
    }
    st = wstatus(dt_writefull(out.fd, buf.data(), len));
  }
  ::close(in);
  *status = out.finish(st);
}

extern "C" TAVRIN_API void nurget(int32_t* unused1, int32_t* unused2, int32_t* entrysize,
                                  int32_t* count, const char* path, char** list,
                                  int32_t* status) {
  (void)unused1;
  (void)unused2;
  *list = nullptr;
  *count = 0;
  const int32_t size = *entrysize;
  if (size < 1 || size > kEntryField) {
    *status = 2;
    return;
  }
  // The name ends at the first blank (or NUL) of its 79-character field.
  char name[80];
  std::size_t n = 0;
  while (n < 79 && path[n] != '\0' && path[n] != ' ') {
    name[n] = path[n];
    ++n;
  }
  name[n] = '\0';
  const int64_t fsize = filesize(name);
  if (fsize >= 0 && fsize <= 240) {
    *status = 4;
    return;
  }
  int32_t cards = 1;
  filechk(name, &cards);
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *status = 3;
    return;
  }
  char* got = nullptr;
  int32_t made = 0;
  int32_t st = cards == 0 ? cardlist(fd, size, got, made) : difulist(fd, fsize, size, got, made);
  ::close(fd);
  if (st == 2 || (st != 0 && made == 0)) {
    std::free(got);
    got = nullptr;
    made = 0;
  }
  *list = got;
  *count = made;
  *status = st;
}
