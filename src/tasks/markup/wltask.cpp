// The markup task loop, its main panel and its edit panel.
#include "tasks/markup/wltask.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "base/fsops.h"
#include "datamgmt/dmmsg.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/io/mfwrite.h"
#include "tasks/markup/wlchange.h"
#include "tasks/markup/wldraw.h"
#include "tasks/markup/wlerase.h"
#include "tasks/markup/wlfind.h"
#include "tasks/markup/wlgroup.h"
#include "tasks/markup/wlinput.h"
#include "tasks/markup/wlmodel.h"
#include "tasks/markup/wlmodes.h"
#include "tasks/markup/wlpanel.h"
#include "tasks/markup/wlplace.h"
#include "tasks/markup/wlqueue.h"
#include "tavrin.h"
#include "ui/menuline.h"
#include "winlib/winlib.h"

namespace {

constexpr int32_t kMenuActions = 600017, kMenuDisplay = 600001, kMenuClose = 600002;
constexpr int32_t kMenuBack = 600003, kMenuTools = 600004, kMenuEnd = 600005;
constexpr int32_t kSaveKind = 161;
constexpr int32_t kNoFile = 527;       // the status of a model file that cannot be there
constexpr int32_t kNoFolder = 600083;  // the folder of the chosen path does not exist
constexpr int32_t kNameLen = 40, kPathLen = 256;
constexpr int32_t kStoredName = 90;  // a model's stored name with its terminator

// A text field cut at its trailing blanks (and at a zero byte).
std::string trimmed(const char* text, std::size_t width) {
  std::size_t n = strnlen(text, width);
  while (n > 0 && text[n - 1] == ' ') --n;
  return std::string(text, n);
}

// Fields 2 and 4 of the main panel while a markup model is loaded; gone when none is.
void main_fields() {
  if (wl_state.loaded != 0) {
    wl_field(2, kMenuDisplay, wl_opts.dispchoice);
    wl_field(4, kMenuClose, wl_opts.closechoice);
  } else {
    wl_panelmsg(2);
    wl_panelmsg(4);
  }
}

// A write status that is not 0 is shown, so that a refused or failed write is not taken
// for success.
void report(int32_t status) {
  if (status == 0) return;
  int32_t st = status, severity = 0;
  dmmsg(&st, &severity);
}

// True when the folder of a chosen path is not there (a path that is there but no folder
// is left to the write, which refuses it with its own message).
bool folder_missing(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos || slash == 0) return false;
  struct stat st {};
  return sys_stat(file.substr(0, slash).c_str(), st) != 0;
}

// The clean-up before a write leaves every shown element of the model in display state 1:
// the group's elements are shown highlighted again, as they stay while they are grouped.
void regroup() {
  int32_t pos = 0, st = 0;
  wl_groupitem(pos);
  if (pos <= 0) return;
  WL_ITEM* was = wl_queue.cur;
  wl_select(pos, st);
  if (st == 0) wl_qsetdisp(1, 2, st);
  wl_queue.cur = was;
}

void save_as(int32_t& value, int32_t& state) {
  int32_t h = 0;
  getmdl(&h);
  char dir[kPathLen + 1], name[kStoredName];
  std::memset(dir, ' ', kPathLen);
  std::memset(name, ' ', sizeof name);
  gtpath(&h, dir);
  gtcslt(&h, name);
  dir[kPathLen] = '\0';
  name[kNameLen] = '\0';  // the dialog's name field: 40 characters
  int32_t hwnd = 0, two = 2;
  uwndhnd(&two, &hwnd);
  char path[kPathLen + 1];
  std::memset(path, ' ', kPathLen);
  path[kPathLen] = '\0';
  int32_t code = kSaveKind, size = kPathLen - 1, spare = 0;
  state = 1;
  winlib_call(2, {&code, &hwnd, dir, name, &size, path, &spare, &state});
  if (state == 0) {
    int32_t one = 1, zero = 0;
    winlib_call(1, {&one});
    const std::string file = trimmed(path, kPathLen);
    // The write would make a missing folder on its way: a folder that is not there is
    // refused, and nothing is written.
    const bool missing = folder_missing(file);
    if (missing) {
      state = kNoFile;
    } else {
      int32_t flags = 0, handle = WL_MARKUP, mode = 1;
      wrmfil(&flags, &handle, &mode, file.c_str(), &state);
      regroup();
    }
    winlib_call(1, {&zero});
    if (missing)
      wl_msgline(3, kNoFolder);
    else
      report(state);
  }
  value = 1;
  wl_nameshow();
}

void save(int32_t& value, int32_t& state) {
  int32_t h = WL_MARKUP;
  char name[kStoredName], dir[kPathLen + 1];
  std::memset(name, ' ', sizeof name);
  std::memset(dir, ' ', kPathLen);
  gtcslt(&h, name);
  gtpath(&h, dir);
  name[kNameLen] = '\0';  // the 40-character name, cut at its trailing blanks below
  dir[kPathLen] = '\0';
  const std::string d = trimmed(dir, kPathLen);
  if (d.empty()) {
    // Never stored: save as, within the same choice.
    value = 4;
    save_as(value, state);
    return;
  }
  const std::string n = trimmed(name, kNameLen);
  ws_savemdl(0, WL_MARKUP, 1, d.c_str(), n.c_str(), state);
  regroup();
  report(state);
  value = 1;
}

// The group item's elements shown again, and the user's environment back.
void leave_markup() {
  int32_t pos = 0, st = 0;
  wl_groupitem(pos);
  if (pos > 0) {
    wl_select(pos, st);
    if (st == 0) wl_qsetdisp(1, 1, st);
  }
  wl_leavemode(3, st);
}

void edit_fields() {
  wl_field(1, kMenuBack, 1);
  wl_field(2, kMenuTools, wl_opts.tool);
  wl_field(4, kMenuEnd, 0);
}

}  // namespace

void wl_task() {
  int32_t st = 0, refusal = 0;
  wl_entermode(1, st);
  if (st != 0) refusal = 600077;
  if (refusal == 0) {
    int32_t kind = 0, ref[2] = {0, 0};
    getvdt(&kind, ref);
    if (kind == 1) refusal = 600088;
  }
  if (refusal == 0) {
    int32_t multi = 0;
    qmultm(&multi);
    if (multi != 0) refusal = 600094;
  }
  if (refusal == 0) {
    if (wl_state.phase == 0)
      wl_entermode(3, st);
    else if (wl_state.phase == 1)
      wl_entermode(4, st);
    if (st != 0) refusal = 600077;
  }
  int32_t cls = 0, o1 = 0, o2 = 0, o3 = 0, o4 = 0, state = 0;
  bool enter = true, entered = false;
  for (;;) {
    if (enter) {
      enter = false;
      if (refusal == 0) {
        wl_entermode(6, st);
        if (st != 0) refusal = 600077;
      }
      if (refusal != 0) {
        wl_msgline(2, 600001);
        wl_msgline(3, refusal);
        wl_input("00000100", cls, o1, o2, o3, o4);
        if (entered) leave_markup();
        wl_leavemode(1, st);
        return;
      }
      entered = true;
      state = 2;
      cls = 5;
      o3 = o4 = 0;
      if (wl_opts.action != 0) {
        o1 = kMenuActions;
        o2 = wl_opts.action;
      } else if (wl_opts.closechoice != 0) {
        o1 = kMenuClose;
        o2 = wl_opts.closechoice;
      } else {
        o1 = o2 = 0;
      }
    }
    bool done = false;
    switch (state) {
      case 2:
        if (cls == 5) {
          if (o1 == kMenuActions) {
            wl_opts.action = o2;
            wl_opts.closechoice = 0;
          } else if (o1 == kMenuClose) {
            wl_opts.closechoice = o2;
            wl_opts.action = 0;
          } else {
            wl_opts.action = wl_opts.closechoice = 0;
          }
          if (wl_state.loaded != 0 && o1 == kMenuActions && o2 == 3 && wl_opts.dispchoice == 2)
            wl_show(1);
          if (wl_opts.action != 5) {
            wl_field(1, kMenuActions, wl_opts.action);
            main_fields();
          }
        } else if (cls == 6) {
          if (o2 == 1) {
            leave_markup();
            wl_defaults(0, st);
            enter = true;
            continue;
          }
          done = true;
        }
        break;
      case 1:
        wl_opts.action = 1;
        wl_opts.closechoice = 0;
        o1 = kMenuActions;
        o2 = 1;
        wl_field(1, kMenuActions, 1);
        main_fields();
        break;
      case 3:
        wl_opts.action = 1;
        wl_opts.dispchoice = 1;
        wl_opts.closechoice = 0;
        wl_leavemode(5, st);
        wl_leavemode(3, st);
        enter = true;
        continue;
      default:
        break;
    }
    if (done) break;
    if (o1 == kMenuActions) {
      switch (o2) {
        case 1:
          wl_new(cls, o1, o2, o3, o4, state);
          break;
        case 2:
          wl_open(cls, o1, o2, o3, o4, state);
          if (o1 == kMenuActions && o2 == 2) o2 = 1;
          // The display and close fields belong to a loaded markup model: an open that
          // loaded the first one shows them now, not only at the next menu choice.
          main_fields();
          break;
        case 3:
          save(o2, state);
          break;
        case 4:
          save_as(o2, state);
          break;
        case 5:
          wl_edit(cls, o1, o2, o3, o4, state);
          break;
        default:
          break;
      }
      if (o1 == kMenuActions) mn_showsub(kMenuActions, o2);
    } else if (o1 == kMenuClose) {
      wl_closepanel(cls, o1, o2, o3, o4, state);
    } else {
      // No action is chosen: wait for one.
      wl_input("00011100", cls, o1, o2, o3, o4);
      state = 2;
    }
  }
  leave_markup();
  wl_leavemode(1, st);
}

void wl_closepanel(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4,
                   int32_t& state) {
  wl_msgline(2, 600010);
  wl_msgtext(4, 600062, 0, nullptr, 0);
  wl_input("00011100", cls, o1, o2, o3, o4);
  if (cls == 4) {
    int32_t st = 0;
    wl_close(st);
    if (st == 0) wl_opts.closechoice = 0;
    state = 3;
  } else {
    state = 2;
  }
}

void wl_edit(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state) {
  if (wl_opts.dispchoice == 2) wl_show(1);
  for (;;) {
    int32_t st = 0;
    wl_entermode(7, st);
    state = 2;
    cls = 5;
    o3 = o4 = 0;
    if (wl_opts.tool != 0) {
      o1 = kMenuTools;
      o2 = wl_opts.tool;
    } else {
      o1 = o2 = 0;
    }
    bool restart = false, end = false;
    while (!restart && !end) {
      if (state == 2 && cls == 5) {
        if (o1 == kMenuBack) {
          wl_opts.tool = 0;
        } else if (o1 == kMenuTools) {
          wl_opts.tool = o2;
        } else if (o1 == kMenuEnd) {
          state = 1;
          end = true;
          break;
        }
        if (wl_opts.tool == 0 || wl_opts.tool > 4) edit_fields();
      } else if (state == 2 && cls == 6) {
        end = true;
        break;
      } else if (state == 1) {
        wl_opts.tool = 0;
        o1 = o2 = 0;
        edit_fields();
      }
      if (o1 == kMenuBack) {
        restart = true;
      } else if (o1 == kMenuTools && o2 >= 1 && o2 <= 7) {
        const int32_t tool = o2;
        switch (tool) {
          case 1: wl_draw(cls, o1, o2, o3, o4, state); break;
          case 2: wl_change(cls, o1, o2, o3, o4, state); break;
          case 3: wl_find(cls, o1, o2, o3, o4, state); break;
          case 4: wl_grpedit(cls, o1, o2, o3, o4, state); break;
          case 5: wl_erase(cls, o1, o2, o3, o4, state); break;
          case 6: wl_move(cls, o1, o2, o3, o4, state); break;
          default: wl_copy(cls, o1, o2, o3, o4, state); break;
        }
        if (tool >= 5 && state == 1) end = true;
      } else if (o1 == 0 || o1 == kMenuTools) {
        wl_msgline(2, 600000);
        wl_input("00001100", cls, o1, o2, o3, o4);
        state = 2;
      } else {
        // A choice of another panel goes back to the main loop.
        state = 2;
        end = true;
      }
    }
    if (end) break;
  }
  int32_t st = 0;
  wl_leavemode(4, st);
}
