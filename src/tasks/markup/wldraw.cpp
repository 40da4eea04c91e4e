/*
 * Runs the draw panel: a loop that starts the shape chosen on the menu, takes back the input that
 * ended it and either starts the next shape or leaves. The five input words and state are shared
 * by the loop and all shape tools, and state 2 means that the words hold an input still to be
 * handled. The note tool also lives here; it alternates between waiting for a position and waiting
 * for a key-in, which wl_keytext converts and wl_mktext turns into a text element.
 */
#include "tasks/markup/wldraw.h"

#include <cstring>

#include "datatran/common/dtcom.h"
#include "display/screen/dpchart.h"
#include "display/screen/dpcpanel.h"
#include "display/dpelem.h"
#include "model/attr.h"
#include "model/delete.h"
#include "modelfile/symbols/mfsymhelp.h"
#include "modelfile/text/mftxcodes.h"
#include "session/evreq.h"
#include "session/evstate.h"
#include "tasks/edmsg.h"
#include "tasks/markup/wlarrow.h"
#include "tasks/markup/wlinput.h"
#include "tasks/markup/wlmodes.h"
#include "tasks/markup/wlpanel.h"
#include "tasks/markup/wlshape.h"
#include "ui/cstab.h"
#include "ui/cvtext.h"
#include "ui/txcopy.h"

namespace {

constexpr int32_t kMenuNote = 600006, kMenuShapes = 600007, kMenuEnd = 600005;
constexpr int32_t kPopCbar = 10600002, kPopStyle = 10600003, kPopLarge = 10600004,
                  kPopSmall = 10600005;

float word_float(int32_t w) {
  float f = 0.0f;
  std::memcpy(&f, &w, sizeof f);
  return f;
}

void draw_fields() {
  wl_field(1, kMenuNote, 1);
  wl_field(2, kMenuShapes, wl_opts.shape);
  wl_field(4, kMenuEnd, 0);
}

// The text size in slot 4: SMALL, LARGE or the current height.
void show_size() {
  // The small switch is tested first, so it decides when both are on.
  if (wl_opts.smallsel == 1) {
    wl_msgtext(4, 600031, 1, "SMALL", 5);
  } else if (wl_opts.largesel == 1) {
    wl_msgtext(4, 600031, 1, "LARGE", 5);
  } else {
    int32_t blk[DT_PARMWORDS];
    dt_parmblk(2, blk);
    const double h = static_cast<double>(word_float(blk[0]));
    wl_msgreal(4, 600031, 1, &h);
  }
}

}  // namespace

void wl_colbar(const int32_t& k) {
  // An extended bar is closed whichever way the call goes, before the group is rebuilt or the bar
  // removed.
  if (wl_set.cbar.extended == 1) wl_closecbar();
  int32_t st = 0;
  if (k == 1) {
    if (wl_set.cbar.shown == 1) {
      // Colour 0 is meant for the rebuild alone; the task's colour has to be set again straight
      // after it, or later work would go on with 0.
      at_setcolor(0);
      dp_rbldgrp1(1, st);
      at_setcolor(wl_set.colour);
    }
    wl_togcode(kPopCbar, wl_opts.cbarswitch);
  } else {
    if (wl_set.cbar.shown == 1) dp_rbldgrp1(2, st);
    wl_paneldel(kPopCbar);
  }
}

void wl_draw(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state) {
  int32_t st = 0;
  wl_entermode(7, st);
  wl_colbar(1);
  bool restart = true;
  for (;;) {
    if (restart) {
      restart = false;
      // Opening the panel is played as a menu choice of the shape used last, so it runs through
      // the same branch as a real choice.
      state = 2;
      cls = 5;
      o1 = kMenuShapes;
      o2 = wl_opts.shape;
      o3 = o4 = 0;
    }
    if (state == 2) {
      if (cls == 5) {
        if (o1 == kMenuEnd) {
          state = 1;
          break;
        }
        // A choice of the note entry is stored as shape 5 and then restarts the loop, which comes
        // round as shapes entry 5 and runs wl_note.
        if (o1 == kMenuNote) wl_opts.shape = 5;
        if (o1 == kMenuShapes) wl_opts.shape = o2;
        draw_fields();
      } else if (cls == 6) {
        break;
      }
    }
    if (o1 == kMenuNote) {
      restart = true;
      continue;
    }
    if (o1 == kMenuShapes && o2 >= 1 && o2 <= 6) {
      switch (o2) {
        case 1: wl_box(cls, o1, o2, o3, o4, state); break;
        case 2: wl_circle(cls, o1, o2, o3, o4, state); break;
        case 3: wl_ellipse(cls, o1, o2, o3, o4, state); break;
        case 4: wl_polygon(cls, o1, o2, o3, o4, state); break;
        case 5: wl_note(cls, o1, o2, o3, o4, state); break;
        default: wl_arrow(cls, o1, o2, o3, o4, state); break;
      }
      continue;
    }
    if (cls == 5 && o1 != kMenuShapes) {
      // A choice of another panel ends the draw panel; the edit panel takes it.
      state = 2;
      break;
    }
    // No shape to run: wait for a choice.
    wl_input("00001100", cls, o1, o2, o3, o4);
    state = 2;
  }
  wl_panelmsg(0);
  wl_colbar(0);
  wl_leavemode(4, st);
}

void wl_keytext(int32_t& length, TEXT16* text, int32_t& n) {
  length = n = 0;
  text[0] = TX_END;
  if (ev_state.state != 3) return;
  // Only the key-in's own length is read: at most MF_TXTCODESMAX units.
  TEXT16 units[MF_TXTCODESMAX + 1];
  if (ev_state.txtcset == CS_UCS2) {
    int32_t k = 0;
    const int32_t bytes = ev_state.txtlen < 0 ? 0 : ev_state.txtlen;
    // Takes whole byte pairs within three limits: the units array, the key-in's length and the
    // session buffer. With a length of 5 bytes units 0 and 1 are read, and the odd fifth byte is
    // dropped because 2 * 2 + 1 is not below 5.
    for (; k < MF_TXTCODESMAX && 2 * k + 1 < bytes && 2 * k + 1 < static_cast<int32_t>(sizeof ev_state.text); ++k)
      units[k] = TEXT16{static_cast<uint8_t>(ev_state.text[2 * k]),
                        static_cast<uint8_t>(ev_state.text[2 * k + 1])};
    units[k] = TX_END;
    // A 0 unit inside the key-in ends the text.
  } else {
    char native[MF_TXTCODESMAX + 1];
    int32_t len = 0;
    ev_getkeytext(len, native, MF_TXTCODESMAX);
    native[len] = '\0';
    int32_t st = 0;
    cs_nat2ucsn(3, langwords.native, native, units, MF_TXTCODESMAX, st);
    // Status 4 is accepted like 0; after another status the text stays empty, as set at the start.
    if (st != 0 && st != 4) return;
  }
  int32_t st = 0;
  mf_txtcodes(3, 0, units, length, text, st);
  // The conversion may have written part of the text, so length and text are emptied again; n is
  // still 0 from the start.
  if (st != 0) {
    length = 0;
    text[0] = TX_END;
    return;
  }
  tx_len(text, n);
}

void wl_mktext(const int32_t& mode, const int32_t* types, const double* position,
               const int32_t* block, const int32_t& length, const TEXT16* text, ELEM_REF& element,
               int32_t& status) {
  mf_setstep(mode, types, position, block, length, text, element, status);
}

void wl_note(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state) {
  state = 0;
  bool placed = false, marker_shown = false;
  ELEM_REF note{0, 0}, marker{0, 0};
  double pos[2] = {0.0, 0.0};
  wl_togcode(kPopSmall, wl_opts.smallsel);
  wl_togcode(kPopLarge, wl_opts.largesel);
  wl_togcode(kPopStyle, wl_opts.styleswitch);
  show_size();
  int32_t st = 0;
  for (;;) {
    // The position wait.
    if (placed) {
      wl_msgline(2, 600024);
      wl_input("01111100", cls, o1, o2, o3, o4);
    } else {
      wl_msgline(2, 600022);
      wl_input("01101100", cls, o1, o2, o3, o4);
    }
    if (cls == 5 || cls == 6) break;
    if (cls == 3) {
      int32_t handled = 0;
      wl_sizechoice(cls, o1, o2, o3, o4, handled);
      continue;
    }
    if (cls == 4) {
      if (marker_shown) {
        ed_marker(3, 2, pos, marker, st);
        marker_shown = false;
      }
      // Only the latest note can be taken back. It is taken off the screen while it still exists,
      // and deleted after that.
      if (placed) {
        int32_t r = 0;
        dp_elem(5, 1, note, r);
        el_delete(note, st);
        note = ELEM_REF{0, 0};
      }
      placed = false;
      continue;
    }
    if (cls != 2) continue;
    ev_getpos(pos);
    // The marker is created by the first position and moved by later ones, so there is one marker
    // however often the position changes.
    ed_marker(marker_shown ? 2 : 1, 2, pos, marker, st);
    marker_shown = true;
    // The text wait.
    bool end = false;
    // Repeats only for an empty key-in, which keeps the position. A made note, a failed one or
    // another input class leads back to the position wait, and a menu choice or function key ends
    // the tool.
    for (;;) {
      wl_msgline(2, 600023);
      wl_input("00401100", cls, o1, o2, o3, o4);
      wl_prmtlines(3);
      if (cls == 5 || cls == 6) {
        end = true;
        break;
      }
      if (cls != 3) break;
      TEXT16 text[MF_TXTCODESMAX + 1];
      int32_t length = 0, n = 0;
      wl_keytext(length, text, n);
      if (n == 0) {
        wl_msgline(3, 600073);
        continue;
      }
      static constexpr int32_t kTypes[2] = {1002, 0};
      ELEM_REF made{0, 0};
      wl_mktext(2, kTypes, pos, nullptr, length, text, made, st);
      if (st != 0 || made.off == 0) {
        // Nothing was made: the last note and the marker stay as they were.
        wl_msgline(3, 600071);
        break;
      }
      ed_marker(3, 2, pos, marker, st);
      marker_shown = false;
      int32_t r = 0;
      dp_elem(5, 0, made, r);
      // The note before this one is no longer referred to here and stays in the model for good as
      // far as the second button goes.
      note = made;
      placed = true;
      break;
    }
    if (end) break;
  }
  state = 2;
  // A position given without a finished text still has its marker on the screen, so it is removed
  // here.
  if (marker_shown) ed_marker(3, 2, pos, marker, st);
  wl_prmtlines(4);
  wl_paneldel(kPopStyle);
  wl_paneldel(kPopLarge);
  wl_paneldel(kPopSmall);
}
