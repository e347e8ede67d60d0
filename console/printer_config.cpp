#include "console/printer_config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <variant>

#include "console/internal/devices/owned_links.h"
#include "console/internal/devices/system_io.h"
#include "console/open_file.h"
#include "console/suite_version.h"
#include "console/utf8.h"

namespace console {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Drops carriage returns too, so lines ending in CR LF read like plain ones. The result is a view
// into the caller's text.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (isBlank(text.front()) || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (isBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool isDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The printer number written as `digits` (digits without leading zeros) when it is one of the
// printers; nothing for a number outside them, however long.
std::optional<int> printerNumberOf(std::string_view digits) {
  const std::size_t mostDigits = std::to_string(Device::kPrinters).size();
  if (digits.size() > mostDigits) return std::nullopt;
  int number = 0;
  for (const char digit : digits) number = number * 10 + (digit - '0');
  if (number < 1 || number > Device::kPrinters) return std::nullopt;
  return number;
}

// The printer number of a name "LPT1" to the last printer's or the same with a colon (letters in
// either case), or why the name is not one.
std::variant<int, std::string> printerOfName(std::string_view name) {
  std::string_view bare = name;
  if (!bare.empty() && bare.back() == ':') bare.remove_suffix(1);
  const bool lpt =
      bare.size() >= 3 && upper(bare[0]) == 'L' && upper(bare[1]) == 'P' && upper(bare[2]) == 'T';
  const std::string_view digits = lpt ? bare.substr(3) : std::string_view();
  // A number written without leading zeros is a printer, or one that is not there; anything else
  // is no printer name at all. The number is shown as written, however long.
  if (isDigits(digits) && (digits.size() == 1 || digits[0] != '0')) {
    if (const std::optional<int> printer = printerNumberOf(digits)) return *printer;
    return "printer number " + std::string(digits) + " is outside 1 to " +
           std::to_string(Device::kPrinters);
  }
  return quoted(name) + " is not a printer; the printers are " + printerName(1) + " to " +
         printerName(Device::kPrinters);
}

// The lines of one file that gave each printer its command, 0 for none yet.
using LinesOfPrinters = std::array<int, Device::kPrinters>;

// Why line `number` (`line`) of `file` cannot be used, or nothing when it was taken into
// `commands`.
std::optional<std::string> readPrinterLine(std::string_view line, const std::string& file,
                                           int number, LinesOfPrinters& given,
                                           PrinterCommands& commands) {
  if (line.size() > kLongestPrinterConfigLine) {
    return "the line is longer than " + std::to_string(kLongestPrinterConfigLine) + " bytes";
  }
  if (line.find('\0') != std::string_view::npos) return "the line holds a NUL character";
  line = trimmed(line);
  if (line.empty() || line.front() == '#') return std::nullopt;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return "expected \"LPTn = command\", found " + quoted(line);
  const std::variant<int, std::string> named = printerOfName(trimmed(line.substr(0, equals)));
  if (const std::string* problem = std::get_if<std::string>(&named)) return *problem;
  const int printer = std::get<int>(named);
  int& earlier = given[static_cast<std::size_t>(printer - 1)];
  if (earlier != 0) {
    return printerName(printer) + " is given twice, on lines " + std::to_string(earlier) + " and " +
           std::to_string(number);
  }
  std::string problem;
  std::optional<std::vector<std::string>> words =
      splitCommandWords(line.substr(equals + 1), problem);
  if (!words) return problem;
  if (!words->empty() && words->front().empty()) return "the command's name is empty";
  earlier = number;
  commands.setCommand(printer, std::move(*words), PrinterOrigin{file, number});
  return std::nullopt;
}

// What reading a configuration file gave: its text, or that it is not there, or why it cannot
// be used.
struct ConfigFileText {
  bool absent = false;
  std::string text;
  std::optional<std::string> problem;
};

ConfigFileText absentFile() { return ConfigFileText{true, {}, std::nullopt}; }
ConfigFileText unusableFile(std::string why) { return ConfigFileText{false, {}, std::move(why)}; }

// Why a file of this kind is no configuration file; nothing for a regular file.
std::optional<std::string> problemOfKind(mode_t mode) {
  if (S_ISREG(mode)) return std::nullopt;
  if (S_ISDIR(mode)) return std::strerror(EISDIR);
  if (S_ISFIFO(mode)) return "not a regular file but a named pipe";
  if (S_ISCHR(mode)) return "not a regular file but a character device";
  if (S_ISBLK(mode)) return "not a regular file but a block device";
  if (S_ISSOCK(mode)) return "not a regular file but a socket";
  return "not a regular file";
}

std::string tooLarge() {
  return "the file is larger than " + std::to_string(kLargestPrinterConfig) + " bytes";
}

// Reads at most kLargestPrinterConfig bytes of the regular file open on `fd`, and one more to
// tell a file that is larger.
ConfigFileText readBounded(int fd) {
  ConfigFileText read;
  if (const int error = internal::readUpTo(fd, kLargestPrinterConfig + 1, read.text); error != 0)
    return unusableFile(std::strerror(error));
  if (read.text.size() > kLargestPrinterConfig) return unusableFile(tooLarge());
  return read;
}

// Why the configuration file at `path` could not be opened: absent, a link another user made,
// or the system's words.
ConfigFileText openFailure(const std::string& path, const internal::LinkWalkFailure& failure) {
  if (!failure.refusedLink.empty())
    return unusableFile(internal::refusedLinkWords(path, failure.refusedLink));
  if (failure.error == ENOENT || failure.error == ENOTDIR) return absentFile();
  return unusableFile(std::strerror(failure.error));
}

// The text of the configuration file at `path`, a link followed only when this user or root
// made it. What is not a regular file is refused before it is opened, and again after (it may
// have been replaced in between); it is opened without waiting, so a named pipe with no writer
// cannot hold the program.
ConfigFileText readConfigFile(const std::string& path) {
  internal::LinkWalkFailure failure;
  struct stat status {};
  {
    const OpenFile found = internal::openFollowingOwnLinks(AT_FDCWD, path, O_PATH, 0, failure);
    if (!found.isOpen()) return openFailure(path, failure);
    if (::fstat(found.fd(), &status) != 0) return unusableFile(std::strerror(errno));
  }
  if (std::optional<std::string> problem = problemOfKind(status.st_mode))
    return unusableFile(*problem);
  if (static_cast<std::uintmax_t>(status.st_size) > kLargestPrinterConfig)
    return unusableFile(tooLarge());
  const OpenFile file =
      internal::openFollowingOwnLinks(AT_FDCWD, path, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0, failure);
  if (!file.isOpen()) return openFailure(path, failure);
  if (::fstat(file.fd(), &status) != 0) return unusableFile(std::strerror(errno));
  if (std::optional<std::string> problem = problemOfKind(status.st_mode))
    return unusableFile(*problem);
  return readBounded(file.fd());
}

}  // namespace

std::string printerConfigErrorLine(std::string_view program, const PrinterConfigError& error) {
  return std::string(program) + ": " + error.message() + "\n";
}

std::optional<std::vector<std::string>> splitCommandWords(std::string_view text,
                                                          std::string& problem) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    if (isBlank(text[at]) || text[at] == '\r') {
      ++at;
      continue;
    }
    if (text[at] == '#') break;  // a comment to the line end
    std::string word;
    // A word runs to the next blank outside quotes, and quoted parts join what touches them: a"b
    // c"d is the single word "ab cd". A "#" met in here is an ordinary character, since comments
    // are looked for only where a word would start.
    while (at < text.size() && !isBlank(text[at]) && text[at] != '\r') {
      if (text[at] != '"') {
        word += text[at++];
        continue;
      }
      const std::size_t close = text.find('"', at + 1);
      if (close == std::string_view::npos) {
        problem = "a double quote is not closed";
        return std::nullopt;
      }
      word += text.substr(at + 1, close - at - 1);
      at = close + 1;
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::optional<PrinterConfigError> readPrinterConfig(std::string_view text, const std::string& file,
                                                    PrinterCommands& commands) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  LinesOfPrinters given{};
  int number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (std::optional<std::string> reason = readPrinterLine(line, file, number, given, commands)) {
      return PrinterConfigError{file, number, *reason};
    }
  }
  return std::nullopt;
}

std::vector<std::string> printerConfigFiles(const char* xdgConfigHome, const char* home) {
  std::vector<std::string> files{SUITE_MACHINE_PRINTERS_FILE};
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
    files.push_back(std::string(xdgConfigHome) + "/" SUITE_USER_PRINTERS_FILE);
  } else if (home != nullptr && home[0] != '\0') {
    files.push_back(std::string(home) + "/.config/" SUITE_USER_PRINTERS_FILE);
  }
  return files;
}

std::vector<std::string> printerConfigFiles() {
  std::vector<std::string> files =
      printerConfigFiles(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  // DEALER_SUITE_MACHINE_PRINTERS names another file in place of the machine's, so that a test
  // can run where the machine has a printer configuration of its own.
  const char* machine = std::getenv("DEALER_SUITE_MACHINE_PRINTERS");
  if (machine != nullptr && machine[0] != '\0') files.front() = machine;
  return files;
}

std::optional<PrinterConfigError> loadPrinterConfig(const std::vector<std::string>& files,
                                                    PrinterCommands& commands) {
  for (const std::string& file : files) {
    const ConfigFileText read = readConfigFile(file);
    if (read.absent) continue;
    if (read.problem) return PrinterConfigError{file, 0, *read.problem};
    if (std::optional<PrinterConfigError> problem = readPrinterConfig(read.text, file, commands))
      return problem;
  }
  return std::nullopt;
}

}  // namespace console
