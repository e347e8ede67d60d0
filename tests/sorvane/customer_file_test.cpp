// Saving and retrieving a customer's deal through the name questions and channel 1: on the fake
// binding, on real files, and on a small file system that runs full.
#include "sorvane/customer_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "console/system_binding.h"
#include "sorvane/customer_file_format.h"
#include "sorvane_desk.h"
#include "tests/support/fake_binding.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/screen_checks.h"
#include "tests/support/screen_text.h"
#include "tests/support/tmpfs_mount.h"

using namespace test_support;

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using testing::boxBottom;
using testing::boxTop;
using testing::overBoxBottom;
using testing::pathBoxRow;
using testing::questionBoxRow;
using Names = std::vector<std::string>;

// The text a save is expected to leave for these records, made by the program's own line
// formatter. It suits deals with no written-out sample, such as longDeal(); it can show that a
// file is whole, not that its format is right.
std::string fileText(const CustomerRecord& customer, const deal::DealRecord& deal) {
  return testing::joinedLines(customerFileLines(customer, deal));
}

// --- the name questions ---

struct NameQuestions : ::testing::Test {
  // Declared before the desk, which is built on it: members are constructed in this order and
  // destroyed in the reverse one.
  test_support::FakeBinding binding;
  testing::Desk desk{binding};
};

// A question box on rows 11 to 13 from column `left`, `inner` columns inside: `row12` on its
// middle row, which is yellow on red.
void expectQuestionBox(const console::Frame& asked, int left, int inner, const std::string& row12) {
  EXPECT_EQ(trimmedRow(asked, 11), boxTop(left, inner));
  EXPECT_EQ(trimmedRow(asked, 12), row12);
  EXPECT_EQ(trimmedRow(asked, 13), boxBottom(left, inner));
  // The colour check takes in both side borders: a box at column 23 with 33 columns inside runs
  // from 23 to 57, the wide one at 5 with 69 from 5 to 75.
  expectColours(asked, 12, left, left + inner + 1, 14, 4);
}

TEST_F(NameQuestions, TheFileNameIsAskedInItsBoxInYellowOnRed) {
  std::string name;
  desk.run("DEAL07\r", [&] { name = askFileName(desk.console); });
  EXPECT_EQ(name, "DEAL07");
  // The first wait is the moment before any key is taken, so this frame holds the bare question
  // and the cursor where the answer will start.
  const console::Frame& asked = desk.terminal.framesAtWaits().front();
  expectQuestionBox(asked, 23, 33, questionBoxRow("Enter File Name: "));
  EXPECT_EQ(asked.cursorRow, 12);
  // The question takes 17 columns with its closing blank and starts at column 25, so the answer
  // starts at 25 + 17 = 42. DEAL07 then fills columns 42 to 47, the range whose colours are
  // checked below.
  EXPECT_EQ(asked.cursorColumn, 42);
  for (int row : {1, 10, 14, 25}) EXPECT_EQ(trimmedRow(asked, row), "") << row;
  EXPECT_EQ(desk.row(12), questionBoxRow("Enter File Name: DEAL07"));
  // The answer is typed in yellow on red; afterwards yellow on black with a black border.
  expectColours(desk.console.frame(), 12, 42, 47, 14, 4);
  EXPECT_EQ(desk.console.foreground(), 14);
  EXPECT_EQ(desk.console.background(), 0);
  EXPECT_EQ(desk.console.border(), 0);
}

TEST_F(NameQuestions, TheDriveAndPathAreAskedInTheWideBox) {
  std::string path;
  desk.run("C:/DEALS/\r", [&] { path = askDrivePath(desk.console); });
  EXPECT_EQ(path, "C:/DEALS/");
  const console::Frame& asked = desk.terminal.framesAtWaits().front();
  expectQuestionBox(asked, 5, 69, pathBoxRow("Enter Drive & Path for Data File: "));
  // Here the question starts at column 7 and takes 34 columns, closing blank included: 7 + 34 =
  // 41.
  EXPECT_EQ(asked.cursorColumn, 41);
}

TEST_F(NameQuestions, AnEmptyAnswerIsAskedAgainFromAClearedScreen) {
  DataFileName name;
  // An answer of two double quotes is the empty text, and stays visible until the screen is
  // cleared.
  desk.run("\"\"\rDEAL07\r  \r\"\"\rdeals/\r", [&] {
    // The two questions repeat independently: an empty name is asked again before the path is
    // reached, and an empty path does not lead back to the name.
    name.fileName = askFileName(desk.console);
    name.drivePath = askDrivePath(desk.console);
  });
  EXPECT_EQ(name.fullName(), "deals/DEAL07");
  const auto& waits = desk.terminal.framesAtWaits();
  // The keys are 3 for the two quotes and ENTER, 7 for DEAL07, 3 for the blanks, 3 for the quotes
  // again and 7 for deals/, 23 in all. The indexes below follow from these sums: changing the
  // typed text moves them.
  ASSERT_EQ(waits.size(), 23U);  // a wait for each key
  // Wait 2 comes after both quotes are typed and before their ENTER; wait 3 is the first one of
  // the second asking.
  EXPECT_EQ(trimmedRow(waits[2], 12), questionBoxRow("Enter File Name: \"\""));
  // The second asking: the screen cleared, the box drawn again, the old answer gone.
  EXPECT_EQ(trimmedRow(waits[3], 12), questionBoxRow("Enter File Name: "));
  EXPECT_EQ(trimmedRow(waits[3], 14), "");
  // The drive and path after the name; its empty answers ask it again, not the name.
  for (std::size_t wait : {10U, 13U, 16U}) {
    // 3 + 7 = 10 is the first wait of the path question, 10 + 3 = 13 the one after the answer of
    // blanks, and 13 + 3 = 16 the one after the answer of two quotes.
    EXPECT_EQ(trimmedRow(waits[wait], 12), pathBoxRow("Enter Drive & Path for Data File: "))
        << wait;
    EXPECT_EQ(trimmedRow(waits[wait], 11), boxTop(5, 69)) << wait;
  }
}

TEST(DataFileNames, ANewNameWithASlashReplacesTheWholeNameABareOneOnlyTheFileName) {
  struct Case {
    const char* drivePath;
    const char* typed;
    const char* full;
  };
  // The parts are joined as they stand, with no slash put between them: "deals" and "DEAL08" give
  // "dealsDEAL08". A slash in the typed text, even at its end as in "other/", makes it a whole
  // name that drops the old path.
  for (const Case& c :
       {Case{"deals/", "DEAL08", "deals/DEAL08"}, Case{"deals", "DEAL08", "dealsDEAL08"},
        Case{"deals/", "other/DEAL08", "other/DEAL08"},
        Case{"deals/", "/srv/x/DEAL08", "/srv/x/DEAL08"}, Case{"deals/", "other/", "other/"}}) {
    // Made anew for each case, because taking a new name changes the object.
    DataFileName name{c.drivePath, "DEAL07"};
    name.takeNewName(c.typed);
    EXPECT_EQ(name.fullName(), c.full) << c.drivePath << " " << c.typed;
  }
  // After a whole name, a bare one keeps the drive and path that name gave.
  DataFileName name{"deals/", "DEAL07"};
  name.takeNewName("other/DEAL08");
  name.takeNewName("DEAL09");
  // The path comes from the last whole name, not from the first one: the result is other/DEAL09,
  // not deals/DEAL09.
  EXPECT_EQ(name.fullName(), "other/DEAL09");
}

// --- on the fake binding ---

struct SaveAndRetrieve : ::testing::Test {
  test_support::FakeBinding binding;
  testing::Desk desk{binding};

  console::ProgramEnd save(std::string_view keys, const CustomerRecord& customer,
                           const deal::DealRecord& deal) {
    return desk.save(keys, customer, deal);
  }
  console::ProgramEnd retrieve(std::string_view keys) { return desk.retrieve(keys); }
};

TEST_F(SaveAndRetrieve, RoundTripsThroughTheFileGiveBackEveryField) {
  for (const testing::RoundTrip& trip : testing::roundTrips()) {
    SCOPED_TRACE(trip.name);
    const testing::TripRecords records = testing::recordsFor(trip);
    const CustomerRecord& customer = records.customer;
    const deal::DealRecord& deal = records.deal;
    // Copies taken before the save, so that a change made to the records while saving would show
    // in the comparison after it.
    const CustomerRecord savedCustomer = customer;
    const deal::DealRecord savedDeal = deal;

    EXPECT_EQ(save("DEAL07\rdeals/\r", customer, deal).status, 0);
    testing::expectSameRecords(customer, deal, savedCustomer,
                               savedDeal);  // saving changes neither record
    // Emptied first, so that what is compared below came from the file and not from the trip
    // before. The expected records are kept apart from the saved ones, and the comparison after
    // the retrieval uses those.
    clearCustomer(desk.customer);
    deal::clearDeal(desk.deal);
    EXPECT_EQ(retrieve("DEAL07\rdeals/\r").status, 0);
    testing::expectSameRecords(desk.customer, desk.deal, records.expectedCustomer,
                               records.expectedDeal);
  }
  // Checked after all the trips: one file left open or one save given up along the way would show
  // here.
  EXPECT_FALSE(binding.fileIsOpen());
  EXPECT_EQ(binding.fileAbandons(), 0);
}

TEST_F(SaveAndRetrieve, ASaveWritesTheFileUnderTheJoinedName) {
  EXPECT_EQ(
      save("DEAL07\rdeals/\r", testing::threeOptionCustomer(), testing::threeOptionDeal()).status,
      0);
  EXPECT_EQ(binding.fileOpenNames(), Names{"deals/DEAL07"});
  EXPECT_EQ(binding.file("deals/DEAL07"), testing::kThreeOptionFile);
  EXPECT_FALSE(binding.fileIsOpen());
  // Nothing is shown on success: the screen is the drive-and-path question's.
  EXPECT_EQ(
      desk.row(12),
      placed({{5, "\u2551"}, {7, "Enter Drive & Path for Data File: deals/"}, {75, "\u2551"}}));
  EXPECT_EQ(desk.row(14), "");
}

TEST_F(SaveAndRetrieve, AFailureOnTheThirdLineThatEndsTheProgramLeavesThePreviousFile) {
  binding.putFile("deals/DEAL07", testing::kNoTradeInFile);
  // An unavailable device ends the program, unlike the disk errors in the next test, which ask the
  // user and go on. Failing at the third write means that part of the new file has already gone
  // through when the save breaks off.
  binding.failFileWrite(3, console::ErrorNumber::DeviceUnavailable);
  // The last key, x, answers "Hit any key to return to system".
  const console::ProgramEnd end =
      save("DEAL07\rdeals/\rx", testing::threeOptionCustomer(), testing::threeOptionDeal());
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(desk.row(14), "Device unavailable in deals/DEAL07");
  EXPECT_EQ(desk.row(15), "Hit any key to return to system");
  EXPECT_EQ(binding.file("deals/DEAL07"), testing::kNoTradeInFile);
  // Abandoned by the save itself, before the report was shown; the channel is free again.
  EXPECT_EQ(binding.fileAbandons(), 1);
  EXPECT_FALSE(binding.fileIsOpen());
  EXPECT_FALSE(desk.channel.isOpen());
}

TEST_F(SaveAndRetrieve, RecoveredFailuresWhileSavingLeaveTheWholeFile) {
  // The failures add up to five messages: three for the full disk, one for the device error and
  // one for the close. The keys therefore hold five ENTERs after the one that answers the path.
  binding.putFile("deals/DEAL07", testing::kNoTradeInFile);
  binding.failFileWrite(3, console::ErrorNumber::DiskFull, 3);
  binding.failFileWrite(9, console::ErrorNumber::DeviceIoError);
  // A close can fail after every line has been written, so the save has to recover from that too
  // before it counts as done.
  binding.failFileClose(1, console::ErrorNumber::DiskNotReady);
  const console::ProgramEnd end = save("DEAL07\rdeals/\r\r\r\r\r\r", testing::threeOptionCustomer(),
                                       testing::threeOptionDeal());
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(binding.file("deals/DEAL07"), testing::kThreeOptionFile);
  // ENTERs are counted from 0: 0 answers the name, 1 the path and 2 the first message. The full
  // disk takes 2, 3 and 4, which puts the bad disk at 5 and the disk not ready at 6.
  EXPECT_EQ(desk.rowAtEnter(2, 13), overBoxBottom("DISK FULL. REPLACE AND PRESS ENTER."));
  EXPECT_EQ(desk.row(13), boxBottom(5, 69));
  EXPECT_EQ(desk.rowAtEnter(5, 13), overBoxBottom("BAD DISK. REPLACE AND PRESS ENTER."));
  EXPECT_EQ(desk.rowAtEnter(6, 13), overBoxBottom("DISK NOT READY. FIX AND PRESS ENTER."));
  // No key is left over, so there were no fewer messages than ENTERs typed for them.
  EXPECT_EQ(desk.terminal.keysLeft(), 0U);
}

TEST_F(SaveAndRetrieve, ABareNewNameAfterFileNotFoundKeepsTheDriveAndPath) {
  binding.putFile("deals/DEAL07", testing::kThreeOptionFile);
  EXPECT_EQ(retrieve("DEAL99\rdeals/\rDEAL98\rDEAL07\r").status, 0);
  // The list of opened names shows that both bare answers were joined to deals/ and that each name
  // was tried once, in the order typed.
  EXPECT_EQ(binding.fileOpenNames(), (Names{"deals/DEAL99", "deals/DEAL98", "deals/DEAL07"}));
  EXPECT_EQ(desk.rowAtEnter(2, 13), overBoxBottom("FILE NOT FOUND. NEW FILE NAME? DEAL98"));
  EXPECT_EQ(desk.row(13), boxBottom(5, 69));
  EXPECT_EQ(desk.rowAtEnter(3, 13), overBoxBottom("FILE NOT FOUND. NEW FILE NAME? DEAL07"));
  testing::expectThreeOptionRecords(desk.customer, desk.deal);
}

TEST_F(SaveAndRetrieve, AReadFailureIsRecoveredAndTheRetrievalGoesOn) {
  binding.putFile("deals/DEAL07", testing::kThreeOptionFile);
  // The fifth read fails when part of the deal has already been read. The comparison with the
  // whole deal below shows that recovery loses no line and takes none twice.
  binding.failFileRead(5, console::ErrorNumber::DiskMediaError);
  EXPECT_EQ(retrieve("DEAL07\rdeals/\r\r").status, 0);
  EXPECT_EQ(desk.rowAtEnter(2, 13), overBoxBottom("BAD DISK. REPLACE AND PRESS ENTER."));
  EXPECT_EQ(desk.row(13), boxBottom(5, 69));
  EXPECT_EQ(desk.deal, testing::threeOptionDeal());
  EXPECT_FALSE(binding.fileIsOpen());
}

TEST_F(SaveAndRetrieve, AFileThatCannotBeReadWholeEndsTheProgramWithItsError) {
  struct Case {
    const char* name;
    std::string content;
    const char* report;
  };
  // The cut depends on the sample holding a quoted text that begins with Grey. Without it find()
  // gives npos, substr() keeps the whole file, and this case no longer ends early.
  const std::string threeLines =
      testing::kThreeOptionFile.substr(0, testing::kThreeOptionFile.find("\"Grey"));
  std::string notANumber = testing::kThreeOptionFile;
  // The 7 is the length of "21995.5". If the sample no longer holds that number, replace() throws
  // out_of_range, so the case cannot quietly test an unchanged file.
  notANumber.replace(notANumber.find("21995.5"), 7, "lots");
  std::string tooLarge = testing::kThreeOptionFile;
  // The largest single-precision value is about 3.4E+38, so 1E+39 is a well-formed number that
  // does not fit: the report is an overflow and not a type mismatch.
  tooLarge.replace(tooLarge.find("21995.5"), 7, "1E+39");
  const std::vector<Case> cases = {
      {"ends early", threeLines, "Input past end of file in deals/DEAL07"},
      {"empty", "", "Input past end of file in deals/DEAL07"},
      {"not a number", notANumber, "Type mismatch in deals/DEAL07"},
      {"too large", tooLarge, "Overflow in deals/DEAL07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own binding and desk, so the records start empty and a row left by one
    // report cannot pass for the next.
    test_support::FakeBinding files;
    testing::Desk reader{files};
    files.putFile("deals/DEAL07", c.content);
    const console::ProgramEnd end = reader.retrieve("DEAL07\rdeals/\rx");
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(reader.row(14), c.report);
    EXPECT_EQ(reader.row(15), "Hit any key to return to system");
    // Nothing half-read reaches the records, and the file is closed.
    testing::expectEmptyRecords(reader.customer, reader.deal);
    EXPECT_FALSE(files.fileIsOpen());
  }
}

// --- on real files ---

struct RealFiles : testing::DeskOnDisk {};

TEST_F(RealFiles, TheFullNameIsTheDriveAndPathJoinedToTheNameAsTyped) {
  struct Case {
    std::string drivePath;
    std::string where;
  };
  const std::vector<Case> cases = {
      {"deals", "dealsDEAL07"},
      {"deals/", "deals/DEAL07"},
      {"./", "DEAL07"},
      {dir.string() + "/deals/", "deals/DEAL07"},  // an absolute drive and path
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drivePath);
    // The second and fourth cases lead to the same file. Removing it first makes each case prove
    // its own save.
    fs::remove(dir / c.where);
    testing::Desk saver{*binding};
    saver.save("DEAL07\r" + c.drivePath + "\r", testing::threeOptionCustomer(),
               testing::threeOptionDeal());
    EXPECT_EQ(contentOf(dir / c.where), testing::kThreeOptionFile);
  }
  // Four saves leave three entries here: two files and the folder deals, which holds the one file
  // that two of the cases share.
  EXPECT_EQ(entriesOf(dir.path()), (Names{"DEAL07", "deals", "dealsDEAL07"}));
  EXPECT_EQ(entriesOf(dir.path() / "deals"), Names{"DEAL07"});
}

TEST(RealFilesInTheCurrentFolder, ARelativeNameIsTakenFromTheCurrentFolder) {
  test_support::ScratchDirectory dir;
  // The current folder belongs to the whole process, so it is noted here and put back before the
  // checks; tests that run later in the same process would otherwise start in the scratch folder.
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  {
    // No folder is given to the binding, unlike in the other tests on real files, so the current
    // folder decides where ./DEAL07 goes.
    auto binding = console::makeSystemBinding();
    testing::Desk saver{*binding};
    saver.save("DEAL07\r./\r", testing::threeOptionCustomer(), testing::threeOptionDeal());
  }
  fs::current_path(before);
  EXPECT_EQ(contentOf(dir / "DEAL07"), testing::kThreeOptionFile);
}

TEST_F(RealFiles, ASaveOverAnExistingFileLeavesOneFileWithTheSecondCopy) {
  EXPECT_EQ(
      save("DEAL07\rdeals/\r", testing::threeOptionCustomer(), testing::threeOptionDeal()).status,
      0);
  EXPECT_EQ(contentOf(dir / "deals/DEAL07"), testing::kThreeOptionFile);
  // The second save has other records than the first, so the content tells which copy is there.
  // The single entry afterwards shows that no working file stays beside it.
  EXPECT_EQ(save("DEAL07\rdeals/\r", CustomerRecord{}, testing::noTradeInDeal()).status, 0);
  EXPECT_EQ(contentOf(dir / "deals/DEAL07"), testing::kNoTradeInFile);
  EXPECT_EQ(entriesOf(dir.path() / "deals"), Names{"DEAL07"});
}

TEST_F(RealFiles, FileNotFoundThenAnExistingNameContinuesTheRetrieval) {
  writeContent(dir / "deals/DEAL07", testing::kThreeOptionFile);
  EXPECT_EQ(retrieve("DEAL99\rdeals/\rDEAL07\r").status, 0);
  EXPECT_EQ(desk.rowAtEnter(2, 13), overBoxBottom("FILE NOT FOUND. NEW FILE NAME? DEAL07"));
  EXPECT_EQ(desk.row(13), boxBottom(5, 69));
  testing::expectThreeOptionRecords(desk.customer, desk.deal);
  // The file is closed: it can be removed and a save can replace it.
  EXPECT_FALSE(desk.channel.isOpen());
}

TEST_F(RealFiles, AMissingFolderAtASaveIsAnsweredLikeABadNameAndTheFileWrittenWhereTyped) {
  // The answers lead to nodir/DEAL07, then nodir/DEAL08, because the bare name keeps the path, and
  // at last to deals/DEAL08.
  EXPECT_EQ(save("DEAL07\rnodir/\rDEAL08\rdeals/DEAL08\r", testing::threeOptionCustomer(),
                 testing::threeOptionDeal())
                .status,
            0);
  // The bare name kept the missing folder and was answered again; the whole name was written.
  EXPECT_EQ(desk.rowAtEnter(2, 13), overBoxBottom("BAD FILE NAME. NEW FILE NAME? DEAL08"));
  EXPECT_EQ(desk.row(13), boxBottom(5, 69));
  EXPECT_EQ(desk.rowAtEnter(3, 13), overBoxBottom("BAD FILE NAME. NEW FILE NAME? deals/DEAL08"));
  EXPECT_EQ(contentOf(dir / "deals/DEAL08"), testing::kThreeOptionFile);
  // The save does not create a missing folder on its own.
  EXPECT_FALSE(fs::exists(dir / "nodir"));
  EXPECT_EQ(entriesOf(dir.path() / "deals"), Names{"DEAL08"});
}

TEST_F(RealFiles, AMissingFolderAtASaveSaysSoAndOnceMadeEnterAloneSavesThereWhole) {
  desk.terminal.beforeKey = [&] {
    // One key left means that the save is at the message and about to take the ENTER that answers
    // it. Making the folder any earlier would let the first try succeed, and no message would
    // come.
    if (desk.terminal.keysLeft() == 1) fs::create_directory(dir / "nodir");
  };
  EXPECT_EQ(
      save("DEAL07\rnodir/\r\r", testing::threeOptionCustomer(), testing::threeOptionDeal()).status,
      0);
  // The last wait is the one at the message; the screen after the save no longer shows the second
  // row checked here.
  const console::Frame& asked = desk.terminal.framesAtWaits().back();
  EXPECT_EQ(test_support::trimmedRow(asked, 13), overBoxBottom("BAD FILE NAME. NEW FILE NAME? "));
  EXPECT_EQ(test_support::trimmedRow(asked, 14),
            "nodir/DEAL07: no such folder. ESC gives up the save");
  // Answered: the row under the message shows again what it covered.
  EXPECT_EQ(desk.row(14), "");
  EXPECT_EQ(contentOf(dir / "nodir/DEAL07"), testing::kThreeOptionFile);
}

TEST_F(RealFiles, EscAtBadFileNameGivesTheSaveUpWithNoFileTouched) {
  desk.terminal.type("DEAL07\rnodir/\r");
  desk.terminal.press(console::keys::kEscape);
  bool gaveUp = false;
  // The exception is caught inside the flow, so the test can tell a save given up from one that
  // returned normally. Both would otherwise end with status 0 here.
  const console::ProgramEnd end = console::runFlow(desk.console, [&] {
    try {
      saveCustomerData(desk.console, desk.channel, testing::threeOptionCustomer(),
                       testing::threeOptionDeal());
    } catch (const console::GaveUp&) {
      gaveUp = true;
    }
  });
  EXPECT_EQ(end.status, 0);
  EXPECT_TRUE(gaveUp);
  EXPECT_FALSE(desk.channel.isOpen());
  EXPECT_FALSE(fs::exists(dir / "nodir"));
  EXPECT_EQ(entriesOf(dir.path()), Names{"deals"});
}

TEST_F(RealFiles, ANameThatIsAFolderAtASaveIsAnsweredLikeABadName) {
  // The name and path join to ./deals, the folder itself. The bare answer keeps ./ and so gives
  // ./DEAL07.
  EXPECT_EQ(save("deals\r./\rDEAL07\r", testing::threeOptionCustomer(), testing::threeOptionDeal())
                .status,
            0);
  EXPECT_EQ(desk.rowAtEnter(2, 13), overBoxBottom("BAD FILE NAME. NEW FILE NAME? DEAL07"));
  EXPECT_EQ(desk.row(13), boxBottom(5, 69));
  EXPECT_EQ(contentOf(dir / "DEAL07"), testing::kThreeOptionFile);
  EXPECT_TRUE(fs::is_directory(dir / "deals"));
}

TEST_F(RealFiles, AMissingFolderAtARetrievalEndsTheProgram) {
  // A retrieval treats a missing folder differently from a missing file: the file is asked for
  // again, the folder ends the program. The x answers the closing prompt.
  const console::ProgramEnd end = retrieve("DEAL07\rnodir/\rx");
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(desk.row(14), "Path not found in nodir/DEAL07");
  EXPECT_EQ(desk.row(15), "Hit any key to return to system");
}

// --- on a small file system that runs full ---

// Fills the file system with `path` until it is full, then frees `freeBytes` of it.
void fillLeaving(const std::string& path, off_t freeBytes) {
  // Truncated on opening, so a second call starts from an empty filler and not from the size the
  // last one left.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const std::string block(4096, 'f');
  off_t size = 0;
  for (;;) {
    ssize_t written = ::write(fd, block.data(), block.size());
    if (written <= 0) break;
    // A write near the end may take only part of the block, so the size is added up from what went
    // through and not from the number of blocks.
    size += written;
  }
  // The loop also ends on other errors; only a full file system makes the rest of the test
  // meaningful.
  ASSERT_EQ(errno, ENOSPC);
  ASSERT_GE(size, freeBytes);
  // Cutting the end off gives back the room: a filler of 40960 bytes with 4096 to free is cut to
  // 36864. The check before it keeps the new length from going below zero.
  ASSERT_EQ(::ftruncate(fd, size - freeBytes), 0);
  ::close(fd);
}

// A deal whose file takes more than one 4096-byte block.
deal::DealRecord longDeal() {
  deal::DealRecord deal = testing::threeOptionDeal();
  // Every option slot is filled with a long text, which makes the file big. SetUp checks that it
  // really exceeds 4096 bytes, should the slots or the format change.
  for (std::size_t i = 0; i < deal::kOptionSlots; ++i) {
    deal.options[i] = {"Dealer-installed accessory number " + std::to_string(i + 1) + ", fitted",
                       19.95F};
  }
  return deal;
}

struct FullDisk : ::testing::Test {
  test_support::ScratchDirectory dir;
  std::string disk = dir / "disk";
  // Held by pointers because they are made in SetUp, where a mount that is refused can still skip
  // the test.
  std::unique_ptr<test_support::TmpfsMount> small;
  std::unique_ptr<console::DeviceBinding> binding;
  std::unique_ptr<testing::Desk> desk;

  void SetUp() override {
    fs::create_directory(disk);
    small = std::make_unique<test_support::TmpfsMount>(disk, "64k");
    // The skip leaves SetUp at once and the test body does not run. TearDown still does, with the
    // desk and the binding null, which reset() accepts.
    if (!small->mounted()) GTEST_SKIP() << small->why();
    binding = console::makeSystemBinding(disk);
    desk = std::make_unique<testing::Desk>(*binding);
    // Written before the filler, which takes what room is left. The old file keeps its own room
    // during a save, so the new one has just the 4096 bytes freed below.
    writeContent(disk + "/DEAL07", testing::kThreeOptionFile);
    // The new file must be larger than the room left for it, or the save would succeed without a
    // message.
    ASSERT_GT(fileText(testing::threeOptionCustomer(), longDeal()).size(), 4096U);
    fillLeaving(disk + "/filler", 4096);
  }
  void TearDown() override {
    // The desk uses the binding, and the binding works on the mounted disk, so they go in that
    // order. The mount goes before the scratch folder that holds it, which is destroyed after
    // TearDown.
    desk.reset();
    binding.reset();
    small.reset();
  }
  // Whether the screen shows a "DISK FULL" message (one at a time: an answered one is put away).
  bool diskFullShown() const {
    // Searches the whole screen, since a repeated message need not stand on the same row as the
    // first; the text has to begin the row.
    for (int row = 1; row <= console::kRows; ++row) {
      if (desk->row(row).rfind("DISK FULL. REPLACE AND PRESS ENTER.", 0) == 0) return true;
    }
    return false;
  }
};

TEST_F(FullDisk, ASaveRecoveredAfterSpaceIsFreedLeavesTheWholeNewFileAndNoTemporaryFile) {
  for (int freedAt : {1, 3}) {
    SCOPED_TRACE("space freed at message " + std::to_string(freedAt));
    // The round before removed the filler and left the long file under the name. The short file
    // goes back first, then the disk is filled around it.
    if (freedAt == 3) {
      writeContent(disk + "/DEAL07", testing::kThreeOptionFile);
      fillLeaving(disk + "/filler", 4096);
    }
    int messagesSeen = 0;
    desk->terminal.beforeKey = [&] {
      // Each message is answered by one ENTER, so every key asked at one is a message more.
      if (!diskFullShown()) return;
      const int messages = ++messagesSeen;
      // While the user is asked, the old file stands whole under its name, and what went
      // through of the new one is already given up (its room freed): the retry starts afresh.
      EXPECT_EQ(contentOf(disk + "/DEAL07"), testing::kThreeOptionFile);
      EXPECT_EQ(entriesOf(disk), (Names{"DEAL07", "filler"}));
      // The room comes free before the ENTER at this message is taken, so the retry that follows
      // it goes through. With 3, the retries after the first two messages fail again.
      if (messages == freedAt) fs::remove(disk + "/filler");
    };
    // One ENTER for each message expected: 1 or 3 after the two answers.
    std::string keys = "DEAL07\r./\r" + std::string(static_cast<std::size_t>(freedAt), '\r');
    const console::ProgramEnd end = desk->save(keys, testing::threeOptionCustomer(), longDeal());
    // The hook refers to the count and to freedAt, which end with this round, while the desk lives
    // on into the next one.
    desk->terminal.beforeKey = nullptr;
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(messagesSeen, freedAt);
    EXPECT_EQ(contentOf(disk + "/DEAL07"), fileText(testing::threeOptionCustomer(), longDeal()));
    // The filler was removed by the hook, so the new file alone remains, with no working file
    // beside it.
    EXPECT_EQ(entriesOf(disk), Names{"DEAL07"});
  }
}

TEST_F(FullDisk, ASaveBrokenOffAtTheDiskFullMessageLeavesThePreviousFileByteForByte) {
  desk->terminal.type("DEAL07\r./\r");
  // Ctrl-C takes the place of the ENTER that would answer the message, so the save is broken off
  // while it waits and nothing is tried again.
  desk->terminal.press(console::keys::kCtrlC);
  const console::ProgramEnd end = console::runFlow(desk->console, [&] {
    saveCustomerData(desk->console, desk->channel, testing::threeOptionCustomer(), longDeal());
  });
  EXPECT_EQ(end.farewell, "*Break*");
  EXPECT_TRUE(diskFullShown());  // broken off while the message waited
  EXPECT_EQ(contentOf(disk + "/DEAL07"), testing::kThreeOptionFile);
  // The filler is still there, so the disk stayed full: keeping the old file and removing the
  // unfinished one needed no extra room.
  EXPECT_EQ(entriesOf(disk), (Names{"DEAL07", "filler"}));
}

}  // namespace
}  // namespace sorvane
