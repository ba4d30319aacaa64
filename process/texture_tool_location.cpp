/*
 * Gives Qt callers the texture tool's path; one named in the environment is returned uncleaned,
 * ahead of the built-in place.
 */
#include "process/texture_tool_location.h"

#include <QDir>

namespace orvessa::process {

QString TextureToolPath(const QString& programFolder) {
  const QString named = qEnvironmentVariable(kTextureToolVariable);
  if (!named.isEmpty()) return named;
  return QDir::cleanPath(programFolder + QLatin1Char('/') + QStringLiteral(ORVESSA_TEXTURE_TOOL_FROM_PROGRAMS));
}

}  // namespace orvessa::process
