#include "tasks/markup/wlerase.h"

#include <cstring>

#include "tasks/markup/wlinput.h"
#include "tasks/markup/wlitems.h"
#include "tasks/markup/wlmodes.h"
#include "tasks/markup/wlpanel.h"
#include "tasks/markup/wlqueue.h"
#include "tasks/markup/wlselect.h"

namespace {

constexpr int32_t kMenuEnd = 600005;

// The tool's selection: the item whose elements are hidden and the item that keeps their
// display states (positions, 0 none).
struct Pending {
  int32_t sel = 0;
  int32_t saved = 0;
};

// Hides the selection at position sel after saving its display states. When the states
// cannot be saved nothing is hidden (600071): a reject could not show it again.
void hide(Pending& p, int32_t sel) {
  int32_t st = 0;
  p.sel = 0;
  p.saved = 0;
  wl_select(sel, st);
  wl_savedisp(p.saved, st);
  if (st != 0) {
    p.saved = 0;
    wl_msgline(3, 600071);
    return;
  }
  p.sel = sel;
  wl_select(sel, st);
  wl_qsetdisp(1, 0, st);
}

void release_saved(Pending& p) {
  int32_t st = 0;
  if (p.saved != 0) {
    wl_select(p.saved, st);
    wl_qfree(st);
  }
  p.saved = 0;
}

// Deletes the selection's elements and drops them from the group; the find tool forgets its
// element when it is among them.
void confirm(Pending& p) {
  int32_t st = 0;
  wl_select(p.sel, st);
  if (wl_opts.found[0] != 0 || wl_opts.found[1] != 0) {
    wl_qfind(wl_opts.found, st);
    if (st == 0) wl_opts.found[0] = wl_opts.found[1] = 0;
  }
  wl_qdelete(p.sel, st);
  release_saved(p);
  p.sel = 0;
}

// The rejected selection shown again as it was; the group keeps its entries.
void reject(Pending& p, int32_t group) {
  int32_t st = 0;
  if (p.sel != group) {
    wl_select(p.sel, st);
    wl_qfreeall(st);
  }
  if (p.saved != 0) wl_restdisp(p.saved, st);
  release_saved(p);
  p.sel = 0;
}

// A pick of a markup element into the pick item: its position, 0 when the pick is ignored or
// failed (600071 for a short memory).
int32_t pick_selection(int32_t o1, int32_t o2) {
  const ELEM_REF e{o1, o2};
  if (!wl_ismarkup(e)) return 0;
  int32_t pos = 0, st = 0;
  wl_picksel(e, pos, st);
  if (st == 0) return pos;
  if (st == 999) wl_msgline(3, 600071);
  return 0;
}

// A box from the last input's position: the pick item's position when it found elements,
// else 0 (600074 for none, 600071 for a failure); ended when another input ended the box,
// which the input words then hold.
int32_t box_selection(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4,
                      bool& ended) {
  double c[4][2];
  int32_t pos = 0, result = 0, bst = 0;
  wl_boxsel(pos, c[0], c[1], c[2], c[3], cls, o1, o2, o3, o4, result, bst);
  ended = result == 1;
  if (result == 0) return pos;
  if (result == 2) wl_msgline(3, 600074);
  if (result != 0 && result != 1 && result != 2) wl_msgline(3, 600071);
  return 0;
}

// A menu choice or a function key ends the tool: state 1 for the exit choice, else 2.
bool ends(int32_t cls, int32_t o1, int32_t& state) {
  state = cls == 5 && o1 == kMenuEnd ? 1 : 2;
  return true;
}

}  // namespace

void wl_erase(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state) {
  int32_t group = 0;
  wl_groupitem(group);
  wl_field(4, kMenuEnd, 0);
  Pending p;
  bool end = false;
  while (!end) {
    if (p.sel == 0) {
      // Choosing.
      wl_selwait(cls, o1, o2, o3, o4);
      int32_t chosen = 0;
      switch (cls) {
        case 1:
          chosen = pick_selection(o1, o2);
          break;
        case 2: {
          chosen = box_selection(cls, o1, o2, o3, o4, end);
          if (end) state = cls == 5 && o1 == kMenuEnd ? 1 : 2;
          break;
        }
        case 4:
          chosen = group;
          break;
        case 5:
        case 6:
          end = ends(cls, o1, state);
          break;
        default:
          break;
      }
      if (chosen != 0) hide(p, chosen);
      continue;
    }
    // Confirming.
    wl_msgline(2, 600046);
    wl_input("11011100", cls, o1, o2, o3, o4);
    if (cls == 4) {
      reject(p, group);
      continue;
    }
    confirm(p);
    switch (cls) {
      case 1: {
        const int32_t pos = pick_selection(o1, o2);
        if (pos != 0) hide(p, pos);
        break;
      }
      case 2: {
        const int32_t pos = box_selection(cls, o1, o2, o3, o4, end);
        if (pos != 0) hide(p, pos);
        if (end) state = 2;
        break;
      }
      case 5:
      case 6:
        end = ends(cls, o1, state);
        break;
      default:
        break;
    }
  }
  wl_panelmsg(4);
}
