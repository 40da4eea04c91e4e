// The lowest layer of input: the wait that hands control to the host and turns its event
// into an input class and device in EV_INPUT, the classifying wait of the window-event
// dispatcher, the drag echo and the last device position (wn_qptadr, wn_dspcrd: tavrin.h).
#pragma once

#include <cstdint>
#include <vector>

#include "ui/text16.h"

constexpr int32_t EV_PATHMAX = 16;
constexpr int32_t EV_STRMAX = 512;
constexpr int32_t EV_ECHOMAX = 1000;

// The device-input record.
struct EV_INPUT {
  int32_t clsmask;  // bit k set for input of class k
  int32_t cls;      // 0 none, 1 locator, 2 stroke, 3 valuator, 4 choice, 5 pick, 6 string
  int32_t device;
  int32_t locflag;  // 1 after a pick or locator event
  int32_t viewidx;  // view of the last locator or pick
  float pt[3];      // point of the last locator or pick, world coordinates
  int32_t chdev;    // choice device 1, 2, 3 or 5
  int32_t chvalue;
  int32_t pickflag;
  int32_t depth;                // pick path elements
  int32_t path[EV_PATHMAX][3];  // structure id, pick identifier, element position
  float pickpt[3];              // picked point
  int32_t dial;                 // valuator dial 1-7
  float dialval;                // valuator value
  int32_t strflag;              // 1 after a string event
  int32_t strlen;               // bytes, at most 512
  char str[EV_STRMAX];          // the string's bytes (not terminated)
  int32_t buttons[8];           // first, locator, choice, fourth button: press, release
};
extern EV_INPUT ev_input;

// Indexes into the button table.
enum : int { EV_B1DOWN = 0, EV_B1UP, EV_LOCDOWN, EV_LOCUP, EV_CHDOWN, EV_CHUP, EV_B4DOWN, EV_B4UP };

// The device record of the input device set-up: the two words that govern the echo.
struct EV_DEVREC {
  int32_t echoon;   // the drag echo is enabled
  int32_t echorun;  // the drag echo runs
};
extern EV_DEVREC ev_devrec;

// The drag echo record.
struct EV_ECHO {
  int32_t view;   // echo view, 0 none
  int32_t count;  // recorded points 0-1000
  float x[EV_ECHOMAX], y[EV_ECHOMAX];
  int32_t strid;  // echo structure
  int32_t mode;   // 0-3
  float dist;     // distance threshold
  float time;     // time threshold, seconds
  float move;     // move threshold
  float anchor[2];
  int32_t timing;
};
extern EV_ECHO ev_drag;

// The last device position (x, y), device coordinates.
extern float ev_devpos[2];
// The last locator input: the view index and the point in that view's world coordinates
// (written by each conversion of the device position; the list display reads it).
extern int32_t ev_locview;
extern float ev_locxyz[3];

// Timeout in milliseconds handed to the window library with the last wait (ordinal 21).
extern int32_t ev_waitms;

// Waits for one host event and converts it (class and device are left as they are for an
// ignored event). Without a host to wait on, ev_nohost is set and the wait returns class 0.
void ev_waitinput(const float& timeout, const int32_t& wk, int32_t& cls, int32_t& device);
void ev_waitloc(const float& timeout, const int32_t& wk, int32_t& cls, int32_t& device);
// Waits until an input passes the class masks and the select trigger.
void ev_waitcls(const int32_t& wk, const float& timeout);
// 1 for the fourth button's press, 2 for its release under the window-move setting, else 0.
int32_t ev_pendcls(const int32_t& chdev, const int32_t& value);
// The world point and view of the last device position.
void ev_locpoint(const int32_t& wk, const int32_t& spare, int32_t& viewi, float& x, float& y,
                 float& z);
void ev_echostep(const int32_t& viewi, const float& x, const float& y);
void ev_echostart(const int32_t& viewi);
void ev_echostop();
// The drag-echo word: set while a drag echo is shown during an input wait.
extern int32_t ev_dragecho;
// Unposts the drag-echo structure from its screen area and switches the echo off.
void ev_echooff();

// The keyboard string buffer and the current input-field echo (16-bit text).
extern std::vector<TEXT16> ev_keybuf;
extern std::vector<TEXT16> ev_echo;
// Appends the text (up to its 0 unit) to the keyboard string buffer.
void ev_catstr(const int32_t& length, const TEXT16* text);
// Shows the text in the input field as the current echo (length 0 with a blank clears it).
void ev_fmtprompt(const int32_t& length, const TEXT16* text, const int32_t& flag);
// The formatter's second entry, taken after a conversion that reported characters outside
// the native code set: formats and shows the text as ev_fmtprompt does.
void ev_fmtprompt2(const int32_t& length, const TEXT16* text, const int32_t& flag);
// Wipes every buffer that holds typed text: the keyboard string buffer, the input-field
// echo, the device record's string and the last accepted key-in, each over its whole room
// (a shorter later key-in would not cover the rest). For a secret once it has been taken.
void ev_wipekeyin();
// Mode 0 starts the clock (result 0); any other mode gives the seconds since.
double ev_elapsed(const int32_t& mode);

// 1 after a wait found no host fiber to hand control to (cleared by each wait that had one).
extern int32_t ev_nohost;
// The clock of ev_elapsed; tests put their own in its place (null: process times).
using EV_CLOCK = double (*)();
extern EV_CLOCK ev_clock;

// Start values: every record 0, the button table of a three-button mouse.
void ev_inputstart();
