// The form walker on the scripted terminal: each rule of a question as a case, with the screen
// while the question is asked again and once its answer is taken.
#include "console/form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/screen_checks.h"
#include "tests/support/screen_compare.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_run.h"

using namespace test_support;

namespace console {
namespace {

// Zero does not count as positive, so "0" is refused wherever this is the range. The first
// clearsScreen case and the test of the untouched field both rely on that.
bool isPositive(float value) { return value > 0.0F; }
// Both ends belong to the range, so 1 and 4 pass. The menu test types 7, which is refused, and
// then 2, which is taken.
bool isMenuEntry(float value) { return value >= 1.0F && value <= 4.0F; }

// A bound answers with the reason to show instead of a yes or no: 250 gives "At most 100", while
// 99 gives an empty text and is taken. The comparison is strict, so 100 itself passes.
std::string_view atMostHundred(float value) { return value > 100.0F ? "At most 100" : ""; }
// Two different reasons from one bound: -1 stops at the first test, 1000 goes on to the second.
// The first reason has 22 characters and the second 11, so a walker that wrote the new one without
// wiping the old would leave a tail on the row.
std::string_view fromZeroToHundred(float value) {
  if (value < 0.0F) return "Must not be below zero";
  return atMostHundred(value);
}

// The whole answer has to match an entry: "cc" is refused in the cases below although "c" is
// listed. Both letter cases are spelled out for each choice.
constexpr std::string_view kChoices[] = {"c", "C", "u", "U"};

// 70 characters: from column 18 of row 5 they run onto columns 1 to 7 of row 6.
const std::string kLongThousand = std::string(66, '0') + "1000";
// As long as kLongThousand (1 + 65 + 4 = 70 characters), so it also runs seven characters onto row
// 6, but its value is -1000. That lets isPositive refuse it, which shows the wiping of both rows
// without a reason being written.
const std::string kLongMinusThousand = "-" + std::string(65, '0') + "1000";

// A row of the screen at one of the waits for a key (counted from 0, one wait per key typed).
struct RowAtWait {
  // With the keys "250\r99\r", waits 0 to 3 are those for 2, 5, 0 and Enter, so wait 4 shows the
  // screen after the refusal and before the first 9. The first wait of a second asking is
  // therefore the length of the first answer plus one.
  std::size_t wait;
  int row;
  std::string text;  // without trailing blanks
};

// The table fills this by position, so a field added or moved here has to be added or moved in
// every row of kCases. Only the rule is given by member names.
struct FormCase {
  const char* name;
  std::string_view prompt;
  // Chooses which of the test's two variables the question writes to, and so whether number or
  // text below is compared.
  bool textField;
  AnswerRule rule;
  // When set, the prompt is followed by "? ": "Enter choice" stands on the screen as "Enter
  // choice? U".
  bool questionMark;
  std::string keys;
  std::vector<RowAtWait> whileAsking;
  std::string row5;  // once the answer is taken
  std::string row6;
  // Text cases carry 0 here without it being read; their check is that the number variable kept
  // its start value.
  float number;      // the field's value then (number fields)
  std::string text;  // (text fields)
};

// Each question stands at row 5, column 10, after "Q1" in column 1 of row 5 and "note" in
// column 1 of row 6; "Amount: " puts the answer from column 18.
const std::string kQ1 = placed({{1, "Q1"}});
// The wiping under a question starts at the question's column, so this note in columns 1 to 4
// outlives a refusal. It is lost only when a long answer ran onto row 6 or the screen was cleared,
// and those cases expect a row without it.
const std::string kNote = placed({{1, "note"}});
// The expected rows are compared without trailing blanks, which is why an unanswered "Amount: " is
// written as "Amount:" in the cases.
std::string row5(std::string_view fromColumn10) { return placed({{1, "Q1"}, {10, fromColumn10}}); }
// Row 6 while a reason stands under the question: the note on the left is kept and the reason
// begins at column 10.
std::string noteAnd(std::string_view fromColumn10) {
  return placed({{1, "note"}, {10, fromColumn10}});
}
// For rows whose left part is gone, after a cleared screen or after a long answer took the start
// of the row with it.
std::string fromColumn10(std::string_view text) { return placed({{10, text}}); }

// This table is built at start-up from kLongThousand, kNote and the row helpers, and constants of
// one source file are initialised in the order they stand, so those strings have to stay above it.
// The wait numbers follow from the keys: in the case that types 250, then the long thousand, the
// first answer takes 3 + 1 waits and the second 70 + 1, so the third starts at wait 75. Changing a
// case's keys means counting its waits again.
const std::vector<FormCase> kCases = {
    {"a silent range: the refused answer is wiped, so no tail of it stays under a shorter one",
     "Amount: ",
     false,
     {.inRange = isPositive},
     false,
     "-55\r7\r",
     {{4, 5, row5("Amount:")}, {4, 6, kNote}},
     row5("Amount: 7"),
     kNote,
     7.0F,
     ""},
    {"a text not among the exact answers is wiped before the question is written again",
     "Enter choice",
     true,
     {.exactAnswers = kChoices},
     true,
     "xyz\rU\r",
     {{4, 5, row5("Enter choice?")}, {4, 6, kNote}},
     row5("Enter choice? U"),
     kNote,
     0.0F,
     "U"},
    {"a set of exact answers, with the question mark",
     "Enter choice",
     true,
     {.exactAnswers = kChoices},
     true,
     "x\rcc\rU\r",
     {{2, 5, row5("Enter choice?")}, {5, 5, row5("Enter choice?")}},
     row5("Enter choice? U"),
     kNote,
     0.0F,
     "U"},
    {"a first-character rule: an empty answer has no first character",
     "Answer: ",
     true,
     {.firstCharacters = "YyNn"},
     false,
     "\rmaybe\rno way\r",
     {{1, 5, row5("Answer:")}, {6, 5, row5("Answer: maybe")}, {7, 5, row5("Answer:")}},
     row5("Answer: no way"),
     kNote,
     0.0F,
     "no way"},
    {"a bound: the answer wiped, the reason below from the question's column, removed once taken",
     "Amount: ",
     false,
     {.bound = atMostHundred},
     false,
     "250\r99\r",
     {{4, 5, row5("Amount:")}, {4, 6, noteAnd("At most 100")}},
     row5("Amount: 99"),
     kNote,
     99.0F,
     ""},
    {"a bound whose reason changes: the new reason replaces the old one",
     "Amount: ",
     false,
     {.bound = fromZeroToHundred},
     false,
     "-1\r1000\r5\r",
     {{3, 6, noteAnd("Must not be below zero")},
      {8, 5, row5("Amount:")},
      {8, 6, noteAnd("At most 100")}},
     row5("Amount: 5"),
     kNote,
     5.0F,
     ""},
    {"a long refused answer that ran onto the next row is wiped there too",
     "Amount: ",
     false,
     {.bound = atMostHundred},
     false,
     kLongThousand + "\r50\r",
     {{70, 6, placed({{1, "0001000"}})},
      {71, 5, row5("Amount:")},
      {71, 6, fromColumn10("At most 100")},
      {71, 7, ""}},
     row5("Amount: 50"),
     "",
     50.0F,
     ""},
    {"a long refused answer that wiped the reason's row shows the reason again",
     "Amount: ",
     false,
     {.bound = atMostHundred},
     false,
     "250\r" + kLongThousand + "\r5\r",
     {{4, 6, noteAnd("At most 100")},
      {75, 5, row5("Amount:")},
      {75, 6, fromColumn10("At most 100")}},
     row5("Amount: 5"),
     "",
     5.0F,
     ""},
    {"a refused long answer is wiped on both of its rows",
     "Amount: ",
     false,
     {.inRange = isPositive},
     false,
     kLongMinusThousand + "\r3\r",
     {{71, 5, row5("Amount:")}, {71, 6, ""}},
     row5("Amount: 3"),
     "",
     3.0F,
     ""},
    {"clearsScreen: every asking starts from a cleared screen",
     "Amount: ",
     false,
     {.inRange = isPositive, .clearsScreen = true},
     false,
     "0\r4\r",
     {{0, 5, fromColumn10("Amount:")}, {0, 6, ""}, {2, 5, fromColumn10("Amount:")}},
     fromColumn10("Amount: 4"),
     "",
     4.0F,
     ""},
    {"a bound on a cleared screen: the reason stands on the fresh screen",
     "Amount: ",
     false,
     {.bound = atMostHundred, .clearsScreen = true},
     false,
     "250\r7\r",
     {{4, 5, fromColumn10("Amount:")}, {4, 6, fromColumn10("At most 100")}},
     fromColumn10("Amount: 7"),
     "",
     7.0F,
     ""},
};

// Each case gets a fresh terminal and console, so nothing drawn or typed in one reaches the next.
// The screen is prepared, all keys are queued, ask runs to the taken answer, and only then are the
// final rows and the recorded waits compared.
TEST(FormWalker, EachRuleTakesOrAsksAgainAsItSays) {
  for (const FormCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ScriptedRun run;
    // Has to come before ask, since the whileAsking checks read the frames recorded during it.
    run.terminal.recordWaits();
    run.console.placeCursor(5, 1);
    run.console.writeText("Q1");
    run.console.placeCursor(6, 1);
    run.console.writeText("note");
    // No case ends with -1 or "unset" as its answer, so these start values show whether a variable
    // was written at all.
    float number = -1.0F;
    std::string text = "unset";
    Question question{5, 10, c.prompt, &number, c.rule, c.questionMark};
    // Replaces the pointer to number given just above, so a text question leaves number alone. The
    // field takes either a float or a string pointer, and its kind decides how the answer is read.
    if (c.textField) question.field = &text;
    run.terminal.type(c.keys);

    ask(run.console, question);

    // Shows that ask stopped at the right answer: had 250 been taken in the bound case, the three
    // keys of "99\r" would still be waiting.
    EXPECT_EQ(run.terminal.keysLeft(), 0U);
    EXPECT_EQ(trimmedRow(run.console, 5), c.row5);
    EXPECT_EQ(trimmedRow(run.console, 6), c.row6);
    EXPECT_EQ(trimmedRow(run.console, 7), "");
    if (c.textField) {
      EXPECT_EQ(text, c.text);
      EXPECT_EQ(number, -1.0F);
    } else {
      // An exact comparison is fine here, because the taken numbers are small whole numbers that a
      // float holds exactly.
      EXPECT_EQ(number, c.number);
      EXPECT_EQ(text, "unset");
    }
    const std::vector<Frame>& waits = run.terminal.framesAtWaits();
    for (const RowAtWait& check : c.whileAsking) {
      // Guards the index on the next line. A failure ends the whole test, not just this case, so
      // later cases are not run.
      ASSERT_LT(check.wait, waits.size());
      EXPECT_EQ(trimmedRow(waits[check.wait], check.row), check.text)
          << "wait " << check.wait << ", row " << check.row;
    }
    // The cursor where the line end after the taken answer put it.
    EXPECT_EQ(run.console.row(), 6);
    EXPECT_EQ(run.console.column(), 1);
  }
}

// --- an answer taken after the entry refused others ---

// The screen a question is asked on: a title frame on rows 1 to 3, "Q1" at column 1 of the
// question's row, and a note on each of the four rows below it.
void drawRedoScreen(Console& console, int questionRow) {
  // The title starts at column 38, which is what kTitleMiddle spells out: a border, 36 blanks,
  // then "Title".
  drawTitleFrame(console, "Title", 38);
  console.placeCursor(questionRow, 1);
  console.writeText("Q1");
  // The upper limit keeps the notes on the screen: a question on row 22 would want notes up to row
  // 26, but gets them on 23 to 25. Each note carries its row number, so a row that came back in
  // the wrong place is noticed.
  for (int row = questionRow + 1; row <= std::min(questionRow + 4, kRows); ++row) {
    console.placeCursor(row, 1);
    console.writeText("note " + std::to_string(row));
  }
}

// One question asked with two scripts. Both runs must end with the same screen, and the literal
// rows catch a fault that both runs would share.
struct RedoCase {
  const char* name;
  int row;  // of the question, at column 10
  bool textField;
  AnswerRule rule;
  bool questionMark;
  // The answers the entry itself refuses, such as "abc" or "a,b", followed by the ones that reach
  // the rule. An answer refused by the rule belongs in both scripts, as "-5" does.
  std::string withRefusals;
  std::string plain;  // the same taken answers, without the ones the entry refused
  std::vector<std::pair<int, std::string>> rows;  // literal rows once the answer is taken
  float number;
  std::string text;
};

// 78 line characters between two corners fill the 80 columns.
const std::string kTitleTop = "\u2554" + box::horizontal(78) + "\u2557";
const std::string kTitleMiddle =
    "\u2551" + std::string(36, ' ') + "Title" + std::string(37, ' ') + "\u2551";

// The first two kinds of refusal differ: "abc" and "1,000" cannot be read as one number, while
// 1e39 is a number beyond the largest float, about 3.4e38. In the bottom case, one refusal moves
// the prompt three rows down, as the test of the redo rows shows, so three refusals from row 22
// run past row 25 and scroll the title away.
const std::vector<RedoCase> kRedoCases = {
    {"a number refused twice: its redo rows over the notes are gone, the notes back",
     5,
     false,
     {},
     false,
     "abc\r1,000\r1000\r",
     "1000\r",
     {{5, row5("Amount: 1000")},
      {6, "note 6"},
      {7, "note 7"},
      {8, "note 8"},
      {9, "note 9"},
      {10, ""}},
     1000.0F,
     ""},
    {"a number refused with a message (Overflow)",
     5,
     false,
     {},
     false,
     "1e39\r7\r",
     "7\r",
     {{5, row5("Amount: 7")}, {6, "note 6"}, {7, "note 7"}, {8, "note 8"}},
     7.0F,
     ""},
    {"near the bottom: the redo rows scrolled the title frame away, and it is back",
     22,
     false,
     {},
     false,
     "x\ry\rz\r42\r",
     "42\r",
     {{1, kTitleTop},
      {2, kTitleMiddle},
      {22, placed({{1, "Q1"}, {10, "Amount: 42"}})},
      {23, "note 23"},
      {25, "note 25"}},
     42.0F,
     ""},
    {"with the question mark, the prompt and its \"? \" come back at the place",
     5,
     false,
     {},
     true,
     "1.2.3\r12\r",
     "12\r",
     {{5, row5("Amount? 12")}, {6, "note 6"}, {7, "note 7"}},
     12.0F,
     ""},
    {"a text refused for its comma",
     5,
     true,
     {},
     false,
     "a,b\rMats\r",
     "Mats\r",
     {{5, row5("Amount: Mats")}, {6, "note 6"}, {7, "note 7"}},
     -1.0F,
     "Mats"},
    {"a refusal by the entry, then one by the silent range: the range's answer is wiped too",
     5,
     false,
     {.inRange = isPositive},
     false,
     "abc\r-5\r3\r",
     "-5\r3\r",
     {{5, row5("Amount: 3")}, {6, "note 6"}, {7, "note 7"}},
     3.0F,
     ""},
    {"a refusal by the entry, then by a bound: the reason stands, then goes with the taken answer",
     5,
     false,
     {.bound = atMostHundred},
     false,
     "abc\r250\r99\r",
     "250\r99\r",
     {{5, row5("Amount: 99")}, {6, "note 6"}, {7, "note 7"}},
     99.0F,
     ""},
};

// The screen and the field after asking at `row` on the redo screen with `keys`.
struct Asked {
  Frame screen;
  // Start values that stay when the question writes to the other kind of field, which lets the
  // test check both after every case.
  float number = -1.0F;
  std::string text = "unset";
};
// Runs one script from start to end on its own console, so the two screens that are compared share
// nothing but the case. The question points into asked, which therefore has to exist before it.
Asked askOnRedoScreen(const RedoCase& c, const std::string& keys) {
  ScriptedRun run;
  // Set before drawing, so that the notes and the prompt both stand in these colours and a prompt
  // written again in others would be noticed.
  run.console.setColours(kYellowOnBlackBlackBorder);
  drawRedoScreen(run.console, c.row);
  Asked asked;
  Question question{
      c.row, 10, c.questionMark ? "Amount" : "Amount: ", &asked.number, c.rule, c.questionMark};
  if (c.textField) question.field = &asked.text;
  run.terminal.type(keys);
  ask(run.console, question);
  // An EXPECT and not an ASSERT, because ASSERT returns without a value and this function has one
  // to give back.
  EXPECT_EQ(run.terminal.keysLeft(), 0U);
  run.console.present();
  // The frame is stored by value, since the console it comes from ends with this function.
  asked.screen = run.console.frame();
  return asked;
}

TEST(FormWalker, AnAnswerTakenAfterRefusalsLeavesTheScreenAsAFirstAnswerWould) {
  for (const RedoCase& c : kRedoCases) {
    SCOPED_TRACE(c.name);
    const Asked shown = askOnRedoScreen(c, c.withRefusals);
    const Asked reference = askOnRedoScreen(c, c.plain);
    expectSameScreen(shown.screen, reference.screen);
    for (const auto& [row, text] : c.rows)
      EXPECT_EQ(trimmedRow(shown.screen, row), text) << "row " << row;
    // Checks the colours against literal numbers as well, because the comparison of the two runs
    // would not notice a title frame drawn wrongly in both.
    expectColours(shown.screen, 1, 1, 80, 14, 4);
    // Columns 10 to 17 are the eight characters of "Amount: " or, with the question mark, of
    // "Amount? ".
    expectColours(shown.screen, c.row, 10, 17, 14, 0);  // the prompt, written again at its place
    // Text cases list -1 as their number, which is the start value in Asked, so this line needs no
    // branch.
    EXPECT_EQ(shown.number, c.number);
    EXPECT_EQ(shown.text, c.textField ? c.text : "unset");
  }
}

// A text taken after a refusal stands as it is taken: typed in quotes, it shows without them.
// Once taken after a refusal, a text shows as it was typed, quotes and blanks and all: the row is
// the one the same answer taken at once gives.
TEST(FormWalker, ATextTakenAfterARefusalShowsAsItWasTypedAsWhenTakenAtOnce) {
  // Quotes let a comma through: the first two texts are taken, while the same name without quotes
  // is the answer refused in the second run below.
  for (const std::string typed : {"\"Smith, John\"", "  \"Smith, John\"  ", "Smith"}) {
    SCOPED_TRACE(typed);
    ScriptedRun atOnce;
    drawRedoScreen(atOnce.console, 5);
    std::string first;
    // The run without a refusal supplies both the expected value and the expected row for the run
    // after it.
    atOnce.terminal.type(typed + "\r");
    ask(atOnce.console, Question{5, 10, "Name: ", &first});

    ScriptedRun run;
    drawRedoScreen(run.console, 5);
    std::string name;
    run.terminal.type("Smith, John\r" + typed + "\r");
    ask(run.console, Question{5, 10, "Name: ", &name});
    EXPECT_EQ(name, first);
    // Compares the full row first; the next line then pins it to a literal, quotes included.
    EXPECT_EQ(rowText(run.console, 5), rowText(atOnce.console, 5));
    EXPECT_EQ(trimmedRow(run.console, 5), row5("Name: " + typed));
    EXPECT_EQ(trimmedRow(run.console, 6), "note 6");
    EXPECT_EQ(trimmedRow(run.console, 7), "note 7");
    EXPECT_EQ(trimmedRow(run.console, 8), "note 8");
  }
}

// While the question is asked again the redo path shows as the entry makes it.
TEST(FormWalker, WhileANumberIsAskedAgainTheRedoRowsStand) {
  ScriptedRun run;
  run.terminal.recordWaits();
  drawRedoScreen(run.console, 5);
  float amount = 0.0F;
  run.terminal.type("abc\r5\r");
  ask(run.console, Question{5, 10, "Amount: ", &amount});
  // The keys "abc\r" use waits 0 to 3, so wait 4 is the first of the second asking. The entry does
  // not wipe the refused text but goes on further down, which is why "abc" is still on row 5.
  const Frame& reasked = run.terminal.framesAtWaits().at(4);
  EXPECT_EQ(trimmedRow(reasked, 5), row5("Amount: abc"));
  EXPECT_EQ(trimmedRow(reasked, 6), "note 6");
  EXPECT_EQ(trimmedRow(reasked, 7), "Redo from start");
  // The entry repeats the prompt from column 1, not from the question's column 10. Its eight
  // characters put the cursor at column 9.
  EXPECT_EQ(trimmedRow(reasked, 8), "Amount:");
  EXPECT_EQ(reasked.cursorRow, 8);
  EXPECT_EQ(reasked.cursorColumn, 9);
  // Once the answer is taken it moves from row 8 back to the question's place, and the notes that
  // the redo rows covered return.
  EXPECT_EQ(trimmedRow(run.console, 5), row5("Amount: 5"));
  EXPECT_EQ(trimmedRow(run.console, 7), "note 7");
  EXPECT_EQ(trimmedRow(run.console, 8), "note 8");
  EXPECT_EQ(run.console.row(), 6);
  EXPECT_EQ(run.console.column(), 1);
}

std::string_view aLongReason(float value) {
  return value > 100.0F ? "The value must not be more than one hundred, whatever it may stand for"
                        : "";
}

TEST(FormWalker, AReasonLongerThanItsRowIsCutAtTheLastColumn) {
  ScriptedRun run;
  run.terminal.recordWaits();
  // Text on the next row makes a wrapped reason visible: the 19 characters that do not fit would
  // land on its first 19 columns.
  run.console.placeCursor(7, 1);
  run.console.writeText("the row below the reason");
  float amount = 0.0F;
  run.terminal.type("250\r7\r");

  ask(run.console, Question{5, 30, "Amount: ", &amount, {.bound = aLongReason}});

  // 70 characters from column 30: the 51 that fit, up to column 80.
  const Frame& reasked = run.terminal.framesAtWaits().at(4);
  EXPECT_EQ(trimmedRow(reasked, 6),
            placed({{30, "The value must not be more than one hundred, whatev"}}));
  EXPECT_EQ(trimmedRow(reasked, 7), "the row below the reason");
  EXPECT_EQ(trimmedRow(run.console, 6), "");
  EXPECT_EQ(trimmedRow(run.console, 7), "the row below the reason");
}

// Each block types one refused answer and nothing more, so the second asking finds no key and the
// script's exception ends ask. The field must still hold its start value, which means that a value
// is stored only after the rule has accepted it.
TEST(FormWalker, AnAnswerNotTakenLeavesTheFieldAsItWas) {
  {
    ScriptedRun run;
    float number = -1.0F;
    run.terminal.type("0\r");
    EXPECT_THROW(ask(run.console, Question{5, 10, "Amount: ", &number, {.inRange = isPositive}}),
                 ScriptExhausted);
    EXPECT_EQ(number, -1.0F);
  }
  {
    ScriptedRun run;
    float number = -1.0F;
    run.terminal.type("250\r");
    EXPECT_THROW(ask(run.console, Question{5, 10, "Amount: ", &number, {.bound = atMostHundred}}),
                 ScriptExhausted);
    EXPECT_EQ(number, -1.0F);
  }
  {
    ScriptedRun run;
    std::string text = "old";
    run.terminal.type("x\r");
    EXPECT_THROW(ask(run.console, Question{5, 10, "Choice: ", &text, {.exactAnswers = kChoices}}),
                 ScriptExhausted);
    EXPECT_EQ(text, "old");
  }
}

// The reason's row would be 26, below the screen. The refusal at wait 4 therefore shows only the
// emptied question, and the text on row 24 proves that the reason was not put above it instead.
TEST(FormWalker, AQuestionOnTheLastRowShowsNoReasonAndWipesOnlyItsOwnRow) {
  ScriptedRun run;
  run.terminal.recordWaits();
  run.console.setTextWindow(1, 24);  // the line end after an answer on row 25 does not scroll
  run.console.placeCursor(24, 1);
  run.console.writeText("status");
  float years = 0.0F;
  run.terminal.type("250\r5\r");

  ask(run.console, Question{25, 1, "Years: ", &years, {.bound = atMostHundred}});

  EXPECT_EQ(years, 5.0F);
  EXPECT_EQ(trimmedRow(run.console, 25), "Years: 5");
  EXPECT_EQ(trimmedRow(run.console, 24), "status");
  const Frame& reasked = run.terminal.framesAtWaits().at(4);
  EXPECT_EQ(trimmedRow(reasked, 25), "Years:");
  EXPECT_EQ(trimmedRow(reasked, 24), "status");
}

TEST(FormWalker, AskOnScreenDrawsTheScreenAfterTheClearingBeforeEveryAsking) {
  ScriptedRun run;
  run.terminal.recordWaits();
  int drawn = 0;
  float selection = 0.0F;
  run.terminal.type("7\r2\r");

  // The drawing function runs after the clearing and before the question is written. The script
  // holds one refused and one taken answer, so it has to run twice.
  askOnScreen(
      run.console,
      Question{5, 10, "Select: ", &selection, {.inRange = isMenuEntry, .clearsScreen = true}}, [&] {
        ++drawn;
        run.console.placeCursor(3, 12);
        run.console.writeText("1- First");
      });

  EXPECT_EQ(drawn, 2);
  EXPECT_EQ(selection, 2.0F);
  EXPECT_EQ(trimmedRow(run.console, 3), placed({{12, "1- First"}}));
  EXPECT_EQ(trimmedRow(run.console, 5), placed({{10, "Select: 2"}}));  // the 7 was cleared away
  const Frame& reasked = run.terminal.framesAtWaits().at(2);
  EXPECT_EQ(trimmedRow(reasked, 3), placed({{12, "1- First"}}));
  EXPECT_EQ(trimmedRow(reasked, 5), placed({{10, "Select:"}}));
}

TEST(FormWalker, AskOnScreenShowsTheReasonOverWhatTheScreenDrew) {
  ScriptedRun run;
  run.terminal.recordWaits();
  float amount = 0.0F;
  run.terminal.type("250\r7\r");

  askOnScreen(run.console,
              Question{5, 10, "Amount: ", &amount, {.bound = atMostHundred, .clearsScreen = true}},
              [&] {
                run.console.placeCursor(6, 1);
                run.console.writeText("a line under the question drawn by the screen");
              });

  const Frame& reasked = run.terminal.framesAtWaits().at(4);
  // "a line un" fills columns 1 to 9 and the reason starts at 10. The rest of the drawn line is
  // wiped first, as otherwise it would show after the reason.
  EXPECT_EQ(trimmedRow(reasked, 6), "a line unAt most 100");
  // Taking the answer wipes the reason but does not bring back the text that stood under it.
  EXPECT_EQ(trimmedRow(run.console, 6), "a line un");
  EXPECT_EQ(amount, 7.0F);
}

TEST(FormWalker, AskQuestionsAsksATableInOrder) {
  ScriptedRun run;
  float amount = 0.0F;
  std::string name;
  const Question questions[] = {
      {3, 5, "Name: ", &name},
      {5, 5, "Amount: $", &amount, {.bound = atMostHundred}},
  };
  // The order of the script proves the order of asking: "Ann Moss" would be refused if the amount
  // came first.
  run.terminal.type("Ann Moss\r12.5\r");

  askQuestions(run.console, questions);

  EXPECT_EQ(name, "Ann Moss");
  EXPECT_EQ(amount, 12.5F);
  EXPECT_EQ(trimmedRow(run.console, 3), placed({{5, "Name: Ann Moss"}}));
  EXPECT_EQ(trimmedRow(run.console, 5), placed({{5, "Amount: $12.5"}}));
  EXPECT_EQ(run.terminal.keysLeft(), 0U);
}

// The rule is still applied and the answer still shown when there is nowhere to store it. The null
// pointer is cast to a float pointer so that the question stays one for a number.
TEST(FormWalker, AQuestionWithoutAFieldKeepsNothing) {
  ScriptedRun run;
  run.terminal.type("5\r");
  ask(run.console,
      Question{5, 10, "Press 5: ", static_cast<float*>(nullptr), {.inRange = isPositive}});
  EXPECT_EQ(trimmedRow(run.console, 5), placed({{10, "Press 5: 5"}}));
}

TEST(FormWalker, WipeRowBlanksFromTheColumnInTheCurrentColours) {
  ScriptedRun run;
  run.console.placeCursor(7, 1);
  run.console.writeText(std::string(80, 'x'));
  // Changed only after the row was filled, so the colour of each cell tells whether it was wiped.
  run.console.setColours(colour::kLightGrey, colour::kBlue);

  // Blanks columns 75 to 80, six cells, and leaves the 74 before them with their text and black
  // background.
  wipeRow(run.console, 7, 75);
  EXPECT_EQ(trimmedRow(run.console, 7), std::string(74, 'x'));
  EXPECT_EQ(run.console.cell(7, 75).background, colour::kBlue);
  EXPECT_EQ(run.console.cell(7, 80).background, colour::kBlue);
  EXPECT_EQ(run.console.cell(7, 74).background, colour::kBlack);

  // A column below 1 counts as 1.
  wipeRow(run.console, 7, -4);
  EXPECT_EQ(trimmedRow(run.console, 7), "");

  // A row off the screen is left alone.
  run.console.placeCursor(25, 1);
  run.console.writeText("last row");
  wipeRow(run.console, 26, 1);
  wipeRow(run.console, 0, 1);
  EXPECT_EQ(trimmedRow(run.console, 25), "last row");
}

}  // namespace
}  // namespace console
