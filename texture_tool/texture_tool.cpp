/*
 * Turns the process's arguments into one texture job and its result into an exit code.
 * RunTextureTool puts the word "texture" before the arguments and has them parsed; Run then
 * answers help, version and usage errors itself, or hands the options and standard input to the
 * texture command. Both share one Output, flushed only after Run returns, so a failed write can
 * still change the exit code.
 */
#include "texture_tool/texture_tool.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "cli/command_line.h"
#include "cli/diagnostics.h"
#include "cli/output.h"
#include "cli/texture_command.h"
#include "core/number_text.h"
#include "locale/decimal_separator.h"

namespace orvessa::texture_tool {

namespace {

using cli::ExitCode;

ExitCode Usage(std::string_view message) {
  cli::Report(message);
  cli::Report("try 'orvessa-convert --help' for more information");
  return ExitCode::kUsage;
}

ExitCode Run(const cli::Invocation& invocation, cli::Output& out) {
  switch (invocation.action) {
    case cli::Invocation::Action::kHelp:
    case cli::Invocation::Action::kVersion:
      // Its users are orvessa-convert texture and the window.
      out.Write("orvessa-texture runs the texture job of 'orvessa-convert texture' and of the Orvessa window; "
                "see 'orvessa-convert --help'.\n");
      return ExitCode::kSuccess;
    case cli::Invocation::Action::kUsageError:
      return Usage(invocation.error);
    case cli::Invocation::Action::kConvert:
      break;
  }
  // The "texture" that RunTextureTool puts first counts as a word, so a size of 1 means no
  // operands.
  if (invocation.words.size() > 1) return Usage("texture takes no operands; it reads its corners from standard input");
  // A separator given on the command line wins over the system's.
  const NumberOptions numbers = invocation.separator ? NumberOptions{*invocation.separator} : SystemNumberOptions();
  return cli::RunTextureCommand(invocation.textureOptions, numbers, STDIN_FILENO, out);
}

}  // namespace

int RunTextureTool(int argc, char** argv) {
  // Read as the converter read "texture" and these words.
  std::vector<std::string_view> arguments{"texture"};
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  cli::Output out(STDOUT_FILENO);
  ExitCode code;
  try {
    // Only std::bad_alloc is caught here. The handler looks for --json in the raw words, since the
    // parsed Invocation is gone once the exception arrives.
    code = Run(cli::ReadCommandLine(arguments), out);
  } catch (const std::bad_alloc&) {
    // A file that needs more than the address space its parent allows: one
    // line (one JSON answer for the window) rather than the runtime's abort.
    const bool json = std::find(arguments.begin(), arguments.end(), "--json") != arguments.end();
    const std::string message = "the texture job needed more memory than its limit allows";
    if (json) {
      cli::Output answer(STDOUT_FILENO);
      // The message goes into the JSON unescaped, so it must hold no quotes, backslashes or
      // control characters.
      answer.Line(R"({"error": {"kind": "memory", "message": ")" + message + R"("}, "notes": [], "warnings": []})");
      answer.Flush();
    } else {
      cli::Report(message);
    }
    return static_cast<int>(ExitCode::kSoftware);
  }
  // Buffered output may fail only here: a job that returned kSuccess must not report it when its
  // text was never written.
  if (!out.Flush()) {
    cli::Report(std::string("cannot write standard output: ") + std::strerror(out.error()));
    code = cli::Worse(code, ExitCode::kInputOutput);
  }
  return static_cast<int>(code);
}

}  // namespace orvessa::texture_tool
