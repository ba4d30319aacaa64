// A stand-in for orvessa-texture that misbehaves on request, so that the
// converter's and the window's handling of their child can be seen: what
// ORVESSA_FAKE_TOOL says it does.
//   segv      dies of SIGSEGV            abort     dies of SIGABRT
//   allocate  asks for 3 GiB of address space (untouched): exits 0 when it
//             gets it, dies of SIGABRT when it does not
//   wait      writes its process id to ORVESSA_FAKE_PID_FILE and waits for ever
//   echo      writes its arguments one a line, then its standard input, to
//             standard output, "fake: progress" to standard error, exits 65
//   answer    writes ORVESSA_FAKE_ANSWER to standard output, "step 1" and
//             "step 2" to standard error, exits 0
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

int main(int argc, char** argv) {
  const char* mode = std::getenv("ORVESSA_FAKE_TOOL");
  const std::string does = mode ? mode : "";
  if (does == "segv") std::raise(SIGSEGV);
  if (does == "abort") std::abort();
  if (does == "allocate") {
    // Without a limit on the address space this succeeds: nothing is
    // touched. Refused, it ends as a C library that cannot allocate does.
    try {
      void* block = ::operator new(std::size_t{3} << 30);
      std::printf("allocated %p\n", block);
    } catch (const std::bad_alloc&) {
      std::abort();
    }
    return 0;
  }
  if (does == "wait") {
    if (const char* file = std::getenv("ORVESSA_FAKE_PID_FILE")) {
      const std::string text = std::to_string(getpid());
      const std::string partial = std::string(file) + ".partial";
      if (FILE* f = std::fopen(partial.c_str(), "w")) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
        std::rename(partial.c_str(), file);
      }
    }
    for (;;) pause();
  }
  if (does == "echo") {
    for (int i = 1; i < argc; ++i) std::printf("%s\n", argv[i]);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) std::fwrite(buffer, 1, n, stdout);
    std::fputs("fake: progress\n", stderr);
    return 65;
  }
  if (does == "answer") {
    std::fputs("step 1\n", stderr);
    std::fflush(stderr);
    std::fputs("step 2\n", stderr);
    const char* answer = std::getenv("ORVESSA_FAKE_ANSWER");
    std::fputs(answer ? answer : "", stdout);
    return 0;
  }
  std::fprintf(stderr, "fake_texture_tool: ORVESSA_FAKE_TOOL is '%s'\n", does.c_str());
  return 99;
}
