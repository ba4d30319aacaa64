/*
 * Turns the words of one command into an Outcome and prints nothing itself. RunCommand finds the
 * name in a table and checks the operand count there, which is what lets the small functions
 * behind it index their operands unchecked. These hand a core conversion to Convert, which maps a
 * result, a range failure or a thrown parse error to a code; Corner runs the two sexagesimal ones
 * and joins their outcomes.
 */
#include "cli/commands.h"

#include <algorithm>
#include <array>

#include "cli/range_limits.h"
#include "core/conversions.h"
#include "core/errors.h"

namespace orvessa::cli {

namespace {

// What each conversion accepts, for the message of a range failure.
const std::string kRightAscensionDegrees = "right ascension takes " + RightAscensionDegrees();
const std::string kDeclinationDegrees = "declination takes " + DeclinationDegrees();
const std::string kHoursMinutesSeconds = "right ascension takes " + HoursMinutesSeconds();
const std::string kDegreesMinutesSeconds = "declination takes " + DegreesMinutesSeconds();

// Runs one core conversion; a parse failure becomes the message of the
// error box, a range failure keeps its "Error" text.
template <typename Conversion>
Outcome Convert(Conversion conversion, std::string_view range) {
  // A range failure comes back as a flag with its text, while a text that is no number is thrown.
  // Only Exception is caught, so types not derived from it pass on to the caller.
  try {
    ConversionResult result = conversion();
    if (result.rangeFailure) {
      return {ExitCode::kRangeFailure, std::move(result.text), "out of range: " + std::string(range)};
    }
    return {ExitCode::kSuccess, std::move(result.text), {}};
  } catch (const Exception& error) {
    return {ExitCode::kNotANumber, {}, WithClosingPeriod(error.message())};
  }
}

Outcome UsageError(std::string message) { return {ExitCode::kUsage, {}, std::move(message)}; }

// The sign label only ever holds "+" or "-"; anything else is a typing
// slip, not a northern declination.
bool IsSign(std::string_view text) { return text == "+" || text == "-"; }

Outcome SignError(std::string_view text) {
  return UsageError("the sign is '+' or '-', not '" + std::string(text) + "'");
}

Outcome Hms(std::span<const std::string_view> o) {
  return Convert([&] { return DecimalToHMS(o[0]); }, kRightAscensionDegrees);
}

Outcome Dms(std::span<const std::string_view> o) {
  return Convert([&] { return DecimalToDMS(o[0]); }, kDeclinationDegrees);
}

Outcome Ra(std::span<const std::string_view> o) {
  return Convert([&] { return HMSToDecimal(o[0], o[1], o[2]); }, kHoursMinutesSeconds);
}

Outcome Dec(std::span<const std::string_view> o) {
  if (!IsSign(o[0])) return SignError(o[0]);
  return Convert([&] { return DMSToDecimal(o[0], o[1], o[2], o[3]); }, kDegreesMinutesSeconds);
}

Outcome CornerOf(std::span<const std::string_view> o) { return Corner(o.first<kCornerOperands>()); }

struct Command {
  std::string_view name;
  std::size_t operands;
  Outcome (*run)(std::span<const std::string_view>);
};

constexpr std::array kCommands = {
    Command{"hms", 1, Hms}, Command{"dms", 1, Dms}, Command{"ra", 3, Ra},
    Command{"dec", 4, Dec}, Command{"corner", kCornerOperands, CornerOf},
};

}  // namespace

Outcome Corner(std::span<const std::string_view, kCornerOperands> o) {
  // Checked ahead of both halves, so a bad sign gives kUsage even when the hours are no number.
  // Dec's own check then cannot fail, and kNotANumber is the only code below that ends the corner
  // early.
  if (!IsSign(o[3])) return SignError(o[3]);
  // As the two panels would: right ascension first; a text that is not a
  // number ends the corner there.
  Outcome ra = Ra(o.first<3>());
  if (ra.code == ExitCode::kNotANumber) return ra;
  Outcome dec = Dec(o.last<4>());
  if (dec.code == ExitCode::kNotANumber) return dec;
  Outcome corner{Worse(ra.code, dec.code), StellariumString(ra.text, dec.text), ra.message};
  // With both halves out of range the two messages are joined by "; "; with one, its message
  // stands alone.
  if (!dec.message.empty()) corner.message += (corner.message.empty() ? "" : "; ") + dec.message;
  return corner;
}

// Needs at least one word, since front() on an empty span is undefined; RunBatch answers blank
// lines itself.
Outcome RunCommand(std::span<const std::string_view> words) {
  const std::string_view name = words.front();
  const auto operands = words.subspan(1);
  const auto* command = std::find_if(kCommands.begin(), kCommands.end(),
                                     [&](const Command& c) { return c.name == name; });
  if (command == kCommands.end()) {
    // From the command line, ConvertOperands takes texture out before it gets here, so the message
    // speaks of a batch line.
    if (name == "texture") return UsageError("texture reads its corners from standard input, not from a batch line");
    return UsageError("unknown command '" + std::string(name) + "'");
  }
  if (operands.size() != command->operands) {
    return UsageError(std::string(name) + " takes " + std::to_string(command->operands) + " operand" +
                      (command->operands == 1 ? "" : "s") + ", not " + std::to_string(operands.size()));
  }
  return command->run(operands);
}

}  // namespace orvessa::cli
