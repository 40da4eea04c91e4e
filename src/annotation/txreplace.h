// Statements that use a deleted name: when a named note is deleted, every statement of the
// model's text documents that uses its name is turned into a comment, and a note whose
// value such a statement assigned is marked (subtype 52) and its dimension redisplayed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/mdtab.h"

// The state of one document's scan, kept from call to call of that scan only: a fresh scan
// starts from a fresh state (first set), so no comment state of an earlier scan carries
// over.
struct TX_SCAN {
  bool first = true;        // the next tx_nextstmt starts the scan
  int32_t line = 0;         // index of the next line of the document
  std::string buf;          // the current line as native text
  int32_t pos = 0;          // next character of buf (buf.size(): the line's end comes next)
  bool eol = true;          // the current line's end has been given
  bool lineread = false;    // a line has been read
  bool inblock = false;     // inside "/*"
  bool inslash = false;     // inside a "//" comment
  bool inhash = false;      // inside a "#" line
  bool armed = false;       // inside "/*": the last character was "*"
  bool lineinblock = false;  // the current line began inside "/*"
  std::size_t tail = 0;     // where the current line's part of the last statement begins
  ELEM_REF cur{0, 0};       // the line element of buf
  int32_t count = -1;       // the document's line count, read when the scan starts
  std::string_view skipname;  // lines that cannot use this name may be passed over
  bool clean = false;       // the next line is read at a statement's start, outside comments
};

// Called with a note that is being deleted.
void tx_replace(const ELEM_REF& e);
// Comments out, in one text document, each statement that uses the native name.
void tx_repldoc(const ELEM_REF& doc, std::string_view name);
// 1 and the next statement (native text without comments or the line's end) and the line
// element it ended in; 0 at the end of the document.
int32_t tx_nextstmt(TX_SCAN& s, const ELEM_REF& doc, std::string& stmt, ELEM_REF& line);
// The next character of the document as a number (0 ends each line), -1 at its end.
int32_t tx_nextchar(TX_SCAN& s, const ELEM_REF& doc, ELEM_REF& line);
// The line at index of the document (of count lines) as native text, its element, and index
// advanced; false (line (0, 0)) at the end of the document. With skipname, lines that make
// one statement of their own that cannot use the name are passed over.
bool tx_nextline(std::string& buffer, const ELEM_REF& doc, const int32_t& count, int32_t& index,
                 ELEM_REF& line, std::string_view skipname = {});
// 1 when the statement uses name as an identifier, else 0. role 0 the statement has no
// "="; 1 the name stands before the first "="; 2 at or after it, and then position and
// length give the statement's first identifier (position -1: it does not begin with a
// letter).
int32_t tx_findident(std::string_view stmt, std::string_view name, int32_t& role,
                     int32_t& position, int32_t& length);
// The statement's first identifier: position after the leading white space, -1 when no
// letter stands there; length its identifier characters.
void tx_firstident(std::string_view stmt, int32_t& position, int32_t& length);
// Rewrites the line as "// " and the statement; for role 2 the note named by the first
// identifier becomes subtype 52 and its owner is marked. Status 0 written; otherwise the
// line keeps its text (and its property entry) and nothing is marked.
void tx_commentline(const ELEM_REF& line, std::string_view stmt, const int32_t& role,
                    const int32_t& position, const int32_t& length, int32_t& status);
// True when the line can take "// " and the statement in place of its text: the statement
// is all the code of the line, the line begins outside a block comment and no block
// comment stays open at its end.
bool tx_canrewrite(std::string_view linetext, bool startsinblock, std::string_view stmt);
