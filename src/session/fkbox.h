// Function-key boxes: the key-box table (two registered boxes, one current), the key sets
// made with them, task registration, the switch of the current key set, the refresh of the
// key labels and the key column drawn as a structure with one pickable cell per key.
#pragma once

#include <cstdint>

#include "base/sllqueue.h"
#include "session/fktab.h"
#include "ui/text16.h"

// Display attribute words of the key column: the text, edge and line colour (start 0) and
// the face colour (start 2); the key colour has no word of its own.
constexpr int32_t FK_TEXTWORD = 8;
constexpr int32_t FK_FACEWORD = 17;
constexpr int32_t FK_KEYCOLR = 7;

// Key-box entry, found by owner (no operation adds one).
struct FKB_ENTRY {
  SLLQEL q;
  int32_t owner;
  FK_TASK after;
  FK_TASK before;
  int32_t flag;
};

struct FKBOX {
  int32_t id;     // 1 or 2, also the id of its key set
  int32_t model;  // model word
  int32_t w3, w4;
  SLLQUE entries;
};

struct FKB_TABLE {
  int32_t count;
  int32_t cur;   // 1-based index of the current box, 0 none
  int32_t prev;  // 1-based index of the previous box, 0 none
  FKBOX box[2];
  int32_t optword;   // key-box option word (input device stage)
  int32_t choice;    // key-box choice word
  int32_t echo;      // key-box echo word
  int32_t firstrun;  // 1 until inifkb has run once
  int32_t startbox;  // id of the box that start-up makes current (the profile's, tag 12)
};
extern FKB_TABLE fkb_tab;

// Start values: no box, all words 0, start box 1.
void fkb_init();

void fkb_register(const int32_t& id, const int32_t& w3, const int32_t& w4, const int32_t& model,
                  int32_t& status);
void fk_newset(const int32_t& id, int32_t& status);
void fk_regtask(const int32_t& setid, const int32_t& owner, const int32_t& n, const int32_t* slots,
                const int32_t* keys, const int32_t* labels, const int32_t* prompts,
                const FK_TASK* routines, const int32_t* flags, int32_t& status);
void fk_selset(const int32_t& id, int32_t& status);
void fkb_entryfns(const int32_t& owner, const int32_t& id, FK_TASK& after, FK_TASK& before,
                  int32_t& status);
void inifkb(int32_t& status);
void fk_drawbox(const int32_t& mode);
// Calls of fk_drawbox since the key-box start values (any mode).
extern int32_t fk_drawboxcalls;
// The message area's key structure: the key column and, between its labels 4000 and 5000,
// the current key's label.
int32_t fk_keyareaid();
// Makes the registered box with that id current (the last with the id wins); status 3 none.
void fk_selbox(const int32_t& box, int32_t& status);
// The id of the current key box (0 none).
void fk_curbox(int32_t& id);

// The 32 two-character choice strings of the last inifkb (for the key-box choice device).
extern char fkb_choices[32][2];
// Key cell geometry: the bottom of cell k (1..32) in the key area structure.
inline float fk_cellbottom(int32_t k) {
  return 32.05f - static_cast<float>(k);
}
// The labels: their height, the width of the face they stand on, and the horizontal centre
// of the face (the side bevel is on the right with frame-buffer option 1, else on the left).
constexpr float FK_LABELH = 0.4f;
constexpr float FK_FACEW = 1.75f;
inline float fk_labelx(int32_t fbo) {
  return fbo == 1 ? 0.925f : 1.075f;
}
// The base of the label of cell k: 0.525 above the bottom of the cell.
inline float fk_labely(int32_t k) {
  return fk_cellbottom(k) + 0.525f;
}
// The text of label message n as it is drawn (text room MS_TEXTMAX units): a text wider
// than the face is cut at its end to the characters that fit; bytes its length in bytes.
void fk_labeltext(const int32_t& n, TEXT16* text, int32_t& bytes);
