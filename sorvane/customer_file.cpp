#include "sorvane/customer_file.h"

#include <optional>
#include <string_view>
#include <vector>

#include "console/colours.h"
#include "console/entry.h"
#include "console/errors.h"
#include "sorvane/customer_file_format.h"

namespace sorvane {

namespace {

using FileMode = console::DeviceBinding::FileMode;

// "Path/File access error" and "Path not found": at a save they are answered like a bad name.
constexpr console::ErrorNumber kSaveErrorsAnsweredAsBadName[] = {
    console::ErrorNumber::PathFileAccessError, console::ErrorNumber::PathNotFound};

// A question in a yellow-on-red box of rows 11 to 13.
struct NameQuestion {
  console::QuestionBox box;
  std::string_view prompt;
};

constexpr NameQuestion kFileNameQuestion{
    .box = {.topRow = 11, .leftColumn = 23, .innerWidth = 33, .textColumn = 25},
    .prompt = "Enter File Name: "};
constexpr NameQuestion kDrivePathQuestion{
    .box = {.topRow = 11, .leftColumn = 5, .innerWidth = 69, .textColumn = 7},
    .prompt = "Enter Drive & Path for Data File: "};

// Asks until a name is typed; ESC on an empty answer gives the save or the retrieval up.
std::string askName(console::Console& console, const NameQuestion& question) {
  for (;;) {
    console.setColours(console::kQuestionColours);
    console.clearScreen();
    console::drawRedQuestionBox(console, question.box);
    std::optional<std::string> answer = console::askTextOrGiveUp(console, question.prompt);
    console.setColours(console::kQuestionColours);
    if (!answer) throw console::GaveUp{std::string(question.prompt)};
    if (!answer->empty()) return *answer;
  }
}

DataFileName askDataFileName(console::Console& console) {
  DataFileName name;
  name.fileName = askFileName(console);
  name.drivePath = askDrivePath(console);
  return name;
}

// Opens the named file on channel 1; a new name typed during the recovery changes `name`.
// At a save, the answer to any recovery message may name another place for the file.
std::string openDataFile(console::Channel& channel, DataFileName& name, FileMode mode,
                         std::span<const console::ErrorNumber> answeredAsBadName = {}) {
  auto newName = [&name](const std::string& typed) {
    name.takeNewName(typed);
    return name.fullName();
  };
  const auto retry = mode == FileMode::Write ? console::Channel::Retry::FreshOpen
                                             : console::Channel::Retry::SameFile;
  return channel.openFile(name.fullName(), mode, newName, answeredAsBadName, retry);
}

// Leaves no data file open on channel 1 when the program ends in the middle of a save or a
// retrieval: a file being written is abandoned, so the name keeps what it held.
class DataFileGuard {
 public:
  explicit DataFileGuard(console::Channel& channel) : channel_(channel) {}
  ~DataFileGuard() {
    if (channel_.isFile()) channel_.abandonFile();
  }
  DataFileGuard(const DataFileGuard&) = delete;
  DataFileGuard& operator=(const DataFileGuard&) = delete;

 private:
  console::Channel& channel_;
};

}  // namespace

void DataFileName::takeNewName(const std::string& typed) {
  const std::size_t slash = typed.find_last_of('/');
  if (slash == std::string::npos) {
    fileName = typed;
    return;
  }
  drivePath = typed.substr(0, slash + 1);
  fileName = typed.substr(slash + 1);
}

std::string askFileName(console::Console& console) { return askName(console, kFileNameQuestion); }

std::string askDrivePath(console::Console& console) { return askName(console, kDrivePathQuestion); }

void saveCustomerData(console::Console& console, console::Channel& channel,
                      const CustomerRecord& customer, const deal::DealRecord& deal) {
  DataFileName name = askDataFileName(console);
  const std::vector<std::string> lines = customerFileLines(customer, deal);
  DataFileGuard guard(channel);
  openDataFile(channel, name, FileMode::Write, kSaveErrorsAnsweredAsBadName);
  for (const std::string& line : lines) channel.writeLine(line);
  channel.close();
}

void retrieveCustomerData(console::Console& console, console::Channel& channel,
                          CustomerRecord& customer, deal::DealRecord& deal) {
  DataFileName name = askDataFileName(console);
  DataFileGuard guard(channel);
  const std::string opened = openDataFile(channel, name, FileMode::Read);
  CustomerFileContent content = readCustomerFile([&channel]() -> std::optional<std::string> {
    if (channel.atEndOfFile()) return std::nullopt;
    return channel.readLine();
  });
  if (content.error != console::ErrorNumber::None)
    throw console::ProgramError{content.error, opened};
  channel.close();
  customer = std::move(content.customer);
  deal = std::move(content.deal);
}

}  // namespace sorvane
