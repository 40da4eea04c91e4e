// Converters between the code sets of the code-set table and 16-bit text: byte trees built
// from the installation's conversion tables, the tree walk, and the cache of open
// converters of each direction (1 native to 16-bit, 2 16-bit to native).
#pragma once

#include <cstdint>
#include <cstring>

// Slot kinds of a tree node.
constexpr uint8_t CV_CHILD = 0;       // the data holds the child node
constexpr uint8_t CV_UNMAPPED = 255;  // no mapping
// Longest target of a table line, longest default.
constexpr int32_t CV_MAXTARGET = 8;
constexpr int32_t CV_MAXDEFAULT = 7;

// The data bytes start on a word boundary: a child's address is then a whole aligned word,
// so that every node of a tree the cache holds is reachable from its root for a leak
// checker (an address kept across a word boundary would leave the children unseen).
struct CV_ENTRY {
  uint8_t kind;                    // CV_CHILD, CV_UNMAPPED, or 1-8: a leaf of that many bytes
  alignas(void*) uint8_t data[8];  // the target bytes, or the child node's address
};
static_assert(sizeof(void*) <= 8);

// A node: the shortest length of the source sequences that pass through it (255 while
// none does), and one slot per byte value.
struct CV_NODE {
  uint8_t header;
  CV_ENTRY slot[256];
};

// The child node of a slot of kind CV_CHILD (inline: every step of a tree walk takes it).
inline CV_NODE* cv_child(const CV_ENTRY& e) {
  CV_NODE* p = nullptr;
  std::memcpy(&p, e.data, sizeof p);
  return p;
}
// A new node with every slot unmapped; null when memory runs out.
CV_NODE* cv_newnode();
// Releases a tree and every node under it.
void cv_freetree(CV_NODE* root);

// One cached converter.
struct CV_SLOT {
  int32_t cset;  // code-set id, 0 = free
  CV_NODE* tree;
  uint8_t deflen;
  uint8_t defbytes[CV_MAXDEFAULT];
};

constexpr int32_t CV_SLOTS = 10;

// The converter cache: per direction (index 0 for direction 1, 1 for direction 2) the slots,
// the number in use, the current slot (from 0, -1 none) and whether the direction has been
// opened; the copies of the input, second input and native code sets.
struct CV_CACHE {
  CV_SLOT slot[2][CV_SLOTS];
  int32_t used[2];
  int32_t current[2];
  bool started[2];
  int32_t input, input2, native;
};
extern CV_CACHE cv_cache;

// Builds the tree of the table file from-name "_" to-name ".map" under the installation's
// conversion tables. Null when the file cannot be opened or memory runs out. The default
// is the "*" line's bytes, else 00 1A for a table to "UCS-2" and 1A otherwise. A line whose
// words are not pairs of hexadecimal digits, whose target exceeds 8 bytes or whose default
// exceeds 7 bytes is ignored and reported on standard output.
CV_NODE* cs_rdmap(const char* from, const char* to, int32_t& deflen, uint8_t* defbytes);
// Inserts the mapping of source s (n bytes) to target t (m bytes, 1-8). A 1-byte source
// replaces a subtree under the same byte (which is released). False when memory runs out.
bool cs_mapins(CV_NODE* node, const uint8_t* s, int32_t n, const uint8_t* t, int32_t m);
// Converts as much of the source as it can. Mode 0 stops at the first unmapped sequence,
// mode 1 writes the default for it, mode 2 passes its first two bytes through. source,
// srclen, target and room are advanced past what was done; result the source bytes left.
// A null tree converts nothing; a null or empty source gives 0.
int32_t cs_cvbody(int32_t mode, const CV_NODE* tree, int32_t deflen, const uint8_t* defbytes,
                  const uint8_t*& source, int32_t& srclen, uint8_t*& target, int32_t& room);
// Makes the converter of the code set (0: the input code set) current for the direction
// (3 is taken as 1, 4 as 2), opening it when needed. Status 0; 3 when the code set is not
// in the table or the direction is none of these; 1 when its table cannot be read.
void cs_opencv(const int32_t& direction, const int32_t& cset, int32_t& status);
// Scope 0 closes every converter; any other scope closes the code set's converter in each
// direction unless it is that direction's current one (status 5). Status 0 otherwise.
void cs_closecv(const int32_t& scope, const int32_t& cset, int32_t& status);

// The current converter of a direction (1 or 2), null when there is none.
const CV_SLOT* cv_current(int32_t direction);
// The current slot index of a direction and its setter (the conversions restore it).
int32_t cv_getcurrent(int32_t direction);
void cv_setcurrent(int32_t direction, int32_t index);
// Forgets every converter: the cache's start values.
void cv_cachestart();
