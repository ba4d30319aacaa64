// The texture command in Stellarium's own folders: --install (the picture beside the user's textures.json,
// its entry in it), --list, --remove NAME and --repair; nothing of Stellarium's installation is written.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "cli/exit_code.h"

namespace orvessa::cli {

class Output;
class TextureAnswer;

struct StellariumRequest {
  std::optional<std::string> installation;  // --stellarium DIR
  bool json = false;                        // --json: one JSON object on standard output
};

// --install: copies `picture` into the user's nebulae/default folder under
// a name of its own ("orvessa-NAME.jpg"), then puts the entry that
// `makeEntry` makes for that imageUrl into the user's textures.json (made
// with a reference to Stellarium's own file when missing), and says where
// it put what.
ExitCode InstallIntoStellarium(const StellariumRequest& request, const std::string& picture,
                               const std::function<std::optional<std::string>(const std::string& imageUrl)>& makeEntry,
                               TextureAnswer& answer);

// Whether `texturesFile` is the user's Stellarium file; then, when it
// hides Stellarium's own pictures (no reference to them, and pictures that
// are not beside it), says so in one line.
void WarnWhenItHidesStellarium(const std::string& texturesFile);

// --list: the user's own entries, one a line ("NAME<TAB>imageUrl"), and the
// files it includes by reference ("$ref<TAB>PATH").
ExitCode ListStellariumEntries(const StellariumRequest& request, Output& out);

// --remove NAME: the entry whose shortName or imageUrl is NAME, and the
// picture that --install put in for it.
ExitCode RemoveStellariumEntry(const StellariumRequest& request, const std::string& name, Output& out);

// --repair: a user's textures.json without the reference to Stellarium's own
// file gets it first, and loses the entries whose pictures are not beside
// it but in the installation (copies of Stellarium's own, which the
// reference brings back).
ExitCode RepairStellariumFile(const StellariumRequest& request, Output& out);

}  // namespace orvessa::cli
