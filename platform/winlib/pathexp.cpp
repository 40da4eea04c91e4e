#include "winlib/pathexp.h"

#include <dirent.h>
#include <strings.h>

#include <cstring>
#include <string>

namespace {

// The runtime form of a path in Win32 form: drive C is the root, "\" becomes "/".
std::string runtime_form(const char* p) {
  std::string r;
  if (((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':') {
    if (p[0] != 'C' && p[0] != 'c') return std::string();
    p += 2;
    if (*p == '\0') return "/";
  }
  for (; *p != '\0'; ++p) r.push_back(*p == '\\' ? '/' : *p);
  return r;
}

}  // namespace

intptr_t winlib_pathexpand(const std::vector<void*>& args, std::string& detail) {
  const char* path = args.size() > 0 ? static_cast<const char*>(args[0]) : nullptr;
  char* out = args.size() > 1 ? static_cast<char*>(args[1]) : nullptr;
  int32_t size = args.size() > 2 && args[2] != nullptr ? *static_cast<const int32_t*>(args[2]) : 0;
  if (path == nullptr || out == nullptr || size < 1) {
    detail = "bad arguments";
    return 0;
  }
  detail = std::string("path ") + path;
  std::string p = runtime_form(path);
  if (p.empty()) return 0;
  std::size_t slash = p.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
  std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  if (name.empty()) return 0;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return 0;
  std::string exact, folded;
  int folded_count = 0;
  while (struct dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, name.c_str()) == 0) {
      exact = e->d_name;
      break;
    }
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      folded = e->d_name;
      ++folded_count;
    }
  }
  closedir(d);
  std::string found = !exact.empty() ? exact : (folded_count == 1 ? folded : std::string());
  if (found.empty() || found.size() + 1 > static_cast<std::size_t>(size)) return 0;
  std::memcpy(out, found.c_str(), found.size() + 1);
  detail += " -> " + found;
  return 1;
}
