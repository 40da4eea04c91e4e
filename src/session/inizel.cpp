/*
 * Brings the session up in three exported steps and takes it down in logoff. inizel1 prepares
 * language, identity, data management, key tables and messages; inizel2 opens graphics and input
 * and registers the tasks in those tables; inizel3 selects the first key, so they must run in that
 * order. Most steps pass their result through stage, which shows a text and ends the start-up at
 * the first failure. Identity, start directory and title are kept in ini_session.
 */
#include "session/inizel.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/blkall.h"
#include "base/ipcreg.h"
#include "base/sigproc.h"
#include "base/syserr.h"
#include "base/timer.h"
#include "calc/calc.h"
#include "datamgmt/dialogs/dmtask.h"
#include "datamgmt/dmca.h"
#include "display/screen/dparea.h"
#include "display/screen/dpchart.h"
#include "graphics/gica.h"
#include "graphics/giscreen.h"
#include "graphics/giwk.h"
#include "graphics/wm.h"
#include "model/colrtab.h"
#include "plot/pltcom.h"
#include "session/bd_session.h"
#include "session/evinit.h"
#include "session/evstate.h"
#include "session/fkbox.h"
#include "session/inisig.h"
#include "session/parseopt.h"
#include "session/popup.h"
#include "session/profgroups.h"
#include "session/profile.h"
#include "tasks/geometry/edtask.h"
#include "tasks/markup/wlmodes.h"
#include "tasks/markup/wlrecall.h"
#include "tasks/markup/wltask.h"
#include "tasks/view/vwtask.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/cvmap.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"
#include "winlib/winlib.h"

INI_SESSION ini_session;

namespace {

constexpr char kTitle[] = "TAVRIN drafting";

// Fills the whole field and writes no zero byte; longer text is cut. The 15 characters of kTitle
// leave 23 blanks in the 38-byte title.
void blankfield(char* field, std::size_t size, const char* text) {
  const std::size_t n = std::strlen(text);
  for (std::size_t i = 0; i < size; ++i) field[i] = i < n ? text[i] : ' ';
}

// The base of the session IPC key from the environment (ZLD_IPCKEY, decimal or 0x
// hexadecimal), from which each user's key is derived; a value that is not a whole 32-bit
// number is ignored.
void ipckey_from_env() {
  const char* v = std::getenv("ZLD_IPCKEY");
  if (v == nullptr || *v == '\0') return;
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so an old value would look like a failure.
  errno = 0;
  // Base 0 also reads a leading 0 as octal: 010 is 8.
  const long long k = std::strtoll(v, &end, 0);
  // The range covers signed and unsigned spellings, so -1 and 0xFFFFFFFF give the same key. Zero
  // counts as not set.
  if (errno != 0 || *end != '\0' || k == 0 || k < INT32_MIN || k > UINT32_MAX) return;
  sys_ipcsetkey(static_cast<int32_t>(static_cast<uint32_t>(k)));
}

// Returns true when st is 0. Otherwise the caller must return at once; status already holds the
// code, and earlier steps are not undone.
bool stage(int32_t st, const char* text, int32_t& status) {
  if (st == 0) return true;
  ini_failtext(text);
  status = st;
  return false;
}

}  // namespace

void ini_sessionstart() {
  blankfield(ini_session.startdir, sizeof ini_session.startdir, "");
  ini_session.user = 0;
  ini_session.group = 0;
  blankfield(ini_session.title, sizeof ini_session.title, "");
}

void ini_failtext(const char* text) {
  // The copy gives winlib_call writable text. Its length includes the terminator that std::string
  // keeps, so "abc" is passed as 4.
  std::string t(text);
  int32_t len = static_cast<int32_t>(t.size()) + 1;  // the zero byte is counted
  winlib_call(6, {t.data(), &len});
}

void ini_userid(const int32_t& mode, int32_t& group, int32_t& user) {
  if (mode == 0 || mode == 2) {
    // The system's ids are unsigned: kept as they are (never folded to an absolute value).
    const uid_t u = getuid();
    const gid_t g = getgid();
    ini_session.user = static_cast<uint32_t>(u);
    ini_session.group = static_cast<uint32_t>(g);
    // Ids above INT32_MAX come back negative here, while ini_session keeps the unsigned value:
    // 4294967294 is returned as -2.
    user = static_cast<int32_t>(static_cast<uint32_t>(u));
    group = static_cast<int32_t>(static_cast<uint32_t>(g));
    return;
  }
  if (user >= 0) ini_session.user = static_cast<uint32_t>(user);
  if (group >= 0) ini_session.group = static_cast<uint32_t>(group);
}

void ini_signals() {
  int32_t st = 0;
  // These are the three classes for which ini_sigfatal has a text.
  for (int32_t cls : {1, 3, 5}) sys_sessig(cls, 3, ini_sigfatal, st);
}

void ini_tasks(int32_t& status) {
  ev_popset(10003000, 29);
  // The seven arrays are parallel, one column per task: the first puts key 19 with label 3065,
  // prompt 3002 and ed_task in slot 19. Slot and key may differ: slot 34 carries key 22, and slot
  // 22 carries key 56.
  static constexpr int32_t slots[7] = {19, 23, 29, 34, 28, 32, 22};
  static constexpr int32_t keys[7] = {19, 23, 29, 22, 28, 32, 56};
  static constexpr int32_t labels[7] = {3065, 3073, 3070, 0, 0, 3074, 3101};
  static constexpr int32_t prompts[7] = {3002, 3008, 3021, 0, 0, 0, 3102};
  static constexpr int32_t flags[7] = {1, 1, 1, 1, 1, 1, 1};
  const FK_TASK routines[7] = {ed_task, dm_task, vw_task, nullptr, nullptr, nullptr, wl_task};
  int32_t st = 0;
  fk_regtask(1, 1, 7, slots, keys, labels, prompts, routines, flags, st);
  // The box the profile names, when it is registered; else box 1.
  fk_selbox(fkb_tab.startbox, st);
  if (st != 0) fk_selbox(1, st);
  // The caller sees only this result; st from the calls above is not passed on.
  fk_selset(1, status);
  ev_popshow(10003010);
  ev_popshow(10003011);
}

extern "C" TAVRIN_API void inizel1(int32_t* application, int32_t* status) {
  *status = 0;
  int32_t st = 0;
  cs_langinit(st);
  if (!stage(st, "Unable to initialize language environment.", *status)) return;
  pf_stddirs();
  char cwd[256];
  int32_t len = 0;
  if (sys_getcwd(cwd, sizeof cwd, len) == 0 && len > 0 && len <= 256) {
    // A path of exactly 256 characters gives up its last one to the zero byte.
    cwd[len < 256 ? len : 255] = '\0';
    blankfield(ini_session.startdir, sizeof ini_session.startdir, cwd);
  }
  int32_t g = 0, u = 0;
  // Mode 2 records the system's ids in ini_session; the returned g and u are not used further.
  ini_userid(2, g, u);
  dm_inienv(st);
  if (!stage(st, "Unable to initialize data management.", *status)) return;
  static constexpr int32_t kBits[4] = {1, 14, 0, 9};
  const int32_t a = *application;
  if (a >= 1 && a <= 4) {
    int32_t ast = 0;
    // Applications 1 to 4 map to bits 1, 14, 0 and 9, so application 2 sets bit 14. Other values
    // set none.
    ini_appword(0, kBits[a - 1], ast);
  }
  // Both tables must be initialised before box 1 is registered below.
  fkb_init();
  fk_init();
  blankfield(ini_session.title, sizeof ini_session.title, kTitle);
  fkb_register(1, 0, 0, 0, st);
  // The markup task's start-up: its display hook, so that a shown markup model is drawn
  // over the windows even while the task does not run. A failure leaves the task to
  // refuse its runs; the session starts all the same.
  int32_t wst = 0;
  wl_startup(wst);
  char dir[257];
  // startdir is blank-padded without a zero byte, so it is copied to a longer buffer, trimmed and
  // terminated.
  std::memcpy(dir, ini_session.startdir, 256);
  int32_t n = 256;
  while (n > 0 && dir[n - 1] == ' ') --n;
  dir[n] = '\0';
  ms_catinit(dir, st);
  if (!stage(st, "Unable to access message files.\nCheck access to MSGFILS for your locale.",
             *status))
    return;
  // The key base must be in place before the message queue is created.
  ipckey_from_env();
  sys_msgqcreate(1024, st);
  *status = 0;
}

extern "C" TAVRIN_API void inizel2(int32_t* mode, int32_t* status) {
  // Mode 1 does only the signals, profile and fraction settings; mode 2 does only the workstation
  // and graphics part; any other mode does both.
  const int32_t m = *mode;
  *status = 0;
  int32_t st = 0;
  if (m != 1) {
    gi_iniwk(st);
    if (!stage(st, "Unable to open workstation.\nCheck access to GPHIGS directory.", *status))
      return;
    *status = 0;
  }
  if (m != 2) {
    ini_signals();
    profrd();
    char frac[5];
    // fifden is a 4-byte field that need not end in a zero byte. It ends at a zero byte or
    // newline, and trailing blanks are dropped: "16  " gives 16, and a blank field gives 0.
    std::memcpy(frac, bd_draft.fifden, 4);
    frac[4] = '\0';
    int32_t flen = 0;
    while (flen < 4 && frac[flen] != '\0' && frac[flen] != '\n') ++flen;
    while (flen > 0 && frac[flen - 1] == ' ') --flen;
    int32_t count = 0;
    double value = 0.0;
    ini_parseopt(flen, frac, 1, count, &value);
    int32_t fif = bd_draft.fifword;
    setfif(&fif, &value);
    calc_setfifsym(bd_draft.footmark, bd_draft.inchmark, bd_draft.fifsep);
    *status = 0;
  }
  if (m == 1) return;
  GIINIT(1, st);
  if (!stage(st, "Unable to initialize Graphics Interface.", *status)) return;
  ms_areaids(st);
  if (!stage(st, "Unable to get structures.", *status)) return;
  DPINIT();
  gi_setscrn();
  gi_setdscl();
  ev_init(st);
  if (!stage(st, "Unable to initialize Event Handling.", *status)) return;
  dp_iniareas(st);
  if (!stage(st, "Unable to create viewports.", *status)) return;
  static constexpr int32_t kEnable[6] = {1, 1, 1, 1, 1, 1};
  inp_setup(kEnable, st);
  if (!stage(st, "Unable to initialize input devices.", *status)) return;
  gi_initxt(st);
  if (!stage(st, "Unable to initialize Command Bar.", *status)) return;
  ms_areainit(st);
  if (!stage(st, "Unable to initialize message/menu structures.", *status)) return;
  // The panel manager has nothing to set up here.
  ini_tasks(st);
  if (!stage(st, "Unable to initialize kernel function keys,", *status)) return;
  if (pf_colrmodel.ask == 1) {
    gi_initclr(st);
    if (!stage(st, "Unable to initialize color table.", *status)) return;
  } else {
    CP_NCOLR = colr_count();  // the built-in table's colours are the user colours
  }
  *status = 0;
}

extern "C" TAVRIN_API void inizel3(int32_t* status) {
  ev_state.state = 6;
  ev_state.keycode = 23;
  // Key 23 is the one ini_tasks registers with dm_task. Status is 1 without a current key set and
  // 2 when that set lacks the key.
  fk_selkey(23, *status);
}

extern "C" TAVRIN_API void logoff(void) {
  // The plot shut-down runs before the graphics library is closed. No result is tested, so a
  // failed IPC clean-up does not keep the later steps from running.
  pltcom_logoff();
  gi_clsph();
  UT_TIMEREC t{};
  ut_timer(3, t);
  int32_t st = 0;
  sys_ipcclean(st);
  sys_ipcdrop();
  cs_closecv(0, 0, st);
}
