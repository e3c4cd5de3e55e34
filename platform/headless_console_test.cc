/*
 * The tests fill a script, take it back through blocking reads, field reads or polls, and compare
 * what arrives with what was appended. The Screen is only passed along; its cells are not looked
 * at. Checks within a test build on each other, since a read uses up the script: moving one
 * changes what the later ones find.
 */
#include "platform/headless_console.h"

#include <gtest/gtest.h>

namespace compras {
namespace {

TEST(HeadlessConsole, ReadsTheScriptInOrder) {
  Screen screen;
  HeadlessConsole console({'1', kEnter});
  console.Append(kF8);
  console.Append({kEsc, 'x'});
  console.Append(kDown, 2);
  // Two keys from the constructor, then 1, 2 and 2 appended: 7.
  EXPECT_EQ(console.keys_left(), 7u);
  const Key expected[] = {'1', kEnter, kF8, kEsc, 'x', kDown, kDown};
  for (Key k : expected) EXPECT_EQ(console.ReadKey(screen), k);
  EXPECT_EQ(console.keys_left(), 0u);
}

TEST(HeadlessConsole, BlockingReadAfterTheScriptEndsTheSession) {
  Screen screen;
  HeadlessConsole console({'a'});
  EXPECT_EQ(console.ReadKey(screen), 'a');
  EXPECT_THROW(console.ReadKey(screen), ScriptEnded);
  // The throw leaves the script empty, so a further read throws again.
  EXPECT_THROW(console.ReadKey(screen), ScriptEnded);
}

TEST(HeadlessConsole, PollTakesFromTheScriptAndFindsNothingAfter) {
  Screen screen;
  HeadlessConsole console({'p', 'q'});
  EXPECT_EQ(console.PollKey(screen), std::optional<Key>('p'));
  EXPECT_EQ(console.keys_left(), 1u);
  EXPECT_EQ(console.ReadKey(screen), 'q');
  EXPECT_EQ(console.PollKey(screen), std::nullopt);
  EXPECT_EQ(console.PollKey(screen), std::nullopt);
}

TEST(HeadlessConsole, KeysBehindAWaitReachOnlyABlockingRead) {
  Screen screen;
  HeadlessConsole console({'P'});
  console.AppendWaitForRead();
  console.Append(kDown);
  console.Append(kEnter);
  EXPECT_EQ(console.keys_left(), 3u);
  EXPECT_EQ(console.PollKey(screen), std::optional<Key>('P'));
  // The checks between lines of work find nothing at the wait, however often.
  EXPECT_EQ(console.PollKey(screen), std::nullopt);
  EXPECT_EQ(console.PollKey(screen), std::nullopt);
  EXPECT_EQ(console.keys_left(), 2u);
  // The read drops the wait along with the key it takes, so the poll after it can reach kEnter.
  EXPECT_EQ(console.ReadKey(screen), kDown);
  EXPECT_EQ(console.PollKey(screen), std::optional<Key>(kEnter));
  console.AppendWaitForRead();
  EXPECT_EQ(console.keys_left(), 0u);
  // A wait alone holds no key: the read drops it, finds the script empty and throws.
  EXPECT_THROW(console.ReadKey(screen), ScriptEnded);
}

// A paste reaches only a read of a field; a read of a key and a poll pass
// over it to the keys behind.
TEST(HeadlessConsole, APasteReachesOnlyAReadOfAField) {
  Screen screen;
  HeadlessConsole console;
  console.AppendPaste("12 34");
  console.Append('a');
  console.AppendPaste("xyz");
  console.Append('b');
  console.AppendPaste("");
  // Three pastes and two keys; the empty paste counts as one as well.
  EXPECT_EQ(console.keys_left(), 5u);
  EXPECT_EQ(console.ReadKey(screen), 'a');
  EXPECT_EQ(console.PollKeyCode(screen), 'b');
  // The poll stopped at 'b', so the empty paste behind it is still there to be read.
  const KeyOrPaste empty = console.ReadKeyOrPaste(screen);
  EXPECT_TRUE(empty.pasted);
  EXPECT_EQ(empty.text, "");
  EXPECT_THROW(console.ReadKey(screen), ScriptEnded);

  // A byte above 127 must come back unchanged, and the carriage return inside the paste stays text
  // instead of arriving as a key.
  console.AppendPaste("\x81\r5");
  console.Append(kEnter);
  const KeyOrPaste paste = console.ReadKeyOrPaste(screen);
  EXPECT_TRUE(paste.pasted);
  EXPECT_EQ(paste.text, "\x81\r5");
  const KeyOrPaste key = console.ReadKeyOrPaste(screen);
  EXPECT_FALSE(key.pasted);
  EXPECT_EQ(key.key, kEnter);
}

TEST(HeadlessConsole, DelaysTakeNoTimeButAreCounted) {
  Screen screen;
  HeadlessConsole console;
  console.Delay(std::chrono::milliseconds(4000));
  console.Delay(std::chrono::milliseconds(500));
  EXPECT_EQ(console.delayed(), std::chrono::milliseconds(4500));
  console.Present(screen);
  EXPECT_EQ(console.present_count(), 1);
  // Reads present the screen first.
  EXPECT_EQ(console.PollKey(screen), std::nullopt);
  // One from the direct call and one from the poll, though it found no key.
  EXPECT_EQ(console.present_count(), 2);
}

TEST(HeadlessConsole, IsAConsole) {
  Screen screen;
  HeadlessConsole headless({kEsc});
  Console& console = headless;
  EXPECT_EQ(console.ReadKey(screen), kEsc);
  EXPECT_THROW(console.ReadKey(screen), ScriptEnded);
}

}  // namespace
}  // namespace compras
