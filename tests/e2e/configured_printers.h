// Helpers for the end-to-end tests of printers given print commands: Kelbrit started with the
// user's printer configuration in a folder of the test's, the short deal typed, copies printed,
// and the way out; the copy of the short deal as Kelbrit prints it.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "console/printer_questions.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/short_deal.h"
#include "tests/pty/pty_session.h"

#ifndef SUITE_BIN_DIR
#error "SUITE_BIN_DIR names the folder of the built programs"
#endif

namespace e2e {

inline const std::string kKelbrit = std::string(SUITE_BIN_DIR) + "/kelbrit";

inline std::string fileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}

// One copy of the short deal's analysis as Kelbrit prints it: its head, then the body.
inline std::string kelbritShortDealCopy() {
  return blanks(30) + "Kelbrit\r\n" + blanks(30) + "_________________\r\n\r\n" +
         shortDealPrintoutBody();
}

// The same copy as a print command gets it: it ends at its last form feed, without the line end
// a spool file keeps after it.
inline std::string kelbritShortDealCommandCopy() {
  const std::string copy = kelbritShortDealCopy();
  EXPECT_EQ(copy.substr(copy.size() - 3), "\f\r\n");
  return copy.substr(0, copy.size() - 2);
}

// Kelbrit in `folder` with the user's configuration in `configHome`, from the banner to the summary
// of the short deal.
inline pty::Launch kelbritIn(const std::filesystem::path& folder,
                             const std::filesystem::path& configHome) {
  pty::Launch launch;
  launch.path = kKelbrit;
  launch.directory = folder.string();
  launch.environment = {"XDG_CONFIG_HOME=" + configHome.string()};
  return launch;
}

inline void throughTheBannerAndTheDeal(PtySession& kelbrit) {
  ASSERT_TRUE(kelbrit.waitForTextAt(22, 27, "Press SpaceBar to continue")) << kelbrit.screenText();
  kelbrit.send(" ");
  typeShortDeal(kelbrit, "Do you want a printed analysis Y/N");
}

// From the printed-analysis question: printer `printer`, the printer-ready box, ENTER.
inline void startTheFirstCopy(PtySession& kelbrit, const std::string& printer) {
  kelbrit.send("y");
  ASSERT_TRUE(kelbrit.waitForTextAt(12, 25, console::printerNumberQuestion()))
      << kelbrit.screenText();
  answer(kelbrit, printer, 12, 25, "Turn on printer and press ENTER");
  kelbrit.send("\r");
}

// The same, and the copy printed: the another-copy box is shown within `waitMs`.
inline void printTheFirstCopy(PtySession& kelbrit, const std::string& printer,
                              int waitMs = pty::kDefaultWaitMs) {
  startTheFirstCopy(kelbrit, printer);
  ASSERT_TRUE(kelbrit.waitForTextAt(12, 29, "   Another Copy   Y/N: ", waitMs))
      << kelbrit.screenText();
}

inline void printAnotherCopy(PtySession& kelbrit, int waitMs = pty::kDefaultWaitMs) {
  kelbrit.send("y");
  ASSERT_TRUE(kelbrit.waitForTextAt(12, 25, "Turn on printer and press ENTER"))
      << kelbrit.screenText();
  kelbrit.send("\r");
  ASSERT_TRUE(kelbrit.waitForTextAt(12, 29, "   Another Copy   Y/N: ", waitMs))
      << kelbrit.screenText();
}

inline void endKelbrit(PtySession& kelbrit) {
  kelbrit.send("n");
  ASSERT_TRUE(kelbrit.waitForTextAt(12, 29, " Another Analysis Y/N: ")) << kelbrit.screenText();
  kelbrit.send("n");
  const std::optional<int> status = kelbrit.waitExit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  expectTerminalGivenBack(kelbrit);
}

}  // namespace e2e
