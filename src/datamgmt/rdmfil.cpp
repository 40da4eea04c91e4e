// Opening a model file by directory and name (dmomfl, dmomfn) and reading a model file
// into a model slot of the session (rdmfil).
#include <cstring>
#include <string>

#include "base/instroot.h"
#include "base/syserr.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmfile.h"
#include "model/elhdr.h"
#include "modelfile/io/mfload.h"
#include "modelfile/sets/mfmodset.h"
#include "tavrin.h"

namespace {

constexpr int32_t kByName = 0x8000;    // the model is named by directory and name
constexpr int32_t kGiveName = 0x4000;  // the model name goes back to the caller
constexpr int32_t kUntitled = 0x80;    // a model that cannot be opened becomes "Untitled"
constexpr int32_t kSet = 8;            // a model set loads its members
constexpr int32_t kNameLen = 20;

char omfl_path[DM_PATHMAX + 1];   // the path dmomfl built last
char remembered[DM_PATHMAX + 1];  // the directory of the last model file rdmfil named
bool remembered_set = false;

std::string trimmed(const char* text, std::size_t max) {
  std::string s = text == nullptr ? "" : std::string(text, strnlen(text, max));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Keeps dir as the remembered directory; false when it would not fit whole.
bool remember(const std::string& dir) {
  if (dir.size() > static_cast<std::size_t>(DM_PATHMAX)) return false;
  std::memcpy(remembered, dir.data(), dir.size());
  remembered[dir.size()] = '\0';
  remembered_set = true;
  return true;
}

// The reader of a set's members: each is opened by the set's directory and its name.
void read_member(const int32_t& flags, const int32_t& slot, const char* directory,
                 const char* /*name*/, const char* member, int32_t& status) {
  char field[kNameLen + 1] = {};
  std::strncpy(field, member != nullptr ? member : "", kNameLen);
  int32_t f = flags, h = slot;
  rdmfil(&f, &h, field, directory, &status);
}

}  // namespace

extern "C" TAVRIN_API void dmomfl(int32_t* mode, int32_t* kind, const char* directory,
                                  const char* name, int32_t* slot, void* header, int32_t* status) {
  if (status == nullptr) return;
  try {
    if (dmca.initialised == 0) {
      *status = DM_ST_NOINIT;
      return;
    }
    omfl_path[0] = '\0';
    if (mode == nullptr || directory == nullptr || name == nullptr || directory[0] == '\0') {
      *status = DM_ST_BADARG;
      return;
    }
    const std::string n = trimmed(name, DM_PATHMAX + 1);
    // The name itself must be one path part (not "." or ".."); each form is checked again.
    if (n.empty() || sys_joinchecked(directory, n, omfl_path, DM_PATHMAX + 1) != 0) {
      omfl_path[0] = '\0';
      *status = DM_ST_BADARG;
      return;
    }
    // Names come from model files and users: the checked join refuses separators, "..",
    // control characters and drive prefixes, and paths longer than the buffer.
    const std::string forms[4] = {n + ".rvd", n + ".rvo", "D_" + n, "O_" + n};
    *status = DM_ST_MISSING;
    for (int k = *mode == 4 ? 2 : 0; k < 4 && *status == DM_ST_MISSING; ++k) {
      if (sys_joinchecked(directory, forms[k], omfl_path, DM_PATHMAX + 1) != 0) {
        omfl_path[0] = '\0';
        *status = DM_ST_BADARG;
        return;
      }
      int32_t m = *mode == 4 ? 1 : *mode;
      dmofl(&m, kind, omfl_path, slot, header, status);
    }
  } catch (...) {
    *status = 534;
  }
}

extern "C" TAVRIN_API void dmomfn(char* path) {
  if (path == nullptr) return;
  std::memcpy(path, omfl_path, std::strlen(omfl_path) + 1);
}

extern "C" TAVRIN_API void rdmfil(int32_t* flags, int32_t* handle, char* name, const char* path,
                                  int32_t* status) {
  if (status == nullptr) return;
  try {
    if (dmca.initialised == 0) {
      *status = DM_ST_NOINIT;
      return;
    }
    if (flags == nullptr || handle == nullptr) {
      *status = DM_ST_BADARG;
      return;
    }
    const int32_t f = *flags;
    if (!remembered_set) {
      char cwd[DM_PATHMAX + 1] = {};
      int32_t len = 0;
      if (sys_getcwd(cwd, sizeof cwd, len) == 0 && len >= 0 && len <= DM_PATHMAX)
        remember(std::string(cwd, static_cast<std::size_t>(len)));
    }
    MF_HDR hdr{};
    int32_t slot = 0, one = 1;
    std::string model;
    if ((f & kByName) != 0) {
      if (path != nullptr && path[0] != '\0' && !remember(trimmed(path, DM_PATHMAX + 2))) {
        *status = DM_ST_BADARG;
        return;
      }
      model = trimmed(name, kNameLen);
      dmomfl(&one, &one, remembered, model.c_str(), &slot, &hdr, status);
    } else {
      if (path == nullptr) {
        *status = DM_ST_BADARG;
        return;
      }
      dmofl(&one, &one, path, &slot, &hdr, status);
      char dir[261] = {}, mdl[kNameLen + 1] = {};
      int32_t pst = 0;
      pth2nm(path, dir, mdl, &pst);
      char posix[260] = {};
      const std::string d = nutpathtonutc(dir, posix) == 0 ? posix : dir;
      if (!d.empty() && !remember(d) && *status == 0) {
        int32_t cst = 0;
        dmclos(&slot, &cst);
        *status = DM_ST_BADARG;
      }
      model = mdl;
      if ((f & kGiveName) != 0 && name != nullptr) {
        std::memcpy(name, mdl, std::strlen(mdl) + 1);
      }
    }
    const int32_t h = *handle == 0 ? 1 : *handle;
    if (*status != 0) {
      if ((f & kUntitled) != 0) {
        char field[kNameLen + 1];
        std::memset(field, ' ', sizeof field);
        std::memcpy(field, "Untitled", 9);
        mf_loadname(f, *handle, field);
        *status = 0;
      }
      return;
    }
    mf_load(f, *handle, model.c_str(), slot, hdr, *status);
    if (*status != 0) return;
    char win[260] = {};
    int32_t hp = h;
    stpath(&hp, nutpathtowin32(remembered, win) == 0 ? win : remembered);
    if ((f & kSet) != 0 && el_getsubtype(ELEM_REF{h, 1}) == 1) {
      const int32_t mflags = (f & ~(1 | 8 | 16 | 128 | kGiveName)) | 4 | kByName;
      const std::string dir = remembered;
      mf_loadref(read_member, mflags, h, dir.c_str(), model.c_str(), model.c_str(), *status);
      if (*status != 0) return;
    }
    int32_t mode = 2, hh = h, zero = 0, ust = 0;
    upwasm(&mode, &hh, &zero, &ust);
  } catch (...) {
    *status = 534;
  }
}
