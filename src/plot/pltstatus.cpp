/*
 * Records the progress of a plot in a numbered file under PLOT/STATUS: a fixed-width line at the
 * front, rewritten in place as the state changes, with messages appended behind it. plt_status
 * takes each event, opens or creates the file, looks the code up in kEvents, updates the line and
 * appends the text; codes outside the table go to its switch. plt_stwriter carries the file number
 * and the line from one event to the next, while the descriptors last for one call. Without an
 * open file the texts go to the error output. Event 0xf002 finishes a file, so the next event
 * starts another.
 */
#include "plot/pltstatus.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "base/instroot.h"
#include "plot/plthcopy.h"

// A number of -1 means no file yet, 0 to PLT_STFILES - 1 is the file in use, and PLT_STFILES
// records that no number was free. The line is the memory copy of the front of the file and is
// changed here first, then written out whole.
PLT_STWRITER plt_stwriter;

namespace {

// What an event's text takes as its parameters.
enum Kind {
  K_NONE,
  // Taken from the job, or from the first text when there is no job; K_OPTPATH works the same way.
  K_PLOTTER,
  K_SCRIPT,
  K_OPTPATH,
  // The new plot's name comes from the job and the second value from the caller's second text;
  // K_NEW_T1 uses the first text instead, and K_NEW_FMT the format name in the job's plot data.
  K_NEW_T2,
  K_NEW_T1,
  K_NEW_FMT,
  K_COPIES,
  K_GROUP,
  K_USER,
  K_NEW,
  // The only kind that uses the caller's index, which selects one of the job's overplots.
  K_OVER,
  K_NEW_ANGLE,
  K_NEW_HEIGHT,
  K_NEW_WIDTH,
  K_NEW_SCALE,
  K_NEW_HFIT,
  K_NEW_WFIT,
  K_T1,
  K_T1_T2
};

// The text serves as a printf format, so its conversions must match in number, order and type what
// event_text passes for the kind. The compiler does not check this, because the text is not a
// literal at the call. A new entry with two %s, for example, needs a kind that supplies two
// strings.
struct Event {
  int32_t code;
  const char* state;
  const char* text;
  Kind kind;
  bool sheet;  // the text also goes to the error sheet
};

// The state events: code, state text, appended text and its parameters.
const Event kEvents[] = {
    {0x1001, "Failed...",
     "*ERROR*       Plotter name not found in plotter table - unable to process plot\nrequest. Use "
     "valid plotter name or add new plotter to plotter table.          \nPlotter name = %s\n",
     K_PLOTTER, false},
    {0x1002, "Failed...",
     "*ERROR*       Plotter table not found or does not have read access - unable to\nprocess all "
     "plot requests. Build plotter table or change access.              \nPlotter table = "
     "/ZELAN/PROFILE/plotter_table>\n",
     K_NONE, false},
    {0x1003, "Failed...",
     "*ERROR*          Plotscript not found - unable to process this request. Create\nplotscript "
     "or modify plotter table to use a different plotscript.             \nPlotscript = %s\n",
     K_SCRIPT, false},
    {0x1004, "Warning...",
     "*WARNING*    Plotopt file not found for plotter specified - processing contin-\nues for this "
     " request using  default values for plot options.  Install plotopt\nfile if other values "
     "should be used.\nPlotter options file name %s\n",
     K_OPTPATH, false},
    {0x1005, "Warning...",
     "*WARNING*    Format overplot model not found - format model will not be output\nand  "
     "processing for this request  continues. If format model is needed, ensure\nit exists in the "
     "correct location.\nNewplot model id = %s, format model id = %s\n",
     K_NEW_T2, false},
    {0x1006, "Warning...",
     "*WARNING*   Illegal value for COPIES specified - default value 1 used and pro-\ncessing "
     "continues.                                                            \nValue specified = "
     "%d\n",
     K_COPIES, false},
    {0x1007, "Warning...",
     "*WARNING*    Format name specified in plot data not found in Format Table - no\nformat  "
     "model will  be output  and processing  continues for this  request. If\nformat model is "
     "needed, add format name to format table.\nNewplot id = %s, Format name = %s\n",
     K_NEW_T2, false},
    {0x1008, "Warning...",
     "*WARNING*     Format name and height, width values specified in temporary plot\ndata height, "
     "width values  will be  ignored and processing  continues for this\nrequest. These are "
     "mutually exclusive in temporary plot data.\nNewplot id = %s, Format name = %s\n",
     K_NEW_FMT, false},
    {0x1009, "Warning...",
     "*WARNING*   Format name exists in plot data filed in Newplot model and height,\nwidth values "
     " specified in  temporary plot data - format name  will be ignored\nand  processing continues "
     " for  this request.  Format names and  height, width\nspecifications are mutually "
     "exclusive.\nNewplot id = %s, Format name = %s\n",
     K_NEW_T1, false},
    {0x100a, "Warning...",
     "*WARNING*      Format Table error -format model and/or information will not be\nused. "
     "Processing will continue\n",
     K_NONE, false},
    {0x2001, "Failed...",
     "*ERROR*   Group name not found - unable to process this request. Correct group\nname or "
     "install new drawfile Group.                                           \nGroup name = %s\n",
     K_GROUP, true},
    {0x2002, "Failed...",
     "*ERROR*     User name not found - unable to process this request. Correct user\nname or "
     "install new user subgroup.                                            \nUser name = %s\n",
     K_USER, true},
    {0x2003, "Failed...",
     "*ERROR*  Newplot model not found - unable to continue processing this request.\nNewplot = "
     "%s\n",
     K_NEW, true},
    {0x2004, "Failed...",
     "*ERROR*     Plot data not found or incomplete- unable to process this request.\nFile plot  "
     "data in  Newplot  model or specify required plot  data as temporary\nplot data.\nNewplot = "
     "%s\n",
     K_NEW, true},
    {0x2005, "Failed...",
     "*ERROR*      Overplot model not found - unable to continue processing for "
     "this\nrequest.\nOverplot = %s\n",
     K_OVER, true},
    {0x2006, "Failed...",
     "*ERROR*       Format name specified in Temporary Plot Data not found in format\ntable -  "
     "unable to process  this  request since  other  plot defined in format\ntable is unavailable. "
     "Add format name to format table.\nNewplot model id = %s, format name = %s\n",
     K_NEW_FMT, true},
    {0x2007, "Failed...",
     "*ERROR*      Angle plot data value not found or incorrect - unable to continue\nprocessing "
     "of this request. Specify correct angle value.                      \nNewplot model id = %s, "
     "angle value = %lf\n",
     K_NEW_ANGLE, true},
    {0x2009, "Failed...",
     "*ERROR*     Height plot data value not found or incorrect - unable to continue\nprocessing "
     "of this request. Specify correct height value.                     \nNewplot model id = %s, "
     "height value = %lf\n",
     K_NEW_HEIGHT, true},
    {0x200a, "Failed...",
     "*ERROR*      Width plot data value not found or incorrect - unable to continue\nprocessing "
     "of this request. Specify correct width value.                      \nNewplot model id = %s, "
     "width value = %lf\n",
     K_NEW_WIDTH, true},
    {0x200b, "Failed...",
     "*ERROR*      Scale plot data value not found or incorrect - unable to continue\nprocessing "
     "of this request. Specify correct scale value.                      \nNewplot model id = %s, "
     "scale value = %lf\n",
     K_NEW_SCALE, true},
    {0x200c, "Failed...",
     "*ERROR*       Fit plot data values not found or incorrect - unable to continue\nprocessing "
     "for this request. Specify correct height to fit value.             \nNewplot model id = %s "
     "height to fit = %lf\n",
     K_NEW_HFIT, true},
    {0x200d, "Failed...",
     "*ERROR*       Fit plot data values not found or incorrect - unable to continue\nprocessing "
     "for this request. Specify correct width to fit value.              \nNewplot model id = %s "
     "width to fit = %lf\n",
     K_NEW_WFIT, true},
    {0x200e, "Failed...",
     "*ERROR*       Temp plot data incomplete - unable to process this request.\n              "
     "Newplot = %s\n",
     K_NEW, true},
    {0x3001, "Warning...",
     "*WARNING*         Option file keyword is not valid. Check User Guide for "
     "valid\nkeywords.\nKeyword = %s.\n",
     K_T1, false},
    {0x3002, "Warning...",
     "*WARNING*        Request file keyword is not valid. Check User Guide for "
     "valid\nkeywords.\nKeyword = %s.\n",
     K_T1, false},
    {0x3003, "Warning...",
     "*WARNING*            Keyword option is invalid.\nValid options are YES and NO.\nOption = "
     "%s.\nKeyword = %s.\n",
     K_T1_T2, false},
    {0x3004, "Warning...",
     "*WARNING*           Keyword option is invalid.\nValid options are CGM and GDF.\nOption = "
     "%s.\nKeyword = %s.\n",
     K_T1_T2, false},
    {0x3005, "Warning...",
     "*WARNING*                               Keyword option must be greater than 0.\nOption = "
     "%s.\nKeyword = %s.\n",
     K_T1_T2, false},
    {0x3006, "Warning...",
     "*WARNING*                        Keyword option must be greater or equal to 0.\nOption = "
     "%s.\nKeyword = %s.\n",
     K_T1_T2, false},
    {0x3007, "Warning...",
     "*WARNING*            Keyword option is invalid.\nValid options are YES, NO, and "
     "SCALE.\nOption = %s.\nKeyword = %s.\n",
     K_T1_T2, false},
    {0x3008, "Warning...",
     "*WARNING*                        Keyword option must specify bigger boundary.\nOption = "
     "%s.\nKeyword = %s.\n",
     K_T1_T2, false},
    {0x3009, "Warning...",
     "*WARNING*            Keyword option is invalid.\nValid options are LIGHT, MEDIUM, and "
     "HEAVY.\nOption = %s.\nKeyword = %s.\n",
     K_T1_T2, false},
    {0x4001, "Failed...",
     "*ERROR*                                                  Problem reading file.\nRequest File "
     "= %s.\n",
     K_T1, false},
    {0x4002, "Failed...",
     "*ERROR*                                  No REQUEST specified in request file.\n", K_NONE,
     false},
    {0x4003, "Warning...",
     "*WARNING*        Too many overplots specified in request. Only 99 are allowed.\n", K_NONE,
     false},
    {0x4004, "Warning...", "*ERROR*                                  No color_map file found.\n",
     K_NONE, false},
    {0x4005, "Warning...", "*ERROR*                                  color_map file empty.\n",
     K_NONE, false},
    {0x4006, "Warning...",
     "*ERROR*                                  Insufficient storage for color_map file.\n", K_NONE,
     false},
    {0x4007, "Warning...",
     "*ERROR*                                  Open failed for color_map file.\n", K_NONE, false},
    {0x4008, "Warning...",
     "*ERROR*                                  Read failed for color_map file.\n", K_NONE, false},
    {0x4009, "Warning...",
     "*ERROR*                                  Unable to obtain ZLD_ROOT path name.\n", K_NONE,
     false},
    {0x4010, "Warning...",
     "*ERROR*                                  No override input found in color_map file.\n",
     K_NONE, false},
    {0x4011, "Warning...", "*ERROR*                                  Error overriding color.\n",
     K_NONE, false},
    {0x4012, "Warning...",
     "*ERROR*                                  Invalid input option in color_map file.\n", K_NONE,
     false},
    {0x4013, "Warning...",
     "*ERROR*                                  Line with invalid data found in color_map file.\n",
     K_NONE, false},
    {0x5001, "Failed...",
     "*ERROR*       Buffer Plot - Can't copy interactive workstation to output workstation.\n",
     K_NONE, false},
    {0x5002, "Failed...",
     "*ERROR*       Buffer Plot - Plotter name not found in plotter table - unable to process "
     "plot\nrequest. Use valid plotter name or add new plotter to plotter table.          "
     "\nPlotter name = %s\n",
     K_PLOTTER, false},
    {0x5003, "Warning...",
     "*WARNING*     Buffer Plot - Plotopt file not found for plotter specified - processing "
     "contin-\nues for this  request using  default values for plot options.  Install "
     "plotopt\nfile if other values should be used.\nPlotter options file name %s\n",
     K_OPTPATH, false},
    {0x5004, "Failed...",
     "*ERROR*       Buffer Plot - Plotter table not found or does not have read access - unable "
     "to\nprocess all plot requests. Build plotter table or change access.              \nPlotter "
     "table = /ZELAN/PROFILE/plotter_table>\n",
     K_NONE, false},
};

// Returns the first match, so a code may appear only once in the table. Null is a normal answer:
// it sends codes such as 0xf002 and 0x8001 on to the switch in plt_status.
const Event* find_event(int32_t code) {
  for (const Event& e : kEvents)
    if (e.code == code) return &e;
  return nullptr;
}

const char* nz(const char* s) {
  return s != nullptr ? s : "";
}

// Both ends are included. Anything outside printable ASCII becomes a blank, also a terminating
// zero and each byte of a multibyte character, so the line keeps its length and column positions.
void clean(char* line, int32_t from, int32_t to) {
  for (int32_t i = from; i <= to; ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c < ' ' || c > '~') line[i] = ' ';
  }
}

// Goes on after a partial write or an interrupting signal. On another error the rest of the text
// is dropped without a report, so a failing status file does not stop the plot.
void put(int fd, const std::string& s) {
  std::size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  char small[512];
  va_list ap2;
  // The first vsnprintf uses up ap, so the second pass needs a copy made beforehand.
  va_copy(ap2, ap);
  const int n = std::vsnprintf(small, sizeof small, fmt, ap);
  va_end(ap);
  std::string out;
  if (n < 0) {
    va_end(ap2);
    return out;
  }
  // vsnprintf returns the full length even when it had to cut the text. A text of 511 characters
  // fits with its terminator; one of 600 is formatted again into 601 bytes, and the extra byte is
  // then removed.
  if (static_cast<std::size_t>(n) < sizeof small) {
    out.assign(small, static_cast<std::size_t>(n));
  } else {
    out.resize(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), fmt, ap2);
    out.resize(static_cast<std::size_t>(n));
  }
  va_end(ap2);
  return out;
}

// The text of a state event with its parameters.
std::string event_text(const Event& e, const PLT_HCJOB* job, int32_t index, const char* t1,
                       const char* t2) {
  // Stands in for a missing job, so the kinds that read job fields need no null check of their
  // own.
  static const PLT_HCJOB none{};
  const PLT_HCJOB& j = job != nullptr ? *job : none;
  const char* f = e.text;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  switch (e.kind) {
    case K_NONE:
      // A text without parameters is passed as data, so a percent sign in it would be printed as
      // it stands.
      return format("%s", f);
    case K_PLOTTER:
      return format(f, job != nullptr ? j.plotter : nz(t1));
    case K_SCRIPT:
      return format(f, j.script);
    case K_OPTPATH:
      return format(f, job != nullptr ? j.optpath : nz(t1));
    case K_NEW_T2:
      return format(f, j.newplot, nz(t2));
    case K_NEW_T1:
      return format(f, j.newplot, nz(t1));
    case K_NEW_FMT:
      return format(f, j.newplot, j.data.format);
    case K_COPIES:
      return format(f, j.copies);
    case K_GROUP:
      return format(f, j.group);
    case K_USER:
      return format(f, j.user);
    case K_NEW:
      return format(f, j.newplot);
    case K_OVER:
      // The index comes from the caller, so it is checked against both the job's count and the
      // limit of 128; outside them the message shows an empty name.
      return format(f, index >= 0 && index < j.noverplots && index < 128 ? j.overplots[index] : "");
    case K_NEW_ANGLE:
      return format(f, j.newplot, j.data.angle);
    case K_NEW_HEIGHT:
      return format(f, j.newplot, j.data.height);
    case K_NEW_WIDTH:
      return format(f, j.newplot, j.data.width);
    case K_NEW_SCALE:
      return format(f, j.newplot, j.data.scale);
    case K_NEW_HFIT:
      return format(f, j.newplot, j.data.hfit);
    case K_NEW_WFIT:
      return format(f, j.newplot, j.data.wfit);
    case K_T1:
      return format(f, nz(t1));
    case K_T1_T2:
      return format(f, nz(t1), nz(t2));
  }
#pragma GCC diagnostic pop
  return std::string();
}

// Must build the same form that number_of reads: number 42 gives "st00042".
std::string path_of(const char* dir, int32_t n) {
  return format("%s/st%5.5d", dir, n);
}

// The number of a status-file name "stNNNNN", -1 for any other name.
int32_t number_of(const char* name) {
  // The length check comes with the prefix check so that the loop can read exactly five digits:
  // "st00042" gives 42, while "st42" and "st00042x" give -1.
  if (std::strncmp(name, "st", 2) != 0 || std::strlen(name) != 7) return -1;
  int32_t n = 0;
  for (int i = 2; i < 7; ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

// The open status file: a descriptor for the status line (written in place) and one that
// appends; both -1 when the events go to the error output.
struct Open {
  // Two descriptors are needed because on Linux pwrite on a descriptor opened with O_APPEND adds
  // at the end whatever offset it is given. The line is therefore written through one without that
  // flag, and the messages through one with it, so they land behind what is already there.
  int line = -1, add = -1;
  bool created = false;
  // Closes both at the end of plt_status, on each of its return paths. A copy of this object would
  // close the same descriptors twice, so it is passed by reference.
  ~Open() {
    if (line >= 0) ::close(line);
    if (add >= 0) ::close(add);
  }
  // Descriptor 2 is the error output. It is never stored in add, so the destructor does not close
  // it.
  int out() const { return add >= 0 ? add : 2; }
};

const char kHeader[] =
    "\r\n\r\n************************************************************\r\n"
    "***                 PLOT STATUS MESSAGES                 ***\r\n"
    "************************************************************\r\n\r\n";

// Writes the whole line from offset 0, also when only the state changed, and leaves the rest of
// the file alone. Does nothing when no file is open; the memory copy is still up to date then.
void write_line(const Open& f) {
  if (f.line < 0) return;
  std::size_t done = 0;
  while (done < PLT_STLINE) {
    const ssize_t n =
        ::pwrite(f.line, plt_stwriter.line + done, PLT_STLINE - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// The appending descriptor of the file that line is open on, opened by its name: -1 when
// the name no longer leads to that same file.
int open_same(const std::string& p, int line) {
  // O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_NONBLOCK keeps the open
  // from hanging on a pipe that has no reader.
  const int fd = ::open(p.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat a {
  }, b{};
  // Device and inode together identify a file, so equal pairs prove that both descriptors lead to
  // the same one even if the name was given to another file between the two opens.
  if (::fstat(fd, &a) != 0 || ::fstat(line, &b) != 0 || a.st_dev != b.st_dev ||
      a.st_ino != b.st_ino) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A new status file of the lowest free number: one listing of the directory, then an
// exclusive create, going on past numbers another process took meanwhile.
void create(const char* dir, Open& f) {
  // The listing only saves attempts on numbers known to be taken; the exclusive create decides. If
  // the directory cannot be listed, every number is simply tried in turn.
  std::vector<bool> used(PLT_STFILES, false);
  if (DIR* d = ::opendir(dir)) {
    while (const dirent* e = ::readdir(d)) {
      const int32_t n = number_of(e->d_name);
      if (n >= 0) used[static_cast<std::size_t>(n)] = true;
    }
    ::closedir(d);
  }
  for (int32_t n = 0; n < PLT_STFILES; ++n) {
    if (used[static_cast<std::size_t>(n)]) continue;
    const std::string p = path_of(dir, n);
    const int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      // A number taken since the listing is passed over. Another error would most likely hit the
      // next number too, so the search ends; the writer's number stays negative and the next event
      // tries again.
      if (errno == EEXIST) continue;
      return;
    }
    f.line = fd;
    f.add = open_same(p, fd);
    // Tells plt_status to write the first line and the heading, which must happen once per file.
    f.created = true;
    plt_stwriter.number = n;
    return;
  }
  // Remembers that all numbers are taken, so later events go straight to the error output without
  // listing the directory again, until 0xf002 or plt_ststart sets the number back to -1.
  plt_stwriter.number = PLT_STFILES;
}

// Leaves f closed when the directory is not found, no number is free or the file is not
// acceptable; the caller then needs no error check, because write_line and out() handle that
// state.
void open_file(Open& f) {
  char dir[512];
  if (!plt_stdir(dir, sizeof dir)) return;
  if (plt_stwriter.number < 0) {
    create(dir, f);
    return;
  }
  if (plt_stwriter.number >= PLT_STFILES) return;
  const std::string p = path_of(dir, plt_stwriter.number);
  // The session's own file, which another process may have replaced meanwhile: a link or
  // anything but a regular file is not written through.
  f.line = ::open(p.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // The check is made on the open descriptor and not on the name, so what was checked is what gets
  // written.
  struct stat sb {};
  if (f.line >= 0 && (::fstat(f.line, &sb) != 0 || !S_ISREG(sb.st_mode))) {
    ::close(f.line);
    f.line = -1;
  }
  if (f.line < 0) return;
  f.add = open_same(p, f.line);
  // Without the appending descriptor the line is given up as well, so an existing file is either
  // used in full or not at all.
  if (f.add < 0) {
    ::close(f.line);
    f.line = -1;
  }
}

// The result normally ends in a line feed after 24 characters. Callers cut it off with a precision
// in their format, and the 24 blanks returned on failure fit the same columns.
std::string ctime_text(std::time_t t) {
  char buf[64];
  if (::ctime_r(&t, buf) == nullptr) return std::string(24, ' ');
  return std::string(buf);
}

// The state column starts at offset 88 and is 11 wide. Padding to the full width matters:
// "Done..." over "Plotting..." would otherwise leave the end of the longer word behind. Only the
// memory copy changes, so write_line must follow.
void set_state(const char* state) {
  char s[12];
  std::snprintf(s, sizeof s, "%-11.11s", state);
  std::memcpy(plt_stwriter.line + 88, s, 11);
  clean(plt_stwriter.line, 88, 99);
}

}  // namespace

// Makes the next event create a new file. The file used until now stays in the directory as it is.
void plt_ststart() {
  plt_stwriter.number = -1;
  std::memset(plt_stwriter.line, ' ', sizeof plt_stwriter.line);
}

// Gives the root that holds rel, followed by rel itself. The root is printed by its returned
// length, and a result that does not fit in size counts as failure, so a shortened path is never
// reported as valid.
bool plt_instdir(const char* rel, char* dir, int32_t size) {
  char root[ROOT_AREA];
  int32_t len = 0, st = 0;
  sys_findinst(0, rel, root, len, st);
  if (st != ROOT_FOUND || len <= 0) return false;
  const int n = std::snprintf(dir, static_cast<std::size_t>(size), "%.*s%s", len, root, rel);
  return n > 0 && n < size;
}

bool plt_stdir(char* dir, int32_t size) {
  return plt_instdir("/PLOT/STATUS", dir, size);
}

// Gives a path only while a file is in use: after 0xf002 the number is -1 again, so a caller that
// wants the path must ask before that event.
bool plt_stpath(char* path, int32_t size) {
  char dir[512];
  if (plt_stwriter.number < 0 || plt_stwriter.number >= PLT_STFILES || !plt_stdir(dir, sizeof dir))
    return false;
  const int n =
      std::snprintf(path, static_cast<std::size_t>(size), "%s/st%5.5d", dir, plt_stwriter.number);
  return n > 0 && n < size;
}

// Uses the effective user, and keeps only what follows the last backslash, so a name with a domain
// such as "DOM\anna" gives "anna". A longer name is cut to size.
void plt_stuser(char* name, int32_t size) {
  const passwd* pw = ::getpwuid(::geteuid());
  const char* n = pw != nullptr && pw->pw_name != nullptr ? pw->pw_name : "UNKNOWN";
  if (const char* b = std::strrchr(n, '\\')) n = b + 1;
  std::snprintf(name, static_cast<std::size_t>(size), "%s", n);
}

// The columns start at 0 for the number, 6 user, 14 plotter, 55 date, 76 kind and 88 state. Each
// precision equals its width, so a long value is cut and cannot shift the columns behind it.
// set_state and plt_status write at 88 and 14 directly, so a change of layout here must be made
// there too. The line is filled to PLT_STLINE and is not terminated.
void plt_stline(int32_t number, const char* user, const char* plotter, long long when,
                const char* kind, const char* state, char* line) {
  // The first 20 characters, as in "Thu Jan  1 00:00:00 ", end behind the seconds, so the column
  // holds neither the year nor the line feed.
  const std::string date = ctime_text(static_cast<std::time_t>(when));
  char buf[PLT_STLINE + 1];
  std::snprintf(buf, sizeof buf, "%5.5d %-7.7s %-40.40s %-20.20s %-11.11s %-11.11s", number,
                nz(user), nz(plotter), date.c_str(), nz(kind), nz(state));
  std::memcpy(line, buf, PLT_STLINE);
  clean(line, 0, PLT_STLINE - 1);
}

void plt_status(const PLT_HCJOB* job, const int32_t& index, const char* text1, const char* text2,
                const int32_t& code) {
  Open f;
  open_file(f);
  // The line has to be written while the file is still empty. If the heading were appended first,
  // it would start at offset 0 and the line would then overwrite its beginning.
  if (f.created) {
    char user[256];
    plt_stuser(user, sizeof user);
    plt_stline(plt_stwriter.number, user, job != nullptr ? job->plotter : "NO PLOTTER",
               static_cast<long long>(std::time(nullptr)),
               code == 0xf011 ? "Buffer Plot" : "Interactive", "Plotting...", plt_stwriter.line);
    write_line(f);
    put(f.out(), kHeader);
  }
  if (const Event* e = find_event(code)) {
    // The state is stored before the text is appended, so a reader who sees the message also finds
    // the matching state in the line.
    set_state(e->state);
    write_line(f);
    const std::string text = event_text(*e, job, index, text1, text2);
    put(f.out(), text);
    // The text is handed over as an argument of "%s", because names in it may contain percent
    // signs that must not be read as conversions.
    if (e->sheet) plt_mkplot(job, "%s", text.c_str());
    return;
  }
  switch (code) {
    case 0xf002: {
      // The first letter of the state column tells how the plot went: P from "Plotting..." becomes
      // "Done..." and W from "Warning..." becomes "Done(W)...". "Failed..." matches neither and
      // stays as the final state.
      const char c = plt_stwriter.line[88];
      if (c == 'P') set_state("Done...");
      if (c == 'W') set_state("Done(W)...");
      write_line(f);
      // Ends the file for this session. The line stays in memory until the next created file fills
      // it anew.
      plt_stwriter.number = -1;
      return;
    }
    case 0xf003:
    case 0xf011: {
      if (job == nullptr) return;
      // Fills in the plotter column, 40 characters from offset 14, since the file may have been
      // created by an earlier event without a job and then shows "NO PLOTTER".
      char col[41];
      std::snprintf(col, sizeof col, "%-40.40s", job->plotter);
      std::memcpy(plt_stwriter.line + 14, col, 40);
      clean(plt_stwriter.line, 0, PLT_STLINE - 1);
      write_line(f);
      std::string s =
          format("    Date        ==> %-24.24s\r\n", ctime_text(std::time(nullptr)).c_str());
      s += format("    Plotter     ==> %s\r\n", job->plotter);
      s += format("    Copies      ==> %d\r\n", job->copies);
      s += format("    New Plot    ==> %s\r\n", job->newplot);
      // Sheet, format and overplots are listed for 0xf003 only; 0xf011 gets the buffer plot mark
      // instead.
      if (code == 0xf003) {
        if (job->sheets > 0) s += format("    Sheet       ==> %s\r\n", job->sheet);
        if (job->format[0] != '\0') s += format("    Format      ==> %s\r\n", job->format);
        // Stops at 128 names whatever the count says. The numbers shown start at 0, the same base
        // as the index in event_text.
        for (int32_t k = 0; k < job->noverplots && k < 128; ++k)
          s += format("    %2d. Overplot ==> %s\r\n", k, job->overplots[k]);
      } else {
        s += "    ***   Buffer Plot   *** \n";
      }
      put(f.out(), s);
      return;
    }
    // These two codes only append text and leave the state in the line unchanged.
    case 0x8001:
      if (job != nullptr) put(f.out(), format("Plot output filename = %s\r\n", job->output));
      return;
    case 0x8002:
      put(f.out(), "Done.\r\n");
      return;
    // An unknown code adds no message, but as the first event it has already created the file with
    // its line and heading.
    default:
      return;
  }
}
