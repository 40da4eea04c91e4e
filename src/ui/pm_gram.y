/* Grammar of the panel definition language. The actions collect the attributes of the
 * widget being read in pm_cur and create it when its statement ends; the error
 * alternatives record the statement-level faults. Where a token may be shifted or a rule
 * reduced, the parser shifts. */

%code top {
/* The generated parser runs under its own name; pm_yyparse (pmlex.cpp) reports its
 * result as 0 accepted or 1 abandoned, the stack overflow included. */
#define pm_yyparse pm_yyrun
}

%code requires {
#include "ui/pmparse.h"
}

%code {
#include <climits>

#include "ui/pnrec.h"

/* The stack grows from 200 to PM_MAXDEPTH states; past that "memory exhausted" is
 * reported (recorded as "yacc stack overflow"). */
#define YYINITDEPTH 200
#define YYMAXDEPTH PM_MAXDEPTH
#define YYSTYPE_IS_TRIVIAL 1
}

%define api.prefix {pm_yy}
%define api.value.type {PM_VALUE}

%expect 0

%token COMMA 257 COLON 258 NEWLINE 259 REAL 260 INT 261 STRING 262
%token TITLE 263 TEXT 264 LINE 265 DLINE 266 MENU 267 CHOICE 268 RADIO 269 PARM 270
%token BUTTON 271 SLIDER 272 SCROLLAREA 273 SELECTION 274 POS 275 LABEL 276 DIR 277
%token VIS 278 PICK 279 PTS 280 MD 281 VALUE 282 LEN 283 SPAN 284 DELTA 285 BARS 286
%token MAXSIZE 287 FIELDS 288 HORIZONTAL 289 VERTICAL 290 YES 291 NO 292 UNKNOWN 293
%token ON 294 GRAVITY 295 UL 296 LR 297 LL 298 UNDERLINE 299 PANEL 300 ICONS 301
%token MOVE 302 SIZE 303 ICON 304 CLOSE 305 MINSIZE 306

%%

panel_file
  : size_stmt header_list widget_list
  | size_stmt widget_list
  | error                             {
      /* Recovery at the file level comes back here for every discarded token. */
      if (!pm_cur.nosize) pm_fault("size is missing", 0);
      pm_cur.nosize = 1;
    }
  ;
widget_list
  : widget_list widget_stmt
  | widget_stmt
  ;
widget_stmt
  : title_widget                      { pm_endwidget(PM_TITLE); }
  | text_widget                       { pm_endwidget(PM_TEXTW); }
  | line_widget                       { pm_endwidget(PM_LINEW); }
  | dline_widget                      { pm_endwidget(PM_DLINE); }
  | menu_widget                       { pm_endwidget(PM_MENUW); }
  | choice_widget                     { pm_endwidget(PM_CHOICEW); }
  | radio_widget                      { pm_endwidget(PM_RADIOW); }
  | button_widget                     { pm_endwidget(PM_BUTTONW); }
  | parm_widget                       { pm_endwidget(PM_PARMW); }
  | slider_widget                     { pm_endwidget(PM_SLIDERW); }
  | scrollarea_widget                 { pm_endwidget(PM_SCROLLW); }
  | selection_widget                  { pm_endwidget(PM_SELECTW); }
  | error newlines                    { pm_fault("unknown widget", 0); }
  ;
size_stmt
  : SIZE COLON number COMMA number newlines {
      pm_cur.size[0] = pn_finite($3.dval);
      pm_cur.size[1] = pn_finite($5.dval);
    }
  ;
header_list
  : header_stmt header_list
  | header_stmt
  ;
header_stmt
  : panel_stmt
  | icons_stmt
  | minsize_stmt
  ;
panel_stmt
  : PANEL COLON STRING newlines {
      TEXT16 t[PN_TITLEMAX + 1];
      const int32_t n = pm_convert($3.sval, t, PN_TITLEMAX);
      PN_PANEL* p = pn_findpanel(pm_cur.panel);
      if (p != nullptr) pn_settitle(*p, n, t);
    }
  | PANEL error                       { pm_fault("invalid panel title specification", 0); }
  ;
icons_stmt
  : ICONS COLON icon_list
  | ICONS error                       { pm_fault("bad system icon specification", 0); }
  ;
icon_list
  : icon_name COMMA icon_list
  | icon_name newlines
  ;
icon_name
  : MOVE                              { int32_t st = 0; pn_seticons(pm_cur.panel, 1, 1, st); }
  | SIZE                              { int32_t st = 0; pn_seticons(pm_cur.panel, 2, 1, st); }
  | ICON                              { int32_t st = 0; pn_seticons(pm_cur.panel, 3, 1, st); }
  | CLOSE                             { int32_t st = 0; pn_seticons(pm_cur.panel, 0, 1, st); }
  ;
minsize_stmt
  : MINSIZE COLON number COMMA number newlines {
      pm_cur.minsz[0] = pn_finite($3.dval);
      pm_cur.minsz[1] = pn_finite($5.dval);
      int32_t st = 0;
      pn_setmin(pm_cur.panel, pm_cur.minsz[0], pm_cur.minsz[1], st);
    }
  | MINSIZE error                     { pm_fault("bad minsize specifiection", 0); }
  ;
title_widget
  : title_head pos_clause label_clause text_attrs
  | title_head pos_clause text_attrs error     { pm_fault("label missing for title", 1); }
  | title_head label_clause text_attrs error   { pm_fault("pos missing for title", 1); }
  | title_head text_attrs error                { pm_fault("all data missing for title", 1); }
  ;
text_widget
  : text_head pos_clause label_clause text_attrs
  | text_head pos_clause text_attrs error      { pm_fault("label missing for text", 1); }
  | text_head label_clause text_attrs error    { pm_fault("pos missing for text", 1); }
  | text_head text_attrs error                 { pm_fault("all data missing for text", 1); }
  ;
line_widget
  : line_head pts_clause attrs
  | line_head attrs error                      { pm_fault("pts missing for line", 1); }
  ;
dline_widget
  : dline_head shape attrs
  | dline_head attrs error                     { pm_fault("pts and md are missing for dline", 1); }
  ;
menu_widget
  : menu_head pos_clause labels_clause dir_attrs
  | menu_head pos_clause radio_attrs error     { pm_fault("label missing for menu", 1); }
  | menu_head labels_clause radio_attrs error  { pm_fault("pos missing for menu", 1); }
  | menu_head dir_attrs error                  { pm_fault("label and pos are missing for menu", 1); }
  ;
choice_widget
  : choice_head pos_clause labels_clause choice_attrs
  | choice_head pos_clause choice_attrs error  { pm_fault("label missing for choice", 1); }
  | choice_head labels_clause choice_attrs error { pm_fault("pos missing for choice", 1); }
  | choice_head choice_attrs error             { pm_fault("label and pos are missing for choice", 1); }
  ;
radio_widget
  : radio_head pos_clause labels_clause radio_attrs
  | radio_head pos_clause radio_attrs error    { pm_fault("label missing for radio", 1); }
  | radio_head labels_clause radio_attrs error { pm_fault("pos missing for radio", 1); }
  | radio_head radio_attrs error               { pm_fault("label and pos are missing for radio", 1); }
  ;
button_widget
  : button_head pos_clause shape attrs
  | button_head shape attrs                    { pm_fault("pos missing for button", 0); }
  | button_head pos_clause attrs error         { pm_fault("pts,md is missing for button", 1); }
  | button_head attrs error                    { pm_fault("all data missing for button", 1); }
  ;
parm_widget
  : parm_head pos_clause label_clause value_text_clause attrs
  | parm_head pos_clause value_text_clause label_clause attrs
  | parm_head pos_clause value_text_clause attrs
  | parm_head pos_clause label_clause attrs error { pm_fault("value is missing for parm", 1); }
  | parm_head pos_clause attrs error           { pm_fault("value is missing for parm", 1); }
  | parm_head value_text_clause attrs error    { pm_fault("pos missing for parm", 1); }
  | parm_head attrs error                      { pm_fault("all data missing for parm", 1); }
  ;
slider_widget
  : slider_head pos_clause slider_range slider_attrs
  | slider_head slider_attrs error             { pm_fault("all data missing for slider", 1); }
  | slider_head slider_range slider_attrs error { pm_fault("pos missing for slider", 1); }
  ;
scrollarea_widget
  : scrollarea_head area_clause scroll_content scroll_attrs
  | scrollarea_head scroll_attrs error         { pm_fault("all data missing for scrollarea", 1); }
  | scrollarea_head area_clause scroll_attrs error { pm_fault("text is missing for scrollarea", 1); }
  | scrollarea_head scroll_content scroll_attrs error { pm_fault("pos missing for scrollarea", 1); }
  ;
selection_widget
  : selection_head pos_clause labels_clause selection_attrs
  | selection_head pos_clause selection_attrs error { pm_fault("label missing for selection box", 1); }
  | selection_head labels_clause selection_attrs error { pm_fault("pos missing for selection box", 1); }
  | selection_head selection_attrs error       { pm_fault("label and pos are missing for selection box", 1); }
  ;
line_head       : LINE widget_id        { pm_widgethead($2.ival); } ;
dline_head      : DLINE widget_id       { pm_widgethead($2.ival); } ;
title_head      : TITLE widget_id       { pm_widgethead($2.ival); } ;
text_head       : TEXT widget_id        { pm_widgethead($2.ival); } ;
menu_head       : MENU widget_id        { pm_widgethead($2.ival); } ;
choice_head     : CHOICE widget_id      { pm_widgethead($2.ival); } ;
radio_head      : RADIO widget_id       { pm_widgethead($2.ival); } ;
button_head     : BUTTON widget_id      { pm_widgethead($2.ival); } ;
parm_head       : PARM widget_id        { pm_widgethead($2.ival); } ;
slider_head     : SLIDER widget_id      { pm_widgethead($2.ival); } ;
scrollarea_head : SCROLLAREA widget_id  { pm_widgethead($2.ival); } ;
selection_head  : SELECTION widget_id   { pm_widgethead($2.ival); } ;
widget_id
  : COLON INT newlines                 { $$.ival = $2.ival; }
  | bad_tail                           { pm_fault("invalid widget id", 0); $$.ival = INT_MIN; }
  ;
shape
  : pts_clause md_clause
  | md_clause pts_clause
  | pts_clause                         { pm_fault("md is missing", 1); }
  | md_clause                          { pm_fault("pts missing", 1); }
  ;
slider_range
  : span_clause value_num_clause
  | value_num_clause span_clause
  | value_num_clause                   { pm_fault("span is missing for slider", 1); }
  | span_clause                        { pm_fault("initial value is missing for slider", 1); }
  ;
radio_attrs
  : dir_attrs on_clause dir_attrs
  | dir_attrs
  ;
slider_attrs
  : dir_attrs delta_clause dir_attrs
  | dir_attrs
  ;
scroll_attrs
  : fields_clause scroll_attrs
  | delta2_clause scroll_attrs
  | attrs
  ;
choice_attrs
  : dir_attrs on_list_clause dir_attrs
  | dir_attrs
  ;
dir_attrs
  : attrs dir_clause attrs
  | attrs
  ;
selection_attrs
  : attrs on_clause attrs
  | attrs
  ;
text_attrs
  : attrs underline_clause attrs
  | attrs
  ;
attrs
  : vis_clause attrs
  | pick_clause attrs
  | gravity_clause attrs
  | UNKNOWN bad_tail
  | %empty
  ;
delta_clause
  : DELTA COLON INT newlines           { pm_cur.delta[0] = $3.ival; }
  | DELTA bad_tail                     { pm_fault("error specifying delta", 0); }
  ;
gravity_clause
  : GRAVITY COLON UL newlines          { pm_cur.gravity = 0; }
  | GRAVITY COLON LR newlines          { pm_cur.gravity = 1; }
  | GRAVITY COLON LL newlines          { pm_cur.gravity = 2; }
  | GRAVITY bad_tail                   { pm_fault("error specifying gravity", 0); }
  ;
delta2_clause
  : DELTA COLON INT COMMA INT newlines { pm_cur.delta[0] = $3.ival; pm_cur.delta[1] = $5.ival; }
  | DELTA bad_tail                     { pm_fault("error specifying delta", 0); }
  ;
dir_clause
  : DIR COLON HORIZONTAL newlines      { pm_cur.dir = 0; }
  | DIR COLON VERTICAL newlines        { pm_cur.dir = 1; }
  | DIR bad_tail                       { pm_fault("error specifying direction", 0); }
  ;
vis_clause
  : VIS COLON YES newlines             { pm_cur.vis = 1; }
  | VIS COLON NO newlines              { pm_cur.vis = 0; }
  | VIS bad_tail                       { pm_fault("error specifying visibility", 0); }
  ;
pick_clause
  : PICK COLON YES newlines            { pm_cur.pick = 1; }
  | PICK COLON NO newlines             { pm_cur.pick = 0; }
  | PICK bad_tail                      { pm_fault("error specifying pickability", 0); }
  ;
underline_clause
  : UNDERLINE COLON newlines           { pm_cur.underline = 1; }
  | UNDERLINE newlines                 { pm_cur.underline = 1; }
  ;
span_clause
  : SPAN COLON number COMMA number newlines {
      pm_cur.span[0] = pn_finite($3.dval);
      pm_cur.span[1] = pn_finite($5.dval);
    }
  | SPAN bad_tail                      { pm_fault("error specifying span", 1); }
  ;
on_clause
  : ON COLON INT newlines              { pm_cur.on[0] = $3.ival; }
  | ON bad_tail                        { pm_fault("error specifying ON choice", 0); }
  ;
on_list_clause
  : ON COLON on_list newlines
  | ON bad_tail                        { pm_fault("error specifying ON choices", 0); }
  ;
fields_clause
  : FIELDS COLON field_titles newlines
  | FIELDS bad_tail                    { pm_fault("error specifying titles", 0); }
  ;
field_titles
  : field_titles COMMA STRING          { pm_addfield($3.sval); }
  | STRING                             { pm_addfield($1.sval); }
  ;
labels_clause
  : LABEL COLON label_list newlines    { pm_packlabels(); }
  | LABEL bad_tail                     { pm_fault("error specifying label", 1); }
  ;
label_list
  : label_list COMMA STRING            { pm_addlabel($3.sval); }
  | STRING                             { pm_addlabel($1.sval); }
  ;
scroll_content
  : maxsize_clause rows_clause
  ;
maxsize_clause
  : MAXSIZE COLON INT COMMA INT newlines { pm_scrollalloc($3.ival, $5.ival); }
  | MAXSIZE bad_tail                   { pm_fault("error specifying maxsize", 1); }
  ;
rows_clause
  : VALUE COLON row_lines
  | VALUE bad_tail                     { pm_fault("error specifying scroll list", 1); }
  ;
row_lines
  : row_list COMMA newlines row_lines
  | row_list newlines
  ;
row_list
  : row_list COMMA STRING              { pm_addrow($3.sval); }
  | STRING                             { pm_addrow($1.sval); }
  ;
pts_clause
  : PTS COLON point_list newlines
  | PTS bad_tail                       { pm_fault("error specifying point list", 1); }
  ;
point_list
  : point COMMA point_list
  | point COMMA point
  ;
point
  : number COMMA number                { pm_addpoint($1.dval, $3.dval); }
  ;
md_clause
  : MD COLON md_list newlines
  | MD bad_tail                        { pm_fault("error specifying md list", 1); }
  ;
md_list
  : INT                                { pm_addmd($1.ival); }
  | md_list COMMA INT                  { pm_addmd($3.ival); }
  ;
on_list
  : INT                                { pm_seton($1.ival); }
  | on_list COMMA INT                  { pm_seton($3.ival); }
  ;
area_clause
  : POS COLON pos_pair COMMA size_pair newlines
  | POS bad_tail                       { pm_fault("error specifying pos", 1); }
  ;
pos_clause
  : POS COLON pos_pair newlines
  | POS bad_tail                       { pm_fault("error specifying pos", 1); }
  ;
pos_pair
  : number COMMA number                { pm_cur.pos[0] = pn_finite($1.dval); pm_cur.pos[1] = pn_finite($3.dval); }
  ;
size_pair
  : number COMMA number                { pm_cur.corner[0] = pn_finite($1.dval); pm_cur.corner[1] = pn_finite($3.dval); }
  ;
label_clause
  : LABEL COLON STRING newlines        { pm_cur.labellen = pm_convert($3.sval, pm_cur.label, PM_STRMAX); }
  | LABEL bad_tail                     { pm_fault("error specifying label", 1); }
  ;
value_text_clause
  : VALUE COLON STRING newlines        { pm_cur.valuelen = pm_convert($3.sval, pm_cur.value, PM_STRMAX); }
  | VALUE bad_tail                     { pm_fault("error specifying value", 1); }
  ;
value_num_clause
  : VALUE COLON number newlines        { pm_cur.slider = pn_finite($3.dval); }
  | VALUE bad_tail                     { pm_fault("error specifying value", 1); }
  ;
number
  : REAL                               { $$.dval = $1.dval; }
  | INT                                { $$.dval = static_cast<double>($1.ival); }
  ;
bad_tail
  : COLON error newlines
  | error newlines
  ;
newlines
  : NEWLINE newlines
  | NEWLINE
  ;

%%
