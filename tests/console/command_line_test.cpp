// A program's command line: -h/--help, -V/--version, a program's own command with its modifiers,
// and the one-line answer to anything else, as the texts and the status the process ends with.
#include "console/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/utf8.h"

namespace console {
namespace {

// A program with a command of its own, "--echo[=WORD]", that echoes what it was given: its
// value, its modifiers "--loud" and "--form=short|long", and the operands.
CommandLineProgram demoProgram() {
  // The status 3 differs from the 0 of help and the 2 of a refusal, so a case can tell that the
  // command itself ran and that its status was passed on.
  const auto echo = [](const GivenArguments& given) {
    // The "-" stands for no value at all, which keeps "--echo" (echo=-) apart from "--echo="
    // (echo= with nothing after it).
    std::string out = "echo=" + given.valueOf("--echo").value_or("-");
    if (given.has("--loud")) out += " loud";
    if (given.has("--form")) out += " form=" + *given.valueOf("--form");
    // The brackets make an empty operand visible, as " []", and show where one operand ends and
    // the next begins.
    for (const std::string& operand : given.operands) out += " [" + operand + "]";
    return CommandOutput{out + "\n", "", 3};
  };
  // The modifiers name "--echo" in needs, so either one without it is refused. "--form" has no
  // letter and accepts just its two listed values, which the refusal message quotes back.
  return {"demo",
          "Usage: demo\nA demonstration.\n",
          {{.name = "--echo",
            .letter = 'e',
            .role = OptionRole::Command,
            .takesValue = true,
            .run = echo},
           {.name = "--loud", .letter = 'l', .needs = "--echo"},
           {.name = "--form", .takesValue = true, .values = {"short", "long"}, .needs = "--echo"}}};
}

// No answer means that the program should go on and start. A lone "--" carries no operand, so it
// counts as no arguments.
TEST(CommandLine, WithoutArgumentsOrWithTheEndOfOptionsAloneTheProgramStarts) {
  EXPECT_FALSE(answerArguments(demoProgram(), std::vector<std::string>{}).has_value());
  EXPECT_FALSE(answerArguments(demoProgram(), std::vector<std::string>{"--"}).has_value());
}

// One command line with the complete result expected for it. Both texts are compared, so an answer
// that goes to the wrong stream fails even if its words are right.
struct Case {
  std::vector<std::string> arguments;
  std::string out;
  std::string err;
  int status;
};

void expectAnswers(std::span<const Case> cases) {
  for (const Case& c : cases) {
    std::string described;
    for (const std::string& argument : c.arguments) described += " '" + argument + "'";
    SCOPED_TRACE(described);
    const std::optional<CommandOutput> answer = answerArguments(demoProgram(), c.arguments);
    // The lines below dereference the answer, so a missing one must stop here. ASSERT returns from
    // this helper, which also skips the remaining cases of the table.
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->out, c.out);
    EXPECT_EQ(answer->err, c.err);
    EXPECT_EQ(answer->status, c.status);
  }
}

// One question mark replaces one character, not one byte: U+009B takes two bytes and gives a
// single mark. Bytes that aren't valid UTF-8 give one mark apiece, and invisible formatting
// characters such as U+202E are replaced too, while accented letters and wide characters pass
// unchanged.
TEST(CommandLine, MessagesShowControlCharactersAsQuestionMarks) {
  struct Shown {
    std::string text;
    std::string shown;
  };
  const Shown cases[] = {
      {"plain text", "plain text"},
      {"\t\r\n\x1B\x7F", "?????"},
      {"\xC2\x9B[2J", "?[2J"},  // the one-character CSI, U+009B
      {"\x9B\xC2", "??"},       // bytes that are not UTF-8
      {"Caf\xC3\xA9 \xE2\x82\xAC \xE8\xBB\x8A", "Caf\xC3\xA9 \xE2\x82\xAC \xE8\xBB\x8A"},  // é € 車
      {std::string("a\0b", 3), "a?b"},
      {"\xEF\xBB\xBFx\xE2\x80\xAEy\xE2\x80\x8Bz", "?x?y?z"},  // U+FEFF, U+202E, U+200B
  };
  for (const Shown& c : cases) EXPECT_EQ(withControlsShown(c.text), c.shown) << c.text;
}

// Builds the whole error text around the problem, so the cases list just the part that differs.
// The final newline belongs to the expected text.
std::string refused(const std::string& problem) {
  return "demo: " + problem + "; see 'demo --help'\n";
}

// An option that stands alone is named by its long form, while the argument it clashes with is
// quoted as typed: "-hV" reports '--help' against '-V'. Where both stand alone, the first given is
// the one named. A repeated option is reported as given twice, even when one use is "-h" and the
// other "--help".
TEST(CommandLine, AnswersHelpAndVersionByTheirLongAndShortNamesAlone) {
  const Case cases[] = {
      {{"--help"}, "Usage: demo\nA demonstration.\n", "", 0},
      {{"-h"}, "Usage: demo\nA demonstration.\n", "", 0},
      {{"--version"}, "demo (dealer-suite) 0.1.0\n", "", 0},
      {{"-V"}, "demo (dealer-suite) 0.1.0\n", "", 0},
      {{"--version", "--help"}, "", refused("'--version' stands alone, not with '--help'"), 2},
      {{"--help", "-V"}, "", refused("'--help' stands alone, not with '-V'"), 2},
      {{"-hV"}, "", refused("'--help' stands alone, not with '-V'"), 2},
      {{"--help", "extra"}, "", refused("'--help' stands alone, not with 'extra'"), 2},
      {{"extra", "--help"}, "", refused("'--help' stands alone, not with 'extra'"), 2},
      {{"--echo", "--help"}, "", refused("'--help' stands alone, not with '--echo'"), 2},
      {{"--help", "--"}, "Usage: demo\nA demonstration.\n", "", 0},
      {{"--help", "--", "x"}, "", refused("'--help' stands alone, not with 'x'"), 2},
      {{"--help=yes"}, "", refused("'--help' takes no value"), 2},
      {{"--help", "--help"}, "", refused("'--help' is given twice"), 2},
      {{"-h", "--help"}, "", refused("'--help' is given twice"), 2},
  };
  expectAnswers(cases);
}

// A value is taken only after "=", so in "--echo x y" both words are operands. Letters may be
// joined, as in "-le". After the first "--" everything is an operand, a second "--" included, and
// a lone "-" or an empty argument is one as well.
TEST(CommandLine, TakesACommandsOptionsInAnyOrderWithItsValueAndOperands) {
  const Case cases[] = {
      {{"--echo"}, "echo=-\n", "", 3},
      {{"-e"}, "echo=-\n", "", 3},
      {{"--echo=a b"}, "echo=a b\n", "", 3},
      {{"--echo="}, "echo=\n", "", 3},
      {{"--echo", "x", "y"}, "echo=- [x] [y]\n", "", 3},
      {{"x", "--loud", "--echo"}, "echo=- loud [x]\n", "", 3},
      {{"--form=long", "--echo", "--loud"}, "echo=- loud form=long\n", "", 3},
      {{"-le"}, "echo=- loud\n", "", 3},
      {{"-el", "-"}, "echo=- loud [-]\n", "", 3},
      {{"--echo", "--", "--loud", "-x", "--"}, "echo=- [--loud] [-x] [--]\n", "", 3},
      {{"--echo", ""}, "echo=- []\n", "", 3},
  };
  expectAnswers(cases);
}

// These cases also fix which problem wins. An unknown option is reported ahead of "--help"
// standing alone, and a missing "--echo" ahead of a stray operand. Long names must match in full
// and in case, so "--hel" and "--Help" are unknown, and an unknown option is named without its
// "=value".
TEST(CommandLine, NamesTheRealProblemOnOneLineWithStatus2) {
  // The expected text with two question marks before a quote is split into two literals because
  // that sequence is a trigraph where trigraphs are enabled.
  const Case cases[] = {
      {{"--frob"}, "", refused("unknown option '--frob'"), 2},
      {{"--frob=1"}, "", refused("unknown option '--frob'"), 2},
      {{"--Help"}, "", refused("unknown option '--Help'"), 2},
      {{"--hel"}, "", refused("unknown option '--hel'"), 2},
      {{"-x"}, "", refused("unknown option '-x'"), 2},
      {{"-hx"}, "", refused("unknown option '-x'"), 2},
      {{"--echo", "--frob", "--help"}, "", refused("unknown option '--frob'"), 2},
      {{"deals"}, "", refused("unexpected argument 'deals'"), 2},
      {{"-"}, "", refused("unexpected argument '-'"), 2},
      {{""}, "", refused("unexpected argument ''"), 2},
      {{"--", "--help"}, "", refused("unexpected argument '--help'"), 2},
      {{"--loud"}, "", refused("'--loud' needs '--echo'"), 2},
      {{"--form=short", "x"}, "", refused("'--form' needs '--echo'"), 2},
      {{"--echo", "--loud", "--loud"}, "", refused("'--loud' is given twice"), 2},
      {{"--echo=a", "-e"}, "", refused("'--echo' is given twice"), 2},
      {{"--echo", "--form=wide"}, "", refused("'--form' takes 'short' or 'long', not 'wide'"), 2},
      {{"--echo", "--form="}, "", refused("'--form' takes 'short' or 'long', not ''"), 2},
      {{"--echo", "--loud=yes"}, "", refused("'--loud' takes no value"), 2},
      {{"a\x1B[2Jb\r\n"},
       "",
       refused("unexpected argument 'a?[2Jb?"
               "?'"),
       2},
      {{"--\x1B]0;x\x07"}, "", refused("unknown option '--?]0;x?'"), 2},
  };
  expectAnswers(cases);
}

// The name comes from the argument, and the result already ends in a newline, like the answer to
// "--version".
TEST(CommandLine, TheVersionLineNamesTheProgramAndTheSuite) {
  EXPECT_EQ(versionLine("tavrik"), "tavrik (dealer-suite) 0.1.0\n");
}

}  // namespace
}  // namespace console
