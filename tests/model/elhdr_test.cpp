/*
 * Checks the bit fields of the element header: that a setter stores into its own bits, when it
 * marks the model as changed, and what the getters and unpackers make of the result. The fixture
 * gives a new model with one element of type 2; clear resets the mark and marked reads it, so a
 * test clears, calls a setter and looks. Later tests cover rules that join several fields,
 * elements reached through groups, and the test for whole header slots. The last two write raw
 * header words and compare the combined functions with the single getters.
 */
#include <string>
#include <vector>

#include "support/model_checker.h"

namespace {

class ElHdr : public StoreTest {
 protected:
  int32_t h = 0;
  ELEM_REF e{0, 0};
  void SetUp() override {
    StoreTest::SetUp();
    h = tm_newmodel(1);
    e = tm_newelem(h, 2, 0, 4);
  }
  // The record is looked up on each use, because SetUp can replace the model in the middle of a
  // test.
  int32_t* rec() { return md_recptr(h); }
  void clear() { md_setflagbyte(rec(), 1, 0); }
  bool marked() { return md_flagbyte(rec(), 1) != 0; }
};

using Setter = void (*)(const int32_t&, const ELEM_REF&);

TEST_F(ElHdr, PlainSettersStoreAndMark) {
  // The fields word, pos and width say where the bits lie in the header and stored is what must be
  // found there after cutting: 70000 in 16 bits gives 4464, -5 in 8 bits gives 0xFB.
  struct Case {
    const char* name;
    Setter set;
    int32_t value;
    int word, pos, width;
    uint32_t stored;
    bool marks;
  } cases[] = {
      {"settype", el_settype, 70000, 0, 0, 16, 70000 & 65535, true},
      {"setsubtype", el_setsubtype, 300, 0, 16, 8, 300 & 255, true},
      {"setbit27", el_setbit27, 3, 0, 27, 1, 1, true},
      {"setbits28", el_setbits28, 7, 0, 28, 2, 3, false},
      {"setdouble", el_setdouble, 1, 0, 31, 1, 1, true},
      {"setwidthb", el_setwidthb, 0x1FF, 1, 0, 8, 0xFF, true},
      {"setbit9", el_setbit9, 1, 1, 9, 1, 1, false},
      {"setbit12", el_setbit12, 1, 1, 12, 1, 1, false},
      {"setbit13", el_setbit13, 1, 1, 13, 1, 1, true},
      {"setbit14", el_setbit14, 1, 1, 14, 1, 1, true},
      {"setw1top", el_setw1top, 2, 1, 30, 2, 2, true},
      {"setcolor", el_setcolor, -5, 2, 16, 8, 0xFB, true},
      {"setcolor", el_setcolor, 5, 2, 16, 8, 5, true},
      {"setfont", el_setfont, 30, 1, 16, 14, 30, true},
      {"setbyte2", el_setbyte2, 0x1AB, 2, 8, 8, 0xAB, true},
      {"setbyte3", el_setbyte3, 0x1CD, 2, 0, 8, 0xCD, true},
      {"settop", el_settop, -1, 2, 24, 8, 0xFF, false},
      {"setlink", el_setlink, 1234, 3, 0, 32, 1234, true},
      {"setw4hi", el_setw4hi, -2, 4, 16, 16, 0xFFFE, true},
      {"setw4lo", el_setw4lo, 0x1FFFF, 4, 0, 16, 0xFFFF, false},
  };
  for (const Case& c : cases) {
    // A new model for each case, so that no field carries over from the one before.
    SetUp();
    clear();
    c.set(c.value, e);
    EXPECT_EQ(word_bits(static_cast<uint32_t>(el_hdrw(e)[c.word]), c.pos, c.width), c.stored)
        << c.name;
    EXPECT_EQ(marked(), c.marks) << c.name;
    // The same value again changes nothing and does not mark.
    if (c.marks && static_cast<int64_t>(c.stored) == c.value) {
      // Reached where the field holds the value uncut; 300, kept as 44 in eight bits, is passed
      // over.
      clear();
      c.set(c.value, e);
      EXPECT_FALSE(marked()) << c.name << " a second time";
    }
    // With the counter raised nothing marks.
    clear();
    // The counter belongs to shared state, not to the model, so it has to go back to 0 before the
    // next case.
    md_ctl.suppress = 1;
    c.set(c.value == 1 ? 0 : 1, e);
    EXPECT_FALSE(marked()) << c.name << " suppressed";
    md_ctl.suppress = 0;
  }
  // Every field stays where it belongs: the type is untouched by the others.
  EXPECT_EQ(md_check(h), "");
}

TEST_F(ElHdr, WidthRules) {
  ELEM_REF t = tm_newelem(h, 1002, 0, 0);
  el_setwidthb(5, t);
  // For this type a width byte from 1 to 240 reads as 256 more, so 5 gives 261, while 241 is
  // returned as it stands.
  EXPECT_EQ(el_getwidth(t), 261);
  ELEM_INFO info{};
  int32_t n = 0;
  el_unpack(t, info, n);
  EXPECT_EQ(info.w[4], 261);
  el_setwidthb(241, t);
  EXPECT_EQ(el_getwidth(t), 241);
  // The width byte now serves as a pattern parameter. The width therefore reads 0 and the
  // parameter is asked for through el_getfontpat.
  el_setpatwidth(7, t);
  EXPECT_EQ(el_getwidth(t), 0);
  EXPECT_EQ(el_getfontpat(t), 7);
  EXPECT_EQ(el_getbyte2(t), 59);
  EXPECT_EQ(el_getbyte3(t), 59);
  clear();
  el_setwidth(0, t);  // keeps the pattern parameter but marks
  EXPECT_EQ(el_getfontpat(t), 7);
  EXPECT_TRUE(marked());
  // A non-zero width ends the pattern use: the byte becomes a width again and the parameter reads
  // 0.
  el_setwidth(3, t);
  EXPECT_EQ(el_getfontpat(t), 0);
  EXPECT_EQ(el_getwidthb(t), 3);
  clear();
  el_setwidth(3, t);
  EXPECT_FALSE(marked());
}

TEST_F(ElHdr, FontsAndClasses) {
  // Fonts are kept in 14 bits, so -3 becomes 16384 - 3 = 16381, and a negative font also sets the
  // top two bits to 3. The getter has to extend the sign again.
  el_setfont(-3, e);
  EXPECT_EQ(word_bits(static_cast<uint32_t>(el_hdrw(e)[1]), 16, 14), 16381u);
  EXPECT_EQ(word_bits(static_cast<uint32_t>(el_hdrw(e)[1]), 30, 2), 3u);
  EXPECT_EQ(el_getfont(e), -3);
  ELEM_REF grp = tm_newelem(h, 3018, 5, 0);
  tm_addcomp(grp, e);
  // The group's own font was not set; the negative font comes from its component.
  EXPECT_EQ(el_getnegfont(grp), -3);
  ELEM_REF f = tm_newelem(h, 2, 0, 0);
  el_setfont(2, f);
  el_setfontx(25, f);
  EXPECT_EQ(el_fontclass(f), 2);
  el_setpatwidth(4, f);
  double pv = 2.5;
  int32_t st = 0;
  el_setpatval(pv, f, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_getpatval(f), 2.5);
  // Going back to a plain font through el_setfontx must also remove the pattern parameter and the
  // property that holds the pattern value, or they would outlive the font they belong to.
  el_setfontx(4, f);
  EXPECT_EQ(word_bits(static_cast<uint32_t>(el_hdrw(f)[1]), 30, 2), 0u);
  EXPECT_EQ(el_getfontpat(f), 0);
  EXPECT_EQ(el_getpatval(f), 0.0);
  EXPECT_TRUE(tm_props(f).empty());
  // Fonts without a class, here 10 and -1, give -1.
  struct Case {
    int32_t font, cls;
  } cases[] = {{1, 0}, {4, 0}, {6, 0}, {0, 1}, {3, 1}, {8, 1}, {2, 2}, {9, 2}, {10, -1}, {-1, -1}};
  for (const Case& c : cases) {
    el_setfont(c.font, f);
    EXPECT_EQ(el_fontclass(f), c.cls) << c.font;
  }
  EXPECT_EQ(md_check(h), "");
}

TEST_F(ElHdr, GroupRedirect) {
  ELEM_REF grp = tm_newelem(h, 3018, 4, 0);
  ELEM_REF arc = tm_newelem(h, 3, 0, 0);
  ELEM_REF line = tm_newelem(h, 2, 0, 0);
  el_setfont(5, line);
  el_setfont(7, arc);
  tm_addcomp(grp, arc);
  tm_addcomp(grp, line);
  EXPECT_EQ(el_getfont(grp), 5) << "component 0 is no line: component 1";
  // The same two components in the other order must lead to the same line.
  ELEM_REF grp2 = tm_newelem(h, 3018, 4, 0);
  tm_addcomp(grp2, line);
  tm_addcomp(grp2, arc);
  EXPECT_EQ(el_getfont(grp2), 5) << "component 0 is a line";
  EXPECT_EQ(md_check(h), "");
}

TEST_F(ElHdr, Attrs) {
  // The low three bits are the display state and 8 switches the hold bit.
  el_setattrs(1, e);
  clear();
  // A mark is expected for a change to 0, not for one between two non-zero states such as 1 and 3.
  el_setattrs(3, e);
  EXPECT_EQ(el_getdisp(e), 3);
  EXPECT_FALSE(marked()) << "between non-zero states";
  el_setattrs(0, e);
  EXPECT_TRUE(marked());
  // 9 is 8 + 1: the hold bit goes on and state 1 is stored. While it is on, a plain 2 is ignored;
  // 10, which is 8 + 2, switches it off and stores 2.
  el_setattrs(9, e);  // hold on, display state 1
  EXPECT_EQ(el_getbit27(e), 1);
  EXPECT_EQ(el_getdisp(e), 1);
  ELEM_INFO info{};
  int32_t n = 0;
  // The extended unpacking puts the hold bit back in as 8, giving 8 + 1 = 9.
  el_unpackx(e, info, n);
  EXPECT_EQ(info.w[2], 9);
  el_setattrs(2, e);
  EXPECT_EQ(el_getdisp(e), 1) << "held";
  el_setattrs(10, e);
  EXPECT_EQ(el_getbit27(e), 0);
  EXPECT_EQ(el_getdisp(e), 2);
}

TEST_F(ElHdr, PuthdrAndUnpack) {
  ELEM_INFO in{};
  in.w[0] = 3;
  in.w[1] = 2;
  in.w[2] = 1;
  in.w[3] = -4;
  in.w[4] = 6;
  in.w[5] = -7;
  in.w[6] = 8;
  in.w[7] = 9;
  clear();
  el_puthdr(e, in);
  EXPECT_TRUE(marked());
  ELEM_INFO out{};
  int32_t n = -1;
  EXPECT_EQ(el_unpack(e, out, n), 4);
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(out.w[k], in.w[k]) << k;
  }
  // The font -4 came in through the whole header, and the class bits must follow it just as with
  // el_setfont.
  EXPECT_EQ(word_bits(static_cast<uint32_t>(el_hdrw(e)[1]), 30, 2), 3u);
  int32_t t = 0, s = 0, d = 0, c = 0;
  el_gethdr(e, t, s, d, c);
  EXPECT_EQ(c, 4);
  // The count is in values, so five doubles give 5 and not 10.
  ELEM_REF dd = tm_newelem(h, 2, 0, 5, true);
  el_gethdr(dd, t, s, d, c);
  EXPECT_EQ(c, 5);
}

TEST_F(ElHdr, TypeTestedSetters) {
  int32_t st = -1;
  // Status 12 means that the element does not qualify, and the field must then keep its value.
  el_setfont_chk(3, e, st);
  EXPECT_EQ(st, 12);
  EXPECT_EQ(el_getfont(e), 0);
  ELEM_REF sym = tm_newelem(h, 2002, 0, 0);
  el_setfont_chk(3, sym, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_getfont(sym), 3);
  el_setwidraw_chk(9, e, st);
  EXPECT_EQ(st, 12);
  el_setwidraw_chk(9, sym, st);
  EXPECT_EQ(el_getwidthb(sym), 9);
  // The type fits but the subtype does not yet; setting subtype 20 below makes the same call
  // succeed.
  el_setflag_2002(1, sym, st);
  EXPECT_EQ(st, 12);
  el_setsubtype(20, sym);
  clear();
  el_setflag_2002(1, sym, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_getbit14(sym), 1);
  // This route sets bit 14 without a mark, whereas el_setbit14 marks.
  EXPECT_FALSE(marked());
  ELEM_REF big = tm_newelem(h, 31000, 0, 0);
  el_setbit13_chk(1, big, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_getbit13(big), 1);
  el_setbit13_chk(1, e, st);
  EXPECT_EQ(st, 12);
  // Pattern parameter over a group: stops at the first line without a patterned font.
  ELEM_REF grp = tm_newelem(h, 3018, 4, 0);
  ELEM_REF p1 = tm_newelem(h, 2, 0, 0);
  ELEM_REF p2 = tm_newelem(h, 2, 0, 0);
  el_setfont(22, p1);
  tm_addcomp(grp, p1);
  tm_addcomp(grp, p2);
  // The components are handled in order, so p1 has already received the parameter when p2 is
  // refused. Status 12 does not mean that nothing was changed.
  el_setwbyte_grp(6, grp, st);
  EXPECT_EQ(st, 12);
  EXPECT_EQ(el_getfontpat(p1), 6);
  el_setwbyte_grp(6, p2, st);
  EXPECT_EQ(st, 12);
}

TEST_F(ElHdr, TreesVisitComponents) {
  ELEM_REF grp = tm_newelem(h, 3010, 0, 0);
  ELEM_REF a = tm_newelem(h, 2, 0, 0);
  ELEM_REF b = tm_newelem(h, 2, 0, 0);
  tm_addcomp(grp, a);
  tm_addcomp(grp, b);
  el_setbit27_tree(1, grp);
  EXPECT_EQ(el_getbit27(a) + el_getbit27(b) + el_getbit27(grp), 3);
  el_settop_tree(-2, grp);
  EXPECT_EQ(el_gettop(b), -2);
  el_setbits28_tree(2, grp);
  EXPECT_EQ(el_getbits28(a), 2);
  el_setattrs_tree(9, grp);  // clears the hold set above
  EXPECT_EQ(el_getdisp(b), 1);
  EXPECT_EQ(el_getbit27(b), 0);
  int32_t st = -1;
  el_setcolor_tree(-4, grp, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_getcolor(a), -4);
  EXPECT_EQ(el_getcolor(grp), -4);
  // A component list that names its own element ends, it does not recurse forever.
  tm_addcomp(a, a);
  // With type 3010 the line counts as a group, so its list, which names itself, is really
  // followed.
  el_settype(3010, a);
  el_setbit27_tree(0, grp);
  // There is no link yet, so b alone is set; once the link names the group, the call must reach
  // both.
  el_setbit9_pair(1, b);
  EXPECT_EQ(el_getbit9(b), 1);
  el_setlink(grp.off, b);
  el_setbit9_pair(1, b);
  EXPECT_EQ(el_getbit9(grp), 1);
}

TEST_F(ElHdr, GetterBasics) {
  el_setbyte3(0x21, e);
  int32_t v = 0;
  // Bits are numbered from 1 at the low end, and number 0 asks for the whole byte: 0x21 has bit 1
  // set and bit 2 clear.
  el_getbit(e, 1, v);
  EXPECT_EQ(v, 1);
  el_getbit(e, 2, v);
  EXPECT_EQ(v, 0);
  el_getbit(e, 0, v);
  EXPECT_EQ(v, 0x21);
  el_setlink(12, e);
  el_setw4hi(-6, e);
  ELEM_REF o{0, 0};
  int32_t key = 0;
  // The link word is both returned and placed in the reference along with the element's own model
  // handle; the key is the signed upper half of word 4.
  EXPECT_EQ(el_getlinkref(e, o, key), 12);
  EXPECT_EQ(key, -6);
  EXPECT_EQ(o.hdl, h);
  EXPECT_EQ(el_getowner(e), 12);
  // A missing model reads as a cleared header rather than crashing.
  EXPECT_EQ(el_gettype(ELEM_REF{77, 1}), 0);
}

}  // namespace

// A stored word names a header slot when the slot's eleven words all lie before the end
// mark: with end mark E there are (E - 1) / 11 whole slots, starting at 1, 12, 23, ...
// Words near the top of the 32-bit range must not wrap round into the array.
TEST(ElSlot, WholeSlotsBeforeTheEndMarkOnly) {
  int32_t rec[32] = {};
  const int64_t ends[] = {1, 11, 12, 22, 23, 24, 34, 100, INT32_MAX - 9, INT32_MAX};
  const int64_t top = INT32_MAX;
  // INT32_MAX is itself a slot start, since 2147483646 divides by 11, but the slot's last word
  // would lie beyond 32 bits. Plain int32_t arithmetic would overflow on it, hence the 64-bit
  // values.
  const int64_t offs[] = {INT32_MIN, -11,      -10,     -1,      0,  1,  2,
                          11,        12,       13,      23,      89, 90, top - 21,
                          top - 20,  top - 10, top - 9, top - 1, top};
  for (int64_t end : ends) {
    rec[MR_ELEMEND] = static_cast<int32_t>(end);
    // End mark 22 gives 21 / 11 = 1 slot, because the slot at 12 would need word 22 itself; with
    // 23 it is whole.
    const int64_t slots = (end - 1) / 11;
    for (int64_t off : offs) {
      bool whole = false;
      if (off >= 1 && (off - 1) % 11 == 0) whole = (off - 1) / 11 < slots;
      EXPECT_EQ(el_slotok(rec, static_cast<int32_t>(off)), whole)
          << "end " << end << " off " << off;
    }
    // A dense check of every word of a small array.
    if (end <= 100)
      for (int32_t off = -30; off < 130; ++off) {
        int64_t last = int64_t{off} + 10;  // the slot's last word
        bool whole = off >= 1 && (off - 1) % 11 == 0 && last <= end - 1;
        EXPECT_EQ(el_slotok(rec, off), whole) << "end " << end << " off " << off;
      }
  }
  EXPECT_FALSE(el_slotok(nullptr, 1));
}

// Headers of every field pattern the readers and the handled-state writer tell apart: text
// and other types, width bytes inside and outside 1 to 240, the pattern flag, negative and
// positive fonts, signed colours and both hold states.
class ElHdrWords : public ElHdr {
 protected:
  struct Words {
    uint32_t w0, w1, w2;
  };
  static std::vector<Words> headers() {
    // The combinations come to 3 * 6 * 2 * 5 * 3 * 2 = 1080 headers.
    std::vector<Words> out;
    for (const uint32_t type : {2u, 1002u, 3014u})
      for (const uint32_t wb : {0u, 1u, 17u, 240u, 241u, 255u})
        for (const uint32_t pat : {0u, 1u})
          for (const int32_t font : {0, 7, 25, -1, -8191})
            for (const uint32_t w2 : {0u, 0x00FB1234u, 0xFF05ABCDu})
              for (const uint32_t hold : {0u, 1u}) {
                const uint32_t w0 = type | (3u << 16) | (5u << 24) | (hold << 27) | (1u << 31);
                // The top two bits start at 1, so a change to 3 for a negative font can be seen.
                const uint32_t w1 = wb | (pat << 8) | (1u << 12) |
                                    ((static_cast<uint32_t>(font) & 0x3FFFu) << 16) | (1u << 30);
                out.push_back({w0, w1, w2});
              }
    return out;
  }
  void put(const Words& w) {
    // The words are written straight into the header, which allows combinations that the setters
    // would correct and leaves the mark alone.
    int32_t* hd = el_hdrw(e);
    hd[EH_TYPE] = static_cast<int32_t>(w.w0);
    hd[EH_ATTR] = static_cast<int32_t>(w.w1);
    hd[EH_COLR] = static_cast<int32_t>(w.w2);
  }
};

// The unpacked header holds what the single getters read, field by field.
TEST_F(ElHdrWords, UnpackGivesTheGettersFields) {
  for (const Words& w : headers()) {
    put(w);
    ELEM_INFO got{};
    int32_t n = -1;
    el_unpack(e, got, n);
    int32_t t = 0, s = 0;
    el_gettypes(e, t, s);
    // The order is that of the words in ELEM_INFO; the last one checked must be 0.
    const int32_t want[10] = {t,
                              s,
                              el_getdisp(e),
                              el_fontof(e),
                              el_getwidth(e),
                              el_getcolor(e),
                              static_cast<int32_t>(word_bits(el_hw(e, 2), 8, 8)),
                              static_cast<int32_t>(word_bits(el_hw(e, 2), 0, 8)),
                              el_hdrc(e)[EH_OWNER],
                              0};
    for (int k = 0; k < 10; ++k)
      EXPECT_EQ(got.w[k], want[k]) << std::hex << w.w0 << " " << w.w1 << " " << w.w2 << " " << k;
    int32_t values = -1;
    el_datcount(2, e, values);
    EXPECT_EQ(n, values);
  }
}

// The handled display state: the header words and the model's mark as the writer that read
// each field through the getters left them.
TEST_F(ElHdrWords, DisplayStateAsTheGetterWriterLeftIt) {
  // The earlier writer: the display state and hold bit, then a negative font's class bits,
  // and the mark where the width as read differs from the width byte or the pattern flag
  // is set.
  auto old_putdisp = [&](int32_t disp, bool& marks) {
    int32_t* hd = el_hdrw(e);
    uint32_t w0 = static_cast<uint32_t>(hd[EH_TYPE]);
    const bool hold = word_bits(w0, 27, 1) != 0;
    const bool toggle = (disp & 8) != 0;
    if (toggle) w0 = word_setbits(w0, 27, 1, hold ? 0u : 1u);
    // A held state stays as it is unless the same call switches the hold. With 14, which is 8 + 6,
    // the state becomes 6 whether the hold goes on or off; a plain 6 is ignored while held.
    if (!(hold && !toggle)) w0 = word_setbits(w0, 24, 3, static_cast<uint32_t>(disp & 7));
    hd[EH_TYPE] = static_cast<int32_t>(w0);
    if (el_fontof(e) < 0)
      hd[EH_ATTR] =
          static_cast<int32_t>(word_setbits(static_cast<uint32_t>(hd[EH_ATTR]), 30, 2, 3u));
    const uint32_t w1 = static_cast<uint32_t>(hd[EH_ATTR]);
    // For type 1002 the byte 17 reads as width 273, so the two differ and a mark is due. Byte 241
    // reads as itself and gives one only with the pattern flag.
    marks = !(static_cast<int32_t>(w1 & 255u) == el_getwidth(e) && word_bits(w1, 8, 1) == 0);
  };
  for (const Words& w : headers())
    for (const int32_t disp : {14, 15, 6, 7}) {
      put(w);
      bool want_mark = false;
      old_putdisp(disp, want_mark);
      const int32_t* hd = el_hdrw(e);
      // Taken as copies, because hd points into the live header, which is reset and written again
      // below.
      const uint32_t want0 = static_cast<uint32_t>(hd[EH_TYPE]),
                     want1 = static_cast<uint32_t>(hd[EH_ATTR]);
      put(w);
      clear();
      el_putdisp(e, disp);
      EXPECT_EQ(static_cast<uint32_t>(hd[EH_TYPE]), want0) << std::hex << w.w0 << " " << disp;
      EXPECT_EQ(static_cast<uint32_t>(hd[EH_ATTR]), want1) << std::hex << w.w1 << " " << disp;
      EXPECT_EQ(marked(), want_mark) << std::hex << w.w0 << " " << w.w1 << " " << disp;
    }
}
