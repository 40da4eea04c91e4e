// Hatch and material pattern table: its start values and the walks of the hatch generator.
#include "model/hatch.h"

#include <cstring>
#include <initializer_list>

#include "base/words.h"

// Holds the built-in patterns as one flat word array and walks it. bd_hatchtab fills the array
// through Writer and has to run before the lookups, since hatch_find stops at once when the first
// word is 0. Word positions link the steps: hatch_find gives an entry, hatch_firstfamily and
// hatch_nextfamily its families, hatch_nextitem the items of a family, and hatch_line one line of
// an item. Entries, records and items carry their own lengths, which the walks use to step on.
HATCHTAB hatchtab;

namespace {

// Written with both signs as the start and end of a line that has no limits.
constexpr float kUnbounded = 1e10f;

// Writes the table from its description; every entry's length is patched when it ends.
class Writer {
 public:
  explicit Writer(int32_t* w) : w_(w) {}

  void entry(int32_t number, const char* name) {
    // Kept because the length in word 1 is known only at endentry. The head takes 8 words, the
    // distance hatch_firstfamily skips.
    head_ = pos_;
    put(HATCH_ENTRYMARK);
    put(0);
    put(number);
    char buf[8];
    // Names are padded with blanks or cut to 8 characters, without a terminator, and stored as two
    // words.
    std::memset(buf, ' ', 8);
    std::memcpy(buf, name, std::strlen(name) < 8 ? std::strlen(name) : 8);
    int32_t a = 0, b = 0;
    std::memcpy(&a, buf, 4);
    std::memcpy(&b, buf + 4, 4);
    put(a);
    put(b);
    int32_t one = number == 0 ? 0 : 1;
    put(one);
    put(0);
    put(0);
  }
  void endentry() { w_[head_ + 1] = pos_ - head_; }

  void angle() {  // tag 128: 45 degrees
    // Word 2 of a record is its length, here 4, by which the walks step over it.
    put(128), put(0), put(4), putf(45.0f);
  }
  void param130(float v) { put(130), put(0), put(4), putf(v); }
  void size(int32_t tag, float v, const char* name) {
    put(tag), put(1), put(6), putf(v);
    char buf[8];
    std::memset(buf, ' ', 8);
    std::memcpy(buf, name, std::strlen(name) < 8 ? std::strlen(name) : 8);
    int32_t a = 0, b = 0;
    std::memcpy(&a, buf, 4);
    std::memcpy(&b, buf + 4, 4);
    put(a), put(b);
  }

  void family(float dx, float dy) {
    // Marks where endfamily patches the length, which covers the family's five words and its
    // items.
    fam_ = pos_;
    put(HATCH_FAMILY), put(0), put(0), putf(dx), putf(dy);
  }
  void endfamily() { w_[fam_ + 2] = pos_ - fam_; }

  void solid(float nx, float ny, std::initializer_list<float> offsets) {
    int32_t n = static_cast<int32_t>(offsets.size());
    // The low half is the length and the high half the kind. Two offsets give 3 + 6 = 9 words, so
    // the head is 0x00010009.
    put(word_setbits(static_cast<uint32_t>(3 + 3 * n), 16, 16, 1));
    putf(nx), putf(ny);
    for (float o : offsets) putf(o), putf(-kUnbounded), putf(kUnbounded);
  }
  void dashed(std::initializer_list<int32_t> dashes, float phase, float unit, float nx, float ny,
              std::initializer_list<float> offsets) {
    int32_t m = static_cast<int32_t>(dashes.size());
    int32_t h = (m + 1) / 2;
    int32_t n = static_cast<int32_t>(offsets.size());
    put(word_setbits(static_cast<uint32_t>(7 + h + 3 * n), 16, 16, 2));
    put(0), put(m);
    int32_t k = 0;
    uint32_t packed = 0;
    for (int32_t d : dashes) {
      // Two dash lengths share a word, the first in the low half: {3, 5} becomes 0x00050003. An
      // odd last one is written after the loop.
      packed = word_setbits(packed, (k % 2) * 16, 16, static_cast<uint32_t>(d));
      if (k % 2 == 1) put(static_cast<int32_t>(packed)), packed = 0;
      ++k;
    }
    if (k % 2 == 1) put(static_cast<int32_t>(packed));
    putf(phase), putf(unit), putf(nx), putf(ny);
    for (float o : offsets) putf(o), putf(-kUnbounded), putf(kUnbounded);
  }

  void close() { put(0); }
  int32_t pos() const { return pos_; }

 private:
  void put(uint32_t v) { put(static_cast<int32_t>(v)); }
  void put(int32_t v) {
    // Words past the table are dropped while pos_ counts on.
    if (pos_ < HATCH_WORDS) w_[pos_] = v;
    ++pos_;
  }
  void putf(float f) { put(word_fromflt(f)); }

  int32_t* w_;
  int32_t pos_ = 0;
  int32_t head_ = 0;
  int32_t fam_ = 0;
};

bool in_table(int64_t p) {
  return p >= 0 && p < HATCH_WORDS;
}

// End (exclusive) of the entry at `entry`, clipped to the table.
int32_t entry_end(int32_t entry) {
  // Added in 64 bits so that a damaged, very large length cannot overflow before it is clipped.
  int64_t end = static_cast<int64_t>(entry) + hatchtab.w[entry + 1];
  return end > HATCH_WORDS ? HATCH_WORDS : static_cast<int32_t>(end);
}

// The entry that holds the record at `rec`: the entry whose range includes it.
int32_t record_end(int32_t rec) {
  int32_t len = hatchtab.w[rec + 2];
  // A length below 3 would not cover its own length word, and 0 would stall a walk. Callers make
  // sure that rec + 2 lies in the table.
  return len < 3 || rec + len > HATCH_WORDS ? -1 : rec + len;
}

}  // namespace

void bd_hatchtab() {
  std::memset(hatchtab.w, 0, sizeof hatchtab.w);
  Writer t(hatchtab.w);
  const float s3 = 0.8660254f;

  t.entry(0, "NOPATT");
  t.endentry();

  t.entry(1, "HATCH");
  t.angle();
  // Entry 0 is a bare head of 8 words, so this entry starts at word 8: angle at 16, family at 20,
  // item at 25, end at 31, length 23.
  t.family(0, 0.125f), t.solid(0, 1, {0}), t.endfamily();
  t.endentry();

  t.entry(2, "GRID");
  t.angle(), t.param130(1.0f);
  t.family(0, 0.125f), t.solid(0, 1, {0}), t.endfamily();
  t.family(-0.125f, 0), t.solid(-1, 0, {0}), t.endfamily();
  t.endentry();

  t.entry(3, "STEEL");
  t.angle();
  t.family(0, 0.1875f), t.solid(0, 1, {0, 0.0625f}), t.endfamily();
  t.endentry();

  t.entry(4, "DASHES");
  t.angle();
  t.family(0, 0.25f);
  t.dashed({3, 5}, 0, 0.03f, 0, 1, {0});
  // The dash period is (3 + 5) x 0.03 = 0.24, and the phase of 0.12 shifts this row by half of it.
  t.dashed({3, 5}, 0.12f, 0.03f, 0, 1, {0.125f});
  t.endfamily();
  t.endentry();

  t.entry(5, "BRICK");
  t.size(131, 8.0f, "width"), t.size(132, 8.0f / 3.0f, "height");
  t.family(0, 1), t.solid(0, 1, {0}), t.endfamily();
  t.family(1, 0);
  t.dashed({1, 1}, 0.5f, 1, -1, 0, {0});
  t.dashed({1, 1}, -0.5f, 1, -1, 0, {0.5f});
  t.endfamily();
  t.endentry();

  t.entry(6, "SOIL");
  t.angle();
  t.family(0, 0.6f);
  t.dashed({1, 1}, 0, 0.3f, 0, 1, {-0.1125f, -0.0375f, 0.0375f, 0.1125f});
  t.dashed({1, 1}, 0.3f, 0.3f, 0, 1, {0.1875f, 0.2625f, 0.3375f, 0.4125f});
  t.endfamily();
  t.family(0.6f, 0);
  t.dashed({1, 1}, 0.3f, 0.3f, -1, 0, {-0.1125f, -0.0375f, 0.0375f, 0.1125f});
  t.dashed({1, 1}, 0, 0.3f, -1, 0, {0.1875f, 0.2625f, 0.3375f, 0.4125f});
  t.endfamily();
  t.endentry();

  t.entry(7, "HEX");
  t.size(131, 12.0f, "diameter");
  // 1 / sqrt(3) and half of that. The dash period is 3 hu, and the two phases in each family
  // differ by 1.5 hu, half a period.
  const float hu = 0.5773503f, hp = 0.2886751f;
  t.family(0, 1);
  t.dashed({2, 1}, -hp, hu, 0, 1, {0});
  t.dashed({2, 1}, hu, hu, 0, 1, {0.5f});
  t.endfamily();
  t.family(s3, 0.5f);
  t.dashed({2, 1}, hp, hu, s3, 0.5f, {0});
  t.dashed({2, 1}, -hu, hu, s3, 0.5f, {0.5f});
  t.endfamily();
  t.family(-s3, 0.5f);
  t.dashed({2, 1}, hp, hu, -s3, 0.5f, {0});
  t.dashed({2, 1}, -hu, hu, -s3, 0.5f, {0.5f});
  t.endfamily();
  t.endentry();

  t.entry(8, "HERRNG");
  t.size(131, 8.0f, "length");
  t.family(0, 2);
  // The dash period is 4 x 0.5 = 2. From row to row the phase drops by 0.5, a quarter period,
  // which steps the dashes sideways.
  t.dashed({1, 3}, 2.25f, 0.5f, 0, 1, {0});
  t.dashed({1, 3}, 1.75f, 0.5f, 0, 1, {0.5f});
  t.dashed({1, 3}, 1.25f, 0.5f, 0, 1, {1});
  t.dashed({1, 3}, 0.75f, 0.5f, 0, 1, {1.5f});
  t.endfamily();
  t.family(2, 0);
  t.dashed({1, 3}, 1.25f, 0.5f, -1, 0, {0});
  t.dashed({1, 3}, 0.75f, 0.5f, -1, 0, {-0.5f});
  t.dashed({1, 3}, 0.25f, 0.5f, -1, 0, {-1});
  t.dashed({1, 3}, -0.25f, 0.5f, -1, 0, {-1.5f});
  t.endfamily();
  t.endentry();

  t.entry(9, "COPPER");
  t.angle();
  t.family(0, 0.22f);
  t.solid(0, 1, {0});
  t.dashed({3, 5}, 0, 0.03f, 0, 1, {0.11f});
  t.endfamily();
  t.endentry();

  t.entry(10, "RUBBER");
  t.angle();
  t.family(0, 0.35f), t.solid(0, 1, {0, 0.05f, 0.1f, 0.15f}), t.endfamily();
  t.endentry();

  t.entry(11, "ALUM1");
  t.angle();
  t.family(0, 0.1375f), t.solid(0, 1, {0}), t.endfamily();
  t.family(0.275f, 0);
  t.dashed({1, 1}, 0, 0.1375f, 1, 0, {0});
  t.dashed({1, 1}, 0.1375f, 0.1375f, 1, 0, {0.1375f});
  t.endfamily();
  t.endentry();

  t.entry(12, "ALUM2");
  t.angle();
  t.family(0, 0.3f), t.solid(0, 1, {0, 0.05f, 0.1f}), t.endfamily();
  t.endentry();

  t.entry(13, "TITANM");
  t.angle();
  t.family(0, 0.3f);
  t.solid(0, 1, {0, 0.1f});
  t.dashed({3, 5}, 0, 0.03f, 0, 1, {0.05f});
  t.endfamily();
  t.endentry();

  t.entry(14, "PLY");
  const float p3 = -0.866025f;
  t.family(0, 0.03f), t.solid(0, 1, {0}), t.endfamily();
  t.family(0.15f, 0), t.solid(p3, 0.5f, {0}), t.endfamily();
  t.family(0.3f, 0), t.solid(p3, 0.5f, {0.03f}), t.endfamily();
  t.endentry();

  t.entry(15, "PLANK");
  t.size(131, 12.0f, "width");
  t.family(0, 1), t.solid(0, 1, {0}), t.endfamily();
  t.endentry();

  t.entry(16, "TILE");
  t.size(131, 6.0f, "width"), t.size(132, 6.0f, "height");
  t.family(0, 1), t.solid(0, 1, {0}), t.endfamily();
  t.family(-1, 0), t.solid(-1, 0, {0}), t.endfamily();
  t.endentry();

  // The 0 stands where the next entry mark would be and ends the walk in hatch_find.
  t.close();
}

// Returns a word position, or -1 if the number is missing. After bd_hatchtab, number 2 is reached
// through positions 0, 8 and 31.
int32_t hatch_find(int32_t number) {
  int32_t p = 0;
  // Each step advances by at least the entry head, so the walk ends within the table.
  while (p >= 0 && p + 2 < HATCH_WORDS && hatchtab.w[p] > 0) {
    if (hatchtab.w[p + 2] == number) return p;
    int32_t len = hatchtab.w[p + 1];
    if (len < 8) return -1;
    p += len;
  }
  return -1;
}

int32_t hatch_firstfamily(int32_t entry) {
  if (!in_table(entry) || entry + 8 > HATCH_WORDS || hatchtab.w[entry] != HATCH_ENTRYMARK)
    return -1;
  int32_t end = entry_end(entry);
  int32_t r = entry + 8;
  while (r + 2 < end) {
    if (hatchtab.w[r] == HATCH_FAMILY) return r;
    // Angle and size records come before the families and are stepped over by length.
    int32_t next = record_end(r);
    if (next < 0) return -1;
    r = next;
  }
  return -1;
}

int32_t hatch_nextfamily(int32_t entry, int32_t family) {
  if (!in_table(entry) || !in_table(family) || family + 2 >= HATCH_WORDS) return -1;
  int32_t next = record_end(family);
  int32_t end = entry_end(entry);
  if (next < 0 || next + 2 >= end) return -1;
  // Families are expected back to back, so a record with another tag ends the walk.
  return hatchtab.w[next] == HATCH_FAMILY ? next : -1;
}

int32_t hatch_nextitem(int32_t family, int32_t item) {
  if (!in_table(family) || family + 2 >= HATCH_WORDS) return -1;
  int32_t end = record_end(family);
  if (end < 0) return -1;
  int32_t next = 0;
  // Word 0 belongs to the first entry's head, so 0 is free to ask for the first item, which
  // follows the five family words.
  if (item == 0) {
    next = family + 5;
  } else {
    if (item < family + 5 || item >= end) return -1;
    int32_t len = static_cast<int32_t>(static_cast<uint32_t>(hatchtab.w[item]) & 0xFFFFu);
    if (len < 1) return -1;
    next = item + len;
  }
  return next < end ? next : -1;
}

int32_t hatch_linecount(int32_t item) {
  if (!in_table(item)) return 0;
  uint32_t head = static_cast<uint32_t>(hatchtab.w[item]);
  int32_t len = static_cast<int32_t>(head & 0xFFFFu);
  int32_t kind = static_cast<int32_t>(head >> 16);
  if (item + len > HATCH_WORDS) return 0;
  int32_t fixed = 0;
  if (kind == 1) {
    fixed = 3;
  } else if (kind == 2) {
    if (len < 3) return 0;
    int32_t m = hatchtab.w[item + 2];
    // Checked before m sizes the packed words; at two dashes to a word, a valid m stays below this
    // limit.
    if (m < 0 || m > 2 * len) return 0;
    fixed = 7 + (m + 1) / 2;
  } else {
    return 0;
  }
  // A line takes three words, so a remainder marks a malformed item. Dashes {3, 5} with one offset
  // give length 11, fixed part 8 and one line.
  if (len < fixed || (len - fixed) % 3 != 0) return 0;
  return (len - fixed) / 3;
}

// k counts from 0. hatch_linecount has checked the item's length before words are read here, and
// on false line is unchanged.
bool hatch_line(int32_t item, int32_t k, HATCH_LINE& line) {
  int32_t n = hatch_linecount(item);
  if (k < 0 || k >= n) return false;
  const int32_t* w = hatchtab.w + item;
  line = HATCH_LINE{};
  line.kind = static_cast<int32_t>(static_cast<uint32_t>(w[0]) >> 16);
  int32_t at = 0;
  if (line.kind == 1) {
    line.phase = 0.0f;
    line.unit = 1.0f;
    line.nx = word_toflt(w[1]);
    line.ny = word_toflt(w[2]);
    at = 3;
  } else {
    int32_t m = w[2];
    int32_t h = (m + 1) / 2;
    line.ndash = m;
    // Copies at most 16 lengths, while ndash keeps the full count, so a reader of dash has to
    // apply the same limit.
    for (int32_t d = 0; d < m && d < 16; ++d)
      line.dash[d] =
          static_cast<int32_t>(word_bits(static_cast<uint32_t>(w[3 + d / 2]), (d % 2) * 16, 16));
    // The h packed words sit between the dash count and the phase, so the positions from here on
    // shift with h.
    line.phase = word_toflt(w[3 + h]);
    line.unit = word_toflt(w[4 + h]);
    line.nx = word_toflt(w[5 + h]);
    line.ny = word_toflt(w[6 + h]);
    at = 7 + h;
  }
  line.offset = word_toflt(w[at + 3 * k]);
  line.start = word_toflt(w[at + 3 * k + 1]);
  line.end = word_toflt(w[at + 3 * k + 2]);
  return true;
}
