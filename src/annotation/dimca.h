// The dimension work area DIMCA, through which every dimension is built or rebuilt, the
// session's dimension settings DIMSET it is filled from, and the two text builders of
// its value affixes and tolerance texts.
//
// DIMSET is not an area of its own: its fields are entries of the current drawing
// parameters (dm_cur), so the profile and dminit set and reset them. Each accessor names
// one entry; upi and lentol are the session's drawing units.
#pragma once

#include <array>
#include <cstdint>

#include "base/blkall.h"
#include "model/mdtab.h"
#include "ui/text16.h"

constexpr int32_t DIM_TEXTLEN = 257;  // room of a DIMCA text: 256 units and the end

struct DIMSET {
  static double upi();     // drawing units per inch
  static double lentol();  // the session's length tolerance
  static int32_t& tolnum() { return dm_cur.p0; }
  static double& ldrang1() { return dm_cur.d[0]; }
  static double& ldrang2() { return dm_cur.d[1]; }
  static double& minlen() { return dm_cur.d[2]; }
  static double& tolup1() { return dm_cur.d[3]; }
  static double& tollo1() { return dm_cur.d[4]; }
  static double& tolup2() { return dm_cur.d[6]; }
  static double& tollo2() { return dm_cur.d[7]; }
  static double& wgap() { return dm_cur.d[10]; }
  static double& txheight() { return dm_cur.d[11]; }
  static double& shoulder() { return dm_cur.d[13]; }
  static double& tolsym1() { return dm_cur.d[15]; }
  static double& tolsym2() { return dm_cur.d[16]; }
  static int32_t& valfmt1() { return dm_cur.i[0]; }
  static int32_t& tolfmt1() { return dm_cur.i[1]; }
  static int32_t& wbyte() { return dm_cur.i[2]; }
  static int32_t& symgap() { return dm_cur.i[3]; }
  static int32_t& dec1() { return dm_cur.i[4]; }
  static int32_t& angfmt() { return dm_cur.i[5]; }
  static int32_t& dec2() { return dm_cur.i[6]; }
  static int32_t& dtype() { return dm_cur.i[9]; }
  static int32_t& ldrbyte() { return dm_cur.i[10]; }
  static int32_t& valfmt2() { return dm_cur.i[11]; }
  static int32_t& tolfmt2() { return dm_cur.i[14]; }
  static int32_t& arrow() { return dm_cur.i[16]; }
  static int32_t& symsel() { return dm_cur.i[17]; }
  static int32_t& assocmode() { return dm_cur.w[1]; }
  static int32_t& markstyle() { return dm_cur.w[3]; }
  // Text fields: DM_TEXTLEN units in their stored form (0x2000 a blank).
  using Field = uint16_t (&)[DM_TEXTLEN];
  static Field symtab3015() { return dm_cur.text[0]; }
  static Field suffix1() { return dm_cur.text[1]; }
  static Field pictlo1() { return dm_cur.text[2]; }
  static Field pictup1() { return dm_cur.text[3]; }
  static Field suffix2() { return dm_cur.text[4]; }
  static Field pictlo2() { return dm_cur.text[5]; }
  static Field pictup2() { return dm_cur.text[6]; }
  static Field symtab3016() { return dm_cur.text[7]; }
  static Field symtab3020() { return dm_cur.text[8]; }
  static Field symtab3021() { return dm_cur.text[9]; }
  static Field symtab3022() { return dm_cur.text[10]; }
  static Field pictsym1() { return dm_cur.text[12]; }
  static Field pictsym2() { return dm_cur.text[13]; }
  // A text field as units: each stored unit read through its bytes.
  static std::array<TEXT16, DM_TEXTLEN> units(const uint16_t (&field)[DM_TEXTLEN]);
};

struct DIMCA {
  double txheight;  // text height, inches
  double rotangle;  // rotation of the dimension's model, radians
  double tolup1, tollo1;
  double tolup2, tollo2;
  double tolsym1, tolsym2;
  double wgap1, wgap2;  // witness lines past the dimension line, inches
  double txangle;       // text angle (sub-record 104)
  double pos[2];        // the position point
  double txdist;        // signed witness length / leader side / text radius
  double txfrac;        // place of the text along the dimension line
  double txfrac0;       // txfrac of a text outside
  double ldrdir;        // leader direction angle (radial kinds)
  double shoulder;      // leader shoulder, inches
  double ldrang1, ldrang2;
  double ldrlen;  // leader end to pos, inches
  double txoff;   // value text origin from the dimension line
  double minlen;  // shortest dimension line keeping its terminators inside, inches
  double dir[2];  // unit normal of the dimension line (or leader)
  double datoff;  // datum dimension line against its witness line
  int32_t assoc;
  int32_t radline;
  int32_t tolnum;
  int32_t kind;   // DIMKIND
  int32_t dtype;  // 3015, 3016, 3020, 3021, 3022
  int32_t colour;
  int32_t colour2;
  int32_t txfixed;  // the text is kept as it stands, no computed value written into it
  int32_t valfmt1;
  int32_t dec1;
  int32_t angfmt;
  int32_t tolfmt1;  // 0 none, 1 and 2 upper and lower, 3 between marks, 4 plus-minus
  int32_t dispst;
  int32_t witsel;
  int32_t valfmt2;  // 0: no secondary value
  int32_t dec2;
  int32_t tolfmt2;
  int32_t regen;
  int32_t arrow1, arrow2;
  int32_t ldrbyte;
  int32_t wbyte1, wbyte2;
  int32_t wdisp1, wdisp2;
  int32_t outside;
  int32_t ldrmode;
  int32_t dirgeom;
  int32_t radrev;
  int32_t symsel;
  int32_t symgap;
  TEXT16 prefix[DIM_TEXTLEN];
  TEXT16 midtext[DIM_TEXTLEN];
  TEXT16 suftext[DIM_TEXTLEN];
  TEXT16 symtext[DIM_TEXTLEN];
  TEXT16 tupt1[DIM_TEXTLEN], tlot1[DIM_TEXTLEN];
  TEXT16 tupt2[DIM_TEXTLEN], tlot2[DIM_TEXTLEN];
  TEXT16 tsymt1[DIM_TEXTLEN], tsymt2[DIM_TEXTLEN];
  double radfrac;  // place of a radial leader on the measured arc (sub-record 106)
  // The value text's tolerance stands after its closing value mark: a flag of the value
  // text that the dimension's format words do not carry.
  int32_t tolafter;
};
extern DIMCA dimca;

// Start state of the work area (every field cleared) and of the text-and-value option.
void dim_castart();
// Fills DIMCA from DIMSET and the start values (kind and pos are kept).
void dim_initca();
// Writes value after picture into out (room DIM_TEXTLEN); flag non-zero keeps ndec
// decimals, 0 as many as the picture shows. The decimals are cut, never rounded.
void dim_fmtnum(const int32_t& flag, const double& value, const TEXT16* picture,
                const int32_t& ndec, TEXT16* out);
// The texts before the primary value, between the values and after the secondary value
// (room DIM_TEXTLEN each), from DIMCA and DIMSET; also fills DIMCA.symtext.
void dim_affixes(TEXT16* prefix, TEXT16* midtext, TEXT16* suftext);
// Loads a new dimension's description (desc, DIM_DESCLEN slots, slot k in desc[k - 1])
// into DIMCA and builds it; mode 2 build, 3 build without the acceptance before it.
// dimref the new dimension; status that of the recompute, which on a failure has removed
// what it made.
void dim_loaddesc(const int32_t& mode, const int32_t& dtype, const int32_t& kind,
                  const double* desc, ELEM_REF& dimref, int32_t& status);
