// Where orvessa-texture, the program that reads plate solutions, pictures
// and textures.json, is found: relative to the program that runs it (the
// same in the build tree and in an install), never on PATH.
#pragma once

#include <QString>

#include "process/helper_location.h"

namespace orvessa::process {

// ORVESSA_TEXTURE_TOOL when it is set and not empty, else the helper's
// place seen from `programFolder` (QCoreApplication::applicationDirPath()):
//   "/usr/bin" -> "/usr/bin/../libexec/orvessa/orvessa-texture", cleaned to
//   "/usr/libexec/orvessa/orvessa-texture"
// The file may be missing; starting it says so.
QString TextureToolPath(const QString& programFolder);

}  // namespace orvessa::process
