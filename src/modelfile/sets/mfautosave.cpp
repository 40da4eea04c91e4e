#include "modelfile/sets/mfautosave.h"

#include <sys/stat.h>

#include <cstring>
#include <set>
#include <string>
#include <string_view>

#include "base/fsops.h"
#include "base/instroot.h"
#include "datamgmt/dmfile.h"
#include "datamgmt/dmmsg.h"
#include "graphics/wmlayout.h"
#include "model/mdrec.h"
#include "modelfile/io/mfload.h"
#include "modelfile/io/mfwrite.h"
#include "winlib/winlib.h"

WS_ASCA ws_asca;
WS_CHKPT ws_chkpt;
WS_CHKPT ws_chklist;

namespace {
// The last failed read of asrecover: its status and the message shown for it.
int32_t rcv_status = 0, rcv_message = 0;
}  // namespace
int32_t mf_chkpntcalls = 0;

namespace {

// Checkpoint files written by this process: an unmodified model is listed only when its
// checkpoint is one of these (a file of an earlier run may be stale or missing).
std::set<std::string>& written() {
  static std::set<std::string> s;
  return s;
}

constexpr int32_t kWriteFlags = 16;  // checkpoint copy: the model is left as it was
constexpr int32_t kSetSlot = 227;

void field(char* out, const std::string& text) {
  std::memset(out, 0, WS_CHKFIELD);
  std::size_t n = text.size() < WS_CHKFIELD - 1 ? text.size() : WS_CHKFIELD - 1;
  std::memcpy(out, text.data(), n);
}

void message_box(int32_t n) {
  char text[1026] = {};
  ntmsg(&n, text);
  text[80] = '\0';
  int32_t zero = 0;
  winlib_call(5, {&zero, text, &zero});
}

int32_t hdl(int32_t page, int32_t slot) {
  return page << 8 | slot;
}

std::string model_name(int32_t h) {
  char text[MR_NAMELEN + 1] = {};
  if (gtcslt(&h, text) != 0) return std::string();
  return text;
}
std::string model_path(int32_t h) {
  char text[MR_PATHLEN + 1] = {};
  if (gtpath(&h, text) != 0) return std::string();
  return text;
}

bool modified(int32_t h) {
  const int32_t* rec = md_recptr(h);
  return rec != nullptr && (md_flagbyte(rec, 1) & 1) != 0;
}
void clear_bit0(int32_t h) {
  int32_t* rec = md_recptr(h);
  if (rec != nullptr) md_setflagbyte(rec, 1, md_flagbyte(rec, 1) & ~1);
}

// The slot (1-230) that holds the page's current model, 0 when none does.
int32_t real_slot(int32_t page) {
  addr32 cur = md_recaddr(hdl(page, 0));
  if (cur == 0) return 0;
  for (int32_t s = 1; s < MD_SLOTS; ++s)
    if (md_recaddr(hdl(page, s)) == cur) return s;
  return 0;
}

// Home file: the model's directory and the file name made from its own name.
std::string home_path(int32_t h, const std::string& file) {
  std::string p = model_path(h);
  if (p.empty()) return file;
  char sep = p.find('\\') != std::string::npos ? '\\' : '/';
  if (p.back() != '\\' && p.back() != '/') p += sep;
  return p + file;
}

// The checkpoint path of a file name under dir; a name the checked join refuses, or one
// that another checkpoint of this call took already, gives the fallback name.
std::string checked(const std::string& dir, const std::string& file, const std::string& fallback,
                    std::set<std::string>& taken) {
  std::string out;
  std::string lower = file;
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (!taken.count(lower) && sys_joinchecked(dir, file, out) == 0) {
    taken.insert(lower);
    return out;
  }
  sys_joinchecked(dir, fallback, out);
  taken.insert(fallback);
  return out;
}

bool write_one(int32_t h, const std::string& path) {
  int32_t flags = kWriteFlags, handle = h, mode = 1, st = 0;
  wrmfil(&flags, &handle, &mode, path.c_str(), &st);
  if (st != 0) return false;
  clear_bit0(h);
  written().insert(path);
  return true;
}

bool needs_write(int32_t h, const std::string& path) {
  return modified(h) || written().count(path) == 0;
}
// The files of a set are also written again when they are missing.
bool needs_write_set(int32_t h, const std::string& path) {
  struct stat sb {};
  return needs_write(h, path) || sys_stat(path.c_str(), sb) != 0;
}

// Reads a checkpoint file by its full path into the slot.
void read_checkpoint(int32_t flags, int32_t slot, const char* path, int32_t& status) {
  MF_HDR hdr{};
  int32_t fslot = 0;
  int32_t one = 1;
  dmofl(&one, &one, path, &fslot, &hdr, &status);
  if (status != 0) return;
  mf_load(flags, slot, "", fslot, hdr, status);
}

}  // namespace

void mf_autosavestart() {
  ws_asca = WS_ASCA{};
  std::memset(&ws_chkpt, 0, sizeof ws_chkpt);
  std::memset(&ws_chklist, 0, sizeof ws_chklist);
  rcv_status = rcv_message = 0;
  mf_chkpntcalls = 0;
  written().clear();
}

extern "C" TAVRIN_API void set_zld_autosave(int32_t* words) {
  if (words == nullptr) return;
  ws_asca = WS_ASCA{words[0], words[1], words[2], words[3], words[4]};
}

extern "C" TAVRIN_API int32_t get_zld_autosave(int32_t* words) {
  if (words != nullptr) {
    const int32_t w[5] = {ws_asca.enabled, ws_asca.mode, ws_asca.due, ws_asca.count, ws_asca.limit};
    std::memcpy(words, w, sizeof w);
  }
  if (ws_asca.enabled == 0) return 0;
  if (ws_asca.mode == 1) return ws_asca.due != 0 ? 1 : 0;
  return ws_asca.count >= ws_asca.limit ? 1 : 0;
}

void ws_cntcmd() {
  if (ws_asca.enabled != 0 && ws_asca.mode == 2) ++ws_asca.count;
}

void ws_notify() {
  int32_t a = 2, b = 0, req = 16, v1 = 0, v2 = 0;
  winlib_call(9, {&a, &b, &req, &v1, &v2});
}

extern "C" TAVRIN_API void set_checkpoint_data(const char* list, int32_t* count) {
  if (list == nullptr || count == nullptr || *count < 1 || *count > WS_CHKMAX) return;
  for (int32_t i = 0; i < *count; ++i) {
    // Fields from the host: each is cut to its width and terminated.
    const char* e = list + static_cast<std::ptrdiff_t>(i) * sizeof(WS_CHKENT);
    std::memcpy(ws_chkpt.ent[i].file, e, WS_CHKFIELD);
    std::memcpy(ws_chkpt.ent[i].home, e + WS_CHKFIELD, WS_CHKFIELD);
    ws_chkpt.ent[i].file[WS_CHKFIELD - 1] = '\0';
    ws_chkpt.ent[i].home[WS_CHKFIELD - 1] = '\0';
  }
  for (int32_t i = *count; i < WS_CHKMAX; ++i) std::memset(&ws_chkpt.ent[i], 0, sizeof(WS_CHKENT));
  ws_chkpt.count = *count;
}

extern "C" TAVRIN_API void get_checkpoint_data(char* list, int32_t* count) {
  if (list != nullptr) std::memcpy(list, ws_chkpt.ent, sizeof ws_chkpt.ent);
  if (count != nullptr) *count = ws_chkpt.count;
}

extern "C" TAVRIN_API void aschkpnt(int32_t* skip) {
  try {
    ++mf_chkpntcalls;
    char buffer[4] = {};
    int32_t zero = 0;
    intptr_t addr = winlib_call(12, {buffer, &zero});
    std::string loc;
    if (addr != 0) {
      loc = reinterpret_cast<const char*>(addr);
      winlib_call(13, {&addr});
    }
    // No "\" at all would leave an empty directory, and the files would go to the root.
    std::size_t bs = loc.rfind('\\');
    if (addr == 0 || bs == std::string::npos || bs == 0) {
      message_box(9489);
      return;
    }
    const std::string dir = loc.substr(0, bs);

    std::memset(&ws_chklist, 0, sizeof ws_chklist);
    int32_t index = -1;
    std::set<std::string> taken;  // file names of this call under dir (lower case)
    bool failed = false;
    const int32_t skipped = (skip != nullptr && *skip != 0) ? md_ctl.curpage : 0;

    for (int32_t page = 1; page <= 4 && !failed; ++page) {
      addr32 block = md_ctl.pages[page];
      if (block == 0 || page == skipped) continue;
      bool shared = false;
      for (int32_t q = 1; q < page; ++q) shared = shared || md_ctl.pages[q] == block;
      if (shared) continue;
      auto add = [&](const std::string& file, const std::string& home) {
        ++index;
        field(ws_chklist.ent[index].file, file);
        field(ws_chklist.ent[index].home, home);
      };
      const std::string tag = "p" + std::to_string(page);
      if (!md_exists(hdl(page, kSetSlot))) {
        const int32_t slot = real_slot(page);
        if (slot == 0) continue;
        const int32_t h = hdl(page, slot);
        const std::string name = model_name(h) + ".rvd";
        const std::string path =
            checked(dir, name, tag + "_s" + std::to_string(slot) + ".rvd", taken);
        add(path, home_path(h, name));
        if (needs_write(h, path) && !write_one(h, path)) failed = true;
        continue;
      }
      const int32_t set = hdl(page, kSetSlot);
      const std::string setname = model_name(set);
      std::string setdir;
      if (taken.count(setname) || sys_joinchecked(dir, setname, setdir) != 0)
        sys_joinchecked(dir, tag + "_set", setdir);
      taken.insert(setname);
      std::string setfile;
      if (sys_joinchecked(setdir, setname + ".rvo", setfile) != 0)
        sys_joinchecked(setdir, "set.rvo", setfile);
      add(setfile, home_path(set, setname + ".rvo"));
      std::string members[MD_USERSLOTS + 1];
      std::set<std::string> mtaken{"set"};
      bool any = needs_write_set(set, setfile);
      for (int32_t s = 1; s <= MD_USERSLOTS; ++s) {
        const int32_t h = hdl(page, s);
        if (!md_exists(h)) continue;
        members[s] = checked(setdir, model_name(h) + ".rvd",
                             std::string("s").append(std::to_string(s)).append(".rvd"), mtaken);
        any = any || needs_write_set(h, members[s]);
      }
      if (!any) continue;
      struct stat sb {};
      if (sys_stat(setdir.c_str(), sb) != 0 && sys_mkdirs(setdir.c_str(), 0700) != 0) {
        failed = true;
        break;
      }
      if (needs_write_set(set, setfile) && !write_one(set, setfile)) {
        failed = true;
        break;
      }
      for (int32_t s = 1; s <= MD_USERSLOTS && !failed; ++s) {
        const int32_t h = hdl(page, s);
        if (members[s].empty() || !md_exists(h)) continue;
        if (needs_write_set(h, members[s]) && !write_one(h, members[s])) failed = true;
      }
    }
    if (failed) {
      message_box(9490);
      std::memset(&ws_chklist.ent[index], 0, sizeof(WS_CHKENT));
      --index;
    }
    ws_chklist.count = index + 1;
    void* listaddr = ws_chklist.ent;
    int32_t a = 1, b = 1, req = 8, count = index + 1;
    winlib_call(9, {&a, &b, &req, &listaddr, &count});
  } catch (...) {
    // Memory ran out: nothing may leave an exported routine; the list stays as it was.
  }
}

extern "C" TAVRIN_API void asrecover(void) {
  try {
    rcv_status = rcv_message = 0;
    WS_CHKPT list{};
    get_checkpoint_data(reinterpret_cast<char*>(list.ent), &list.count);
    const int32_t n = list.count;
    if (n > 1) {
      int32_t on = 1;
      smultm(&on);
    }
    int32_t ids[16] = {};
    int32_t st = 0;
    for (int32_t i = 1; i <= n; ++i) {
      if (i >= 2) {
        if (i == 2) {
          const int32_t code = n == 2 ? 3 : n == 3 ? 5 : 6;
          wm_wdocmd(2, code, st);
          int32_t mode = 2, count = 0;
          qrycfg(&mode, &count, ids);
        }
        WMACTWDO(ids[i - 1], st);
        WMSETMLT(1, st);
        wm_rstview(ids[i - 2]);
      }
      int32_t multi = 0;
      qmultm(&multi);
      if (multi != 0) {
        int32_t mode = 1, slot = 0;
        clrwdo(&mode, &slot, &st);
      }
      const int32_t flags = mfmode() != 0 ? 17403 : 17339;
      st = 0;
      read_checkpoint(flags, 1, list.ent[i - 1].file, st);
      if (st == 0) {
        int32_t s2 = 0;
        mdlstp(&s2);
        char directory[260] = {}, model[21] = {};
        pth2nm(list.ent[i - 1].home, directory, model, &s2);
        int32_t h = md_curhdl();
        stpath(&h, directory);
        // The checkpoint is read under an empty name: the model takes back the name of its
        // home file, so that saving, putting and the file dialogs name that file again.
        char current[100] = {};
        if (s2 == 0 && model[0] != '\0' && gtcslt(&h, current) == 0 && current[0] == '\0')
          stcslt(&h, model);
      } else {
        rcv_status = st;
        int32_t severity = 0;
        dmmsg(&st, &severity);
        rcv_message = dm_msgrec.count > 0 ? dm_msgrec.numbers[0] : 0;
      }
    }
    int32_t code = 1;
    winlib_call(8, {&code});
    if (st != 0) {
      code = 5;
      winlib_call(8, {&code});
    }
  } catch (...) {
    // Nothing may leave an exported routine.
  }
}

extern "C" TAVRIN_API void get_recover_status(int32_t* status, int32_t* message) {
  if (status != nullptr) *status = rcv_status;
  if (message != nullptr) *message = rcv_message;
}
