// The text display kernel: a 16-bit text with structure codes (rows, scaled blocks, boxes,
// dividers, underlines, overlines, hexagon frames, an upper part) is parsed into a tree of
// layout records, measured, placed at its reference point by its alignment and drawn as
// text primitives and polylines; the same routine gives the text's box.
#pragma once

#include <cstdint>

#include "ui/text16.h"

// Record kinds of the layout tree; the box, line and spacer kinds are their structure codes.
enum : int32_t {
  TXR_BLOCK = 0x100,
  TXR_ROW = 0x200,
  TXR_RUN = 0x300,
  TXR_DIVIDER = 0xF702,
  TXR_BOX = 0xF704,
  TXR_BOXFLAT = 0xF705,  // no side margins, half margins above and below
  TXR_BOXHALF = 0xF706,  // side margins, half margins above and below
  TXR_UNDER = 0xF708,
  TXR_OVER = 0xF70A,
  TXR_HEXAGON = 0xF70C,
  TXR_SPACER = 0xF70E,
};

constexpr int32_t TXT_POOLMAX = 200;    // layout records
constexpr int32_t TXT_PARENTMAX = 199;  // open records
constexpr int32_t TXT_CHARMAX = 1022;   // bytes of the character buffer
constexpr int32_t TXT_FRAMEMAX = 6;     // stacked frames

// Layout record: children in creation order (pool order is the tree's pre-order).
struct TXTREC {
  int32_t child;  // first child, -1 none
  int32_t next;   // next sibling, -1 none
  int32_t count;  // characters of a run
  int32_t kind;
  float scale;    // copied from the parent when created
  int32_t just;   // row justification, copied from the parent
  int32_t flags;  // 0x80 / 0x08: a box margin counts at the row's top / bottom
  float natw;     // natural width before a fit stretch (divider: its preset width)
  float width, height, refh;
  int32_t chars;  // byte offset of a run's characters in the character buffer
};

// The parsed and measured text.
struct TXTPOOL {
  TXTREC rec[TXT_POOLMAX];
  int32_t n;  // records used
  TEXT16 buf[TXT_CHARMAX / 2];
  int32_t bufend;  // bytes used
  int32_t upper;   // record of the spacer after an upper part, -1 none
  float upperh;    // height of the upper part
  float linelen;   // fixed line length in characters, or the shortfall (<= 0)
  bool truncated;  // parsing stopped before the end of the text
};

// Parses and measures a text of bytes bytes with the metrics (5 reals as words) and the
// attributes (9 words). Outside the kernel only tests and benchmarks call it.
void dp_txtparse(const TEXT16* text, const int32_t& bytes, const int32_t* metrics,
                 const int32_t* attrs, TXTPOOL& pool);

// Mode 1 draw, 2 run boxes, 3 test for a visible run, 4 box only (eight reals into box).
// metrics: the text metrics (height, width, pitch, line pitch, width value as real words);
// attrs: the nine attribute words. drawn is set to 1 when something was drawn or found.
void dp_textdraw(const int32_t& mode, const float& x, const float& y, const TEXT16* text,
                 const int32_t& bytes, const int32_t* metrics, const int32_t* attrs,
                 const float& tol, float* box, int32_t& drawn);
