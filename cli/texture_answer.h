// What a run of the texture command tells its user: in words on standard
// output and error, or, with --json, as one JSON object on standard output
// for the window, which checks it and shows it in its own words.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/exit_code.h"
#include "texture/plate_solution.h"
#include "texture/sky_quad.h"

namespace orvessa::cli {

class Output;

class TextureAnswer {
 public:
  TextureAnswer(Output& out, bool json) : out_(out), json_(json) {}

  bool json() const { return json_; }
  // Standard output, for what is written in words only.
  Output& output() { return out_; }

  // A fault that ends the run; returns `code`. In words: one line on
  // standard error. In JSON: {"error": {"kind": ..., "message": ...}}.
  ExitCode Fail(ExitCode code, const std::string& message);
  // A usage fault, with the pointer to --help in words.
  ExitCode UsageFault(ExitCode code, const std::string& message);
  // A sentence about the entry ("no --image given: imageUrl is 'm42.png'").
  void Note(const std::string& sentence);
  // A warning about `file`'s solution.
  void Warning(const std::string& file, const std::string& sentence);

  // What was read: the solution (its file), or corners pasted on standard input.
  void Solution(const std::string& file, const texture::PlateSolution& solution);
  void Corners(const texture::Quad& corners, bool mirrored);
  // The picture that --image names, when it is a file.
  void Picture(const std::string& path, const texture::PixelSize& size);
  // The entry: written as it stands in words, unless it went into a file.
  void Entry(const std::string& imageUrl, const std::string& json, bool written);
  // Where --into put it: "created", "added" or "replaced".
  void Into(const std::string& file, const std::string& outcome);
  // Where --install put the picture and its entry.
  struct Install {
    std::string picture, imageUrl, texturesFile;
    bool created = false, replaced = false;
    std::optional<std::string> reference;  // Stellarium's own file, included by reference
  };
  void Installed(const Install& install);

  // The JSON object, once at the end; nothing in words.
  void Finish();

 private:
  Output& out_;
  bool json_;
  std::optional<std::pair<std::string, std::string>> error_;  // kind, message
  std::optional<std::string> solutionFile_;
  std::optional<texture::PlateSolution> solution_;
  std::optional<texture::Quad> corners_;
  bool mirrored_ = false;
  std::optional<std::pair<std::string, texture::PixelSize>> picture_;
  std::optional<std::string> imageUrl_, entry_;
  std::optional<std::pair<std::string, std::string>> into_;
  std::optional<Install> install_;
  std::vector<std::string> notes_, warnings_;
};

// The kind of fault that an exit code stands for, in the JSON answer:
//   kUsage -> "usage"   kNotANumber -> "number"   kDataError -> "data"
//   kInputOutput -> "input-output"
const char* FaultKind(ExitCode code);

}  // namespace orvessa::cli
