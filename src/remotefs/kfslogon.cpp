#include "remotefs/kfslogon.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>

#include "base/fsops.h"
#include "base/instroot.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmremote.h"
#include "datamgmt/dmreq.h"
#include "graphics/wmlayout.h"
#include "remotefs/kfsinit.h"
#include "remotefs/kfssess.h"
#include "remotefs/kfstcp.h"
#include "remotefs/kfstext.h"
#include "remotefs/kfstxn.h"
#include "session/evinput.h"
#include "session/evreq.h"
#include "session/evstate.h"
#include "tavrin.h"
#include "ui/cvtext.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"
#include "ui/pndraw.h"
#include "ui/pnpanel.h"
#include "ui/pnrec.h"
#include "ui/text16.h"
#include "ui/txcopy.h"
#include "ui/txfmt.h"
#include "winlib/winlib.h"

KFS_LOGON kfs_logon;

namespace {

bool session_started = false;
RMDLG* session_dlg = nullptr;
int32_t fslist_panel = 0;

constexpr int32_t kListCols = 71;
constexpr int32_t kScrollList = 5000;

RMDLG& dlg() {
  return session_dlg != nullptr ? *session_dlg : rmdlg;
}

void clear_password() {
  // volatile stores: the clearing of a secret must not be optimised away.
  volatile char* p = kfs_logon.password;
  for (int32_t k = 0; k <= KFS_LOGONMAX; ++k) p[k] = '\0';
}

void show(int32_t number) {
  pcmsg(&number);
}

// Shows the pending messages, first then second, and clears them.
void show_pending(int32_t msgs[2]) {
  for (int32_t k = 0; k < 2; ++k) {
    if (msgs[k] != 0) show(msgs[k]);
    msgs[k] = 0;
  }
}

void clear_lines() {
  ms_clrline(2);
  ms_clrline(3);
}

void status_messages(int32_t status, int32_t msgs[2]) {
  int32_t severity = 0;
  rdmmsg(&status, msgs, &severity);
}

// A native text as 16-bit text (at most CV_MAXUNITS units, terminated).
void to16(const char* text, TEXT16* out) {
  out[0] = TX_END;
  int32_t st = 0;
  cs_nat2ucs(2, 0, text, out, st);
}

// A blank-padded text field of n characters (zero-terminated) from a text of at most n.
void padded(char* out, const char* text, int32_t n) {
  std::memset(out, ' ', static_cast<size_t>(n));
  out[n] = '\0';
  const size_t len = text != nullptr ? strnlen(text, static_cast<size_t>(n)) : 0;
  if (len > 0) std::memcpy(out, text, len);
}

void set_text(int32_t panel, int32_t widget, const char* text) {
  TEXT16 t[CV_MAXUNITS + 1];
  to16(text, t);
  int32_t n = 0;
  while (n < CV_MAXUNITS && !t[n].is_end()) ++n;
  int32_t st = 0;
  pn_settext(panel, widget, n, t, st);
}

void set_state(int32_t panel, int32_t widget, bool on) {
  int32_t st = 0;
  pn_setstate(panel, widget, on ? 1 : 0, st);
}

int32_t word_at(const FST_REC& e, size_t offset) {
  int32_t w = 0;
  std::memcpy(&w, reinterpret_cast<const unsigned char*>(&e) + offset, 4);
  return w;
}

// The on/off states of the server description items for the entry.
void show_states(int32_t panel, const FST_REC& e) {
  const int32_t level = e.srvlevel;
  for (int32_t k = 1; k <= 4; ++k) set_state(panel, 6000 + 10 * (k - 1), level == k);
  set_state(panel, 6040, level < 1 || level > 4);
  const bool one = level == 1;
  const int32_t option = word_at(e, 156), kind = word_at(e, 160), number = word_at(e, 164);
  set_state(panel, 7010, one && option == 0);
  set_state(panel, 7020, one && option != 0);
  for (int32_t k = 1; k <= 4; ++k) set_state(panel, 8010 + 10 * (k - 1), one && kind == k);
  const double units[] = {1.0, 1.0 / 12.0, 25.4, 2.54, 0.0254};
  int32_t match = -1;
  for (int32_t k = 0; k < 5 && match < 0; ++k)
    if (std::fabs(e.unitfactor - units[k]) <= 0.0001) match = k;
  for (int32_t k = 0; k < 5; ++k) set_state(panel, 10000 + 10 * k, one && match == k);
  const bool other = one && match < 0;
  set_state(panel, 10050, other);
  set_state(panel, 10100, other);
  int32_t st = 0;
  if (other) {
    TEXT16 t[CV_MAXUNITS + 1];
    tx_int2txt(e.unitfactor, t);
    int32_t n = 0;
    while (n < CV_MAXUNITS && !t[n].is_end()) ++n;
    pn_settext(panel, 10100, n, t, st);
  }
  const int32_t releases[] = {2010, 2100, 3300};
  for (int32_t k = 0; k < 3; ++k) set_state(panel, 9000 + 10 * k, one && e.hostrel == releases[k]);
  set_state(panel, 11000, one);
  set_state(panel, 11100, one);
  if (one) {
    TEXT16 t[CV_MAXUNITS + 1];
    tx_fmt2txt(number, t);
    int32_t n = 0;
    while (n < CV_MAXUNITS && !t[n].is_end()) ++n;
    pn_settext(panel, 11100, n, t, st);
  }
}

// The start-up script's directory: "c:" stands for the installation's PROFILE directory.
std::string script_dir(const char* dir) {
  const std::string d = dir != nullptr ? dir : "";
  if (d == "c:" || d == "C:") {
    char root[ROOT_AREA] = {};
    int32_t len = 0, st = 0;
    csqzel(root, &len, &st);
    if (st != 0) return "";
    return std::string(root, static_cast<size_t>(len)) + "/PROFILE";
  }
  return d;
}

// The effective user's login name (at most 24 characters).
std::string user_name() {
  const passwd* pw = getpwuid(geteuid());
  std::string n = pw != nullptr && pw->pw_name != nullptr ? pw->pw_name : "";
  if (n.size() > static_cast<size_t>(KFS_LOGONMAX)) n.resize(KFS_LOGONMAX);
  return n;
}

// True when the bypass marker under the installation root exists and is not empty.
bool bypass_marker() {
  char root[ROOT_AREA] = {};
  int32_t len = 0, st = 0;
  csqzel(root, &len, &st);
  if (st != 0) return false;
  const std::string path = std::string(root, static_cast<size_t>(len)) + "/DATATRAN/.bypass";
  int32_t size = 0, status = 0;
  sys_chkempty(path.c_str(), size, status);
  return status == 2;
}

void notify_logon() {
  int32_t code = 9;
  winlib_call(8, {&code});
}

}  // namespace

void kfs_logonstart() {
  std::memset(&kfs_logon, 0, sizeof kfs_logon);
  session_started = false;
  session_dlg = nullptr;
  fslist_panel = 0;
}

int32_t kfs_fslistpanel() {
  return fslist_panel;
}

void KfsOpenSession(RMDLG* dlgrec, const char* dir) {
  if (session_started) return;
  session_started = true;
  session_dlg = dlgrec;
  std::string path = script_dir(dir) + "/kfs.ini";
  struct stat st {};
  // A start-up script that is there but no regular file (a directory, a device, a pipe)
  // is not run.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) path.clear();
  KfsSetInitFile(path.c_str());
  KfsInit();
}

void KfsEchoCtl(const int32_t& mode) {
  wm_wlset(1, 1, 2, mode == 1 ? 0 : 1);
}

void KfsValidateAccess(const char* name, const char* login, const char* password, int32_t& status) {
  status = 0;
  if (dmca.initialised == 0) {
    status = DM_ST_NOINIT;
    return;
  }
  FST_REC e{};
  int32_t code = 4444;
  rdmqfs(&code, name, &e, &status);
  if (status != 0) return;
  char fs[KFS_KFSNAMEMAX + 1], lg[DM_WLOGIN + 1], pw[DM_WPASS + 1], grp[DM_WGROUP + 1],
      sgp[DM_WSUBGRP + 1];
  padded(fs, e.name, KFS_KFSNAMEMAX);
  padded(lg, login, DM_WLOGIN);
  padded(pw, password, DM_WPASS);
  padded(grp, "", DM_WGROUP);
  padded(sgp, "", DM_WSUBGRP);
  int32_t count = 0, list = 0, rc = 0;
  const int32_t txn = dm_rglreq(fs, lg, pw, grp, sgp, count, list, rc);
  if (list != 0) {
    int32_t zone = 0;
    rlvmem(&zone, list);
  }
  // The padded copy of the password is not kept.
  explicit_bzero(pw, sizeof pw);
  if (txn != 0) {
    status = 1006;
    dm_remerr("Validate system access", txn);
    return;
  }
  char version[8] = {};
  KfsVersion(fs, sizeof version, version);
  dm_srvident(e.name, KfsTrimRight(version));
  if (rc == 4 || rc == 535) {
    status = 1007;
    return;
  }
  KfsStrCopy(kfs_sessdef.fsname, e.name, KFS_FSNAMEMAX);
  KfsStrCopy(kfs_sessdef.login, login != nullptr ? login : "", KFS_LOGINMAX);
  KfsStrCopy(kfs_sessdef.password, password != nullptr ? password : "", KFS_LOGINMAX);
}

void KfsLogpassCb(EV_STATE& result, int32_t& panel, int32_t& widget, int32_t&, int32_t& status) {
  clear_lines();
  if (result.state == 5) {
    if (widget == 6100) kfs_logon.prompt = KFS_PROMPTLOGIN;
    if (widget == 6200) kfs_logon.prompt = KFS_PROMPTPASSWORD;
  } else if (result.state == 3 && (widget == 6100 || widget == 6200)) {
    char text[sizeof result.text + 1] = {};
    int32_t len = 0;
    ev_cvtstr(len, text);
    if (len < 0) len = 0;
    if (len > KFS_LOGONMAX) len = KFS_LOGONMAX;
    text[len] = '\0';
    kfs_logon.prompt = KFS_PROMPTGENERAL;
    if (widget == 6100) {
      KfsStrCopy(kfs_logon.login, text, KFS_LOGONMAX);
      set_text(panel, 6100, kfs_logon.login);
    } else {
      KfsStrCopy(kfs_logon.password, text, KFS_LOGONMAX);
      const std::string shown(static_cast<size_t>(len), 'X');
      set_text(panel, 6200, shown.c_str());
      KfsEchoCtl(2);
      // The password is now held in the log-on record alone: the input buffers that carried
      // it, and the result handed to this callback, are wiped.
      ev_wipekeyin();
      explicit_bzero(result.text, sizeof result.text);
      result.txtlen = 0;
    }
    explicit_bzero(text, sizeof text);
  }
  if (kfs_logon.prompt == KFS_PROMPTPASSWORD) {
    show(9322);
    KfsEchoCtl(1);
  } else if (kfs_logon.prompt == KFS_PROMPTLOGIN) {
    show(9321);
  } else {
    show(9323);
  }
  status = 0;
}

void KfsLogin(const FST_REC& entry, int32_t msgs[2]) {
  msgs[0] = msgs[1] = 0;
  bool validated = false;
  int32_t status = 0;
  if (entry.logon == 1 && entry.srvlevel < 4) {
    if (bypass_marker()) {
      const std::string login = user_name();
      char blanks[KFS_LOGONMAX + 1];
      padded(blanks, "", KFS_LOGONMAX);
      KfsValidateAccess(entry.name, login.c_str(), blanks, status);
      validated = status == 0;
      if (status != 0) status_messages(status, msgs);
    } else {
      statem(3);
      float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
      qrygeo(&x0, &x1, &y0, &y1);
      const float lowleft[2] = {x0, y0}, upright[2] = {x1, y1};
      int32_t panel = 0, st = 0;
      pn_open("logpass", lowleft, upright, KfsLogpassCb, panel, st);
      ms_remove(0);
      ms_prompt(9046, 0);
      for (bool done = false; !done;) {
        show_pending(msgs);
        show(9323);
        kfs_logon.prompt = KFS_PROMPTGENERAL;
        int32_t cls = 0;
        ms_keyprompt("00011010", 10, cls);
        clear_lines();
        if (cls == 4) {
          KfsValidateAccess(entry.name, kfs_logon.login, kfs_logon.password, status);
          if (status == 0) {
            done = validated = true;
            KfsEchoCtl(2);
          } else {
            status_messages(status, msgs);
          }
        } else if (cls == 5) {
          msgs[0] = 9324;
          msgs[1] = 0;
          done = true;
          KfsEchoCtl(2);
        }
      }
      // The typed password is not kept past the attempt; the session defaults hold it. The
      // input buffers are wiped too, whichever way the panel was left.
      clear_password();
      ev_wipekeyin();
      pn_delete(panel, st);
      statem(4);
    }
  } else {
    char blanks[KFS_LOGONMAX + 1];
    padded(blanks, "", KFS_LOGONMAX);
    KfsValidateAccess(entry.name, blanks, blanks, status);
    validated = status == 0;
    if (status != 0) status_messages(status, msgs);
  }
  if (dlg().panel != 0) set_text(dlg().panel, 1000, entry.name);
  if (validated) notify_logon();
}

void KfsFsListCb(EV_STATE& result, int32_t& panel, int32_t& widget, int32_t& row, int32_t& status) {
  if (result.state == 5 && widget == kScrollList) {
    int32_t st = 0;
    RMDLG& d = dlg();
    pn_hiitem(panel, kScrollList, d.fsindex, 0, st);
    d.fsindex = row;
    pn_hiitem(panel, kScrollList, d.fsindex, 1, st);
    FST_REC e{};
    rdm_fsget(d.fsindex, e, st);
    if (st == 0) {
      set_text(panel, 4100, e.name);
      char desc[sizeof e.description + 1];
      KfsStrCopy(desc, e.description, sizeof e.description);
      set_text(panel, 4200, desc);
      show_states(panel, e);
    }
  }
  clear_lines();
  show(9320);
  status = 0;
}

void KfsFsList(int32_t& status) {
  status = 0;
  FST_REC cur{};
  int32_t code = 4444, st = 0;
  rdmqfs(&code, "", &cur, &st);
  int32_t current = st == 0 ? 0 : 1;
  int32_t count = 0;
  rdm_fsload(2222, count, st);
  if (st != 0 || count < 0) count = 0;
  auto* rows = new TEXT16[static_cast<size_t>(count) * kListCols + 1];
  for (int32_t k = 0; k < count * kListCols; ++k) rows[k] = TX_BLANK;
  rows[count * kListCols] = TX_END;
  for (int32_t i = 1; i <= count; ++i) {
    FST_REC e{};
    rdm_fsget(i, e, st);
    if (st != 0) continue;
    TEXT16 t[CV_MAXUNITS + 1];
    TEXT16* line = rows + static_cast<ptrdiff_t>(i - 1) * kListCols;
    to16(e.name, t);
    int32_t n = 0;
    while (n < 12 && !t[n].is_end()) ++n;
    tx_put(t, 1, n, line);
    char desc[sizeof e.description + 1];
    KfsStrCopy(desc, e.description, sizeof e.description);
    to16(desc, t);
    n = 0;
    while (n < kListCols - 13 && !t[n].is_end()) ++n;
    tx_put(t, 14, n, line);
    if (current == 0 && std::strcmp(e.name, cur.name) == 0) current = i;
  }
  // A current file system that the table no longer holds: the first row.
  if (current == 0) current = 1;
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  qrygeo(&x0, &x1, &y0, &y1);
  RMDLG& d = dlg();
  pn_setvis(d.panel, 0, st);
  const float lowleft[2] = {x0, y0}, upright[2] = {x1, y1};
  int32_t panel = 0;
  pn_open("fslist", lowleft, upright, KfsFsListCb, panel, status);
  if (status != 0) {
    delete[] rows;
    return;
  }
  fslist_panel = panel;
  const float pos[2] = {5.0F, 5.0F}, size[2] = {80.0F, 25.0F};
  const int32_t steps[2] = {2, 1};
  pn_mkscroll(panel, kScrollList, pos, size, kListCols, count, count, rows, steps, 1, st);
  if (st != 0) delete[] rows;
  // The title line: the panel's own column headings.
  TEXT16 title[kListCols + 1];
  for (auto& u : title) u = TX_BLANK;
  title[kListCols] = TX_END;
  TEXT16 h[CV_MAXUNITS + 1];
  int32_t len = CV_MAXUNITS;
  h[0] = TX_END;
  pn_gettext(panel, 4500, len, h, st);
  if (st == 0) tx_put(h, 1, std::min(len, 12), title);
  len = CV_MAXUNITS;
  pn_gettext(panel, 4600, len, h, st);
  if (st == 0) tx_put(h, 14, std::min(len, 58), title);
  const int32_t widths[2] = {13, kListCols - 13};
  pn_setlist(panel, kScrollList, 2, widths, title, st);
  d.fsindex = current;
  EV_STATE ev{};
  ev.state = 5;
  int32_t w = kScrollList, r = current, s = 0;
  KfsFsListCb(ev, panel, w, r, s);
}

void KfsSelectFs(const char* fkswitch, int32_t& cls) {
  int32_t msgs[2] = {0, 0};
  char mask[9] = "00111000";
  mask[5] = fkswitch != nullptr && fkswitch[0] != '\0' ? fkswitch[0] : '0';
  for (bool done = false; !done;) {
    show_pending(msgs);
    show(9309);
    ms_keyprompt(mask, 10, cls);
    clear_lines();
    if (cls == 3) {
      char text[sizeof ev_state.text + 1] = {};
      int32_t len = 0;
      ev_cvtstr(len, text);
      FST_REC e{};
      int32_t code = 4444, st = 0;
      rdmqfs(&code, text, &e, &st);
      if (st == 0) {
        KfsLogin(e, msgs);
        if (msgs[0] == 0) done = true;
      } else {
        status_messages(st, msgs);
      }
    } else if (cls == 4) {
      statem(3);
      int32_t st = 0;
      KfsFsList(st);
      ms_remove(0);
      ms_prompt(9046, 0);
      do {
        show_pending(msgs);
        show(9320);
        ms_keyprompt("00011310", 10, cls);
        clear_lines();
        if (cls == 4) {
          FST_REC e{};
          rdm_fsget(dlg().fsindex, e, st);
          if (st != 0) {
            status_messages(st, msgs);
          } else {
            KfsLogin(e, msgs);
            if (msgs[0] == 0) done = true;
          }
        } else if (cls == 5) {
          break;
        } else {
          done = true;
        }
      } while (msgs[0] != 0);
      pn_delete(fslist_panel, st);
      fslist_panel = 0;
      pn_setvis(dlg().panel, 1, st);
      statem(4);
    } else {
      done = true;
    }
  }
  if (cls == 3) cls = 0;
}
