// Internal state of the PHIGS library, shared by its source files.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "phigs/gap_store.h"
#include "phigs/phigs.h"

namespace phigs_impl {

// Function ids reported with errors (the standard's where it has one).
enum Fn : int32_t {
  FN_OPEN_PHIGS = 0,
  FN_CLOSE_PHIGS = 1,
  FN_OPEN_WS = 2,
  FN_CLOSE_WS = 3,
  FN_UPD_WS = 5,
  FN_SET_DISP_UPD_ST = 6,
  FN_MESSAGE = 7,
  FN_POLYLINE3 = 8,
  FN_POLYLINE = 9,
  FN_POLYMARKER = 11,
  FN_ANNO_TEXT_REL3 = 14,
  FN_FILL_AREA = 17,
  FN_FILL_AREA_SET = 19,
  FN_SET_LINETYPE = 29,
  FN_SET_LINEWIDTH = 30,
  FN_SET_LINE_COLR_IND = 31,
  FN_SET_MARKER_TYPE = 32,
  FN_SET_MARKER_SIZE = 33,
  FN_SET_MARKER_COLR_IND = 34,
  FN_SET_TEXT_FONT = 35,
  FN_SET_TEXT_PREC = 36,
  FN_SET_CHAR_EXPAN = 37,
  FN_SET_CHAR_SPACE = 38,
  FN_SET_TEXT_COLR_IND = 39,
  FN_SET_CHAR_HT = 40,
  FN_SET_CHAR_UP_VEC = 41,
  FN_SET_TEXT_PATH = 42,
  FN_SET_TEXT_ALIGN = 43,
  FN_SET_ANNO_CHAR_HT = 44,
  FN_SET_ANNO_ALIGN = 47,
  FN_SET_INT_STYLE = 49,
  FN_SET_INT_STYLE_IND = 50,
  FN_SET_INT_COLR_IND = 51,
  FN_SET_EDGE_FLAG = 52,
  FN_SET_EDGETYPE = 53,
  FN_SET_EDGEWIDTH = 54,
  FN_SET_EDGE_COLR_IND = 55,
  FN_ADD_NAMES = 59,
  FN_REMOVE_NAMES = 60,
  FN_SET_COLR_REP = 68,
  FN_SET_HIGHL_FILTER = 69,
  FN_SET_INVIS_FILTER = 70,
  FN_SET_COLR_MODEL = 71,
  FN_SET_HLHSR_ID = 72,
  FN_SET_HLHSR_MODE = 73,
  FN_SET_LOCAL_TRAN3 = 74,
  FN_SET_LOCAL_TRAN = 75,
  FN_SET_GLOBAL_TRAN3 = 76,
  FN_SET_GLOBAL_TRAN = 77,
  FN_SET_MODEL_CLIP_VOL = 79,
  FN_SET_MODEL_CLIP_IND = 80,
  FN_SET_VIEW_REP3 = 83,
  FN_SET_VIEW_REP = 84,
  FN_SET_VIEW_TRAN_IN_PRI = 85,
  FN_SET_WS_WIN3 = 86,
  FN_SET_WS_VP3 = 88,
  FN_OPEN_STRUCT = 90,
  FN_CLOSE_STRUCT = 91,
  FN_EXEC_STRUCT = 92,
  FN_LABEL = 93,
  FN_APPL_DATA = 94,
  FN_SET_EDIT_MODE = 96,
  FN_COPY_ALL_ELEMS = 97,
  FN_SET_ELEM_PTR = 98,
  FN_OFFSET_ELEM_PTR = 99,
  FN_SET_ELEM_PTR_LABEL = 100,
  FN_DEL_ELEM = 101,
  FN_DEL_ELEM_RANGE = 102,
  FN_DEL_ELEMS_LABELS = 103,
  FN_EMPTY_STRUCT = 104,
  FN_DEL_STRUCT = 105,
  FN_DEL_STRUCT_NET = 106,
  FN_DEL_ALL_STRUCTS = 107,
  FN_SET_PICK_ID = 129,
  FN_SET_PICK_FILTER = 130,
  // inquiries, PHIGS PLUS calls and extensions
  FN_INQ_DISP_UPD_ST = 1000,
  FN_INQ_WS_CONN = 1001,
  FN_INQ_OPEN_WS = 1002,
  FN_INQ_COLR_FAC = 1003,
  FN_INQ_WS_ST_TABLE = 1004,
  FN_INQ_LINE_FAC = 1005,
  FN_INQ_DISP_SPACE = 1006,
  FN_INQ_WS_TRAN = 1007,
  FN_INQ_COLR_REP = 1008,
  FN_INQ_VIEW_REP = 1009,
  FN_INQ_ELEM_PTR = 1010,
  FN_INQ_OPEN_STRUCT = 1011,
  FN_INQ_STRUCT_STATUS = 1012,
  FN_INQ_CUR_ELEM_TYPE = 1013,
  FN_INQ_CUR_ELEM_CONTENT = 1014,
  FN_INQ_ELEM_TYPE = 1015,
  FN_INQ_ELEM_CONTENT = 1016,
  FN_PACK_REC = 1017,
  FN_UNPACK_REC = 1018,
  FN_TRANSFORM = 1019,
  FN_SET_ERR_MODE = 1020,
  FN_DCUE_REP = 1030,
  FN_LIGHT_REP = 1031,
  FN_INT_SHAD = 1032,
  FN_REFL_PROPS = 1033,
  FN_DCUE_IND = 1034,
  FN_LIGHT_STATE = 1035,
  FN_CURVE_APPROX = 1036,
  FN_SURF_APPROX = 1037,
  FN_X_VIEW_OUT_PRI = 1100,
  FN_X_EXT_VIEW_REP = 1101,
  FN_X_INQ_EXT_VIEW_REP = 1102,
  FN_X_VIEW_ACTIVE = 1103,
  FN_X_INQ_VIEW_ACTIVE = 1104,
  FN_X_POST = 1105,
  FN_X_UNPOST = 1106,
  FN_X_UNPOST_ALL = 1107,
  FN_X_INQ_VIEWS_POSTED = 1108,
  FN_X_INQ_POSTED = 1109,
  FN_X_UPD_VIEW = 1110,
  FN_X_WS_MARKER = 1111,
  FN_X_LINE_ON_LINE = 1112,
  FN_X_OPEN_FAST = 1113,
  FN_X_QUICK = 1114,
  FN_X_INQ_TARGET = 1115,
  FN_X_SAVE_RASTER = 1116,
  FN_X_RESTORE_RASTER = 1117,
  FN_X_DELETE_RASTER = 1118,
  FN_X_CONN_PARAM = 1119,
  FN_X_LINE_DEF = 1120,
  FN_X_TEXT_SETTING = 1121,
  FN_X_HILITE_REP = 1122,
  FN_INIT_PICK3 = 1123,
  FN_X_PICK_MODE = 1124,
  FN_X_PICK_APERTURE = 1125,
  FN_X_LOCATOR = 1126,
  FN_X_PICK_LOC = 1127,
  FN_X_ELEM_PTR_PICK = 1128,
  FN_X_POLYLINE_SET = 1129,
  FN_X_CIRCLE = 1130,
  FN_X_ARC = 1131,
  FN_X_TEXT16 = 1132,
  FN_X_ANNO_TEXT16 = 1133,
  FN_X_TEXT_LINEWIDTH = 1134,
  FN_X_TEXT_SKEW = 1135,
  FN_X_HLINE_IND = 1136,
  FN_X_TRANSPARENCY = 1137
};

constexpr int kMaxViews = 32;
constexpr int kMaxColours = 256;
constexpr int kMaxWorkstations = 4;
constexpr int kMaxPickDevices = 4;
constexpr int32_t kMaxCount = 10000000;  // largest count of points or names a call accepts
constexpr int kMaxDepth = 256;           // deepest structure network that is traversed
constexpr int kMaxRasters = 256;

struct Mat4 {
  double m[4][4];
};
Mat4 identity();
Mat4 mul(const Mat4& a, const Mat4& b);  // a x b
bool invert(const Mat4& a, Mat4& out);
Mat4 from3(const float m[3][3]);  // a 2-D matrix widened to 4 x 4
Mat4 from4(const float m[4][4]);
void to4(const Mat4& a, float m[4][4]);

struct Elem {
  int32_t type = 0;
  std::vector<int32_t> i;
  std::vector<float> r;
  std::string s;
};

// Key of the elements searched for by value (labels and pick identifiers) and of the
// executions of a structure: the type and the first integer.
inline uint64_t elem_key(int32_t type, int32_t value) {
  return static_cast<uint64_t>(static_cast<uint32_t>(type)) << 32 | static_cast<uint32_t>(value);
}
struct ElemKeys {
  static bool key(const Elem& e, uint64_t& k) {
    if ((e.type != PHIGS_EL_LABEL && e.type != PHIGS_EL_PICK_ID &&
         e.type != PHIGS_EL_EXEC_STRUCT) ||
        e.i.empty())
      return false;
    k = elem_key(e.type, e.i[0]);
    return true;
  }
  // Elements are cut into runs of at most this many, whose extents a traversal keeps.
  static constexpr size_t kRun = 128;
};

using ElemStore = GapStore<Elem, ElemKeys>;

// A structure's elements change only through its own calls, which keep the table of the
// structures that execute each structure and tell the runs that execute it that it changed.
class Structure {
 public:
  const ElemStore& elems() const { return elems_; }
  void insert(size_t pos, Elem e);
  void insert(size_t pos, const std::vector<Elem>& items);
  void replace(size_t pos, Elem e);
  void erase(size_t first, size_t last);
  void clear();

  int32_t id = 0;
  int32_t ws_marker = 0;
  std::array<int32_t, 3> line_on_line{0, 0, 0};
  // Set when a traversal walks the structure; the next change then tells its callers.
  mutable bool watched = true;

 private:
  void changed();
  void note_exec(const Elem& e, int32_t by);
  // An edit moves only the elements of the run it falls in; labels, pick identifiers and
  // executions are indexed.
  ElemStore elems_;
};

struct View {
  Mat4 orient = identity();
  Mat4 map = identity();
  float clip[6] = {0, 1, 0, 1, 0, 1};
  int32_t xyclip = 1, bclip = 1, fclip = 1;
  int32_t ext_a = 0, ext_b = 0, bgflag = 0, bgcol = 0, bdflag = 0, bdcol = 1, ext_c = 0;
  float ext_w = 1.0f;
  int32_t active = 0;
};

struct Posted {
  int32_t strid;
  float prio;
  uint64_t seq;
};

struct NameFilter {
  std::vector<int32_t> incl, excl;
  bool matches(const std::vector<int32_t>& names) const;  // names sorted
};

struct PickDevice {
  float aperture = 4.0f;
  NameFilter filter;
  int32_t istat = 0, pet = 1;
  std::vector<int32_t> init_path;
  float evol[6] = {0, 0, 0, 0, 0, 0};
};

struct OwedPicture;

struct Workstation {
  int32_t id = 0, type = 0;
  std::string conn, conn_param;
  int32_t width = 0, height = 0;
  cairo_surface_t* image = nullptr;
  std::vector<std::array<float, 3>> colours;
  int32_t colour_model = 1;
  View views[kMaxViews];
  std::vector<int32_t> in_prio, out_prio;  // view indexes, highest priority first
  std::vector<Posted> posted[kMaxViews];
  uint64_t post_seq = 0;
  NameFilter invis, hilite;
  PickDevice pick[kMaxPickDevices];
  int32_t pick_mode[2] = {0, 0};
  int32_t defmod = 0, modmod = 0, state = 0;
  bool dirty = true;     // the picture must be drawn again before it is looked at
  bool pending = false;  // changes wait for an update (deferred state)
  float wswin[6] = {0, 1, 0, 1, 0, 1};
  float wsvp[6] = {0, 0, 0, 0, 0, 65535};
  std::map<int32_t, std::vector<double>> linetypes;
  std::map<int32_t, int32_t> hilite_rep;
  float text_setting = 0;
  int32_t hlhsr_mode = 0, quick = 0;
  std::map<int32_t, std::vector<float>> dcue_reps;
  std::map<int32_t, std::vector<int32_t>> light_reps;
  // Set while a deferred change waits and the picture from before it has not been drawn yet:
  // what that picture is drawn from when it is looked at.
  std::shared_ptr<OwedPicture> owed;
  ~Workstation();
};

// The picture a workstation owes: its state before the first change that waits for an update,
// and the structures edited since, as they were then (none: the structure did not exist).
struct OwedPicture {
  explicit OwedPicture(const Workstation& w);
  OwedPicture(const OwedPicture&) = delete;
  OwedPicture& operator=(const OwedPicture&) = delete;
  ~OwedPicture();
  Workstation ws;  // draws onto its workstation's surface, owns none
  std::map<int32_t, std::optional<std::vector<Elem>>> saved;
};

struct SavedRaster {
  int32_t wkid = 0;
  int32_t x = 0, y = 0, w = 0, h = 0;
  std::vector<uint32_t> pixels;
};

struct State {
  bool open = false;
  std::string errfile;
  int32_t errmode = 1;
  phigs_err_handler handler = nullptr;
  bool in_handler = false;
  int32_t last_error = 0, error_count = 0;
  std::map<int32_t, Structure> css;
  // For each structure, the structures that execute it and how many times.
  std::map<int32_t, std::map<int32_t, int32_t>> callers;
  std::map<int32_t, int32_t> filled;  // runs of ids whose structures hold elements: first, last
  bool st_open = false;
  int32_t open_id = 0, ep = 0, edit_mode = 0;
  std::vector<std::unique_ptr<Workstation>> ws;
  std::map<int32_t, SavedRaster> rasters;
  int32_t next_raster = 1;
  bool log_on = false;
  std::vector<std::string> log;
  std::map<int32_t, int32_t> type_colours;   // colour indexes by workstation type (else 256)
  std::map<int32_t, int32_t> type_nocolour;  // types without colour (pqcf colour available 0)
  std::map<int32_t, int32_t> type_noshade;   // types that cannot shade (pqlsf)
};

State& st();

// Errors and the call log.
void report(int32_t err, int32_t fn);
bool log_on();
void log_line(std::string line);
// Builds a log line: name followed by the arguments.
struct LogLine {
  std::string s;
  explicit LogLine(const char* name) : s(name) {}
  LogLine& i(const int32_t* v);
  LogLine& f(const float* v);
  LogLine& n(const char* what, const int32_t* count);  // an array, by its count
  LogLine& t(const char* text, int32_t len);
  void done() { log_line(std::move(s)); }
};

// State checks: each reports its error and returns false when the call is to be ignored.
bool need_open(int32_t fn);
bool need_st_open(int32_t fn);
bool need_st_closed(int32_t fn);
Workstation* need_ws(const int32_t* wkid, int32_t fn);
bool ok_view_set(const int32_t* viewi, int32_t fn);  // 1..31
bool ok_view_inq(const int32_t* viewi, int32_t fn);  // 0..31
bool ok_count(const int32_t* n, int32_t fn, int32_t min = 0);
Workstation* find_ws(int32_t wkid);
// Number of colour indexes of a workstation type, and of an open workstation.
int32_t type_colours(int32_t wtype);
int32_t ws_colours(const Workstation& w);

// Picture bookkeeping: call before a change of what a workstation shows.
void before_change(Workstation& w);
// Before an edit of the elements of structure id (or its deletion).
void before_str_change(int32_t id);
bool anything_posted(const Workstation& w);
void update_ws(Workstation& w, bool regenerate);

// Structure store helpers.
Structure& structure(int32_t id);  // created when missing
Structure* find_structure(int32_t id);
void insert_element(Elem e);   // at the element pointer of the open structure, by edit mode
void note_filled(int32_t id);  // after an edit that may have filled or emptied structure id
void unpost_everywhere(int32_t strid);

// Rendering and input (phigs_render.cpp).
void ensure_picture(Workstation& w);
void render(Workstation& w);
void draw_owed(Workstation& w);  // the owed picture, drawn from what it was owed from
bool npc_to_pixel(const Workstation& w, double nx, double ny, double& px, double& py);
void ws_transform(const Workstation& w, double& sx, double& sy, double& tx, double& ty);
int32_t locate(Workstation& w, double dx, double dy, double wpt[3]);
// Off: traversals walk every element and neither use nor keep what they know of runs (the
// plain walk the kept extents must agree with).
// Returns the setting it replaces.
bool traverse_by_runs(bool on);

}  // namespace phigs_impl
