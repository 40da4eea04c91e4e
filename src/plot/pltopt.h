// Plot options of a hardcopy: the options record PLTOPT, the tokeniser of a plotter's
// options file and the reader that fills the record from it, warning about bad entries
// through the plot status writer.
#pragma once

#include <cstdint>

struct PLTOPT {
  int32_t fitmode;       // 0 none, 1 fit to two sizes, 2 fit by scale
  int32_t colormap;      // colour map switch
  double fit[2];         // first and second fit size
  int32_t pltfil;        // plot file value
  int32_t border;        // 1 when BORDER is given
  int32_t ncmodel;       // NC model display switch
  int32_t txtwidth;      // text width switch
  int32_t cgmcell;       // CGM cell switch
  int32_t bufflags;      // buffer plot flags: bit 0 YES
  double bufval;         // buffer plot value
  double bordervals[4];  // border values
  double pen[3];         // heavy, medium and light pen widths
  double txtpen[5];      // text pen widths 1 to 5
  double txtbound[4];    // text height boundaries 1 to 4
  int32_t stroke;        // stroke weight: 1 light, 2 medium, 3 heavy
  double units;          // option units per inch
  double toler;          // tolerance
  double hatch;          // hatch spacing
  int32_t notes;         // note switches, bits 0 to 5
  int32_t noteloc;       // note location 0, 1 or 2
  int32_t notefmt;       // note format: 1 ASIZE
  double notesize;       // note size
};

// The longest token kept (longer ones are cut) and the largest options file read.
constexpr int32_t PLT_TOKMAX = 256;
constexpr int32_t PLT_OPTMAX = 1 << 20;

// The start values of the record (widths, spacing and note size in inches).
void plt_optstart(PLTOPT& opt);

// cls -1 on entry opens and reads the file (cls 5, or 4 when it is missing, empty, too
// large or cannot be read); -2 releases the text; any other class returns the next token:
// upper-case copy and the token as written (each PLT_TOKMAX + 1 bytes, zero-terminated),
// its length, the class of its ending character (1 "=", 2 ";", 3 blank or ","), its
// value as a decimal number (0 when none); cls -999 at the end of the file.
void plt_optfil(const char* path, char* upper, char* token, int32_t& length, int32_t& cls,
                double& value);

// Fills opt from the options file at path (null or empty: start values only). Status 1
// when a named file is missing, empty or cannot be read (the start values stay), else 0.
void plt_optrd(const char* path, PLTOPT& opt, int32_t& status);
