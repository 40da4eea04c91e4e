/*
 * Runs library operations on a remote file server. A typical operation checks that data management
 * is started, normalises the names, pads the session's log-on fields into a Logon, sends a request
 * through the dm_r...req functions and lets outcome turn the result into a status. dm_rmtcur
 * carries the current group and subgroup between calls: rdmgpn and rdmsgn set them after asking
 * the server, and check_name reads them in mode 2 when a name is empty. A group must therefore be
 * set before a subgroup, and before calls that leave the group empty. The list operations go on
 * past a failed model and keep one status for each.
 */
#include "datamgmt/dmremote.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string>

#include "datamgmt/dmca.h"
#include "datamgmt/dmmlenv.h"
#include "datamgmt/dmreq.h"
#include "modelfile/mfhdr.h"
#include "modelfile/io/mfumrec.h"
#include "modelfile/io/mfwrite.h"
#include "remotefs/kfsrc.h"
#include "remotefs/kfssess.h"
#include "remotefs/kfstxn.h"
#include "ui/ldlist.h"

// An empty string means that no name is chosen. check_name hands these out as defaults, so a name
// is stored here only after it has passed check_name and the server has answered.
DM_RMTCUR dm_rmtcur;

namespace {

// Also returned for missing pointers and empty model lists, so it does not always mean that a name
// was malformed.
constexpr int32_t ST_BADNAME = 531;
constexpr int32_t ST_NOCURGRP = 540;
constexpr int32_t ST_NOFS = 1001;
constexpr int32_t ST_TXNFAILED = 1006;
// The model name of the access probe: a name the server must refuse as a model.
constexpr char kProbe[] = "*,*,*,*,*,*,*,*,*,*,";

// One run of consecutive statuses. The second message is second + step * (status - low), so with
// step 1 a single row serves a run of consecutive message numbers, while with step 0 the whole
// range shares one, as 101 to 104 share 9312.
struct Row {
  int32_t low, high;       // the statuses low to high
  int32_t first, second;   // second: 0 none; with step 1 the number for low, counting up
  int32_t step;
  int32_t severity;
};
// Searched from the top and the first matching row wins, so the order is free only as long as
// ranges do not overlap. Status 0 has its own row, which gives no messages and severity 0; without
// it success would fall through to kOther.
constexpr Row kRows[] = {
    {0, 0, 0, 0, 0, 0},           {-3, -3, 9081, 9109, 0, 2},   {-1, -1, 3000, 0, 0, 2},
    {83, 83, 3000, 0, 0, 2},      {2, 2, 9023, 0, 0, 1},        {8, 8, 9124, 0, 0, 2},
    {9, 9, 16002, 0, 0, 1},       {10, 10, 16032, 0, 0, 1},     {80, 81, 9068, 0, 0, 1},
    {82, 82, 9024, 0, 0, 0},      {84, 84, 9081, 9067, 0, 2},   {85, 85, 9081, 9130, 0, 2},
    {86, 86, 9081, 9123, 0, 2},   {93, 93, 9132, 9133, 0, 2},   {101, 104, 9325, 9312, 0, 1},
    {514, 514, 9352, 0, 0, 1},    {515, 515, 9021, 0, 0, 1},    {517, 517, 9021, 0, 0, 1},
    {520, 520, 9021, 0, 0, 1},    {522, 522, 9021, 0, 0, 1},    {528, 528, 9021, 0, 0, 1},
    {530, 530, 9021, 0, 0, 1},    {535, 535, 9021, 0, 0, 1},    {519, 519, 9353, 0, 0, 1},
    {527, 527, 9018, 0, 0, 1},    {529, 529, 9018, 0, 0, 1},    {533, 533, 9018, 0, 0, 1},
    {539, 539, 9018, 0, 0, 1},    {531, 531, 9023, 0, 0, 1},    {536, 536, 9125, 0, 0, 1},
    {550, 550, 16059, 0, 0, 0},   {1006, 1006, 9325, 9328, 0, 1}, {1007, 1007, 9021, 9327, 0, 1},
    {2002, 2002, 9325, 9329, 0, 1}, {2003, 2006, 9325, 9330, 1, 1}, {2008, 2019, 9325, 9334, 1, 1},
    {2022, 2026, 9325, 9346, 1, 1}, {2029, 2029, 9325, 9351, 0, 1},
};
// The message for a status without a row, given with severity 2; the overall status 544 of the
// list operations is one of these.
constexpr int32_t kOther = 9015;

// Appends the text to the session report file; close: give the file back afterwards.
void report(const std::string& text, bool close = true) {
  int32_t fd = 0, st = 0;
  ms_icffile(5555, fd, st);
  // The report is best effort: when the file cannot be opened the text is dropped, and the
  // caller's status is not affected.
  if (st != 0 || fd <= 0) return;
  const char* p = text.data();
  std::size_t left = text.size();
  // A write may take only part of the bytes, so the loop goes on from where the last one stopped.
  // An error or a zero result ends it and the rest of the text is lost.
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (close) ms_icffile(6666, fd, st);
}

}  // namespace

// messages must have room for two numbers; severity may be null. The defaults set before the
// search stand when no row matches.
extern "C" TAVRIN_API void rdmmsg(const int32_t* status, int32_t* messages, int32_t* severity) {
  if (status == nullptr || messages == nullptr) return;
  int32_t first = kOther, second = 0, sev = 2;
  for (const Row& r : kRows) {
    if (*status < r.low || *status > r.high) continue;
    first = r.first;
    // Status 2012 falls in the row 2008 to 2019 and gives 9325 with 9334 + 1 * (2012 - 2008) =
    // 9338. The test for 0 keeps a row without a second message at 0.
    second = r.second == 0 ? 0 : r.second + r.step * (*status - r.low);
    sev = r.severity;
    break;
  }
  messages[0] = first;
  messages[1] = second;
  if (severity != nullptr) *severity = sev;
}

void dm_remerr(const char* title, const int32_t& code) {
  std::string text = "\n\nRemote access error from function: ";
  text += title != nullptr ? title : "";
  text += "\n";
  text += std::string(KfsRcText(code)) + "\n";
  // The reason belongs to the last transaction, so this has to run before another request is sent.
  // It is written only when it differs from the code, which avoids the same text twice.
  const int32_t reason = KfsLastReason();
  if (reason != code) text += std::string(KfsRcText(reason)) + "\n";
  report(text);
}

void dm_srvident(const char* server, const char* version) {
  // The file stays open for the next line: a log-on writes one after every access check.
  report(std::string("\nServer: ") + (server != nullptr ? server : "") + " Version: " +
             (version != nullptr ? version : "") + "\n",
         false);
}

namespace {

// The name up to its first zero or n characters, trailing blanks cut.
std::string cut(const char* name, size_t n) {
  // strnlen bounds the read, so a fixed-width field without a terminator can be passed; a null
  // name counts as empty.
  std::string s = name != nullptr ? std::string(name, strnlen(name, n)) : "";
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string upper(std::string s) {
  // toupper is undefined for negative values, hence the detour through unsigned char for bytes
  // above 127.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void put(char* out, const std::string& s, size_t room) {
  // room counts the terminator and must be at least 1, as 0 would wrap around. Longer text is cut
  // without notice, so callers check the length first.
  const size_t n = std::min(s.size(), room - 1);
  std::memcpy(out, s.data(), n);
  out[n] = '\0';
}

// Normalises a group or subgroup name into checked, which holds 15 bytes. The result is upper case
// without trailing blanks, and stays empty when a status other than 0 is returned.
int32_t check_name(int32_t mode, const char* name, char* checked, bool group) {
  checked[0] = '\0';
  // Two characters more than the limit are read so that an overlong name shows: 15 letters give
  // size 15 and status 531, where reading only 14 would accept a shortened name. A comma is
  // refused in a group but allowed in a subgroup.
  std::string s = upper(cut(name, 16));
  if (s.size() > 14 || (group && s.find(',') != std::string::npos)) return ST_BADNAME;
  if (s.empty()) {
    // Outside mode 2 an empty subgroup is valid and stays empty, while an empty group is refused.
    // In mode 2 the current name is used instead; if there is none, the group gives 540 and the
    // subgroup 531.
    if (mode != 2) return group ? ST_BADNAME : 0;
    s = group ? dm_rmtcur.group : dm_rmtcur.subgroup;
    if (s.empty()) return group ? ST_NOCURGRP : ST_BADNAME;
    put(checked, s, 15);
    return 0;
  }
  put(checked, s, 15);
  // A group named by the caller becomes the group of the current model list.
  if (group) dm_mlsetgroup(checked);
  return 0;
}

// Callers test this before checking names, since a request needs the server name from the session
// definition, and they answer 1001.
bool no_fs() {
  return kfs_sessdef.fsname[0] == '\0';
}

// The log-on's fields padded to their widths.
struct Logon {
  // Each array has one byte more than its field width, for the terminator that pad puts behind the
  // blanks.
  char fs[33], login[25], password[25];
  Logon() {
    pad(fs, kfs_sessdef.fsname, 32);
    pad(login, kfs_sessdef.login, 24);
    pad(password, kfs_sessdef.password, 24);
  }
  // explicit_bzero is not optimised away, as a memset on a dying object may be. Because a Logon
  // lives on the stack of the calling operation, each return path clears the password copy.
  ~Logon() { explicit_bzero(password, sizeof password); }
  static void pad(char* out, const char* text, size_t n) {
    // The blanks and the terminator go in first and the text is laid over them, so a shorter text
    // keeps its blank tail and a longer one is cut at n.
    std::memset(out, ' ', n);
    out[n] = '\0';
    const size_t len = strnlen(text, n);
    std::memcpy(out, text, len);
  }
};

// The transaction's outcome as a status: 1006 with the report, else the server's code.
int32_t outcome(int32_t txn, int32_t rc, const char* title) {
  // A failed transaction takes precedence: rc is then no answer from the server and is ignored.
  // The report is written here, so callers must not report the same failure again.
  if (txn != 0) {
    dm_remerr(title, txn);
    return ST_TXNFAILED;
  }
  return rc;
}

// The checks common to the operations on one model: group (mode 2), subgroup (mode 2),
// model (required).
int32_t model_names(const char* group, const char* subgroup, const char* model, char* g, char* sg,
                    char* m) {
  // Stops at the first failure, so the later outputs may be unset and callers must return on any
  // status other than 0. An empty model name passes dm_chkmdln, hence the separate test at the
  // end.
  int32_t st = check_name(2, group, g, true);
  if (st == 0) st = check_name(2, subgroup, sg, false);
  if (st == 0) st = dm_chkmdln(model, m);
  if (st == 0 && m[0] == '\0') st = ST_BADNAME;
  return st;
}

int32_t started() {
  return dmca.initialised != 0 ? 0 : DM_ST_NOINIT;
}

}  // namespace

void dm_rmtcurstart() {
  // Zeroing makes both names empty, so an empty group in mode 2 gives 540 until rdmgpn has stored
  // one.
  std::memset(&dm_rmtcur, 0, sizeof dm_rmtcur);
}

int32_t dm_chkmdln(const char* name, char* checked) {
  checked[0] = '\0';
  // Unlike a group, a model name keeps its case. 24 characters are read so that 21 to 24 are seen
  // as too long; at most 20 remain, which fit checked with the terminator. An empty name returns
  // 0, and callers that need a model must test for it.
  const std::string s = cut(name, 24);
  if (s.size() >= 21 || s.find(',') != std::string::npos) return ST_BADNAME;
  put(checked, s, 21);
  return 0;
}

extern "C" TAVRIN_API int32_t rdm_chekgrp(const int32_t* mode, const char* name, char* checked) {
  if (mode == nullptr || checked == nullptr) return ST_BADNAME;
  // No request is sent and no started library is needed. checked must hold 15 bytes.
  return check_name(*mode, name, checked, true);
}

extern "C" TAVRIN_API int32_t rdm_cheksgp(const int32_t* mode, const char* name, char* checked) {
  if (mode == nullptr || checked == nullptr) return ST_BADNAME;
  return check_name(*mode, name, checked, false);
}

// Makes a group current after asking the server. The question is a delete request for kProbe,
// which goes straight to dm_rdmreq because dm_chkmdln would refuse its commas; the server's return
// code then tells about access to the group.
extern "C" TAVRIN_API void rdmgpn(const char* group, int32_t* status) {
  if (status == nullptr) return;
  *status = started();
  if (*status != 0) return;
  if (no_fs()) {
    *status = ST_NOFS;
    return;
  }
  char g[15];
  *status = check_name(1, group, g, true);
  // The group already in force is accepted with status 0 and without a request.
  if (*status != 0 || std::strcmp(g, dm_rmtcur.group) == 0) return;
  const Logon l;
  int32_t rc = 0;
  const int32_t txn = dm_rdmreq(l.fs, l.login, l.password, g, "", kProbe, rc);
  *status = outcome(txn, rc, "Validate group access");
  if (txn != 0) return;
  if (rc == 3001 || rc == 8) {
    *status = 514;
  } else if (rc == 3002) {
    *status = 517;
    // The group is taken over here as well, so after status 517 later calls already use it. After
    // 514 or 2004 the former group stays.
    put(dm_rmtcur.group, g, sizeof dm_rmtcur.group);
  } else if (rc == 3003) {
    *status = 2004;
  } else {
    *status = 0;
    // Every other return code, the refusal of the probe name among them, counts as access to the
    // group.
    put(dm_rmtcur.group, g, sizeof dm_rmtcur.group);
  }
}

// Makes a subgroup current within the current group, using the same probe as rdmgpn. An empty name
// is valid here and, once the server agrees, clears the current subgroup.
extern "C" TAVRIN_API void rdmsgn(const char* subgroup, int32_t* status) {
  if (status == nullptr) return;
  *status = started();
  if (*status != 0) return;
  if (no_fs()) {
    *status = ST_NOFS;
    return;
  }
  // The subgroup is validated inside the current group, so rdmgpn must have succeeded in setting
  // one before.
  if (dm_rmtcur.group[0] == '\0') {
    *status = 514;
    return;
  }
  char sg[15];
  *status = check_name(1, subgroup, sg, false);
  if (*status != 0 || std::strcmp(sg, dm_rmtcur.subgroup) == 0) return;
  const Logon l;
  int32_t rc = 0;
  const int32_t txn = dm_rdmreq(l.fs, l.login, l.password, dm_rmtcur.group, sg, kProbe, rc);
  *status = outcome(txn, rc, "Validate subgroup access");
  if (txn != 0) return;
  // Only the last branch stores the name; after 519, 520 or 2004 the former subgroup stays in
  // force.
  if (rc == 3001 || rc == 2005 || rc == 8) {
    *status = 519;
  } else if (rc == 3002) {
    *status = 520;
  } else if (rc == 3003) {
    *status = 2004;
  } else {
    *status = 0;
    put(dm_rmtcur.subgroup, sg, sizeof dm_rmtcur.subgroup);
  }
}

extern "C" TAVRIN_API void rdmfml(const char* group, const char* subgroup, int32_t* list, int32_t* count,
                                  int32_t* status) {
  // Both outputs are zeroed before the first check, so an early return leaves an empty list. On
  // success list is the address of an array of MDL_ENT that now belongs to the caller.
  if (status == nullptr || list == nullptr || count == nullptr) return;
  *list = 0;
  *count = 0;
  *status = started();
  if (*status != 0) return;
  if (no_fs()) {
    *status = ST_NOFS;
    return;
  }
  // Mode 2 lets the caller leave either name empty to list the current group and subgroup; with no
  // current subgroup an empty one gives 531.
  char g[15], sg[15];
  *status = check_name(2, group, g, true);
  if (*status == 0) *status = check_name(2, subgroup, sg, false);
  if (*status != 0) return;
  const Logon l;
  int32_t rc = 0;
  const int32_t txn = dm_rglreq(l.fs, l.login, l.password, g, sg, *count, *list, rc);
  *status = outcome(txn, rc, "Fetch model list");
}

extern "C" TAVRIN_API void rdmusl(const char* group, int32_t* list, int32_t* count, int32_t* status) {
  if (status == nullptr || list == nullptr || count == nullptr) return;
  *list = 0;
  *count = 0;
  *status = started();
  if (*status != 0) return;
  if (no_fs()) {
    *status = ST_NOFS;
    return;
  }
  char g[15];
  *status = check_name(2, group, g, true);
  if (*status != 0) return;
  const Logon l;
  int32_t rc = 0;
  // The empty subgroup is passed directly. Through check_name in mode 2 it would be replaced by
  // the current subgroup and the request would list that one's models.
  const int32_t txn = dm_rglreq(l.fs, l.login, l.password, g, "", *count, *list, rc);
  *status = outcome(txn, rc, "Fetch user list");
}

namespace {

// An operation on one model: the checks, the request sent through send (fields, code out:
// the transaction's), the outcome as a status.
template <class Send>
void one_model(const char* group, const char* subgroup, const char* model, int32_t* status,
               const char* title, Send send) {
  if (status == nullptr) return;
  *status = started();
  if (*status != 0) return;
  // The buffers hold the longest accepted names, 14 and 20 characters, plus the terminator.
  // Nothing is sent unless all three names pass.
  char g[15], sg[15], m[21];
  *status = model_names(group, subgroup, model, g, sg, m);
  if (*status != 0) return;
  const Logon l;
  int32_t rc = 0;
  // send returns the transaction code and puts the server's code into rc. It may recode rc first,
  // as rdmqum does, because outcome looks at it only afterwards.
  const int32_t txn = send(l, g, sg, m, rc);
  *status = outcome(txn, rc, title);
}

}  // namespace

extern "C" TAVRIN_API void rdmqum(const char* group, const char* subgroup, const char* model, int32_t*,
                                  int32_t* status) {
  one_model(group, subgroup, model, status, "Query model",
            [](const Logon& l, const char* g, const char* sg, const char* m, int32_t& rc) {
              const int32_t txn = dm_rqmreq(l.fs, l.login, l.password, g, sg, m, rc);
              // A missing model gets its own status. rdmmsg shows 527 as message 9018, whereas
              // 2010 would give 9325 with 9336. The recoding waits for txn to be 0, since rc means
              // nothing after a failed transaction.
              if (txn == 0 && rc == 2010) rc = 527;
              return txn;
            });
}

extern "C" TAVRIN_API void rdmdum(const char* group, const char* subgroup, const char* model,
                                  int32_t* status) {
  one_model(group, subgroup, model, status, "Delete model",
            [](const Logon& l, const char* g, const char* sg, const char* m, int32_t& rc) {
              return dm_rdmreq(l.fs, l.login, l.password, g, sg, m, rc);
            });
}

extern "C" TAVRIN_API void rdmmum(const char* group, const char* subgroup, const char* model,
                                  const char* tgroup, const char* tsubgroup, const char* tmodel,
                                  int32_t* status) {
  // Source names may be empty and default to the current ones, but the target is checked in mode
  // 1: an empty target group gives 531, and an empty target subgroup is sent as empty.
  if (status == nullptr) return;
  *status = started();
  if (*status != 0) return;
  char g[15], sg[15], m[21], tg[15], ts[15], tm[21];
  *status = model_names(group, subgroup, model, g, sg, m);
  if (*status == 0) *status = check_name(1, tgroup, tg, true);
  if (*status == 0) *status = check_name(1, tsubgroup, ts, false);
  if (*status == 0) *status = dm_chkmdln(tmodel, tm);
  if (*status == 0 && tm[0] == '\0') *status = ST_BADNAME;
  if (*status != 0) return;
  const Logon l;
  int32_t rc = 0;
  // When source and target agree in all three names, dm_rcrreq answers 0 without asking the
  // server.
  const int32_t txn = dm_rcrreq(l.fs, l.login, l.password, g, sg, tg, ts, m, tm, rc);
  *status = outcome(txn, rc, "Copy/Move model");
}

extern "C" TAVRIN_API void rdmrum(const char* group, const char* subgroup, const char* model,
                                  const char* newname, int32_t* status) {
  if (status == nullptr) return;
  *status = started();
  if (*status != 0) return;
  char g[15], sg[15], m[21], nm[21];
  *status = model_names(group, subgroup, model, g, sg, m);
  // The new name passes the same check as a model name and must not be empty. Giving the old name
  // again ends with 0 and no request.
  if (*status == 0) *status = dm_chkmdln(newname, nm);
  if (*status == 0 && nm[0] == '\0') *status = ST_BADNAME;
  if (*status != 0) return;
  const Logon l;
  int32_t rc = 0;
  // The model's own group and subgroup are the targets: only the name changes.
  const int32_t txn = dm_rcrreq(l.fs, l.login, l.password, g, sg, g, sg, m, nm, rc);
  *status = outcome(txn, rc, "Rename model");
}

extern "C" TAVRIN_API void rdmcpm(const char* group, const char* subgroup, const char* model,
                                  int32_t* protect, int32_t* access, int32_t* status) {
  // protect is the reset flag and access the protection code, each 0 when its pointer is null.
  // protect 0 with access 5 gives the word 6; the lambda carries the finished word into the
  // request.
  const int32_t code = dm_permword(protect != nullptr ? *protect : 0, access != nullptr ? *access : 0);
  one_model(group, subgroup, model, status, "Change permission",
            [code](const Logon& l, const char* g, const char* sg, const char* m, int32_t& rc) {
              return dm_rsfreq(l.fs, l.login, l.password, g, sg, m, code, rc);
            });
}

extern "C" TAVRIN_API void rdmqgp(const char* group, char* checked, int32_t* status) {
  if (status == nullptr || checked == nullptr) return;
  // checked needs 15 bytes. The caller gets the group that an operation in mode 2 would use,
  // without a request to the server.
  checked[0] = '\0';
  *status = started();
  if (*status == 0) *status = check_name(2, group, checked, true);
}

extern "C" TAVRIN_API void rdmqsg(const char* group, const char* subgroup, char* checked,
                                  int32_t* status) {
  if (status == nullptr || checked == nullptr) return;
  checked[0] = '\0';
  *status = started();
  if (*status != 0) return;
  // The group is checked although it is not returned: a bad or missing group ends the call before
  // the subgroup is looked at.
  char g[15];
  *status = check_name(2, group, g, true);
  if (*status == 0) *status = check_name(2, subgroup, checked, false);
}

void dm_rfetch(const char* group, const char* subgroup, const char* model, int32_t& count,
               int32_t& record, int32_t& status) {
  count = 0;
  record = 0;
  status = started();
  if (status != 0) return;
  char g[15], sg[15], m[21];
  status = model_names(group, subgroup, model, g, sg, m);
  if (status != 0) return;
  const Logon l;
  int32_t rc = 0;
  const int32_t txn = dm_rfmreq(l.fs, l.login, l.password, g, sg, m, count, record, rc);
  status = outcome(txn, rc, "Fetch model");
  // dm_rfmreq gives its block back when the transaction fails, but a server may refuse with a
  // return code and still send a model. That block is released here, so the caller owns one only
  // with status 0.
  if (status != 0 && record != 0) {
    int32_t zone = 0;
    rlvmem(&zone, record);
    record = 0;
    count = 0;
  }
}

void dm_rput(const char* group, const char* subgroup, const char* model, const int32_t& count,
             uint8_t* record, int32_t& status) {
  status = started();
  if (status != 0) return;
  char g[15], sg[15], m[21];
  status = model_names(group, subgroup, model, g, sg, m);
  if (status != 0) return;
  // A count of 0 may come with a null record; any other count needs the bytes.
  if (count < 0 || (count > 0 && record == nullptr)) {
    status = ST_BADNAME;
    return;
  }
  // The effective user's name, in EBCDIC, ends at byte 94 of the description field as the
  // server receives the record. The record's words are in wire order here and the model
  // object's words are turned once more on the way, so on a little-endian host each byte
  // goes to its mirror place within its word, as the prefix's other texts do.
  if (mf_ownstamp != 0 && count >= UM_TEXT + 72) {
    // When the user has no entry or an empty name, the record is sent unstamped rather than
    // refused.
    const passwd* pw = getpwuid(geteuid());
    if (pw != nullptr && pw->pw_name != nullptr && pw->pw_name[0] != '\0') {
      std::string name = pw->pw_name;
      for (char& c : name) c = static_cast<char>(mf_toebcdic(static_cast<uint8_t>(c)));
      const uint32_t probe = 1;
      uint8_t first = 0;
      std::memcpy(&first, &probe, 1);
      // XOR with 3 mirrors a byte within its 4-byte word: offsets 0, 1, 2, 3 become 3, 2, 1, 0.
      // Reading and writing use the same mapping, so bytes that mf_ownerstamp leaves alone return
      // to their places.
      const int32_t flip = first == 1 ? 3 : 0;
      char text[72];
      for (int32_t k = 0; k < 72; ++k) text[k] = static_cast<char>(record[(UM_TEXT + k) ^ flip]);
      mf_ownerstamp(text, name.c_str());
      // The caller's own record is changed, and it keeps the stamp even if the request then fails.
      for (int32_t k = 0; k < 72; ++k) record[(UM_TEXT + k) ^ flip] = static_cast<uint8_t>(text[k]);
    }
  }
  const Logon l;
  int32_t rc = 0;
  const int32_t txn = dm_rpmreq(l.fs, l.login, l.password, g, sg, m, count, record, rc);
  status = outcome(txn, rc, "Put model");
}

int32_t dm_permword(const int32_t& reset, const int32_t& code) {
  // Code 7 with reset 1 gives 30 | 0x80000000 = 0x8000001E, which is negative as int32_t. The word
  // is built unsigned so that setting bit 31 is well defined.
  uint32_t word = code == 1 ? 2U : code == 5 ? 6U : code == 6 ? 14U : code == 7 ? 30U : 0U;
  if (reset == 1) word |= 0x80000000U;
  return static_cast<int32_t>(word);
}

void rdm_mumlist(const int32_t& move, const char* group, const char* subgroup, MDL_ENT* entries,
                 const int32_t& count, const char* tgroup, const char* tsubgroup,
                 int32_t* statuses, int32_t& status) {
  status = started();
  if (status != 0) return;
  // statuses must hold count elements, one for each entry, in the same order.
  if (count < 1 || entries == nullptr || statuses == nullptr) {
    status = ST_BADNAME;
    return;
  }
  char g[15], sg[15], tg[15], ts[15];
  // All four names default to the current ones here, the target's too, unlike in rdmmum. Any
  // failure returns before statuses is written.
  status = check_name(2, group, g, true);
  if (status == 0) status = check_name(2, subgroup, sg, false);
  if (status == 0) status = check_name(2, tgroup, tg, true);
  if (status == 0) status = check_name(2, tsubgroup, ts, false);
  if (status != 0) return;
  const Logon l;
  const char* title = "Copy/Move model list";
  // One model's failure does not stop the others. st runs through the steps below, each of which
  // is skipped once it is not 0.
  for (int32_t k = 0; k < count; ++k) {
    const MDL_ENT& e = entries[k];
    int32_t st = 0;
    char m[21];
    // 4 is the value dm_glentry gives an entry without a protection letter; anything else blocks
    // the move before a request is sent. Copies are not restricted.
    if (move == 1 && e.user != 4) {
      st = 2012;
    } else {
      // Every model's name is checked before anything is sent for it.
      st = dm_chkmdln(e.name, m);
      if (st == 0 && m[0] == '\0') st = ST_BADNAME;
    }
    if (st == 0) {
      // The target is asked first because this also guards a move onto itself: dm_rcrreq would
      // answer 0 for identical names without a copy, and the delete below would then remove the
      // only model. As the model is found at the target, the entry ends with 2002 instead.
      int32_t rc = 0;
      const int32_t txn = dm_rqmreq(l.fs, l.login, l.password, tg, ts, m, rc);
      if (txn != 0) dm_remerr(title, txn);
      // Only a target that reports no such model is copied onto.
      if (txn != 0 || (rc != 2010 && rc != 527)) st = 2002;
    }
    if (st == 0) {
      int32_t rc = 0;
      const int32_t txn = dm_rcrreq(l.fs, l.login, l.password, g, sg, tg, ts, m, m, rc);
      st = outcome(txn, rc, title);
    }
    // The source is deleted only after the copy has returned 0, so a failed copy leaves it in
    // place. If the delete fails, its status is kept and the model exists in both places.
    if (st == 0 && move == 1) {
      int32_t rc = 0;
      const int32_t txn = dm_rdmreq(l.fs, l.login, l.password, g, sg, m, rc);
      st = outcome(txn, rc, title);
    }
    statuses[k] = st;
    // 544 only says that some model failed; the reason is in statuses.
    if (st != 0) status = 544;
  }
}

// entries and code are changed as well as read, so the list in the caller's hands follows the
// server. A count of 0 sends nothing and gives status 0.
void rdm_cpmlist(const char* group, const char* subgroup, const int32_t& count, MDL_ENT* entries,
                 const int32_t& reset, int32_t& code, int32_t* statuses, int32_t& status) {
  status = started();
  if (status != 0) return;
  char g[15], sg[15];
  status = check_name(2, group, g, true);
  if (status == 0) status = check_name(2, subgroup, sg, false);
  if (status != 0) return;
  if (entries == nullptr || statuses == nullptr) return;
  const Logon l;
  for (int32_t k = 0; k < count; ++k) {
    MDL_ENT& e = entries[k];
    char m[21];
    int32_t st = dm_chkmdln(e.name, m);
    if (st == 0 && m[0] == '\0') st = ST_BADNAME;
    if (st == 0) {
      // A removal sends the level the model has now, with bit 31 added: an entry with user 7 sends
      // 0x8000001E. code goes back to the caller with the last value taken.
      if (reset == 1) code = e.user;
      int32_t rc = 0;
      // The same word, in the same byte order, as a change of the one model.
      const int32_t txn = dm_rsfreq(l.fs, l.login, l.password, g, sg, m, dm_permword(reset, code), rc);
      st = outcome(txn, rc, "Change permissions");
      // The entry is updated only when the server has accepted the change, so a failed model keeps
      // showing its old protection.
      if (st == 0) e.user = reset == 1 ? 4 : code;
    }
    statuses[k] = st;
    if (st != 0) status = 544;
  }
}
