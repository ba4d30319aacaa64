#include "texture/solver.h"

#ifndef _WIN32
#include <fcntl.h>
#include <fitsio.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

#include "texture/picture_size.h"

extern char** environ;

namespace orvessa::texture {

// The solver runs as a POSIX program: astrometry.net has no Windows build.
#ifndef _WIN32
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kSolverPackages =
    "install the package astrometry.net, with the index packages astrometry-data-tycho2-08, "
    "astrometry-data-tycho2-09 and astrometry-data-tycho2-10-19";
constexpr const char* kIndexPackages =
    "install the index packages astrometry-data-tycho2-08, astrometry-data-tycho2-09 and "
    "astrometry-data-tycho2-10-19";
// The solver tries quads from a tenth of the picture's shorter side up to
// its diagonal (solve-field's --quad-size-min and --quad-size-max).
constexpr double kSmallestQuadOfShortSide = 0.1;

SolverResult Fault(SolverFault fault, std::string error) {
  SolverResult result;
  result.fault = fault;
  result.error = std::move(error);
  return result;
}

void Say(const SolverSetup& setup, const std::string& line) {
  if (setup.progress) setup.progress(line);
}

std::string Degrees(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", value);
  return text;
}

// ---------------------------------------------------------------------------
// The picture.

struct Picture {
  PixelSize size;
  bool fits = false;
  // From a FITS picture's own keywords, when it has them.
  std::optional<double> arcsecondsPerPixel;
  std::optional<SkyPoint> near;
};

bool StartsAsFits(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char start[9] = {};
  in.read(start, sizeof start);
  return in.gcount() == sizeof start && std::string_view(start, sizeof start) == "SIMPLE  =";
}

// A number keyword of the current HDU, if present and a number.
std::optional<double> Keyword(fitsfile* file, const char* name) {
  int status = 0;
  double value = 0;
  if (fits_read_key(file, TDOUBLE, name, &value, nullptr, &status) != 0 || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<Picture> ReadFitsPicture(const std::string& path, std::string* error) {
  fitsfile* raw = nullptr;
  int status = 0;
  if (fits_open_image(&raw, path.c_str(), READONLY, &status) != 0) {
    char text[FLEN_STATUS];
    fits_get_errstatus(status, text);
    *error = std::string("cannot read the FITS picture: ") + text;
    return std::nullopt;
  }
  const std::unique_ptr<fitsfile, void (*)(fitsfile*)> file(raw, [](fitsfile* f) {
    int s = 0;
    fits_close_file(f, &s);
  });
  int axes = 0;
  long size[2] = {0, 0};
  if (fits_get_img_dim(raw, &axes, &status) != 0 || axes < 2 || fits_get_img_size(raw, 2, size, &status) != 0 ||
      size[0] < 1 || size[1] < 1) {
    *error = "the FITS file holds no picture";
    return std::nullopt;
  }
  Picture picture;
  picture.fits = true;
  picture.size = {size[0], size[1]};
  // A camera's keywords as capture programs write them: the focal length
  // in mm and the pixel size in micrometres (already binned, as written).
  const auto focal = Keyword(raw, "FOCALLEN");
  const auto pixel = Keyword(raw, "XPIXSZ");
  if (focal && pixel && *focal > 0 && *pixel > 0) picture.arcsecondsPerPixel = ArcsecondsPerPixel(*focal, *pixel);
  const auto ra = Keyword(raw, "RA");
  const auto dec = Keyword(raw, "DEC");
  if (ra && dec && *ra >= 0 && *ra < 360 && std::abs(*dec) <= 90) picture.near = SkyPoint{*ra, *dec};
  return picture;
}

std::optional<Picture> ReadPicture(const std::string& path, std::string* error) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    *error = fs::exists(path, ec) ? "not a file" : "no such file";
    return std::nullopt;
  }
  if (StartsAsFits(path)) return ReadFitsPicture(path, error);
  const std::optional<PixelSize> size = ReadPictureSize(path, error);
  if (!size) return std::nullopt;
  Picture picture;
  picture.size = *size;
  return picture;
}

// ---------------------------------------------------------------------------
// The index files: where the solver's configuration says, each with the
// range of quad sizes it holds.

struct IndexFile {
  std::string path;
  // Quad diameters in degrees; nothing when the file does not say.
  std::optional<double> smallest, largest;
};

std::vector<std::string> IndexFolders(const std::string& config) {
  std::vector<std::string> folders;
  std::ifstream in(config);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key, value;
    if (words >> key >> value && key == "add_path") folders.push_back(value);
  }
  return folders;
}

std::vector<IndexFile> IndexFiles(const std::vector<std::string>& folders) {
  std::vector<IndexFile> files;
  for (const std::string& folder : folders) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const fs::path& path = it->path();
      if (path.extension() != ".fits" || !it->is_regular_file(ec)) continue;
      IndexFile index{path.string(), std::nullopt, std::nullopt};
      fitsfile* raw = nullptr;
      int status = 0;
      if (fits_open_file(&raw, index.path.c_str(), READONLY, &status) == 0) {
        // SCALE_L and SCALE_U: the quads' diameters in radians.
        const auto low = Keyword(raw, "SCALE_L");
        const auto high = Keyword(raw, "SCALE_U");
        if (low && high) {
          index.smallest = *low * 180 / M_PI;
          index.largest = *high * 180 / M_PI;
        }
        fits_close_file(raw, &status);
      }
      files.push_back(std::move(index));
    }
  }
  std::sort(files.begin(), files.end(), [](const IndexFile& a, const IndexFile& b) { return a.path < b.path; });
  return files;
}

// Whether some index holds quads that fit a field of this width, and the
// range of fields they solve (for the message when none does).
std::optional<std::string> ScaleFault(const std::vector<IndexFile>& indexes, double widthDegrees, PixelSize size,
                                      double tolerance) {
  const double height = widthDegrees * static_cast<double>(size.height) / static_cast<double>(size.width);
  const double shortSide = std::min(widthDegrees, height) * (1 - tolerance);
  const double diagonal = std::hypot(widthDegrees, height) * (1 + tolerance);
  double smallest = INFINITY, largest = 0;
  for (const IndexFile& index : indexes) {
    if (!index.smallest) return std::nullopt;  // an index that does not say may fit
    if (*index.smallest <= diagonal && *index.largest >= kSmallestQuadOfShortSide * shortSide) return std::nullopt;
    smallest = std::min(smallest, *index.smallest);
    largest = std::max(largest, *index.largest);
  }
  const std::string range = "the installed index solves fields whose diagonal is " + Degrees(smallest) + "° to " +
                            Degrees(largest / kSmallestQuadOfShortSide) + "°";
  if (diagonal < smallest) {
    return "no index for a field " + Degrees(widthDegrees) + "° wide: " + range +
           "; smaller fields need astrometry-data-tycho2-07 or an index of fainter stars";
  }
  return "no index for a field " + Degrees(widthDegrees) + "° wide: " + range;
}

// ---------------------------------------------------------------------------
// The solver's run.

// The solver's process group while it runs, so that a signal that ends this
// program ends the solver and its helpers too.
volatile sig_atomic_t solverGroup = 0;

extern "C" void EndSolverAndRaise(int signal) {
  if (solverGroup > 0) ::kill(-static_cast<pid_t>(solverGroup), SIGKILL);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

class SignalGuard {
 public:
  explicit SignalGuard(pid_t group) {
    solverGroup = group;
    struct sigaction action = {};
    action.sa_handler = EndSolverAndRaise;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &saved_[i]);
  }
  ~SignalGuard() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &saved_[i], nullptr);
    solverGroup = 0;
  }
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

 private:
  static constexpr std::array<int, 4> kSignals = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
  std::array<struct sigaction, kSignals.size()> saved_{};
};

struct Run {
  int spawnError = 0;   // errno of the start, 0 when it started
  bool timedOut = false;
  int status = 0;       // waitpid's
  std::string lastLine;
  double seconds = 0;
};

// solve-field's lines that mark a step, in the user's words.
void Translate(const std::string& line, const SolverSetup& setup) {
  if (line.starts_with("Extracting sources")) {
    Say(setup, "finding the stars");
  } else if (line.starts_with("simplexy: found ")) {
    const std::string count = line.substr(16, line.find(' ', 16) - 16);
    Say(setup, "found " + count + " stars");
  } else if (line.starts_with("Solving...")) {
    Say(setup, "matching the stars against the index");
  } else if (const auto at = line.find(": solved with index "); at != std::string::npos) {
    std::string index = line.substr(at + 20);
    if (!index.empty() && index.back() == '.') index.pop_back();
    Say(setup, "matched with " + index);
  }
}

Run RunSolver(const std::vector<std::string>& arguments, const SolverSetup& setup) {
  Run run;
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    run.spawnError = errno;
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A group of its own: at the time limit the solver and every helper it
  // started (the engine, the image converters) are killed together.
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = 0;
  // Block the ending signals between the start and the guard, so that the
  // solver never outlives a signal that comes in between.
  sigset_t ending, previous;
  sigemptyset(&ending);
  for (int s : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaddset(&ending, s);
  sigprocmask(SIG_BLOCK, &ending, &previous);
  const int spawned = arguments[0].find('/') == std::string::npos
                          ? posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ)
                          : posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(pipeEnds[1]);
  if (spawned != 0) {
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    ::close(pipeEnds[0]);
    run.spawnError = spawned;
    return run;
  }
  SignalGuard guard(pid);
  sigprocmask(SIG_SETMASK, &previous, nullptr);

  const auto deadline = start + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(setup.timeLimitSeconds));
  std::string pending;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      run.timedOut = true;
      break;
    }
    pollfd watch = {pipeEnds[0], POLLIN, 0};
    const int ready = ::poll(&watch, 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;  // the deadline, checked above
    const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // every writer has ended
    pending.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      const std::string line = pending.substr(0, end);
      if (line.find_first_not_of(" \t\r") != std::string::npos) run.lastLine = line;
      Translate(line, setup);
    }
    // A line without an end that grows without bound is no progress line.
    if (pending.size() > 1 << 16) pending.clear();
  }
  ::close(pipeEnds[0]);
  if (run.timedOut) ::kill(-pid, SIGKILL);
  while (::waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
  }
  // Helpers left behind by a solver that ended on its own go with it.
  ::kill(-pid, SIGKILL);
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return run;
}

// A folder of its own for the solver's files, removed with this object.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "orvessa-solve-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// The picture's extension for the solver's link to it, when it is a plain
// one (the solver's image converters go by the file's content anyway).
std::string LinkName(const fs::path& picture) {
  std::string extension = picture.extension().string();
  const bool plain = extension.size() >= 2 && extension.size() <= 6 &&
                     std::all_of(extension.begin() + 1, extension.end(), [](unsigned char c) { return std::isalnum(c); });
  return "picture" + (plain ? extension : std::string());
}

}  // namespace
#endif  // _WIN32

const char* SolverFaultName(SolverFault fault) {
  switch (fault) {
    case SolverFault::kNone: return "none";
    case SolverFault::kSolverMissing: return "solver-missing";
    case SolverFault::kIndexMissing: return "index-missing";
    case SolverFault::kNoIndexForScale: return "no-index-for-scale";
    case SolverFault::kUnreadablePicture: return "unreadable-picture";
    case SolverFault::kTimeLimit: return "time-limit";
    case SolverFault::kNoSolution: return "no-solution";
    case SolverFault::kSolverStopped: return "solver-stopped";
    case SolverFault::kSolverFailed: return "solver-failed";
  }
  return "solver-failed";
}

double ArcsecondsPerPixel(double focalLengthMm, double pixelSizeUm) {
  // One radian is 206264.806" and a micrometre a thousandth of a millimetre.
  return 206.264806 * pixelSizeUm / focalLengthMm;
}

#ifdef _WIN32
SolverResult SolvePicture(const std::string&, const SolveHints&, const SolverSetup&) {
  // astrometry.net's solve-field is a POSIX program, with no build for
  // Windows: solving is said to be unavailable, and nothing is written.
  SolverResult result;
  result.fault = SolverFault::kSolverMissing;
  result.error = "solving a picture needs astrometry.net's solve-field, which does not run on Windows: solve the "
                 "picture where it runs (Linux, or Debian under WSL) and give its .wcs to texture --wcs";
  return result;
}
#else
SolverResult SolvePicture(const std::string& path, const SolveHints& given, const SolverSetup& setup) {
  Say(setup, "reading the picture");
  std::string error;
  const std::optional<Picture> picture = ReadPicture(path, &error);
  if (!picture) return Fault(SolverFault::kUnreadablePicture, error);
  const fs::path wcsPath = fs::path(path).replace_extension(".wcs");
  if (fs::path(path).extension() == ".wcs") {
    return Fault(SolverFault::kUnreadablePicture, "a picture named .wcs would be replaced by its own solution");
  }

  SolveHints hints = given;
  if (!hints.fieldWidthDegrees && !hints.arcsecondsPerPixel && picture->arcsecondsPerPixel) {
    hints.arcsecondsPerPixel = picture->arcsecondsPerPixel;
    Say(setup, "the scale from the picture's FOCALLEN and XPIXSZ: " + Number(*hints.arcsecondsPerPixel) + "\"/px");
  }
  if (!hints.near && picture->near) {
    hints.near = picture->near;
    Say(setup, "the position from the picture's RA and DEC");
  }

  const std::string config = setup.config.empty() ? SolverSetup::kSystemConfig : setup.config;
  const std::vector<IndexFile> indexes = IndexFiles(IndexFolders(config));
  if (indexes.empty()) {
    // Without the solver there is no index either: say the bigger step.
    std::error_code ec;
    if (!fs::exists(config, ec) && setup.config.empty()) {
      return Fault(SolverFault::kSolverMissing, "the plate solver is not installed: " + std::string(kSolverPackages));
    }
    return Fault(SolverFault::kIndexMissing, "no astrometry.net index is installed (the solver looks in the folders "
                                             "that " + config + " names): " + kIndexPackages);
  }
  std::optional<double> width = hints.fieldWidthDegrees;
  if (!width && hints.arcsecondsPerPixel) width = *hints.arcsecondsPerPixel * static_cast<double>(picture->size.width) / 3600;
  if (width) {
    if (auto fault = ScaleFault(indexes, *width, picture->size, hints.scaleTolerance)) {
      return Fault(SolverFault::kNoIndexForScale, *fault);
    }
  }

  TemporaryFolder folder;
  if (folder.path().empty()) {
    return Fault(SolverFault::kSolverFailed, std::string("cannot make a temporary folder: ") + std::strerror(errno));
  }
  const fs::path link = folder.path() / LinkName(path);
  std::error_code ec;
  fs::create_symlink(fs::absolute(path, ec), link, ec);
  if (ec) return Fault(SolverFault::kSolverFailed, "cannot link the picture into a temporary folder: " + ec.message());

  const std::string dir = folder.path().string();
  std::vector<std::string> arguments = {
      setup.program, "--dir", dir, "--temp-dir", dir, "--overwrite", "--no-plots",
      // Only the .wcs: none of the other files it can write.
      "--new-fits", "none", "--corr", "none", "--rdls", "none", "--match", "none", "--solved", "none",
      "--index-xyls", "none",
      // Its own limit a little past ours, so that ours ends it with a clear word.
      "--cpulimit", Number(std::ceil(setup.timeLimitSeconds) + 5)};
  if (!setup.config.empty()) arguments.insert(arguments.end(), {"--config", setup.config});
  const double tolerance = hints.scaleTolerance;
  if (hints.fieldWidthDegrees) {
    arguments.insert(arguments.end(), {"--scale-units", "degwidth", "--scale-low",
                                       Number(*hints.fieldWidthDegrees * (1 - tolerance)), "--scale-high",
                                       Number(*hints.fieldWidthDegrees * (1 + tolerance))});
  } else if (hints.arcsecondsPerPixel) {
    arguments.insert(arguments.end(), {"--scale-units", "arcsecperpix", "--scale-low",
                                       Number(*hints.arcsecondsPerPixel * (1 - tolerance)), "--scale-high",
                                       Number(*hints.arcsecondsPerPixel * (1 + tolerance))});
  }
  if (hints.near) {
    arguments.insert(arguments.end(), {"--ra", Number(hints.near->ra), "--dec", Number(hints.near->dec), "--radius",
                                       Number(hints.radiusDegrees)});
  }
  arguments.push_back(link.string());

  Say(setup, "starting the solver (time limit " + Number(setup.timeLimitSeconds) + " s)");
  const Run run = RunSolver(arguments, setup);
  SolverResult result;
  result.solverSeconds = run.seconds;
  result.fitsPicture = picture->fits;
  if (run.spawnError == ENOENT || run.spawnError == ENOTDIR || run.spawnError == EACCES) {
    return Fault(SolverFault::kSolverMissing, "the plate solver " + setup.program + " is not installed: " +
                                                  kSolverPackages);
  }
  if (run.spawnError != 0) {
    return Fault(SolverFault::kSolverFailed, "cannot start " + setup.program + ": " + std::strerror(run.spawnError));
  }
  const std::string seconds = Number(std::round(run.seconds * 10) / 10);
  if (run.timedOut) {
    result.fault = SolverFault::kTimeLimit;
    result.error = "no solution within the time limit of " + Number(setup.timeLimitSeconds) +
                   " s: give the field width or the scale, and roughly where the picture is";
    return result;
  }
  if (WIFSIGNALED(run.status)) {
    result.fault = SolverFault::kSolverStopped;
    result.error = "the solver stopped (signal " + std::to_string(WTERMSIG(run.status)) + ") after " + seconds + " s";
    return result;
  }
  const fs::path solved = folder.path() / fs::path(link).replace_extension(".wcs").filename();
  const bool hasSolution = fs::is_regular_file(solved, ec);
  if (WEXITSTATUS(run.status) != 0 && !hasSolution) {
    result.fault = SolverFault::kSolverFailed;
    result.error = "the solver failed (exit " + std::to_string(WEXITSTATUS(run.status)) + ")" +
                   (run.lastLine.empty() ? std::string() : ": " + run.lastLine);
    return result;
  }
  if (!hasSolution) {
    result.fault = SolverFault::kNoSolution;
    result.error = "the solver found no solution in " + seconds + " s" +
                   (width ? std::string(": check the field width or scale, or give roughly where the picture is")
                          : std::string(": give the field width or the scale"));
    return result;
  }
  // Beside the picture, replaced whole: a copy under a name of its own, then
  // renamed over the old one.
  const fs::path part = fs::path(wcsPath).concat(".part-" + std::to_string(::getpid()));
  fs::copy_file(solved, part, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(part, wcsPath, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(part, ignored);
    result.fault = SolverFault::kSolverFailed;
    result.error = "cannot write " + wcsPath.filename().string() + " beside the picture: " + ec.message();
    return result;
  }
  Say(setup, "solved in " + seconds + " s");
  result.wcsPath = wcsPath.string();
  return result;
}
#endif

}  // namespace orvessa::texture
