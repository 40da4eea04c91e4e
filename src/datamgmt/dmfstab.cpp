/*
 * Keeps the table of file systems stored in PROFILE/FSTABLE under the installation root. The file
 * holds a header, the records and a copy of the header as trailer, and is checked as a whole
 * before a record is used. One loaded copy in the arena serves both lookups and editing. Editing
 * needs rdm_fsload first and changes memory until rdm_fssave writes the file. rdmqfs can instead
 * read a fresh copy, and forcas uses its results to settle the case option.
 */
#include "datamgmt/dmfstab.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "base/arena.h"
#include "base/fileunit.h"
#include "base/fsreplace.h"
#include "base/instroot.h"
#include "base/syserr.h"
#include "datamgmt/dmfile.h"
#include "datatran/common/dtcom.h"
#include "remotefs/kfssess.h"

namespace {

constexpr char kIdent[] = "ZELAN FSTABLE Version 1";
constexpr int32_t kRec = static_cast<int32_t>(sizeof(FST_REC));
constexpr int32_t kGrowBy = 5;

// The loaded table: count -1 while not loaded.
struct Loaded {
  addr32 block = 0;
  // 0 is different from -1: the table is loaded but empty, and entries can be added to it.
  int32_t count = -1;
  int32_t capacity = 0;
};
Loaded loaded;

// The pointer holds until the block is grown, replaced or freed, so fetch it again after rdm_fsadd
// or rdm_fsload.
FST_REC* entries() {
  return arena_as<FST_REC>(loaded.block);
}

int32_t mapped(int err) {
  int32_t st = 0;
  sys_errstat(err, st);
  return st;
}

int32_t get_le(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                              (uint32_t{p[3]} << 24));
}

void put_le(uint8_t* p, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(u >> (8 * k));
}

// A text field is terminated within its bytes.
bool terminated(const char* field, std::size_t n) {
  return std::memchr(field, '\0', n) != nullptr;
}

// Header and trailer agree: identification and time texts as terminated texts, count and
// body length as numbers.
bool rdm_fshdrcmp(const uint8_t* a, const uint8_t* b) {
  return std::strncmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b), 24) ==
             0 &&
         std::strncmp(reinterpret_cast<const char*>(a + 24), reinterpret_cast<const char*>(b + 24),
                      32) == 0 &&
         get_le(a + 56) == get_le(b + 56) && get_le(a + 60) == get_le(b + 60);
}

// Reads exactly n bytes; false on an error or a short read.
bool read_exact(int32_t& unit, void* buffer, int32_t n) {
  auto* out = static_cast<uint8_t*>(buffer);
  int32_t done = 0;
  while (done < n) {
    int32_t got = 0, rs = 0;
    sys_rdrec(unit, out + done, got, 1, rs, 4, n - done);
    // A read may bring fewer bytes than asked and is repeated for the rest. Zero bytes must end
    // the loop, or a file cut short would keep it running forever.
    if (rs > 0 || got <= 0) return false;
    done += got;
  }
  return true;
}

// Keeps at most 11 characters and fills with zeros, so the 12-byte field is terminated whatever
// the source held.
void copy_name(char* dst, const char* src) {
  std::memset(dst, 0, 12);
  std::memcpy(dst, src, strnlen(src, 11));
}

}  // namespace

bool rdm_fspath(char* path, int32_t size) {
  char root[ROOT_AREA] = {};
  int32_t len = 0, st = 0;
  csqzel(root, &len, &st);
  if (st != 0) return false;
  const int n = std::snprintf(path, static_cast<std::size_t>(size), "%.*s/PROFILE/FSTABLE",
                              static_cast<int>(len), root);
  // snprintf returns the length it needed, so a result equal to size means the closing zero did
  // not fit and the path was cut.
  return n > 0 && n < size;
}

// Brings a name to the form used as key: trailing blanks removed, zero-filled to 12 bytes. A blank
// name means the log-on's current file system in a lookup and is refused when editing.
void rdm_fsname(const char* name, bool editing, char* out, int32_t& status) {
  std::memset(out, 0, 12);
  status = 0;
  const char* given = name != nullptr ? name : "";
  std::size_t n = strnlen(given, 12);
  while (n > 0 && given[n - 1] == ' ') --n;
  if (n == 0) {
    if (editing) {
      status = FST_BADNAME;
      return;
    }
    // The current file system of the log-on.
    given = kfs_sessdef.fsname;
    n = strnlen(given, 12);
    while (n > 0 && given[n - 1] == ' ') --n;
    if (n == 0) {
      status = FST_NOCURRENT;
      return;
    }
  }
  // Twelve characters left after trimming are too many, since the field holds 11 and a zero.
  if (n >= 12 || std::memchr(given, ',', n) != nullptr) {
    status = FST_BADNAME;
    return;
  }
  std::memcpy(out, given, n);
}

// Compares the whole 12-byte field and returns the first match. The name should come from
// rdm_fsname, because a trailing blank would prevent a match.
const FST_REC* rdm_fsfind(const char* name, const FST_REC* table, int32_t count) {
  if (name == nullptr || table == nullptr) return nullptr;
  for (int32_t i = 0; i < count; ++i)
    if (std::strncmp(table[i].name, name, 12) == 0) return &table[i];
  return nullptr;
}

// On success the caller owns the table and gives it back with rdm_fstabfree. On failure table is
// null and count 0.
int32_t rdm_fsread(FST_REC*& table, int32_t& count) {
  table = nullptr;
  count = 0;
  char path[ROOT_AREA + 32];
  if (!rdm_fspath(path, sizeof path)) return FST_NOTABLE;
  struct stat st {};
  if (stat(path, &st) != 0) return errno == ENOENT || errno == EFAULT ? FST_NOTABLE : mapped(errno);
  if (!S_ISREG(st.st_mode)) return FST_DAMAGED;
  int32_t unit = FU_NOFILE, mode = 1, dirperm = 0;
  int32_t rc = filopn(path, &unit, &mode, &dirperm);
  if (rc != 0) return mapped(rc);
  // The size of the file opened: a writer may have renamed another table into place since
  // the name was looked at.
  if (fstat(fu_fd(unit), &st) != 0 || !S_ISREG(st.st_mode)) {
    sys_close(unit);
    return FST_DAMAGED;
  }
  uint8_t header[FST_HDRLEN], trailer[FST_HDRLEN];
  int32_t status = 0;
  addr32 body = 0;
  if (!read_exact(unit, header, FST_HDRLEN) ||
      std::strncmp(reinterpret_cast<char*>(header), kIdent, 24) != 0) {
    status = FST_DAMAGED;
  } else {
    // The count and the body length must agree and fit the file before anything is taken.
    const int32_t n = get_le(header + 56);
    const int32_t len = get_le(header + 60);
    // What the file can hold between header and trailer; negative for a file smaller than both.
    const int64_t room = static_cast<int64_t>(st.st_size) - 2 * FST_HDRLEN;
    // The product is formed in 64 bits, so a huge count cannot wrap round and seem to match len.
    // This check also bounds the allocation that follows.
    if (n < 0 || static_cast<int64_t>(n) * kRec != len || len > room) {
      status = FST_DAMAGED;
    } else if (len > 0 && (body = arena_alloc(static_cast<std::size_t>(len))) == 0) {
      status = FST_NOMEM;
    } else if ((len > 0 && !read_exact(unit, arena_ptr(body), len)) ||
               !read_exact(unit, trailer, FST_HDRLEN) || !rdm_fshdrcmp(header, trailer)) {
      status = FST_DAMAGED;
    } else {
      // Host and service are texts the transport uses: they must end in their fields.
      const auto* recs = arena_as<FST_REC>(body);
      for (int32_t i = 0; i < n && status == 0; ++i)
        if (!terminated(recs[i].host, sizeof recs[i].host) ||
            !terminated(recs[i].service, sizeof recs[i].service))
          status = FST_DAMAGED;
      // Set after the last check, so a damaged table never reports a count.
      if (status == 0) count = n;
    }
  }
  sys_close(unit);
  if (status != 0) {
    arena_free(body);
    return status;
  }
  table = arena_as<FST_REC>(body);
  return 0;
}

void rdm_fstabfree(FST_REC*& table) {
  arena_free(arena_addr(table));
  table = nullptr;
}

int32_t rdm_fswrite(const FST_REC* table, int32_t count) {
  if (count < 0 || (count > 0 && table == nullptr)) return FST_BADNAME;
  char path[ROOT_AREA + 32];
  if (!rdm_fspath(path, sizeof path)) return mapped(ENOENT);
  uint8_t header[FST_HDRLEN] = {};
  // The text is 23 characters; with its zero it fills the 24-byte field exactly.
  std::memcpy(header, kIdent, sizeof kIdent);
  const std::time_t now = std::time(nullptr);
  char when[32] = {};
  // At most 31 characters go into the 32-byte field, which was zeroed, so the time text stays
  // terminated.
  if (ctime_r(&now, when) != nullptr) std::memcpy(header + 24, when, strnlen(when, 31));
  put_le(header + 56, count);
  put_le(header + 60, count * kRec);
  // Written to a temporary of its own beside the table and renamed into place: a failed
  // write keeps the old table, and a link planted beside it is never followed.
  SYS_REPLACE r;
  int32_t rc = dm_injected(1) ? EIO : sys_replbegin(path, 0666, r);
  if (rc != 0) {
    std::fputs("\nFSTABLE ERROR - Error in attempting to open output file.\n", stderr);
    return mapped(rc);
  }
  if (sys_ftrunc(r.unit, 0) != 0) {
    // Saved before the message and the clean-up, either of which may change errno.
    const int e = errno;
    std::fputs("\nFSTABLE ERROR - Error in attempting to truncate output file.\n", stderr);
    sys_replend(r, false);
    return mapped(e);
  }
  int32_t st = 0;
  // The same header bytes go out before and after the records. rdm_fsread compares the two, which
  // exposes a file that was cut short. An error stops the writes that follow.
  sys_bufio(r.unit, header, FST_HDRLEN, 1, 0, st, 4, 1, 1);
  if (st == 0 && count > 0) sys_bufio(r.unit, table, count * kRec, 1, 0, st, 4, 1, 1);
  if (st == 0 && dm_injected(3)) st = EIO;
  if (st == 0) sys_bufio(r.unit, header, FST_HDRLEN, 1, 0, st, 4, 1, 1);
  if (st == 0 && dm_injected(4)) st = EIO;
  if (st == 0) st = sys_replend(r, true);
  if (st != 0) {
    std::fputs("\nFSTABLE ERROR - Error in attempting to write to FSTABLE file.\n", stderr);
    sys_replend(r, false);
    return mapped(st);
  }
  return 0;
}

void rdm_fsfree() {
  arena_free(loaded.block);
  loaded = Loaded{};
}

int32_t rdm_fscount() {
  return loaded.count;
}

int32_t rdm_fscapacity() {
  return loaded.capacity;
}

// Code 1111 reads the file again, and 2222 accepts a table already loaded. Another code gives
// FST_BADNAME if a table is loaded, though count is still set. With nothing loaded, the file is
// read whatever the code.
void rdm_fsload(const int32_t& code, int32_t& count, int32_t& status) {
  status = 0;
  if (loaded.count >= 0 && code != 1111) {
    if (code != 2222) status = FST_BADNAME;
    count = loaded.count;
    return;
  }
  FST_REC* table = nullptr;
  int32_t n = 0;
  const int32_t rc = rdm_fsread(table, n);
  // A missing file is no failure here: it gives an empty loaded table with status FST_NOTABLE, to
  // which rdm_fsadd can add. Other errors return before the old table is freed.
  if (rc != 0 && rc != FST_NOTABLE) {
    status = rc;
    count = loaded.count;
    return;
  }
  rdm_fsfree();
  loaded.count = n;
  loaded.capacity = n;
  // The block now belongs to loaded, and rdm_fsfree gives it back.
  loaded.block = arena_addr(table);
  status = rc;
  count = loaded.count;
}

extern "C" TAVRIN_API void rdmqfs(int32_t* code, const char* name, void* entry, int32_t* status) {
  if (code == nullptr || status == nullptr) return;
  int32_t& st = *status;
  st = 0;
  // 4444 searches the loaded table, loading it on first use; 3333 reads the file anew and leaves
  // the loaded table alone.
  if (*code != 4444 && *code != 3333) {
    st = FST_BADNAME;
    return;
  }
  if (*code == 4444) {
    if (loaded.count < 0) {
      int32_t n = 0;
      rdm_fsload(1111, n, st);
      if (st != 0) return;
    }
    // Reports an empty loaded table with the same status that a missing file gave when it was
    // loaded.
    if (loaded.count == 0) {
      st = FST_NOTABLE;
      return;
    }
  }
  char key[12];
  rdm_fsname(name, false, key, st);
  if (st != 0) return;
  const FST_REC* found = nullptr;
  FST_REC* fresh = nullptr;
  if (*code == 4444) {
    found = rdm_fsfind(key, entries(), loaded.count);
  } else {
    int32_t n = 0;
    st = rdm_fsread(fresh, n);
    if (st != 0) return;
    found = rdm_fsfind(key, fresh, n);
  }
  if (found == nullptr)
    st = FST_NOTFOUND;
  else if (entry != nullptr)
    std::memcpy(entry, found, sizeof(FST_REC));
  // fresh is set for code 3333 alone, so the loaded table is not freed here. The free must follow
  // the copy, because found may point into fresh.
  rdm_fstabfree(fresh);
}

void rdm_fsget(const int32_t& position, FST_REC& entry, int32_t& status) {
  if (loaded.count < 0) {
    status = FST_NOTLOADED;
  } else if (loaded.count == 0) {
    status = FST_NOTABLE;
  } else if (position < 1 || position > loaded.count) {
    status = FST_BADNAME;
  } else {
    // Positions run from 1: position 1 is record 0.
    entry = entries()[position - 1];
    status = 0;
  }
}

void rdm_fsmod(const FST_REC& entry, int32_t& status) {
  if (loaded.count < 0) {
    status = FST_NOTLOADED;
    return;
  }
  if (loaded.count == 0) {
    status = FST_NOTABLE;
    return;
  }
  char key[12];
  rdm_fsname(entry.name, true, key, status);
  if (status != 0) return;
  auto* found = const_cast<FST_REC*>(rdm_fsfind(key, entries(), loaded.count));
  if (found == nullptr) {
    status = FST_NOTFOUND;
    return;
  }
  *found = entry;
  // The whole entry was copied, including its name as the caller wrote it. Writing the trimmed key
  // back lets rdm_fsfind match it later.
  copy_name(found->name, key);
}

void rdm_fsadd(const FST_REC& entry, int32_t& status) {
  if (loaded.count < 0) {
    status = FST_NOTLOADED;
    return;
  }
  char key[12];
  rdm_fsname(entry.name, true, key, status);
  if (status != 0) return;
  // Names stay unique among added entries, which matters because lookups stop at the first match.
  if (rdm_fsfind(key, entries(), loaded.count) != nullptr) {
    status = FST_EXISTS;
    return;
  }
  // A full table of 3 grows to room for 8, so the next four additions need no new block. The block
  // may move, so entry must not refer to a record inside the table.
  if (loaded.count == loaded.capacity) {
    const int32_t cap = loaded.capacity + kGrowBy;
    const addr32 grown = arena_grow(loaded.block, static_cast<std::size_t>(cap) * sizeof(FST_REC));
    if (grown == 0) {
      status = FST_NOMEM;
      return;
    }
    loaded.block = grown;
    loaded.capacity = cap;
  }
  FST_REC& slot = entries()[loaded.count];
  slot = entry;
  copy_name(slot.name, key);
  ++loaded.count;
}

void rdm_fsdel(const char* name, int32_t& status) {
  if (loaded.count < 0) {
    status = FST_NOTLOADED;
    return;
  }
  char key[12];
  rdm_fsname(name, true, key, status);
  if (status != 0) return;
  const FST_REC* found = rdm_fsfind(key, entries(), loaded.count);
  if (found == nullptr) {
    status = FST_NOTFOUND;
    return;
  }
  const auto at = static_cast<int32_t>(found - entries());
  FST_REC* t = entries();
  // Closes the gap and keeps the order: deleting record 1 of 4 moves records 2 and 3 down. Later
  // positions drop by one, and the capacity stays for new entries.
  std::memmove(t + at, t + at + 1,
               static_cast<std::size_t>(loaded.count - at - 1) * sizeof(FST_REC));
  --loaded.count;
}

void rdm_fssave(int32_t& status) {
  if (loaded.count < 0) {
    status = FST_NOTLOADED;
    return;
  }
  if (loaded.count > 0) {
    status = rdm_fswrite(entries(), loaded.count);
    return;
  }
  // An empty table is no file.
  char path[ROOT_AREA + 32];
  status = 0;
  // A file already gone is the wanted result, so ENOENT is no error.
  if (rdm_fspath(path, sizeof path) && unlink(path) != 0 && errno != ENOENT) status = mapped(errno);
}

int32_t rdm_fslevel() {
  FST_REC e{};
  int32_t code = 4444, st = 0;
  rdmqfs(&code, "", &e, &st);
  // A failed lookup gives -1, which also passes the test for level 2 or lower in forcas.
  return st == 0 ? e.srvlevel : -1;
}

extern "C" TAVRIN_API int32_t forcas(int32_t* argument) {
  // A null argument counts as 0.
  const int32_t arg = argument != nullptr ? *argument : 0;
  if (arg == 0 && dt_casewords.dtswitch == 1) {
    FST_REC e{};
    int32_t code = 4444, st = 0;
    rdmqfs(&code, "", &e, &st);
    // After a failed lookup the earlier release value stays and is used in the test below.
    if (st == 0) dt_casewords.hostrel = e.hostrel;
  }
  // This test applies whatever the argument; the release test below needs argument 0. So with
  // argument 0 a release of 3200 gives 1, while 3300 gives 0 unless this test has already given 1.
  if (dt_casewords.caseopt == 0 && rdm_fslevel() <= 2) return 1;
  if (arg == 0 && dt_casewords.hostrel < 3300) return 1;
  return 0;
}
