// Macro sources as character streams: text documents of the model (type 3510, one text
// line of type 1002 subtype 60 per line), ".mcl" files of the installation and of the
// user's macro folder, and texts; output streams whose lines go into a text document, and
// the standard streams "stdout" and "stderr". A stream is the address value of its
// record in the engine arena (above 0), so 0 and -3 keep their meanings as results.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/mdtab.h"
#include "ui/text16.h"

constexpr int32_t MC_NAMEMAX = 257;  // characters of a stream name
constexpr int32_t MC_LINEMAX = 511;  // characters of an output line and of a string stream
constexpr int32_t MC_NSTD = 4;       // standard stream slots
constexpr int32_t MC_ATTRWORDS = 4;  // words of a line's text entry that mc_rdline gives

// Stream kinds, modes and results.
constexpr int32_t MC_DOC = 0;
constexpr int32_t MC_FILE = 1;
constexpr int32_t MC_STRING = 2;
constexpr int32_t MC_OUTPUT = 1;
constexpr int32_t MC_INPUT = 2;
constexpr int32_t MC_NOSOURCE = -3;  // mc_open: no such source, or it cannot be opened
constexpr int32_t MC_NODOC = -4;     // mc_putc: the output document cannot be had
constexpr int32_t MC_DOCTYPE = 3510;
constexpr int32_t MC_LINETYPE = 1002;
constexpr int32_t MC_LINESUB = 60;
constexpr int32_t MC_VALUECODE = 115;  // sub-record of a line's value

struct MC_STREAM {
  int32_t line;    // lines taken from, or written to, the document so far
  int32_t pos;     // input: next character of the line (-2 used up); output: characters waiting
  ELEM_REF doc;    // the text document; (0, 0) for a file or a text, or before the first line
  ELEM_REF cur;    // the text line last read or written
  int32_t kind;    // MC_DOC, MC_FILE or MC_STRING
  int32_t mode;    // MC_OUTPUT or MC_INPUT
  int32_t len;     // characters of the line held
  int32_t big;     // address value of the block that holds an input line longer than buf
  int32_t bigcap;  // its size in bytes
  int32_t spare;
  std::FILE* file;              // the open file of kind MC_FILE
  TEXT16 name[MC_NAMEMAX + 1];  // zero-terminated
  char buf[MC_LINEMAX + 1];     // the line, zero-terminated (an output line always)
};

// The standard stream slots (1 "stdout", 2 "stderr"), address values, 0 when empty.
struct MC_STDSTREAMS {
  int32_t slot[MC_NSTD];
};
extern MC_STDSTREAMS mc_std;

// Start values of the standard slots and of the scanner state (blkall calls it). Streams
// still open are forgotten, not closed.
void mc_start();

// 16-bit text (n units) to native text as the input streams give it: in the native code
// set, a piece at a time so that a line of any length converts whole; a piece that the
// code set cannot hold keeps its ASCII characters and gets "?" for the others.
void mc_tonative(const TEXT16* src, int32_t n, std::string& out);
// Native text (zero-terminated, n bytes) to 16-bit text (n + 1 units, the last 0); bytes
// pass through as units when the native converter cannot be opened.
void mc_toucs(const char* src, int32_t n, std::vector<TEXT16>& out);
// True when the n bytes are printable ASCII that every native code set holds as itself
// (the backslash and the tilde excepted): their 16-bit form is one unit per byte.
bool mc_plainascii(const char* src, int32_t n);

// The record of a stream; null for a value that names no stream record.
MC_STREAM* mc_stream(int32_t stream);

int32_t mc_open(const TEXT16* name, const int32_t& mode);
void mc_close(const int32_t& stream);
int32_t mc_getc(const int32_t& stream);
int32_t mc_putc(const int32_t& stream, const int32_t& c);
int32_t mc_stdstream(const int32_t& slot);
int32_t mc_strstream(const char* text, const int32_t& mode);
// The text of a line element (whole: text is resized to it and ends with a 0 unit), the
// first words of its text entry (kind 300) and its value (sub-record 115; 0 when it has
// none). Status 103, nothing set, when it is not a text line of subtype 60.
void mc_rdline(const ELEM_REF& line, std::vector<TEXT16>& text, int32_t* attrs, int32_t& value,
               int32_t& status);
// Writes a line's text (up to its zero unit) into the line's property entry, which keeps
// it beside the text element's own. Status 3 for a text too long for one entry.
void mc_linetextprop(const ELEM_REF& line, const TEXT16* text16, int32_t& status);
// Appends a text line holding text16 with the value to the document at position pos (0
// first; -1 the end). Status 103 when the document is not of type 3510.
void mc_wrline(const char* native, const TEXT16* text16, const int32_t& value, const ELEM_REF& doc,
               const int32_t& pos, ELEM_REF& line, int32_t& status);
// The output document of a stream name: status 11 when a document of the name exists.
void mc_outdoc(const TEXT16* name, ELEM_REF& doc, int32_t& status);
void mc_newdoc(const int32_t& model, ELEM_REF& doc, int32_t& status);
