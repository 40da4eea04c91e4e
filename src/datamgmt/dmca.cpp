#include "datamgmt/dmca.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/fileunit.h"
#include "base/fsops.h"
#include "base/instroot.h"
#include "base/syserr.h"
#include "datamgmt/dmtmpl.h"
#include "datamgmt/dmgroup.h"
#include "datamgmt/dmlist.h"
#include "datatran/import/mdlnamefmt.h"
#include "session/profile.h"
#include "tavrin.h"

DMCA dmca;

namespace {

constexpr const char* kVarNames[DM_NVARS] = {
    "userpath", "group", "subgroup", "drawtype", "drwnam", "tabno", "drawtyp2", "ext", "", ""};
constexpr int32_t kDefaultWidth = 20;
constexpr int32_t kNameRoom = 40;           // widths plus one comma each
constexpr int32_t kProfileLimit = 1 << 20;  // bytes of the profile read at most

void set_text(char* field, std::size_t size, const char* text) {
  std::size_t n = text == nullptr ? 0 : strnlen(text, size - 1);
  std::memcpy(field, text, n);
  std::memset(field + n, 0, size - n);
}

// Reads exactly n bytes; false at the end of the file or on an error.
bool read_exact(int fd, uint8_t* out, int32_t n) {
  return fu_readfull(fd, out, n) == n;
}

// Adds execute for every class (owner, group, other) that has read or write.
int32_t with_search(int32_t mode) {
  for (int shift = 0; shift <= 6; shift += 3)
    if ((mode >> shift) & 6) mode |= 1 << shift;
  return mode;
}

}  // namespace

void dmca_start() {
  dm_lstfreeall();
  std::memset(&dmca, 0, sizeof dmca);
  for (DM_SLOT& s : dmca.slots) {
    s.mode = -1;
    s.fd = -1;
    s.ftype = 1;
  }
  dmca.dirmode = 040777;
  dmca.dirmode2 = 040777;
  dmca.filemode = 0666;
  dmca.nfields = 1;
  dmca.widths[0] = kDefaultWidth;
  for (int32_t k = 0; k < DM_NVARS; ++k) {
    std::memset(dmca.varnames[k], ' ', DM_VARNAME);
    std::memcpy(dmca.varnames[k], kVarNames[k], std::strlen(kVarNames[k]));
  }
}

const char* dm_root() {
  return dmca.root;
}

void dm_parmrd(int32_t& dirmode2, int32_t& dirmode, int32_t& filemode, char* root, int32_t& nfields,
               int32_t* widths, int32_t& status) {
  // The profile area's values first; the records of the profile replace them.
  int32_t file = 0666, dir1 = 040777, dir2 = 040777;
  gtdmdf(&dir1, &dir2, &file, nullptr, nullptr, nullptr);
  int32_t n = 1;
  int32_t w[DM_MAXFIELDS] = {kDefaultWidth};
  char path[PF_FIELD];
  pf_path(path);
  int fd = path[0] != '\0' ? open(path, O_RDONLY | O_CLOEXEC) : -1;
  if (fd >= 0) {
    int32_t seen = 0, used = 0;
    uint8_t head[3];
    uint8_t data[256];
    // Bounded by the three records of interest and by the bytes read.
    while (seen < 3 && used < kProfileLimit && read_exact(fd, head, 3)) {
      const int32_t tag = head[0], len = head[2];
      if (tag < 1) break;
      std::memset(data, ' ', sizeof data);
      if (len > 0 && !read_exact(fd, data, len)) break;
      used += 3 + len;
      if (tag > 3) continue;
      ++seen;
      if (tag == 1) {
        if (data[0] == '\0') {
          bool blanks = true;
          for (int32_t k = 1; k < len; ++k) blanks = blanks && data[k] == ' ';
          if (blanks) {
            pf_stddirs();
            continue;
          }
        }
        // The profile area holds the root text blank-padded and ended by a zero byte.
        int32_t k = 0;
        while (k < len && k < PF_FIELD - 1 && data[k] != '\0') ++k;
        std::memset(pf_dirs.mdldir, ' ', sizeof pf_dirs.mdldir);
        std::memcpy(pf_dirs.mdldir, data, static_cast<std::size_t>(k));
        pf_dirs.mdldir[k] = '\0';
      } else if (tag == 2 && len >= 8) {
        // At most as many widths as the record holds and the layout keeps, each at least
        // one character, all of them with a comma each within the name room.
        int32_t count = pf_word(data + 4);
        const int32_t held = (len - 8) / 4;
        if (count > held) count = held;
        if (count > DM_MAXFIELDS) count = DM_MAXFIELDS;
        int32_t sum = 0;
        bool sound = count >= 1;
        int32_t got[DM_MAXFIELDS] = {};
        for (int32_t k = 0; sound && k < count; ++k) {
          got[k] = pf_word(data + 8 + 4 * k);
          sound = got[k] >= 1 && got[k] <= kNameRoom;
          sum += got[k] + 1;
        }
        if (sound && sum <= kNameRoom) {
          n = count;
          std::memcpy(w, got, sizeof w);
        }
      } else if (tag == 3 && len >= 12) {
        file = pf_word(data);
        dir1 = pf_word(data + 4);
        dir2 = pf_word(data + 8);
      }
    }
    close(fd);
  }
  // The root text of the profile area without trailing blanks and zero bytes.
  std::size_t k = strnlen(pf_dirs.mdldir, sizeof pf_dirs.mdldir);
  while (k > 0 && pf_dirs.mdldir[k - 1] == ' ') --k;
  std::memcpy(root, pf_dirs.mdldir, k);
  root[k] = '\0';
  dirmode2 = dir1;
  dirmode = dir2;
  filemode = file;
  nfields = n;
  for (int32_t i = 0; i < DM_MAXFIELDS; ++i) widths[i] = i < n ? w[i] : 0;
  status = 0;
}

void dm_inienv(int32_t& status) {
  status = 0;
  if (dmca.initialised != 0) {
    status = DM_ST_AGAIN;
    return;
  }
  dmca.uid = sys_getuid();
  dmca.gid = sys_getgid();
  for (DM_SLOT& s : dmca.slots) {
    s.mode = -1;
    s.fd = -1;
  }
  dmca.grpname[0] = '\0';
  dmca.sgpname[0] = '\0';
  dm_lstfreeall();

  char text[PF_FIELD] = {};
  int32_t st = 0;
  dm_parmrd(dmca.dirmode2, dmca.dirmode, dmca.filemode, text, dmca.nfields, dmca.widths, st);
  // Model names are laid out in the name fields of the parameters.
  dt_mdlfmtset(dmca.nfields, dmca.widths);
  // The root is kept in Win32 form by the profile; the engine uses the POSIX form.
  char posix[260] = {};
  const char* r = nutpathtonutc(text, posix) == 0 ? posix : text;
  set_text(dmca.root, sizeof dmca.root, r);
  set_text(dmca.varvalues[0], DM_VARVALUE, dmca.root);

  struct stat sb {};
  const int32_t err = sys_stat(dmca.root, sb);
  if (err == ENOENT || err == EFAULT) {
    status = DM_ST_NOROOT;
  } else if (err != 0) {
    // A root that cannot be examined leaves data management unstarted, with the reason.
    sys_errstat(err, status);
    return;
  } else {
    const int32_t rights = sys_chkperm(sb);
    if ((rights & 4) == 0 || (rights & 1) == 0) {
      status = DM_ST_ROOTPERM;
      return;
    }
  }
  dmca.dirmode = with_search(dmca.dirmode);
  dmca.dirmode2 = with_search(dmca.dirmode2);
  dmca.filemode &= 0666;

  char inst[256] = {};
  int32_t len = 0, rst = 0;
  csqzel(inst, &len, &rst);
  if (len >= 0 && len < 256) {
    const std::string table = std::string(inst, static_cast<std::size_t>(len)) + "/BIN/dmpat.bin";
    int32_t pst = 0;
    dm_patrd(table.c_str(), pst);  // a missing or broken table changes nothing
  }
  // The group "system" and its subgroups "symbol" and "font" are looked at; what is found
  // changes no status.
  struct stat gs {};
  int32_t gerr = 0, gst = 0;
  dm_chkgdir("system", 0, gs, gerr, gst);
  if (gst == 0 && gerr == 0) {
    for (const char* sub : {"symbol", "font"}) {
      int32_t serr = 0, sst = 0;
      dm_chksgdir("system", sub, 0, gs, serr, sst);
    }
  }
  dmca.initialised = 1;
}
