// Panel definition language: the lexer, the parser's entry points and the parse attribute
// area PM_CUR that the grammar's actions fill while a widget statement is read.
#pragma once

#include <cstdint>
#include <cstdio>

#include "ui/text16.h"

constexpr int32_t PM_STRMAX = 100;      // characters kept of a string
constexpr int32_t PM_MAXPTS = 200;      // points and md values
constexpr int32_t PM_MAXLABELS = 32;    // labels of a list
constexpr int32_t PM_LABELROOM = 1600;  // units of the label block and the packed labels
constexpr int32_t PM_MAXTITLES = 25;    // field titles
constexpr int32_t PM_TITLEROOM = 100;   // units of the field titles together
constexpr int32_t PM_MAXON = 32;
constexpr int64_t PM_ROWROOM = 1000000;  // most units of a scroll area's row block
constexpr int32_t PM_MAXDEPTH = 10000;   // parser stack states

// Token value of the lexer.
struct PM_VALUE {
  int32_t ival;
  double dval;
  char sval[PM_STRMAX + 1];
};

struct PM_CUR {
  int32_t panel;
  int32_t widget;
  int32_t error;
  float pos[2];
  float corner[2];
  int32_t dir, vis, pick, gravity, underline;
  TEXT16 label[PM_STRMAX + 1];
  int32_t labellen;
  TEXT16 value[PM_STRMAX + 1];
  int32_t valuelen;
  TEXT16 lblock[PM_LABELROOM];
  int32_t lend[PM_MAXLABELS];
  int32_t nlabel;
  int32_t longest;
  TEXT16 packed[PM_LABELROOM];
  float px[PM_MAXPTS], py[PM_MAXPTS];
  int32_t npts;
  int32_t md[PM_MAXPTS];
  int32_t nmd;
  int32_t on[PM_MAXON];
  int32_t delta[2];
  float span[2];
  float slider;
  TEXT16 titles[PM_TITLEROOM + 1];
  int32_t tlen[PM_MAXTITLES];
  int32_t ntitle;
  int32_t tunits;  // units held in titles
  int32_t cols, rows;
  TEXT16* rowbuf;  // held until a scroll area takes it
  int32_t icon;
  float minsz[2];
  float size[2];
  int32_t full;    // a capacity was passed in this widget (reported once)
  int32_t nosize;  // "size is missing" was recorded in this parse
};
extern PM_CUR pm_cur;

// Lexer.
void pm_setin(FILE* in);
int pm_yylex();
int pm_yylook();
int pm_yywrap();
int pm_keyword();
void pm_yyerror(const char* message);
// 0 the input was accepted, 1 the parse was abandoned (unrecoverable or stack overflow).
int pm_yyparse();
// The generated parser: 0, 1, or 2 when its stack is exhausted.
int pm_yyrun();
extern PM_VALUE pm_yylval;
// The current line counter.
int32_t pm_lineno();

// Opens and parses a panel file for the panel: 0 parsed (whatever it found), 2 the file
// cannot be opened. size receives the panel size of the file's size statement.
int32_t pn_parse(const char* file, const int32_t& panel, float size[2]);
// The same over bytes in memory (the file reader and the fuzz target use it).
void pn_parsebytes(const char* data, std::size_t size, const int32_t& panel, float out[2]);

// Collectors of the actions.
void pm_widgethead(int32_t id);
void pm_addlabel(const char* string);
void pm_packlabels();
void pm_addfield(const char* string);
void pm_scrollalloc(int32_t columns, int32_t rows);
void pm_addrow(const char* string);
void pm_addpoint(double x, double y);
void pm_addmd(int32_t n);
void pm_seton(int32_t i);
void pm_applyattrs();
// Creates the widget of kind (1 title ... 12 selection, in grammar order) or reports it.
void pm_endwidget(int32_t stmt);
// Records a message with " on line " and the number, and sets the error flag when flag.
void pm_fault(const char* message, int32_t flag);
// A text converted from the native code set into room units (then a terminator); its length.
int32_t pm_convert(const char* string, TEXT16* out, int32_t room);

// Statement kinds of pm_endwidget.
enum : int32_t {
  PM_TITLE = 1,
  PM_TEXTW,
  PM_LINEW,
  PM_DLINE,
  PM_MENUW,
  PM_CHOICEW,
  PM_RADIOW,
  PM_BUTTONW,
  PM_PARMW,
  PM_SLIDERW,
  PM_SCROLLW,
  PM_SELECTW
};
