/*
 * Finds the installation and local roots from the environment and rewrites path texts. Each root
 * is remembered once found, in its Unix and Win32 forms separately, and the Win32 forms are
 * derived from the Unix ones; sys_findinst picks between the two roots by probing for a file.
 * sys_normpath tidies paths textually, without touching the file system, and its result may lie in
 * an area that the next call overwrites. The exported functions that can throw catch exceptions at
 * the C boundary.
 */
#include "base/instroot.h"

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/packword.h"
#include "base/regex.h"
#include "base/syserr.h"
#include "nutc/nutc.h"
#include "ui/txpath.h"
#include "winlib/winlib.h"

namespace {

// ---- Root cache -------------------------------------------------------------

struct Remembered {
  int32_t length = -1;  // -1: not found yet
  char text[ROOT_AREA] = {};
};

struct RootCache {
  Remembered inst, local, instw32, localw32;
};
// Only successful lookups are stored, so a change of environment after that goes unnoticed until
// rootcache_start.
RootCache roots;

// Valid only when r.length is not negative. The extra byte copied is the NUL, so the caller's area
// must hold ROOT_AREA bytes in the worst case.
void give(const Remembered& r, char* root, int32_t& length) {
  std::memcpy(root, r.text, static_cast<std::size_t>(r.length) + 1);
  length = r.length;
}

// The text must be shorter than ROOT_AREA; the callers check that before storing.
void keep(Remembered& r, const char* text, int32_t length) {
  std::memcpy(r.text, text, static_cast<std::size_t>(length) + 1);
  r.length = length;
}

void put_text(char* out, const char* text, int32_t& length) {
  std::size_t n = std::strlen(text);
  std::memcpy(out, text, n + 1);
  length = static_cast<int32_t>(n);
}

// The Win32 form of a root; status ROOT_TOOLONG when it does not fit a root area.
void win32_form(const char* root, char* out, int32_t& length, int32_t& status) {
  char w[NUT_MAX_PATH];
  if (_NutPathToWin32(root, w, NUT_PATH_ABSOLUTE) != 0 || std::strlen(w) >= ROOT_AREA) {
    out[0] = '\0';
    length = 0;
    status = ROOT_TOOLONG;
    return;
  }
  put_text(out, w, length);
}

// ---- Normalisation patterns ------------------------------------------------------

constexpr int kPatWords = 16;
// The order is part of the interface: sys_pathpattern hands these out by position, counted from 1.
const char* const kPatterns[13] = {
    "^\\.$",    "^\\.\\.$", "^/$",                             // kept group
    "/\\.\\.$", "/\\.\\./", "^\\./",  "/\\.$", "/\\./", "//",  // work group
    "^\\.\\./", "^//",      "^/[^/]",                          // leading group
    "/",                                                       // separator
};
struct Patterns {
  bool compiled = false;
  int32_t words[13][kPatWords] = {};
};
Patterns patterns;

// Holds both unterminated input and rebuilt paths, so a caller that needs a result for longer has
// to copy it.
char normarea[NORMPATH_AREA];

bool starts(std::string_view t, std::string_view p) {
  return t.substr(0, p.size()) == p;
}
bool ends(std::string_view t, std::string_view p) {
  return t.size() >= p.size() && t.substr(t.size() - p.size()) == p;
}
bool holds(std::string_view t, std::string_view p) {
  return t.find(p) != std::string_view::npos;
}

// The fixed patterns are literal enough to be tested directly; these tests say exactly what
// the compiled patterns say (the tests of this file check the two against each other).
bool kept_group(std::string_view t) {
  return t == "." || t == ".." || t == "/";
}
// Says whether a path needs rebuilding at all. A single trailing slash is not among the reasons,
// so "a/" comes back unchanged.
bool work_group(std::string_view t) {
  return ends(t, "/..") || holds(t, "/../") || starts(t, "./") || ends(t, "/.") ||
         holds(t, "/./") || holds(t, "//");
}
int leading_kind(std::string_view t) {
  if (starts(t, "../")) return 2;
  if (starts(t, "./")) return 1;
  if (starts(t, "//")) return 4;
  if (t.size() >= 2 && t[0] == '/' && t[1] != '/') return 3;
  return 0;
}

// Steps 4-6 of the normalisation: the rebuilt path.
std::string rebuild(std::string_view t) {
  // Copies the leading part, then handles one component at a time, keeping a "/" after each.
  // "/a/./b/../c" grows as "/", "/a/", "/a/b/", back to "/a/", then "/a/c/", and loses the final
  // slash.
  std::string work;
  work.reserve(t.size() + 2);
  std::size_t pos = 0;
  switch (leading_kind(t)) {
    case 2:
      work.append("../");
      pos = 3;
      break;
    case 1:
      pos = 2;
      break;
    case 4:
      work.append("//");
      pos = 2;
      break;
    case 3:
      work.append("/");
      pos = 1;
      break;
    default:
      break;
  }
  const std::size_t start_len = work.size();  // the copied start is never popped
  // pos may equal the size when the text ends in a slash; the component is then empty and is
  // dropped.
  while (pos <= t.size()) {
    std::size_t slash = t.find('/', pos);
    std::size_t stop = slash == std::string_view::npos ? t.size() : slash;
    std::string_view comp = t.substr(pos, stop - pos);
    if (comp.empty() || comp == ".") {
      // dropped
    } else if (comp == "..") {
      // The last component written lies between the previous "/" and the final one.
      std::size_t last_begin = 0;
      std::string_view last;
      if (work.size() >= 2) {
        // The search starts before the final slash, so it finds the one in front of the last
        // component. In "/a/b/" the cut is at 2 and the component begins at 3.
        std::size_t cut = work.rfind('/', work.size() - 2);
        last_begin = cut == std::string::npos ? 0 : cut + 1;
        last = std::string_view(work).substr(last_begin, work.size() - 1 - last_begin);
      }
      // With nothing left to remove, ".." is written out instead: "a/../../b" becomes "../b" and
      // "/../a" stays "/../a". An earlier ".." is never cancelled by a later one.
      if (work.size() < 2 || work.size() <= start_len || last == "..")
        work += "../";
      else
        work.resize(last_begin);
    } else {
      work.append(comp);
      work.push_back('/');
    }
    if (slash == std::string_view::npos) break;
    pos = slash + 1;
  }
  // Everything cancelled out, as in "a/..": the current directory.
  if (work.empty()) return ".";
  // One character can only be the root slash, which must not be stripped.
  if (work.size() == 1) return work;
  work.pop_back();
  return work;
}

// ---- expthnm helpers ------------------------------------------------------------------

void refuse_path(char* path, int32_t* status) {
  path[0] = '\0';
  *status = EXPTHNM_TOOLONG;
}

}  // namespace

// ---- Roots --------------------------------------------------------------------------

void rootcache_start() {
  // Has to be called for new values of ZLD_ROOT or ZLD_LOCAL to take effect.
  roots = RootCache{};
}

// Takes ZLD_ROOT, or "/ZLD" when it is not set, and checks that it is a directory. If it is
// missing or not a directory, root still receives the text, with the status telling why it was not
// accepted.
extern "C" TAVRIN_API void csqzel(char* root, int32_t* length, int32_t* status) {
  if (root == nullptr || length == nullptr || status == nullptr) {
    // A host that leaves out an output still gets the others.
    char r[ROOT_AREA];
    // The inner call has all three outputs, so this recursion goes one level deep only.
    int32_t n = 0, st = ROOT_FOUND;
    csqzel(r, &n, &st);
    if (root != nullptr) std::memcpy(root, r, static_cast<std::size_t>(n) + 1);
    if (length != nullptr) *length = n;
    if (status != nullptr) *status = st;
    return;
  }
  *status = ROOT_FOUND;
  if (roots.inst.length >= 0) {
    give(roots.inst, root, *length);
    return;
  }
  const char* value = std::getenv("ZLD_ROOT");
  if (value == nullptr) value = "/ZLD";
  if (std::strlen(value) >= static_cast<std::size_t>(ROOT_AREA)) {
    root[0] = '\0';
    *length = 0;
    *status = ROOT_TOOLONG;
    return;
  }
  put_text(root, value, *length);
  struct stat st {};
  // Failures are not remembered, so a directory created later is found by the next call.
  if (stat(value, &st) != 0) {
    *status = ROOT_MISSING;
  } else if (!S_ISDIR(st.st_mode)) {
    *status = ROOT_NOTDIR;
  } else {
    keep(roots.inst, root, *length);
  }
}

// ZLD_LOCAL is taken as given, without checking that it exists. Unset or empty, it falls back to
// the installation root, whose status is then passed on.
void sys_localroot(char* root, int32_t& length, int32_t& status) {
  status = ROOT_FOUND;
  if (roots.local.length >= 0) {
    give(roots.local, root, length);
    return;
  }
  const char* value = std::getenv("ZLD_LOCAL");
  if (value == nullptr || value[0] == '\0') {
    csqzel(root, &length, &status);
  } else if (std::strlen(value) >= static_cast<std::size_t>(ROOT_AREA)) {
    root[0] = '\0';
    length = 0;
    status = ROOT_TOOLONG;
  } else {
    put_text(root, value, length);
  }
  if (status == ROOT_FOUND) keep(roots.local, root, length);
}

// On any failure root is emptied, unlike csqzel, which may leave the rejected text there. The
// result repeats length.
int32_t sys_rootw32(char* root, int32_t& length, int32_t& status) {
  status = ROOT_FOUND;
  if (roots.instw32.length >= 0) {
    give(roots.instw32, root, length);
    return length;
  }
  char unix_root[ROOT_AREA];
  int32_t n = 0;
  csqzel(unix_root, &n, &status);
  if (status != ROOT_FOUND) {
    root[0] = '\0';
    length = 0;
    return length;
  }
  win32_form(unix_root, root, length, status);
  if (status == ROOT_FOUND) keep(roots.instw32, root, length);
  return length;
}

void sys_localw32(char* root, int32_t& length, int32_t& status) {
  status = ROOT_FOUND;
  if (roots.localw32.length >= 0) {
    give(roots.localw32, root, length);
    return;
  }
  char unix_root[ROOT_AREA];
  int32_t n = 0;
  sys_localroot(unix_root, n, status);
  if (status != ROOT_FOUND) {
    root[0] = '\0';
    length = 0;
    return;
  }
  win32_form(unix_root, root, length, status);
  if (status == ROOT_FOUND) keep(roots.localw32, root, length);
}

// Answers with the local root when relpath exists beneath it, otherwise with the installation
// root, where the file is not looked for. So ROOT_FOUND does not prove that the file exists. Form
// 0 asks for the Unix form and 1 for the Win32 form; any other value gives status -1 and leaves
// root and length alone.
void sys_findinst(int32_t form, const char* relpath, char* root, int32_t& length, int32_t& status) {
  status = -1;
  if (form != 0 && form != 1) return;
  char local[ROOT_AREA];
  int32_t n = 0;
  sys_localroot(local, n, status);
  if (status != ROOT_FOUND) return;
  // The file is looked for under the local root in the runtime's form.
  const char* rel = ut_ctext(relpath);
  std::size_t rl = std::strlen(rel);
  // A slash is added only when neither side brings one: "/ZLD" and "tab/x" are probed as
  // "/ZLD/tab/x".
  bool sep = n > 0 && local[n - 1] != '/' && rel[0] != '/' && rel[0] != '\\' && rl > 0;
  // The comparison is >= because the terminating NUL needs a byte as well.
  if (static_cast<std::size_t>(n) + (sep ? 1 : 0) + rl >= static_cast<std::size_t>(ROOT_AREA)) {
    root[0] = '\0';
    length = 0;
    status = ROOT_TOOLONG;
    return;
  }
  char probe[ROOT_AREA];
  std::memcpy(probe, local, static_cast<std::size_t>(n));
  std::size_t k = static_cast<std::size_t>(n);
  if (sep) probe[k++] = '/';
  std::memcpy(probe + k, rel, rl + 1);
  if (access(probe, F_OK) == 0) {
    if (form == 0) {
      put_text(root, local, length);
      status = ROOT_FOUND;
    } else {
      // The file was found with the Unix form, but the status is now that of the conversion, which
      // can still fail.
      sys_localw32(root, length, status);
    }
    return;
  }
  if (form == 0)
    csqzel(root, &length, &status);
  else
    sys_rootw32(root, length, status);
}

// ---- Path forms and names -----------------------------------------------------------

extern "C" TAVRIN_API int32_t nutpathtonutc(const char* path, char* output) {
  try {
    return _NutPathToNutc(path, output, 0);
  } catch (...) {
    if (output != nullptr) output[0] = '\0';
    NutSetErrno(ENOMEM);
    return -1;
  }
}

extern "C" TAVRIN_API int32_t nutpathtowin32(const char* path, char* output) {
  // An exception becomes -1 with an empty output and errno ENOMEM, the same shape as an ordinary
  // failure.
  try {
    return _NutPathToWin32(path, output, 0);
  } catch (...) {
    if (output != nullptr) output[0] = '\0';
    NutSetErrno(ENOMEM);
    return -1;
  }
}

extern "C" TAVRIN_API int32_t nutc_fnmatch(const char* pattern, const char* name, int32_t* flags) {
  int r = fnmatch(ut_ctext(pattern), ut_ctext(name), flags == nullptr ? 0 : *flags);
  // The results are unusual: -2 is a match and 0 is no match, so testing for nonzero finds matches
  // but also takes in fnmatch errors.
  if (r == 0) return -2;
  if (r == FNM_NOMATCH) return 0;
  return r;
}

namespace {

// Splits the Win32 form at its last backslash, which goes to neither part. "C:\m\gear.rvd" gives
// "C:\m" and "gear" with status 0; "D_gear" gives "gear" with status 0; "gear.txt" is kept whole
// with status 1. Without a backslash the directory is empty.
void split_model_path(const char* path, char* directory, char* model, int32_t* status) {
  char w[NUT_MAX_PATH];
  directory[0] = '\0';
  model[0] = '\0';
  if (nutpathtowin32(ut_ctext(path), w) != 0) {
    *status = sys_saverr(NutQueryErrno(), 0);
    return;
  }
  *status = 0;
  const char* bs = std::strrchr(w, '\\');
  const char* name = bs == nullptr ? w : bs + 1;
  std::size_t dl = bs == nullptr ? 0 : static_cast<std::size_t>(bs - w);
  std::memcpy(directory, w, dl);
  directory[dl] = '\0';

  std::size_t nl = std::strlen(name);
  char lower[NUT_MAX_PATH] = {};
  int32_t n = static_cast<int32_t>(nl);
  // The suffix is tested on this copy, but the model is cut from name itself, so its letters stay
  // as given.
  tx_lowerpath(name, n, lower);
  std::size_t ll = strnlen(lower, nl);
  // Copies at most 20 characters, so model needs 21 bytes; returns whether the name was cut.
  auto take = [&](const char* from, std::size_t count) {
    std::size_t c = count < 20 ? count : 20;
    std::memcpy(model, from, c);
    model[c] = '\0';
    return count > 20;
  };
  if (ll >= 4 &&
      (std::memcmp(lower + ll - 4, ".rvd", 4) == 0 ||
       std::memcmp(lower + ll - 4, ".rvo", 4) == 0) &&
      nl >= 4) {
    if (take(name, nl - 4)) *status = 1;
  } else if (nl >= 2 && (name[0] == 'D' || name[0] == 'O') && name[1] == '_') {
    take(name + 2, nl - 2);
  } else {
    take(name, nl);
    *status = 1;
  }
}

}  // namespace

extern "C" TAVRIN_API void pth2nm(const char* path, char* directory, char* model, int32_t* status) {
  if (status == nullptr) return;
  if (directory == nullptr || model == nullptr) {
    *status = sys_saverr(EINVAL, 0);
    return;
  }
  try {
    split_model_path(path, directory, model, status);
  } catch (...) {
    directory[0] = '\0';
    model[0] = '\0';
    *status = sys_saverr(ENOMEM, 0);
  }
}

namespace {

// Takes one name out of a file selection and moves offset on to the next, or to 0 after the last.
// The character before offset tells the form: a blank or a NUL separates a directory from a list
// of names, and anything else means a single full path.
void next_choice(const char* text, int32_t* offset, char* path, int32_t* status) {
  // Status 1 leaves the path area as it was.
  *status = 0;
  int32_t off = *offset;
  // An offset of 0 is what the last choice left behind, so calling once more ends with status 1.
  if (text == nullptr || off < 1) {
    *status = 1;
    return;
  }
  char before = text[off - 1];
  std::string full;
  std::size_t name_at = 0;
  bool too_long = false;
  if (before != ' ' && before != '\0') {
    full = text;
    name_at = static_cast<std::size_t>(off);
    *offset = 0;
  } else if (before == ' ') {
    const char* blank = std::strchr(text, ' ');
    if (blank == nullptr) {
      *status = 1;
      return;
    }
    // For "C:\m a.rvd b.rvd" and offset 5 the path is "C:\m\a.rvd" and the new offset is 11; the
    // next call finds no further blank and sets 0.
    const char* name = text + off;
    const char* next = std::strchr(name, ' ');
    std::size_t nl = next == nullptr ? std::strlen(name) : static_cast<std::size_t>(next - name);
    full.assign(text, static_cast<std::size_t>(blank - text));
    full.push_back('\\');
    name_at = full.size();
    full.append(name, nl);
    *offset = next == nullptr ? 0 : static_cast<int32_t>(next + 1 - text);
  } else {
    // Names end in a NUL and the list in a second one. After the text name[nl + 1] is therefore
    // either the next name's first character or the end mark.
    const char* name = text + off;
    std::size_t nl = std::strlen(name);
    full.assign(text);
    full.push_back('\\');
    name_at = full.size();
    full.append(name, nl);
    *offset = name[nl + 1] == '\0' ? 0 : off + static_cast<int32_t>(nl) + 1;
  }
  if (!full.empty() && full.back() == '.') full.pop_back();
  // Offset has already moved on, so after a choice that is too long the caller can continue with
  // the next.
  if (full.size() >= static_cast<std::size_t>(EXPTHNM_AREA)) too_long = true;
  if (too_long) {
    refuse_path(path, status);
    return;
  }
  std::memcpy(path, full.c_str(), full.size() + 1);

  char result[EXPTHNM_AREA] = {};
  int32_t size = EXPTHNM_AREA;
  // On a nonzero answer the text in result replaces the name part only; the directory before
  // name_at stays.
  if (winlib_call(16, {path, result, &size}) != 0) {
    result[EXPTHNM_AREA - 1] = '\0';
    std::size_t rl = std::strlen(result);
    // Dropping the final dot, or an offset beyond the text, can leave name_at past the end.
    if (name_at > full.size()) name_at = full.size();
    if (name_at + rl >= static_cast<std::size_t>(EXPTHNM_AREA)) {
      refuse_path(path, status);
      return;
    }
    std::memcpy(path + name_at, result, rl + 1);
  }
}

}  // namespace

// A null status makes the call do nothing, since there is nowhere to report to.
extern "C" TAVRIN_API void expthnm(const char* text, int32_t* offset, char* path, int32_t* status) {
  if (status == nullptr) return;
  if (offset == nullptr || path == nullptr) {
    *status = 1;
    return;
  }
  try {
    next_choice(text, offset, path, status);
  } catch (...) {
    path[0] = '\0';
    *status = EXPTHNM_TOOLONG;
  }
}

// ---- Normalisation ------------------------------------------------------------------

void normpath_start() {
  patterns = Patterns{};
}

// Stops at the first pattern that fails and leaves the set marked as not compiled, so the next
// sys_normpath tries again.
int32_t sys_pathpat() {
  for (int i = 0; i < 13; ++i) {
    int32_t rc = rx_compile(kPatterns[i], 0, 0, patterns.words[i], kPatWords);
    if (rc != 0) {
      patterns.compiled = false;
      return rc;
    }
  }
  patterns.compiled = true;
  return 0;
}

const int32_t* sys_pathpattern(int32_t i) {
  // i counts from 1, and nothing is handed out before a complete compilation.
  if (!patterns.compiled || i < 1 || i > 13) return nullptr;
  return patterns.words[i - 1];
}

// The result may be the caller's own text, the shared area or a constant ".", so it must be
// neither freed nor kept across calls. A length above 0 allows text without a NUL. Null means a
// text too long for the area or a failed compilation.
const char* sys_normpath(const char* text, int32_t normalise, int32_t length) {
  if (!patterns.compiled && sys_pathpat() != 0) return nullptr;
  const char* t;
  if (length <= 0 || text == nullptr) {
    t = ut_ctext(text);
  } else if (std::memchr(text, '\0', static_cast<std::size_t>(length)) == nullptr) {
    if (length >= NORMPATH_AREA) {
      NutSetErrno(ENAMETOOLONG);
      return nullptr;
    }
    // memmove, because text may itself be an earlier result lying in normarea.
    std::memmove(normarea, text, static_cast<std::size_t>(length));
    normarea[length] = '\0';
    t = normarea;
  } else {
    t = text;
  }
  std::string_view v(t);
  if (v.size() >= static_cast<std::size_t>(NORMPATH_AREA)) {
    NutSetErrno(ENAMETOOLONG);
    return nullptr;
  }
  if (v.empty()) return ".";
  if (normalise == 0 || kept_group(v) || !work_group(v)) return t;
  // Built in a separate string because v may look into normarea. The result is no longer than the
  // input, whose size was checked above, so the copy fits.
  std::string r = rebuild(v);
  std::memcpy(normarea, r.c_str(), r.size() + 1);
  return normarea;
}

// Works on fixed-length, blank-padded fields. "/a/../b" into 8 characters gives "/b" and six
// blanks, with result 2. The result is the full length even when the output was cut, so a value
// above outlen shows a truncation.
int32_t sys_normpathf(const char* text, int32_t normalise, char* output, int32_t textlen,
                      int32_t outlen) {
  if (output == nullptr || outlen < 0) return -1;
  if (text == nullptr || textlen <= 0 || text[0] == '\0') {
    // An empty text: "." written as a word array of characters, one per word, then 0.
    int32_t words[2] = {'.', 0};
    // At most eight bytes are written here, and the rest of output is not blanked.
    std::size_t n = static_cast<std::size_t>(outlen) < sizeof words
                        ? static_cast<std::size_t>(outlen)
                        : sizeof words;
    std::memcpy(output, words, n);
    return 1;
  }
  int32_t n = ut_lentrim(text, textlen);
  const char* r = n == 0 ? "." : sys_normpath(text, normalise, n);
  std::memset(output, ' ', static_cast<std::size_t>(outlen));
  if (r == nullptr) return -1;
  std::size_t rl = std::strlen(r);
  std::memcpy(output, r,
              rl < static_cast<std::size_t>(outlen) ? rl : static_cast<std::size_t>(outlen));
  return static_cast<int32_t>(rl);
}

// ---- Parent directory ---------------------------------------------------------------

std::string sys_parent(std::string_view path, int32_t kind) {
  // Purely textual: "/a/b" gives "/a", "/a" gives "/" and "a" gives ".". With kind 4 a final ".."
  // is climbed rather than cut off, so "a/.." gives "a/../..", since "a" would lie below it.
  std::size_t last = path.rfind('/');
  if (last == std::string_view::npos) return (kind == 4 && path == "..") ? "../.." : ".";
  if (last == 0) return "/";
  std::string before(path.substr(0, last));
  if (kind == 4 && path.substr(last + 1) == "..") before += "/../..";
  return before;
}

void sys_parent(const char* path, int32_t kind, char* output) {
  // The result can be three characters longer than path, so output needs room for those and the
  // NUL.
  std::string r = sys_parent(std::string_view(ut_ctext(path)), kind);
  std::memcpy(output, r.c_str(), r.size() + 1);
}

void sys_relpath(const char* path, int32_t kind, char* output) {
  sys_parent(path, kind, output);
}

// ---- Checked join -------------------------------------------------------------------

int32_t sys_joinchecked(std::string_view root, std::string_view name, std::string& out) {
  // Cleared first, so every refusal leaves an empty result; root and name must not view into out.
  out.clear();
  bool bad = name.empty() || name == "." || name == ".." || root.empty();
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    // Separators would let the name leave root, and the control range also catches an embedded
    // NUL, which would cut the path short.
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) bad = true;
  }
  // A drive prefix such as "c:" could turn the name into a path of its own in Win32 form.
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    bad = true;
  for (char c : root)
    if (c == '\0') bad = true;
  if (bad) return sys_saverr(EINVAL, 0);
  if (name.size() > 255) return sys_saverr(ENAMETOOLONG, 0);
  out.assign(root);
  // Keeps root "/" and name "x" from becoming "//x".
  if (out.back() != '/') out.push_back('/');
  out.append(name);
  return 0;
}

int32_t sys_joinchecked(std::string_view root, std::string_view name, char* out, int32_t capacity) {
  if (out == nullptr || capacity < 1) return sys_saverr(EINVAL, 0);
  out[0] = '\0';
  std::string r;
  int32_t rc = sys_joinchecked(root, name, r);
  if (rc != 0) return rc;
  // The capacity includes the NUL: "/ZLD/x" needs 7. When it does not fit, out stays empty instead
  // of holding a cut path.
  if (r.size() + 1 > static_cast<std::size_t>(capacity)) return sys_saverr(ENAMETOOLONG, 0);
  std::memcpy(out, r.c_str(), r.size() + 1);
  return 0;
}
