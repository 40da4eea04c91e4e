/* TAVRIN drafting engine: the routines a host program may call.
 *
 * Every routine is a C routine. Arguments are passed by pointer unless a
 * comment marks one "by value"; a trailing int* reports the status
 * (0 = success). Fixed-width text arguments are blank-padded and not
 * terminated; indexes and counts are 1-based.
 *
 * Each declaration starts with TAVRIN_API on its own line section per
 * subsystem; the build exports exactly the routines declared here.
 */
#ifndef TAVRIN_H
#define TAVRIN_H

#include <stdint.h>

#if defined(TAVRIN_BUILDING)
#define TAVRIN_API __attribute__((visibility("default")))
#else
#define TAVRIN_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Base packages and system services ---------------------------------- */

/* Returns a block obtained from the engine's memory services. zone is ignored;
 * addr (by value) is the block's address value; 0 does nothing. */
TAVRIN_API void rlvmem(int32_t* zone, int32_t addr);

/* Gives every shared area of the engine its start values; the host calls it once,
 * before the start-up steps. */
TAVRIN_API void blkall(void);

/* Stores a NUL-terminated text into item index (from 1) of an array of items of width
 * characters each: the text, then blanks up to width (a longer text is cut). */
TAVRIN_API void putitem(char* buffer, int32_t* width, int32_t* index, const char* text);
/* Output (wa + wb bytes): text a, blanks up to column wa, then text b and its NUL
 * (text b cut to wb - 1 characters). */
TAVRIN_API void catitem(const char* a, const char* b, int32_t* wa, int32_t* wb, char* output);
/* The four bytes of a word, zero-extended: b3 bits 24-31, b2 16-23, b1 8-15, b0 0-7. */
TAVRIN_API void upacki(int32_t* word, int32_t* b3, int32_t* b2, int32_t* b1, int32_t* b0);
/* Changes the drawing units to upi units per inch (standard units recognised within
 * the point tolerance; below 0.01 ignored) and raises model event 1 on a change. */
TAVRIN_API void chunit(double* upi);
/* The current drawing units per inch. */
TAVRIN_API double curupi(void);

/* The installation root (ZLD_ROOT, else "/ZLD") into root (256 bytes) with its
 * length; status 0, 27 value too long, 28 not a directory, 29 missing. */
TAVRIN_API void csqzel(char* root, int32_t* length, int32_t* status);
/* Splits a model file path into its Win32 directory (260 bytes) and its model name
 * (21 bytes); status 0, 1 when the name was cut or is not a model file name, else the
 * error number of the path conversion. */
TAVRIN_API void pth2nm(const char* path, char* directory, char* model, int32_t* status);
/* The next full path (256 bytes) from a file-choice text; offset is the 0-based
 * offset of the next name and becomes 0 after the last. Status 0, 1 no directory
 * before blank-separated names, 2 the path would not fit. */
TAVRIN_API void expthnm(const char* text, int32_t* offset, char* path, int32_t* status);
/* fnmatch of name against pattern: -2 match, 0 no match, else fnmatch's answer. */
TAVRIN_API int32_t nutc_fnmatch(const char* pattern, const char* name, int32_t* flags);
/* Win32 path to the runtime's form; output holds 260 bytes. Result 0 or -1. */
TAVRIN_API int32_t nutpathtonutc(const char* path, char* output);
/* Runtime path to Win32 form; output holds 260 bytes. Result 0 or -1. */
TAVRIN_API int32_t nutpathtowin32(const char* path, char* output);
/* Opens a file in mode 0-5 into a file unit word; dirperm for created directories.
 * Result 0, -2 bad mode, else an error number (unit then -1). */
TAVRIN_API int32_t filopn(const char* path, int32_t* unit, int32_t* mode, int32_t* dirperm);
/* Copies a file, replacing an existing target. Result 0 or a Windows error code. */
TAVRIN_API int32_t dkcopy(const char* from, const char* to);

/* ---- Element store ------------------------------------------------------- */

/* Handle of the current model, or 0 when its slot holds no model. */
TAVRIN_API void getmdl(int32_t* handle);
/* Active model: mode 1 get, 2 set (raises model event 4), 3 read the stored one. */
TAVRIN_API void actvmd(int32_t* mode, int32_t* handle);
/* The overlay mode (0 normal, 1-3 overlay modes). */
TAVRIN_API void gtovmd(int32_t* mode);
/* The model count: highest user slot loaded on the current page. */
TAVRIN_API int32_t qtpmdl(void);
/* The view of the current model: kind 0 main view, 1 second view, 2 view record;
 * ref receives (model handle, element offset). */
TAVRIN_API void getvdt(int32_t* kind, int32_t ref[2]);
/* The drafting element of the current view's model, (0, 0) when there is none. */
TAVRIN_API void getplt(int32_t ref[2]);
/* Copies the model name (at most 89 characters and a NUL; text holds 90 bytes); handle 0
 * names the overlay model when slot 227 holds one. Result 0, or 8/9 for an empty slot
 * (text then empty). */
TAVRIN_API int32_t gtcslt(int32_t* handle, char* text);
/* Stores a NUL-terminated model name, cut to 89 characters. */
TAVRIN_API void stcslt(int32_t* handle, const char* text);
/* Copies the model path (at most 256 characters and a NUL; text holds 257 bytes).
 * Result 0, or 8/9 for an empty slot (text then empty). */
TAVRIN_API int32_t gtpath(int32_t* handle, char* text);
/* Stores a NUL-terminated model path, cut to 256 characters. */
TAVRIN_API void stpath(int32_t* handle, const char* text);
/* Modified flags: 1 set/clear one model, 2 every set member, 3 read into value,
 * 4 raise and 5 lower the change-suppress counter. */
TAVRIN_API void upwasm(int32_t* mode, int32_t* handle, int32_t* value, int32_t* status);
/* -1 when the designated model (or, for -1 and -2, the page's models) is modified. */
TAVRIN_API int32_t wasmod(int32_t* handle);
/* The model text (72 characters, blank-padded; 72 blanks when the model has none). */
TAVRIN_API void gmdtxt(int32_t* handle, char* text);
/* Writes the model text (up to 72 characters, cut at a NUL, blank-padded); nothing for
 * an empty slot. */
TAVRIN_API void pmdtxt(int32_t* handle, const char* text);
/* Colour priorities of the current model's attribute control element: op 1 reads the five
 * priorities, op 2 writes them when they are a permutation of 1 to 5 (status 2 otherwise);
 * status 1 for another op or when the model has no attribute control element. */
TAVRIN_API void pccpri(int32_t* op, int32_t prio[5], int32_t* status);
/* Colour switches of the current model's attribute control element: op 1 reads switches
 * 1-8, op 2 sets switches 1-7 from the first seven values, each 0 or 1 (status 2
 * otherwise; switch 8 unchanged); status 1 for another op or no attribute control element. */
TAVRIN_API void pccsws(int32_t* op, int32_t sws[8], int32_t* status);

/* ---- Desk calculator ----------------------------------------------------- */

/* Sets the feet-inch-fraction notation of typed numbers (flag 0 off, any other value on)
 * and the default fraction denominator. */
TAVRIN_API void setfif(int32_t* flag, double* denominator);
/* The feet-inch-fraction flag and the default fraction denominator. */
TAVRIN_API void getfif(int32_t* flag, double* denominator);

/* ---- Graphics interface ----------------------------------------------------- */

/* Address of the screen's device word (its diagonal in whole inches), or null before
 * the graphics interface is started. */
TAVRIN_API int32_t* giqdev(void);
/* Address of the personal set-up values block registered at start-up, or null. */
TAVRIN_API void* giqsetup(void);
/* Opens PHIGS for the host with a new error file on I/O unit `unit`; memsize is passed
 * to the library. Does nothing when no error file name can be allocated. */
TAVRIN_API void cp_popph(int32_t* unit, int32_t* memsize);
/* Error file names: mode 0 a new one under the TMP directory, 1 under PLOT/STATUS,
 * 2 the one allocated last. name holds at least 300 bytes and receives the NUL-ended
 * name. Status 0, or 1 (none allocated, no name free, another mode). */
TAVRIN_API void cp_gperrfn(int32_t* mode, char* name, int32_t* status);
/* The saved screen region: mode 0 save the workstation window, 1 restore it, 2 delete
 * it; other modes do nothing. */
TAVRIN_API void cp_psvrgn(int32_t* mode);
/* Converts a point through view `view`: mode 0 world to normalised coordinates, 1 back.
 * Another mode, or a view the library refuses, leaves the outputs unchanged. */
TAVRIN_API void cvtwc(int32_t* mode, int32_t* view, float* x, float* y, float* z, float* xo,
                      float* yo, float* zo);
/* A display routine of a window's model record, called with (model token, action code):
 * 1 draw, 2 erase, 3 erase and redraw, 4 drop the structures of windows no longer showing
 * the token. */
typedef void (*TAVRIN_DPFN)(int32_t* token, int32_t* code);
/* Queues a display request for window `wdo` (0 every window), model token `token` (0 every
 * model record of the window) and the routine word *routine (a null pointer or a null word:
 * every record of the window with that token), action code 1-4; merged with a pending
 * request of the same token and routine. The request runs the window's model record's
 * routine. Status 0 queued, merged or dropped; 3 a code outside 1-4, no such window or no
 * such model record; 4 window manager not started; 5 no memory. */
TAVRIN_API void wmdprq(int32_t* wdo, int32_t* token, TAVRIN_DPFN* routine, int32_t* code,
                       int32_t* status);
/* Runs and frees every pending display request, also those queued while it runs. Status 0,
 * or 4 when the window manager is not started. */
TAVRIN_API void wmupd(int32_t* status);
/* Brings the picture up to date before an input wait and returns to quick update. */
TAVRIN_API void zelupw(void);
/* Sets the pick aperture to `pixels` screen pixels. */
TAVRIN_API void spkap(int32_t* pixels);
/* Rebuilds the whole screen after the host's screen changed: layout, screen areas, message
 * lines, the session windows on the new geometry, every window's view, the string device.
 * Nothing without an open workstation. */
TAVRIN_API void refrsh(void);
/* The host's window handle word: mode 1 stores *handle, any other mode returns it. */
TAVRIN_API void uwndhnd(int32_t* mode, int32_t* handle);
/* After the session's units per inch changed from *oldupi: every session window's view is
 * rescaled by new / old (nothing for an old value of 0 or not finite). */
TAVRIN_API void updwin(double* oldupi);
/* The windows of the session for a purpose, mode 1-6 (count 0 for another mode): ids holds
 * at least 10 ids. */
TAVRIN_API void qrycfg(int32_t* mode, int32_t* count, int32_t* ids);
/* The multi-window switch: qmultm returns it, smultm sets it (0 off, 1 on). */
TAVRIN_API void qmultm(int32_t* flag);
TAVRIN_API void smultm(int32_t* flag);
/* 1 when multi-window handling applies, else 0. */
TAVRIN_API void lmultm(int32_t* flag);
/* Mode 1 splits, 2 merges the model page of the current window's slot; slot receives the
 * slot number. Status 0; 1 multi-window mode off; 3 another mode (nothing changes); else
 * that of the page control. */
TAVRIN_API void clrwdo(int32_t* mode, int32_t* slot, int32_t* status);
/* Cursor creation; does nothing on this workstation. */
TAVRIN_API void mkdcsr(int32_t* cursor);
/* The graphics area (x min, x max, y min, y max) in screen coordinates. */
TAVRIN_API void qrygeo(float* xmin, float* xmax, float* ymin, float* ymax);
/* The whole screen (x min, x max, y min, y max) in screen coordinates. */
TAVRIN_API void qryscr(float* xmin, float* xmax, float* ymin, float* ymax);

/* ---- Messages, menus, panels and lists ------------------------------------ */

/* 16-bit texts (uint16_t units) hold UCS-2 characters stored high byte first, the
 * first byte of each unit being its high byte, and end at the first 0 unit. */

/* Upper case of the first *length bytes of a native text: every 7-bit lower-case letter
 * becomes upper case; other letters and characters of other scripts stay. The result is
 * written as at most *length bytes into destination (room *length bytes; a NUL follows
 * when it fits); nothing is written when the text holds no character. */
TAVRIN_API void lc2uc(const char* source, int32_t* length, char* destination);
/* A 16-bit text to native text with the code set's converter (*cset 0: the current one),
 * unmapped characters becoming the table's default. result: room 1026 bytes (at most 1024
 * bytes, then two NUL bytes). Status 0; 3 the converter cannot be opened; 4 part of the
 * text was not converted. */
TAVRIN_API void uc2nat(int32_t* cset, const uint16_t* source, char* result, int32_t* status);
/* Converts a NUL-terminated name between the native code set and the name code set:
 * *direction 0 from the name code set to native, any other from native to the name code
 * set. When a converter is missing or a step fails the name is copied unchanged.
 * result: room 1026 bytes (at most 1024 bytes, then two NUL bytes, as uc2nat ends its
 * result). */
TAVRIN_API void ntxcpy(int32_t* direction, char* result, const char* source);
/* Catalogue message *n: its format (*a2), field (*a3), message-area line (*a1), flag
 * (*a4), the text as 16-bit units with a 0 unit after them (room 257 units), its length in
 * units (*length) and the entry's 6-character name with a NUL (room 7 bytes). Status 0, or 3
 * when the message is not in the catalogues (a line "ERROR: message ..." on standard
 * output; the outputs are then left alone). */
TAVRIN_API void getmsg(int32_t* n, int32_t* a2, int32_t* a3, int32_t* a1, int32_t* a4,
                       int32_t* length, uint16_t* text, char* name, int32_t* status);
/* Shows catalogue message *n in its field of the message area. */
TAVRIN_API void pcmsg(int32_t* n);
/* The text of catalogue message *n in the native code set (room 1026 bytes); empty when
 * the message is not in the catalogues. */
TAVRIN_API void ntmsg(int32_t* n, char* native);
/* Shows the session report of remote model access in the list display (or says that
 * there is none and waits for a function key); *iclass is the input class that ended
 * the wait without a report, else 0. */
TAVRIN_API void icfrpt(int32_t* iclass);

/* ---- Session and host bridge -------------------------------------------- */

/* The host's fiber block: the host owns it and hands its address to fkloop as the engine
 * fiber's parameter. state: 0 engine not yet released, 1 held by host command 102, 2 an
 * event was delivered, 3 the session has ended (never switch to the engine again). */
typedef struct EV_FIBERBLK {
  void* host;     /* the fiber the engine switches to when it hands control back */
  void* engine;   /* the fiber SetZelanEvent switches to */
  int32_t spare;  /* not used by the engine */
  int32_t state;
} EV_FIBERBLK;

/* Delivers one event: type (by value) 0-18, data the payload (two words for types 1-12,
 * 17 and 18; one word for 13, 15 and 16; for 14 the address of a zero-terminated string;
 * ignored for 0). Result 0 (at once in state 0 or for type 0, else when the engine waits
 * again); -1 for a type above 18, a null payload or a session that has ended (nothing is
 * recorded, nothing switched). */
TAVRIN_API int32_t SetZelanEvent(uint32_t type, const int32_t* data);

/* Start-up steps, in this order, each once; the first non-zero status stops. application
 * 1-4; mode 1 the non-graphic part, 2 the graphic part, other values both. */
TAVRIN_API void inizel1(int32_t* application, int32_t* status);
TAVRIN_API void inizel2(int32_t* mode, int32_t* status);
TAVRIN_API void inizel3(int32_t* status);
/* Ends the session: closes the graphics, resets the usage timer, removes the session's
 * IPC objects and child processes, closes the code-set converters. */
TAVRIN_API void logoff(void);

/* The command loop, the entry of the engine fiber; block is the host's fiber block. */
TAVRIN_API void fkloop(EV_FIBERBLK* block);
/* Key code of the selected slot's key (0 none). */
TAVRIN_API void fkey(int32_t* key);
/* Selected slot + 1. */
TAVRIN_API void fkbtn(int32_t* button);
/* For each of n (1-35) key codes the 1-based slot of the first key with that code, or 0.
 * Status 0, 1 no current key set, 2 bad n (nothing written). */
TAVRIN_API void fkqbtn(int32_t* n, const int32_t* keys, int32_t* buttons, int32_t* status);
/* The function-key lock of the input request: 1, 0 or -1. */
TAVRIN_API int32_t fklocked(void);
/* Address of the last device position (x, y) of the input wait, device coordinates. */
TAVRIN_API float* wn_qptadr(void);
/* The last device position in the coordinates of the current view (mode 0 the 2-D view
 * placement, other modes the view's placement) as three reals in point: 1, or 0 when no
 * window of the configuration shows the event's view. */
TAVRIN_API int32_t wn_dspcrd(int32_t* mode, int32_t* wk, float* point);

/* Display options: each get_ returns its word, each set_ stores the value unchanged. */
TAVRIN_API int32_t get_dpflag(void);
TAVRIN_API int32_t get_vwconv(void);
TAVRIN_API int32_t get_dspmthd(void);
TAVRIN_API int32_t get_filena(void);
TAVRIN_API int32_t get_ntwthdsp(void);
TAVRIN_API int32_t get_wthdsp(void);
TAVRIN_API void set_dpflag(int32_t* value);
TAVRIN_API void set_vwconv(int32_t* value);
TAVRIN_API void set_dspmthd(int32_t* value);
TAVRIN_API void set_filena(int32_t* value);
TAVRIN_API void set_ntwthdsp(int32_t* value);
TAVRIN_API void set_wthdsp(int32_t* value);
/* Frame-buffer option (value by value). */
TAVRIN_API void setfbo(int32_t value);
/* Window mode: 1 for 1, 3 for 3, else 2. */
TAVRIN_API void zelwdo(int32_t* mode);
/* Frame-buffer option 255 and window mode 2. */
TAVRIN_API void argvc(void);
/* User-interface statistics on (1) or off (any other value); the file name stays. */
TAVRIN_API void uiperf(int32_t* sw);

/* ---- Model files --------------------------------------------------------- */

/* Sets the model-file compatibility mode (0 off, 1, 2) after checking every loaded model
 * against it. Status 0; 1 for a mode of 3 or more; 2 when the mode is not allowed and
 * force is 0; otherwise the status of the first model that fails (the old mode stays). */
TAVRIN_API void scmpat(int32_t* force, int32_t* mode, int32_t* status);
/* The model-file compatibility mode. */
TAVRIN_API int32_t mfmode(void);
/* Writes model handle to the model file path (at most 255 characters). flags: 1 keep a
 * non-empty file (99), 2 no date stamp, 4 arrays uncompressed, 8 no clean-up, 16
 * checkpoint copy (model left as it was). mode is not used. Status 0; 8 no model; 9 a
 * handle below 1; 81, 84, 90, 91, 92, 97, 99 refusals; -1, 1 compression; 5xx files. A
 * failure keeps the previous file. */
TAVRIN_API void wrmfil(int32_t* flags, int32_t* handle, int32_t* mode, const char* path,
                       int32_t* status);
/* The library of member number: 3 symbol, 4 font, -1 none. */
TAVRIN_API void qsftyp(int32_t* number, int32_t* type);
/* Resets the model store and starts model 1 as a new drawing of that name (a field of up
 * to 256 characters, cut at a NUL). Status 0, or -1 when its arrays cannot be had. */
TAVRIN_API void strtdr(const char* name, int32_t* status);
/* strtdr under the name, then mdlstp; on failure message 9023 and the store stays reset. */
TAVRIN_API void strmod(const char* name, int32_t* status);
/* Sets up the current model in the session (windows, main view "PV", coordinate mode, view
 * information); status 0, the steps' own statuses are not reported. */
TAVRIN_API void mdlstp(int32_t* status);
/* The colour context of the current model (attribute control element, colour table). */
TAVRIN_API void initct(void);
/* The five autosave words (enabled, mode, due flag, command count, limit) from the host. */
TAVRIN_API void set_zld_autosave(int32_t* words);
/* Copies the five words out; 1 when a checkpoint is due, else 0. */
TAVRIN_API int32_t get_zld_autosave(int32_t* words);
/* For *count 1 to 4: that many 512-byte entries (checkpoint file, home file: two
 * zero-terminated 256-byte fields) become the recovery list; any other count changes
 * nothing. */
TAVRIN_API void set_checkpoint_data(const char* list, int32_t* count);
/* The recovery list (room 4 entries of 512 bytes) and its count. */
TAVRIN_API void get_checkpoint_data(char* list, int32_t* count);
/* Writes checkpoint copies of the pages' models (the current page left out when *skip is
 * not 0) into the host's checkpoint location and hands their list to the host. */
TAVRIN_API void aschkpnt(int32_t* skip);
/* Reads every checkpoint of the recovery list into its own window; each model's path
 * becomes the directory of its home file. */
TAVRIN_API void asrecover(void);
/* The outcome of the last asrecover: the status of the last checkpoint it could not read
 * and the number of the message it showed for it (both 0 when every read succeeded). */
TAVRIN_API void get_recover_status(int32_t* status, int32_t* message);

/* ---- Associative regeneration -------------------------------------------- */

/* The end-of-command update pass, by *mode: 0 deletes the elements added since the last
 * accepted state; 1 accepts them; 2 (and 5) deletes the temporary elements, then accepts;
 * 3 and 6 only delete the temporary elements; 4 deletes them, accepts and rebuilds the
 * elements marked as changed, then does the same over the active sets. A mode below 0
 * acts as 1, one above 6 as 2. No status. */
TAVRIN_API void update(int32_t* mode);

/* ---- Session: profile and set-up ------------------------------------------ */

/* Reads the user profile (installation root + "/PROFILE/" + profile name) once and
 * applies its records to the settings; a missing, empty or unreadable profile leaves
 * every setting at its start value. */
TAVRIN_API void profrd(void);
/* The data-management values of the profile: directory permission words 1 and 2, file
 * permission word, drawing-open words 1 and 2, and mode 2 when the switch is on, else 1.
 * The permission words are only carried; files created with them go through the umask. */
TAVRIN_API void gtdmdf(int32_t* dir1, int32_t* dir2, int32_t* file, int32_t* open1,
                       int32_t* open2, int32_t* mode);
/* Stores the same six values; the switch is on exactly when *mode is 2. */
TAVRIN_API void stdmdf(int32_t* dir1, int32_t* dir2, int32_t* file, int32_t* open1,
                       int32_t* open2, int32_t* mode);
/* Resets current drawing parameters from their defaults: mode 1 the marked attribute
 * values and real 15; 2 word entry *index (1-22); 3 real entry *index (1-17; entry 15
 * times the units per inch); 4 attribute row *index (1-14; row 12 its first value);
 * 5 all but word entries 1, 19 and 21; 6 as 5, keeping word entry 10 when it is 3022.
 * An index outside its table, or another mode, does nothing. */
TAVRIN_API void dminit(int32_t* mode, int32_t* index);

/* ---- Data management: the file-system table -------------------------------- */

/* Copies the 176-byte entry of the named file system into entry: *code 4444 from the
 * loaded table (loaded first when it is not), 3333 from the file read afresh. An empty
 * name means the current file system. Status 0; 531 bad code or name; 540 empty name
 * before a log-on; 1001 no such entry; 1002 no table; 1003 a damaged table file; 546 no
 * memory; 532-536 a system error. */
TAVRIN_API void rdmqfs(int32_t* code, const char* name, void* entry, int32_t* status);
/* 1 when model names are folded to upper case (*argument 0: for the current file
 * system), else 0. */
TAVRIN_API int32_t forcas(int32_t* argument);

/* ---- Data management: remote library requests ---------------------------- */

/* The message numbers of a status of the remote library requests and the file-server
 * log-on, without showing them: messages[0] the first, messages[1] the second (0 when
 * there is only one); *severity 0, 1 or 2. An unknown status gives 9015 with severity 2. */
TAVRIN_API void rdmmsg(const int32_t* status, int32_t* messages, int32_t* severity);
/* Name checks of remote requests. The group or subgroup up to its first zero byte or 16
 * characters, trailing blanks cut, upper-cased, into checked (15 bytes, zero-terminated).
 * More than 14 characters 531; a comma in a group 531. An empty name: *mode 2 the current
 * one (group: 540 when there is none; subgroup: 531), *mode 1 a group is refused (531), a
 * subgroup stays empty. Result 0 or the status. */
TAVRIN_API int32_t rdm_chekgrp(const int32_t* mode, const char* name, char* checked);
TAVRIN_API int32_t rdm_cheksgp(const int32_t* mode, const char* name, char* checked);
/* Operations on the current file server's library; each ends with its status: 0, 513 data
 * management not started, 1001 no current file system, 531 a bad name, 1006 the request
 * failed (reported in the session report file), or the server's return code. */
/* Validates access to a group (it becomes the current group) or to a subgroup of the
 * current group (514 without one): 514/519 it does not exist, 517/520 refused, 2004. */
TAVRIN_API void rdmgpn(const char* group, int32_t* status);
TAVRIN_API void rdmsgn(const char* subgroup, int32_t* status);
/* The models of a subgroup (*list: address of *count MDL_ENT records, the caller's to
 * release with rlvmem), and the users of a group. */
TAVRIN_API void rdmfml(const char* group, const char* subgroup, int32_t* list, int32_t* count,
                       int32_t* status);
TAVRIN_API void rdmusl(const char* group, int32_t* list, int32_t* count, int32_t* status);
/* Query (527: no such model), delete, copy or move, rename and permission change of one
 * model. */
TAVRIN_API void rdmqum(const char* group, const char* subgroup, const char* model, int32_t* unused,
                       int32_t* status);
TAVRIN_API void rdmdum(const char* group, const char* subgroup, const char* model, int32_t* status);
TAVRIN_API void rdmmum(const char* group, const char* subgroup, const char* model, const char* tgroup,
                       const char* tsubgroup, const char* tmodel, int32_t* status);
TAVRIN_API void rdmrum(const char* group, const char* subgroup, const char* model, const char* newname,
                       int32_t* status);
TAVRIN_API void rdmcpm(const char* group, const char* subgroup, const char* model, int32_t* protect,
                       int32_t* access, int32_t* status);
/* The checked group, and the checked subgroup of a group (both completed from the current
 * ones); checked holds 15 bytes. */
TAVRIN_API void rdmqgp(const char* group, char* checked, int32_t* status);
TAVRIN_API void rdmqsg(const char* group, const char* subgroup, char* checked, int32_t* status);
/* Opens a remote model-list environment and makes it current: *record the address value
 * of the caller's record (kept between lists) or 0 for one allocated here (set to it).
 * Status 0; 10 memory exhausted; 11 five environments are open; 12 a record that does
 * not lie in the engine's memory. */
TAVRIN_API void rmlini(int32_t* record, int32_t* status);
/* Fetches a model from the file server's library (group and subgroup empty: the current
 * ones) and loads it into the slot of *handle (0: slot 1, made active) under the load
 * flags. Status 0; 550 loaded, a referenced model missing; -1 a record that is no model;
 * else that of the names, the transaction (1006), the server or the load. */
TAVRIN_API void rrdum(int32_t* flags, int32_t* handle, const char* group, const char* subgroup,
                      const char* name, int32_t* status);
/* Stores the model of *handle in the library under the names; on success the model gets
 * the name. Status 0, or that of the record, the names, the transaction or the server. */
TAVRIN_API void rwrum(int32_t* flags, int32_t* handle, const char* group, const char* subgroup,
                      const char* name, int32_t* status);

/* ---- Plotting: set-up values and plot requests --------------------------- */

/* Gives the nine plot set-up values their start values. */
TAVRIN_API void pltu_inipsu(void);
/* Copies out the first eight plot set-up values: sheet switch, copies, hardcopy mode,
 * plotter number, scheduler program name (12 bytes), request file name (20 bytes),
 * request number and batch flag. */
TAVRIN_API void pltu_getpsu(int32_t* sheet, int32_t* copies, int32_t* hardcopy, int32_t* plotter,
                            char* program, char* reqfile, int32_t* reqnum, int32_t* batch);
/* Copies the same eight values in. */
TAVRIN_API void pltu_setpsu(int32_t* sheet, int32_t* copies, int32_t* hardcopy, int32_t* plotter,
                            char* program, char* reqfile, int32_t* reqnum, int32_t* batch);
/* Works on a plot request list: a positive op on the first list, a negative one on the
 * second; |op| 1 add, 2 read by number, 3 replace by number, 4 read the first whose model
 * name begins with newplot, 5 find the nearest record at or before number that overplots
 * the name in names (status: its number, 0 none), 6 delete by number. Texts are
 * zero-terminated (plotter 80, group and subgroup 20, newplot 271, sheet name 48,
 * comment 128, format name 40 characters at most); names holds *count texts of 272 bytes;
 * values six doubles. Status 0, or 1 on every failure. */
TAVRIN_API void pltu_reqinf(int32_t* op, int32_t* number, char* plotter, char* group,
                            char* subgroup, char* newplot, int32_t* sheetkind, char* sheetname,
                            char* comment, int32_t* copies, int32_t* count, char* names,
                            int32_t* placement, int32_t* format, char* formatname,
                            double* values, int32_t* status);
/* Request file of a request list (a positive op the first list, a negative one the
 * second): |op| 1 reserves the next free name in the request directory, creates the file
 * empty and returns the bare file name in name (13 bytes); 2 writes the list into it and
 * releases list and reservation (status 1 also for an empty list; a file that cannot be
 * written keeps both); 3 discards the list and removes the file (status 0, or -1 when the
 * removal fails). Status 1 on every other failure. */
TAVRIN_API void pltu_reqfil(int32_t* op, char* name, int32_t* status);
/* Starts the scheduler program (a bare name of at most 10 characters under the
 * installation's BIN directory) on the request file reqfile (a bare name in the request
 * directory) with the arguments "-rd" and the request file's path, without waiting.
 * Status 1 when it was started, -1 when it could not be run or a name was refused. */
TAVRIN_API void schreq(char* reqfile, char* program, int32_t* status);

/* ---- Plotting: host plot request shared area ----------------------------- */

/* Stores (field 1 to 37) or fetches (-37 to -1) one field of the host plot request shared
 * area; 0 and other numbers do nothing. Fields 1 to 14, 25, 28 to 31 and 36 use value (a
 * word array of 2 words for field 1, of 154 words for field 3), fields 15 to 18, 27, 32, 35
 * and 37 use flag, fields 19 to 24, 26, 33 and 34 use text, copied over exactly the field's
 * width (9, 21, 21, 1, 21, 21, 70, 8, 8 bytes). Field 35 sets flag to 1 when field 10 is
 * 9478, else 0, and stores nothing. Field 1 is not stored; fields 4, 5, 8, 9, 12, 13 and 36
 * take only 0 (the array they held is released); a fetch of field 34 gives 8 blanks. */
TAVRIN_API void rplcom(int32_t* field, int32_t* value, int32_t* flag, char* text);
/* The pick list of host plot requests: mode 1 starts a new request with the pick of the
 * model list row `row` named `name` (at most 20 characters, ended by a zero byte or cut at
 * 20); 2 adds the pick to the last request (with the request's status text in its first
 * row when the disposition changed); 4 only removes the pick where the request holds it;
 * 5 releases the whole list; 3 does nothing; any other mode acts as 2 without the status
 * text. While the first-pick field is 0 a pick the request holds already is removed. */
TAVRIN_API void rplarb(int32_t* mode, int32_t* row, const char* name);
/* The host's plot output table "/PLOT/ZELOUTTB": count its entries ((size / 80 - 4) / 11,
 * at most 999), mode 3 also writes a 72-character list line per entry into lines (count
 * lines and a zero byte), mode 4 loads entry field 2 into field 3 and loads and classifies
 * its job deck (field 11), mode 5 only counts. done is 0 and width 72. Status 0; -1 with
 * field 10 9464 when there is no table (9485/9486 for the deck), or the status of the read. */
TAVRIN_API void rplctb(int32_t* mode, int32_t* done, char* lines, int32_t* count, int32_t* width,
                       int32_t* status);
/* The host request manager. Every mode first takes the login name (none: message 9325,
 * status 1). Mode 1 loads the file text (a directory ending with "/") + name (a stem) +
 * the number (pair[0] - 1) * 32 + pair[1] - 1 into the user's list, mode 5 the file
 * text "/" name into the other users' list (status 0 loaded, 3 no such file or an empty
 * one, 2 another host job kind, 1 no memory, -1 unreadable or a refused name); mode 2 gives
 * an empty text; mode 3 sends the pair[1] bytes at byte position pair[0] from field 1 of
 * the host request area, which must lie inside a loaded request (status 0 sent or position
 * 0, 1 not); mode 4 releases both lists; mode 6 writes the display text of the user's
 * loaded request pair[0] into text, which must hold 68 x (6 + 2 x body records) + 1 bytes
 * (status 2 while the user's list is empty, 1 for no such request or an identifier not
 * converted); mode 7 names the request directory and the stem of new requests into text and
 * name (256 bytes each, blank-padded; status 2 while the user's list is empty), then with
 * pair[0] 1 deletes the request pair[1], 2 deletes every request, 4 sends and deletes every
 * request, any other value sends and deletes request pair[1] (status -1 sent, 1 a send
 * failed and that request stays). Other modes do nothing more. */
TAVRIN_API void rpledt(int32_t* mode, int32_t* pair, char* text, char* name, int32_t* status);
/* The host request directory: mode 1 writes the count request bytes at byte offset offset
 * from field 1 (inside the request node node) under the first free number 0-998 and puts
 * the node at the head of the user's list (node set to 0), or, with disposition 2, sends
 * them to the host at once; mode 2 does nothing more; mode 3 reloads the user's requests
 * of the current group and subgroup (the count reset), 4 loads them, 5 also loads other
 * users' requests of the same group and subgroup; the user's list is sorted by the sort
 * key, highest first. The outcome is field 10: 9477 not stored or not sent, 9478 sent,
 * 9480 nothing loaded, else 0. */
TAVRIN_API void rplsch(int32_t* mode, int32_t* offset, int32_t* count, int32_t* node);
/* Sets the host code set (field 31), the host text class (30) and the native code page (29)
 * of the host request area from the host language (field 28). */
TAVRIN_API void rplsrl(void);
/* The option-key-4 routine of the remote model dialog's plot-request list: the pick blocks
 * of the current group and subgroup become one host plot request (the job deck of the
 * selected output with its placeholders filled; the password placeholders stay for the
 * sending), stored or sent by rplsch mode 1; the blocks are released and field 17 set to 1.
 * firstrow and value are not used; status receives the pool's status when the request's
 * node is taken (left unchanged on the ways out before that). */
TAVRIN_API void rplyn(int32_t* firstrow, int32_t* value, int32_t* status);

/* ---- Plotting: sheet-format table and plotter table ---------------------- */

/* The sheet-format table "/PROFILE/format.tbl". Names are 20-byte texts, compared over 20
 * characters or up to a zero byte; a format has seven values and a sheet flag (1 for a
 * sheet); title numbers are -128 to 127. Statuses 0, or 1 to 16 (see the routines). */
/* Loads the table: *mode 1 for update (the file kept open for wrfmtb), else read-only.
 * Status 2 no file, 14 a read error or counts outside 200 titles / 20000 formats, 15 the
 * file ends before the counted records; a failed load leaves the table as it was. */
TAVRIN_API void rdfmtb(int32_t* mode, int32_t* ntitles, int32_t* nformats, int32_t* status);
/* *mode 1 drops the changes; else writes the table as a whole new file (2 on failure, the
 * file as it was). Either way the table is no longer loaded. */
TAVRIN_API void wrfmtb(int32_t* mode, int32_t* status);
/* Creates an empty table file unless a non-empty one exists (1). */
TAVRIN_API void crfmtb(int32_t* status);
/* Adds a title: 5 full, 6 name taken, 7 number taken, 16 a number outside -128..127. */
TAVRIN_API void adfmtl(const char* name, int32_t* number, int32_t* status);
/* Adds a format of title *title: 11 full, 12 name taken, 16 no such title. */
TAVRIN_API void adfmrc(const char* name, int32_t* title, double* values, int32_t* sheet,
                       int32_t* status);
/* Reads a format by name (13 none); either load mode. */
TAVRIN_API void gtfmrc(const char* name, int32_t* title, double* values, int32_t* sheet,
                       int32_t* status);
/* The next format / title (name out 20 bytes); *restart 1 or a new load starts at the
 * head; 10 after the last. */
TAVRIN_API void gtnxfm(int32_t* restart, char* name, int32_t* title, double* values,
                       int32_t* sheet, int32_t* status);
TAVRIN_API void gtnxtl(int32_t* restart, char* name, int32_t* number, int32_t* count,
                       int32_t* status);
/* Replaces a format (13 no old name, 12 new name taken, 16 no such title). */
TAVRIN_API void rpfmrc(const char* oldname, const char* newname, int32_t* title,
                       double* values, int32_t* sheet, int32_t* status);
/* Renames a title (8 none, 6 new name taken). */
TAVRIN_API void rpfmtl(const char* oldname, const char* newname, int32_t* status);
/* Deletes a format (8 none, or its title missing) / a title (8 none, 9 it has formats). */
TAVRIN_API void dlfmrc(const char* name, int32_t* status);
TAVRIN_API void dlfmtl(const char* name, int32_t* status);
/* Updates of the table need it loaded (3) for update (4). */

/* The plotter table "/PROFILE/plotter.tbl", at most 128 plotters, 1-based. Fields:
 * name (60 characters), two short fields (10 and 5), plot script path and plot options
 * file path (70 each; empty: none). */
/* Loads the session's table once (later calls leave both arguments untouched). */
TAVRIN_API void plttini(int32_t* count, int32_t* status);
/* Appends a plotter: 1 a field too long, 12 no memory or 128 plotters, else the open's
 * error; table and file unchanged on failure. */
TAVRIN_API void plttadd(const char* name, const char* short1, const char* short2,
                        const char* script, const char* options, int32_t* status);
/* Copies plotter *index out (name 61, short fields 11 and 6, paths 71 bytes); 1 a bad index. */
TAVRIN_API void plttget(int32_t* index, char* name, char* short1, char* short2, char* script,
                        char* options, int32_t* status);
/* Replaces plotter *index / removes it (the file goes with the last one); 1 a bad index or
 * field; on a failed rewrite the table and the file are as before. */
TAVRIN_API void plttmod(int32_t* index, const char* name, const char* short1,
                        const char* short2, const char* script, const char* options,
                        int32_t* status);
TAVRIN_API void plttdel(int32_t* index, int32_t* status);

/* ---- Data management: model-file slots ----------------------------------- */

/* header: a model header record of twelve 32-bit words and a 72-character description
 * (120 bytes). Paths and names are zero-terminated. Every routine reports 513 before
 * data management is started. */

/* Opens a model file in a free slot (0 to 4, returned in slot): mode 1 read, 2 create (the
 * file must not exist), 3 replace; kind 1 opens the file now and converts the header
 * (read into header in mode 1, written from it in modes 2 and 3), kind 2 only checks and
 * takes the slot. Status 0; 527 missing; 528 no right or a header shorter than 112 bytes;
 * 531 a bad argument or a path longer than 255 characters; 533 every slot in use; 538 the
 * file exists (mode 2); 532-536 another error. */
TAVRIN_API void dmofl(int32_t* mode, int32_t* kind, const char* path, int32_t* slot, void* header,
                      int32_t* status);
/* Opens the model file name in directory, trying name.rvd, name.rvo, D_name and O_name
 * until one exists; mode 4 reads and tries only the last two. A name holding a separator,
 * "..", a control character or a drive prefix, or a path longer than 255 characters, gives
 * 531 and nothing is opened; else as dmofl. */
TAVRIN_API void dmomfl(int32_t* mode, int32_t* kind, const char* directory, const char* name,
                       int32_t* slot, void* header, int32_t* status);
/* The path dmomfl built last (at most 255 characters and the terminator). */
TAVRIN_API void dmomfn(char* path);
/* Releases a slot, closing its file; a new file that was never written goes and the
 * previous one stays. Status 0; 531 a bad or free slot. */
TAVRIN_API void dmclos(int32_t* slot, int32_t* status);
/* Shows the messages of a data-management status; severity 0, 1 or 2. */
TAVRIN_API void dmmsg(int32_t* status, int32_t* severity);
/* Reads the header of the model file path without a slot: description 72 characters;
 * mode 1 closes the file, any other mode leaves it open after the header and returns its
 * descriptor. Status 0; 1 cannot be opened; 3 fewer than 112 bytes. */
TAVRIN_API void rdmhed(int32_t* mode, const char* path, void* header, char* description,
                       int32_t* descriptor, int32_t* status);
/* Reads a model file into the model slot handle with the reader flags. Bit 15 (0x8000):
 * the model name (20 characters at most) is opened by name in the directory path (the
 * remembered directory when path is empty); else path names the file, and bit 14
 * (0x4000) returns its model name in name (21 bytes). Bit 7 (0x80): a file that cannot be
 * opened gives an empty model "Untitled". Bit 3 (8): a model set loads its members from
 * its directory. Status 0, that of the open or of the reader. */
TAVRIN_API void rdmfil(int32_t* flags, int32_t* handle, char* name, const char* path,
                       int32_t* status);

/* Hands out the next translation request number (1 to 9999) of the installation's counter
 * "/DATATRAN/SYSINFO/nxtreq" under the installation-wide lock; *semid is the lock that
 * guarded the update. Status 0 a number was given; 1 none (*number 0): the counter file is
 * missing or cannot be read or replaced, or the lock stayed held for 10 seconds. */
TAVRIN_API void gtrqno(int32_t* number, int32_t* semid, int32_t* status);

/* Turns the card-image transfer file input into its stream layout in output; an empty
 * output replaces the input. Status 0 done (also for a missing or empty input, or a file
 * without members: no output then); -1 disk full or no END record after a member; -2
 * malformed cards; else the error number of an open or the move. No output stays after a
 * failure. */
TAVRIN_API void bdtrcv(const char* input, const char* output, int32_t* status);
/* Turns the stream-layout transfer file input into card images in output (truncated); an
 * empty output replaces the input. Status 0 done; 1 the input is missing, empty or
 * malformed, or the copy failed (no output stays); else the error number of an open or
 * the move. */
TAVRIN_API void nrxmit(const char* input, const char* output, int32_t* status);
/* Tells whether the transfer file path is in card-image layout: status 0 when it is (three
 * blank words at bytes 20-31 and a first member's data word count of 1 to 59,999 at bytes
 * 108-111), or when the file is missing or empty (an empty file is removed); else 1. */
TAVRIN_API void filechk(const char* path, int32_t* status);
/* Converts the directory-layout transfer file input (its 144-byte header, directory and
 * members) into the stream layout in output; every member header gets bytes 88-95 of the
 * header in its bytes 20-27. Status 0 (also for a missing or empty input); -1 disk full; -2
 * malformed (a directory length L that is not 8 + 28k within the file, a short header or
 * member, a member word count outside 1 to 59,999); 22 when output names the input; else
 * the error number of an open or a write. No output stays after a failure. */
TAVRIN_API void difunur(const char* input, const char* output, int32_t* status);
/* Converts the stream-layout transfer file input into the directory layout in output (a
 * 96-byte header with a time stamp, one 28-byte directory unit per member, the members).
 * Status 0 (also for a missing or empty input); 1 malformed stream; -1 disk full; 22 when
 * output names the input; else the error number of an open or a write. No output stays
 * after a failure. */
TAVRIN_API void nurdifu(const char* input, const char* output, int32_t* status);
/* The member names of the card-image or directory-layout transfer file path (a field of at
 * least 79 characters; a blank ends the name). *list receives a block taken with malloc of
 * *count entries of *entrysize bytes (1 to 80): each the member's name as native text (20
 * characters) and blanks; the caller releases it with free. unused1 and unused2 are not
 * read. Status 0; 2 memory short or an entry size outside 1 to 80; 3 the file cannot be
 * opened; 4 it holds 240 bytes or less; 5 malformed (the entries made so far are returned).
 * No list with status 2, 3 or 4 (*list NULL, *count 0). */
TAVRIN_API void nurget(int32_t* unused1, int32_t* unused2, int32_t* entrysize, int32_t* count,
                       const char* path, char** list, int32_t* status);
/* The next host of the installation's host list "/PROFILE/host_list": host name (11 bytes)
 * and location (61 bytes), zero-terminated without trailing blanks. index is not read.
 * Status 0; 1 the end of the list (it is closed, so the next call starts again); -1 no
 * list. */
TAVRIN_API void hostlst(int32_t* index, char* host, char* location, int32_t* status);
/* Reads entry *index of the host list (below 1: 1, written back) and its settings file into
 * the translation's host settings; returns host name (11 bytes), location (61), transfer
 * file (61), host group (its first 5 characters, 6 bytes) and host user (first 7, 8 bytes),
 * all zero-terminated without trailing blanks, the host scale and 14 words: entry tag,
 * version code, host word 3, language code (1 English, 2 Katakana, 3 Hangeul, 4 Chinese),
 * host word 5, link code (1 EM78, 2 HCON, 3 TCPIP or TCP), system kind, transfer mode code
 * (1 Manual, 2 Automatic), host words 9 to 14. Status 0, or -1 when the list, the entry or
 * the host file cannot be read (nothing is changed then). */
TAVRIN_API void gtdtrh(int32_t* index, char* host, char* location, char* xferfile, char* hgroup,
                       char* huser, double* hscale, int32_t* words, int32_t* status);

#ifdef __cplusplus
}
#endif

#endif /* TAVRIN_H */
