#include "plot/plthreq.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/fileunit.h"
#include "base/fsops.h"
#include "base/instroot.h"
#include "base/memory.h"
#include "plot/pltcom.h"
#include "plot/plthsend.h"
#include "plot/pltreqfil.h"
#include "plot/pltstatus.h"
#include "remotefs/kfslogon.h"

namespace {

constexpr int32_t kText = 256;
// Nodes walked at most.
constexpr int32_t kMaxNodes = 1 << 20;
// The largest request file loaded (a node must stay a 32-bit word count).
constexpr int32_t kMaxFile = 64 * 1024 * 1024;

void msg(int32_t n) {
  pcmsg(&n);
}

std::string trimmed(const char* s, std::size_t n) {
  if (s == nullptr) return std::string();
  std::size_t len = strnlen(s, n);
  while (len > 0 && s[len - 1] == ' ') --len;
  return std::string(s, len);
}

// A text of the host request area up to its zero byte (21-byte fields).
std::string field_text(const char* f) {
  return std::string(f, strnlen(f, 21));
}

// A part of a file name from outside: empty, or one plain name the checked join accepts.
bool plain_part(const std::string& s) {
  std::string out;
  return s.empty() || sys_joinchecked("/", s, out) == 0;
}

// Appends a node to list 1 (first, last) or 2.
void append(int32_t& head, int32_t& tail, int32_t node) {
  *hrq_nodeword(node, HRQ_NNEXT) = 0;
  if (head == 0) {
    *hrq_nodeword(node, HRQ_NPREV) = 0;
    head = node;
  } else {
    *hrq_nodeword(tail, HRQ_NNEXT) = node;
    *hrq_nodeword(node, HRQ_NPREV) = tail;
  }
  tail = node;
}

// Word k of a node relative to base (the host request area's field 1).
int32_t* word_at(const int32_t* base, int32_t node, int32_t k) {
  return ut_wordat(base, node + k - 1);
}

// Loads the file path into a new node appended to the list; the number text goes to word 3.
int32_t load(const std::string& path, const std::string& number, int32_t& head, int32_t& tail) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // A missing or empty file is status 0 with nothing loaded: a caller that needs to know
  // looks at the list.
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
  struct stat sb {};
  if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
    ::close(fd);
    return -1;
  }
  if (sb.st_size == 0) {
    ::close(fd);
    // An empty file is removed as the file service removes it.
    int32_t size = 0, fst = 0;
    sys_chkempty(path.c_str(), size, fst);
    return 0;
  }
  if (sb.st_size > kMaxFile) {
    ::close(fd);
    return 1;
  }
  const auto size = static_cast<int32_t>(sb.st_size);
  const int32_t records = (size + HRQ_RECORD - 1) / HRQ_RECORD;
  const int32_t words = (records + 1) * HRQ_NODEHEAD;
  const int32_t* base = pltcom_base();
  int32_t node = 0, st = 0;
  ut_getarr(0, words, base, node, st);
  if (st != 0 || node == 0) {
    ::close(fd);
    return 1;
  }
  auto* bytes = reinterpret_cast<unsigned char*>(word_at(base, node, 1));
  std::memset(bytes, 0, 4 * static_cast<std::size_t>(words));
  unsigned char* image = bytes + 4 * (HRQ_NIMAGE - 1);
  const int32_t done = fu_readfull(fd, image, size);
  ::close(fd);
  HRQ_HDR h;
  std::memcpy(&h, image, sizeof h);
  const int32_t body = (words - 2 * HRQ_NODEHEAD) * 4;
  // A file shorter than its header record, or a header that claims more body than the
  // image holds, is not a readable request.
  if (done != size || size < HRQ_RECORD || h.bodylen < 0 || h.bodylen > body) {
    ut_freearr(0, base, node);
    return -1;
  }
  if (h.jobkind != pltcom().jobkind) {
    ut_freearr(0, base, node);
    return 2;
  }
  append(head, tail, node);
  char num[4] = {0, 0, 0, 0};
  std::memcpy(num, number.data(), std::min<std::size_t>(number.size(), 3));
  std::memcpy(word_at(base, node, HRQ_NNUMBER), num, 4);
  *word_at(base, node, HRQ_NBODY) = body;
  *word_at(base, node, HRQ_NZERO) = 0;
  return 0;
}

void release_all() {
  PLTCOM& c = pltcom();
  for (int32_t guard = 0; (c.reqfirst != 0 || c.othfirst != 0) && guard < 2; ++guard) {
    int32_t& head = c.reqfirst != 0 ? c.reqfirst : c.othfirst;
    int32_t node = head;
    head = 0;
    for (int32_t n = 0; node != 0 && n < kMaxNodes; ++n) {
      const int32_t next = *hrq_nodeword(node, HRQ_NNEXT);
      ut_freearr(0, pltcom_base(), node);
      node = next;
    }
  }
  c.reqlast = 0;
  c.othlast = 0;
}

void put_text(char* out, const std::string& s) {
  std::memset(out, ' ', kText);
  std::memcpy(out, s.data(), std::min<std::size_t>(s.size(), kText));
}

}  // namespace

int32_t* hrq_nodeword(int32_t node, int32_t k) {
  return ut_wordat(pltcom_base(), node + k - 1);
}

void rpl_usrname(char* user, char* logon, char* password) {
  const PLT_LOGIN l = plt_login();
  std::string u = l.found ? l.name : std::string();
  for (char& ch : u) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (u.size() >= static_cast<std::size_t>(kText)) u.resize(kText - 1);
  if (user != nullptr) std::memcpy(user, u.c_str(), u.size() + 1);
  if (logon != nullptr) {
    std::memset(logon, 0, 24);
    std::memcpy(logon, kfs_logon.login, strnlen(kfs_logon.login, 24));
  }
  if (password != nullptr) {
    std::memset(password, 0, 24);
    std::memcpy(password, kfs_logon.password, strnlen(kfs_logon.password, 24));
  }
}

void rpl_remove(const char* path, int32_t& status) {
  status = path != nullptr && ::unlink(path) == 0 ? 0 : -1;
}

void hrq_load(int32_t mode, const int32_t* pair, const char* text, const char* name,
              int32_t& status) {
  PLTCOM& c = pltcom();
  const std::string group = field_text(c.group), subgroup = field_text(c.subgroup);
  // Names from the host request area or the caller are single plain names, or nothing is
  // loaded.
  const std::string dir = trimmed(text, kText), nm = trimmed(name, kText);
  std::string number, file = nm;
  if (mode == 1) {
    const int32_t a = pair != nullptr ? pair[0] : 1, b = pair != nullptr ? pair[1] : 1;
    const int64_t n = (static_cast<int64_t>(a) - 1) * 32 + b - 1;
    number = std::to_string(n < 0 ? -n : n);
    if (number.size() > 3) number = number.substr(number.size() - 3);
    file += number;
  } else {
    int underscores = 0;
    std::size_t at = std::string::npos;
    for (std::size_t i = 0; i < nm.size(); ++i)
      if (nm[i] == '_' && ++underscores == 3) {
        at = i;
        break;
      }
    if (at != std::string::npos && at + 3 < nm.size()) number = nm.substr(at + 3, 3);
  }
  std::string base = dir;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string path;
  if (!plain_part(group) || !plain_part(subgroup) || sys_joinchecked(base, file, path) != 0) {
    status = -1;
    return;
  }
  status = mode == 1 ? load(path, number, c.reqfirst, c.reqlast)
                     : load(path, number, c.othfirst, c.othlast);
}

extern "C" TAVRIN_API void rpledt(int32_t* mode, int32_t* pair, char* text, char* name,
                                  int32_t* status) {
  if (status == nullptr) return;
  *status = 0;
  // Only the login name: the file-server password is not copied here.
  char user[kText];
  rpl_usrname(user, nullptr, nullptr);
  if (user[0] == '\0') {
    msg(9325);
    *status = 1;
    return;
  }
  if (mode == nullptr) return;
  PLTCOM& c = pltcom();
  const std::string group = field_text(c.group), subgroup = field_text(c.subgroup);
  const int32_t m = *mode;
  if (m == 1 || m == 5) {
    hrq_load(m, pair, text, name, *status);
    return;
  }
  if (m == 2) {
    if (text != nullptr) text[0] = '\0';
    return;
  }
  if (m == 3) {
    if (pair != nullptr) hrq_sendbuf(pair[0], pair[1], *status);
    return;
  }
  if (m == 4) {
    release_all();
    return;
  }
  if (m == 6) {
    hrq_display(pair != nullptr ? pair[0] : 0, text, *status);
    return;
  }
  if (m == 7) {
    if (c.reqfirst == 0) {
      *status = 2;
      return;
    }
    char dir[512];
    if (!plt_instdir("/PLOT/REQUESTS", dir, sizeof dir) || !plain_part(group) ||
        !plain_part(subgroup)) {
      *status = 1;
      return;
    }
    const std::string d = std::string(dir) + "/";
    const std::string stem = std::string(user).substr(0, 8) + "_" + group + "_" + subgroup + "_RP";
    if (text != nullptr) put_text(text, d);
    if (name != nullptr) put_text(name, stem);
    hrq_sendlist(pair != nullptr ? pair[0] : 3, pair != nullptr ? pair[1] : 0, d.c_str(),
                 stem.c_str(), *status);
    return;
  }
}
