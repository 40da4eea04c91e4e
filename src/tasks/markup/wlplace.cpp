/*
 * Runs an interactive loop that takes a group of markup elements, shows a ghost of it and places
 * both by positions, counts and one-step undo. run_tool holds that loop for both tools, which
 * differ in the Tool record they hand it. A placement goes through wl_qplace, which works on the
 * current queue item, so the ghost item and the group item are selected in turn before it is
 * called. In a copy run, update pass 1 comes before a new placement and pass 0 discards the last
 * one. What the tool makes is noted in Made, and cleanup takes it away at the end.
 */
#include "tasks/markup/wlplace.h"

#include <cstring>
#include <vector>

#include "display/dpelem.h"
#include "graphics/gica.h"
#include "graphics/giecho.h"
#include "graphics/giphigs.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/delete.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "regen/elcopy.h"
#include "regen/elxform.h"
#include "session/evreq.h"
#include "tasks/edmsg.h"
#include "tasks/markup/wlinput.h"
#include "tasks/markup/wlitems.h"
#include "tasks/markup/wlmodes.h"
#include "tasks/markup/wlpanel.h"
#include "tasks/markup/wlpline.h"
#include "tasks/markup/wlqueue.h"
#include "tasks/markup/wlselect.h"
#include "tavrin.h"

namespace {

constexpr int32_t kMenuEnd = 600005, kMenuUndo = 600010;

ELEM_REF current_entry_elem() {
  int32_t words[2] = {0, 0}, st = 0;
  wl_qget(words, nullptr, st);
  ELEM_REF e{0, 0};
  if (st == 0) std::memcpy(&e, words, sizeof e);
  return e;
}

// The shown elements of the current item, in entry order.
std::vector<ELEM_REF> shown_elements() {
  std::vector<ELEM_REF> out;
  // The walk ends when wl_qnext runs off the list, so the item is left without a current entry.
  // Callers work on the returned references and need no queue position while they move elements.
  int32_t st = 0;
  wl_qseek(1, st);
  while (st == 0) {
    const ELEM_REF e = current_entry_elem();
    if (e.off != 0 && el_getdisp(e) > 0) out.push_back(e);
    wl_qnext(st);
  }
  return out;
}

void erase(const ELEM_REF& e) {
  wl_elerase(e);
}
void draw(const ELEM_REF& e) {
  wl_eldraw(e);
}

// A placement at the point with the view's cosine, sine and scale.
void placement_at(const double* view, const double* at, double* out) {
  out[0] = at[0];
  out[1] = at[1];
  out[2] = view[2];
  out[3] = view[3];
  out[4] = view[4];
}

void move_element(const ELEM_REF& e, const double* from, const double* to) {
  erase(e);
  pa_regenel(from, to, e);
  draw(e);
}

// Window coordinates of view 0 from world coordinates of the viewport's view.
void to_view0(int32_t viewport, float x, float y, float& ox, float& oy) {
  int32_t m0 = 0, m1 = 1, v = viewport, v0 = 0;
  // The outputs are preset with the inputs, so a conversion that writes nothing passes the point
  // on unchanged.
  float z = 0.0f, nx = x, ny = y, nz = 0.0f;
  cvtwc(&m0, &v, &x, &y, &z, &nx, &ny, &nz);
  float wx = nx, wy = ny, wz = nz;
  cvtwc(&m1, &v0, &nx, &ny, &nz, &wx, &wy, &wz);
  ox = wx;
  oy = wy;
}

// One tool: what differs between copy and move.
struct Tool {
  bool copy;
  int32_t first_prompt, repeat_prompt;
  int32_t* count;
};

void update_pass(int32_t mode) {
  int32_t m = mode;
  update(&m);
}

// A placement of the group: the count, the base, the step and where the group then stands,
// and the stage it was made in.
struct Placement {
  // p is kept as base + n * d: base (10, 0), d (5, 0) and n 3 give (25, 0), where the next
  // placement starts.
  int32_t n = 1;
  double base[2] = {0, 0}, d[2] = {0, 0}, p[2] = {0, 0};
  int32_t stage = 2;
};

// What the tool made and must take away at the end.
struct Made {
  // A zero offset or number means not made, so cleanup can run after a failure at any step.
  ELEM_REF outline{0, 0}, marker{0, 0};
  int32_t echo = 0, viewport = 0, ghost = 0, saved = 0;
  float ref[2] = {0, 0};
};

void cleanup(const Tool& t, Made& m) {
  int32_t st = 0;
  if (t.copy) update_pass(1);
  for (ELEM_REF* e : {&m.outline, &m.marker}) {
    if (e->off == 0) continue;
    erase(*e);
    el_delete(*e, st);
    *e = ELEM_REF{0, 0};
  }
  if (m.echo != 0) wl_dragend(m.viewport, m.ref, m.echo, st);
  m.echo = 0;
  // wl_qfree frees the current item, hence the select before it. Freeing the ghost does not shift
  // m.saved, because wl_qfree removes only unused items at the end of the queue.
  if (m.ghost != 0) {
    wl_select(m.ghost, st);
    wl_qfree(st);
  }
  if (m.saved != 0) {
    wl_restdisp(m.saved, st);
    wl_select(m.saved, st);
    wl_qfree(st);
  }
  m.ghost = m.saved = 0;
  wl_panelmsg(4);
}

// Works in three phases: choosing until group and marker stand, building the ghost item, then
// placing. A step that fails after the choice sets chosen back to 0, which starts the choice
// again. to_end marks an end by input and to_cleanup one by a failed step; both lead to cleanup at
// the bottom.
void run_tool(const Tool& t, int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4,
              int32_t& state) {
  state = 0;
  Made m;
  int32_t group = 0, st = 0;
  wl_groupitem(group);
  int32_t kind = 0, vref[2] = {0, 0};
  getvdt(&kind, vref);
  double view[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  el_viewplace2(ELEM_REF{vref[0], vref[1]}, view);
  int32_t field4 = kMenuEnd;
  wl_field(4, kMenuEnd, 0);
  // Choosing the group and building the ghost.
  int32_t chosen = 0;
  double ref[2] = {0, 0};
  bool to_end = false, to_cleanup = false;
  while (chosen == 0 && !to_end && !to_cleanup) {
    wl_selwait(cls, o1, o2, o3, o4);
    double outline[10];
    bool from_box = false;
    if (cls == 1) {
      const ELEM_REF e{o1, o2};
      if (!wl_ismarkup(e)) continue;
      ELEM_REF el{0, 0}, picked{0, 0};
      int32_t types[2] = {0, 0}, ptypes[2] = {0, 0};
      double at[3] = {0, 0, 0};
      ev_getpick(el, types, picked, ptypes, at);
      int32_t pos = 0;
      wl_picksel(e, pos, st);
      if (st != 0) {
        wl_msgline(3, 600071);
        continue;
      }
      chosen = pos;
      ref[0] = at[0];
      ref[1] = at[1];
    } else if (cls == 2) {
      double c[4][2];
      int32_t pos = 0, result = 0, bst = 0;
      wl_boxsel(pos, c[0], c[1], c[2], c[3], cls, o1, o2, o3, o4, result, bst);
      if (result == 1) {
        to_end = true;
        break;
      }
      if (result == 2 || result == 999) {
        wl_msgline(3, result == 2 ? 600074 : 600071);
        continue;
      }
      if (result != 0) {
        state = result;
        to_cleanup = true;
        break;
      }
      chosen = pos;
      ref[0] = c[2][0];
      ref[1] = c[2][1];
      const int32_t order[5] = {0, 1, 2, 3, 0};
      for (int32_t k = 0; k < 5; ++k) {
        outline[2 * k] = c[order[k]][0];
        outline[2 * k + 1] = c[order[k]][1];
      }
      from_box = true;
    } else if (cls == 4) {
      chosen = group;
    } else {
      to_end = true;
      break;
    }
    wl_select(chosen, st);
    if (!from_box) {
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      wl_qextent(x0, y0, x1, y1, st);
      const double box[10] = {x0, y0, x0, y1, x1, y1, x1, y0, x0, y0};
      std::memcpy(outline, box, sizeof box);
      if (cls == 4) {
        ref[0] = (x0 + x1) * 0.5;
        ref[1] = (y0 + y1) * 0.5;
      }
    }
    // The outline; one without width or height is refused, and the tool goes on with the
    // marker alone.
    wl_mkpline(5, outline, m.outline, st);
    if (st != 0 && st != 1) {
      m.outline = ELEM_REF{0, 0};
      wl_msgline(3, 600068);
      chosen = 0;
      continue;
    }
    if (st == 0) draw(m.outline);
    ed_marker(1, 1, ref, m.marker, st);
    if (st != 0) {
      m.marker = ELEM_REF{0, 0};
      // The next turn of the loop writes a new outline into m.outline, so this one must be deleted
      // here or its reference would be lost.
      if (m.outline.off != 0) {
        erase(m.outline);
        el_delete(m.outline, st);
        m.outline = ELEM_REF{0, 0};
      }
      wl_msgline(3, 600068);
      chosen = 0;
      continue;
    }
    if (cls == 4) {
      int32_t w = 0;
      WMQCURWD(w, st);
      WMQVPID(w, m.viewport, st);
    } else {
      ev_getval(m.viewport);
    }
    float fo[10];
    // The drag echo gets these points even when wl_mkpline refused them with status 1 and no
    // outline element exists.
    for (int32_t k = 0; k < 10; ++k) fo[k] = static_cast<float>(outline[k]);
    m.ref[0] = static_cast<float>(ref[0]);
    m.ref[1] = static_cast<float>(ref[1]);
    wl_dragstart(m.viewport, fo, m.ref, m.echo);
  }
  if (chosen != 0) {
    // The group: its display states saved, highlighted; the ghost item.
    wl_select(chosen, st);
    wl_savedisp(m.saved, st);
    if (st != 0) {
      m.saved = 0;
      state = st;
      to_cleanup = true;
    } else {
      wl_select(chosen, st);
      wl_qsetdisp(1, 2, st);
      // Two words per entry hold one element reference. wl_qadd does not make the new item
      // current, so the ghost is selected before the appends.
      wl_qadd(2, 0, m.ghost, st);
      if (st != 0) {
        m.ghost = 0;
        state = st;
        to_cleanup = true;
      } else {
        wl_select(m.ghost, st);
        for (const ELEM_REF& e : {m.marker, m.outline}) {
          if (e.off == 0) continue;
          int32_t w[2];
          std::memcpy(w, &e, sizeof w);
          wl_qappend(w, nullptr, st);
        }
      }
    }
  }
  // Placing: the ghost moves, the group is placed; a failed copy puts everything back where
  // the group stands.
  // The update pass of a copy deletes the task's temporary elements, the marker among them
  // (and the pass that discards copies deletes what was made after the last accepted state):
  // the marker is made again where the ghost stands and the ghost item takes it, so that no
  // reference to a deleted element (whose slot a copy may take) is kept.
  auto renew_marker = [&](const double* at) {
    int32_t mst = 0;
    m.marker = ELEM_REF{0, 0};
    ed_marker(1, 1, at, m.marker, mst);
    if (mst != 0) m.marker = ELEM_REF{0, 0};
    wl_select(m.ghost, mst);
    // Empties the ghost item but leaves it in use, so m.ghost stays a valid position for the
    // appends below.
    wl_qfreeall(mst);
    for (const ELEM_REF& e : {m.marker, m.outline}) {
      if (e.off == 0) continue;
      int32_t w[2];
      std::memcpy(w, &e, sizeof w);
      wl_qappend(w, nullptr, mst);
    }
  };
  Placement last;
  last.p[0] = ref[0];
  last.p[1] = ref[1];
  bool placed = false;
  // Moves the ghost, then moves or copies the group by the same n * d, and puts the undo line in
  // field 4. False is returned only for a failed copy; the callers then leave last, placed and
  // stage as they were.
  auto place = [&](Placement& pl) -> bool {
    int32_t gst = 0;
    wl_select(m.ghost, gst);
    wl_qplace(1, pl.n, pl.base, pl.d, view, gst);
    // The copy's update pass deletes the marker: its picture goes first.
    if (t.copy && m.marker.off != 0) erase(m.marker);
    wl_select(chosen, gst);
    wl_qplace(t.copy ? 2 : 1, pl.n, pl.base, pl.d, view, gst);
    if (t.copy && gst == -1) {
      int32_t r = 0;
      dp_elem(3, 1, ELEM_REF{0, 0}, r);
      update_pass(0);
      wl_msgline(3, 600068);
      // wl_qplace has already put the group back, so only the ghost must return: from p (25, 0),
      // three steps of (-5, 0) lead to the base (10, 0).
      const double back[2] = {-pl.d[0], -pl.d[1]};
      wl_select(m.ghost, gst);
      wl_qplace(1, pl.n, pl.p, back, view, gst);
      renew_marker(pl.base);
      return false;
    }
    if (t.copy) renew_marker(pl.p);
    field4 = kMenuUndo;
    wl_field(4, kMenuUndo, 0);
    return true;
  };
  // Stage 2 waits for the first position, measured from ref. Stage 3 adds placements measured from
  // last.p, where the group then stands.
  int32_t stage = 2;
  while (chosen != 0 && !to_end && !to_cleanup) {
    if (stage == 2) {
      wl_msgline(2, t.first_prompt);
      wl_input("01001100", cls, o1, o2, o3, o4);
      if (cls != 2) {
        to_end = true;
        break;
      }
      // Comes before the new copies are made, so that a later pass 0 discards those of this
      // placement and not earlier ones.
      if (t.copy) update_pass(1);
      Placement pl;
      pl.stage = 2;
      pl.base[0] = ref[0];
      pl.base[1] = ref[1];
      ev_getpos(pl.p);
      pl.d[0] = pl.p[0] - pl.base[0];
      pl.d[1] = pl.p[1] - pl.base[1];
      if (place(pl)) {
        last = pl;
        placed = true;
        stage = 3;
      }
      continue;
    }
    wl_msgnum(2, t.repeat_prompt, 1, t.count);
    wl_input("01111100", cls, o1, o2, o3, o4);
    if (cls == 2 || cls == 3 || cls == 4) {
      // Starting from last carries over its step d, which the count inputs reuse. After a first
      // step from (0, 0) to (4, 0), a keyed 3 gives base (4, 0) and p (16, 0); a copy run then
      // leaves copies at x 4, 8 and 12.
      Placement pl = last;
      pl.stage = 3;
      if (cls == 3) {
        int32_t k = 0, v = 0;
        ev_getstr(1, k, v);
        if (k != 1 || v < 1) {
          wl_msgline(3, 600073);
          continue;
        }
        *t.count = v;
        wl_msgnum(2, t.repeat_prompt, 1, t.count);
        pl.n = v;
      } else if (cls == 4) {
        pl.n = *t.count;
      }
      if (t.copy) update_pass(1);
      pl.base[0] = last.p[0];
      pl.base[1] = last.p[1];
      if (cls == 2) {
        double p[2];
        ev_getpos(p);
        pl.d[0] = p[0] - pl.base[0];
        pl.d[1] = p[1] - pl.base[1];
        pl.n = 1;
      }
      pl.p[0] = pl.base[0] + pl.n * pl.d[0];
      pl.p[1] = pl.base[1] + pl.n * pl.d[1];
      if (place(pl)) {
        last = pl;
        placed = true;
      }
      continue;
    }
    if (cls == 5 && o1 == kMenuUndo && field4 == kMenuUndo && placed) {
      // The last placement undone: its copies discarded, the ghost and the group back.
      if (t.copy) {
        int32_t r = 0;
        dp_elem(3, 1, ELEM_REF{0, 0}, r);
        update_pass(0);
      }
      // Going back n times by -d from last.p ends on last.base. The group needs this in a copy run
      // too, because its own elements went to the far end and the copies stayed behind.
      const double back[2] = {-last.d[0], -last.d[1]};
      wl_select(m.ghost, st);
      wl_qplace(1, last.n, last.p, back, view, st);
      wl_select(chosen, st);
      wl_qplace(1, last.n, last.p, back, view, st);
      if (t.copy) renew_marker(last.base);
      // An undone first placement returns to stage 2 and is measured from ref again; an undone
      // repeat stays in stage 3 and keeps d for further repeats.
      stage = last.stage;
      if (stage == 2) {
        ref[0] = last.base[0];
        ref[1] = last.base[1];
      }
      last.p[0] = last.base[0];
      last.p[1] = last.base[1];
      placed = false;
      field4 = kMenuEnd;
      wl_field(4, kMenuEnd, 0);
      continue;
    }
    to_end = true;
  }
  if (to_end) {
    // An undo choice was handled above while placed was true, so a choice equal to field4 is the
    // end line here.
    if (cls == 5) state = o1 == field4 ? 1 : 2;
    if (cls == 6) state = 2;
  }
  m.ref[0] = static_cast<float>(last.p[0]);
  m.ref[1] = static_cast<float>(last.p[1]);
  cleanup(t, m);
}

}  // namespace

void wl_qplace(const int32_t& mode, const int32_t& n, const double* base, const double* d,
               const double* placement, int32_t& status) {
  wl_qcheck(status);
  if (status != 0) return;
  if (mode != 1 && mode != 2) return;
  if (mode == 2) update_pass(2);
  double from[5], to[5];
  placement_at(placement, base, from);
  const std::vector<ELEM_REF> els = shown_elements();
  if (mode == 1) {
    const double at[2] = {base[0] + n * d[0], base[1] + n * d[1]};
    placement_at(placement, at, to);
    for (const ELEM_REF& e : els) move_element(e, from, to);
    status = 0;
    return;
  }
  // Filled only in the last round, k equal to n. If a copy fails in that round, to is still the
  // placement these elements were moved to, so regenerating from to back to from restores them; an
  // earlier failure finds the list empty.
  std::vector<ELEM_REF> moved;
  // Rounds before the last put the new copy at base + k * d and leave the element at base. The
  // last round leaves its copy at base and moves the element itself. With base x 10, step 5 and n
  // 3, copies stand at 15, 20 and 10, and the element ends at 25.
  for (int32_t k = 1; k <= n; ++k) {
    const double at[2] = {base[0] + k * d[0], base[1] + k * d[1]};
    placement_at(placement, at, to);
    for (const ELEM_REF& e : els) {
      int32_t owner = 0, st = 0;
      ELEM_REF copy{0, 0};
      el_copyrec3(e, owner, copy, st);
      if (st != 0 || copy.off == 0) {
        // The elements this call moved go back to the from-placement.
        for (const ELEM_REF& b : moved) move_element(b, to, from);
        status = -1;
        return;
      }
      erase(e);
      if (k == n) {
        pa_regenel(from, to, e);
        moved.push_back(e);
      } else {
        pa_regenel(from, to, copy);
      }
      el_setattrs_tree(1, copy);
      draw(copy);
      draw(e);
    }
  }
  status = 0;
}

void wl_dragstart(const int32_t& viewport, const float* outline, const float* ref,
                  int32_t& structure) {
  structure = 0;
  if (!wm_ready()) return;
  int32_t id = 0, st = 0;
  VIDget(id, st);
  // structure is still 0 on these early returns, which wl_dragend takes as nothing to end.
  if (st != 0 || id == 0) return;
  gi_opnst(id);
  gi_pemst(id);
  gi_psln(1);
  gi_psplci(wmca.defpal != nullptr ? wmca.defpal->colr[16] : 1);
  float x[5], y[5];
  for (int32_t k = 0; k < 5; ++k)
    to_view0(viewport, outline[2 * k], outline[2 * k + 1], x[k], y[k]);
  gi_ppl(5, x, y);
  gi_clsst();
  float anchor[3] = {0, 0, 0};
  to_view0(viewport, ref[0], ref[1], anchor[0], anchor[1]);
  gi_pxpostv(gica.wkid, 0, id, 0.0f);
  const float box[3] = {0, 0, 0};
  gi_inpecho(3, 8, 0, box, 0, anchor);
  structure = id;
}

void wl_dragend(const int32_t& viewport, const float* ref, const int32_t& structure,
                int32_t& status) {
  (void)viewport;
  status = 0;
  if (structure == 0) return;
  // The id is given back last: once returned it can be handed out again, so its structure must be
  // gone by then.
  gi_pxupostv(gica.wkid, 0, structure);
  gi_pdst(structure);
  int32_t st = 0;
  VIDret(structure, st);
  const float box[3] = {0, 0, 0}, anchor[3] = {ref[0], ref[1], 0};
  gi_inpecho(2, 1, 0, box, 0, anchor);
}

// The inverted start box lets the first element set both ends. An item that has entries but none
// shown also keeps it, with status 0.
void wl_qextent(double& xmin, double& ymin, double& xmax, double& ymax, int32_t& status) {
  xmin = ymin = 1e10;
  xmax = ymax = -1e10;
  wl_qcheck(status);
  if (status != 0) return;
  for (const ELEM_REF& e : shown_elements()) wm_elmext(e, xmin, ymin, xmax, ymax);
  status = 0;
}

void wl_copy(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state) {
  const Tool t{true, 600053, 600054, &wl_opts.copycount};
  run_tool(t, cls, o1, o2, o3, o4, state);
}

void wl_move(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state) {
  const Tool t{false, 600051, 600052, &wl_opts.movecount};
  run_tool(t, cls, o1, o2, o3, o4, state);
}
