// The event-handling and input-device stages of the graphic start-up, and the initial text
// of the window library's string input.
#pragma once

#include <cstdint>

// The input-device words that the input wait, the dispatcher and the readers use.
struct INP_WORDS {
  int32_t err;          // error word of the graphics steps, cleared before each tested step
  float echovol[6];     // x 0..width, y 0..height, z 0..depth (device coordinates)
  int32_t locecho;      // locator echo type (3)
  int32_t cursorkind;   // 3 for cursor type 1, 2 for type 2, 1 for every other type
  float aperture;       // pick aperture in device units
  float strarea[6];     // left, right, bottom, height, 0, depth
  char strtext[80];     // string text field (native bytes or 16-bit text for code set 131)
  int32_t strlen;       // bytes in use, 0 empty
  int32_t strcset;      // code set of the string device
  int32_t choiceready;  // 1 when the function keys' choice devices are set up
  int32_t choice3;      // choice-3 word
  int32_t enable[6];    // the options of the last input-device stage
};
extern INP_WORDS inp_words;
// The input-device words: ready is 1 once the input devices have been set up from the
// personal set-up file; mode is the input-device mode word (0 or 1, start 1) that the
// geometry task sets around its 3-D transformation panel.
struct DEVSETUP_AREA {
  int32_t ready;
  int32_t mode;
};
extern DEVSETUP_AREA DEVSETUP;
// Start values of INP_WORDS and DEVSETUP.
void inp_wordsstart();

void ev_init(int32_t& status);
// The event-handling start: the message parameters, the message-line format, input-field
// and modified words to zero, the drag-echo word cleared and the dispatcher's test seam
// emptied.
void ev_msgstart();
void inp_setup(const int32_t* options, int32_t& status);
void pf_applysetup(int32_t& status);
void wm_wlset3(const int32_t& wk, const int32_t& cls, const int32_t& mode, const int32_t& value);
void ev_strinit(const int32_t& length, const char* text, const int32_t& position);
void ev_strinit2(const int32_t& length, const char* text, const int32_t& position);

// The graphics library's answer to the initialisation of choice device 1 (0, or 250 when
// the device is not available) and the code-set converter opening (tests put their own in
// its place; null: cs_opencv).
using INP_OPENCV = void (*)(const int32_t& kind, const int32_t& cset, int32_t& status);
extern INP_OPENCV inp_opencv;
extern int32_t inp_choiceerr;
