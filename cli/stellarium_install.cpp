/*
 * Installs, lists, removes and repairs entries in the user's textures.json for Stellarium, with
 * the pictures beside it. Each of the four commands first has FindPlace settle the paths. Listing
 * only reads the file; removal and repair pass ChangeTexturesFile a function that turns the old
 * text into the new. Installation copies the picture first and adds its entry after, so that a
 * refused entry can be undone by deleting the copy. Helpers that return nothing have set the exit
 * code that the command then returns.
 */
#include "cli/stellarium_install.h"
#include "cli/texture_answer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "cli/diagnostics.h"
#include "cli/output.h"
#include "texture/file_store.h"
#include "texture/stellarium_folders.h"
#include "texture/textures_file.h"

namespace orvessa::cli {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The prefix of every picture --install puts in: Stellarium's own names
// never start with it, so a picture of ours never hides one of its.
constexpr std::string_view kPrefix = "orvessa-";

// The paths that one command works on. `installedFile` is empty when no installation was found,
// which repair and a first install treat as a failure, while listing and removal work without it.
struct Place {
  std::string userFolder;     // STEL_USERDIR or its default
  std::string nebulaFolder;   // <user>/nebulae/default
  std::string texturesFile;   // <user>/nebulae/default/textures.json
  std::optional<std::string> installedFile;  // <installation>/nebulae/default/textures.json
};

ExitCode Fail(ExitCode code, const std::string& message) {
  Report(message);
  return code;
}

// Settles the paths before a command reads or writes the user's file. `code` is touched only on
// failure, so callers start it at kSuccess and return it when the result is empty.
std::optional<Place> FindPlace(const StellariumRequest& request, ExitCode& code) {
  const texture::FolderEnvironment environment = texture::CurrentEnvironment();
  const std::optional<std::string> user = texture::UserFolder(environment);
  if (!user) {
    code = Fail(ExitCode::kUsage, "Stellarium's user folder is not known: set STEL_USERDIR or HOME");
    return std::nullopt;
  }
  Place place;
  place.userFolder = *user;
  place.nebulaFolder = (fs::path(*user) / "nebulae" / "default").string();
  place.texturesFile = texture::NebulaFile(*user);
  // A folder named in the request is the sole candidate: when it does not fit, the command stops
  // below rather than quietly taking another installation.
  const std::vector<std::string> candidates =
      request.installation ? std::vector<std::string>{*request.installation} : texture::InstallationCandidates(environment);
  if (const auto installation = texture::FindInstallation(candidates)) place.installedFile = texture::NebulaFile(*installation);
  if (request.installation && !place.installedFile) {
    code = Fail(ExitCode::kUsage, "--stellarium: " + *request.installation + " has no nebulae/default/textures.json");
    return std::nullopt;
  }
  return place;
}

// The user's file read and checked, or nothing (said why) when it cannot be.
std::optional<texture::TexturesSummary> ReadUserFile(const Place& place, ExitCode& code, bool missingIsEmpty) {
  std::string text;
  const texture::FileStatus read = texture::ReadRegularFile(place.texturesFile, texture::TexturesLimits{}.maxBytes, text);
  // A missing file counts as a good one with no tiles, so listing shows no entries and an install
  // can go on to make the file.
  if (read.error == texture::FileError::Missing && missingIsEmpty) return texture::TexturesSummary{true, "", false, {}};
  if (!read.ok()) {
    code = Fail(ExitCode::kInputOutput, place.texturesFile + ": " + read.message);
    return std::nullopt;
  }
  texture::TexturesSummary summary = texture::ReadTextures(text);
  if (!summary.ok) {
    code = Fail(ExitCode::kDataError, place.texturesFile + ": " + summary.error);
    return std::nullopt;
  }
  return summary;
}

// The state the old advice (copy Stellarium's file into the user folder)
// left behind, said in one line.
void WarnWhenHiding(const Place& place, const texture::TexturesSummary& summary) {
  const texture::UserFileCheck check = texture::CheckUserFile(summary, place.nebulaFolder);
  if (!check.NeedsRepair()) return;
  Report(place.texturesFile + ": warning: it does not include Stellarium's own textures.json, and " +
         std::to_string(check.missingPictures.size()) +
         " of its pictures are not beside it, so Stellarium draws none of its own pictures; "
         "'orvessa-convert texture --repair' mends it");
}

// A name for the copy of `picture` in `folder` that no file there has:
// "orvessa-m42.jpg", else "orvessa-m42-2.jpg", ...
std::string CopyName(const fs::path& picture, int attempt) {
  // The folder is not looked at here: the caller raises `attempt` until a name can be used. Bytes
  // outside the plain set become '_', one for one, so "M 42 (new).jpg" gives
  // "orvessa-M_42__new_.jpg", and "orvessa-M_42__new_-2.jpg" at attempt 2.
  std::string stem;
  for (const char c : picture.stem().string()) {
    // Bytes from 0x80 up are kept so that UTF-8 letters stay whole. The cast matters where char is
    // signed, since such bytes are then negative and would fail the comparison.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                       c == '.' || static_cast<unsigned char>(c) >= 0x80;
    stem += plain ? c : '_';
  }
  if (stem.empty()) stem = "picture";
  return std::string(kPrefix) + stem + (attempt > 1 ? "-" + std::to_string(attempt) : "") + picture.extension().string();
}

texture::AddOptions NewFileOptions(const Place& place) {
  texture::AddOptions options;
  if (place.installedFile) options.newFile = texture::NewUserTexturesFile(*place.installedFile);
  return options;
}

// Whether the two files hold the same bytes (the picture installed before).
bool SameBytes(const std::string& a, const std::string& b) {
  std::error_code ec;
  // Equal sizes are needed below, where std::equal is given no end for the second stream and would
  // read on past it. A size that cannot be read comes back as the largest value, so one failure
  // makes the sizes differ, and two are caught by `ec`.
  if (fs::file_size(fs::path(a), ec) != fs::file_size(fs::path(b), ec) || ec) return false;
  std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
  return std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(second));
}

// Guards the deletion in RemoveStellariumEntry: "orvessa-m42.jpg" passes, but "orvessa-a/../b.jpg"
// does not, since a separator could lead the path out of the user's folder.
bool Installed(const std::string& url) { return url.starts_with(kPrefix) && url.find_first_of("/\\") == std::string::npos; }

}  // namespace

ExitCode InstallIntoStellarium(const StellariumRequest& request, const std::string& picture,
                               const std::function<std::optional<std::string>(const std::string&)>& makeEntry,
                               TextureAnswer& answer) {
  Output& out = answer.output();
  ExitCode code = ExitCode::kSuccess;
  const std::optional<Place> place = FindPlace(request, code);
  if (!place) return code;
  std::error_code ec;
  const bool fileExists = fs::exists(fs::path(place->texturesFile), ec);
  if (!fileExists && !place->installedFile) {
    return answer.Fail(ExitCode::kUsage,
                "Stellarium's installation was not found (a new textures.json without its own would hide all its "
                "pictures): name its folder with --stellarium DIR");
  }
  // Read before the folder is made or the picture copied, so a file that cannot be read or parsed
  // stops the run with nothing changed.
  const std::optional<texture::TexturesSummary> summary = ReadUserFile(*place, code, true);
  if (!summary) return code;
  WarnWhenHiding(*place, *summary);

  fs::create_directories(fs::path(place->nebulaFolder), ec);
  if (ec) return answer.Fail(ExitCode::kInputOutput, place->nebulaFolder + ": cannot make the folder: " + ec.message());
  std::string url, target;
  // Tries names until one can be used: a name held by other bytes moves on to the next number, and
  // the thousandth attempt ends the search with a fault.
  for (int attempt = 1;; ++attempt) {
    url = CopyName(fs::path(picture), attempt);
    target = (fs::path(place->nebulaFolder) / fs::path(url)).string();
    const texture::FileStatus copied = texture::CopyNewFile(picture, target);
    if (copied.ok()) break;
    // The same picture once more: its entry is replaced, and no copy made.
    if (copied.error == texture::FileError::Exists && SameBytes(picture, target)) {
      // An empty `target` means that this run made no copy, so `undo` leaves the earlier picture
      // alone and the message can say it was there already.
      target.clear();
      break;
    }
    if (copied.error != texture::FileError::Exists || attempt == 1000) {
      return answer.Fail(copied.error == texture::FileError::Missing || copied.error == texture::FileError::NotRegular
                      ? ExitCode::kDataError
                      : ExitCode::kInputOutput,
                  (copied.error == texture::FileError::Exists ? target : picture) + ": " + copied.message);
    }
  }
  // Made only now because the entry must carry the name that the copy ended up with.
  const std::optional<std::string> entry = makeEntry(url);
  const std::string picturePath = target.empty() ? (fs::path(place->nebulaFolder) / fs::path(url)).string() : target;
  // Deletes only this run's copy; a folder made above stays. A failed deletion is not reported, so
  // the user sees the fault that led to the undo.
  const auto undo = [&] {
    if (!target.empty()) fs::remove(fs::path(target), ec);
  };
  if (!entry) {
    undo();
    return ExitCode::kUsage;  // makeEntry said why
  }
  const texture::AddResult added = texture::AddToTexturesFile(place->texturesFile, *entry, NewFileOptions(*place));
  if (!added.ok) {
    undo();
    return answer.Fail(added.unreadable ? ExitCode::kInputOutput : ExitCode::kDataError, place->texturesFile + ": " + added.error);
  }
  if (request.json) {
    answer.Installed({picturePath, url, place->texturesFile, added.created, added.replaced, place->installedFile});
  } else {
    out.Line("picture: " + picturePath + (target.empty() ? " (there already)" : ""));
    out.Line("entry: " + place->texturesFile + (added.created ? " (made, with Stellarium's own pictures by reference)" : ""));
    out.Line("Stellarium shows it when it next starts, or at once after Ctrl+I in its window (which reloads its pictures and yours)");
  }
  return ExitCode::kSuccess;
}

void WarnWhenItHidesStellarium(const std::string& texturesFile) {
  const std::optional<std::string> user = texture::UserFolder(texture::CurrentEnvironment());
  std::error_code ec;
  // Compared after resolving links and "..", so another spelling of the same path still counts as
  // the user's file. The weak form also accepts a path whose last parts do not exist.
  if (!user || fs::weakly_canonical(fs::path(texturesFile), ec) != fs::weakly_canonical(fs::path(texture::NebulaFile(*user)), ec)) {
    return;
  }
  // Filled only in part, as WarnWhenHiding reads just these two members. A file that cannot be
  // read or parsed is passed over without a word below, because this function only warns.
  Place place;
  place.nebulaFolder = (fs::path(*user) / "nebulae" / "default").string();
  place.texturesFile = texturesFile;
  std::string text;
  if (!texture::ReadRegularFile(texturesFile, texture::TexturesLimits{}.maxBytes, text).ok()) return;
  const texture::TexturesSummary summary = texture::ReadTextures(text);
  if (summary.ok) WarnWhenHiding(place, summary);
}

ExitCode ListStellariumEntries(const StellariumRequest& request, Output& out) {
  ExitCode code = ExitCode::kSuccess;
  const std::optional<Place> place = FindPlace(request, code);
  if (!place) return code;
  const std::optional<texture::TexturesSummary> summary = ReadUserFile(*place, code, true);
  if (!summary) return code;
  WarnWhenHiding(*place, *summary);
  Json list = Json::array();
  for (const texture::TileSummary& tile : summary->tiles) {
    if (!tile.ref.empty()) {
      if (!request.json) out.Line("$ref\t" + tile.ref);
      continue;
    }
    if (tile.imageUrl.empty()) continue;
    const std::string name = tile.shortName.empty() ? tile.imageUrl : tile.shortName;
    if (request.json) list.push_back({{"name", name}, {"imageUrl", tile.imageUrl}});
    else out.Line(name + "\t" + tile.imageUrl);
  }
  if (request.json) out.Line(Json{{"texturesFile", place->texturesFile}, {"entries", list}}.dump());
  return ExitCode::kSuccess;
}

ExitCode RemoveStellariumEntry(const StellariumRequest& request, const std::string& name, Output& out) {
  ExitCode code = ExitCode::kSuccess;
  const std::optional<Place> place = FindPlace(request, code);
  if (!place) return code;
  std::string url;
  bool several = false, found = false;
  texture::AddOptions existing;
  existing.createMissing = false;
  const texture::AddResult changed = texture::ChangeTexturesFile(
      place->texturesFile, existing, [&](std::string_view text) {
        const texture::TexturesSummary summary = texture::ReadTextures(text);
        if (!summary.ok) return texture::MergeResult{false, {}, false, false, summary.error + "; it is left as it is"};
        std::optional<std::size_t> index;
        for (std::size_t i = 0; i < summary.tiles.size(); ++i) {
          const texture::TileSummary& tile = summary.tiles[i];
          if (tile.ref.empty() && !tile.imageUrl.empty() && (tile.shortName == name || tile.imageUrl == name)) {
            // The order matters: `several` is worked out before `index` is set. With matches at 1
            // and 3, the first leaves it false and sets the index to 1; the second makes it true
            // and keeps 1.
            several = several || index.has_value();
            index = index.value_or(i);
          }
        }
        found = index.has_value();
        if (!index) return texture::MergeResult{false, {}, false, false, "has no entry named '" + name + "'"};
        if (several) return texture::MergeResult{false, {}, false, false, "has several entries named '" + name + "'; give the imageUrl"};
        url = summary.tiles[*index].imageUrl;
        return texture::RemoveTile(text, *index);
      });
  if (!changed.ok) {
    return Fail(changed.unreadable ? ExitCode::kInputOutput : ExitCode::kDataError,
                place->texturesFile + ": " + changed.error);
  }
  out.Line("removed '" + name + "' from " + place->texturesFile);
  // Only a picture of ours, in the user's folder.
  if (Installed(url)) {
    std::error_code ec;
    const fs::path picture = fs::path(place->nebulaFolder) / fs::path(url);
    // The picture goes only after the entry, so a change that fails leaves both. A picture already
    // gone or not deletable is passed over, and the removal still succeeds.
    if (fs::remove(picture, ec)) out.Line("removed " + picture.string());
  }
  return ExitCode::kSuccess;
}

ExitCode RepairStellariumFile(const StellariumRequest& request, Output& out) {
  ExitCode code = ExitCode::kSuccess;
  const std::optional<Place> place = FindPlace(request, code);
  if (!place) return code;
  // Repair must have the installation: the reference points at its file, and its folder decides
  // which entries are copies.
  if (!place->installedFile) {
    return Fail(ExitCode::kUsage, "Stellarium's installation was not found: name its folder with --stellarium DIR");
  }
  const std::string installedFolder = fs::path(*place->installedFile).parent_path().string();
  std::size_t dropped = 0;
  bool nothingToDo = false;
  texture::AddOptions existing;
  existing.createMissing = false;
  const texture::AddResult changed = texture::ChangeTexturesFile(
      place->texturesFile, existing, [&](std::string_view text) {
        const texture::TexturesSummary summary = texture::ReadTextures(text);
        if (!summary.ok) return texture::MergeResult{false, {}, false, false, summary.error + "; it is left as it is"};
        const texture::UserFileCheck check = texture::CheckUserFile(summary, place->nebulaFolder);
        if (check.hasReference) {
          // The refused result means there is no new text to write, and the flag tells this case
          // apart from a real failure, so it is checked before `changed.ok`.
          nothingToDo = true;
          return texture::MergeResult{false, {}, false, false, "includes Stellarium's own textures.json already"};
        }
        // From the last, so that the indexes before stay.
        std::string repaired(text);
        // With missing pictures at 2 and 5, taking 5 out first leaves 2 where it was; the other
        // way round, 5 would have become 4.
        for (auto i = check.missingPictures.rbegin(); i != check.missingPictures.rend(); ++i) {
          std::error_code ec;
          // An entry whose picture is in neither place stays, since the reference would not bring
          // it back.
          if (!fs::exists(fs::path(installedFolder) / fs::path(summary.tiles[*i].imageUrl), ec)) continue;
          texture::MergeResult removed = texture::RemoveTile(repaired, *i);
          if (!removed.ok) return removed;
          repaired = std::move(removed.text);
          ++dropped;
        }
        // Added after the removals, since an element put in front would shift every index by one.
        return texture::PrependElement(repaired, texture::ReferenceElement(*place->installedFile));
      });
  if (nothingToDo) {
    out.Line(place->texturesFile + " includes Stellarium's own textures.json already: nothing to repair");
    return ExitCode::kSuccess;
  }
  if (!changed.ok) {
    return Fail(changed.unreadable ? ExitCode::kInputOutput : ExitCode::kDataError, place->texturesFile + ": " + changed.error);
  }
  out.Line("repaired " + place->texturesFile + ": it now includes " + *place->installedFile + ", and " +
           std::to_string(dropped) + " copies of Stellarium's own entries were taken out (the old file is " +
           place->texturesFile + ".bak)");
  return ExitCode::kSuccess;
}

}  // namespace orvessa::cli
