/*
 * Drives the event code without a real input device. The tests put values straight into ev_state,
 * or an event into ev_input, call a reader or handler, and check the state, the status and the
 * requests recorded in the winlib log. Handlers such as ev_choiceevt turn an event into a state,
 * and the readers hand out data according to that state. Much of this lives in globals, so the
 * loops reset the words they depend on before each case.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "graphics/bd_graphics.h"
#include "graphics/giscreen.h"
#include "session/evchoice.h"
#include "session/evdisp.h"
#include "session/evinit.h"
#include "session/evinput.h"
#include "session/evreq.h"
#include "session/evstate.h"
#include "session/fkbox.h"
#include "session/session_fixture.h"
#include "session/setupfile.h"
#include "ui/cstab.h"
#include "ui/msgparm.h"

namespace {

// State 3 marks a key-in and has to be set, since the readers give nothing from the stored text in
// another state.
void keyin(const std::string& s) {
  ev_state.state = 3;
  ev_setkeytext(static_cast<int32_t>(s.size()), s.data());
}

}  // namespace

// ---- readers ---------------------------------------------------------------------------

TEST_F(SessionTest, ReadersGiveNeutralValuesForAnotherState) {
  // All fields are filled whatever the state, so a reader that failed to look at the state would
  // hand out a value that does not belong to it.
  for (int32_t s : {0, 1, 2, 3, 5, 6, 8}) {
    SCOPED_TRACE(s);
    ev_state.state = s;
    ev_state.pickmdl = 4;
    ev_state.pickoff = 9;
    ev_state.x = 1.5f;
    ev_state.y = 2.5f;
    ev_state.chcode = 3000;
    ev_state.chvalue = 2;
    ev_state.viewidx = 7;
    ev_state.txtlen = 1;
    ev_state.text[0] = '5';
    ev_state.txtcset = 0;
    double pt[2] = {0, 0};
    ev_getpos(pt);
    // -99999 in both coordinates means no position.
    EXPECT_EQ(pt[0], s == 2 ? 1.5 : -99999.0);
    EXPECT_EQ(pt[1], s == 2 ? 2.5 : -99999.0);
    int32_t m = -1, o = -1, st = -1;
    ev_pickwords(m, o, st);
    // The status runs opposite to a truth value: 0 when there is a pick, 1 when there is none.
    EXPECT_EQ(st, s == 1 ? 0 : 1);
    EXPECT_EQ(m, s == 1 ? 4 : 0);
    int32_t code = -1, value = -1;
    ev_getchoice(code, value);
    EXPECT_EQ(code, s == 5 ? 3000 : 0);
    EXPECT_EQ(value, s == 5 ? 2 : 0);
    int32_t view = -1;
    // The view belongs to three states, 1, 2 and 5; the others give false and also clear the
    // output to 0.
    EXPECT_EQ(ev_getval(view), s == 1 || s == 2 || s == 5);
    EXPECT_EQ(view, s == 1 || s == 2 || s == 5 ? 7 : 0);
    int32_t n = -1;
    double v[2] = {};
    ev_getkeyin(2, n, v);
    EXPECT_EQ(n, s == 3 ? 1 : 0);
    char text[520];
    ev_cvtstr(n, text);
    EXPECT_EQ(n, s == 3 ? 1 : 0);
    // The references start at 1, so the zeros expected below must have been written by ev_getpick.
    ELEM_REF e{1, 1}, p{1, 1};
    int32_t types[2] = {1, 1}, ptypes[2] = {1, 1};
    ev_getpick(e, types, p, ptypes, pt);
    if (s != 1) {
      EXPECT_EQ(e.hdl, 0);
      EXPECT_EQ(p.off, 0);
      EXPECT_EQ(pt[0], -99999.0);
    }
  }
}

TEST_F(SessionTest, WindowOfTheEventWhateverTheState) {
  ev_state.state = 6;
  ev_state.source = 1;
  ev_state.wdoid = 12;
  int32_t w = 0;
  ev_getaux(w);
  EXPECT_EQ(w, 12);
  // The window is given for source 1; with another source the same stored number must read as 0.
  ev_state.source = 3;
  ev_getaux(w);
  EXPECT_EQ(w, 0);
}

// Fractions are cut towards zero, so -2.9 gives -2. Values too large are held at 2147483647 or its
// negative, and a list stops at the caller's limit.
TEST_F(SessionTest, KeyInAsIntegers) {
  struct Case {
    const char* text;
    int32_t limit;
    std::vector<int32_t> want;
  } cases[] = {
      {"2.9", 1, {2}},           {"-2.9", 1, {-2}},
      {"3e12", 1, {2147483647}}, {"-3e12", 1, {-2147483647}},
      {"1,2,3", 2, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    keyin(c.text);
    int32_t out[30] = {}, n = -1;
    ev_getkeyint(c.limit, n, out);
    EXPECT_EQ(std::vector<int32_t>(out, out + n), c.want);
  }
  std::string many;
  // 25 numbers with a limit of 30 show that the reader has a bound of its own below what the
  // caller allows.
  for (int k = 1; k <= 25; ++k) many += std::to_string(k) + (k < 25 ? "," : "");
  keyin(many);
  int32_t out[30] = {}, n = -1;
  ev_getkeyint(30, n, out);
  EXPECT_EQ(n, 20) << "never more than 20 values";
  EXPECT_EQ(out[19], 20);
  int32_t kind = 0, value = 0;
  keyin("42");
  ev_getstr(1, kind, value);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(value, 42);
}

TEST_F(SessionTest, KeyTextInTheCallersField) {
  keyin("abcdef");
  // The field has room for the text alone and gets no NUL, so it is compared by length.
  char field[3];
  int32_t len = -1, w = 3;
  ev_getkeytext(len, field, w);
  EXPECT_EQ(len, 3);
  EXPECT_EQ(std::string(field, 3), "abc");
  keyin("ab");
  char wide[6];
  w = 6;
  ev_getkeytext(len, wide, w);
  // The length counts the text, 2, while the rest of the field up to the width is filled with
  // blanks.
  EXPECT_EQ(len, 2);
  EXPECT_EQ(std::string(wide, 6), "ab    ");
  ev_state.state = 5;
  // Outside state 3 the field must be blanked as well, or the "ab" from the call before would
  // remain.
  ev_getkeytext(len, wide, w);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(std::string(wide, 6), "      ");
}

TEST_F(SessionTest, StoredKeyTextIsCutToItsField) {
  std::vector<char> big(600, 'q');
  ev_setkeytext(600, big.data());
  // Two zero bytes follow the 514 kept, enough to end 16-bit text too, so the field needs at least
  // 516 bytes.
  EXPECT_EQ(ev_state.txtlen, 514);
  EXPECT_EQ(ev_state.text[514], '\0');
  EXPECT_EQ(ev_state.text[515], '\0');
  ev_setkeytext(3, "abc");
  EXPECT_EQ(ev_state.txtlen, 3);
  // The old q characters still lie behind, so the new text must get its own end mark.
  EXPECT_EQ(std::string(ev_state.text), "abc");
}

// ---- strings and keyboard keys ------------------------------------------------------------

namespace {

// The text goes in without a NUL; the handlers must go by strlen.
void string_event(const std::string& s) {
  ev_input.cls = 6;
  ev_input.device = 1;
  ev_input.strlen = static_cast<int32_t>(s.size());
  std::memcpy(ev_input.str, s.data(), s.size());
}

}  // namespace

// Trailing blanks are dropped and inner ones stay. A text of blanks alone is still a key-in, with
// length 0, and not an ignored event.
TEST_F(SessionTest, StringsBecomeKeyIns) {
  struct Case {
    const char* text;
    int32_t len;
    const char* kept;
  } cases[] = {{"12  ", 2, "12"}, {"   ", 0, ""}, {"a b", 3, "a b"}, {"", 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    string_event(c.text);
    int32_t p = 0, k = 0, h = 0, r = 0, st = 0;
    ev_choiceevt(p, k, h, r, st);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(ev_state.state, 3);
    EXPECT_EQ(ev_state.txtlen, c.len);
    EXPECT_EQ(std::string(ev_state.text), c.kept);
    EXPECT_EQ(ev_state.source, 3);
  }
  langwords.native = CS_UCS2;
  // The length is given because a plain literal would stop at the zero byte and make an empty
  // string.
  string_event(std::string("\0", 1));
  int32_t p = 0, k = 0, h = 0, r = 0, st = 0;
  ev_string(p, k, h, r, st);
  EXPECT_EQ(ev_state.txtlen, 0) << "under 16-bit text a 1-byte string is empty";
  // 512 bytes of 16-bit text: 256 characters and the zero character fit the field.
  std::string wide;
  // The escape ends before the A, so each pair is a zero byte and the letter, high byte first.
  for (int i = 0; i < 256; ++i) wide += std::string("\0A", 2);
  string_event(wide);
  // Cleared because the call before may have marked its event as handled.
  h = 0;
  ev_string(p, k, h, r, st);
  EXPECT_EQ(ev_state.txtlen, 512);
  EXPECT_EQ(ev_state.text[512], '\0');
  EXPECT_EQ(ev_state.txtcset, CS_UCS2);
}

// Handled with result 0 means that the key is used up but yields nothing for the caller, and the
// state stays 0.
TEST_F(SessionTest, KeyboardKeysWhileTheLineIsInactive) {
  for (int32_t v : {65, 0x10003, 256, 0, 300}) {
    SCOPED_TRACE(v);
    ev_input.cls = 4;
    ev_input.device = 3;
    ev_input.chvalue = v;
    ev_state.state = 0;
    int32_t p = 0, k = 0, h = 0, r = 0, st = 0;
    ev_choiceevt(p, k, h, r, st);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(r, 0) << "taken without input";
    EXPECT_EQ(ev_state.state, 0);
  }
  // Typed characters run from 32 to 127, both ends included.
  EXPECT_TRUE(ev_typedchar(32));
  EXPECT_TRUE(ev_typedchar(127));
  EXPECT_FALSE(ev_typedchar(31));
  EXPECT_FALSE(ev_typedchar(128));
  EXPECT_FALSE(ev_typedchar(255));
}

// The result and the handled mark are separate: 2 gives input, 9 and 1 are taken silently, and 6
// is left unhandled.
TEST_F(SessionTest, HostChoices) {
  struct Case {
    int32_t value, key, handled, result, state;
  } cases[] = {{2, 0, 1, 1, 4}, {9, 0, 1, 0, 0}, {6, 0, 0, 0, 0}, {1, 0, 1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ev_input.cls = 4;
    ev_input.device = 1;
    ev_input.chvalue = c.value;
    ev_state.state = 0;
    int32_t p = 0, k = c.key, h = 0, r = 0, st = 0;
    ev_choiceevt(p, k, h, r, st);
    EXPECT_EQ(h, c.handled);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(ev_state.state, c.state);
  }
}

// ---- string start text and the input-device stage -------------------------------------------

namespace {

// Recognises the requests by call number 9 and the text "20" in the logged detail, so a change to
// how details are logged would change the count.
int32_t string_requests() {
  int32_t n = 0;
  for (const WinlibCall& c : winlib_log())
    if (c.ordinal == 9 && c.detail.find("20") != std::string::npos) ++n;
  return n;
}

}  // namespace

TEST_F(SessionTest, StringStartText) {
  inp_words.strcset = 0;
  winlib_clear_log();
  ev_strinit(3, "abc", 1);
  // The number of requests for one text is measured, not assumed, and later counts are compared as
  // multiples of it.
  const int32_t one = string_requests();
  ev_strinit(3, "abc", 1);
  EXPECT_EQ(string_requests(), one) << "the same text again sends nothing";
  ev_strinit(0, " ", 1);
  ev_strinit(0, " ", 1);
  // One text sent earlier and two empty ones make three times the measured count.
  EXPECT_EQ(string_requests(), 3 * one) << "length 0 always sends";
  EXPECT_EQ(inp_words.strlen, 0);
  std::string longer(100, 'z');
  ev_strinit(100, longer.c_str(), 1);
  // The 100 characters are cut to 80, both in the stored length and in what the host gets.
  EXPECT_EQ(inp_words.strlen, 80);
  EXPECT_EQ(winlib_host_state().initial_string, std::string(80, 'z'));
  inp_words.strcset = CS_UCS2;
  ev_strinit(2, std::string("\0\0", 2).c_str(), 1);
  EXPECT_EQ(inp_words.strlen, 0) << "a text that converts to nothing empties the field";
}

TEST_F(SessionTest, InputDeviceStage) {
  ASSERT_EQ(startup(), 0);
  struct Case {
    const char* name;
    int32_t kind;
  } cases[] = {{"OTHER", 3},
               {"CROSSHAIR", 2},
               {"POINTER", 1},
               {"SIMPLE_TRACKING_CROSS", 1},
               {"DOWNWARD_ARROW", 1}};
  // Static, so the function below can use it without a capture. It outlives the loop turns and is
  // therefore emptied before each setup.
  static std::vector<std::pair<int32_t, int32_t>> opened;
  inp_opencv = [](const int32_t& kind, const int32_t& cset, int32_t& st) {
    opened.emplace_back(kind, cset);
    st = 0;
  };
  TempDir home;
  EnvGuard home_env{"HOME"};
  home_env.set(home.path);
  const int32_t all[6] = {1, 1, 1, 1, 1, 1};
  scrgeo.w[2] = 2000.0f;  // the screen size word
  langwords.input2 = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before inp_setup reads it from HOME.
    std::ofstream(home.path + "/ZLD_SETUP")
        << "CURSOR_TYPE = " << c.name << "\nPICK_APERTURE = 11\n";
    opened.clear();
    int32_t st = -1;
    inp_setup(all, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(inp_words.locecho, 3);
    EXPECT_EQ(inp_words.cursorkind, c.kind);
    EXPECT_EQ(phstat.locdev, 1) << "the input echo has its locator";
    EXPECT_EQ(phstat.csrtype, c.kind);
    // The aperture of 11 in the setup file becomes 22 on this screen of 2000.
    EXPECT_FLOAT_EQ(inp_words.aperture, 22.0f);
    EXPECT_EQ(inp_words.choice3, 1);
    EXPECT_EQ(inp_words.choiceready, 1);
    EXPECT_EQ(fkb_tab.optword, 1);
    ASSERT_EQ(opened.size(), 5u) << "the four primary converters and 1310 only";
    EXPECT_EQ(opened.back(), (std::pair<int32_t, int32_t>{1, CS_UCS1}));
  }
  inp_opencv = [](const int32_t&, const int32_t&, int32_t& st) { st = 3; };
  int32_t st = -1;
  inp_setup(all, st);
  // The opener's own status of 3 is not passed on; the setup reports 2.
  EXPECT_EQ(st, 2) << "a converter that does not open";
  // Takes the failing function out, so that the next setup can succeed.
  inp_opencv = nullptr;
  inp_choiceerr = 250;
  inp_setup(all, st);
  EXPECT_EQ(st, 0);
  // A choice device error is not fatal: the setup ends with status 0 and just records that choices
  // are not ready.
  EXPECT_EQ(inp_words.choiceready, 0) << "no choice devices";
  // A global that would otherwise carry the error into later tests.
  inp_choiceerr = 0;
}

// ---- key codes, notices and message parameters -------------------------------------------

TEST_F(SessionTest, ButtonNumbersBecomeKeys) {
  int32_t st = 0;
  // The set must exist before keys are registered in it, and be selected before a button can be
  // looked up.
  fk_init();
  fk_newset(1, st);
  // Slots 1-5: keys 19, 28, 32, 29, 44; slot 6 empty.
  const int32_t slots[5] = {1, 2, 3, 4, 5}, keys[5] = {19, 28, 32, 29, 44}, z[5] = {};
  const FK_TASK fns[5] = {};
  fk_regtask(1, 1, 5, slots, keys, z, z, fns, z, st);
  fk_selset(1, st);
  struct Case {
    int32_t device, button, status, state, key;
  } cases[] = {
      {5, 1, 0, 6, 19}, {5, 2, 1, 2, 0},  {5, 3, 0, 4, 0},
      {5, 6, 2, 0, 0},  {5, 99, 2, 0, 0}, {5, 4, 0, 6, 29},
  };
  // Buttons 6 and 99, an empty slot and one out of range, both give status 2 and leave the state
  // at 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ev_state.state = 0;
    ev_state.keycode = 0;
    int32_t s = -1;
    ev_keycode(c.device, c.button, s);
    EXPECT_EQ(s, c.status);
    EXPECT_EQ(ev_state.state, c.state);
    // Where the table has key 0 the key code is not compared.
    if (c.key != 0) {
      EXPECT_EQ(ev_state.keycode, c.key);
    }
  }
  // Button 29's key from the key-box area while key 29 is current: the previous key.
  fk_tab.curslot = 3;
  fk_tab.prev = 4;
  int32_t s = -1;
  ev_keycode(0, 4, s);
  EXPECT_EQ(ev_state.keycode, 44);
  ev_keycode(5, 4, s);
  EXPECT_EQ(ev_state.keycode, 29) << "from the function keys it stays 29";
  int32_t slot = 0, key = 0;
  fk_findcode(5, slot, key, s);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(slot, 5);
  EXPECT_EQ(key, 44);
  // Without a current set the lookup must report status 1 and not follow the null pointer.
  fk_tab.cur = nullptr;
  fk_findcode(5, slot, key, s);
  EXPECT_EQ(s, 1);
}

TEST_F(SessionTest, KeyNoticeAndStringDeviceRequests) {
  int32_t st = 0;
  fk_init();
  fk_newset(1, st);
  const int32_t slots[1] = {1}, keys[1] = {56}, z[1] = {};
  const FK_TASK fns[1] = {};
  fk_regtask(1, 1, 1, slots, keys, z, z, fns, z, st);
  fk_selset(1, st);
  fk_tab.curslot = 0;
  winlib_clear_log();
  ev_keynotify(0, nullptr);
  EXPECT_EQ(winlib_host_state().key_code, 56);
  ev_keynotify(1, nullptr);
  const size_t n = winlib_log().size();
  // Two notices leave one request in the log, so the second one sends nothing.
  EXPECT_EQ(n, 1u);
  // Each of these two calls misses one of the conditions, the mode in the first and the class in
  // the second.
  wm_wlset3(1, 3, 1, 0);
  wm_wlset3(1, 1, 2, 0);
  EXPECT_EQ(winlib_log().size(), n) << "only class 3 in mode 2";
  wm_wlset3(1, 3, 2, 0);
  EXPECT_EQ(winlib_log().size(), n + 1);
  EXPECT_EQ(winlib_host_state().last_request, 19);
  EXPECT_EQ(winlib_host_state().string_event_mode, 2);
}

TEST_F(SessionTest, MessageParametersAreCappedAtTen) {
  int32_t words[12];
  for (int k = 0; k < 12; ++k) words[k] = 100 + k;
  // A marker in the eleventh word, which would be overwritten if all 12 parameters were copied.
  MSGPARM.i[10] = -5;
  ev_msgparm(1000, 12, words);
  EXPECT_EQ(MSGPARM.i[0], 100);
  EXPECT_EQ(MSGPARM.i[9], 109);
  EXPECT_EQ(MSGPARM.i[10], -5) << "parameters past ten are ignored";
}
