// Element display attributes: the attribute header of a new element structure (names,
// marker sections, text settings, view and 3-D sections, colour sections), the colour, line
// font and width of one element from its header, its display state and five colour sources,
// the colour index mapping, the category colour table and the depth-cue slot.
#pragma once

#include <cstdint>

// Colour-choice words: the switches and priorities of the five colour sources, filled from
// the current model's attribute control element by gi_rdpcc.
struct GI_PCC {
  int32_t sws[7];  // switches 1-7, 1 on (GI_PCC_* below)
  int32_t pri[5];  // priorities 1-5 of the sources, in the order of the GI_PRI_* words
};
extern GI_PCC gi_pcc;

// Switch words: 1 the element's own colour, 2 the category colour, 3 the view colour, 4 the
// model colour of the active model, 5 the model colour of other models, 6 the text-record
// colour, 7 the further text-record switch (the second colour for an element whose text
// record is not the model's current one).
enum : int32_t {
  GI_PCC_ELEM = 0,
  GI_PCC_CAT = 1,
  GI_PCC_VIEW = 2,
  GI_PCC_MDLACT = 3,
  GI_PCC_MDLOTH = 4,
  GI_PCC_TEXT = 5,
  GI_PCC_TEXT2 = 6,
};
// Priority words (gi_rdpcc stores the control element's p2, p3, p4, p1, p5 in this order).
enum : int32_t {
  GI_PRI_ELEM = 0,
  GI_PRI_CAT = 1,
  GI_PRI_VIEW = 2,
  GI_PRI_MDL = 3,
  GI_PRI_TEXT = 4,
};

// Writes the attribute header of group 1-9 or 12 into structure id (opened, emptied when it
// holds elements, and closed); other groups write nothing.
void dp_elattr(const int32_t& group, const int32_t& id);
// The drawing attributes of the element at offset in the current model: display state,
// colour index, line font, width code, bytes 2 and 3 of header word 2.
void dp_elcolor(const int32_t& offset, int32_t& disp, int32_t& colour, int32_t& font,
                int32_t& width, int32_t& byte2, int32_t& byte3);
// Colour index of an element colour: -c for c below 0, the default colour for 0, the first
// logical colour index + c - 1 above.
int32_t dp_colidx(const int32_t& colour);
// Category colour table entry 1-7: operation 1 reads it into value, 2 writes value (0 to the
// last logical colour). Status 0; 1 another operation or no attribute control element;
// 2 entry outside 1-7; 3 value out of range.
void dp_attrset(const int32_t& operation, const int32_t& entry, int32_t& value, int32_t& status);
// Model colour source of a model, 0 when the model shows no colour of its own.
int32_t dp_mdlcolor(const int32_t& handle);
// Depth cueing of 3-D structures: mode 1 structure id alone (open), mode 2 every structure
// posted in the current window's view; state 1 on, 0 off. Status 0.
void dp_depthcue(const int32_t& mode, const int32_t& id, const int32_t& state, int32_t& status);

// Character height, expansion and spacing of the text colour sections, from the cached
// character values and the default font's device-scale factors.
void dp_txtblk(float& height, float& expansion, float& spacing);
// The curve (value) and surface (two values) approximation criteria of 3-D headers.
void dp_approx(int32_t& ctype, float& cvalue, int32_t& stype, float& svalue1, float& svalue2);
