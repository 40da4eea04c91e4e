#include "datatran/control/dtxfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "base/fsreplace.h"
#include "datatran/control/dtxferio.h"
#include "tavrin.h"

namespace {

using namespace dtio;

// The output of a copy and, when it is a new file (made), the path it is moved onto once
// the copy succeeded (target).
struct DtOut {
  int fd = -1;
  std::string made, target;
};

// A new file created exclusively from the template name (mkstemp: mode 0600, a planted link
// at the name is neither followed nor replaced). The descriptor, or -1 with err set.
int dt_newfile(std::string& name, int32_t& err) {
  const int fd = ::mkstemp(name.data());
  if (fd < 0) err = errno;
  return fd;
}

// Opens the output of a copy from the input open as in. A named output is cut and written
// in place; when it names the input file itself (the same path, a hard link or a symbolic
// link to it) the copy goes to a new file beside it instead, moved onto the output's path
// when it succeeded, so the input is read whole before anything replaces it. Without a name
// the output is a new file of the exchange directory under the minute's name with a unique
// suffix, moved over the input. False with err set when no output could be had.
bool dt_openout(const char* out, const char* input, int in, DtOut& o, int32_t& err) {
  o = DtOut{};
  if (out != nullptr && out[0] != '\0') {
    bool same = false;
    o.fd = dt_openoutput(out, in, same, err);
    if (!same) return o.fd >= 0;
    struct stat sb {};
    if (::fstat(in, &sb) != 0) {
      err = errno;
      return false;
    }
    std::string name = std::string(out) + ".XXXXXX";
    o.fd = dt_newfile(name, err);
    if (o.fd < 0) return false;
    // The file that replaces the output keeps the output's permissions.
    if (::fchmod(o.fd, sb.st_mode & 0777) != 0) {
      err = errno;
      ::close(o.fd);
      ::unlink(name.c_str());
      o.fd = -1;
      return false;
    }
    o.made = name;
    o.target = out;
    return true;
  }
  char root[1024] = {};
  int32_t len = 0, st = 0;
  csqzel(root, &len, &st);
  if (st != 0 || len < 0 || len >= static_cast<int32_t>(sizeof root)) {
    err = ENOENT;
    return false;
  }
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char name[1200];
  std::snprintf(name, sizeof name, "%s/dtf%04d%03d%02d%02d.XXXXXX",
                (std::string(root, static_cast<size_t>(len)) + "/DATATRAN/TEMP").c_str(),
                t.tm_year + 1900, t.tm_yday + 1, t.tm_hour, t.tm_min);
  std::string made = name;
  o.fd = dt_newfile(made, err);
  if (o.fd < 0) return false;
  o.made = made;
  o.target = input;
  return true;
}

// An output that exists and is no regular file (a device, a pipe): written in place.
bool dt_special(const char* path) {
  struct stat sb {};
  return ::stat(path, &sb) == 0 && !S_ISREG(sb.st_mode);
}

// 0 when the input is a non-empty regular file; 1 when it is missing or empty.
int32_t dt_inputready(const char* in) {
  struct stat sb {};
  if (in == nullptr || ::stat(in, &sb) != 0 || !S_ISREG(sb.st_mode)) return 1;
  return sb.st_size > 0 ? 0 : 1;
}

}  // namespace

extern "C" TAVRIN_API void filechk(const char* path, int32_t* status) {
  *status = 0;
  struct stat sb {};
  if (path == nullptr || ::stat(path, &sb) != 0) return;
  if (S_ISREG(sb.st_mode) && sb.st_size == 0) {
    ::unlink(path);  // an empty transfer file is removed
    return;
  }
  *status = 1;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  unsigned char b[112];
  const int64_t r = dt_readfull(fd, b, sizeof b);
  ::close(fd);
  if (r != static_cast<int64_t>(sizeof b)) return;
  if (is_blankword(b + 20) && is_blankword(b + 24) && is_blankword(b + 28) &&
      dt_wordcount(b + 80) != 0)
    *status = 0;
}

void dt_filecopy(int in, int out, int32_t n, int32_t& status) {
  status = 0;
  if (n < 1 || n > DT_MAXWORDS) {
    status = -2;
    return;
  }
  const int64_t data = int64_t{4} * n;
  const int64_t cards = (data + DT_CARD - 1) / DT_CARD * DT_CARD;
  std::vector<unsigned char> buf(static_cast<size_t>(cards));
  if (dt_readfull(in, buf.data(), cards) != cards) {
    status = -2;
    return;
  }
  const int32_t w = dt_writefull(out, buf.data(), data);
  if (w != 0) status = w == 28 ? -1 : -2;
}

void dt_rcvcopy(int in, int out, int32_t& members, int32_t& status) {
  members = 0;
  status = 0;
  unsigned char card[DT_CARD];
  unsigned char rec[2 * DT_CARD];
  auto put = [&](const unsigned char* b, int64_t n) {
    const int32_t w = dt_writefull(out, b, n);
    if (w != 0) status = w == 28 ? -1 : -2;
    return w == 0;
  };
  if (dt_readfull(in, card, DT_CARD) != DT_CARD) {
    status = -2;
    return;
  }
  if (!put(card, DT_STREAMHDR)) return;
  int64_t r = dt_readfull(in, rec, sizeof rec);
  bool end = r == static_cast<int64_t>(sizeof rec) && is_end(rec + 4) && is_blankword(rec) &&
             is_blankword(rec + 8) && is_blankword(rec + 12) && is_blankword(rec + 16);
  while (!end && r == static_cast<int64_t>(sizeof rec)) {
    ++members;
    const int32_t n = dt_wordcount(rec);
    if (n == 0) {
      status = -2;
      return;
    }
    if (!put(rec, DT_MEMBERHDR)) return;
    dt_filecopy(in, out, n, status);
    if (status != 0) return;
    r = dt_readfull(in, rec, sizeof rec);
    end = r == static_cast<int64_t>(sizeof rec) && is_end(rec + 4);
  }
  if (!end) {
    // The cards end right after a member's data (-1), or in a short last piece or with a
    // read error (-2): either way no END record came.
    status = r == 0 ? -1 : -2;
    return;
  }
  put(rec, DT_MEMBERHDR);
}

void dt_bufwrite(int out, const unsigned char* bytes, int32_t length, int32_t& status) {
  status = 0;
  if (length <= 0 || length > 2 * DT_CARD) {
    status = 1;
    return;
  }
  unsigned char cards[2 * DT_CARD];
  const int32_t whole = length <= DT_CARD ? DT_CARD : 2 * DT_CARD;
  std::memset(cards, kBlank, sizeof cards);
  std::memcpy(cards, bytes, static_cast<size_t>(length));
  status = dt_writefull(out, cards, whole);
}

void dt_bufcopy(int in, int out, int32_t n, int32_t& status) {
  status = 1;
  if (n < 1 || n > DT_MAXWORDS) return;
  const int64_t data = int64_t{4} * n;
  std::vector<unsigned char> buf(static_cast<size_t>(data));
  if (dt_readfull(in, buf.data(), data) != data) return;
  for (int64_t at = 0; at < data; at += DT_CARD) {
    const int64_t piece = data - at < DT_CARD ? data - at : DT_CARD;
    int32_t w = 0;
    dt_bufwrite(out, buf.data() + at, static_cast<int32_t>(piece), w);
    if (w != 0) return;
  }
  status = 0;
}

void dt_xmitcopy(int in, int out, int32_t cardlen, int32_t& status) {
  (void)cardlen;
  status = 0;
  unsigned char hdr[DT_STREAMHDR];
  const int64_t h = dt_readfull(in, hdr, sizeof hdr);
  if (h != static_cast<int64_t>(sizeof hdr)) {
    status = h < 0 ? 1 : 0;  // a short header writes nothing
    return;
  }
  int32_t w = 0;
  dt_bufwrite(out, hdr, DT_STREAMHDR, w);
  if (w != 0) {
    status = 1;
    return;
  }
  // Bytes a short record leaves unread hold the fill, EBCDIC blanks, so a rebuilt END record
  // never carries bytes of the stack.
  unsigned char rec[DT_MEMBERHDR];
  unsigned char tmpl[DT_MEMBERHDR];
  std::memset(rec, kBlank, sizeof rec);
  int64_t r = dt_readfull(in, rec, sizeof rec);
  std::memcpy(tmpl, rec, sizeof tmpl);
  bool end = r >= 8 && is_end(rec + 4);
  while (!end && r == static_cast<int64_t>(sizeof rec)) {
    const int32_t n = dt_wordcount(rec);
    if (n == 0) {
      status = 1;
      return;
    }
    dt_bufwrite(out, rec, DT_MEMBERHDR, w);
    if (w != 0) {
      status = 1;
      return;
    }
    dt_bufcopy(in, out, n, w);
    if (w != 0) {
      status = 1;
      return;
    }
    r = dt_readfull(in, rec, sizeof rec);
    end = r >= 8 && is_end(rec + 4);
  }
  if (!end) {
    status = 1;  // the stream ends without its END record
    return;
  }
  if (r != static_cast<int64_t>(sizeof rec)) {
    // A short END record is rebuilt: the blank word, the END word, three blank words, then
    // the rest of the first record read.
    std::memset(rec, kBlank, 20);
    std::memcpy(rec + 4, kEnd, 4);
    std::memcpy(rec + 20, tmpl + 20, DT_MEMBERHDR - 20);
  }
  dt_bufwrite(out, rec, DT_MEMBERHDR, w);
  if (w != 0) status = 1;
}

extern "C" TAVRIN_API void bdtrcv(const char* input, const char* output, int32_t* status) {
  *status = 0;
  if (dt_inputready(input) != 0) {
    struct stat sb {};
    if (input != nullptr && ::stat(input, &sb) == 0 && S_ISREG(sb.st_mode) && sb.st_size == 0)
      ::unlink(input);
    return;
  }
  const int in = ::open(input, O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    *status = errno;
    return;
  }
  DtOut out;
  int32_t err = 0;
  if (!dt_openout(output, input, in, out, err)) {
    ::close(in);
    *status = err;
    return;
  }
  int32_t members = 0, st = 0;
  dt_rcvcopy(in, out.fd, members, st);
  ::close(in);
  if (::close(out.fd) != 0 && st == 0) st = -1;
  if (out.made.empty()) {
    if (st != 0 || members == 0) ::unlink(output);
  } else {
    if (st == 0 && members > 0) {
      if (::rename(out.made.c_str(), out.target.c_str()) != 0)
        st = errno;
      else
        out.made.clear();
    }
    if (!out.made.empty()) ::unlink(out.made.c_str());
  }
  *status = st;
}

extern "C" TAVRIN_API void nrxmit(const char* input, const char* output, int32_t* status) {
  *status = 1;
  if (dt_inputready(input) != 0) return;
  const int in = ::open(input, O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    *status = errno;
    return;
  }
  if (output != nullptr && output[0] != '\0' && !dt_special(output)) {
    // A named output is written through a temporary beside it and renamed over it once the
    // copy succeeded: a failed copy leaves an earlier output whole, and a good one leaves
    // no bytes of an earlier, longer file. A link at the name is replaced, not followed.
    SYS_REPLACE r;
    int32_t err = sys_replbegin(output, 0666, r);
    if (err != 0) {
      ::close(in);
      *status = err;
      return;
    }
    int32_t st = 0;
    dt_xmitcopy(in, fu_fd(r.unit), DT_CARD, st);
    ::close(in);
    err = sys_replend(r, st == 0);
    *status = st != 0 ? 1 : err;
    return;
  }
  DtOut out;
  int32_t err = 0;
  if (!dt_openout(output, input, in, out, err)) {
    ::close(in);
    *status = err;
    return;
  }
  int32_t st = 0;
  dt_xmitcopy(in, out.fd, DT_CARD, st);
  ::close(in);
  if (::close(out.fd) != 0) st = 1;
  if (st != 0) {
    // A device or pipe named as the output is never removed.
    if (!out.made.empty()) ::unlink(out.made.c_str());
    *status = 1;
    return;
  }
  *status = 0;
  if (!out.made.empty() && ::rename(out.made.c_str(), out.target.c_str()) != 0) {
    *status = errno;
    ::unlink(out.made.c_str());
  }
}
