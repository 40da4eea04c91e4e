/*
 * Edits the markup group from picks, polygons and boxes. Each of them becomes a selection item,
 * which wl_grpapply combines with the group item according to wl_opts.grpkind while keeping the
 * highlight in step with membership. The queue calls act on the current item, so the order of the
 * wl_select calls decides which item is changed.
 */
#include "tasks/markup/wlgroup.h"

#include "tasks/markup/wlinput.h"
#include "tasks/markup/wlitems.h"
#include "tasks/markup/wlmodes.h"
#include "tasks/markup/wlpanel.h"
#include "tasks/markup/wlqueue.h"
#include "tasks/markup/wlselect.h"

namespace {

constexpr int32_t kMenuReset = 600013, kMenuKind = 600014, kMenuEnd = 600005;

void apply(int32_t selection) {
  int32_t st = 0;
  wl_grpapply(selection, st);
  if (st == 999) wl_msgline(3, 600071);
}

// The result of a region selection: 0 applied; 1 the input that ended it is to be handled;
// 2 nothing found (600074); else a failure (600071).
bool region_result(int32_t result, int32_t pos) {
  if (result == 0) {
    apply(pos);
  } else if (result == 2) {
    wl_msgline(3, 600074);
  } else if (result != 1) {
    wl_msgline(3, 600071);
  }
  return result == 1;
}

}  // namespace

void wl_grpapply(const int32_t& selection, int32_t& status) {
  int32_t group = 0, st = 0;
  wl_groupitem(group);
  // The selection is made current first so that its elements change their display state; only then
  // does the group become current for the set operation.
  wl_select(selection, status);
  if (status != 0) return;
  if (wl_opts.grpkind == 1) {
    wl_qsetdisp(1, 2, st);
    wl_select(group, status);
    if (status == 0) wl_qmerge(selection, status);
  } else if (wl_opts.grpkind == 2) {
    wl_qsetdisp(1, 1, st);
    wl_select(group, status);
    if (status == 0) wl_qremove(selection, status);
  } else {
    // Group members are highlighted (2) and others normal (1), so swapping states matches the
    // toggle: group {A, B} with selection {B, C} turns B to 1 and C to 2 and leaves {A, C}.
    wl_qflipdisp(st);
    wl_select(group, status);
    if (status == 0) wl_qtoggle(selection, status);
  }
}

void wl_grpall(int32_t& status) {
  // Fills the current item, so the caller must select the group first.
  wl_qaddall(status);
  if (status != 0) return;
  int32_t st = 0;
  wl_qsetdisp(1, 2, st);
}

void wl_grpedit(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state) {
  int32_t st = 0, group = 0;
  wl_enterpanel(7, st);
  wl_groupitem(group);
  wl_select(group, st);
  wl_field(1, kMenuReset, 1);
  wl_field(2, kMenuKind, wl_opts.grpkind);
  wl_field(4, kMenuEnd, 0);
  double c[4][2];
  for (;;) {
    wl_msgline(2, 600050);
    wl_input("11011100", cls, o1, o2, o3, o4);
    bool other = false;
    if (cls == 1) {
      const ELEM_REF e{o1, o2};
      if (wl_ismarkup(e)) {
        int32_t pos = 0;
        wl_picksel(e, pos, st);
        if (st == 0)
          apply(pos);
        else if (st == 999)
          wl_msgline(3, 600071);
      }
    } else if (cls == 2) {
      // The position is the polygon's first point.
      int32_t pos = 0, result = 0, pst = 0;
      // The selection reads further input into cls and o1 to o4; with result 1 the input that
      // ended it is handled below like one read here.
      wl_polysel(pos, cls, o1, o2, o3, o4, result, pst);
      other = region_result(result, pos);
    } else if (cls == 4) {
      wl_msgline(2, 600011);
      wl_input("01001100", cls, o1, o2, o3, o4);
      if (cls == 2) {
        int32_t pos = 0, result = 0, bst = 0;
        wl_boxsel(pos, c[0], c[1], c[2], c[3], cls, o1, o2, o3, o4, result, bst);
        other = region_result(result, pos);
      } else {
        other = true;
      }
    } else {
      other = true;
    }
    // A class 4 input that ended a selection only leads back to the prompt.
    if (!other || cls == 4) continue;
    if (cls == 5) {
      if (o1 == kMenuKind) {
        // wl_input deals with items below 4 itself through wl_choice, so its waits pass on only 4
        // (all) and above (none).
        if (o2 == 4) {
          wl_select(group, st);
          wl_grpall(st);
          if (st == 999) wl_msgline(3, 600071);
        } else if (o2 > 4) {
          wl_select(group, st);
          // The highlight is taken off while the item still lists its elements; after the clearing
          // they could not be reached through it.
          wl_qsetdisp(1, 1, st);
          wl_grpclear(st);
        }
        continue;
      }
      if (o1 == kMenuReset) {
        wl_opts.grpkind = 1;
        wl_field(2, kMenuKind, 1);
        continue;
      }
      state = o1 == kMenuEnd ? 1 : 2;
      break;
    }
    if (cls == 6) state = 2;
    break;
  }
  wl_panelmsg(4);
  wl_panelmsg(2);
}
