#include "console/printer_report.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "console/exit_status.h"
#include "console/utf8.h"

namespace console {

namespace {

// The system's error text as the middle of a sentence: "permission denied".
std::string errorWords(int error) {
  std::string text = std::strerror(error);
  if (!text.empty() && text.front() >= 'A' && text.front() <= 'Z')
    text.front() = static_cast<char>(text.front() - 'A' + 'a');
  return text;
}

// `name` taken from `folder` when it is not absolute.
std::string inFolder(const std::string& folder, const std::string& name) {
  if (name.starts_with('/') || folder.empty()) return name;
  return folder + "/" + name;
}

std::string spoolPath(int printer, const PrinterSurroundings& surroundings) {
  return inFolder(surroundings.folder, "LPT" + std::to_string(printer) + ".PRN");
}

// The folders a command name without "/" is looked up in, as the system's own lookup takes
// them: the PATH's parts, an empty part the working folder; without a PATH the system's default.
std::vector<std::string> searchFolders(const PrinterSurroundings& surroundings) {
  std::string path;
  if (surroundings.path) {
    path = *surroundings.path;
  } else {
    path.resize(::confstr(_CS_PATH, nullptr, 0));
    if (!path.empty()) ::confstr(_CS_PATH, path.data(), path.size());
    if (!path.empty()) path.pop_back();  // the terminating NUL
  }
  std::vector<std::string> folders;
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = path.find(':', start);
    const std::string part = path.substr(start, colon - start);
    folders.push_back(part.empty() ? surroundings.folder : inFolder(surroundings.folder, part));
    if (colon == std::string::npos) return folders;
    start = colon + 1;
  }
}

enum class Program { Executable, NotExecutable, Missing };

Program programAt(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return Program::Missing;
  if (S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0) return Program::Executable;
  return Program::NotExecutable;
}

std::optional<std::string> commandProblem(const std::string& name,
                                          const PrinterSurroundings& surroundings) {
  if (name.find('/') != std::string::npos) {
    const std::string path = inFolder(surroundings.folder, name);
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return name + ": " + errorWords(errno);
    if (programAt(path) == Program::NotExecutable) return name + ": not executable";
    return std::nullopt;
  }
  bool foundOne = false;
  for (const std::string& folder : searchFolders(surroundings)) {
    const Program program = programAt(folder + "/" + name);
    if (program == Program::Executable) return std::nullopt;
    foundOne = foundOne || program == Program::NotExecutable;
  }
  return name + (foundOne ? ": not executable" : ": no such command");
}

std::optional<std::string> spoolProblem(int printer, const PrinterSurroundings& surroundings) {
  const std::string path = spoolPath(printer, surroundings);
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return path + ": " + errorWords(EISDIR);
    if (::access(path.c_str(), W_OK) != 0) return path + ": " + errorWords(errno);
    return std::nullopt;
  }
  if (errno != ENOENT) return path + ": " + errorWords(errno);
  const std::string folder = surroundings.folder.empty() ? "." : surroundings.folder;
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return "cannot create " + path + ": " + errorWords(errno);
  return std::nullopt;
}

// A command's word as it is written in a printers file: in double quotes when it is empty or
// holds a blank, or would start a comment.
std::string writtenWord(const std::string& word) {
  const bool quote =
      word.empty() || word.find_first_of(" \t") != std::string::npos || word.front() == '#';
  return quote ? "\"" + word + "\"" : word;
}

std::string writtenCommand(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text += ' ';
    text += writtenWord(word);
  }
  return text;
}

std::string originText(const PrinterOrigin& origin) {
  if (origin.isDefault()) return "default";
  return origin.file + ", line " + std::to_string(origin.line);
}

// The line of printer `printer`, which cannot print for `problem` (nothing: it can).
std::string printerLine(const PrinterCommands& commands, int printer,
                        const PrinterSurroundings& surroundings,
                        const std::optional<std::string>& problem) {
  std::string line = "LPT" + std::to_string(printer) + (problem ? " not ready: " : " ready: ");
  line += commands.hasCommand(printer) ? "command " + writtenCommand(commands.commandOf(printer))
                                       : "spool file " + spoolPath(printer, surroundings);
  line += " (" + originText(commands.originOf(printer)) + ")";
  if (problem) line += "; " + *problem;
  return withControlsShown(line) + "\n";
}

}  // namespace

PrinterSurroundings processSurroundings() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  const char* path = std::getenv("PATH");
  return {error ? std::string() : folder.string(),
          path != nullptr ? std::optional<std::string>(path) : std::nullopt};
}

std::optional<std::string> printerProblem(const PrinterCommands& commands, int printer,
                                          const PrinterSurroundings& surroundings) {
  if (commands.hasCommand(printer))
    return commandProblem(commands.commandOf(printer).front(), surroundings);
  return spoolProblem(printer, surroundings);
}

CommandOutput answerPrinters(std::string_view program, const std::vector<std::string>& files,
                             const PrinterSurroundings& surroundings) {
  PrinterCommands commands;
  if (std::optional<PrinterConfigError> error = loadPrinterConfig(files, commands))
    return {"", printerConfigErrorLine(program, *error), kConfigErrorStatus};
  CommandOutput answer;
  for (int printer = 1; printer <= Device::kPrinters; ++printer) {
    const std::optional<std::string> problem = printerProblem(commands, printer, surroundings);
    answer.out += printerLine(commands, printer, surroundings, problem);
    if (problem) answer.status = kPrinterNotReadyStatus;
  }
  return answer;
}

ProgramOption printersOption(std::string_view program) {
  return {.name = "--printers",
          .role = OptionRole::Standalone,
          .run = [program](const GivenArguments&) {
            return answerPrinters(program, printerConfigFiles(), processSurroundings());
          }};
}

}  // namespace console
