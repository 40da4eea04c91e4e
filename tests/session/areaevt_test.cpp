// The screen-area handler in a started session: panels take their events first (picked
// buttons and typed text, fed by the host), the message area's information items open a
// panel with a "CLOSE" button, and a locator on a shown list picks its entry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/screen/dparea.h"
#include "graphics/bd_graphics.h"
#include "graphics/wm.h"
#include "input_fixture.h"
#include "model/create.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/names.h"
#include "model/propblk.h"
#include "phigs/phigs.h"
#include "session/evdisp.h"
#include "session/evinput.h"
#include "session/evstate.h"
#include "session/session_fixture.h"
#include "support/devpoint.h"
#include "tavrin.h"
#include "ui/ldlist.h"
#include "ui/pndraw.h"
#include "ui/pnpanel.h"

namespace {

std::vector<TEXT16> u16(const std::string& s, size_t width) {
  std::vector<TEXT16> r;
  for (unsigned char c : s) r.push_back(TEXT16::of(c));
  while (r.size() < width) r.push_back(TX_BLANK);
  r.push_back(TX_END);
  return r;
}

std::string ascii(const TEXT16* t, int32_t n) {
  std::string s;
  for (int32_t k = 0; k < n && !t[k].is_end(); ++k)
    s += static_cast<char>(t[k].value() < 128 ? t[k].value() : '?');
  return s;
}

// The texts written into structures since the PHIGS log was cleared, joined.
std::string written_texts() {
  std::string s;
  for (const std::string& l : phigs_log())
    if (l.rfind("pxwtx", 0) == 0) s += l + "|";
  return s;
}

}  // namespace

class AreaEvents : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_EQ(startup(), 0);
  }
  void TearDown() override {
    while (pnca.panels != nullptr) {
      int32_t st = 0;
      pn_delete(pnca.panels->id, st);
    }
    SessionTest::TearDown();
  }
  // A message panel whose CLOSE button reports (no callback) and the device point of the
  // button's middle.
  PN_PANEL* reporting_panel(std::pair<int32_t, int32_t>& button) {
    const auto lines = u16("Reported", 20);
    int32_t st = -1;
    pn_close(1, 20, lines.data(), st);
    EXPECT_EQ(st, 0);
    PN_PANEL* p = pnca.panels;
    p->callback = nullptr;
    const PN_WIDGET* w = pn_findwidget(p->id, 99);
    EXPECT_NE(w, nullptr);
    button = device_of(p->area, 0.5f * (w->ext[0] + w->ext[2]), 0.5f * (w->ext[1] + w->ext[3]));
    return p;
  }
  // A pick of message-area item p.
  static void message_pick(int32_t p) {
    ev_input = EV_INPUT{};
    ev_input.cls = 5;
    ev_input.viewidx = AR_MSG;
    ev_input.depth = 1;
    ev_input.path[0][0] = 7;
    ev_input.path[0][1] = p;
    int32_t pk = 0, key = 0, handled = 0, result = 0, st = -1;
    ev_areaevt(pk, key, handled, result, st);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(result, 0);
  }
};

// The host picks a panel's button: the wait ends with the panel's choice in EV_STATE.
TEST_F(AreaEvents, HostPickOnAPanelButtonReturnsItsWidgetAndValue) {
  std::pair<int32_t, int32_t> at;
  PN_PANEL* p = reporting_panel(at);
  EngineFiber engine;
  engine.start([] { ev_gwindisp(1, 0, 0); });
  ASSERT_FALSE(engine.done()) << "the engine waits for the host";
  engine.send(3, at.first, at.second);  // pick button pressed on the CLOSE button
  ASSERT_TRUE(engine.done());
  EXPECT_EQ(ev_state.state, 5);
  EXPECT_EQ(ev_state.source, 7);
  EXPECT_EQ(ev_state.wdoid, p->id);
  EXPECT_EQ(ev_state.chcode, 99);
  EXPECT_EQ(ev_state.chvalue, 1);
  EXPECT_EQ(ev_state.viewidx, p->area);
}

// Text the host types while a panel's field is being edited arrives as the panel's key-in.
TEST_F(AreaEvents, TextTypedIntoAPanelFieldArrives) {
  std::pair<int32_t, int32_t> at;
  PN_PANEL* p = reporting_panel(at);
  const float pos[2] = {1, 1};
  const auto value = u16("old", 8);  // the field's capacity
  int32_t st = -1;
  pn_mkparm(p->id, 5, pos, 0, nullptr, 8, value.data(), st);
  ASSERT_EQ(st, 0);
  // Picking the field starts its edit.
  ev_input = EV_INPUT{};
  ev_input.cls = 5;
  ev_input.depth = 1;
  ev_input.path[0][0] = p->id;
  ev_input.path[0][1] = 5;
  int32_t handled = 0, result = 0;
  pn_popuprun(handled, result);
  ASSERT_EQ(pnca.editwidget, 5);
  EngineFiber engine;
  engine.start([] { ev_gwindisp(1, 0, 0); });
  ASSERT_FALSE(engine.done()) << "the engine waits for the host";
  engine.send_text("new text");
  ASSERT_TRUE(engine.done());
  EXPECT_EQ(ev_state.state, 3);
  EXPECT_EQ(ev_state.source, 7);
  EXPECT_EQ(ev_state.chcode, 5);
  EXPECT_EQ(std::string(ev_state.text, static_cast<size_t>(ev_state.txtlen)), "new text");
  EXPECT_EQ(pnca.editwidget, 0) << "the edit is complete";
  EXPECT_EQ(ascii(ev_keybuf.data(), static_cast<int32_t>(ev_keybuf.size())), "new text");
}

// Message-area item 5 shows the current view in a panel; its CLOSE button deletes it.
// Item 6 shows the text of the element the model designates; other items show nothing.
TEST_F(AreaEvents, InformationItemsOpenAndCloseAPanel) {
  ASSERT_EQ(pnca.panels, nullptr);
  int32_t* rec = md_recptr(md_ctl.curmdl);
  ASSERT_NE(rec, nullptr);
  int32_t idx = 0, st = -1;
  // A new drawing starts with its main view "PV": item 5 shows it.
  phigs_log_enable(1);
  phigs_log_clear();
  message_pick(1005);
  ASSERT_NE(pnca.panels, nullptr) << "the new drawing's main view";
  EXPECT_NE(written_texts().find("View: PV "), std::string::npos) << written_texts();
  pn_delete(pnca.panels->id, st);
  ASSERT_EQ(pnca.panels, nullptr);
  // Nothing to show when the current model has no view element.
  const int32_t pv = rec[MR_MAINVIEW];
  ASSERT_NE(pv, 0);
  rec[MR_MAINVIEW] = 0;
  message_pick(1005);
  EXPECT_EQ(pnca.panels, nullptr);
  // A context record as the current model's main view, with its name and description.
  int32_t d[8] = {20600, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF view{0, 0};
  el_create(d, 4, view, idx, st);
  ASSERT_EQ(st, 0);
  char name[20];
  std::memset(name, ' ', sizeof name);
  std::memcpy(name, "FRONTVIEW", 9);
  int32_t words[5];
  std::memcpy(words, name, sizeof words);
  el_putsub(view, 3, 0, 0, 5, words, st);
  ASSERT_EQ(st, 0);
  const auto desc = u16("the front of the part", 21);
  ev_putvwtxt(view, desc.data(), 21, st);
  ASSERT_EQ(st, 0);
  rec[MR_MAINVIEW] = view.off;
  phigs_log_clear();
  message_pick(1005);
  PN_PANEL* p = pnca.panels;
  ASSERT_NE(p, nullptr) << "item 5 opens the information panel";
  const std::string texts = written_texts();
  EXPECT_NE(texts.find("View: FRONTVIEW Description: the front of the part "), std::string::npos)
      << texts;
  EXPECT_NE(texts.find("CLOSE"), std::string::npos) << texts;
  EXPECT_EQ(texts.find('~'), std::string::npos) << texts;
  // Its CLOSE button: the panel manager takes the pick and the panel goes.
  ev_input = EV_INPUT{};
  ev_input.cls = 5;
  ev_input.depth = 2;
  ev_input.path[0][0] = p->id;
  ev_input.path[0][1] = 99;
  ev_input.path[1][1] = 1;
  int32_t pk = 0, key = 0, handled = 0, result = 0;
  ev_areaevt(pk, key, handled, result, st);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(result, 0) << "the message panel's callback takes the close";
  EXPECT_EQ(pnca.panels, nullptr);
  // Item 6 without a designated element, and another item: taken, nothing shown.
  message_pick(1006);
  EXPECT_EQ(pnca.panels, nullptr);
  message_pick(1009);
  EXPECT_EQ(pnca.panels, nullptr);
  // A secondary view: its member position and its name.
  rec[MR_AUXVIEW] = view.off;
  phigs_log_clear();
  message_pick(1005);
  ASSERT_NE(pnca.panels, nullptr);
  EXPECT_NE(written_texts().find("Secondary view "), std::string::npos) << written_texts();
  EXPECT_NE(written_texts().find(" Name: FRONTVIEW "), std::string::npos) << written_texts();
  pn_delete(pnca.panels->id, st);
  rec[MR_AUXVIEW] = 0;
  // Item 6 with the model's designated element: its text.
  md_setw29(1, ELEM_REF{md_ctl.curmdl, view.off}, st);
  phigs_log_clear();
  message_pick(1006);
  ASSERT_NE(pnca.panels, nullptr);
  EXPECT_NE(written_texts().find("Name: FRONTVIEW "), std::string::npos) << written_texts();
}

TEST_F(AreaEvents, PanelCloseRefusesAnEmptyText) {
  int32_t st = -1;
  pn_close(0, 10, nullptr, st);
  EXPECT_NE(st, 0);
  EXPECT_EQ(pnca.panels, nullptr);
}
