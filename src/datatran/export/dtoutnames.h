// The leading records of an exported model: the version record, the end words and the two
// copies of the name record around the stream, the 20-character text in front, and the view
// directory in the front area (plain for versions 20.2 and 21.4; packed for V3R3, where the
// whole stream is compressed into the place behind the leading name record).
#pragma once

#include <cstdint>

constexpr int32_t DT_NAMEWORDS = 27;     // a name record
constexpr int32_t DT_VERWORDS = 8;       // the version record
constexpr int32_t DT_PACKFROM = 33;      // first position of the packed stream
constexpr int32_t DT_PACKVIEWS = 64;     // first view entry of the packed directory
constexpr int32_t DT_PACKWORK = 268000;  // bytes of the compressor's work area

// The four view tables the directory reads, from the export's view-position tables: main
// view entry i (1 to NV, view number i - 1) and auxiliary entry j (1 to NA, view -j); 0
// outside them.
int32_t dt_viewva(const int32_t& i);
int32_t dt_viewvb(const int32_t& i);
int32_t dt_viewvc(const int32_t& j);
int32_t dt_viewvd(const int32_t& j);

// subgroup and modelname: 256-character fields; t: a 20-character field. nv and na: the main
// and auxiliary views. trailend (plain layout): the last position of the trailing name
// record; e: the last position of the transfer data; start: the first position of t. The
// result words of DTCOM become start + 5 and the span count + 59. Status 0, or 99 when the
// stream, its end words and its trailing copy do not fit below the capacity (or the packed
// stream cannot be made): then nothing is written past the capacity and the front area
// stays empty.
void dt_outnames(const char* subgroup, const char* modelname, const char* t, const int32_t& nv,
                 const int32_t& na, int32_t& trailend, int32_t& e, int32_t& start, int32_t& status);

// The view directory for e the position of the second end word. Packed layout: the buffer's
// first e words are compressed and copied to positions 33 on; l receives their count in
// words, or -1 when the compressor fails or the packed stream with its trailing name record
// would pass the capacity (the front area is then cleared again and nothing is copied).
void dt_outdir(const int32_t& packed, const int32_t& nv, const int32_t& na, const int32_t& e,
               int32_t& l);
