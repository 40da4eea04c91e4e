// The host-side ordinals of the window library: message boxes, notifications and requests
// to the host, input echo and string-device state, the checkpoint location, the file choice
// dialog, file look-ups and the mouse-button count. Each keeps the state a test can look at
// and answers with the configured values.
#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>

#include "winlib/winlib.h"
#include "winlib/winlib_ops.h"

namespace {

// The answers a test sets beforehand, kept apart from WinlibHostState, which records what the
// calls did; winlib_host_reset replaces both.
struct Config {
  std::optional<std::string> checkpoint_dir;  // none: the user's default directory
  int32_t mouse_buttons = 3;
  // Answers of the file choice dialog, taken in order (status, path).
  std::deque<std::pair<int32_t, std::string>> choices;
  std::vector<std::pair<std::string, std::string>> shortcuts;
};

// Built on first use and handed out by reference, so the setters and the handlers work on the same
// instance.
Config& config() {
  static Config c;
  return c;
}

WinlibHostState& host() {
  static WinlibHostState h;
  return h;
}

// A missing or null argument reads as 0. A caller that must tell absent from zero has to test the
// slot itself, as ordinal 6 does for its length.
int32_t word(const std::vector<void*>& a, std::size_t i) {
  return i < a.size() && a[i] != nullptr ? *static_cast<const int32_t*>(a[i]) : 0;
}

void set_word(const std::vector<void*>& a, std::size_t i, int32_t v) {
  if (i < a.size() && a[i] != nullptr) *static_cast<int32_t*>(a[i]) = v;
}

// A text argument: at most `max` bytes, ending at the first zero byte.
std::string text(const std::vector<void*>& a, std::size_t i, std::size_t max) {
  if (i >= a.size() || a[i] == nullptr) return std::string();
  const char* p = static_cast<const char*>(a[i]);
  // The bound is tested before the byte, so a field of exactly `max` bytes without a terminator is
  // not read past its end.
  std::size_t n = 0;
  while (n < max && p[n] != '\0') ++n;
  return std::string(p, n);
}

void message_box(const std::string& t) {
  host().message_boxes.push_back(t);
  std::fprintf(stderr, "[message box] %s\n", t.c_str());
}

// Copies a text into an output area of `size` bytes, zero-terminated.
void put_text(void* out, std::size_t size, const std::string& t) {
  if (out == nullptr || size == 0) return;
  // One byte is kept for the terminator: an area of 256 bytes takes at most 255 characters, and a
  // longer text is cut without notice.
  std::size_t n = std::min(t.size(), size - 1);
  std::memcpy(out, t.data(), n);
  static_cast<char*>(out)[n] = '\0';
}

std::string runtime_path(const std::string& p) {
  std::string s = p;
  // A drive prefix is dropped before the slashes are turned: "C:\a\b" becomes "/a/b".
  if (s.size() >= 2 && s[1] == ':') s = s.substr(2);
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

constexpr std::size_t kOutName = 256;  // result area of ordinals 11 and 19

// The code is in slot 2 and its values in slots 3 and 4. The answer is 0 for known and unknown
// codes alike; an unknown one is only recorded as last_request and described.
intptr_t request(const std::vector<void*>& a, std::string& detail) {
  int32_t code = word(a, 2);
  int32_t v1 = word(a, 3), v2 = word(a, 4);
  WinlibHostState& h = host();
  h.last_request = code;
  switch (code) {
    case 6:
      h.key_code = v1;
      detail = "request 6 key " + std::to_string(v1);
      break;
    case 8:
      h.checkpoint_count = v2;
      h.checkpoint_entries.clear();
      if (a.size() > 3 && a[3] != nullptr) {
        // Slot 3 refers to a variable that holds the list's address, hence the second indirection.
        const char* list = *static_cast<const char* const*>(a[3]);
        // At most four entries are stored, while checkpoint_count keeps the number as given: a
        // count of 6 leaves 4 entries.
        for (int32_t i = 0; list != nullptr && i < v2 && i < 4; ++i) {
          // An entry is two text fields of 256 bytes, so entry 2 starts at byte 1024 and its
          // second field at 1280. strnlen lets a field be full and have no zero byte.
          const char* e = list + 512 * i;
          h.checkpoint_entries.emplace_back(std::string(e, strnlen(e, 256)),
                                            std::string(e + 256, strnlen(e + 256, 256)));
        }
      }
      detail = "request 8 checkpoints " + std::to_string(v2);
      break;
    case 16:
      h.in_command_notices++;
      detail = "request 16";
      break;
    case 19:
      h.string_event_mode = v1;
      h.string_echo = v2;
      detail = "request 19 " + std::to_string(v1) + " " + std::to_string(v2);
      break;
    case 20:
      h.initial_string = text(a, 3, 80);
      h.string_packed = v2;
      detail = "request 20 \"" + h.initial_string + "\" " + std::to_string(v2);
      break;
    default:
      detail =
          "request " + std::to_string(code) + " " + std::to_string(v1) + " " + std::to_string(v2);
      break;
  }
  return 0;
}

// Takes its code from slot 2 and its value from slot 3, as request does, and likewise answers 0 in
// every case.
intptr_t echo_call(const std::vector<void*>& a, std::string& detail) {
  int32_t code = word(a, 2), value = word(a, 3);
  WinlibHostState& h = host();
  switch (code) {
    case 21:
      h.wait_timeout_ms = value;
      h.waits++;
      detail = "wait " + std::to_string(value);
      break;
    case 22:
      h.echo_code = value;
      // The caller's area must hold at least sizeof echo_data bytes; without one the data of the
      // previous echo stays.
      if (a.size() > 4 && a[4] != nullptr) std::memcpy(h.echo_data, a[4], sizeof h.echo_data);
      detail = "echo " + std::to_string(value);
      break;
    case 23:
      h.forced_updates++;
      detail = "forced update";
      break;
    default:
      detail = "code " + std::to_string(code) + " " + std::to_string(value);
      break;
  }
  return 0;
}

// The outcome goes out through slot 7, not through the return value, which is 0 even for a
// cancelled dialog.
intptr_t file_choice(const std::vector<void*>& a, std::string& detail) {
  int32_t kind = word(a, 0);
  int32_t size = word(a, 4);
  void* result = a.size() > 5 ? a[5] : nullptr;
  Config& c = config();
  // An empty queue is a dialog the user cancelled.
  int32_t status = 1;
  std::string path;
  // Each call uses up one queued answer, also when that answer is then turned down below.
  if (!c.choices.empty()) {
    status = c.choices.front().first;
    path = std::move(c.choices.front().second);
    c.choices.pop_front();
  }
  // A path that does not fit is refused, not cut: 70 bytes for an area of 64 give status 1 and
  // leave the area untouched.
  if (status == 0 &&
      (result == nullptr || size <= 0 || path.size() > static_cast<std::size_t>(size)))
    status = 1;
  if (status == 0) {
    char* out = static_cast<char*>(result);
    // The area is padded with blanks and gets no terminator, so a path of exactly `size` bytes
    // fills it.
    std::memset(out, ' ', static_cast<std::size_t>(size));
    std::memcpy(out, path.data(), path.size());
  }
  set_word(a, 7, status);
  detail = "file choice " + std::to_string(kind) + " length " + std::to_string(size) +
           " status " + std::to_string(status);
  return 0;
}

// Answers 0 when a file matched and 1 otherwise. The area in slot 1 must hold kOutName bytes.
intptr_t find_file(const std::vector<void*>& a, std::string& detail) {
  std::string pattern = text(a, 0, 1024);
  detail = "find \"" + pattern + "\"";
  if (pattern.empty() || a.size() < 2 || a[1] == nullptr) return 1;
  glob_t g;
  int rc = glob(runtime_path(pattern).c_str(), GLOB_NOESCAPE, nullptr, &g);
  if (rc != 0 || g.gl_pathc == 0) {
    globfree(&g);
    return 1;
  }
  // Copied out because globfree releases the strings of the match list.
  std::string first = g.gl_pathv[0];
  globfree(&g);
  std::size_t slash = first.find_last_of('/');
  // Only the name goes out: a match "/data/a.txt" gives "a.txt".
  put_text(a[1], kOutName, slash == std::string::npos ? first : first.substr(slash + 1));
  return 0;
}

// The link must match exactly, with no change of case or slashes, and the entry registered first
// wins when a link was set twice.
intptr_t shortcut(const std::vector<void*>& a, std::string& detail) {
  std::string link = text(a, 0, 1024);
  detail = "shortcut \"" + link + "\"";
  for (const auto& [from, to] : config().shortcuts) {
    if (from == link && a.size() > 1 && a[1] != nullptr) {
      put_text(a[1], kOutName, to);
      return 0;
    }
  }
  return 1;
}

}  // namespace

// The return value says whether the ordinal is handled here; its answer is in `result`, which is
// cleared first so that handlers that only record answer 0.
bool winlib_host_dispatch(int ord, const std::vector<void*>& a, std::string& detail,
                          intptr_t& result) {
  WinlibHostState& h = host();
  result = 0;
  switch (ord) {
    case 1:
      h.drag_echo = word(a, 0);
      detail = "code " + std::to_string(h.drag_echo);
      return true;
    case 2:
      result = file_choice(a, detail);
      return true;
    case 4:
      h.cursor_type = word(a, 0);
      h.pick_aperture = word(a, 1);
      detail = "cursor " + std::to_string(h.cursor_type) + " aperture " +
               std::to_string(h.pick_aperture);
      return true;
    case 5: {
      std::string t = text(a, 1, 80);
      message_box(t);
      detail = "message box \"" + t + "\"";
      return true;
    }
    case 6: {
      std::size_t max = 4096;
      // Without a length, or with a negative one, the limit of 4096 stands; a length of 5000 is
      // also held to 4096, and 0 gives an empty message.
      if (a.size() > 1 && a[1] != nullptr) {
        int32_t len = word(a, 1);
        if (len >= 0) max = std::min<std::size_t>(max, static_cast<std::size_t>(len));
      }
      std::string t = text(a, 0, max);
      message_box(t);
      detail = "message box \"" + t + "\"";
      return true;
    }
    case 8:
      h.notices.push_back(word(a, 0));
      detail = "code " + std::to_string(word(a, 0));
      return true;
    case 9:
      result = request(a, detail);
      return true;
    case 11:
      result = find_file(a, detail);
      return true;
    case 12: {
      // The default is worked out only when no directory was configured, because asking for it
      // creates the directory.
      const std::string dir = config().checkpoint_dir.has_value() ? *config().checkpoint_dir
                                                                  : winlib_default_checkpoint_dir();
      if (dir.empty() && !config().checkpoint_dir.has_value()) {
        detail = "checkpoint location refused";
        result = 0;
        return true;
      }
      h.checkpoint_path = dir + "\\checkpoint";
      h.checkpoint_path_out = true;
      detail = "checkpoint location";
      // The caller gets a pointer into the stored string, so it holds only until the next ordinal
      // 12 or a reset. Ordinal 13 clears the flag and leaves the string in place.
      result = reinterpret_cast<intptr_t>(h.checkpoint_path.c_str());
      return true;
    }
    case 13:
      h.checkpoint_path_out = false;
      detail = "release";
      return true;
    case 17:
      set_word(a, 0, config().mouse_buttons);
      detail = "buttons " + std::to_string(config().mouse_buttons);
      result = config().mouse_buttons;
      return true;
    case 19:
      result = shortcut(a, detail);
      return true;
    case 21:
      result = echo_call(a, detail);
      return true;
    default:
      return false;
  }
}

void winlib_host_reset() {
  config() = Config();
  host() = WinlibHostState();
}

const WinlibHostState& winlib_host_state() {
  return host();
}

// An empty result means refusal. A directory under ZLD_ROOT comes first, and HOME is the fallback.
std::string winlib_default_checkpoint_dir() {
  std::string dir;
  const char* root = std::getenv("ZLD_ROOT");
  struct stat sb {};
  if (root != nullptr && root[0] == '/') {
    std::string tmp = std::string(root);
    while (tmp.size() > 1 && tmp.back() == '/') tmp.pop_back();
    tmp += "/TMP";
    // TMP must already exist; it is not created here, and without it the choice falls to HOME.
    if (stat(tmp.c_str(), &sb) == 0 && S_ISDIR(sb.st_mode))
      dir = tmp + "/CHECKPOINT-" + std::to_string(geteuid());
  }
  if (dir.empty()) {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return std::string();
    std::string h(home);
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    dir = h + "/.tavrin-checkpoint";
  }
  // Only the last component is created. One that exists already is no failure yet, as the checks
  // below decide on it.
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  // Checked through a descriptor of what is there: a link, another user's directory or
  // one that others may write is never used.
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::string();
  bool ok = fstat(fd, &sb) == 0 && S_ISDIR(sb.st_mode) && sb.st_uid == geteuid();
  // The mask covers the group, other and special bits: 0755 leaves 055 and is set to 0700, while
  // 0700 leaves 0 and is not touched.
  if (ok && (sb.st_mode & 07077) != 0) ok = fchmod(fd, 0700) == 0;
  close(fd);
  return ok ? dir : std::string();
}

// Once set, even to an empty text, the default is not consulted again until a reset.
void winlib_set_checkpoint_dir(const std::string& dir) {
  config().checkpoint_dir = dir;
}
void winlib_set_mouse_buttons(int32_t n) {
  config().mouse_buttons = n;
}

void winlib_queue_file_choice(int32_t status, const std::string& path) {
  config().choices.emplace_back(status, path);
}

void winlib_set_shortcut(const std::string& link, const std::string& target) {
  config().shortcuts.emplace_back(link, target);
}
