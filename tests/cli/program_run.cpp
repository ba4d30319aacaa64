/*
 * Forks and executes a program with its three standard streams redirected, waits for it to end,
 * and gathers its output, exit code, input position and peak memory. RunProgram prepares the
 * descriptors, environment and argument vector before fork, so the child has only dup2, execve and
 * _exit to call. After wait4 the parent reads the memory files through the descriptors the child
 * wrote to. A large input can be built first with MemoryFileOf and passed in as stdinFile.
 */
#include "tests/cli/program_run.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace orvessa::testing {

namespace {

// In-memory files: no pipe can fill up while the other end waits.
int MemoryFile(const char* name, std::string_view content) {
  const int fd = memfd_create(name, 0);
  if (fd < 0) throw std::runtime_error("memfd_create failed");
  for (std::size_t done = 0; done < content.size();) {
    const ssize_t wrote = write(fd, content.data() + done, content.size() - done);
    if (wrote <= 0) throw std::runtime_error("writing the input failed");
    done += static_cast<std::size_t>(wrote);
  }
  lseek(fd, 0, SEEK_SET);
  return fd;
}

std::string Contents(int fd) {
  std::string text;
  lseek(fd, 0, SEEK_SET);
  char block[65536];
  for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;) text.append(block, static_cast<std::size_t>(got));
  close(fd);
  return text;
}

bool IsLocaleVariable(std::string_view entry) {
  return entry.starts_with("LC_") || entry.starts_with("LANG=") || entry.starts_with("LANGUAGE=");
}

}  // namespace

int MemoryFileOf(const std::vector<std::pair<std::string, std::size_t>>& pieces) {
  const int fd = MemoryFile("stdin", {});
  for (const auto& [piece, count] : pieces) {
    for (std::size_t i = 0; i < count; ++i) {
      if (write(fd, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) {
        throw std::runtime_error("writing the input failed");
      }
    }
  }
  lseek(fd, 0, SEEK_SET);
  return fd;
}

ProgramRun RunProgram(const std::string& path, const ProgramInput& input) {
  // dup shares the offset with the caller's descriptor, so the rewind holds for both and a file
  // used twice starts at byte 0 again. Closing `in` later leaves the caller's descriptor open.
  const int in = input.stdinFile >= 0 ? (lseek(input.stdinFile, 0, SEEK_SET), dup(input.stdinFile))
                                      : MemoryFile("stdin", input.stdinText);
  const int out = input.outputToFullDevice ? open("/dev/full", O_WRONLY) : MemoryFile("stdout", {});
  const int err = MemoryFile("stderr", {});

  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!IsLocaleVariable(*e)) environment.emplace_back(*e);
  }
  environment.push_back("LC_ALL=" + input.locale);
  std::vector<char*> envp;
  // The pointers lead into the strings' own buffers, so `environment` must not change once this
  // loop has run; the same holds for `words` below.
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> words{path};
  words.insert(words.end(), input.arguments.begin(), input.arguments.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execve(path.c_str(), argv.data(), envp.data());
    // Reached only when execve fails. _exit skips the atexit handlers and stdio flushing copied
    // from the parent; the run then reports code 127.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  ProgramRun run;
  run.peakKiB = usage.ru_maxrss;
  // The child shared the file's offset.
  run.inputRead = static_cast<std::size_t>(lseek(in, 0, SEEK_CUR));
  close(in);
  run.out = input.outputToFullDevice ? (close(out), std::string()) : Contents(out);
  run.err = Contents(err);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace orvessa::testing
