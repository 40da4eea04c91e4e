// Macro source streams: opening by name, reading documents, files and texts, writing
// output documents, the standard streams and closing.
#include <gtest/gtest.h>

#include "annotation/txtquery.h"
#include "calc/mc_fixture.h"
#include "modelfile/mfrecmake.h"
#include "modelfile/upgrade/mfupgview.h"
#include "model/delete.h"

namespace {

using McOpen = McTest;

// The same name exists in three places with different content, so the text read tells which source
// was opened. A model document wins over both files.
TEST_F(McOpen, ADocumentOfTheNameHidesTheFiles) {
  zur_file("m1", "zur\n");
  user_file("m1", "user\n");
  ELEM_REF d = document("m1");
  add_line(d, "doc");
  const int32_t s = mc_open(w16("m1").data(), MC_INPUT);
  ASSERT_GT(s, 0);
  EXPECT_EQ(mc_stream(s)->kind, MC_DOC);
  EXPECT_EQ(drain(s), "doc\n");
  mc_close(s);
}

TEST_F(McOpen, TheInstallationFileComesBeforeTheUserFolder) {
  zur_file("m2", "zur\n");
  user_file("m2", "user\n");
  // m3 exists in the user folder only, which shows that the search goes on when the installation
  // has no such file.
  user_file("m3", "user only\n");
  const int32_t a = mc_open(w16("m2").data(), MC_INPUT);
  ASSERT_GT(a, 0);
  EXPECT_EQ(mc_stream(a)->kind, MC_FILE);
  EXPECT_EQ(drain(a), "zur\n");
  const int32_t b = mc_open(w16("m3").data(), MC_INPUT);
  ASSERT_GT(b, 0);
  EXPECT_EQ(drain(b), "user only\n");
  mc_close(a);
  mc_close(b);
}

TEST_F(McOpen, MissingSourcesAndRefusedNamesGiveNoStreamAndKeepNoMemory) {
  user_file("x", "secret\n");
  // This file really exists, so the names that climb with ".." are not refused merely for want of
  // a target.
  write_file(inst.dir / "outside.mcl", "outside\n");
  // The arena's use is compared after each refused open: whatever was allocated for the stream
  // must be given back on every failing path tried here.
  const std::size_t before = arena_stats().in_use;
  for (const std::string& name :
       std::vector<std::string>{"none", "..", "../outside", "ZUR/../../outside", "a\\b",
                                std::string("a\x01") + "b", std::string(300, 'q'), ""}) {
    EXPECT_EQ(mc_open(w16(name).data(), MC_INPUT), MC_NOSOURCE) << name;
    EXPECT_EQ(arena_stats().in_use, before) << name;
  }
  // Without the path even x, which exists in the user folder, is not found.
  mcppath.clear();
  EXPECT_EQ(mc_open(w16("x").data(), MC_INPUT), MC_NOSOURCE);
  EXPECT_EQ(arena_stats().in_use, before);
  // A mode other than input or output gives 0, which callers can tell from MC_NOSOURCE.
  EXPECT_EQ(mc_open(w16("x").data(), 3), 0);
  EXPECT_EQ(mc_open(w16("x").data(), 0), 0);
  EXPECT_EQ(arena_stats().in_use, before);
}

TEST_F(McOpen, ANameIsKeptToItsFieldAndAnOutputStreamWaitsForItsFirstLine) {
  const std::string longname(400, 'n');
  // 400 characters are cut to MC_NAMEMAX instead of being refused. Opening for output touches no
  // document yet, so the stream's reference is still zero.
  const int32_t s = mc_open(w16(longname).data(), MC_OUTPUT);
  ASSERT_GT(s, 0);
  EXPECT_EQ(ascii(mc_stream(s)->name), std::string(MC_NAMEMAX, 'n'));
  EXPECT_EQ(mc_stream(s)->doc.off, 0);
  EXPECT_EQ(live_docs(), 0);
  mc_close(s);
}

using McRead = McTest;

TEST_F(McRead, DocumentLinesWithTheirValues) {
  ELEM_REF d = document("src");
  add_line(d, "one");
  // A line with value 0 is skipped on reading, while the empty line with value 1 below still
  // yields its newline.
  add_line(d, "hidden", 0);
  add_line(d, "", 1);
  // A member that is not a text line is passed over.
  ELEM_REF other = line(3, 0, 4);
  int32_t st = -1;
  el_insrels(d, 1, 10000, &other, st);
  ASSERT_EQ(st, 0);
  add_line(d, "two");
  const int32_t s = mc_open(w16("src").data(), MC_INPUT);
  ASSERT_GT(s, 0);
  EXPECT_EQ(drain(s), "one\n\ntwo\n");
  EXPECT_EQ(mc_getc(s), -1);
  // The counter covers passed-over members too: one, hidden, the empty line, the foreign element
  // and two make 5, though only three lines were delivered.
  EXPECT_EQ(mc_stream(s)->line, 5);
  mc_close(s);
  EXPECT_EQ(check(), "");
}

TEST_F(McRead, ADocumentWithoutLinesEndsAtOnce) {
  document("empty");
  const int32_t s = mc_open(w16("empty").data(), MC_INPUT);
  ASSERT_GT(s, 0);
  EXPECT_EQ(mc_getc(s), -1);
  // The end is repeatable: reading again after -1 gives -1 once more.
  EXPECT_EQ(mc_getc(s), -1);
  mc_close(s);
}

// Reading has no line limit like the 511 characters at which writing breaks a line; 2000
// characters arrive as one line.
TEST_F(McRead, ALongDocumentLineIsReadWhole) {
  ELEM_REF d = document("long");
  std::string text;
  for (int i = 0; i < 2000; ++i) text.push_back(static_cast<char>('a' + i % 26));
  add_line(d, text);
  add_line(d, "after");
  const int32_t s = mc_open(w16("long").data(), MC_INPUT);
  ASSERT_GT(s, 0);
  EXPECT_EQ(drain(s), text + "\nafter\n");
  mc_close(s);
}

TEST_F(McRead, ReadingALineElement) {
  ELEM_REF d = document("r");
  ELEM_REF l = add_line(d, "text", 7);
  std::vector<TEXT16> t;
  int32_t attrs[MC_ATTRWORDS], value = -1, st = -1;
  mc_rdline(l, t, attrs, value, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(ascii(t.data()), "text");
  // Not a text line of subtype 60: 103, and the value is left alone.
  value = -5;
  mc_rdline(d, t, attrs, value, st);
  EXPECT_EQ(st, 103);
  EXPECT_EQ(value, -5);
  ELEM_REF other{0, 0};
  const int32_t types[2] = {1002, 50};
  const double at[2] = {0.0, 0.0};
  // This is a text element as well, but of subtype 50, so the refusal below depends on the subtype
  // and not on the type alone.
  maktxt(2, types, at, nullptr, w16("dim").data(), other, st);
  ASSERT_EQ(st, 0);
  mc_rdline(other, t, attrs, value, st);
  EXPECT_EQ(st, 103);
}

// A line is a text element of its own: its data block and its property entry of kind 300
// hold the text, and a line longer than the first room is read whole.
TEST_F(McRead, ALineIsATextElementReadWholeWhateverItsLength) {
  ELEM_REF d = document("t");
  std::string text;
  for (int i = 0; i < 3000; ++i) text.push_back(static_cast<char>('A' + i % 26));
  const ELEM_REF l = add_line(d, text, 1);
  int32_t types[2] = {0, 0}, bytes = 0, st = -1;
  std::vector<TEXT16> q(4000);
  txt_query(3, l, types, nullptr, nullptr, bytes, q, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(types[0], 1002);
  EXPECT_EQ(types[1], 60);
  // The size is given in bytes: 3000 characters at two bytes each.
  EXPECT_EQ(bytes, 6000);
  // Room for ten units only, so mc_rdline has to enlarge the caller's buffer to deliver 3000.
  std::vector<TEXT16> t(10, TX_END);
  int32_t attrs[MC_ATTRWORDS], value = -1;
  mc_rdline(l, t, attrs, value, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(ascii(t.data()), text);
  EXPECT_EQ(value, 1);
  // The first words of the property entry: the text's first units, two a word.
  EXPECT_EQ(attrs[0] & 0xFFFF, static_cast<int32_t>(TEXT16::of('A').hi) |
                                   static_cast<int32_t>(TEXT16::of('A').lo) << 8);
  const ELEM_REF e = add_line(d, "", 1);
  // The buffer still holds the long text of the preceding read; an empty line must end it at its
  // first unit.
  mc_rdline(e, t, attrs, value, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ascii(t.data()), "");
}

TEST_F(McRead, AFileCharacterByCharacter) {
  user_file("f", "a\tb\n\xe9\n");
  const int32_t s = mc_open(w16("f").data(), MC_INPUT);
  ASSERT_GT(s, 0);
  // Byte 0xe9 has to come back as 233. Were it sign-extended, a byte of 0xff would look like the
  // end mark -1.
  for (int c : std::vector<int>{'a', '\t', 'b', '\n', 0xe9, '\n', -1, -1}) EXPECT_EQ(mc_getc(s), c);
  mc_close(s);
}

TEST_F(McRead, AStringStream) {
  const int32_t s = mc_strstream("x = 1", MC_INPUT);
  ASSERT_GT(s, 0);
  EXPECT_EQ(ascii(mc_stream(s)->name), "String");
  EXPECT_EQ(mc_stream(s)->kind, MC_STRING);
  // The text has no newline, yet one is delivered at its end, so the last line is complete for the
  // scanner.
  EXPECT_EQ(drain(s), "x = 1\n");
  EXPECT_EQ(mc_getc(s), -1);
  mc_close(s);
  const std::size_t before = arena_stats().in_use;
  // 511 characters are the most a string stream takes. One more is refused with 0, not cut, and
  // neither refusal keeps arena memory.
  EXPECT_EQ(mc_strstream(std::string(512, 'a').c_str(), MC_INPUT), 0);
  EXPECT_EQ(mc_strstream("x", MC_OUTPUT), 0);
  EXPECT_EQ(arena_stats().in_use, before);
  const int32_t full = mc_strstream(std::string(511, 'a').c_str(), MC_INPUT);
  ASSERT_GT(full, 0);
  EXPECT_EQ(drain(full), std::string(511, 'a') + "\n");
  mc_close(full);
}

using McWrite = McTest;

TEST_F(McWrite, TheDocumentIsMadeByTheFirstLine) {
  const int32_t s = mc_open(w16("out").data(), MC_OUTPUT);
  ASSERT_GT(s, 0);
  // One character is enough to create the document, before any line is complete.
  EXPECT_EQ(mc_putc(s, 'h'), 0);
  const ELEM_REF d = find("out");
  ASSERT_GT(d.off, 0);
  EXPECT_EQ(mc_stream(s)->doc.off, d.off);
  for (char c : std::string("i\nthere\n")) EXPECT_EQ(mc_putc(s, c), 0);
  // Only finished lines count: "hi" and "there" make 2.
  EXPECT_EQ(mc_stream(s)->line, 2);
  mc_close(s);
  EXPECT_EQ(lines(d), (std::vector<std::string>{"1:hi", "1:there"}));
  EXPECT_EQ(check(), "");
}

// Of 600 characters, the first 511 form one line. The character at index 511 triggers the line end
// and is lost, and the remaining 88 (512 to 599) wait in the buffer until mc_close writes them as
// the second line.
TEST_F(McWrite, AFullLineEndsAndTheCharacterAtItIsDropped) {
  const int32_t s = mc_open(w16("wide").data(), MC_OUTPUT);
  ASSERT_GT(s, 0);
  std::string text;
  for (int i = 0; i < 600; ++i) text.push_back(static_cast<char>('0' + i % 10));
  for (char c : text) EXPECT_EQ(mc_putc(s, c), 0);
  mc_close(s);
  const std::vector<std::string> got = lines(find("wide"));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "1:" + text.substr(0, 511));
  EXPECT_EQ(got[1], "1:" + text.substr(512));
  EXPECT_EQ(got[1].size(), 2u + 88u);
}

TEST_F(McWrite, ADocumentNamedStdoutBlocksTheStandardStreamUntilItGoes) {
  ELEM_REF taken = document("stdout");
  ELEM_REF d{0, 0};
  int32_t st = -1;
  // The name is taken, so status 11 comes back and the reference stays zero; the existing document
  // is not reused.
  mc_outdoc(w16("stdout").data(), d, st);
  EXPECT_EQ(st, 11);
  EXPECT_EQ(d.off, 0);
  const int32_t s = mc_stdstream(1);
  ASSERT_GT(s, 0);
  EXPECT_EQ(mc_stdstream(1), s);
  EXPECT_EQ(mc_putc(s, 'a'), MC_NODOC);
  // A failed write leaves the stream open, and the next write tries again to make the document.
  // The characters refused are not kept: once the name is free, the line holds only "b".
  EXPECT_EQ(mc_putc(s, 'a'), MC_NODOC);
  el_delete(taken, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(mc_putc(s, 'b'), 0);
  EXPECT_EQ(mc_putc(s, '\n'), 0);
  EXPECT_EQ(lines(find("stdout")), (std::vector<std::string>{"1:b"}));
  EXPECT_EQ(mc_stdstream(3), 0);
  const int32_t e = mc_stdstream(2);
  ASSERT_GT(e, 0);
  // The two standard streams are separate, and a number other than 1 or 2 opens nothing.
  EXPECT_NE(e, s);
  EXPECT_EQ(ascii(mc_stream(e)->name), "stderr");
}

TEST_F(McWrite, EveryFailureOfTheOutputDocumentLeavesNoDocument) {
  // Documents are made with the next growth of the arena failing, until the model's
  // arrays must grow, wherever in the making or the naming of a document that falls; a
  // call either leaves one named document more or none.
  int32_t made = 0, failed = 0;
  // Most calls need no growth and succeed even with the failure armed; only a call that meets a
  // full array fails. The loop ends after four failures or 20000 names.
  for (int n = 0; n < 20000 && failed < 4; ++n) {
    const std::string name = "d" + std::to_string(n);
    ELEM_REF d{0, 0};
    int32_t st = -1;
    // After a failure one call runs without it, so that the arrays can grow.
    const bool inject = failed == 0 || n % 2 == 0;
    if (inject) arena_fail_after(0);
    mc_outdoc(w16(name).data(), d, st);
    // Disarmed before the checks, which may need memory themselves.
    arena_fail_after(-1);
    if (st == 0) {
      ++made;
      // Looking up only every 500th name spares a search through the growing model on each pass.
      if (n % 500 == 0) {
        EXPECT_EQ(find(name).off, d.off) << n;
      }
    } else {
      ++failed;
      EXPECT_EQ(d.off, 0) << n;
      EXPECT_EQ(find(name).off, 0) << n;
      // Comparing the count of live documents also catches one that was made but not yet named,
      // which a search by name would miss.
      EXPECT_EQ(live_docs(), made) << n;
      EXPECT_EQ(check(), "") << n;
    }
  }
  // Both branches must have run, or the test would pass without having tried anything.
  EXPECT_GT(made, 0);
  EXPECT_GT(failed, 0);
  EXPECT_EQ(live_docs(), made);
}

TEST_F(McWrite, WritingIntoANonDocumentIsRefused) {
  ELEM_REF other = line(3, 0, 4);
  // Preset to a non-zero reference so that the clearing on refusal shows.
  ELEM_REF l{1, 1};
  int32_t st = -1;
  mc_wrline("x", w16("x").data(), 1, other, -1, l, st);
  EXPECT_EQ(st, 103);
  EXPECT_EQ(l.off, 0);
}

TEST_F(McWrite, LinesGoWhereThePositionSays) {
  ELEM_REF d = document("pos");
  add_line(d, "b");
  ELEM_REF l{0, 0};
  int32_t st = -1;
  // Position 0 puts the line before the existing "b", and -1 appends it after the last member.
  mc_wrline("a", w16("a").data(), 1, d, 0, l, st);
  ASSERT_EQ(st, 0);
  mc_wrline("c", w16("c").data(), 2, d, -1, l, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(lines(d), (std::vector<std::string>{"1:a", "1:b", "2:c"}));
  EXPECT_EQ(check(), "");
}

TEST_F(McWrite, CloseWritesThePendingLineClearsTheSlotAndFreesTheRecord) {
  const int32_t s = mc_stdstream(1);
  ASSERT_GT(s, 0);
  for (char c : std::string("tail")) mc_putc(s, c);
  mc_close(s);
  // Standard stream 1 uses slot 0. A slot not cleared would hand out the closed stream's number
  // again.
  EXPECT_EQ(mc_std.slot[0], 0);
  EXPECT_EQ(mc_stream(s), nullptr);
  EXPECT_EQ(lines(find("stdout")), (std::vector<std::string>{"1:tail"}));
  // The stream number is also the arena address of its record, so a block size of 0 shows that the
  // record was released.
  EXPECT_EQ(arena_block_size(static_cast<addr32>(s)), 0u);
  // The slot opens a new stream on its next use; a document of the name now exists, so
  // its writes fail.
  const int32_t again = mc_stdstream(1);
  ASSERT_GT(again, 0);
  EXPECT_EQ(mc_putc(again, 'x'), MC_NODOC);
  mc_close(again);
}

TEST_F(McWrite, TheViewRecordStepsOfTheOutputDocument) {
  int32_t st = -1;
  mf_upg_pv1(root, st);
  // The step accepts the view record only; the model's root is refused with 103.
  EXPECT_EQ(st, 103);
  mf_upg_pv1(view, st);
  EXPECT_EQ(st, 0);
  // A view record without the lists gets them from the first output document.
  SetUp0();
  // Status 201 reports the missing lists. mc_newdoc cannot work without them and gives 401,
  // whereas mc_outdoc adds them first and then makes the document.
  mf_upg_pv1(view, st);
  EXPECT_EQ(st, 201);
  ELEM_REF d{0, 0};
  mc_newdoc(0, d, st);
  EXPECT_EQ(st, 401);
  mc_outdoc(w16("first").data(), d, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(find("first").off, d.off);
  mf_upg_pv1(view, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(check(), "");
}

}  // namespace

// A line that has its property entry already gets the entry's words replaced, whatever the
// new text's length.
TEST_F(McRead, ALinesPropertyEntryIsReplacedWhenItsTextIsWrittenAgain) {
  ELEM_REF d = document("p");
  const ELEM_REF l = add_line(d, "ab", 1);
  // The longer text comes first, then "x", so words left over from the longer one would show in
  // the comparison.
  for (const std::string& text : {std::string("a longer text of the line"), std::string("x")}) {
    int32_t st = -1;
    mc_linetextprop(l, w16(text).data(), st);
    EXPECT_EQ(st, 0);
    std::vector<TEXT16> want = w16(text);
    // An entry has a fixed size of MC_ATTRWORDS words with two text units each; a shorter text is
    // filled up with TX_END, and a longer one would be cut.
    want.resize(2 * MC_ATTRWORDS, TX_END);
    int32_t words[MC_ATTRWORDS];
    std::memcpy(words, want.data(), sizeof words);
    std::vector<TEXT16> t;
    int32_t attrs[MC_ATTRWORDS], value = -1;
    mc_rdline(l, t, attrs, value, st);
    ASSERT_EQ(st, 0);
    for (int k = 0; k < MC_ATTRWORDS; ++k) EXPECT_EQ(attrs[k], words[k]) << text << " " << k;
  }
}
