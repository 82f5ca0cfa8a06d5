// The words of the PSP's command tail, as argv gets them.
#include "platform/dos/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Split {
  std::vector<std::string> words;
  std::string storage;  // all of it, to see that nothing ran past
};

Split SplitTail(const std::string& tail, int length, int capacity = 64) {
  char storage[kCommandTailMax + 1 + 8];
  std::string(sizeof storage, '#').copy(storage, sizeof storage);
  char* words[70] = {};
  std::string bytes = tail;
  bytes.resize(200, 'x');  // what lies past the length byte's count
  int n = SplitCommandTail(reinterpret_cast<const unsigned char*>(bytes.data()), length, storage, words, capacity);
  Split s;
  for (int i = 0; i < n; ++i) s.words.emplace_back(words[i]);
  s.storage.assign(storage, sizeof storage);
  return s;
}

Split SplitTail(const std::string& tail) { return SplitTail(tail, static_cast<int>(tail.size())); }

using Words = std::vector<std::string>;

TEST(CommandTail, SplitsAtBlanksAndTabs) {
  struct Case {
    std::string tail;
    Words words;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {" \t ", {}},
      {" BULLETIN.TXT", {"BULLETIN.TXT"}},  // DOS passes the blank after the name
      {"BULLETIN.TXT", {"BULLETIN.TXT"}},
      {"  a\tb  c  ", {"a", "b", "c"}},
      {"C:\\BBS\\BULL.ANS /X", {"C:\\BBS\\BULL.ANS", "/X"}},
      {"\"two words\"", {"\"two", "words\""}},  // no quoting: DOS has none
      {"a,b;c=d", {"a,b;c=d"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitTail(c.tail).words, c.words) << "[" << c.tail << "]";
}

TEST(CommandTail, EndsAtTheCarriageReturnOrTheLength) {
  EXPECT_EQ(SplitTail(" one\r two", 9).words, Words{"one"});
  EXPECT_EQ(SplitTail(" one two", 4).words, Words{"one"});
  EXPECT_EQ(SplitTail(" one two", 6).words, (Words{"one", "t"}));
  EXPECT_EQ(SplitTail(" one", 0).words, Words{});
  EXPECT_EQ(SplitTail(" one", -5).words, Words{});
}

TEST(CommandTail, NeverReadsPastTheLongestTail) {
  // 127 bytes of one word and a length byte that claims more: the word
  // stops at 127, and storage holds it and its NUL, nothing beyond.
  std::string tail(127, 'A');
  Split s = SplitTail(tail, 255);
  ASSERT_EQ(s.words.size(), 1u);
  EXPECT_EQ(s.words[0], tail);
  EXPECT_EQ(s.storage[128], '#');
  // The most words a tail can hold all fit, with their NULs, in 128 bytes.
  std::string many;
  for (int i = 0; i < 64; ++i) many += " x";
  many.resize(127);
  Split m = SplitTail(many, 127);
  EXPECT_EQ(m.words.size(), 63u);
  EXPECT_EQ(m.storage[128], '#');
}

TEST(CommandTail, StopsAtCapacity) {
  EXPECT_EQ(SplitTail(" a b c d", 8, 2).words, (Words{"a", "b"}));
  EXPECT_EQ(SplitTail(" a b", 4, 0).words, Words{});
}

TEST(DosOption, HelpAndVersionAsDosUsersAskInAnyCase) {
  struct Case {
    const char* word;
    DosOption option;
  } cases[] = {
      {"/?", DosOption::kHelp},          {"/h", DosOption::kHelp},
      {"/H", DosOption::kHelp},          {"-?", DosOption::kHelp},
      {"--help", DosOption::kHelp},      {"--HELP", DosOption::kHelp},
      {"--Version", DosOption::kVersion}, {"--version", DosOption::kVersion},
      // Bulletin paths, however close.
      {"CALLERS.BBS", DosOption::kNone}, {"/??", DosOption::kNone},
      {"/", DosOption::kNone},           {"/hx", DosOption::kNone},
      {"-h", DosOption::kNone},          {"--help=x", DosOption::kNone},
      {"--versio", DosOption::kNone},    {"", DosOption::kNone},
      {"-", DosOption::kNone},           {"?", DosOption::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(DosOptionOf(c.word), c.option) << "[" << c.word << "]";
}

}  // namespace
