// A program's command line: --help, --version, a program's own command, and the one-line answer
// to anything else, as the texts and the status the process ends with.
#include "console/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/utf8.h"

namespace console {
namespace {

// A program with a command of its own that echoes what followed it.
CommandLineProgram demoProgram() {
  return {
      "demo", "Usage: demo\nA demonstration.\n", {{"--echo", [](std::span<const std::string> rest) {
                                                     std::string out;
                                                     for (const std::string& argument : rest)
                                                       out += "[" + argument + "]";
                                                     return CommandOutput{out + "\n", "", 3};
                                                   }}}};
}

TEST(CommandLine, WithoutArgumentsTheProgramStarts) {
  EXPECT_FALSE(answerArguments(demoProgram(), std::vector<std::string>{}).has_value());
}

TEST(CommandLine, AnswersHelpVersionItsCommandsAndRefusesTheRest) {
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
    std::string err;
    int status;
  };
  const Case cases[] = {
      {{"--help"}, "Usage: demo\nA demonstration.\n", "", 0},
      {{"--version"}, "demo (dealer-suite) 0.1.0\n", "", 0},
      {{"--echo"}, "\n", "", 3},
      {{"--echo", "a b", "--help"}, "[a b][--help]\n", "", 3},
      {{"--frob"}, "", "demo: unknown option '--frob'; see 'demo --help'\n", 2},
      {{"-h"}, "", "demo: unknown option '-h'; see 'demo --help'\n", 2},
      {{"--Help"}, "", "demo: unknown option '--Help'; see 'demo --help'\n", 2},
      {{"deals"}, "", "demo: unexpected argument 'deals'; see 'demo --help'\n", 2},
      {{"-"}, "", "demo: unexpected argument '-'; see 'demo --help'\n", 2},
      {{""}, "", "demo: unexpected argument ''; see 'demo --help'\n", 2},
      {{"--help", "extra"}, "", "demo: unexpected argument 'extra'; see 'demo --help'\n", 2},
      {{"--version", "--help"}, "", "demo: unknown option '--help'; see 'demo --help'\n", 2},
      {{"extra", "--help"}, "", "demo: unexpected argument 'extra'; see 'demo --help'\n", 2},
      {{"a\x1B[2Jb\r\n"}, "", "demo: unexpected argument 'a?[2Jb??'; see 'demo --help'\n", 2},
      {{"--\x1B]0;x\x07"}, "", "demo: unknown option '--?]0;x?'; see 'demo --help'\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    const std::optional<CommandOutput> answer = answerArguments(demoProgram(), c.arguments);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->out, c.out);
    EXPECT_EQ(answer->err, c.err);
    EXPECT_EQ(answer->status, c.status);
  }
}

TEST(CommandLine, MessagesShowControlCharactersAsQuestionMarks) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"plain text", "plain text"},
      {"\t\r\n\x1B\x7F", "?????"},
      {"\xC2\x9B[2J", "?[2J"},  // the one-character CSI, U+009B
      {"\x9B\xC2", "??"},       // bytes that are not UTF-8
      {"Caf\xC3\xA9 \xE2\x82\xAC \xE8\xBB\x8A", "Caf\xC3\xA9 \xE2\x82\xAC \xE8\xBB\x8A"},  // é € 車
      {std::string("a\0b", 3), "a?b"},
      {"\xEF\xBB\xBFx\xE2\x80\xAEy\xE2\x80\x8Bz", "?x?y?z"},  // U+FEFF, U+202E, U+200B
  };
  for (const Case& c : cases) EXPECT_EQ(withControlsShown(c.text), c.shown) << c.text;
}

TEST(CommandLine, TheVersionLineNamesTheProgramAndTheSuite) {
  EXPECT_EQ(versionLine("tavrik"), "tavrik (dealer-suite) 0.1.0\n");
}

}  // namespace
}  // namespace console
