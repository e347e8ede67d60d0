#include "console/printer_config.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace console {

namespace {

constexpr int kPrinters = 4;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (isBlank(text.front()) || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (isBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The number of a printer name "LPTn" or "LPTn:" (letters in either case); -1 when the name is
// not of that form, the number (maybe outside 1..4) when it is.
int printerNumberOfName(std::string_view name) {
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  if (name.size() < 4 || upper(name[0]) != 'L' || upper(name[1]) != 'P' || upper(name[2]) != 'T')
    return -1;
  int number = 0;
  for (char c : name.substr(3)) {
    if (c < '0' || c > '9') return -1;
    number = std::min(number * 10 + (c - '0'), 1000);
  }
  return number;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Why the line `line` cannot be used, or nothing when it was taken into `commands`.
std::optional<std::string> readPrinterLine(std::string_view line, PrinterCommands& commands) {
  if (line.find('\0') != std::string_view::npos) return "the line holds a NUL character";
  line = trimmed(line);
  if (line.empty() || line.front() == '#') return std::nullopt;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return "expected \"LPTn = command\", found " + quoted(line);
  const std::string_view name = trimmed(line.substr(0, equals));
  const int printer = printerNumberOfName(name);
  if (printer < 0) return quoted(name) + " is not a printer; the printers are LPT1 to LPT4";
  if (printer < 1 || printer > kPrinters) {
    return "printer number " + std::to_string(printer) + " is outside 1 to 4";
  }
  std::string problem;
  std::optional<std::vector<std::string>> words =
      splitCommandWords(line.substr(equals + 1), problem);
  if (!words) return problem;
  commands.setCommand(printer, std::move(*words));
  return std::nullopt;
}

// Reads the whole file at `path` into `text`. Returns 0, or the errno value of the failure.
int readWholeFile(const std::string& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno;
  text.clear();
  for (;;) {
    char block[4096];
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      ::close(fd);
      return error;
    }
    if (got == 0) break;
    text.append(block, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return 0;
}

}  // namespace

const std::vector<std::string>& PrinterCommands::commandOf(int printer) const {
  static const std::vector<std::string> kSpoolFile;
  if (printer < 1 || printer > kPrinters) return kSpoolFile;
  return commands_[static_cast<std::size_t>(printer - 1)];
}

void PrinterCommands::setCommand(int printer, std::vector<std::string> words) {
  if (printer < 1 || printer > kPrinters) return;
  commands_[static_cast<std::size_t>(printer - 1)] = std::move(words);
}

std::string PrinterConfigError::message() const {
  if (line == 0) return file + ": " + reason;
  return file + ", line " + std::to_string(line) + ": " + reason;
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
  int number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (std::optional<std::string> reason = readPrinterLine(line, commands)) {
      return PrinterConfigError{file, number, *reason};
    }
  }
  return std::nullopt;
}

std::vector<std::string> printerConfigFiles(const char* xdgConfigHome, const char* home) {
  std::vector<std::string> files{std::string(kMachinePrinterConfig)};
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
    files.push_back(std::string(xdgConfigHome) + "/dealer-suite/printers");
  } else if (home != nullptr && home[0] != '\0') {
    files.push_back(std::string(home) + "/.config/dealer-suite/printers");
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
    std::string text;
    const int error = readWholeFile(file, text);
    if (error == ENOENT || error == ENOTDIR) continue;
    if (error != 0) return PrinterConfigError{file, 0, std::strerror(error)};
    if (std::optional<PrinterConfigError> problem = readPrinterConfig(text, file, commands))
      return problem;
  }
  return std::nullopt;
}

}  // namespace console
