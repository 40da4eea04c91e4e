#include "ui/cvmap.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "base/instroot.h"
#include "ui/cstab.h"
#include "winlib/winlib.h"

CV_CACHE cv_cache{};

namespace {
void set_child(CV_ENTRY& e, CV_NODE* child) {
  e.kind = CV_CHILD;
  std::memset(e.data, 0, sizeof e.data);
  std::memcpy(e.data, &child, sizeof child);
}

// Value of each hexadecimal digit, -1 for any other byte.
struct HexTable {
  int8_t v[256];
  constexpr HexTable() : v() {
    for (int c = 0; c < 256; ++c) v[c] = -1;
    for (int c = '0'; c <= '9'; ++c) v[c] = static_cast<int8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) v[c] = static_cast<int8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) v[c] = static_cast<int8_t>(c - 'A' + 10);
  }
};
constexpr HexTable kHex;

int hexval(char c) {
  return kHex.v[static_cast<unsigned char>(c)];
}

// The bytes of a word of hexadecimal pairs (at most room are stored); -1 for an odd or
// non-hexadecimal word.
int32_t hexbytes(const char* w, size_t len, uint8_t* out, int32_t room) {
  if (len == 0 || len % 2 != 0) return -1;
  auto n = static_cast<int32_t>(len / 2);
  for (int32_t i = 0; i < n; ++i) {
    int a = hexval(w[2 * i]), b = hexval(w[2 * i + 1]);
    if (a < 0 || b < 0) return -1;
    if (i < room) out[i] = static_cast<uint8_t>(a << 4 | b);
  }
  return n;
}

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void report(const std::string& file, int32_t line, const char* why) {
  std::printf("Conversion table %s, line %d ignored: %s\n", file.c_str(), line, why);
}

// A line holds at most 255 bytes; a table file at most 64 MB.
constexpr size_t kMaxLine = 255;
constexpr long kMaxTable = 64L << 20;

// The whole table file; false when it cannot be opened or read, or is too large.
bool read_table(const std::string& path, std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  char block[65536];
  size_t n;
  bool ok = true;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
    if (text.size() + n > static_cast<size_t>(kMaxTable)) {
      ok = false;
      break;
    }
    text.append(block, n);
  }
  if (std::ferror(f)) ok = false;
  std::fclose(f);
  return ok;
}

int dir_index(int32_t direction) {
  if (direction == 1 || direction == 3) return 0;
  if (direction == 2 || direction == 4) return 1;
  return -1;
}
}  // namespace

CV_NODE* cv_newnode() {
  auto* n = new (std::nothrow) CV_NODE;
  if (n == nullptr) return nullptr;
  n->header = 255;
  for (CV_ENTRY& e : n->slot) {
    e.kind = CV_UNMAPPED;
    std::memset(e.data, 0, sizeof e.data);
  }
  return n;
}

void cv_freetree(CV_NODE* root) {
  if (root == nullptr) return;
  for (CV_ENTRY& e : root->slot)
    if (e.kind == CV_CHILD) cv_freetree(cv_child(e));
  delete root;
}

bool cs_mapins(CV_NODE* node, const uint8_t* s, int32_t n, const uint8_t* t, int32_t m) {
  if (node == nullptr || n < 1 || m < 1 || m > CV_MAXTARGET) return false;
  for (;;) {
    if (n < node->header) node->header = static_cast<uint8_t>(n > 255 ? 255 : n);
    CV_ENTRY& e = node->slot[s[0]];
    if (n == 1) {
      if (e.kind == CV_CHILD) cv_freetree(cv_child(e));
      e.kind = static_cast<uint8_t>(m);
      std::memset(e.data, 0, sizeof e.data);
      std::memcpy(e.data, t, static_cast<size_t>(m));
      return true;
    }
    if (e.kind != CV_CHILD) {
      CV_NODE* child = cv_newnode();
      if (child == nullptr) return false;
      set_child(e, child);
    }
    node = cv_child(e);
    ++s;
    --n;
  }
}

CV_NODE* cs_rdmap(const char* from, const char* to, int32_t& deflen, uint8_t* defbytes) {
  char root[ROOT_AREA];
  int32_t rlen = 0, st = 0;
  csqzel(root, &rlen, &st);
  std::string name = std::string(from) + "_" + to + ".map";
  std::string path;
  if (st != 0 ||
      sys_joinchecked(std::string(root, static_cast<size_t>(rlen)) + "/PROFILE/convert/tables",
                      name, path) != 0)
    return nullptr;
  std::string text;
  if (!read_table(path, text)) return nullptr;
  CV_NODE* tree = cv_newnode();
  if (tree == nullptr) return nullptr;
  if (std::strcmp(to, "UCS-2") == 0) {
    deflen = 2;
    defbytes[0] = 0x00;
    defbytes[1] = 0x1A;
  } else {
    deflen = 1;
    defbytes[0] = 0x1A;
  }
  int32_t lineno = 0;
  bool ok = true;
  for (size_t at = 0; ok && at < text.size();) {
    ++lineno;
    size_t nl = text.find('\n', at);
    size_t end = nl == std::string::npos ? text.size() : nl;
    const char* buf = text.data() + at;
    size_t len = end - at;
    at = end + 1;
    if (len > kMaxLine) {
      report(name, lineno, "longer than 255 bytes");
      continue;
    }
    // The first two words of the line.
    const char* word[2] = {nullptr, nullptr};
    size_t wlen[2] = {0, 0};
    int32_t nw = 0;
    for (size_t i = 0; i < len && nw < 2;) {
      while (i < len && is_blank(buf[i])) ++i;
      size_t b = i;
      while (i < len && !is_blank(buf[i])) ++i;
      if (i > b) {
        word[nw] = buf + b;
        wlen[nw] = i - b;
        ++nw;
      }
    }
    if (nw < 2) continue;
    uint8_t tgt[CV_MAXTARGET];
    int32_t m = hexbytes(word[1], wlen[1], tgt, CV_MAXTARGET);
    if (m < 0) {
      report(name, lineno, "not pairs of hexadecimal digits");
      continue;
    }
    if (wlen[0] == 1 && word[0][0] == '*') {
      if (m > CV_MAXDEFAULT) {
        report(name, lineno, "default longer than 7 bytes");
        continue;
      }
      deflen = m;
      std::memcpy(defbytes, tgt, static_cast<size_t>(m));
      continue;
    }
    if (m > CV_MAXTARGET) {
      report(name, lineno, "target longer than 8 bytes");
      continue;
    }
    uint8_t src[128];
    int32_t n = hexbytes(word[0], wlen[0], src, static_cast<int32_t>(sizeof src));
    if (n < 0) {
      report(name, lineno, "not pairs of hexadecimal digits");
      continue;
    }
    ok = cs_mapins(tree, src, n, tgt, m);
  }
  if (!ok) {
    cv_freetree(tree);
    return nullptr;
  }
  return tree;
}

int32_t cs_cvbody(int32_t mode, const CV_NODE* tree, int32_t deflen, const uint8_t* defbytes,
                  const uint8_t*& source, int32_t& srclen, uint8_t*& target, int32_t& room) {
  if (source == nullptr || srclen <= 0) return 0;
  if (tree == nullptr) return srclen;
  const int32_t n = srclen;
  const uint8_t* s = source;
  int32_t done = 0;  // source bytes consumed
  int32_t out = 0;   // target bytes written
  int32_t i = 0;     // next byte to look at
  const CV_NODE* node = tree;
  while (i < n) {
    const CV_ENTRY& e = node->slot[s[i]];
    if (e.kind == CV_CHILD) {
      node = cv_child(e);
      ++i;
      continue;
    }
    const uint8_t* bytes;
    int32_t len, end;
    if (e.kind == CV_UNMAPPED) {
      if (mode == 0) break;
      if (mode == 2) {
        // The character's first two bytes pass through.
        if (done + 2 > n) break;
        bytes = s + done;
        len = 2;
        end = done + 2;
      } else {
        // The rest of a character of the node's shortest length is consumed with it; a
        // node that no sequence passes through (an empty table) skips nothing.
        int32_t skip = node->header == 255 ? 0 : node->header - 1;
        end = i + 1 + skip;
        if (end > n) break;
        bytes = defbytes;
        len = deflen;
      }
    } else {
      bytes = e.data;
      len = e.kind;
      end = i + 1;
    }
    if (room - out < len) break;
    for (int32_t k = 0; k < len; ++k) target[out + k] = bytes[k];  // 1-8 bytes
    out += len;
    done = end;
    i = end;
    node = tree;
  }
  source += done;
  srclen -= done;
  target += out;
  room -= out;
  return srclen;
}

const CV_SLOT* cv_current(int32_t direction) {
  int d = dir_index(direction);
  if (d < 0 || !cv_cache.started[d] || cv_cache.current[d] < 0) return nullptr;
  const CV_SLOT& s = cv_cache.slot[d][cv_cache.current[d]];
  return s.cset != 0 ? &s : nullptr;
}

int32_t cv_getcurrent(int32_t direction) {
  int d = dir_index(direction);
  return d < 0 ? -1 : cv_cache.current[d];
}

void cv_setcurrent(int32_t direction, int32_t index) {
  int d = dir_index(direction);
  if (d >= 0 && index >= -1 && index < CV_SLOTS) cv_cache.current[d] = index;
}

void cs_opencv(const int32_t& direction, const int32_t& cset, int32_t& status) {
  int d = dir_index(direction);
  if (d < 0) {
    status = 3;
    return;
  }
  if (!cv_cache.started[d]) {
    cs_langwords(cv_cache.input, cv_cache.input2, cv_cache.native);
    for (CV_SLOT& s : cv_cache.slot[d]) s = CV_SLOT{};
    cv_cache.used[d] = 0;
    cv_cache.current[d] = -1;
    cv_cache.started[d] = true;
  }
  int32_t id = cset == 0 ? cv_cache.input : cset;
  for (int32_t k = 0; k < cv_cache.used[d]; ++k)
    if (cv_cache.slot[d][k].cset == id) {
      cv_cache.current[d] = k;
      status = 0;
      return;
    }
  char name[CS_NAMELEN];
  int32_t lid = id, cls = 0;
  cs_lookup(1, lid, name, cls, status);
  if (status != 0) return;
  const char* from = d == 0 ? name : "UCS-2";
  const char* to = d == 0 ? "UCS-2" : name;
  CV_SLOT fresh{};
  int32_t deflen = 0;
  fresh.tree = cs_rdmap(from, to, deflen, fresh.defbytes);
  if (fresh.tree == nullptr) {
    status = 1;
    std::printf("%s %s%s%s\n", "Unable to open converter", from, "_", to);
    std::string box = std::string("Unable to open converter ") + from + "_" + to;
    winlib_call(6, {box.data()});
    return;
  }
  fresh.cset = id;
  fresh.deflen = static_cast<uint8_t>(deflen);
  int32_t k = -1;
  if (cv_cache.used[d] < CV_SLOTS) {
    k = cv_cache.used[d]++;
  } else {
    for (int32_t j = 0; j < CV_SLOTS && k < 0; ++j)
      if (cv_cache.slot[d][j].cset == 0) k = j;
    if (k < 0) {
      // Every slot holds a converter: the one before the current one makes room (the last
      // when the current one is the first).
      int32_t cur = cv_cache.current[d] < 0 ? 0 : cv_cache.current[d];
      k = cur == 0 ? CV_SLOTS - 1 : cur - 1;
      cv_freetree(cv_cache.slot[d][k].tree);
    }
  }
  cv_cache.slot[d][k] = fresh;
  cv_cache.current[d] = k;
  status = 0;
}

void cs_closecv(const int32_t& scope, const int32_t& cset, int32_t& status) {
  status = 0;
  for (int d = 0; d < 2; ++d) {
    if (!cv_cache.started[d]) continue;
    for (int32_t k = 0; k < cv_cache.used[d]; ++k) {
      CV_SLOT& s = cv_cache.slot[d][k];
      if (s.cset == 0) continue;
      if (scope != 0 && s.cset != cset) continue;
      if (scope != 0 && k == cv_cache.current[d]) {
        status = 5;
        continue;
      }
      cv_freetree(s.tree);
      s = CV_SLOT{};
    }
    if (scope == 0) {
      cv_cache.used[d] = 0;
      cv_cache.current[d] = -1;
    }
  }
}

void cv_cachestart() {
  int32_t st = 0;
  cs_closecv(0, 0, st);
  cv_cache = CV_CACHE{};
  cv_cache.current[0] = cv_cache.current[1] = -1;
}
