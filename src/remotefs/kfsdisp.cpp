// Method dispatch, the member walk and the failure report.
#include <cstdint>
#include <string>

#include "remotefs/kfsobj.h"
#include "remotefs/kfsrc.h"
#include "remotefs/kfsscr.h"
#include "remotefs/kfstext.h"

namespace {

// Composites nest two levels in this protocol; a received message nested far deeper is
// refused rather than walked on the stack.
constexpr int32_t kMaxDepth = 64;
int32_t walk_depth = 0;

struct DepthGuard {
  DepthGuard() { ++walk_depth; }
  ~DepthGuard() { --walk_depth; }
};

long distance(const void* from, const void* to) {
  if (from == nullptr || to == nullptr) return 0;
  return static_cast<long>(static_cast<const unsigned char*>(to) -
                           static_cast<const unsigned char*>(from));
}

void line(const std::string& text) {
  KfsTrace(text.c_str());
}

// The report with the failing object's name given: a member whose header does not fit in
// its composite is reported by position only, under the name of id 0.
void report(int32_t slot, int32_t code, const char* name, const void* failing,
            const KFS_MSG* parent, const KFS_MSG* base) {
  line(kfs_fmt("Error in '%s' method -\n", KfsMethodName(slot)));
  if (slot >= KFS_MIMPORT && slot <= KFS_MDUMP) {
    if (code == KFS_RC_INVALIDOBJID) {
      line(kfs_fmt("Unsupported object %s\n", name));
    } else if (code == KFS_RC_FOREIGNOBJECT) {
      line(kfs_fmt("Unexpected nested object %s\n", name));
    } else {
      line(kfs_fmt("Processing failed for object %s\n", name));
      line(kfs_fmt("Reason: %s\n", KfsRcText(code)));
    }
    line(kfs_fmt("In object %s at\n", ObjClassName(ObjId(parent))));
    line(kfs_fmt("  offset %ld in message, offset %ld in transaction\n", distance(parent, failing),
                 distance(base, failing)));
  } else if (slot == KFS_MREAD) {
    const long lineno = ScrLineNo();
    if (code == KFS_RC_INVALIDOBJID) {
      line(kfs_fmt("Unsupported object %s at\n", name));
    } else if (code == KFS_RC_FOREIGNOBJECT) {
      line(kfs_fmt("Unexpected nested object %s at\n", name));
    } else if (code == KFS_RC_INCOMPLETEMSG) {
      line("Incomplete message at\n");
    } else if (code == KFS_RC_SEQUENCEERROR) {
      line("Sequence error in message at\n");
    } else {
      line(kfs_fmt("Reason: %s\n", KfsRcText(code)));
      line("Subobject processing failed at\n");
    }
    line(kfs_fmt("line number %ld in file\n", lineno));
  } else {
    line(kfs_fmt("Unrecognized method selector: %ld\n", static_cast<long>(slot)));
  }
}

// The class entry's own method for the slot, else its type's.
KFS_METHOD method_of(int32_t slot, const KFS_CLASS* entry) {
  if (entry == nullptr || slot < 0 || slot >= KFS_MSLOTS) return nullptr;
  if (entry->methods[slot] != nullptr) return entry->methods[slot];
  const int32_t t = entry->type;
  // The type table holds the types in code order.
  if (t >= 1 && t <= kfs_typetable.count && kfs_typetable.entries[t - 1].id == t)
    return kfs_typetable.entries[t - 1].methods[slot];
  const KFS_CLASS* type = ObjFindClass(&kfs_typetable, t);
  return type != nullptr ? type->methods[slot] : nullptr;
}

// The checks of a call on an object of the id: 102 or 104, else 0 with the method that
// the call runs (null for none).
int32_t resolve(int32_t slot, int32_t id, const int32_t* list, KFS_METHOD& method) {
  method = nullptr;
  const KFS_CLASS* entry = ObjFindClass(&kfs_classtable, id);
  if (entry == nullptr) return KFS_RC_INVALIDOBJID;
  if (!ObjIsMember(id, list)) return KFS_RC_FOREIGNOBJECT;
  method = method_of(slot, entry);
  return 0;
}

}  // namespace

int32_t ObjCallMethod(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx, const int32_t* list) {
  if (obj == nullptr) return KFS_RC_INVALIDOBJID;
  KFS_METHOD method = nullptr;
  const int32_t rc = resolve(slot, ObjId(obj), list, method);
  if (rc != 0 || method == nullptr) return rc;
  return method(slot, obj, ctx);
}

KFS_METHOD ObjMethod(int32_t slot, int32_t id) {
  return method_of(slot, ObjFindClass(&kfs_classtable, id));
}

bool ObjIsMember(int32_t id, const int32_t* list) {
  if (list == nullptr) return true;
  for (int32_t i = 1; i <= list[0]; ++i)
    if (list[i] == id) return true;
  return false;
}

int32_t ObjWalkMembers(int32_t slot, KFS_MSG* composite, KFS_MCTX* ctx) {
  if (composite == nullptr || ObjLen(composite) < 8 || walk_depth >= kMaxDepth)
    return KFS_RC_INVALIDOBJID;
  const DepthGuard guard;
  const KFS_MSG* base = ctx != nullptr ? ctx->top : nullptr;
  const int32_t* list = ObjMembers(ObjId(composite));
  unsigned char* p = ObjData(composite);
  unsigned char* const end = reinterpret_cast<unsigned char*>(ObjEnd(composite));
  // The id of the member before when its call found no method: a following member of the
  // same id is passed by at once, since nothing has run since that could change a table.
  bool idle = false;
  int32_t idle_id = 0;
  while (p < end) {
    auto* member = reinterpret_cast<KFS_MSG*>(p);
    if (end - p < 8) {
      report(slot, KFS_RC_INVALIDOBJID, ObjClassName(0), member, composite, base);
      return KFS_RC_INVALIDOBJID;
    }
    const int32_t len = ObjLen(member);
    int32_t rc = KFS_RC_INVALIDOBJID;
    if (len >= 8 && len <= end - p) {
      const int32_t id = ObjId(member);
      if (idle && id == idle_id) {
        rc = 0;
      } else {
        KFS_METHOD method = nullptr;
        rc = resolve(slot, id, list, method);
        idle = rc == 0 && method == nullptr;
        idle_id = id;
        if (method != nullptr) rc = method(slot, member, ctx);
      }
    }
    if (rc != 0) {
      ObjErrReport(slot, rc, member, composite, base);
      return rc;
    }
    p += len;
  }
  return 0;
}

int32_t TextImport(int32_t, KFS_MSG*, KFS_MCTX*) {
  return 0;
}

int32_t TextExport(int32_t, KFS_MSG*, KFS_MCTX*) {
  return 0;
}

void ObjErrReport(int32_t slot, int32_t code, const KFS_MSG* failing, const KFS_MSG* parent,
                  const KFS_MSG* base) {
  report(slot, code, ObjClassName(ObjId(failing)), failing, parent, base);
}

const char* KfsMethodName(int32_t slot) {
  static const char* const names[KFS_MSLOTS] = {"import",           "export",
                                                "process request",  "process response",
                                                "formatted dump",   "formatted read"};
  return slot >= 0 && slot < KFS_MSLOTS ? names[slot] : "(Unknown)";
}
