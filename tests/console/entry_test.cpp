// The line editor, the prompted entry with its redo path, and the key answers.
#include "console/entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/internal/tty/line_editor.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/text_question.h"

using namespace test_support;

namespace console {
namespace {

// --- the line editor and the prompted entry ---

class EntryTest : public ::testing::Test {
 protected:
  // Both column bounds are inclusive, so cols(5, 1, 14) gives 14 characters.
  std::string cols(int r, int from, int to) const { return rowText(console, r, from, to); }
  // Types `keys` (the last of them must end the answer) at a question on row 5.
  std::string answer(std::string_view typed, std::string_view question = "Q: ") {
    // The keys are queued before the call because askText reads its answer from the script while
    // it runs.
    terminal.type(typed);
    console.placeCursor(5, 1);
    return askText(console, question);
  }

  ScriptedTerminal terminal;
  // Built on the terminal above it, so it must stay declared after it: members are initialised in
  // declaration order.
  Console console{terminal};
};

struct EditCase {
  const char* name;
  std::vector<Key> keys;  // ENTER is added
  std::string answer;
  // Bells rung by this case alone, counted as a difference because the terminal is shared by the
  // whole table.
  int bells;
};

TEST_F(EntryTest, LineEditorKeys) {
  using namespace keys;
  // Two cases traced. "Insert ends with a move": HOME and INSERT put X before "ab", RIGHT steps
  // over a and leaves insert mode, so Y overwrites b and gives "XaY". "Insert survives backspace":
  // the cursor is on b when BACKSPACE takes a away, and X and Y still go in before "bc". Backspace
  // at the first position has nothing to its left and deletes the character under the cursor
  // instead.
  const EditCase cases[] = {
      {"overwrite", {"a", "b", "c", kLeft, kLeft, "X"}, "aXc", 0},
      {"insert", {"a", "b", "c", kLeft, kLeft, kInsert, "X", "Y"}, "aXYbc", 0},
      {"insert ends with a move", {"a", "b", kHome, kInsert, "X", kRight, "Y"}, "XaY", 0},
      {"insert survives backspace",
       {"a", "b", "c", kHome, kRight, kInsert, kBackspace, "X", "Y"},
       "XYbc",
       0},
      {"backspace deletes left", {"a", "b", "c", kBackspace}, "ab", 0},
      {"backspace at the first position", {"a", "b", "c", kHome, kBackspace}, "bc", 0},
      {"delete under the cursor", {"a", "b", "c", kHome, kDelete}, "bc", 0},
      {"right at the end appends a blank", {"a", kRight, kRight, "b"}, "a  b", 0},
      {"home and end", {"b", "c", kHome, kInsert, "a", kEnd, "d"}, "abcd", 0},
      {"ctrl+left to the previous word",
       {"o", "n", "e", " ", "t", "w", "o", kCtrlLeft, "T"},
       "one Two",
       0},
      {"ctrl+left over punctuation",
       {"a", "b", ".", ".", "c", kCtrlLeft, kCtrlLeft, "X"},
       "Xb..c",
       0},
      {"ctrl+right to the next word",
       {"o", "n", "e", " ", "t", "w", "o", kHome, kCtrlRight, "T"},
       "one Two",
       0},
      {"ctrl+right past the last word", {"a", "b", kHome, kCtrlRight, "c"}, "abc", 0},
      {"ctrl+end deletes to the end", {"a", "b", "c", "d", kLeft, kLeft, kCtrlEnd, "x"}, "abx", 0},
      {"escape erases the line", {"a", "b", kEscape, "c"}, "c", 0},
      {"tab to the next multiple of 8", {"a", "b", kTab, "c"}, "ab      c", 0},
      {"tab from a multiple of 8", {kTab, "c"}, "        c", 0},
      {"other control keys beep",
       {"a", "\x01", kUp, kDown, kCtrlHome, kUnknown, function(1), "b"},
       "ab",
       6},
      {"enter anywhere takes the whole line", {"a", "b", "c", kHome}, "abc", 0},
      {"wide and combining characters beep",
       {"a", "\xe4\xb8\xad", "\xcc\x81", "\xc3\xa9"},
       "a\xc3\xa9",
       2},
  };
  for (const EditCase& c : cases) {
    for (const Key& k : c.keys) terminal.press(k);
    terminal.press(kEnter);
    const int bellsBefore = terminal.bells();
    // editLine edits from wherever the cursor stands, so each case is put back at the same place.
    console.placeCursor(5, 1);
    EXPECT_EQ(internal::editLine(console), c.answer) << c.name;
    EXPECT_EQ(terminal.bells() - bellsBefore, c.bells) << c.name;
    // An empty queue shows that ENTER, the last key, ended the edit and that no earlier key did.
    EXPECT_EQ(terminal.keysLeft(), 0U) << c.name;
    // An answer overwrites only its own columns, so without this a longer answer would stay
    // visible beside the next one.
    console.clearScreen();
  }
}

TEST_F(EntryTest, TheAnswerIsShownWhereItIsTypedAndDeletedCharactersAreBlanked) {
  console.placeCursor(5, 1);
  console.writeText("Name: ");
  terminal.type("abcdef");
  terminal.press(keys::kHome);
  terminal.press(keys::kDelete);
  terminal.press(keys::kDelete);
  terminal.press(keys::kEnter);
  EXPECT_EQ(internal::editLine(console), "cdef");
  // "Name: " fills columns 1 to 6 and the answer started in 7 to 12. Deleting a and b pulls "cdef"
  // left into 7 to 10, and columns 11 and 12 must be blanked.
  EXPECT_EQ(cols(5, 1, 14), "Name: cdef    ");
  EXPECT_EQ(console.row(), 5);
  // ENTER was pressed with the cursor on column 7, yet it ends up just after the last character.
  // The row is still 5: editLine makes no line end of its own, while askText does.
  EXPECT_EQ(console.column(), 11);
}

TEST_F(EntryTest, LeftoverCharactersStayVisibleButAreNotPartOfTheAnswer) {
  console.placeCursor(5, 1);
  console.writeText("Q: 123456");
  // The question is written again over its old text and 9 replaces the 1. The "23456" behind it
  // was on the screen but never typed, so it is not returned.
  EXPECT_EQ(answer("9\r"), "9");
  EXPECT_EQ(cols(5, 1, 9), "Q: 923456");
  EXPECT_EQ(console.row(), 6);
}

TEST_F(EntryTest, The256thCharacterBeepsAndIsNotTaken) {
  const std::string long255(255, 'x');
  // The limit of 255 characters lets the x's in; y and z then beep once each and are dropped.
  EXPECT_EQ(answer(long255 + "yz\r"), long255);
  EXPECT_EQ(terminal.bells(), 2);
  // The answer ran over four rows from column 4 of row 5; the line end follows its last row.
  EXPECT_EQ(cols(8, 1, 18), std::string(18, 'x'));
  // Row 5 holds 77 characters from column 4, rows 6 and 7 hold 80 each, and the remaining 18 stand
  // on row 8.
  EXPECT_EQ(console.row(), 9);
}

TEST_F(EntryTest, InsertAt255CharactersBeepsButOverwriteStillWorks) {
  terminal.type(std::string(255, 'x'));
  terminal.press(keys::kHome);
  terminal.type("A");
  terminal.press(keys::kInsert);
  terminal.type("B");
  terminal.press(keys::kEnter);
  console.placeCursor(5, 1);
  // At the full 255 characters, A replaces the first x and the length does not grow, so it is
  // accepted. B would have been the 256th character in insert mode, so it gives the single bell.
  EXPECT_EQ(internal::editLine(console), "A" + std::string(254, 'x'));
  EXPECT_EQ(terminal.bells(), 1);
}

TEST_F(EntryTest, AnAnswerNeverRunsOffTheScreenOfAOneRowWindow) {
  console.setTextWindow(25, 25);
  console.placeCursor(25, 70);
  terminal.type(std::string(20, 'q') + "\r");
  EXPECT_EQ(internal::editLine(console),
            std::string(10, 'q'));  // columns 70 to 79, the cursor on 80
  // Of the 20 typed characters ten fit and the other ten beep, because column 80 is kept for the
  // cursor.
  EXPECT_EQ(terminal.bells(), 10);
  EXPECT_EQ(cols(25, 68, 80), "  qqqqqqqqqq ");
}

TEST_F(EntryTest, AnAnswerAtTheBottomScrollsTheScreen) {
  console.placeCursor(24, 1);
  console.writeText("top line");
  console.placeCursor(25, 70);
  terminal.type("0123456789ABCDE\r");
  EXPECT_EQ(internal::editLine(console), "0123456789ABCDE");
  // Eleven characters fit in columns 70 to 80 of the last row. The twelfth needs a new row, so
  // everything moves up by one and this text goes from row 24 to 23.
  EXPECT_EQ(cols(23, 1, 8), "top line");
  EXPECT_EQ(cols(24, 70, 80), "0123456789A");
  EXPECT_EQ(cols(25, 1, 4), "BCDE");
}

TEST_F(EntryTest, AnAnswerEndingInColumn80GetsNoEmptyRowAfterIt) {
  console.placeCursor(5, 1);
  terminal.type(std::string(77, 'a') + "\r");
  EXPECT_EQ(askText(console, "Q: "), std::string(77, 'a'));
  // The question's 3 columns and 77 characters fill row 5 exactly. The line end must not add a
  // second row, which would leave the cursor on row 7.
  EXPECT_EQ(console.row(), 6);
  EXPECT_EQ(console.column(), 1);
}

TEST_F(EntryTest, QuestionMarkOption) {
  console.placeCursor(12, 34);
  terminal.type("c\r");
  // With the third argument true, "? " is written after the question: 12 + 2 + 1 characters fill
  // columns 34 to 48.
  EXPECT_EQ(askText(console, "Enter choice", true), "c");
  EXPECT_EQ(cols(12, 34, 48), "Enter choice? c");
}

TEST_F(EntryTest, RedoFromStartTwoRowsBelowAndTheQuestionAgainFromColumn1) {
  console.placeCursor(5, 20);
  terminal.type("1,000\r1 000\r");
  // The comma makes "1,000" unacceptable, while the blank in "1 000" is passed over and the value
  // is 1000. The first question began in column 20, but the repeated one begins in column 1.
  EXPECT_EQ(askNumber(console, "Amount: $"), 1000.0F);
  EXPECT_EQ(cols(5, 20, 34), "Amount: $1,000 ");
  EXPECT_EQ(cols(6, 1, 5), "     ");
  EXPECT_EQ(cols(7, 1, 16), "Redo from start ");
  EXPECT_EQ(cols(8, 1, 15), "Amount: $1 000 ");
  EXPECT_EQ(console.row(), 9);
}

TEST_F(EntryTest, OverflowAndTypeMismatchStandOnTheirOwnRow) {
  console.placeCursor(5, 1);
  // 1e39 is beyond the largest float, about 3.4e38, and is refused as an overflow. "12.5%" is
  // refused as a type mismatch, while "12%" is taken as 12. Each error's own row pushes the redo
  // message and the question one row further down than a plain redo does.
  terminal.type("1e39\r12.5%\r12%\r");
  EXPECT_EQ(askNumber(console, "Rate: "), 12.0F);
  EXPECT_EQ(cols(7, 1, 9), "Overflow ");
  EXPECT_EQ(cols(8, 1, 15), "Redo from start");
  EXPECT_EQ(cols(9, 1, 11), "Rate: 12.5%");
  EXPECT_EQ(cols(11, 1, 13), "Type mismatch");
  EXPECT_EQ(cols(12, 1, 15), "Redo from start");
  EXPECT_EQ(cols(13, 1, 9), "Rate: 12%");
}

TEST_F(EntryTest, TheRedoRowsScrollAtTheBottom) {
  console.placeCursor(24, 1);
  terminal.type("x\r5\r");
  EXPECT_EQ(askNumber(console, "N: "), 5.0F);
  // The redo message belongs two rows below row 24 and the question three below. With the line end
  // after the second answer the screen scrolls three times, so the first question ends on row 21
  // and the cursor on row 25.
  EXPECT_EQ(cols(21, 1, 4), "N: x");
  EXPECT_EQ(cols(23, 1, 15), "Redo from start");
  EXPECT_EQ(cols(24, 1, 4), "N: 5");
  EXPECT_EQ(console.row(), 25);
}

TEST_F(EntryTest, AnEmptyNumberAnswerIsZero) {
  console.placeCursor(5, 1);
  terminal.type("\r");
  // ENTER alone is accepted at once; the script holds no second answer that a redo could read.
  EXPECT_EQ(askNumber(console, "N: "), 0.0F);
}

TEST_F(EntryTest, CtrlCInAnAnswerEndsTheProgramWithBreak) {
  console.placeCursor(5, 1);
  // The literal is split because a hex escape takes in every hex digit after it: "\x0334" would be
  // read as one escape, not as Ctrl+C followed by 34.
  terminal.type(
      "12\x03"
      "34\r");
  try {
    askNumber(console, "N: ");
    ADD_FAILURE() << "no break";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.farewell, "*Break*");
  }
  // The "34" and ENTER typed after Ctrl+C are gone too, so nothing is left over for a later read.
  EXPECT_EQ(terminal.keysLeft(), 0U);
}

TEST_F(EntryTest, AwaitKeyIgnoresEveryOtherKey) {
  terminal.type("x\r");
  terminal.press(keys::kLeft);
  terminal.type("S");
  // x, ENTER and LEFT are consumed and passed over; the first key found in the list is returned.
  EXPECT_EQ(awaitKey(console, {"S", "s", "P", "p"}), "S");
  EXPECT_EQ(terminal.keysLeft(), 0U);
}

TEST_F(EntryTest, PauseForEnterDrawsItsBoxAndRestoresTheColours) {
  struct Case {
    std::optional<Colours> after;
    int foreground, background, border;
  };
  // The three cases give full colours, colours without a border, and none. A missing border keeps
  // the 4 set below, and with no colours at all the box's own 14 on 4 stays in force.
  for (const Case& c :
       {Case{Colours{14, 0, 0}, 14, 0, 0}, Case{Colours{14, 0, std::nullopt}, 14, 0, 4},
        Case{std::nullopt, 14, 4, 4}}) {
    // Set anew each time round, because the pause before it has changed the colours.
    console.setColours(7, 1, 4);
    // The letter and ESC must be ignored; only ENTER ends the pause.
    terminal.type("a\x1b\r");
    pauseForEnter(console, c.after);
    EXPECT_EQ(terminal.keysLeft(), 0U);
    EXPECT_EQ(rowText(console, 21).substr(0, 27), std::string(27, ' '));  // columns 1..27 untouched
    EXPECT_EQ(console.cell(21, 29).ch, U' ');
    EXPECT_EQ(cols(21, 29, 53), " Press ENTER to continue ");
    EXPECT_EQ(console.cell(21, 28).ch, U'\u2551');
    EXPECT_EQ(console.cell(21, 54).ch, U'\u2551');
    EXPECT_EQ(console.cell(20, 28).ch, U'\u2554');
    EXPECT_EQ(console.cell(22, 54).ch, U'\u255d');
    EXPECT_EQ(console.cell(21, 40).background, 4);
    EXPECT_EQ(console.foreground(), c.foreground);
    EXPECT_EQ(console.background(), c.background);
    EXPECT_EQ(console.border(), c.border);
  }
}

// --- typed key answers ---

TEST(TypedKeyAnswers, YesIsAnUpperOrLowerY) {
  EXPECT_TRUE(isYes("Y"));
  EXPECT_TRUE(isYes("y"));
  for (std::string_view other : {"N", "n", "", "Yes", " y", "\r"})
    EXPECT_FALSE(isYes(other)) << other;
}

TEST(TypedKeyAnswers, TheOutputChoiceOfAKey) {
  EXPECT_EQ(outputChoiceOf("P"), OutputChoice::Printer);
  EXPECT_EQ(outputChoiceOf("p"), OutputChoice::Printer);
  // The whole string has to match: "PP" does not count as P, and whatever is not P or p means the
  // screen, the empty string included.
  for (std::string_view other : {"S", "s", "", "x", "PP"})
    EXPECT_EQ(outputChoiceOf(other), OutputChoice::Screen) << other;
}

struct AwaitedKeys {
  std::vector<Key> keys;  // the last one decides
  bool yes;
};

TEST(TypedKeyAnswers, AwaitYesNoIgnoresEveryOtherKey) {
  const AwaitedKeys cases[] = {
      {{"x", keys::kEnter, keys::kEscape, "Y"}, true},
      {{keys::kLeft, "y"}, true},
      {{"j", "N"}, false},
      {{"n"}, false},
  };
  for (const AwaitedKeys& c : cases) {
    // A terminal and console of its own for each case, so that unread keys cannot reach the next
    // one.
    ScriptedTerminal terminal;
    Console console(terminal);
    for (const Key& key : c.keys) terminal.press(key);
    // The deciding key labels the failure message.
    EXPECT_EQ(awaitYesNo(console), c.yes) << c.keys.back();
    EXPECT_EQ(terminal.keysLeft(), 0U);
  }
}

TEST(TypedKeyAnswers, TheFirstKeyDecidesYesOrNo) {
  const AwaitedKeys cases[] = {
      {{"Y"}, true}, {{"y"}, true}, {{"N"}, false}, {{keys::kEnter}, false}, {{"x"}, false}};
  for (const AwaitedKeys& c : cases) {
    ScriptedTerminal terminal;
    Console console(terminal);
    for (const Key& key : c.keys) terminal.press(key);
    terminal.type("y");  // never read: the first key has decided
    // Unlike awaitYesNo, no key is skipped here: ENTER or x already means no, even with a y
    // waiting behind it.
    EXPECT_EQ(firstKeyIsYes(console), c.yes) << c.keys.back();
    EXPECT_EQ(terminal.keysLeft(), 1U);
  }
}

}  // namespace
}  // namespace console
