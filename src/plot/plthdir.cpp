#include "plot/plthdir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/fsops.h"
#include "base/instroot.h"
#include "base/memory.h"
#include "plot/pltcom.h"
#include "plot/plthreq.h"
#include "plot/plthsend.h"
#include "plot/pltstatus.h"
#include "ui/cstab.h"

namespace {

// Names read from one listing at most, and nodes walked along a list.
constexpr int32_t kMaxNames = 1 << 20;
constexpr int32_t kMaxNodes = 1 << 20;
constexpr int32_t kWords = 32;  // words of the bit set of numbers in use

void msg(int32_t n) {
  pcmsg(&n);
}

// The one listing of rpl_dirnext.
DIRLIST listing;

struct Numbers {
  uint32_t bits[kWords] = {};
  void mark(int32_t k) { bits[k / 32] |= 1u << (k % 32); }
  bool used(int32_t k) const { return (bits[k / 32] >> (k % 32) & 1u) != 0; }
  // The first number from `from` to 998 not in use; -1 when none.
  int32_t free_from(int32_t from) const {
    for (int32_t k = from; k <= HRQ_MAXNUMBER; ++k)
      if (!used(k)) return k;
    return -1;
  }
};

// The number of a suffix of 1 to 3 digits; -1 for anything else.
int32_t suffix_number(const std::string& s) {
  if (s.empty() || s.size() > 3) return -1;
  int32_t v = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return -1;
    v = v * 10 + (ch - '0');
  }
  return v;
}

bool begins(const std::string& s, const std::string& with) {
  return s.compare(0, with.size(), with) == 0;
}

// The part of a name from its first "_" on (empty when it has none).
std::string from_underscore(const std::string& s) {
  const std::size_t at = s.find('_');
  return at == std::string::npos ? std::string() : s.substr(at);
}

// Writes the request bytes, their count as a 16-bit integer and a newline as the file
// dir/name, created only when no file of that name exists. The bytes go to a temporary
// file beside it first, which is then linked under the name, so the request file appears
// whole or not at all and never replaces another's. 0 written; EEXIST when the name is
// taken; another errno value when it cannot be written.
int write_request(const std::string& dir, const std::string& name, const unsigned char* bytes,
                  int32_t count) {
  if (count < 0) return EINVAL;
  std::string tmp = dir + "/." + name + ".XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) return errno != 0 && errno != EEXIST ? errno : EIO;
  std::vector<unsigned char> rec(static_cast<std::size_t>(count) + 3);
  std::memcpy(rec.data(), bytes, static_cast<std::size_t>(count));
  const auto n16 = static_cast<uint16_t>(count & 0xFFFF);
  std::memcpy(rec.data() + count, &n16, 2);
  rec[static_cast<std::size_t>(count) + 2] = '\n';
  int err = 0;
  // Other users load these requests as theirs to see (the request list of the group).
  if (::fchmod(fd, 0644) != 0) err = errno;
  std::size_t done = 0;
  while (err == 0 && done < rec.size()) {
    const ssize_t w = ::write(fd, rec.data() + done, rec.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0)
      err = w < 0 ? errno : EIO;
    else
      done += static_cast<std::size_t>(w);
  }
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::link(tmp.c_str(), (dir + "/" + name).c_str()) != 0) err = errno;
  ::unlink(tmp.c_str());
  return err;
}

// Puts node at the head of the user's list with its number text and body length.
void push_head(int32_t node, int32_t number, int32_t count) {
  PLTCOM& c = pltcom();
  *hrq_nodeword(node, HRQ_NPREV) = 0;
  *hrq_nodeword(node, HRQ_NNEXT) = c.reqfirst;
  if (c.reqfirst != 0)
    *hrq_nodeword(c.reqfirst, HRQ_NPREV) = node;
  else
    c.reqlast = node;
  c.reqfirst = node;
  char num[4] = {0, 0, 0, 0};
  const std::string digits = std::to_string(number);
  std::memcpy(num, digits.data(), std::min<std::size_t>(digits.size(), 3));
  std::memcpy(hrq_nodeword(node, HRQ_NNUMBER), num, 4);
  // The body length, as for a loaded request: the bytes after the header record.
  *hrq_nodeword(node, HRQ_NBODY) = std::max(count - HRQ_RECORD, 0);
  *hrq_nodeword(node, HRQ_NZERO) = 0;
  ++c.reqcount;
}

int32_t sort_key(int32_t node) {
  int32_t key = 0;
  std::memcpy(&key, reinterpret_cast<const unsigned char*>(hrq_nodeword(node, HRQ_NIMAGE)) + 72, 4);
  return key;
}

}  // namespace

void rpl_dircount(const char* path, int32_t& count, int32_t& status) {
  count = 0;
  status = 0;
  if (path == nullptr || path[0] == '\0') {
    status = 3;
    return;
  }
  DIRLIST l;
  sys_dirmatch(0, l, path);
  const char* name = sys_readdir(l, nullptr);
  if (name == nullptr && (l.path == nullptr || DIRERR != 0)) {
    sys_dirmatch(2, l, nullptr);
    status = 3;
    return;
  }
  for (int32_t k = 0; name != nullptr && k < kMaxNames; ++k) {
    if (name[0] != '.') ++count;
    name = sys_readdir(l, nullptr);
  }
  sys_dirmatch(2, l, nullptr);
}

void rpl_dirnext(const int32_t& operation, const char* path, int32_t& index, char* name,
                 int32_t& length, int32_t& status) {
  if (operation != 1) {
    sys_dirmatch(2, listing, nullptr);
    return;
  }
  if (index == 0) sys_dirmatch(0, listing, path);
  const char* next = listing.path != nullptr ? sys_readdir(listing, nullptr) : nullptr;
  if (next == nullptr) {
    status = 1;
    return;
  }
  const std::size_t n = strnlen(next, DIRLIST_NAMEMAX);
  std::memcpy(name, next, n);
  name[n] = '\0';
  length = static_cast<int32_t>(n);
  ++index;
  status = 0;
}

void rpl_sortreq(int32_t& status) {
  status = 0;
  PLTCOM& c = pltcom();
  if (c.reqfirst == 0 || c.reqcount == 0) {
    c.result = 9480;
    status = 2;
    return;
  }
  // Every node of the list is sorted, up to its last link: a node the count does not
  // know of stays in the list.
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (int32_t n = c.reqfirst, k = 0; n != 0 && k < kMaxNodes; ++k) {
    pairs.emplace_back(sort_key(n), n);
    n = *hrq_nodeword(n, HRQ_NNEXT);
  }
  if (pairs.size() < 2) return;
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  int32_t prev = 0;
  for (const auto& p : pairs) {
    *hrq_nodeword(p.second, HRQ_NPREV) = prev;
    if (prev != 0)
      *hrq_nodeword(prev, HRQ_NNEXT) = p.second;
    else
      c.reqfirst = p.second;
    prev = p.second;
  }
  *hrq_nodeword(prev, HRQ_NNEXT) = 0;
  c.reqlast = prev;
}

extern "C" TAVRIN_API void rplsch(int32_t* mode, int32_t* offset, int32_t* count, int32_t* node) {
  if (mode == nullptr) return;
  char user[256];
  rpl_usrname(user, nullptr, nullptr);
  std::string login(user);
  while (!login.empty() && login.back() == ' ') login.pop_back();
  if (login.empty()) {
    msg(9325);
    return;
  }
  if (login.size() > 8) login.resize(8);
  PLTCOM& c = pltcom();
  const int32_t m = *mode;
  if (m < 1 || m > 5) return;
  int32_t status = 0;
  bool sent = false;
  // Every failure to store or send a new request is told (9477).
  auto finish = [&]() {
    if (status == 1)
      c.result = 9477;
    else if (sent)
      c.result = 9478;
    else if (status != 2)
      c.result = 0;
  };
  char dirbuf[512];
  const bool havedir = plt_instdir("/PLOT/REQUESTS", dirbuf, sizeof dirbuf);
  if (m == 1 && c.disposition == 2) {
    if (offset == nullptr || count == nullptr || node == nullptr) {
      status = 1;
    } else {
      hrq_sendnode(*node, *offset, *count, status);
      sent = status == 0;
    }
    finish();
    return;
  }
  const std::string group(c.group, strnlen(c.group, 21));
  const std::string subgroup(c.subgroup, strnlen(c.subgroup, 21));
  const std::string stem = login + "_" + group + "_" + subgroup + "_RP";
  // The new request's bytes lie inside the node given.
  const unsigned char* bytes = nullptr;
  if (m == 1) {
    bytes = offset != nullptr && count != nullptr && node != nullptr
                ? hrq_inblock(*node, *offset, *count)
                : nullptr;
    std::string probe;
    if (bytes == nullptr || *count < HRQ_RECORD || !havedir ||
        sys_joinchecked(dirbuf, stem, probe) != 0) {
      status = 1;
      finish();
      return;
    }
  }
  if (m == 2) {
    // The display of the request manager's mode 2 is an empty text.
    finish();
    return;
  }
  const std::string dir = havedir ? std::string(dirbuf) : std::string();
  int32_t names = 0;
  rpl_dircount(havedir ? dir.c_str() : nullptr, names, status);
  if (status != 0) {
    // A new request that cannot be stored is a failure; a missing directory has nothing to
    // load.
    if (m == 1) status = 1;
    finish();
    return;
  }
  Numbers used;
  const std::string others = from_underscore(stem);
  int32_t index = 0;
  char name[DIRLIST_NAMEMAX + 1];
  // One listing, read to its end: names that came after the count are taken as well.
  for (int32_t k = 0; k < kMaxNames; ++k) {
    int32_t len = 0, st = 0;
    const int32_t op = 1;
    rpl_dirnext(op, dir.c_str(), index, name, len, st);
    if (st != 0) break;
    const std::string nm(name, static_cast<std::size_t>(len));
    if (nm.empty() || nm[0] == '.') continue;
    if (begins(nm, stem)) {
      const int32_t v = suffix_number(nm.substr(stem.size()));
      if (v >= 0) used.mark(v);
    } else if (m == 5 && !begins(nm, login) && begins(from_underscore(nm), others) &&
               suffix_number(from_underscore(nm).substr(others.size())) >= 0) {
      int32_t lst = 0;
      hrq_load(5, nullptr, dir.c_str(), nm.c_str(), lst);
    }
  }
  {
    const int32_t end = 2;
    int32_t len = 0, st = 0;
    rpl_dirnext(end, nullptr, index, name, len, st);
  }
  if (m == 3) c.reqcount = 0;
  if (m == 1) {
    for (int32_t k = used.free_from(0); k >= 0; k = used.free_from(k + 1)) {
      const int err = write_request(dir, stem + std::to_string(k), bytes, *count);
      if (err == EEXIST) {
        used.mark(k);  // taken since the listing: the next free number
        continue;
      }
      if (err != 0) {
        status = 1;
        finish();
        return;
      }
      push_head(*node, k, *count);
      *node = 0;
      finish();
      return;
    }
    // No free number: nothing written.
    rpl_sortreq(status);
    finish();
    return;
  }
  const std::string dirsep = dir + "/";
  for (int32_t k = 0; k <= HRQ_MAXNUMBER; ++k) {
    if (!used.used(k)) continue;
    const int32_t pair[2] = {k / 32 + 1, k % 32 + 1};
    int32_t st = 0;
    // A file gone since the listing loads nothing, with status 0: the tail tells.
    const int32_t tail = c.reqfirst != 0 ? c.reqlast : 0;
    hrq_load(1, pair, dirsep.c_str(), stem.c_str(), st);
    if (st == 0) {
      if ((c.reqfirst != 0 ? c.reqlast : 0) != tail) ++c.reqcount;
    } else if (st != 2) {
      // Another job kind is passed over; a file that cannot be read ends the loading.
      status = st;
      finish();
      return;
    }
  }
  rpl_sortreq(status);
  finish();
}

extern "C" TAVRIN_API void rplsrl() {
  PLTCOM& c = pltcom();
  switch (c.hostlang) {
    case 2:
      c.codeset = 1001;
      c.textclass = 6;
      break;
    case 3:
      c.codeset = 1000;
      c.textclass = 9;
      break;
    default:
      c.codeset = 1000;
      c.textclass = 8;
      break;
  }
  int32_t a = 0, b = 0, native = 0;
  cs_langwords(a, b, native);
  c.codepage = native;
}
