/*
 * Gathers the current view's name and scale, the current layer's name and the current window's
 * scale and angle, and passes them to the message area or the window's drawing context. What
 * getvdt and fk_curbox report decides which view name is shown. The three parts are independent:
 * without a view, the layer and window are still handled.
 */
#include "modelfile/pending_msgview.h"

#include <cstring>

#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "session/fkbox.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"

int32_t mf_viewinfocalls = 0;

namespace {
constexpr int32_t kMsgName = 25046, kMsgScale = 25047, kMsgLayer = 25049;
constexpr int32_t kMsgFurther = 3089, kMsgDrafting = 3099;
constexpr int32_t kShown = 6;  // characters of a view name shown
}  // namespace

void mf_viewinfo() {
  ++mf_viewinfocalls;
  int32_t box = 0;
  fk_curbox(box);
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  if (ref[1] != 0) {
    TEXT16 name[MP_RESULT + 1] = {};
    double scale = 1.0;
    if (kind == 0 && box == 1) {
      char t[41] = {};
      int32_t st = 0;
      const ELEM_REF view{ref[0], ref[1]};
      el_getname40(view, t, st, 40);
      // A failed name read leaves the name empty; the cast keeps bytes above 127 from turning
      // negative.
      for (int k = 0; st == 0 && k < kShown && t[k] != '\0'; ++k)
        name[k] = TEXT16::of(static_cast<unsigned char>(t[k]));
      double place[5] = {0, 0, 1, 0, 1};
      // Preset to scale 1 in place[4], the value read below.
      el_viewplace(view, place);
      scale = place[4];
    } else if (kind == 0) {
      name[0] = TEXT16::of('P');
      name[1] = TEXT16::of('V');
    } else {
      ms_text16(kind == 1 ? kMsgFurther : kMsgDrafting, name);
    }
    int32_t len = 0;
    while (len < MP_TEXTLEN && !name[len].is_end()) ++len;
    name[len] = TX_END;
    int32_t one = 1;
    // The length passed counts the end mark: PV is sent as 3.
    ms_show16(kMsgName, len + 1, one, name);
    ms_shownum(kMsgScale, 1, &scale);
  }
  // The current layer (model record word 29) by its name.
  int32_t index = 0;
  ELEM_REF layer{0, 0};
  md_getw29(nullptr, index, layer);
  TEXT16 lname[EL_NAME16MAX + 1] = {};
  // Starts as failed, so a model with no current layer clears the message instead.
  int32_t st = 1;
  if (layer.off != 0) el_getname16(layer, lname, st);
  if (st == 0 && !lname[0].is_end()) {
    int32_t len = 0;
    while (len < MP_TEXTLEN && !lname[len].is_end()) ++len;
    lname[len] = TX_END;
    int32_t one = 1;
    ms_show16(kMsgLayer, len + 1, one, lname);
  } else {
    ms_clearmsg(kMsgLayer);
  }
  // The current window's view: its scale and angle.
  WDO_REC* w = wmca.curwdo != 0 ? wm_findwdo(wmca.curwdo) : nullptr;
  if (w != nullptr) wm_setvwctx(box, w->hdr.id, w->scale, w->angle_z, st);
}

void mf_msgviewstart() {
  mf_viewinfocalls = 0;
}
