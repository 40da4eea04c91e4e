#include "ui/menuline.h"

#include <cstring>

#include "display/screen/dparea.h"
#include "graphics/giphigs.h"
#include "phigs/phigs.h"
#include "session/evreq.h"
#include "tavrin.h"
#include "ui/cvtext.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"

namespace {

TEXT16* zone_row(int32_t z) {
  return ms_row(7 + z);
}

bool valid_zone(int32_t z) {
  return z >= 1 && z <= MN_ZONES;
}

// Units of zone z's menu written into the menu line from its first column: cut at the
// line width.
int32_t shown_units(int32_t z) {
  const int32_t first = msgarea.zfirst[z - 1];
  if (first < 1 || first > ms_cols()) return 0;
  int32_t n = msgarea.zwidth[z - 1];
  if (n > MS_COLS) n = MS_COLS;
  if (n > ms_cols() - first + 1) n = ms_cols() - first + 1;
  return n < 0 ? 0 : n;
}

// Sets the element pointer of the open menu-line structure to label z; false when the
// label is not there.
bool seek_label(int32_t z) {
  gi_psep(0);
  gi_pseplb(z);
  int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
  gi_pqcets(err, type, il, rl, sl);
  return err == 0 && type == PHIGS_EL_LABEL;
}

// Deletes the underlines after label z and draws one for each flagged item.
void redraw_underlines(int32_t z) {
  gi_opnst(msgarea.strids[1]);
  if (seek_label(z)) {
    int32_t ep = 0, err = 0;
    gi_pqep(err, ep);
    for (;;) {
      gi_posep(1);
      int32_t ep2 = 0, type = 0, il = 0, rl = 0, sl = 0;
      gi_pqep(err, ep2);
      if (ep2 == ep) break;  // the end of the structure
      gi_pqcets(err, type, il, rl, sl);
      if (type != PHIGS_EL_POLYLINE) {
        gi_psep(ep);
        break;
      }
      gi_pdel();
    }
    for (int32_t i = 1; i <= MN_ITEMS; ++i)
      if (msgarea.zflag[z - 1][i - 1] == 1)
        mn_lineshow(msgarea.zstart[z - 1][i - 1], msgarea.zend[z - 1][i - 1], msgarea.base[4]);
  }
  gi_clsst();
}

void clear_zone(int32_t z) {
  msgarea.zmenu[z - 1] = 0;
  msgarea.zwidth[z - 1] = 0;
  msgarea.zfirst[z - 1] = 0;
  msgarea.zlast[z - 1] = 0;
  TEXT16* row = zone_row(z);
  for (int32_t c = 0; c < MS_COLS; ++c) row[c] = TX_BLANK;
  row[MS_COLS] = TX_END;
  for (int32_t i = 0; i < MN_ITEMS; ++i) {
    msgarea.zflag[z - 1][i] = 0;
    msgarea.zstart[z - 1][i] = 0;
    msgarea.zend[z - 1][i] = 0;
  }
}

}  // namespace

int32_t mn_zoneof(int32_t n) {
  if (n == 0) return 0;
  for (int32_t z = 1; z <= MN_ZONES; ++z)
    if (msgarea.zmenu[z - 1] == n) return z;
  return 0;
}

bool ms_zones(const int32_t& zone) {
  if (!valid_zone(zone)) return false;
  const int32_t z = zone;
  const int32_t cols = ms_cols();
  int32_t p = 0;
  for (int32_t k = z - 1; k >= 1; --k)
    if (msgarea.zfirst[k - 1] != 0) {
      p = msgarea.zlast[k - 1];
      break;
    }
  if (z == 4) {
    if (msgarea.zfirst[3] == 0) {
      int32_t first = cols - msgarea.zwidth[3] + 1;
      if (first < 1) first = 1;  // wider than the line: from column 1
      msgarea.zfirst[3] = first;
      msgarea.zlast[3] = cols;
    }
  } else {
    msgarea.zfirst[z - 1] = p + 1;
    msgarea.zlast[z - 1] = p + msgarea.zwidth[z - 1];
    p = msgarea.zlast[z - 1];
    for (int32_t k = z + 1; k <= 3; ++k) {
      if (msgarea.zfirst[k - 1] == 0) continue;
      msgarea.zfirst[k - 1] = p + 1;
      msgarea.zlast[k - 1] = p + msgarea.zwidth[k - 1];
      p = msgarea.zlast[k - 1];
    }
  }
  if (msgarea.zfirst[3] != 0 && msgarea.zfirst[3] <= p) {
    int32_t first = p + 1;
    if (first > cols - 1) first = cols - 1;
    if (first < 1) first = 1;
    msgarea.zfirst[3] = first;
    msgarea.zlast[3] = first + msgarea.zwidth[3] - 1;
    return true;
  }
  return false;
}

void mn_lineshow(const float& x1, const float& x2, const float& y) {
  const float px[2] = {x1, x2};
  const float py[2] = {y, y};
  gi_ppl(2, px, py);
}

void mn_linelay(const int32_t& zone, const int32_t& item, int32_t& status) {
  status = 1;
  if (!valid_zone(zone) || msgarea.zfirst[zone - 1] == 0) return;
  status = 2;
  if (item < 1 || item > MN_ITEMS) return;
  const TEXT16* row = zone_row(zone);
  int32_t n = msgarea.zwidth[zone - 1];
  if (n > MS_COLS) n = MS_COLS;
  int32_t slashes = 0, start = 0, end = 0;
  for (int32_t c = 1; c <= n; ++c) {
    if (!(row[c - 1] == TX_SLASH)) continue;
    ++slashes;
    if (slashes == item) start = c;
    if (slashes == item + 1) {
      end = c - 1;
      break;
    }
  }
  if (start == 0 || end == 0) return;
  const int32_t cols = ms_cols();
  start += msgarea.zfirst[zone - 1] - 1;
  end += msgarea.zfirst[zone - 1] - 1;
  if (end > cols) end = cols;
  float x0 = 0, xmax = 0, ymin = 0, ymax = 0;
  qrygeo(&x0, &xmax, &ymin, &ymax);
  const float w = msgarea.cellw, g = msgarea.cellg;
  msgarea.zstart[zone - 1][item - 1] = static_cast<float>(start) * (w + g) + x0 - g;
  msgarea.zend[zone - 1][item - 1] = static_cast<float>(end) * (w + g) + x0 - g;
  status = 0;
}

void mn_showsub(const int32_t& n, const int32_t& item) {
  const int32_t z = mn_zoneof(n);
  if (z == 0) return;
  for (int32_t& f : msgarea.zflag[z - 1]) f = 0;
  if (item != 0) {
    int32_t st = 0;
    mn_linelay(z, item, st);
    if (st == 0) msgarea.zflag[z - 1][item - 1] = 1;
  }
  redraw_underlines(z);
}

void mn_show(const int32_t& on, const int32_t& n, const int32_t& item) {
  const int32_t z = mn_zoneof(n);
  if (z == 0) return;
  int32_t* flags = msgarea.zflag[z - 1];
  if (item == 0) {
    if (on == 0) {
      for (int32_t i = 0; i < MN_ITEMS; ++i) flags[i] = 0;
    } else if (on == 1) {
      for (int32_t i = 1; i <= MN_ITEMS; ++i) {
        int32_t st = 0;
        mn_linelay(z, i, st);
        if (st != 0) break;
        flags[i - 1] = 1;
      }
    }
  } else {
    if (item < 1 || item > MN_ITEMS) return;
    if (on == 1) {
      int32_t st = 0;
      mn_linelay(z, item, st);
      if (st != 0) return;
      flags[item - 1] = 1;
    } else if (on == 0) {
      flags[item - 1] = 0;
    }
  }
  redraw_underlines(z);
}

void ms_prompt(const int32_t& n, const int32_t& item) {
  if (mn_zoneof(n) != 0) return;
  int32_t word = 0, len = 0, st = 0;
  TEXT16 text[CV_MAXUNITS + 1];
  mn_getmenu(n, word, len, text, st);
  if (st != 0 || !valid_zone(word)) return;
  const int32_t z = word;
  int32_t keep = 0;
  if (z == 4 && msgarea.zmenu[3] != 0) keep = msgarea.zfirst[3];
  msgarea.zmenu[z - 1] = n;
  msgarea.zwidth[z - 1] = len;
  TEXT16* zr = zone_row(z);
  for (int32_t c = 0; c < MS_COLS; ++c) zr[c] = c < len ? text[c] : TX_BLANK;
  zr[MS_COLS] = TX_END;
  msgarea.zfirst[z - 1] = 0;
  msgarea.zlast[z - 1] = 0;
  ms_zones(z);
  int32_t from = keep != 0 ? keep : msgarea.zfirst[z - 1];
  if (from < 1) from = 1;
  TEXT16* line = ms_row(4);
  for (int32_t c = from; c <= MS_COLS; ++c) line[c - 1] = TX_BLANK;
  for (int32_t k = z; k <= MN_ZONES; ++k) {
    if (msgarea.zfirst[k - 1] == 0) continue;
    const int32_t u = shown_units(k);
    const TEXT16* src = zone_row(k);
    for (int32_t i = 0; i < u; ++i) line[msgarea.zfirst[k - 1] - 1 + i] = src[i];
  }
  float x0 = 0, xmax = 0, ymin = 0, ymax = 0;
  qrygeo(&x0, &xmax, &ymin, &ymax);
  float x1 = 0, x2 = 0;
  dp_qgeowd1(x1, x2);
  const float w = msgarea.cellw, g = msgarea.cellg;
  gi_opnst(msgarea.strids[1]);
  for (int32_t k = z; k <= MN_ZONES; ++k) {
    if (msgarea.zfirst[k - 1] == 0) continue;
    gi_psep(0);
    gi_pdellb(k, -k);
    const int32_t u = shown_units(k);
    if (u == 0) continue;
    const float x = (static_cast<float>(msgarea.zfirst[k - 1]) - 0.5f) * (w + g) + x0 + x1;
    gi_pxwtx(x, msgarea.base[3], zone_row(k), 2 * u);
  }
  gi_clsst();
  mn_showsub(n, item);
  if (z != 4) {
    for (int32_t k = z + 1; k <= MN_ZONES; ++k) {
      if (msgarea.zfirst[k - 1] == 0) continue;
      for (int32_t i = 1; i <= MN_ITEMS; ++i)
        if (msgarea.zflag[k - 1][i - 1] == 1) mn_show(1, msgarea.zmenu[k - 1], i);
    }
  }
}

void mn_remove(const int32_t& n) {
  if (n == 0) {
    // Only a built menu-line structure is touched (the message area may not be set up).
    if (msgarea.ready != 0) {
      gi_opnst(msgarea.strids[1]);
      for (int32_t z = 1; z <= MN_ZONES; ++z) {
        gi_psep(0);
        gi_pdellb(z, -z);
      }
      gi_clsst();
    }
    for (int32_t z = 1; z <= MN_ZONES; ++z) clear_zone(z);
    TEXT16* line = ms_row(4);
    for (int32_t c = 0; c < MS_COLS; ++c) line[c] = TX_BLANK;
    line[MS_COLS] = TX_END;
    return;
  }
  const int32_t z = mn_zoneof(n);
  if (z == 0) return;
  int32_t first = msgarea.zfirst[z - 1], last = msgarea.zlast[z - 1];
  if (first < 1) first = 1;
  if (last > MS_COLS) last = MS_COLS;
  if (msgarea.zfirst[z - 1] != 0) {
    TEXT16* line = ms_row(4);
    for (int32_t c = first; c <= last; ++c) line[c - 1] = TX_BLANK;
  }
  clear_zone(z);
  if (msgarea.ready == 0) return;
  gi_opnst(msgarea.strids[1]);
  gi_psep(0);
  gi_pdellb(z, -z);
  gi_clsst();
}

void ms_keyprompt(const char* mask, const int32_t& n, int32_t& reply) {
  char m[11];
  std::memset(m, '0', 10);
  m[10] = '\0';
  const int32_t k = n < 0 ? 0 : n > 10 ? 10 : n;
  for (int32_t i = 0; i < k && mask != nullptr && mask[i] != '\0'; ++i) m[i] = mask[i];
  const int32_t ten = 10;
  ev_reqinput(m, reply, ten);
}
