#include "cli/commands.h"

#include <algorithm>
#include <array>
#include <optional>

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

Outcome Hms(std::span<const std::string_view> o, NumberOptions options) {
  return Convert([&] { return DecimalToHMS(o[0], options); }, kRightAscensionDegrees);
}

Outcome Dms(std::span<const std::string_view> o, NumberOptions options) {
  return Convert([&] { return DecimalToDMS(o[0], options); }, kDeclinationDegrees);
}

Outcome Ra(std::span<const std::string_view> o, NumberOptions options) {
  return Convert([&] { return HMSToDecimal(o[0], o[1], o[2], options); }, kHoursMinutesSeconds);
}

Outcome Dec(std::span<const std::string_view> o, NumberOptions options) {
  if (!IsSign(o[0])) return SignError(o[0]);
  return Convert([&] { return DMSToDecimal(o[0], o[1], o[2], o[3], options); }, kDegreesMinutesSeconds);
}

Outcome CornerOf(std::span<const std::string_view> o, NumberOptions options) {
  return Corner(o.first<kCornerOperands>(), options);
}

// The four decimals of a right-hand panel's degrees, or its range failure.
ConversionResult DecimalResult(const std::optional<double>& degrees, NumberOptions options) {
  if (!degrees) return {"Error", true};
  return {FormatFixed4(*degrees, options), false};
}

struct Command {
  std::string_view name;
  std::size_t operands;
  Outcome (*run)(std::span<const std::string_view>, NumberOptions);
};

constexpr std::array kCommands = {
    Command{"hms", 1, Hms}, Command{"dms", 1, Dms}, Command{"ra", 3, Ra},
    Command{"dec", 4, Dec}, Command{"corner", kCornerOperands, CornerOf},
};

}  // namespace

CornerOutcome CornerWithDegrees(std::span<const std::string_view, kCornerOperands> o, NumberOptions options) {
  if (!IsSign(o[3])) return {SignError(o[3])};
  // As the two panels would: right ascension first; a text that is not a
  // number ends the corner there. The numbers are kept beside the texts.
  // Plain doubles with a flag each: GCC 12 for MinGW-w64 takes an optional
  // set inside the lambdas for one read uninitialised (-Wmaybe-uninitialized).
  double raDegrees = 0, decDegrees = 0;
  bool haveRa = false, haveDec = false;
  Outcome ra = Convert(
      [&] {
        const std::optional<double> degrees = HMSDegrees(o[0], o[1], o[2], options);
        haveRa = degrees.has_value();
        if (haveRa) raDegrees = *degrees;
        return DecimalResult(degrees, options);
      },
      kHoursMinutesSeconds);
  if (ra.code == ExitCode::kNotANumber) return {std::move(ra)};
  Outcome dec = Convert(
      [&] {
        const std::optional<double> degrees = DMSDegrees(o[3], o[4], o[5], o[6], options);
        haveDec = degrees.has_value();
        if (haveDec) decDegrees = *degrees;
        return DecimalResult(degrees, options);
      },
      kDegreesMinutesSeconds);
  if (dec.code == ExitCode::kNotANumber) return {std::move(dec)};
  CornerOutcome corner{{Worse(ra.code, dec.code), StellariumString(ra.text, dec.text, options), ra.message}};
  if (!dec.message.empty()) corner.outcome.message += (corner.outcome.message.empty() ? "" : "; ") + dec.message;
  if (haveRa && haveDec) {
    corner.ra = raDegrees;
    corner.dec = decDegrees;
  }
  return corner;
}

Outcome Corner(std::span<const std::string_view, kCornerOperands> o, NumberOptions options) {
  return CornerWithDegrees(o, options).outcome;
}

Outcome RunCommand(std::span<const std::string_view> words, NumberOptions options) {
  const std::string_view name = words.front();
  const auto operands = words.subspan(1);
  const auto* command = std::find_if(kCommands.begin(), kCommands.end(),
                                     [&](const Command& c) { return c.name == name; });
  if (command == kCommands.end()) {
    if (name == "texture") return UsageError("texture reads its corners from standard input, not from a batch line");
    return UsageError("unknown command '" + std::string(name) + "'");
  }
  if (operands.size() != command->operands) {
    return UsageError(std::string(name) + " takes " + std::to_string(command->operands) + " operand" +
                      (command->operands == 1 ? "" : "s") + ", not " + std::to_string(operands.size()));
  }
  return command->run(operands, options);
}

}  // namespace orvessa::cli
