/*
 * Both loops pull lines from a LineReader, split them into words and hand these to the command
 * functions, folding each line's exit code into one with Worse. RunBatch writes a result as soon
 * as its line is done, while RunTexture holds four corner texts back until the whole input has
 * proved good. The line number advances on every line read, blank ones included, so messages point
 * at the real input line.
 */
#include "cli/batch.h"

#include <array>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/diagnostics.h"
#include "cli/line_reader.h"
#include "cli/output.h"

namespace orvessa::cli {

namespace {

const std::string kLineTooLong = LineReader::TooLongMessage();

ExitCode ReadFailure(ExitCode code, int error) {
  Report(std::string("cannot read standard input: ") + std::strerror(error));
  return Worse(code, ExitCode::kInputOutput);
}

// The corners in the order of the texture coordinates written beside them.
constexpr std::array<std::string_view, 4> kCornerNames = {"bottom-left", "bottom-right", "top-right",
                                                          "top-left"};
constexpr std::string_view kTextureCoords = "\"textureCoords\" : [[[0,0], [1,0], [1,1], [0,1]]]";

}  // namespace

ExitCode RunBatch(int in, Output& out, NumberOptions options) {
  LineReader reader(in, [&out] { out.Flush(); });
  std::vector<std::string_view> words;
  ExitCode code = ExitCode::kSuccess;
  std::string_view line;
  // Once a write has failed no result can reach its reader: the run stops
  // there, and the converter's end reports the failure once.
  for (std::size_t number = 1; out.error() == 0 && reader.Next(line); ++number) {
    if (reader.tooLong()) {
      ReportLine(number, kLineTooLong);
      code = Worse(code, ExitCode::kUsage);
      out.Line({});
      continue;
    }
    SplitWords(line, words);
    if (words.empty()) {
      out.Line({});
      continue;
    }
    const Outcome outcome = RunCommand(words, options);
    code = Worse(code, outcome.code);
    if (!outcome.message.empty()) ReportLine(number, outcome.message);
    out.Line(outcome.text);
  }
  // A failed write outranks a read error and is not reported here, as the caller does that.
  if (out.error() != 0) return Worse(code, ExitCode::kInputOutput);
  return reader.error() != 0 ? ReadFailure(code, reader.error()) : code;
}

ExitCode RunTexture(int in, Output& out, NumberOptions options) {
  // No flush callback is needed, since nothing is written until reading has ended.
  LineReader reader(in, nullptr);
  std::vector<std::string_view> words;
  std::array<std::string, kCornerNames.size()> corners;
  std::size_t count = 0;
  ExitCode code = ExitCode::kSuccess;
  std::string_view line;
  for (std::size_t number = 1; reader.Next(line); ++number) {
    SplitWords(line, words);
    // An overlong line is not taken for a blank one even if it yields no words; it uses up a
    // corner below.
    if (words.empty() && !reader.tooLong()) continue;
    if (count == corners.size()) {
      ReportLine(number, "a texture has four corners; this would be a fifth");
      code = Worse(code, ExitCode::kUsage);
      continue;
    }
    const std::string corner = std::string(kCornerNames[count]) + " corner: ";
    if (reader.tooLong()) {
      ReportLine(number, corner + kLineTooLong);
      code = Worse(code, ExitCode::kUsage);
      // A faulty line still takes its place: if the first is bad, the next is still named
      // bottom-right, and four lines with one fault don't also draw the complaint about too few
      // corners.
      ++count;
      continue;
    }
    if (words.size() != kCornerOperands) {
      ReportLine(number, corner + "H M S SIGN D M S takes 7 words, not " + std::to_string(words.size()));
      code = Worse(code, ExitCode::kUsage);
      ++count;
      continue;
    }
    // The fixed-size span needs exactly kCornerOperands words, which the check above ensures.
    Outcome outcome =
        Corner(std::span<const std::string_view, kCornerOperands>(words.data(), kCornerOperands), options);
    if (outcome.code != ExitCode::kSuccess) ReportLine(number, corner + outcome.message);
    code = Worse(code, outcome.code);
    // A failed corner's text is stored too, but the exit on a non-success code below keeps it from
    // being written.
    corners[count++] = std::move(outcome.text);
  }
  if (reader.error() != 0) return ReadFailure(code, reader.error());
  if (count < corners.size()) {
    Report("a texture has four corners; standard input held " + std::to_string(count));
    code = Worse(code, ExitCode::kUsage);
  }
  if (code != ExitCode::kSuccess) return code;

  // "worldCoords" : [[[ra, dec], [ra, dec], [ra, dec], [ra, dec]]],
  std::string world = "\"worldCoords\" : [[";
  for (std::size_t i = 0; i < corners.size(); ++i) {
    world += (i == 0 ? "[" : ", [") + corners[i] + "]";
  }
  world += "]],";
  out.Line(world);
  out.Line(kTextureCoords);
  return code;
}

}  // namespace orvessa::cli
