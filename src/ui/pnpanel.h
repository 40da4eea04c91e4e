// Panels as a whole: opening a panel file, the panel structure, deletion of panels and
// widgets, the message panel and the list pop-up; placement in a screen area, the frame,
// moving, showing, iconising and display priority; and the input dispatcher.
// Statuses: 0 done, 1 refused, 2 panel or widget not found (file not readable for pn_open).
#pragma once

#include <cstdint>

#include "session/evinput.h"
#include "session/evstate.h"
#include "ui/pnrec.h"

void pn_open(const char* name, const float lowleft[2], const float upright[2], PN_CALLBACK callback,
             int32_t& panel, int32_t& status);
void pn_readfile(PN_PANEL& panel, const char* name, int32_t& status);
void pn_mkstruct(int32_t& str, int32_t& status);
void pn_delete(const int32_t& panel, int32_t& status);
PN_WIDGET* pn_freewidget(PN_WIDGET* widget);
void pn_delwidget(const int32_t& panel, const int32_t& widget, int32_t& status);
void pn_msgpanel(const int32_t& n, const int32_t& w, const TEXT16* lines, int32_t& status);
void pn_msgclose(EV_STATE& result, int32_t& panel, int32_t& widget, int32_t& value,
                 int32_t& report);
// A panel centred on the screen with the lines (count x length units) and a "CLOSE"
// button, which deletes it (the message panel).
void pn_close(const int32_t& lines, const int32_t& length, const TEXT16* texts, int32_t& status);
// pn_close under the name the data-management dialogs call it by.
void pn_msgbox(const int32_t& lines, const int32_t& length, const TEXT16* texts, int32_t& status);
void pn_listpanel(const int32_t& n, const int32_t& w, const TEXT16* lines, const TEXT16* title,
                  int32_t& panel, int32_t& status);

void pn_place(PN_PANEL& panel);
void pn_setextent(const int32_t& panel, const float lowleft[2], const float upright[2],
                  int32_t& status);
void pn_frame(PN_PANEL& panel);
void pn_iconpos(const PN_PANEL& panel, const int32_t& icon, float point[2]);
void pn_move(const int32_t& panel, const float lowleft[2], int32_t& status);
void pn_setvis(const int32_t& panel, const int32_t& shown, int32_t& status);
void pn_iconify(PN_PANEL& panel);
void pn_vpprio(const int32_t& mode, const int32_t& a, const int32_t& b, int32_t& status);
int32_t pn_raise(PN_PANEL& panel);

// The dispatcher reads the device input of the wait (EV_INPUT) and writes its result into
// the last-input state (EV_STATE): input state := result class (3 text, 5 choice, 7 other),
// window := panel, choice code := widget (200000 the frame), choice value := value, view
// index := the event's view, source := 7, and for class 3 the key-in text.
void pn_event(int32_t& used, int32_t& report);
// The panel manager's handler of the window-event chain: pn_event for an event no handler
// took; handled := used, result := report.
void pn_popuprun(int32_t& handled, int32_t& result);
void pn_dragmove(PN_PANEL& panel, EV_INPUT& event);
void pn_dragsize(PN_PANEL& panel, EV_INPUT& event);
// Waits for the next locator, pick or cancelling choice (the choice button's press); the
// point in normalised coordinates. Without a host to wait on: cancelled.
void pn_waitpos(EV_INPUT& event, int32_t& cancelled, float point[2]);
