// The built programs in a locale that is not UTF-8 and on a terminal whose entry lacks what xterm
// has, read back through libvterm: the boxes in line characters with no byte above 127 on the
// line, a Latin-1 answer echoed in one cell and saved byte for byte, and on the Linux console's
// entry nothing it does not promise and no colour left bold.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/short_deal.h"
#include "tests/pty/pty_session.h"
#include "tests/support/case_printing.h"

using namespace test_support;

#ifndef SUITE_BIN_DIR
#error "SUITE_BIN_DIR names the folder of the built programs"
#endif

namespace e2e {
namespace {

using test_support::PrintTo;

const std::string kBin = SUITE_BIN_DIR;

pty::Launch launchIn(const std::string& program, const std::string& term, const std::string& locale,
                     bool utf8) {
  return pty::Launch{.path = kBin + "/" + program,
                     .args = {},
                     .rows = 25,
                     .columns = 80,
                     .term = term,
                     .utf8 = utf8,
                     .directory = {},
                     .environment = environmentFor(locale)};
}

// The first byte above 127 in `bytes` and its place, or "" when there is none.
std::string firstHighByte(const std::string& bytes) {
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (static_cast<unsigned char>(bytes[at]) > 127) return "byte " + std::to_string(at);
  }
  return "";
}

// The first byte above 127 in `bytes` other than `allowed`, or "" when there is none.
std::string firstHighByteOtherThan(const std::string& bytes, char allowed) {
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (static_cast<unsigned char>(bytes[at]) > 127 && bytes[at] != allowed)
      return "byte " + std::to_string(at);
  }
  return "";
}

// The SGR parameters in `bytes` from 90 to 107 (the bright colours of 16-colour terminals).
std::vector<int> brightColourParameters(const std::string& bytes) {
  std::vector<int> found;
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
       at = bytes.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';'))
      ++end;
    if (end == bytes.size() || bytes[end] != 'm') continue;
    int number = 0;
    for (std::size_t i = at + 2; i <= end; ++i) {
      if (i < end && bytes[i] != ';') {
        number = number * 10 + (bytes[i] - '0');
        continue;
      }
      if (number >= 90 && number <= 107) found.push_back(number);
      number = 0;
    }
  }
  return found;
}

// A box of line characters from (top, left) to (bottom, right), as the terminal shows it.
void expectLineBox(const PtySession& session, int top, int left, int bottom, int right) {
  EXPECT_EQ(session.cell(top, left).text, "\u250c") << top << "," << left;
  EXPECT_EQ(session.cell(top, right).text, "\u2510") << top << "," << right;
  EXPECT_EQ(session.cell(bottom, left).text, "\u2514") << bottom << "," << left;
  EXPECT_EQ(session.cell(bottom, right).text, "\u2518") << bottom << "," << right;
  for (int column = left + 1; column < right; ++column) {
    EXPECT_EQ(session.cell(top, column).text, "\u2500") << top << "," << column;
    EXPECT_EQ(session.cell(bottom, column).text, "\u2500") << bottom << "," << column;
  }
  for (int row = top + 1; row < bottom; ++row) {
    EXPECT_EQ(session.cell(row, left).text, "\u2502") << row << "," << left;
    EXPECT_EQ(session.cell(row, right).text, "\u2502") << row << "," << right;
  }
}

struct LocaleCase {
  const char* name;
  const char* term;
  bool colours;  // vt100 has none: its cells show the terminal's own (-1)
};

// A palette colour as the case's terminal shows it.
int shown(const LocaleCase& c, int colour) { return c.colours ? colour : -1; }

class InTheCLocale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(InTheCLocale, TavrikDrawsItsBannerBoxInLineCharactersWithSevenBitBytes) {
  ScratchDirectory directory;
  PtySession tavrik(launchIn("tavrik", GetParam().term, "C", false));
  ASSERT_TRUE(tavrik.waitForTextAt(22, 27, "Press SpaceBar to continue")) << tavrik.screenText();
  EXPECT_EQ(firstHighByte(tavrik.output()), "");
  expectLineBox(tavrik, 5, 12, 19, 67);
  expectCell(tavrik, 5, 12, "\u250c", shown(GetParam(), 14), shown(GetParam(), 4));
  EXPECT_EQ(tavrik.rowText(11), std::string(11, ' ') + "\u2502" + std::string(19, ' ') +
                                    "  LOAN ANALYSIS " + std::string(19, ' ') + "\u2502");
  tavrik.send(" ");
  ASSERT_TRUE(tavrik.waitForTextAt(8, 20, "Total Amount of your loan: $")) << tavrik.screenText();
  expectCell(tavrik, 8, 20, "T", shown(GetParam(), 7), shown(GetParam(), 1));
  tavrik.signal(SIGTERM);
  ASSERT_TRUE(tavrik.waitExit().has_value());
  EXPECT_EQ(firstHighByte(tavrik.output()), "");
}

TEST_P(InTheCLocale, KelbritDrawsItsTitleFrameInLineCharacters) {
  ScratchDirectory directory;
  PtySession kelbrit(launchIn("kelbrit", GetParam().term, "C", false));
  ASSERT_TRUE(kelbrit.waitForTextAt(22, 27, "Press SpaceBar to continue")) << kelbrit.screenText();
  expectLineBox(kelbrit, 5, 12, 19, 67);
  kelbrit.send(" ");
  ASSERT_TRUE(kelbrit.waitForTextAt(5, 28, "Model year: ")) << kelbrit.screenText();
  expectLineBox(kelbrit, 1, 1, 3, 80);
  expectCell(kelbrit, 1, 80, "\u2510", shown(GetParam(), 14), shown(GetParam(), 4));
  EXPECT_EQ(kelbrit.rowText(2), "\u2502" + std::string(28, ' ') + "Vehicle Description" +
                                    std::string(31, ' ') + "\u2502");
  EXPECT_EQ(firstHighByte(kelbrit.output()), "");
  kelbrit.signal(SIGTERM);
  ASSERT_TRUE(kelbrit.waitExit().has_value());
  if (std::string(GetParam().term) == "vt100") {
    // vt100 has no alternate screen and cannot hide its cursor: neither is asked of it.
    EXPECT_EQ(kelbrit.output().find("\x1b[?1049"), std::string::npos);
    EXPECT_EQ(kelbrit.output().find("\x1b[?25"), std::string::npos);
    EXPECT_TRUE(kelbrit.cursorVisible());
  } else {
    expectTerminalGivenBack(kelbrit);
  }
}

const LocaleCase kLocales[] = {
    {"xterm", "xterm-256color", true},
    {"vt100", "vt100", false},
};
INSTANTIATE_TEST_SUITE_P(Terminals, InTheCLocale, ::testing::ValuesIn(kLocales),
                         [](const auto& instance) { return std::string(instance.param.name); });

std::string fileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(InTheCLocale, ALatinOneAnswerIsEchoedInOneCellAndSavedByteForByte) {
  ScratchDirectory directory;
  PtySession sorvane(launchIn("sorvane", "xterm-256color", "C", false));
  ASSERT_TRUE(sorvane.waitForTextAt(22, 27, "Press SpaceBar to continue")) << sorvane.screenText();
  sorvane.send(" ");
  ASSERT_TRUE(sorvane.waitForTextAt(15, 32, "Enter selection:")) << sorvane.screenText();
  answer(sorvane, "1", 5, 20, "Today's Date (MM/DD/YY): ");
  answer(sorvane, "12/21/26", 7, 20, "Stock Number: ");
  answer(sorvane, "ST-100", 9, 20, "Customer Source: ");
  answer(sorvane, "Walk-in", 11, 20, "Control Number: ");
  answer(sorvane, "C-7", 13, 20, "Order Date (MM/DD/YY): ");
  answer(sorvane, "12/20/26", 15, 20, "Delivery Date (MM/DD/YY): ");
  answer(sorvane, "12/28/26", 17, 20, "Salesman's Name: ");
  // "José Ruiz" in Latin-1: the é is the one byte 0xE9, echoed as that byte in one cell.
  for (char key : std::string("Jos\xe9 Ruiz")) sorvane.send(std::string(1, key));
  ASSERT_TRUE(sorvane.waitForTextAt(17, 42, "Ruiz")) << sorvane.screenText();
  EXPECT_EQ(sorvane.rowText(17), std::string(19, ' ') + "Salesman's Name: Jos\u00e9 Ruiz");
  EXPECT_EQ(sorvane.cell(17, 40).text, "\u00e9");
  EXPECT_NE(sorvane.output().find("Jos\xe9 Ruiz"), std::string::npos);
  answer(sorvane, "", 6, 16, "Purchaser's name: ");
  answer(sorvane, "Bob Buyer", 8, 16, "Street address: ");
  for (int i = 0; i < 6; ++i) sorvane.send("\r");
  ASSERT_TRUE(sorvane.waitForTextAt(5, 28, "Model year: ")) << sorvane.screenText();
  typeShortDeal(sorvane, "Press ENTER for Analysis Menu");
  sorvane.send("\r");
  ASSERT_TRUE(sorvane.waitForTextAt(16, 32, "Enter selection:")) << sorvane.screenText();
  answer(sorvane, "2", 12, 25, "Enter File Name: ");
  std::filesystem::create_directory(directory.path() / "deals");
  answer(sorvane, "DEAL01", 12, 7, "Enter Drive & Path for Data File: ");
  answer(sorvane, "deals/", 16, 32, "Enter selection:");
  const std::string start =
      "\"12/21/26\",\"ST-100\",\"Walk-in\",\"C-7\",\"12/20/26\",\"12/28/26\"\r\n"
      "\"Jos\xe9 Ruiz\",\"Bob Buyer\",\"\",\"\",\"\",\"\"\r\n"
      "\"\",\"\",2024,\"Kelvo\",\"Sedan GL\",\"4-door\",\"Blue\"\r\n";
  EXPECT_EQ(fileText(directory.path() / "deals" / "DEAL01").substr(0, start.size()), start);
  // The typed byte is the only one above 127 that reached the terminal.
  EXPECT_EQ(firstHighByteOtherThan(sorvane.output(), '\xe9'), "");
  for (char key : std::string("4\r")) sorvane.send(std::string(1, key));
  ASSERT_TRUE(sorvane.waitExit().has_value());
  expectTerminalGivenBack(sorvane);
}

// en_US.ISO-8859-1 built from the system's locale sources into `folder`, for LOCPATH, so the
// test needs no locale installed; the reason when it cannot be built.
std::optional<std::string> buildLatinOneLocale(const std::filesystem::path& folder) {
  const std::string localedef = "/usr/bin/localedef";
  if (::access(localedef.c_str(), X_OK) != 0) return localedef + " is not installed";
  if (!std::filesystem::exists("/usr/share/i18n/locales/en_US"))
    return "the locale sources (package locales) are not installed";
  const pty::DetachedRun run = runWithoutTerminal(
      localedef, {"-i", "en_US", "-f", "ISO-8859-1", (folder / "en_US.ISO-8859-1").string()},
      20000);
  if (!run.status || !WIFEXITED(*run.status) || WEXITSTATUS(*run.status) != 0)
    return "localedef could not build en_US.ISO-8859-1: " + run.err;
  return std::nullopt;
}

// The names in `folder`, as bytes.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(InALatinOneLocale, AFileNameIsKeptAsTypedRetrievedByItAndListedInTheLocalesSet) {
  ScratchDirectory directory;
  ScratchDirectory locales;
  if (std::optional<std::string> why = buildLatinOneLocale(locales.path())) GTEST_SKIP() << *why;
  const std::vector<std::string> latinOne =
      environmentFor("en_US.ISO-8859-1", {"LOCPATH=" + locales.path().string()});
  std::filesystem::create_directory(directory.path() / "deals");
  const std::string typedName =
      "D\xc9"
      "AL";  // «DÉAL» in Latin-1: 44 C9 41 4C

  pty::Launch launch = launchIn("sorvane", "xterm-256color", "en_US.ISO-8859-1", false);
  launch.environment = latinOne;
  launch.directory = directory.path().string();
  {
    PtySession sorvane(launch);
    enterShortDealInSorvane(sorvane);
    answer(sorvane, "2", 12, 25, "Enter File Name: ");
    answer(sorvane, typedName, 12, 7, "Enter Drive & Path for Data File: ");
    answer(sorvane, "deals/", 16, 32, "Enter selection:");
    EXPECT_EQ(namesIn(directory.path() / "deals"), std::vector<std::string>{typedName});

    // The next customer, then the deal retrieved by typing the same bytes.
    answer(sorvane, "3", 15, 32, "Enter selection:");
    answer(sorvane, "2", 12, 25, "Enter File Name: ");
    answer(sorvane, typedName, 12, 7, "Enter Drive & Path for Data File: ");
    answer(sorvane, "deals/", 24, 25, "Press ENTER for Analysis Menu");
    EXPECT_EQ(sorvane.screenText().find("FILE NOT FOUND"), std::string::npos);
    EXPECT_NE(sorvane.rowText(2).find("Summary Analysis"), std::string::npos);
    answer(sorvane, "", 16, 32, "Enter selection:");
    for (char key : std::string("4\r")) sorvane.send(std::string(1, key));
    ASSERT_TRUE(sorvane.waitExit().has_value());
    expectTerminalGivenBack(sorvane);
  }

  // `sorvane --list deals` with the environment's `changes`.
  const auto listDeals = [&](const std::vector<std::string>& changes) {
    pty::Launch listing;
    listing.path = kBin + "/sorvane";
    listing.args = {"--list", "deals"};
    listing.directory = directory.path().string();
    listing.environment = changes;
    return runWithoutTerminal(listing);
  };
  // Listed in the locale's set: the name's own bytes, one byte a character.
  const pty::DetachedRun listed = listDeals(latinOne);
  ASSERT_TRUE(listed.status.has_value());
  EXPECT_EQ(WEXITSTATUS(*listed.status), 0) << listed.err;
  EXPECT_NE(listed.out.find("\n" + typedName + "       "), std::string::npos) << listed.out;
  EXPECT_EQ(listed.err, "");

  // In a UTF-8 locale the same name is not valid UTF-8: it lists with "?" for the byte.
  const pty::DetachedRun inUtf8 = listDeals(environmentFor("C.UTF-8"));
  ASSERT_TRUE(inUtf8.status.has_value());
  EXPECT_EQ(WEXITSTATUS(*inUtf8.status), 0) << inUtf8.err;
  EXPECT_NE(inUtf8.out.find("\nD?AL       "), std::string::npos) << inUtf8.out;
}

// The Linux console's entry: 8 colours, no cursor shape, no alternate screen.
TEST(OnTheLinuxConsoleEntry, TavrikSendsOnlyWhatTheEntryPromisesAndLeavesNoColourBold) {
  ScratchDirectory directory;
  PtySession tavrik(launchIn("tavrik", "linux", "C.UTF-8", true));
  ASSERT_TRUE(tavrik.waitForTextAt(22, 27, "Press SpaceBar to continue")) << tavrik.screenText();
  expectCell(tavrik, 11, 34, "L", 14, 4);
  EXPECT_NE(tavrik.output().find("\x1b[0;1;33;41m"), std::string::npos);
  tavrik.send(" ");
  ASSERT_TRUE(tavrik.waitForTextAt(8, 20, "Total Amount of your loan: $")) << tavrik.screenText();
  // Light grey on blue, not bright white: the bold of the yellow banner was ended.
  expectCell(tavrik, 8, 20, "T", 7, 1);
  expectCell(tavrik, 1, 1, " ", 7, 1);
  EXPECT_FALSE(tavrik.cell(8, 20).text.empty());
  tavrik.send("1000");
  ASSERT_TRUE(tavrik.waitForTextAt(8, 48, "1000")) << tavrik.screenText();
  expectCell(tavrik, 8, 48, "1", 7, 1);
  tavrik.signal(SIGTERM);
  ASSERT_TRUE(tavrik.waitExit().has_value());
  const std::string& out = tavrik.output();
  EXPECT_EQ(out.find("\x1b[?1049"), std::string::npos) << "alternate screen";
  for (const char* shape : {"\x1b[0 q", "\x1b[1 q", "\x1b[2 q", "\x1b[3 q"}) {
    EXPECT_EQ(out.find(shape), std::string::npos) << "cursor shape";
  }
  EXPECT_EQ(brightColourParameters(out), std::vector<int>{});
  EXPECT_FALSE(tavrik.altScreen());
  EXPECT_TRUE(tavrik.cursorVisible());
}

}  // namespace
}  // namespace e2e
