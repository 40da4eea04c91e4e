// PHIGS control, errors, the call log, workstations and their state: update state, colour
// table, filters, views, priorities and posting.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "phigs/phigs_impl.h"
#include "win32/user32.h"

namespace phigs_impl {

// Everything in this layer hangs off this one object, made on the first call and kept until the
// program ends. Code elsewhere holds references into it, so phigs_reset assigns a fresh State to
// it and does not replace the object.
State& st() {
  static State s;
  return s;
}

// ---- the call log ----------------------------------------------------------------------

bool log_on() {
  // Callers test this before they build a LogLine, so a switched-off log costs no string
  // formatting.
  return st().log_on;
}

// Appending may move the stored strings, so a pointer obtained earlier from phigs_log_line must
// not be used after another line is logged.
void log_line(std::string line) {
  st().log.push_back(std::move(line));
}

// Six significant digits keep logged floats short and repeatable: 0.333333333 is logged as
// 0.333333. The longest such text, with sign and exponent, fits well inside the buffer.
static void append_num(std::string& s, double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, " %.6g", v);  // C locale: the library never sets a locale
  s += buf;
}

// Calls are logged before their arguments are checked, so a null pointer has to be printable here.
// It becomes the word null, and the call goes on to report its own error.
LogLine& LogLine::i(const int32_t* v) {
  if (v == nullptr) {
    s += " null";
  } else {
    s += ' ';
    s += std::to_string(*v);
  }
  return *this;
}

LogLine& LogLine::f(const float* v) {
  if (v == nullptr) {
    s += " null";
  } else {
    append_num(s, *v);
  }
  return *this;
}

// Logs an array by its name and length and leaves its contents out. A count of 3 under the name
// incl gives incl[3], and nothing is read from the array, which has not been checked yet.
LogLine& LogLine::n(const char* what, const int32_t* count) {
  s += ' ';
  s += what;
  s += '[';
  s += count != nullptr ? std::to_string(*count) : std::string("null");
  s += ']';
  return *this;
}

// The length comes unchecked from the caller, so the copy stops at the length, at a NUL or after
// 512 characters, whichever is first. A null text or a length of zero or less gives an empty pair
// of quotes.
LogLine& LogLine::t(const char* text, int32_t len) {
  s += " \"";
  if (text != nullptr && len > 0) {
    for (int32_t k = 0; k < len && k < 512; ++k) {
      char c = text[k];
      if (c == '\0') break;
      // Control characters become question marks, so a newline inside the text cannot split one
      // logged call over two lines. The unsigned cast keeps bytes of 128 and above, which may be
      // negative as char, from being replaced too.
      s += (static_cast<unsigned char>(c) < 32) ? '?' : c;
    }
  }
  s += '"';
  return *this;
}

// ---- errors ----------------------------------------------------------------------------

static const char* error_text(int32_t err) {
  switch (err) {
    case 1:
      return "Ignoring function, function requires state (PHCL, WSCL, STCL, ARCL)";
    case 2:
      return "Ignoring function, function requires state (PHOP, *, *, *)";
    case 3:
      return "Ignoring function, function requires state (PHOP, WSOP, *, *)";
    case 4:
      return "Ignoring function, function requires state (PHOP, WSCL, STCL, ARCL)";
    case 5:
      return "Ignoring function, function requires state (PHOP, *, STOP, *)";
    case 6:
      return "Ignoring function, function requires state (PHOP, *, STCL, *)";
    case 52:
      return "Ignoring function, workstation type not recognized by the implementation";
    case 53:
      return "Ignoring function, workstation identifier already is in use";
    case 54:
      return "Ignoring function, the specified workstation is not open";
    case 63:
      return "Ignoring function, opening this workstation would exceed the maximum "
             "number of simultaneously open workstations";
    case 103:
      return "Ignoring function, setting this bundle table entry would exceed the "
             "maximum number of entries allowed in the workstation bundle table";
    case 110:
      return "Ignoring function, the specified colour model is not available on the "
             "workstation";
    case 113:
      return "Ignoring function, the colour index value is less than zero";
    case 114:
      return "Ignoring function, the view index value is less than zero";
    case 115:
      return "Ignoring function, the view index value is less than one";
    case 118:
      return "Ignoring function, one of the components of the colour value is out "
             "of range";
    case 150:
      return "Ignoring function, setting this view table entry would exceed the "
             "maximum number of entries allowed in the workstation's view table";
    case 151:
      return "Ignoring function, invalid window; XMIN >= XMAX, YMIN >= YMAX, or "
             "ZMIN > ZMAX";
    case 152:
      return "Ignoring function, invalid viewport; XMIN >= XMAX, YMIN >= YMAX, or "
             "ZMIN > ZMAX";
    case 153:
      return "Ignoring function, invalid view clipping limits";
    case 154:
      return "Ignoring function, the view clipping limits are not within NPC range";
    case 155:
      return "Ignoring function, the projection viewport limits are not within NPC "
             "range";
    case 156:
      return "Ignoring function, the workstation window limits are not within the "
             "NPC range";
    case 157:
      return "Ignoring function, the workstation viewport is not within display space";
    case 158:
      return "Ignoring function, front plane and back plane distances are equal when "
             "z-extent of the projection viewport is zero";
    case 159:
      return "Ignoring function, the view plane normal vector has length zero";
    case 160:
      return "Ignoring function, the view up vector has length zero";
    case 161:
      return "Ignoring function, the view up and view plane normal vectors are "
             "parallel";
    case 162:
      return "Ignoring function, the projection reference point is between the front "
             "and back planes";
    case 163:
      return "Ignoring function, the projection reference point cannot be positioned "
             "on the view plane";
    case 164:
      return "Ignoring function, the back plane is in front of the front plane";
    case 201:
      return "Ignoring function, the specified structure does not exist";
    case 202:
      return "Ignoring function, the specified element does not exist";
    case 205:
      return "Ignoring function, the label does not exist in the open structure "
             "between the element pointer and the end of the structure";
    case 206:
      return "Ignoring function, one or both of the labels does not exist in the open "
             "structure between the element pointer and the end of the structure";
    case 208:
      return "Ignoring function, the display priority is out of range";
    case 209:
      return "Ignoring function, the pick identifier does not exist in the open "
             "structure between the element pointer and the end of the structure";
    case 250:
      return "Ignoring function, the specified device is not available on the "
             "specified workstation";
    case 254:
      return "Ignoring function, invalid echo area/volume; XMIN >= XMAX, YMIN >= "
             "YMAX, or ZMIN > ZMAX";
    case 900:
      return "Storage overflow has occurred in PHIGS";
    case 2001:
      return "Ignoring function, output parameter size insufficient";
    case 2002:
      return "Ignoring function, list or set element not available";
    case 2003:
      return "Ignoring function, invalid data record";
    case 2004:
      return "Ignoring function, input parameter size out of range";
    default:
      return "Ignoring function, error in the call";
  }
}

// The code and the count are recorded before the error mode is looked at, so phigs_last_error and
// phigs_error_count see errors even when handling is off.
void report(int32_t err, int32_t fn) {
  State& s = st();
  s.last_error = err;
  ++s.error_count;
  // A handler may call PHIGS functions that fail in turn. Those failures are counted, but the
  // in_handler flag keeps them from entering the handler again and recursing.
  if (s.errmode == 0 || s.in_handler) return;
  s.in_handler = true;
  // The handler takes pointers it can write through, so it gets local copies and cannot alter the
  // recorded error.
  int32_t e = err, f = fn;
  const char* file = s.errfile.c_str();
  if (s.handler != nullptr) {
    s.handler(&e, &f, file);
  } else {
    perr_log(&e, &f, file);
  }
  s.in_handler = false;
}

// The need_ functions both test a precondition and report its failure, so a caller only has to
// return when one says no. The fn argument names the PHIGS function that the error is charged to.
bool need_open(int32_t fn) {
  if (st().open) return true;
  report(2, fn);
  return false;
}

// Tests for open PHIGS first, so a call made before copph reports error 2 and not the less helpful
// error 5.
bool need_st_open(int32_t fn) {
  if (!need_open(fn)) return false;
  if (st().st_open) return true;
  report(5, fn);
  return false;
}

bool need_st_closed(int32_t fn) {
  if (!need_open(fn)) return false;
  if (!st().st_open) return true;
  report(6, fn);
  return false;
}

// Returns null without reporting, which lets inquiries put the error in errind instead. The
// pointer stays good while other workstations open and close, because the list holds each one by
// unique_ptr; it dies when its own workstation is closed.
Workstation* find_ws(int32_t wkid) {
  for (auto& w : st().ws)
    if (w->id == wkid) return w.get();
  return nullptr;
}

// A type that was not configured gets the full kMaxColours. This is the setting for a type, read
// when a workstation opens; ws_colours gives the size an open workstation really has.
int32_t type_colours(int32_t wtype) {
  const auto& t = st().type_colours;
  auto it = t.find(wtype);
  return it == t.end() ? kMaxColours : it->second;
}

// Changing the setting of a type later does not resize tables that exist, so index checks on an
// open workstation must use this and not type_colours.
int32_t ws_colours(const Workstation& w) {
  return static_cast<int32_t>(w.colours.size());
}

// Reports at most one error, the most basic first: 2 when PHIGS is closed, 3 when no workstation
// is open at all, 54 when others are open but not this one or the identifier is null.
Workstation* need_ws(const int32_t* wkid, int32_t fn) {
  if (!need_open(fn)) return nullptr;
  if (st().ws.empty()) {
    report(3, fn);
    return nullptr;
  }
  Workstation* w = wkid != nullptr ? find_ws(*wkid) : nullptr;
  if (w == nullptr) report(54, fn);
  return w;
}

// View 0 cannot be redefined, so the calls that set a view accept 1 to kMaxViews - 1. Inquiries,
// posting and priorities go through ok_view_inq, which also takes 0.
bool ok_view_set(const int32_t* viewi, int32_t fn) {
  if (viewi == nullptr || *viewi < 1) {
    report(115, fn);
    return false;
  }
  if (*viewi >= kMaxViews) {
    report(150, fn);
    return false;
  }
  return true;
}

bool ok_view_inq(const int32_t* viewi, int32_t fn) {
  if (viewi == nullptr || *viewi < 0) {
    report(114, fn);
    return false;
  }
  if (*viewi >= kMaxViews) {
    report(150, fn);
    return false;
  }
  return true;
}

// The upper bound matters as much as the lower one: the caller goes on to read that many elements
// from a raw pointer, so an absurd count has to be refused before any copy.
bool ok_count(const int32_t* n, int32_t fn, int32_t min) {
  if (n == nullptr || *n < min || *n > kMaxCount) {
    report(2004, fn);
    return false;
  }
  return true;
}

// A name set passes when it shares a name with incl and none with excl. With incl {3, 5} and excl
// {7}, names {5, 9} pass, {5, 7} fail, and an empty incl lets nothing through. The names must be
// sorted for the binary search; incl and excl may be in any order.
bool NameFilter::matches(const std::vector<int32_t>& names) const {
  auto meets = [&](const std::vector<int32_t>& set) {
    for (int32_t v : set)
      if (std::binary_search(names.begin(), names.end(), v)) return true;
    return false;
  };
  return meets(incl) && !meets(excl);
}

// The workstation owns its cairo surface. The copy inside an OwedPicture holds the same pointer,
// which is why that class clears it before this destructor runs.
Workstation::~Workstation() {
  if (image != nullptr) cairo_surface_destroy(image);
}

// ---- the picture's update state ---------------------------------------------------------

bool anything_posted(const Workstation& w) {
  for (const auto& p : w.posted)
    if (!p.empty()) return true;
  return false;
}

// Takes a full copy of the workstation, including its tables, views and posting, as they are
// before the coming change. The copied owed pointer is dropped so that one owed picture does not
// keep another alive.
OwedPicture::OwedPicture(const Workstation& w) : ws(w) {
  ws.owed.reset();
}

// This body runs before the ws member is destroyed. Clearing the pointer here stops the copy's
// destructor from freeing the surface that the live workstation still uses.
OwedPicture::~OwedPicture() {
  ws.image = nullptr;
}

// Must be called before the workstation is modified, since the owed picture is copied from its
// present state. It should also come after the argument checks, so that a refused call leaves the
// update state as it was.
void before_change(Workstation& w) {
  // With defmod 0 changes show at once: the picture is marked for drawing from the new state, and
  // state 0 says that nothing waits for an update.
  if (w.defmod == 0) {
    w.dirty = true;
    w.owed.reset();
    w.state = 0;
    return;
  }
  // With modmod 2 the change also shows at the next drawing, but state 2 records that an update
  // has still to be made. update_ws brings it back to 0.
  if (w.modmod == 2) {
    w.dirty = true;
    w.owed.reset();
    w.pending = false;
    w.state = 2;
    return;
  }
  // The picture keeps what it showed before this change until an update. One not drawn yet
  // is owed: its state is kept and it is drawn only if it is looked at before the update.
  if (w.dirty) {
    w.owed = std::make_shared<OwedPicture>(w);
    w.dirty = false;
  }
  w.pending = true;
  w.state = 1;
}

// Call this before a structure's elements are edited. It does for structure contents what
// before_change does for the workstation, and keeps the old elements for pictures that still have
// to be drawn.
void before_str_change(int32_t id) {
  State& s = st();
  for (auto& w : s.ws) {
    if (anything_posted(*w)) before_change(*w);
    // The test is made for workstations with nothing posted too, because their owed picture may
    // date from when something was. Only the first edit of a structure is kept; saving again would
    // overwrite the old elements with edited ones.
    if (!w->owed || w->owed->saved.count(id) != 0) continue;
    const Structure* str = find_structure(id);
    // The entry is made even if the structure does not exist yet. Left without a value, it tells
    // draw_owed that the structure must be absent while the old picture is drawn.
    auto& kept = w->owed->saved[id];
    if (str != nullptr) kept = str->elems().to_vector();
  }
}

// Draws the picture as it stood before the pending changes, by putting the old structures into the
// shared store for a moment. The pending flag and state are left alone, since the later changes
// still wait for an update.
void draw_owed(Workstation& w) {
  // The owed picture is taken out of the workstation first, so it is used up by this drawing and
  // is freed when the function returns.
  const std::shared_ptr<OwedPicture> owed = std::move(w.owed);
  w.owed.reset();
  State& s = st();
  // The edited structures go back to what they were for the drawing, then come back; the
  // tables that their edits keep come back with them.
  const auto callers = s.callers;
  const auto filled = s.filled;
  // Extracting map nodes moves the current structures aside without copying them, so references to
  // those structures are good again once the nodes are back.
  std::vector<decltype(s.css)::node_type> now;
  for (const auto& [id, elems] : owed->saved) {
    auto node = s.css.extract(id);
    if (!node.empty()) now.push_back(std::move(node));
    // A saved entry without a value means the structure did not exist then, so it stays out of the
    // store. One with an empty element list existed, and is made again with nothing in it.
    if (elems) {
      Structure& str = structure(id);
      if (!elems->empty()) str.insert(0, *elems);
    }
  }
  // What the runs of a structure keep was found with the structures as they are now.
  const bool runs = traverse_by_runs(false);
  // The copy borrows the live surface, so the old state is drawn where the workstation's picture
  // belongs. The pointer is taken back straight after, as the copy must not free it.
  owed->ws.image = w.image;
  render(owed->ws);
  owed->ws.image = nullptr;
  traverse_by_runs(runs);
  // The temporary structures have to go before the real ones return: inserting a node whose key is
  // already present leaves the old entry in place. Identifiers that had no current structure end
  // up absent again.
  for (const auto& entry : owed->saved) s.css.erase(entry.first);
  for (auto& node : now) s.css.insert(std::move(node));
  // Rebuilding the old structures above altered these tables, so they are restored last, after the
  // erasing and inserting is over.
  s.callers = callers;
  s.filled = filled;
  w.dirty = false;
}

// Without regenerate, deferred changes stay deferred: after a change under defmod 1 and modmod 0,
// an update with false keeps state 1 and the old picture, while one with true drops the owed
// picture, sets state 0 and draws the new one.
void update_ws(Workstation& w, bool regenerate) {
  if (regenerate || !w.pending) {
    w.dirty = true;
    w.owed.reset();
    w.pending = false;
    w.state = 0;
  }
  ensure_picture(w);
}

}  // namespace phigs_impl

using namespace phigs_impl;

namespace {

// Turns a caller's counted text into a string. It ends at the length, at a NUL or after 1024
// characters; null pointers and lengths of zero or less give an empty string.
std::string field(const char* text, const int32_t* len) {
  std::string s;
  if (text == nullptr || len == nullptr) return s;
  for (int32_t k = 0; k < *len && k < 1024; ++k) {
    if (text[k] == '\0') break;
    s += text[k];
  }
  return s;
}

// The table takes its size from the workstation type, so w.type must be set first. Entries 0 to 7
// get the base colours and the rest start white. The size must be at least 8, as the loop writes
// those entries unconditionally.
void default_colours(Workstation& w) {
  static const float base[8][3] = {{0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0},
                                   {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}};
  w.colours.assign(static_cast<size_t>(type_colours(w.type)), {1, 1, 1});
  for (int k = 0; k < 8; ++k) w.colours[k] = {base[k][0], base[k][1], base[k][2]};
}

// Replaces both lists whole, so names from an earlier call do not linger. Run ok_filter_args
// first: the counts are dereferenced here without a test.
void filter_from(NameFilter& f, const int32_t* isn, const int32_t* is, const int32_t* esn,
                 const int32_t* es) {
  f.incl.assign(is, is + *isn);
  f.excl.assign(es, es + *esn);
}

bool ok_filter_args(const int32_t* isn, const int32_t* is, const int32_t* esn, const int32_t* es,
                    int32_t fn) {
  if (!ok_count(isn, fn) || !ok_count(esn, fn)) return false;
  // A null list is fine when its count is 0, which is how a caller passes an empty set. Both lists
  // are checked before either is stored, so a bad call cannot leave half a filter.
  if ((*isn > 0 && is == nullptr) || (*esn > 0 && es == nullptr)) {
    report(2004, fn);
    return false;
  }
  return true;
}

// Moves view v just above (relpri 0) or below (1) view r in a priority list.
void move_view(std::vector<int32_t>& order, int32_t v, int32_t r, int32_t relpri) {
  // Without this return the view would be erased first and then not be found as its own reference.
  if (v == r) return;
  // The reference is searched after the erase, which shifts positions. From [0, 1, 2], moving view
  // 2 against view 0 gives [2, 0, 1] for relpri 0 and [0, 2, 1] for 1. Both views must be in the
  // list; copwk fills it with each view once and this function keeps it so.
  order.erase(std::find(order.begin(), order.end(), v));
  auto at = std::find(order.begin(), order.end(), r);
  if (relpri == 1) ++at;
  order.insert(at, v);
}

// Shared end of psvwr and psvwr3. The arguments have to be checked already, because before_change
// alters the update state and nothing here can refuse the call.
void set_view(Workstation& w, int32_t v, const Mat4& orient, const Mat4& map, const float* clip,
              int ncl, int32_t xy, int32_t b, int32_t f) {
  before_change(w);
  View& vw = w.views[v];
  vw.orient = orient;
  vw.map = map;
  for (int k = 0; k < ncl; ++k) vw.clip[k] = clip[k];
  // A two-dimensional view has no depth limits of its own, so it gets the whole range from 0 to 1.
  if (ncl == 4) {
    vw.clip[4] = 0;
    vw.clip[5] = 1;
  }
  vw.xyclip = xy;
  vw.bclip = b;
  vw.fclip = f;
}

// Takes limits as min and max pairs, with n being 4 or 6. The order of every pair is checked
// before the range, so limits that are wrong in both ways report 153.
bool ok_clip(const float* c, int n, int32_t fn) {
  for (int k = 0; k < n; k += 2) {
    // The x and y pairs must be strictly increasing, while the z pair at index 4 may be equal,
    // giving a flat volume. Writing the tests as negations makes a NaN fail them.
    if (!(c[k] < c[k + 1]) && !(k == 4 && c[k] <= c[k + 1])) {
      report(153, fn);
      return false;
    }
  }
  for (int k = 0; k < n; ++k) {
    // The small tolerance lets through limits that rounding has pushed just outside 0 to 1; they
    // are stored as given, not clamped.
    if (!(c[k] >= -1e-6f && c[k] <= 1.0f + 1e-6f)) {
      report(154, fn);
      return false;
    }
  }
  return true;
}

}  // namespace

// ---- control --------------------------------------------------------------------------

namespace {
// Drive C is the root of this machine: "C:\a\b" is "/a/b"; other names only get '/'.
std::string runtime_form(const char* name) {
  std::string p(name);
  // Dropping the two characters of the drive leaves the path after it, so a name without a
  // backslash there, such as C:log, turns into the relative name log.
  if (p.size() >= 2 && (p[0] == 'C' || p[0] == 'c') && p[1] == ':') p.erase(0, 2);
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}
}  // namespace

extern "C" {

// An empty or null error file name is accepted and sends perr_log's messages to standard output.
// The memory size is logged and has no other effect.
void copph(const int32_t* namelen, const char* errfile, const int32_t* memsize) {
  if (log_on()) LogLine("copph").t(errfile, namelen ? *namelen : 0).i(memsize).done();
  State& s = st();
  if (s.open) {
    report(1, FN_OPEN_PHIGS);
    return;
  }
  s.open = true;
  s.errfile = field(errfile, namelen);
  s.st_open = false;
}

void pclph(void) {
  if (log_on()) LogLine("pclph").done();
  State& s = st();
  if (!s.open) {
    report(2, FN_CLOSE_PHIGS);
    return;
  }
  // An orderly close is refused while a structure or a workstation is open, so the caller must
  // close those first. Error mode, handler, log and error counters outlive the close.
  if (s.st_open || !s.ws.empty()) {
    report(4, FN_CLOSE_PHIGS);
    return;
  }
  s.open = false;
  s.css.clear();
  s.callers.clear();
  s.filled.clear();
  s.rasters.clear();
}

// Unlike pclph this does not check or report anything: it closes whatever is open and can be
// called in any state, even when PHIGS is not open.
void peclph(void) {
  if (log_on()) LogLine("peclph").done();
  State& s = st();
  s.st_open = false;
  s.ws.clear();
  s.css.clear();
  s.callers.clear();
  s.filled.clear();
  s.rasters.clear();
  s.open = false;
}

// Works before PHIGS is opened, so a program can switch handling on early enough to catch errors
// from copph itself.
void pserhm(const int32_t* mode) {
  if (log_on()) LogLine("pserhm").i(mode).done();
  if (mode == nullptr || (*mode != 0 && *mode != 1)) {
    report(2000, FN_SET_ERR_MODE);
    return;
  }
  st().errmode = *mode;
}

void pqerhm(int32_t* errind, int32_t* mode) {
  if (log_on()) LogLine("pqerhm").done();
  if (errind) *errind = 0;
  if (mode) *mode = st().errmode;
}

void pset_err_hand(phigs_err_handler newh, phigs_err_handler* oldh) {
  if (log_on()) LogLine("pset_err_hand").done();
  // The built-in handler is stored as null but handed out as perr_log, so the old handler is a
  // callable pointer that can be passed back later to restore it. Setting null selects the
  // built-in one as well.
  if (oldh != nullptr) *oldh = st().handler != nullptr ? st().handler : &perr_log;
  st().handler = (newh == &perr_log) ? nullptr : newh;
}

// Also callable by a program's own handler, so null pointers are tolerated: a missing error number
// counts as 0 and a missing function as -1. The file is opened and closed for each message.
void perr_log(int32_t* errnum, int32_t* funcid, const char* errfile) {
  int32_t e = errnum != nullptr ? *errnum : 0;
  int32_t f = funcid != nullptr ? *funcid : -1;
  std::FILE* out = stdout;
  bool close = false;
  if (errfile != nullptr && errfile[0] != '\0') {
    // A name in Win32 form ("C:\dir\file") names the same file as its runtime form.
    std::string path = runtime_form(errfile);
    // The error file may lie in a shared directory: owner-only, never through a link.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // A message that cannot be written is dropped without a report, since reporting from inside
    // the error path would gain nothing. This includes the case where the last part of the path is
    // a symbolic link.
    if (fd < 0) return;
    out = ::fdopen(fd, "a");
    if (out == nullptr) {
      ::close(fd);
      return;
    }
    close = true;
  }
  std::fprintf(out, "PHIGS error %d in function %d: %s\n", static_cast<int>(e), static_cast<int>(f),
               error_text(e));
  if (close) {
    // Only a stream opened here is closed. Standard output belongs to the program and is just
    // flushed, so the message appears at once.
    std::fclose(out);
  } else {
    std::fflush(out);
  }
}

// ---- workstations -----------------------------------------------------------------------

void copwk(const int32_t* wkid, const int32_t* namelen, const char* conn, const int32_t* wtype) {
  if (log_on()) LogLine("copwk").i(wkid).t(conn, namelen ? *namelen : 0).i(wtype).done();
  if (!need_open(FN_OPEN_WS)) return;
  State& s = st();
  if (wkid == nullptr || wtype == nullptr) {
    report(2004, FN_OPEN_WS);
    return;
  }
  if (find_ws(*wkid) != nullptr) {
    report(53, FN_OPEN_WS);
    return;
  }
  if (*wtype <= 0) {
    report(52, FN_OPEN_WS);
    return;
  }
  if (s.ws.size() >= static_cast<size_t>(kMaxWorkstations)) {
    report(63, FN_OPEN_WS);
    return;
  }
  auto w = std::make_unique<Workstation>();
  w->id = *wkid;
  w->type = *wtype;
  w->conn = field(conn, namelen);
  w->width = GetSystemMetrics(SM_CXSCREEN);
  w->height = GetSystemMetrics(SM_CYSCREEN);
  w->image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w->width, w->height);
  // cairo returns a surface object in an error state on failure, not null. The unique_ptr then
  // destroys the half-built workstation, whose destructor releases that object.
  if (cairo_surface_status(w->image) != CAIRO_STATUS_SUCCESS) {
    report(900, FN_OPEN_WS);
    return;
  }
  default_colours(*w);
  // The viewport starts out covering the whole surface: indexes 1 and 3 are its upper x and y
  // limits.
  w->wsvp[1] = static_cast<float>(w->width);
  w->wsvp[3] = static_cast<float>(w->height);
  // Every view goes into both priority lists once, lowest number first, which is the highest
  // priority. move_view depends on finding each view there.
  for (int v = 0; v < kMaxViews; ++v) {
    w->in_prio.push_back(v);
    w->out_prio.push_back(v);
  }
  w->views[0].active = 1;
  // Nothing is drawn yet; the mark makes the first use of the picture draw it.
  w->dirty = true;
  s.ws.push_back(std::move(w));
}

void pclwk(const int32_t* wkid) {
  if (log_on()) LogLine("pclwk").i(wkid).done();
  Workstation* w = need_ws(wkid, FN_CLOSE_WS);
  if (w == nullptr) return;
  State& s = st();
  // Rasters made for this workstation go first, while w can still be read for its identifier.
  // Erasing from the map returns the next entry, so the iterator is advanced in only one of the
  // two branches.
  for (auto it = s.rasters.begin(); it != s.rasters.end();) {
    if (it->second.wkid == w->id) {
      it = s.rasters.erase(it);
    } else {
      ++it;
    }
  }
  // This destroys the workstation and its surface, so w is dangling from here on.
  s.ws.erase(std::find_if(s.ws.begin(), s.ws.end(),
                          [&](const std::unique_ptr<Workstation>& p) { return p.get() == w; }));
}

// Flag 1 forces the deferred changes into the picture; flag 0 leaves them waiting if there are
// any. Both go through update_ws.
void puwk(const int32_t* wkid, const int32_t* regfl) {
  if (log_on()) LogLine("puwk").i(wkid).i(regfl).done();
  Workstation* w = need_ws(wkid, FN_UPD_WS);
  if (w == nullptr) return;
  if (regfl == nullptr || (*regfl != 0 && *regfl != 1)) {
    report(2000, FN_UPD_WS);
    return;
  }
  update_ws(*w, *regfl == 1);
}

void psdus(const int32_t* wkid, const int32_t* defmod, const int32_t* modmod) {
  if (log_on()) LogLine("psdus").i(wkid).i(defmod).i(modmod).done();
  Workstation* w = need_ws(wkid, FN_SET_DISP_UPD_ST);
  if (w == nullptr) return;
  if (defmod == nullptr || modmod == nullptr || *defmod < 0 || *defmod > 4 || *modmod < 0 ||
      *modmod > 2) {
    report(2000, FN_SET_DISP_UPD_ST);
    return;
  }
  w->defmod = *defmod;
  w->modmod = *modmod;
  // Moving to defmod 0 with changes outstanding has to regenerate now, because before_change under
  // defmod 0 does not clear the pending flag and relies on it being off already.
  if (w->defmod == 0 && w->state != 0) update_ws(*w, true);
}

// Like the other inquiries here, it puts its error in errind and does not call report, so the
// handler and the error counters are not touched. Each output pointer may be null, and the values
// are written only if the workstation was found.
void pqdus(const int32_t* wkid, int32_t* errind, int32_t* defmod, int32_t* modmod, int32_t* dempty,
           int32_t* state) {
  if (log_on()) LogLine("pqdus").i(wkid).done();
  int32_t err = 0;
  Workstation* w = nullptr;
  if (!st().open) {
    err = 2;
  } else if (wkid == nullptr || (w = find_ws(*wkid)) == nullptr) {
    err = 54;
  }
  if (errind) *errind = err;
  if (w == nullptr) return;
  if (defmod) *defmod = w->defmod;
  if (modmod) *modmod = w->modmod;
  if (dempty) *dempty = anything_posted(*w) ? 1 : 0;
  if (state) *state = w->state;
}

void pmsg(const int32_t* wkid, const int32_t* len, const char* msg) {
  if (log_on()) LogLine("pmsg").i(wkid).t(msg, len ? *len : 0).done();
  need_ws(wkid, FN_MESSAGE);
}

void pqwkc(const int32_t* wkid, int32_t* errind, int32_t* conid, int32_t* wtype) {
  if (log_on()) LogLine("pqwkc").i(wkid).done();
  Workstation* w = st().open && wkid ? find_ws(*wkid) : nullptr;
  if (errind) *errind = !st().open ? 2 : (w == nullptr ? 54 : 0);
  if (w == nullptr) return;
  if (conid) *conid = 0;
  if (wtype) *wtype = w->type;
}

// The count is delivered even when n is out of range, so a caller can ask with n 0 to learn how
// many there are and then fetch identifiers 1 to ol one at a time.
void pqopwk(const int32_t* n, int32_t* errind, int32_t* ol, int32_t* wkid) {
  if (log_on()) LogLine("pqopwk").i(n).done();
  State& s = st();
  if (!s.open) {
    if (errind) *errind = 2;
    return;
  }
  int32_t count = static_cast<int32_t>(s.ws.size());
  if (ol) *ol = count;
  if (errind) *errind = 0;
  if (n == nullptr || *n < 0 || *n > count) {
    if (errind) *errind = 2002;
    return;
  }
  if (*n >= 1 && wkid) *wkid = s.ws[*n - 1]->id;
}

// Answers for a type, open or not, from the settings made with phigs_set_type_colours and
// phigs_set_type_colour_available. Any positive type number is accepted.
void pqcf(const int32_t* wtype, int32_t* errind, int32_t* ncoli, int32_t* cola, int32_t* npci) {
  if (log_on()) LogLine("pqcf").i(wtype).done();
  int32_t err = !st().open ? 2 : (wtype == nullptr || *wtype <= 0 ? 52 : 0);
  if (errind) *errind = err;
  if (err != 0) return;
  if (ncoli) *ncoli = type_colours(*wtype);
  if (cola) *cola = st().type_nocolour.count(*wtype) != 0 ? 0 : 1;
  if (npci) *npci = 8;
}

void pqwksl(const int32_t* wtype, int32_t* errind, int32_t* mplbte, int32_t* mpmbte,
            int32_t* mtxbte, int32_t* minbte, int32_t* medbte, int32_t* mpai, int32_t* mcoli,
            int32_t* mvte) {
  if (log_on()) LogLine("pqwksl").i(wtype).done();
  int32_t err = !st().open ? 2 : (wtype == nullptr || *wtype <= 0 ? 52 : 0);
  if (errind) *errind = err;
  if (err != 0) return;
  for (int32_t* p : {mplbte, mpmbte, mtxbte, minbte, medbte})
    if (p) *p = 20;
  if (mpai) *mpai = 10;
  // This comes from the same setting that sizes the table in copwk, so it agrees with workstations
  // opened after the setting was last changed.
  if (mcoli) *mcoli = type_colours(*wtype);
  if (mvte) *mvte = kMaxViews;
}

void pqplf(const int32_t* wtype, const int32_t* n, int32_t* errind, int32_t* nlt, int32_t* lt,
           int32_t* nlw, float* nomlw, float* rlwmin, float* rlwmax, int32_t* nppli) {
  if (log_on()) LogLine("pqplf").i(wtype).i(n).done();
  int32_t err = !st().open ? 2 : (wtype == nullptr || *wtype <= 0 ? 52 : 0);
  if (errind) *errind = err;
  if (err != 0) return;
  // The caller fetches one line type at a time by its position counted from 1: n 5 gives -200, and
  // n 0 asks for the counts and widths alone. The count below must follow the length of this
  // table.
  static const int32_t types[] = {1, 2, 3, 4, -200, -201, -202};
  const int32_t count = 7;
  if (nlt) *nlt = count;
  if (nlw) *nlw = 0;
  if (nomlw) *nomlw = 1.0f;
  if (rlwmin) *rlwmin = 1.0f;
  if (rlwmax) *rlwmax = 16.0f;
  if (nppli) *nppli = 5;
  if (n == nullptr || *n < 0 || *n > count) {
    if (errind) *errind = 2002;
    return;
  }
  if (*n >= 1 && lt) *lt = types[*n - 1];
}

void pqdsp3(const int32_t* wtype, int32_t* errind, int32_t* dcunit, float* dx, float* dy, float* dz,
            int32_t* rx, int32_t* ry, int32_t* rz) {
  if (log_on()) LogLine("pqdsp3").i(wtype).done();
  int32_t err = !st().open ? 2 : (wtype == nullptr || *wtype <= 0 ? 52 : 0);
  if (errind) *errind = err;
  if (err != 0) return;
  // phigs_resize can make a workstation differ from the screen, so the first open one of this type
  // supplies the size and the screen metrics serve only when there is none.
  int32_t wd = GetSystemMetrics(SM_CXSCREEN), ht = GetSystemMetrics(SM_CYSCREEN);
  for (auto& w : st().ws) {
    if (w->type == *wtype) {
      wd = w->width;
      ht = w->height;
      break;
    }
  }
  if (dcunit) *dcunit = 1;
  if (dx) *dx = static_cast<float>(wd);
  if (dy) *dy = static_cast<float>(ht);
  // This is the largest depth that pswkv3 accepts for a workstation viewport.
  if (dz) *dz = 65535.0f;
  if (rx) *rx = wd;
  if (ry) *ry = ht;
  if (rz) *rz = 65536;
}

void pqdsp(const int32_t* wtype, int32_t* errind, int32_t* dcunit, float* dx, float* dy,
           int32_t* rx, int32_t* ry) {
  pqdsp3(wtype, errind, dcunit, dx, dy, nullptr, rx, ry, nullptr);
}

// The window is refused if any x or y pair is not strictly increasing; the z pair may be equal.
// The range check allows the same rounding tolerance as ok_clip, and the update state changes only
// after every check has passed.
void pswkw3(const int32_t* wkid, const float lim[6]) {
  if (log_on()) LogLine("pswkw3").i(wkid).done();
  Workstation* w = need_ws(wkid, FN_SET_WS_WIN3);
  if (w == nullptr) return;
  if (lim == nullptr || !(lim[0] < lim[1]) || !(lim[2] < lim[3]) || !(lim[4] <= lim[5])) {
    report(151, FN_SET_WS_WIN3);
    return;
  }
  for (int k = 0; k < 6; ++k) {
    if (!(lim[k] >= -1e-6f && lim[k] <= 1.0f + 1e-6f)) {
      report(156, FN_SET_WS_WIN3);
      return;
    }
  }
  before_change(*w);
  std::copy(lim, lim + 6, w->wswin);
}

void pswkv3(const int32_t* wkid, const float lim[6]) {
  if (log_on()) LogLine("pswkv3").i(wkid).done();
  Workstation* w = need_ws(wkid, FN_SET_WS_VP3);
  if (w == nullptr) return;
  if (lim == nullptr || !(lim[0] < lim[1]) || !(lim[2] < lim[3]) || !(lim[4] <= lim[5])) {
    report(152, FN_SET_WS_VP3);
    return;
  }
  const float tol = 0.5f;
  // Half a unit of slack lets a viewport that rounding has pushed slightly past the edge through.
  // On a surface 1024 wide an upper x of 1024.4 passes and 1025 gives error 157. The ordering test
  // above has already rejected NaN, so plain comparisons are enough here.
  if (lim[0] < -tol || lim[2] < -tol || lim[1] > w->width + tol || lim[3] > w->height + tol ||
      lim[4] < -tol || lim[5] > 65535.0f + tol) {
    report(157, FN_SET_WS_VP3);
    return;
  }
  before_change(*w);
  std::copy(lim, lim + 6, w->wsvp);
}

void pqwkt(const int32_t* wkid, int32_t* errind, int32_t* tus, float rwindo[4], float cwindo[4],
           float rviewp[4], float cviewp[4]) {
  if (log_on()) LogLine("pqwkt").i(wkid).done();
  Workstation* w = st().open && wkid ? find_ws(*wkid) : nullptr;
  if (errind) *errind = !st().open ? 2 : (w == nullptr ? 54 : 0);
  if (w == nullptr) return;
  // One set of limits is stored, so the requested and the current values are the same and no
  // transformation update is shown as pending. The three-dimensional limits are cut to their x and
  // y part.
  if (tus) *tus = 0;
  for (int k = 0; k < 4; ++k) {
    if (rwindo) rwindo[k] = w->wswin[k];
    if (cwindo) cwindo[k] = w->wswin[k];
    if (rviewp) rviewp[k] = w->wsvp[k];
    if (cviewp) cviewp[k] = w->wsvp[k];
  }
}

void pscmd(const int32_t* wkid, const int32_t* model) {
  if (log_on()) LogLine("pscmd").i(wkid).i(model).done();
  Workstation* w = need_ws(wkid, FN_SET_COLR_MODEL);
  if (w == nullptr) return;
  // Colours are stored as three components and used as such, so model 1 is the only one accepted.
  if (model == nullptr || *model != 1) {
    report(110, FN_SET_COLR_MODEL);
    return;
  }
  w->colour_model = *model;
}

void pscr(const int32_t* wkid, const int32_t* ci, const int32_t* ncc, const float* cspec) {
  if (log_on()) {
    LogLine l("pscr");
    l.i(wkid).i(ci);
    // Logging comes before the argument checks, so the components are read only if the count is
    // exactly 3 and the array is there. Otherwise just the count is logged.
    if (ncc && cspec && *ncc == 3) {
      l.f(&cspec[0]).f(&cspec[1]).f(&cspec[2]);
    } else {
      l.n("cspec", ncc);
    }
    l.done();
  }
  Workstation* w = need_ws(wkid, FN_SET_COLR_REP);
  if (w == nullptr) return;
  if (ci == nullptr || *ci < 0) {
    report(113, FN_SET_COLR_REP);
    return;
  }
  if (*ci >= ws_colours(*w)) {
    report(103, FN_SET_COLR_REP);
    return;
  }
  if (ncc == nullptr || *ncc != 3 || cspec == nullptr) {
    report(2004, FN_SET_COLR_REP);
    return;
  }
  for (int k = 0; k < 3; ++k) {
    // The comparison is exact, with no rounding tolerance as for window limits; a component of
    // 1.000001 gives error 118, and so does a NaN.
    if (!(cspec[k] >= 0.0f && cspec[k] <= 1.0f)) {
      report(118, FN_SET_COLR_REP);
      return;
    }
  }
  // The old colour must still be in the table at this point, as an owed picture copies the table
  // as it stands.
  before_change(*w);
  w->colours[*ci] = {cspec[0], cspec[1], cspec[2]};
}

void pqcr(const int32_t* wkid, const int32_t* ci, const int32_t* ccsbsz, const int32_t* type,
          int32_t* errind, int32_t* ol, float* cspec) {
  if (log_on()) LogLine("pqcr").i(wkid).i(ci).i(ccsbsz).i(type).done();
  Workstation* w = st().open && wkid ? find_ws(*wkid) : nullptr;
  int32_t err = !st().open ? 2 : (w == nullptr ? 54 : 0);
  // Each test runs only while no error was found, so the first failure decides errind and the
  // later tests can use pointers that the earlier ones proved.
  if (err == 0 && (ci == nullptr || *ci < 0)) err = 113;
  if (err == 0 && *ci >= ws_colours(*w)) err = 103;
  if (err == 0 && (type == nullptr || (*type != 0 && *type != 1))) err = 2000;
  if (err == 0 && (ccsbsz == nullptr || *ccsbsz < 0)) err = 2001;
  if (errind) *errind = err;
  if (err != 0) return;
  if (ol) *ol = 3;
  const auto& c = w->colours[*ci];
  for (int k = 0; k < 3 && k < *ccsbsz; ++k) {
    float v = c[k];
    // Type 1 asks for the realized value, taken as the nearest of 256 levels: 0.5 becomes 128 /
    // 255, about 0.50196. Type 0 returns the value as it was set.
    if (*type == 1) v = std::round(v * 255.0f) / 255.0f;
    if (cspec) cspec[k] = v;
  }
  // A buffer that is too small still gets the components that fit and ol still says 3, but errind
  // tells the caller that the colour is incomplete.
  if (*ccsbsz < 3 && errind) *errind = 2001;
}

void psivft(const int32_t* wkid, const int32_t* isn, const int32_t* is, const int32_t* esn,
            const int32_t* es) {
  if (log_on()) LogLine("psivft").i(wkid).n("incl", isn).n("excl", esn).done();
  Workstation* w = need_ws(wkid, FN_SET_INVIS_FILTER);
  if (w == nullptr || !ok_filter_args(isn, is, esn, es, FN_SET_INVIS_FILTER)) return;
  before_change(*w);
  filter_from(w->invis, isn, is, esn, es);
}

void pshlft(const int32_t* wkid, const int32_t* isn, const int32_t* is, const int32_t* esn,
            const int32_t* es) {
  if (log_on()) LogLine("pshlft").i(wkid).n("incl", isn).n("excl", esn).done();
  Workstation* w = need_ws(wkid, FN_SET_HIGHL_FILTER);
  if (w == nullptr || !ok_filter_args(isn, is, esn, es, FN_SET_HIGHL_FILTER)) return;
  before_change(*w);
  filter_from(w->hilite, isn, is, esn, es);
}

void pspkft(const int32_t* wkid, const int32_t* pkdnr, const int32_t* isn, const int32_t* is,
            const int32_t* esn, const int32_t* es) {
  if (log_on()) LogLine("pspkft").i(wkid).i(pkdnr).n("incl", isn).n("excl", esn).done();
  Workstation* w = need_ws(wkid, FN_SET_PICK_FILTER);
  if (w == nullptr) return;
  if (pkdnr == nullptr || *pkdnr < 1 || *pkdnr > kMaxPickDevices) {
    report(250, FN_SET_PICK_FILTER);
    return;
  }
  // A pick filter decides what can be picked and not what is drawn, so unlike the other two
  // filters it is stored without before_change. Device numbers count from 1 and the array from 0.
  if (!ok_filter_args(isn, is, esn, es, FN_SET_PICK_FILTER)) return;
  filter_from(w->pick[*pkdnr - 1].filter, isn, is, esn, es);
}

void pshrm(const int32_t* wkid, const int32_t* mode) {
  if (log_on()) LogLine("pshrm").i(wkid).i(mode).done();
  Workstation* w = need_ws(wkid, FN_SET_HLHSR_MODE);
  if (w == nullptr) return;
  if (mode == nullptr || *mode < 0) {
    report(2000, FN_SET_HLHSR_MODE);
    return;
  }
  w->hlhsr_mode = *mode;
}

void psdcr(const int32_t* wkid, const int32_t* index, const int32_t* mode, const float refpl[2],
           const float scales[2], const int32_t* ctype, const float colr[3]) {
  if (log_on()) LogLine("psdcr").i(wkid).i(index).i(mode).i(ctype).done();
  Workstation* w = need_ws(wkid, FN_DCUE_REP);
  if (w == nullptr) return;
  if (index == nullptr || *index < 0 || *index >= 20) {
    report(103, FN_DCUE_REP);
    return;
  }
  if (mode == nullptr || refpl == nullptr || scales == nullptr || ctype == nullptr ||
      colr == nullptr) {
    report(2004, FN_DCUE_REP);
    return;
  }
  // Nine floats in a fixed order: mode, two reference planes, two scales, colour type, three
  // colour components. Whoever reads an entry must use the same positions, and the two integers
  // are held as floats.
  w->dcue_reps[*index] = {static_cast<float>(*mode),  refpl[0], refpl[1], scales[0], scales[1],
                          static_cast<float>(*ctype), colr[0],  colr[1],  colr[2]};
}

void pslsr(const int32_t* wkid, const int32_t* index, const int32_t* type, const int32_t* ldr,
           const int32_t* datrec) {
  if (log_on()) LogLine("pslsr").i(wkid).i(index).i(type).n("datrec", ldr).done();
  Workstation* w = need_ws(wkid, FN_LIGHT_REP);
  if (w == nullptr) return;
  if (index == nullptr || *index < 1 || *index > 16) {
    report(103, FN_LIGHT_REP);
    return;
  }
  if (type == nullptr || *type < 1 || *type > 4) {
    report(2000, FN_LIGHT_REP);
    return;
  }
  if (!ok_count(ldr, FN_LIGHT_REP) || (*ldr > 0 && datrec == nullptr)) {
    if (ldr != nullptr && *ldr >= 0) report(2003, FN_LIGHT_REP);
    return;
  }
  // The light type is put in front of the data record, so a stored record is one longer than ldr
  // and is not empty even when ldr is 0. pqlsr depends on this layout.
  std::vector<int32_t> rec{*type};
  rec.insert(rec.end(), datrec, datrec + *ldr);
  w->light_reps[*index] = std::move(rec);
}

void pqlsr(const int32_t* wkid, const int32_t* index, const int32_t* mldr, int32_t* errind,
           int32_t* type, int32_t* ldr, int32_t* datrec) {
  if (log_on()) LogLine("pqlsr").i(wkid).i(index).i(mldr).done();
  Workstation* w = st().open && wkid ? find_ws(*wkid) : nullptr;
  int32_t err = !st().open ? 2 : (w == nullptr ? 54 : 0);
  if (err == 0 && (index == nullptr || w->light_reps.count(*index) == 0)) err = 101;
  if (err == 0 && (mldr == nullptr || *mldr < 0)) err = 2001;
  if (errind) *errind = err;
  if (err != 0) return;
  // The check above has proved that the entry exists, so the indexing cannot insert an empty
  // record, on which rec[0] would fail.
  const std::vector<int32_t>& rec = w->light_reps[*index];
  const int32_t n = static_cast<int32_t>(rec.size()) - 1;
  if (type) *type = rec[0];
  if (ldr) *ldr = n;
  // The full length goes to ldr, while the copy stops at the caller's buffer: seven stored
  // integers with mldr 4 give ldr 7 and four values, which tells the caller to ask again with more
  // room.
  for (int32_t k = 0; k < n && k < *mldr && datrec != nullptr; ++k) datrec[k] = rec[k + 1];
}

// The limits agree with pslsr, which takes light types 1 to 4 and indexes 1 to 16. A type marked
// as unable to shade reports zeros, though pslsr does not look at that mark.
void pqlsf(const int32_t* wtype, int32_t* errind, int32_t* nlst, int32_t* mxact, int32_t* mxrep) {
  if (log_on()) LogLine("pqlsf").i(wtype).done();
  int32_t err = !st().open ? 2 : (wtype == nullptr || *wtype <= 0 ? 52 : 0);
  if (errind) *errind = err;
  if (err != 0) return;
  const bool can = st().type_noshade.count(*wtype) == 0;
  if (nlst) *nlst = can ? 4 : 0;
  if (mxact) *mxact = can ? 8 : 0;
  if (mxrep) *mxrep = can ? 16 : 0;
}

// ---- views ------------------------------------------------------------------------------

void psvwr(const int32_t* wkid, const int32_t* viewi, const float orient[3][3],
           const float map[3][3], const float clip[4], const int32_t* xyclip) {
  if (log_on()) LogLine("psvwr").i(wkid).i(viewi).i(xyclip).done();
  Workstation* w = need_ws(wkid, FN_SET_VIEW_REP);
  if (w == nullptr || !ok_view_set(viewi, FN_SET_VIEW_REP)) return;
  if (orient == nullptr || map == nullptr || clip == nullptr || xyclip == nullptr) {
    report(2004, FN_SET_VIEW_REP);
    return;
  }
  if (!ok_clip(clip, 4, FN_SET_VIEW_REP)) return;
  // The 3 by 3 matrices are widened so that both kinds of view share one stored form; front and
  // back clipping are switched on against the full depth range that set_view fills in.
  set_view(*w, *viewi, from3(orient), from3(map), clip, 4, *xyclip, 1, 1);
}

void psvwr3(const int32_t* wkid, const int32_t* viewi, const float orient[4][4],
            const float map[4][4], const float clip[6], const int32_t* xyclip, const int32_t* bclip,
            const int32_t* fclip) {
  if (log_on()) LogLine("psvwr3").i(wkid).i(viewi).i(xyclip).i(bclip).i(fclip).done();
  Workstation* w = need_ws(wkid, FN_SET_VIEW_REP3);
  if (w == nullptr || !ok_view_set(viewi, FN_SET_VIEW_REP3)) return;
  if (orient == nullptr || map == nullptr || clip == nullptr || xyclip == nullptr ||
      bclip == nullptr || fclip == nullptr) {
    report(2004, FN_SET_VIEW_REP3);
    return;
  }
  if (!ok_clip(clip, 6, FN_SET_VIEW_REP3)) return;
  set_view(*w, *viewi, from4(orient), from4(map), clip, 6, *xyclip, *bclip, *fclip);
}

void pqvwr(const int32_t* wkid, const int32_t* viewi, const int32_t* type, int32_t* errind,
           int32_t* vwupd, float orient[4][4], float map[4][4], float clip[6], int32_t* xyclip,
           int32_t* bclip, int32_t* fclip) {
  if (log_on()) LogLine("pqvwr").i(wkid).i(viewi).i(type).done();
  Workstation* w = st().open && wkid ? find_ws(*wkid) : nullptr;
  int32_t err = !st().open ? 2 : (w == nullptr ? 54 : 0);
  if (err == 0 && (viewi == nullptr || *viewi < 0)) err = 114;
  if (err == 0 && *viewi >= kMaxViews) err = 150;
  if (err == 0 && (type == nullptr || (*type != 0 && *type != 1))) err = 2000;
  if (errind) *errind = err;
  if (err != 0) return;
  // View 0 can be read here although it cannot be set. One set of values is stored per view, so
  // the type argument is checked but does not change the answer, and vwupd is 0.
  const View& v = w->views[*viewi];
  if (vwupd) *vwupd = 0;
  if (orient) to4(v.orient, orient);
  if (map) to4(v.map, map);
  if (clip) std::copy(v.clip, v.clip + 6, clip);
  if (xyclip) *xyclip = v.xyclip;
  if (bclip) *bclip = v.bclip;
  if (fclip) *fclip = v.fclip;
}

// Input and output priorities share their checks. Only output priority affects the picture, so
// only that branch goes through before_change; a change of input priority takes effect at once.
static void view_priority(const char* name, int32_t fn, bool output, const int32_t* wkid,
                          const int32_t* viewi, const int32_t* rviewi, const int32_t* relpri) {
  if (log_on()) LogLine(name).i(wkid).i(viewi).i(rviewi).i(relpri).done();
  Workstation* w = need_ws(wkid, fn);
  if (w == nullptr || !ok_view_inq(viewi, fn) || !ok_view_inq(rviewi, fn)) return;
  if (relpri == nullptr || (*relpri != 0 && *relpri != 1)) {
    report(2000, fn);
    return;
  }
  if (output) {
    before_change(*w);
    move_view(w->out_prio, *viewi, *rviewi, *relpri);
  } else {
    move_view(w->in_prio, *viewi, *rviewi, *relpri);
  }
}

void psvtip(const int32_t* wkid, const int32_t* viewi, const int32_t* rviewi,
            const int32_t* relpri) {
  view_priority("psvtip", FN_SET_VIEW_TRAN_IN_PRI, false, wkid, viewi, rviewi, relpri);
}

void pxsvtop(const int32_t* wkid, const int32_t* viewi, const int32_t* rviewi,
             const int32_t* relpri) {
  view_priority("pxsvtop", FN_X_VIEW_OUT_PRI, true, wkid, viewi, rviewi, relpri);
}

// The two scratch arguments are neither read nor logged. The colour indexes are checked for being
// negative but not against the table size, so code using bgcol and bdcol must allow for an index
// beyond it.
void pxsevwr(const int32_t* wkid, const int32_t* viewi, const int32_t* a, const int32_t* b,
             const int32_t* bgflag, const int32_t* bgcol, const int32_t* /*scratch1*/,
             const int32_t* bdflag, const int32_t* bdcol, const int32_t* /*scratch2*/,
             const float* wv, const int32_t* c) {
  if (log_on())
    LogLine("pxsevwr")
        .i(wkid)
        .i(viewi)
        .i(a)
        .i(b)
        .i(bgflag)
        .i(bgcol)
        .i(bdflag)
        .i(bdcol)
        .f(wv)
        .i(c)
        .done();
  Workstation* w = need_ws(wkid, FN_X_EXT_VIEW_REP);
  if (w == nullptr || !ok_view_set(viewi, FN_X_EXT_VIEW_REP)) return;
  if (a == nullptr || b == nullptr || bgflag == nullptr || bgcol == nullptr || bdflag == nullptr ||
      bdcol == nullptr || wv == nullptr || c == nullptr) {
    report(2004, FN_X_EXT_VIEW_REP);
    return;
  }
  if (*bgcol < 0 || *bdcol < 0) {
    report(113, FN_X_EXT_VIEW_REP);
    return;
  }
  before_change(*w);
  View& v = w->views[*viewi];
  v.ext_a = *a;
  v.ext_b = *b;
  v.bgflag = *bgflag;
  v.bgcol = *bgcol;
  v.bdflag = *bdflag;
  v.bdcol = *bdcol;
  v.ext_w = *wv;
  v.ext_c = *c;
}

void pxqevwr(const int32_t* wkid, const int32_t* viewi, int32_t* errind, int32_t* bgflag,
             int32_t* bgcol, int32_t* bdflag, int32_t* bdcol) {
  if (log_on()) LogLine("pxqevwr").i(wkid).i(viewi).done();
  Workstation* w = st().open && wkid ? find_ws(*wkid) : nullptr;
  int32_t err = !st().open ? 2 : (w == nullptr ? 54 : 0);
  if (err == 0 && (viewi == nullptr || *viewi < 0)) err = 114;
  if (err == 0 && *viewi >= kMaxViews) err = 150;
  if (errind) *errind = err;
  if (err != 0) return;
  const View& v = w->views[*viewi];
  if (bgflag) *bgflag = v.bgflag;
  if (bgcol) *bgcol = v.bgcol;
  if (bdflag) *bdflag = v.bdflag;
  if (bdcol) *bdcol = v.bdcol;
}

void pxsevaf(const int32_t* wkid, const int32_t* viewi, const int32_t* flag) {
  if (log_on()) LogLine("pxsevaf").i(wkid).i(viewi).i(flag).done();
  Workstation* w = need_ws(wkid, FN_X_VIEW_ACTIVE);
  if (w == nullptr || !ok_view_set(viewi, FN_X_VIEW_ACTIVE)) return;
  if (flag == nullptr || (*flag != 0 && *flag != 1)) {
    report(2000, FN_X_VIEW_ACTIVE);
    return;
  }
  // Setting the flag to the value it already has must not create a pending change or mark the
  // picture for drawing, hence the comparison first.
  if (w->views[*viewi].active != *flag) before_change(*w);
  w->views[*viewi].active = *flag;
}

void pxqevaf(const int32_t* wkid, const int32_t* viewi, int32_t* errind, int32_t* flag) {
  if (log_on()) LogLine("pxqevaf").i(wkid).i(viewi).done();
  Workstation* w = st().open && wkid ? find_ws(*wkid) : nullptr;
  int32_t err = !st().open ? 2 : (w == nullptr ? 54 : 0);
  if (err == 0 && (viewi == nullptr || *viewi < 0)) err = 114;
  if (err == 0 && *viewi >= kMaxViews) err = 150;
  if (errind) *errind = err;
  if (err == 0 && flag) *flag = w->views[*viewi].active;
}

// ---- posting ----------------------------------------------------------------------------

void pxpostv(const int32_t* wkid, const int32_t* viewi, const int32_t* strid, const float* prio) {
  if (log_on()) LogLine("pxpostv").i(wkid).i(viewi).i(strid).f(prio).done();
  Workstation* w = need_ws(wkid, FN_X_POST);
  if (w == nullptr || !ok_view_inq(viewi, FN_X_POST)) return;
  if (strid == nullptr || prio == nullptr) {
    report(2004, FN_X_POST);
    return;
  }
  // Both ends are allowed, so 0 and 1 are valid priorities; written as a negation, the test also
  // turns away a NaN, which would break the ordering of the sort below.
  if (!(*prio >= 0.0f && *prio <= 1.0f)) {
    report(208, FN_X_POST);
    return;
  }
  before_change(*w);
  // Called for its effect, not its result: it makes an empty structure when there is none with
  // this identifier, so the posted list refers to something that exists.
  structure(*strid);
  auto& list = w->posted[*viewi];
  auto it =
      std::find_if(list.begin(), list.end(), [&](const Posted& p) { return p.strid == *strid; });
  // A structure is held once per view. Posting it again changes its priority but keeps its
  // sequence number, and so its place among equals.
  if (it != list.end()) {
    it->prio = *prio;
  } else {
    list.push_back(Posted{*strid, *prio, ++w->post_seq});
  }
  // Lowest priority comes first, and earlier postings come first among equals. A at 0.5, then B at
  // 0.5, then C at 0.2 gives C, A, B; posting A again at 0.5 leaves that order as it is.
  std::stable_sort(list.begin(), list.end(), [](const Posted& x, const Posted& y) {
    return x.prio != y.prio ? x.prio < y.prio : x.seq < y.seq;
  });
}

void pxupostv(const int32_t* wkid, const int32_t* viewi, const int32_t* strid) {
  if (log_on()) LogLine("pxupostv").i(wkid).i(viewi).i(strid).done();
  Workstation* w = need_ws(wkid, FN_X_UNPOST);
  if (w == nullptr || !ok_view_inq(viewi, FN_X_UNPOST)) return;
  if (strid == nullptr) {
    report(2004, FN_X_UNPOST);
    return;
  }
  auto& list = w->posted[*viewi];
  auto it =
      std::find_if(list.begin(), list.end(), [&](const Posted& p) { return p.strid == *strid; });
  // Unposting something that is not posted is not an error, and returning before before_change
  // keeps it from leaving a change pending.
  if (it == list.end()) return;
  before_change(*w);
  list.erase(it);
}

void pxupastv(const int32_t* wkid, const int32_t* viewi) {
  if (log_on()) LogLine("pxupastv").i(wkid).i(viewi).done();
  Workstation* w = need_ws(wkid, FN_X_UNPOST_ALL);
  if (w == nullptr || !ok_view_inq(viewi, FN_X_UNPOST_ALL)) return;
  if (w->posted[*viewi].empty()) return;
  before_change(*w);
  w->posted[*viewi].clear();
}

void pxqwvpo(const int32_t* wkid, const int32_t* strid, const int32_t* n, int32_t* errind,
             int32_t* count, int32_t* list) {
  if (log_on()) LogLine("pxqwvpo").i(wkid).i(strid).i(n).done();
  Workstation* w = st().open && wkid ? find_ws(*wkid) : nullptr;
  int32_t err = !st().open ? 2 : (w == nullptr ? 54 : 0);
  if (err == 0 && (strid == nullptr || n == nullptr || *n < 0)) err = 2004;
  if (errind) *errind = err;
  if (err != 0) return;
  // Counts all the views holding the structure, but stores only as many as fit. Posted in views 0,
  // 3 and 5 with n 2, the list gets 0 and 3 and the count is 3.
  int32_t c = 0;
  for (int v = 0; v < kMaxViews; ++v) {
    for (const Posted& p : w->posted[v]) {
      if (p.strid == *strid) {
        if (c < *n && list) list[c] = v;
        ++c;
        break;
      }
    }
  }
  if (count) *count = c;
}

void pxqpostv(const int32_t* wkid, const int32_t* viewi, const int32_t* n, int32_t* errind,
              int32_t* count, int32_t* list) {
  if (log_on()) LogLine("pxqpostv").i(wkid).i(viewi).i(n).done();
  Workstation* w = st().open && wkid ? find_ws(*wkid) : nullptr;
  int32_t err = !st().open ? 2 : (w == nullptr ? 54 : 0);
  if (err == 0 && (viewi == nullptr || *viewi < 0)) err = 114;
  if (err == 0 && *viewi >= kMaxViews) err = 150;
  if (err == 0 && (n == nullptr || *n < 0)) err = 2004;
  if (errind) *errind = err;
  if (err != 0) return;
  // Structures come out in the order kept by pxpostv, lowest priority first. The count is the full
  // number posted, which can be more than the n entries written.
  const auto& pl = w->posted[*viewi];
  for (size_t k = 0; k < pl.size() && static_cast<int32_t>(k) < *n; ++k)
    if (list) list[k] = pl[k].strid;
  if (count) *count = static_cast<int32_t>(pl.size());
}

void pxuwkv(const int32_t* wkid, const int32_t* viewi, const int32_t* flag) {
  if (log_on()) LogLine("pxuwkv").i(wkid).i(viewi).i(flag).done();
  Workstation* w = need_ws(wkid, FN_X_UPD_VIEW);
  if (w == nullptr || !ok_view_inq(viewi, FN_X_UPD_VIEW)) return;
  // The view is checked, but the picture is kept per workstation, so the whole of it is
  // regenerated and changes pending for other views are drawn as well.
  update_ws(*w, true);
}

void pxswmk(const int32_t* strid, const int32_t* value) {
  if (log_on()) LogLine("pxswmk").i(strid).i(value).done();
  if (!need_open(FN_X_WS_MARKER)) return;
  if (strid == nullptr || value == nullptr) {
    report(2004, FN_X_WS_MARKER);
    return;
  }
  structure(*strid).ws_marker = *value;
}

void pxsllm(const int32_t* strid, const int32_t* mode, const int32_t* ci, const int32_t* value) {
  if (log_on()) LogLine("pxsllm").i(strid).i(mode).i(ci).i(value).done();
  if (!need_open(FN_X_LINE_ON_LINE)) return;
  if (strid == nullptr || mode == nullptr || ci == nullptr || value == nullptr) {
    report(2004, FN_X_LINE_ON_LINE);
    return;
  }
  if (*ci < 0) {
    report(113, FN_X_LINE_ON_LINE);
    return;
  }
  structure(*strid).line_on_line = {*mode, *ci, *value};
}

// ---- workstation set-up extensions ------------------------------------------------------

void pxsqut(const int32_t* mode) {
  if (log_on()) LogLine("pxsqut").i(mode).done();
  if (!need_open(FN_X_QUICK)) return;
  if (mode == nullptr) {
    report(2004, FN_X_QUICK);
    return;
  }
  // Applies to the workstations open at this moment; one opened later starts with its own default.
  for (auto& w : st().ws) w->quick = *mode;
}

void pxqdptg(const int32_t* wkid, int32_t* errind, int32_t* target) {
  if (log_on()) LogLine("pxqdptg").i(wkid).done();
  Workstation* w = st().open && wkid ? find_ws(*wkid) : nullptr;
  if (errind) *errind = !st().open ? 2 : (w == nullptr ? 54 : 0);
  if (w != nullptr && target) *target = 1;
}

void pxscpa(const int32_t* wkid, const int32_t* len, const char* param) {
  if (log_on()) LogLine("pxscpa").i(wkid).t(param, len ? *len : 0).done();
  if (!need_open(FN_X_CONN_PARAM)) return;
  if (len == nullptr || *len < 0 || *len > 1024 || (*len > 0 && param == nullptr)) {
    report(2004, FN_X_CONN_PARAM);
    return;
  }
  // Unlike the calls that use need_ws, this one accepts an identifier that is not open and then
  // does nothing. The text is taken by length, so a NUL inside it is kept.
  Workstation* w = wkid ? find_ws(*wkid) : nullptr;
  if (w != nullptr) w->conn_param.assign(param, static_cast<size_t>(*len));
}

void pxslnd(const int32_t* wkid, const int32_t* ltype, const int32_t* a, const int32_t* b,
            const int32_t* npat, const int32_t* c, const float* pattern, const float scales[2]) {
  if (log_on()) LogLine("pxslnd").i(wkid).i(ltype).i(a).i(b).n("pattern", npat).i(c).done();
  Workstation* w = need_ws(wkid, FN_X_LINE_DEF);
  if (w == nullptr) return;
  // Only negative line types can be defined here.
  if (ltype == nullptr || *ltype >= 0) {
    report(2000, FN_X_LINE_DEF);
    return;
  }
  if (npat == nullptr || *npat < 0 || *npat > 64 || (*npat > 0 && pattern == nullptr) ||
      scales == nullptr) {
    report(2004, FN_X_LINE_DEF);
    return;
  }
  // The limit is on the number of distinct types, so a type that is already defined can still be
  // replaced when the table is full.
  if (w->linetypes.size() >= 64 && w->linetypes.count(*ltype) == 0) {
    report(103, FN_X_LINE_DEF);
    return;
  }
  std::vector<double> dashes;
  // Entries that are zero, negative or NaN are left out, and the first scale is applied to the
  // rest. An odd list gets its last entry doubled to make the length even: pattern 4, 2, 1 with
  // scale 0.5 is stored as 2, 1, 0.5, 0.5. The list may end up empty.
  for (int32_t k = 0; k < *npat; ++k)
    if (pattern[k] > 0.0f) dashes.push_back(static_cast<double>(pattern[k]) * scales[0]);
  if (dashes.size() % 2 == 1) dashes.push_back(dashes.back());
  before_change(*w);
  w->linetypes[*ltype] = std::move(dashes);
}

void pxstxt(const int32_t* wkid, const float* value) {
  if (log_on()) LogLine("pxstxt").i(wkid).f(value).done();
  Workstation* w = need_ws(wkid, FN_X_TEXT_SETTING);
  if (w == nullptr) return;
  if (value == nullptr) {
    report(2004, FN_X_TEXT_SETTING);
    return;
  }
  w->text_setting = *value;
}

// Maps a colour index to the index used for it when highlighted. Both must lie inside this
// workstation's table. The method has to be present but its value is just logged.
void pxshlr(const int32_t* wkid, const int32_t* ci, const int32_t* method, const int32_t* hci) {
  if (log_on()) LogLine("pxshlr").i(wkid).i(ci).i(method).i(hci).done();
  Workstation* w = need_ws(wkid, FN_X_HILITE_REP);
  if (w == nullptr) return;
  if (ci == nullptr || hci == nullptr || method == nullptr || *ci < 0 || *hci < 0) {
    report(113, FN_X_HILITE_REP);
    return;
  }
  if (*ci >= ws_colours(*w) || *hci >= ws_colours(*w)) {
    report(103, FN_X_HILITE_REP);
    return;
  }
  before_change(*w);
  w->hilite_rep[*ci] = *hci;
}

// ---- calls of this layer ----------------------------------------------------------------

int32_t phigs_set_type_colours(int32_t wtype, int32_t ncolours) {
  if (log_on()) LogLine("phigs_set_type_colours").i(&wtype).i(&ncolours).done();
  if (wtype <= 0 || (ncolours != 64 && ncolours != 128 && ncolours != kMaxColours)) return 1;
  st().type_colours[wtype] = ncolours;
  return 0;
}

int32_t phigs_set_type_colour_available(int32_t wtype, int32_t available) {
  if (log_on()) LogLine("phigs_set_type_colour_available").i(&wtype).i(&available).done();
  if (wtype <= 0 || (available != 0 && available != 1)) return 1;
  // The map serves as a set: an entry marks a type without colour, and a type not mentioned has
  // it.
  if (available == 0)
    st().type_nocolour[wtype] = 1;
  else
    st().type_nocolour.erase(wtype);
  return 0;
}

int32_t phigs_set_type_shading(int32_t wtype, int32_t can) {
  if (log_on()) LogLine("phigs_set_type_shading").i(&wtype).i(&can).done();
  if (wtype <= 0 || (can != 0 && can != 1)) return 1;
  if (can == 0)
    st().type_noshade[wtype] = 1;
  else
    st().type_noshade.erase(wtype);
  return 0;
}

int32_t phigs_image_width(int32_t wkid) {
  Workstation* w = find_ws(wkid);
  return w ? w->width : 0;
}

int32_t phigs_image_height(int32_t wkid) {
  Workstation* w = find_ws(wkid);
  return w ? w->height : 0;
}

// The new surface is made before the old one is given up, so a failure leaves the workstation
// usable at its old size. Even a surface in an error state has to be destroyed.
int32_t phigs_resize(int32_t wkid, int32_t width, int32_t height) {
  Workstation* w = find_ws(wkid);
  if (w == nullptr || width < 1 || height < 1) return 1;
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(img);
    return 1;
  }
  cairo_surface_destroy(w->image);
  w->image = img;
  w->width = width;
  w->height = height;
  // The new surface is blank, so it must be drawn again. An owed picture is dropped because its
  // copied state still has the old width and height.
  w->dirty = true;
  w->owed.reset();
  return 0;
}

void phigs_log_enable(int32_t on) {
  st().log_on = on != 0;
}
void phigs_log_clear(void) {
  st().log.clear();
}
int32_t phigs_log_count(void) {
  return static_cast<int32_t>(st().log.size());
}

// Lines count from 0, and an index out of range gives null. The text belongs to the log, so copy
// it before making another logged call or clearing the log.
const char* phigs_log_line(int32_t i) {
  const auto& l = st().log;
  if (i < 0 || static_cast<size_t>(i) >= l.size()) return nullptr;
  return l[static_cast<size_t>(i)].c_str();
}

// Holds the last error passed to report. A later call that succeeds does not clear it, and errors
// returned through errind do not show up here.
int32_t phigs_last_error(void) {
  return st().last_error;
}
int32_t phigs_error_count(void) {
  return st().error_count;
}

// Returns everything to its starting values, including the log, error mode, handler and type
// settings, which pclph and peclph keep. Pointers to workstations, structures or log lines are
// invalid afterwards.
void phigs_reset(void) {
  State& s = st();
  s.ws.clear();
  s = State();
}

}  // extern "C"

// Gives C++ callers the live log and not a copy, so its contents change with each logged call.
const std::vector<std::string>& phigs_log() {
  return st().log;
}
