#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "runtime/memory_file.h"

namespace {

// Closes its file when the test ends, whatever happened.
struct ScopedFile {
  FileNumber number = OpenMemoryFile();
  ScopedFile() = default;
  ScopedFile(const ScopedFile&) = delete;
  ScopedFile& operator=(const ScopedFile&) = delete;
  ~ScopedFile() { CloseFile(number); }
};

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Reads lines until the end of the file.
std::vector<Text> AllLines(FileNumber file) {
  std::vector<Text> lines;
  while (!IsEndOfFile(file)) lines.push_back(ReadLine(file));
  return lines;
}

}  // namespace

TEST(MemoryFile, DataRoundTrip) {
  ScopedFile f;
  ASSERT_NE(f.number, 0);
  EXPECT_TRUE(IsFileOpen(f.number));
  const std::vector<Bytes> written{B(""), B("abc"), B(std::string("x\0y", 3))};
  ASSERT_TRUE(WriteData(f.number, written));
  EXPECT_TRUE(IsEndOfFile(f.number));
  ASSERT_TRUE(SeekToFileStart(f.number));
  std::vector<Bytes> read(3, B("old"));
  ASSERT_TRUE(ReadData(f.number, read));
  EXPECT_EQ(read, written);
  EXPECT_TRUE(IsEndOfFile(f.number));
}

// Each element is its count (32-bit little-endian) and its bytes; the
// number of elements is not stored.
TEST(MemoryFile, StoredForm) {
  ScopedFile f;
  ASSERT_TRUE(WriteData(f.number, {B("xy"), Bytes(0x101, 'z')}));
  ASSERT_TRUE(SeekToFileStart(f.number));
  // Zero bytes end lines, which lays the stored bytes open.
  const std::vector<Text> lines = AllLines(f.number);
  EXPECT_EQ(lines, (std::vector<Text>{"\x02", "", "", "xy\x01\x01", "", Text(0x101, 'z')}));
}

TEST(MemoryFile, ReadingPastTheDataFailsAndRestoresThePosition) {
  ScopedFile f;
  ASSERT_TRUE(WriteData(f.number, {B("one"), B("two")}));
  ASSERT_TRUE(SeekToFileStart(f.number));
  std::vector<Bytes> tooMany(3, B("keep"));
  EXPECT_FALSE(ReadData(f.number, tooMany));
  EXPECT_EQ(tooMany, std::vector<Bytes>(3, B("keep")));
  // The position is back at the start: the two elements still read.
  std::vector<Bytes> two(2);
  ASSERT_TRUE(ReadData(f.number, two));
  EXPECT_EQ(two, (std::vector<Bytes>{B("one"), B("two")}));
  std::vector<Bytes> none;
  EXPECT_TRUE(ReadData(f.number, none));
}

TEST(MemoryFile, TruncatedElementsFail) {
  const struct {
    std::string bytes;
    const char* lineAfter;  // what the failed read left to read
  } cases[] = {
      {"ab", "ab"},                                 // fewer than four count bytes
      {std::string("\x05\x00\x00\x00" "abc", 7), "\x05"},  // count beyond the end
      {"\xFF\xFF\xFF\xFF", "\xFF\xFF\xFF\xFF"},
  };
  for (const auto& c : cases) {
    ScopedFile f;
    ASSERT_TRUE(WriteText(f.number, c.bytes));
    ASSERT_TRUE(SeekToFileStart(f.number));
    std::vector<Bytes> one(1);
    EXPECT_FALSE(ReadData(f.number, one));
    EXPECT_EQ(ReadLine(f.number), c.lineAfter);
  }
}

TEST(MemoryFile, WritingAfterSeekOverwrites) {
  ScopedFile f;
  ASSERT_TRUE(WriteText(f.number, "hello"));
  ASSERT_TRUE(WriteText(f.number, ""));
  ASSERT_TRUE(SeekToFileStart(f.number));
  ASSERT_TRUE(WriteText(f.number, "J"));
  ASSERT_TRUE(SeekToFileStart(f.number));
  EXPECT_EQ(ReadLine(f.number), "Jello");
}

TEST(ReadLine, Cases) {
  const struct {
    std::string bytes;
    std::vector<Text> lines;
  } cases[] = {
      {"a\r\nb\n", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\rb\nc", {"a\rb", "c"}},                        // a CR inside the line stays
      // A CR that ends the line is dropped, whatever ends it.
      {"a\r", {"a"}},
      {std::string("a\r\0b\r\x1A" "c\r\r\n", 10), {"a", "b", "c\r"}},
      {"\r", {""}},
      {std::string("a\0b\x1A" "c", 5), {"a", "b", "c"}},  // zero and 0x1A end lines
      {std::string("\0\0", 2), {"", ""}},
      {"\n\n", {"", ""}},
      {"中\r\n文", {"中", "文"}},
      // A byte of 0x80 or above takes the next byte along, even a line end.
      {"\xB0\nX\nY", {"\xB0\nX", "Y"}},
      {"\xB0\x1A" "X", {"\xB0\x1A" "X"}},
      {"\xB0\r\nX", {"\xB0\r", "X"}},
      // ...but a zero byte still ends the line: a Text holds no zero.
      {std::string("\xB0\0X", 3), {"\xB0", "X"}},
      {"a\xB0", {"a\xB0"}},                             // lead byte at the end
  };
  for (const auto& c : cases) {
    ScopedFile f;
    ASSERT_TRUE(WriteText(f.number, c.bytes));
    ASSERT_TRUE(SeekToFileStart(f.number));
    EXPECT_EQ(AllLines(f.number), c.lines) << "bytes: " << c.bytes;
    EXPECT_EQ(ReadLine(f.number), "");
  }
}

TEST(IsEndOfFile, FlagStopsAtZeroAnd1A) {
  ScopedFile f;
  EXPECT_TRUE(IsEndOfFile(f.number));
  EXPECT_EQ(ReadLine(f.number), "");
  ASSERT_TRUE(WriteText(f.number, std::string("\0a\x1A", 3)));
  ASSERT_TRUE(SeekToFileStart(f.number));
  EXPECT_FALSE(IsEndOfFile(f.number));
  EXPECT_TRUE(IsEndOfFile(f.number, true));
  EXPECT_EQ(ReadLine(f.number), "");
  EXPECT_FALSE(IsEndOfFile(f.number, true));
  EXPECT_EQ(ReadLine(f.number), "a");
  EXPECT_TRUE(IsEndOfFile(f.number));
}

TEST(MemoryFile, NumbersThatAreNotOpenTouchNothing) {
  const FileNumber closed = OpenMemoryFile();
  CloseFile(closed);
  for (FileNumber number : {closed, FileNumber{0}, FileNumber{-1}, FileNumber{0x7FFFFFFF}}) {
    EXPECT_FALSE(IsFileOpen(number));
    std::vector<Bytes> array(1, B("keep"));
    EXPECT_FALSE(WriteData(number, array));
    EXPECT_FALSE(ReadData(number, array));
    EXPECT_EQ(array, std::vector<Bytes>(1, B("keep")));
    EXPECT_FALSE(WriteText(number, "x"));
    EXPECT_FALSE(SeekToFileStart(number));
    EXPECT_TRUE(IsEndOfFile(number));
    EXPECT_EQ(ReadLine(number), "");
    CloseFile(number);
  }
}

// A late writer holding a closed number must never reach a newer file.
TEST(MemoryFile, NumbersAreNeverHandedOutTwice) {
  std::set<FileNumber> seen;
  for (int i = 0; i < 1000; ++i) {
    const FileNumber number = OpenMemoryFile();
    EXPECT_TRUE(seen.insert(number).second) << number;
    CloseFile(number);
  }
  const FileNumber old = OpenMemoryFile();
  CloseFile(old);
  ScopedFile newer;
  EXPECT_FALSE(WriteText(old, "late"));
  EXPECT_TRUE(IsEndOfFile(newer.number));
}

TEST(MemoryFile, LargeElementRoundTrip) {
  ScopedFile f;
  Bytes big(64u << 20);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 131 + 7);
  ASSERT_TRUE(WriteData(f.number, {B("head"), big}));
  ASSERT_TRUE(SeekToFileStart(f.number));
  std::vector<Bytes> read(2);
  ASSERT_TRUE(ReadData(f.number, read));
  EXPECT_EQ(read[0], B("head"));
  EXPECT_TRUE(read[1] == big);
}

// Bytes that differ from position to position and from `seed` to seed.
Bytes Pattern(std::size_t size, int seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + seed);
  return bytes;
}

constexpr std::size_t kLarge = 300 * 1024;  // well above what is copied rather than taken over

// Elements written by move keep their blocks: read back and closed, they
// are the very same blocks again.
TEST(MemoryFile, LargeElementsMovedInComeBackWithoutACopy) {
  const FileNumber file = OpenMemoryFile();
  std::vector<Bytes> written{B("head"), Pattern(kLarge, 1), B(""), Pattern(kLarge + 1, 2)};
  const std::vector<Bytes> expected = written;
  const std::uint8_t* first = written[1].data();
  const std::uint8_t* second = written[3].data();
  ASSERT_TRUE(WriteData(file, std::move(written)));
  ASSERT_TRUE(SeekToFileStart(file));

  std::vector<Bytes> read(4);
  ASSERT_TRUE(ReadDataAndClose(file, read));
  EXPECT_EQ(read, expected);
  EXPECT_EQ(read[1].data(), first);
  EXPECT_EQ(read[3].data(), second);
  EXPECT_FALSE(IsFileOpen(file));
}

// Writing by move or by copy, and reading with or without closing, are the
// same file commands: the same stored bytes, the same positions, and a file
// read twice gives the same bytes twice.
TEST(MemoryFile, MovedInElementsReadLikeCopiedOnes) {
  const std::vector<Bytes> array{B("ab"), Pattern(kLarge, 3), Pattern(kLarge, 4), B("z")};
  for (const bool byMove : {false, true}) {
    SCOPED_TRACE(byMove ? "written by move" : "written by copy");
    const FileNumber file = OpenMemoryFile();
    std::vector<Bytes> toWrite = array;
    ASSERT_TRUE(byMove ? WriteData(file, std::move(toWrite)) : WriteData(file, toWrite));
    ASSERT_TRUE(WriteText(file, "\ntail"));
    EXPECT_TRUE(IsEndOfFile(file));

    for (int pass = 0; pass < 2; ++pass) {
      ASSERT_TRUE(SeekToFileStart(file));
      std::vector<Bytes> read(array.size());
      ASSERT_TRUE(ReadData(file, read));
      EXPECT_EQ(read, array);
      EXPECT_EQ(ReadLine(file), "");
      EXPECT_EQ(ReadLine(file), "tail");
      EXPECT_TRUE(IsEndOfFile(file));
    }
    // Other splits of the same bytes: the first count and its two bytes
    // read as lines, then the rest as elements.
    ASSERT_TRUE(SeekToFileStart(file));
    EXPECT_EQ(ReadLine(file), "\x02");
    EXPECT_EQ(ReadLine(file), "");
    EXPECT_EQ(ReadLine(file), "");
    EXPECT_FALSE(IsEndOfFile(file, true));
    EXPECT_EQ(ReadLine(file), "ab");  // ends at the zero in the next count
    ASSERT_TRUE(SeekToFileStart(file));
    std::vector<Bytes> first(1), rest(3);
    ASSERT_TRUE(ReadData(file, first));
    ASSERT_TRUE(ReadData(file, rest));
    EXPECT_EQ(rest, std::vector<Bytes>(array.begin() + 1, array.end()));

    ASSERT_TRUE(SeekToFileStart(file));
    std::vector<Bytes> closing(array.size());
    ASSERT_TRUE(ReadDataAndClose(file, closing));
    EXPECT_EQ(closing, array);
  }
}

// A write goes over what lies at the position and leaves what lies beyond
// its end; by move as by copy.
TEST(MemoryFile, WritingByMoveAfterSeekOverwrites) {
  const Bytes large = Pattern(kLarge, 5), larger = Pattern(2 * kLarge, 6);
  struct Case {
    const char* name;
    std::vector<Bytes> before;  // written by move, then the file goes back to its start
    int skip;                   // elements read before the second write
    std::vector<Bytes> after;   // written by move from there
    std::vector<Bytes> expected;
  };
  const Case cases[] = {
      {"a longer array replaces everything", {B("x"), large}, 0, {larger}, {larger}},
      {"from inside the file to past its end", {B("xy"), large}, 1, {larger}, {B("xy"), larger}},
      {"a shorter array leaves the rest", {large, B("kept")}, 0, {Pattern(kLarge, 7)},
       {Pattern(kLarge, 7), B("kept")}},
      {"an empty array changes nothing", {large}, 0, {}, {large}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedFile f;
    std::vector<Bytes> before = c.before, after = c.after;
    ASSERT_TRUE(WriteData(f.number, std::move(before)));
    ASSERT_TRUE(SeekToFileStart(f.number));
    std::vector<Bytes> skipped(c.skip);
    ASSERT_TRUE(ReadData(f.number, skipped));
    ASSERT_TRUE(WriteData(f.number, std::move(after)));
    ASSERT_TRUE(SeekToFileStart(f.number));
    std::vector<Bytes> read(c.expected.size());
    ASSERT_TRUE(ReadData(f.number, read));
    EXPECT_EQ(read, c.expected);
    EXPECT_TRUE(IsEndOfFile(f.number));
  }
}

// A line ending inside an element moved in, and a write by move from there.
TEST(MemoryFile, LinesAcrossMovedInElements) {
  ScopedFile f;
  Bytes lines = ToBytes("one\r\ntwo\nthree");
  lines.resize(kLarge, 'x');
  ASSERT_TRUE(WriteData(f.number, std::vector<Bytes>{B("a"), lines}));
  ASSERT_TRUE(SeekToFileStart(f.number));
  EXPECT_EQ(ReadLine(f.number), "\x01");
  EXPECT_EQ(ReadLine(f.number), "");
  EXPECT_EQ(ReadLine(f.number), "");
  EXPECT_EQ(ReadLine(f.number), "a");  // up to the zero in the next count
  EXPECT_EQ(ReadLine(f.number), "\xB0\x04");
  EXPECT_EQ(ReadLine(f.number), "one");
  ASSERT_TRUE(WriteData(f.number, std::vector<Bytes>{Pattern(kLarge, 8)}));
  ASSERT_TRUE(SeekToFileStart(f.number));
  std::vector<Bytes> first(1);
  ASSERT_TRUE(ReadData(f.number, first));
  EXPECT_EQ(first[0], B("a"));
  // The second element kept its count; its bytes now run on into the new one.
  std::vector<Bytes> second(1);
  ASSERT_TRUE(ReadData(f.number, second));
  Bytes runOn = ToBytes("one\r\n");
  runOn.insert(runOn.end(), {0x00, 0xB0, 0x04, 0x00});
  const Bytes newElement = Pattern(kLarge, 8);
  runOn.insert(runOn.end(), newElement.begin(), newElement.begin() + (kLarge - runOn.size()));
  EXPECT_EQ(second[0], runOn);
}

TEST(MemoryFile, FailedMovesLeaveTheArray) {
  const FileNumber closed = OpenMemoryFile();
  CloseFile(closed);
  std::vector<Bytes> array{Pattern(kLarge, 9)};
  EXPECT_FALSE(WriteData(closed, std::move(array)));
  EXPECT_EQ(array, std::vector<Bytes>{Pattern(kLarge, 9)});
  EXPECT_FALSE(ReadDataAndClose(closed, array));
  EXPECT_EQ(array, std::vector<Bytes>{Pattern(kLarge, 9)});

  // Too many elements asked for: nothing read, and the file is closed all the same.
  const FileNumber file = OpenMemoryFile();
  ASSERT_TRUE(WriteData(file, std::vector<Bytes>{Pattern(kLarge, 10)}));
  ASSERT_TRUE(SeekToFileStart(file));
  std::vector<Bytes> two(2, B("keep"));
  EXPECT_FALSE(ReadDataAndClose(file, two));
  EXPECT_EQ(two, std::vector<Bytes>(2, B("keep")));
  EXPECT_FALSE(IsFileOpen(file));
}

// Threads open, write, read back and close files at the same time, as
// request workers and their callers do; every file keeps its own contents.
TEST(MemoryFile, ConcurrentFilesStayIntact) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 200;
  std::vector<std::vector<FileNumber>> numbers(kThreads);
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &numbers, &failures] {
      for (int round = 0; round < kRounds; ++round) {
        const FileNumber file = OpenMemoryFile();
        numbers[t].push_back(file);
        const std::string tag = std::to_string(t) + ":" + std::to_string(round);
        const std::vector<Bytes> slots{B(tag), Bytes(static_cast<std::size_t>(round * 37), 'a' + t),
                                       B("end " + tag)};
        bool ok = WriteData(file, slots) && WriteText(file, "line " + tag + "\r\n");
        ok = ok && SeekToFileStart(file);
        std::vector<Bytes> back(slots.size());
        ok = ok && ReadData(file, back) && back == slots;
        ok = ok && ReadLine(file) == "line " + tag && IsEndOfFile(file);
        CloseFile(file);
        if (!ok) ++failures[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<FileNumber> all;
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(failures[t], 0) << "thread " << t;
    all.insert(numbers[t].begin(), numbers[t].end());
  }
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kRounds));
  EXPECT_EQ(all.count(0), 0u);
}
