/*
 * Makes, orders, lays out and releases panel screen areas, where an area's number is its viewport
 * id. dp_areavpset takes an id from the viewport pool, enters it in areatb and appends it to
 * dp_arealist; dp_areavp undoes all of this. The list is both the drawing order and the test of
 * validity, so a layout or a move does nothing for an id that is not in it.
 */
#include "display/pending_pnarea.h"

#include <algorithm>

#include "display/pending_screen.h"
#include "graphics/bd_graphics.h"
#include "graphics/gica.h"
#include "graphics/giphigs.h"
#include "graphics/giview.h"
#include "graphics/vm.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"

std::vector<int32_t> dp_arealist;
std::vector<DP_AREALAY> dp_laylog;

void dp_pnareastart() {
  dp_arealist.clear();
  dp_laylog.clear();
}

bool dp_validarea(int32_t area) {
  return area > 0 && std::find(dp_arealist.begin(), dp_arealist.end(), area) != dp_arealist.end();
}

void dp_areavpset(const int32_t&, const int32_t&, const int32_t&, const int32_t&, int32_t& area,
                  int32_t& status) {
  int32_t vp = 0, st = 0;
  VMGTVP(1, 1, vp, st);
  if (st != 0 || vp <= 0) {
    status = 1;
    return;
  }
  // The view is entered in the screen-area table, so that posting finds its area.
  int32_t slot = 0;
  // The first slot with view 0 is taken, but the message and menu areas keep their numbers even
  // while their view is 0.
  for (int32_t k = 1; k <= AREATB_MAX && slot == 0; ++k)
    if (areatb.view[k - 1] == 0 && k != areatb.msgarea && k != areatb.mnuarea) slot = k;
  if (slot == 0) {
    int32_t st2 = 0;
    // With the table full, the viewport just made is undone: its queue record is freed and its id
    // returned. area is not written in this case.
    if (SLLQEL* r = SLLFINDRM(1, &vmca.vpq, vp)) gi_freep(r);
    VPIret(vp, st2);
    status = 1;
    return;
  }
  areatb.view[slot - 1] = vp;
  areatb.posted[slot - 1] = 0;
  areatb.narea = std::max(areatb.narea, slot);
  area = vp;
  dp_arealist.push_back(vp);
  status = 0;
}

void dp_areavp(const int32_t& area, int32_t& status) {
  auto it = std::find(dp_arealist.begin(), dp_arealist.end(), area);
  if (area <= 0 || it == dp_arealist.end()) {
    status = 1;
    return;
  }
  dp_arealist.erase(it);
  // narea is not lowered. The emptied slot has view 0, which dp_areaofview cannot match, and
  // dp_areavpset can use it again.
  if (const int32_t slot = dp_areaofview(area); slot > 0) {
    areatb.view[slot - 1] = 0;
    areatb.posted[slot - 1] = 0;
  }
  // The viewport record leaves the queue and its id goes back to the pool.
  int32_t st = 0;
  if (SLLQEL* r = SLLFINDRM(1, &vmca.vpq, area)) gi_freep(r);
  VPIret(area, st);
  status = 0;
}

void dp_areamove(int32_t mode, int32_t a, int32_t b) {
  auto ia = std::find(dp_arealist.begin(), dp_arealist.end(), a);
  if (ia == dp_arealist.end() || a == b) return;
  // Erasing shifts the list, so b is looked up only afterwards. From 5, 7, 9, moving 5 to 9 gives
  // 7, 9, 5 in mode 2 and 7, 5, 9 in another mode. If b is not listed, a goes to the end.
  dp_arealist.erase(ia);
  auto ib = std::find(dp_arealist.begin(), dp_arealist.end(), b);
  if (ib == dp_arealist.end()) {
    dp_arealist.push_back(a);
    return;
  }
  dp_arealist.insert(mode == 2 ? ib + 1 : ib, a);
}

void dp_arealay(const int32_t& mode, const int32_t& area, const float window[4],
                const float rect[4]) {
  if (mode != 2 || !dp_validarea(area)) return;
  DP_AREALAY l{
      area, {window[0], window[1], window[2], window[3]}, {rect[0], rect[1], rect[2], rect[3]}};
  // The layout is logged before its extents are checked, so one that sets no mapping appears here
  // too.
  dp_laylog.push_back(l);
  // A window or rectangle without extent gives no mapping.
  if (!(window[1] > window[0]) || !(window[3] > window[2]) || !(rect[1] > rect[0]) ||
      !(rect[3] > rect[2]))
    return;
  GiMx3 orient, map;
  gi_idmx3(orient);
  const float win[4] = {window[0], window[1], window[2], window[3]};
  const float vp[4] = {rect[0], rect[1], rect[2], rect[3]};
  int32_t err = 0;
  gi_pevmm(win, vp, err, map);
  if (err != 0) return;
  gi_setvwrep(phstat.wkid, area, orient, map, vp, 1, 0, 0, 0, 0, 1);
}

void dp_qtxtsz(const int32_t& kind, float& height, float& width, float& spacing) {
  // Another kind leaves the three outputs as the caller set them.
  if (kind != 1) return;
  height = msgarea.cellh;
  width = msgarea.cellw;
  spacing = msgarea.cellg;
}
