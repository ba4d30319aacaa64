# The Debian package, built by CPack from the install rules (`make package`):
# documentation files as Debian wants them, then the package's fields.
include(GNUInstallDirs)

set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/orvessa)
set(generated ${PROJECT_BINARY_DIR}/package)

# The copyright file in the machine-readable form (DEP-5), with the license
# text of LICENSE as its License paragraph: every line indented by one
# blank, empty lines as " .".
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines)
list(FILTER license_lines EXCLUDE REGEX "^(MIT License|Copyright .*)$")
set(license_text "")
foreach(line IN LISTS license_lines)
  if(line STREQUAL "")
    string(APPEND license_text " .\n")
  else()
    string(APPEND license_text " ${line}\n")
  endif()
endforeach()
string(REGEX REPLACE "^ \\.\n( \\.\n)*" "" license_text "${license_text}")
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright_line REGEX "^Copyright ")
string(REGEX REPLACE "^Copyright (\\(c\\) )?" "" copyright_holder "${copyright_line}")
file(WRITE ${generated}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}
Upstream-Contact: ${ORVESSA_MAINTAINER}
Source: ${PROJECT_HOMEPAGE_URL}

Files: *
Copyright: ${copyright_holder}
License: Expat
${license_text}")
install(FILES ${generated}/copyright DESTINATION ${doc_dir})

# The package's Debian revision says which Debian release it is built for
# (its library dependencies differ: Debian 13's carry t64): "1~deb12u1" on
# Debian 12, "1~deb13u1" on Debian 13, from the building system's
# /etc/os-release (testing has no VERSION_ID, only its code name).
set(os_release_id "")
set(os_release_codename "")
if(EXISTS /etc/os-release)
  file(STRINGS /etc/os-release os_release REGEX "^(VERSION_ID|VERSION_CODENAME)=")
  foreach(line IN LISTS os_release)
    if(line MATCHES "^VERSION_ID=\"?([0-9]+)")
      set(os_release_id ${CMAKE_MATCH_1})
    elseif(line MATCHES "^VERSION_CODENAME=\"?([a-z]+)")
      set(os_release_codename ${CMAKE_MATCH_1})
    endif()
  endforeach()
endif()
set(debian_numbers bookworm 12 trixie 13 forky 14 duke 15)
list(FIND debian_numbers "${os_release_codename}" at)
if(os_release_id STREQUAL "" AND at GREATER_EQUAL 0)
  math(EXPR at "${at} + 1")
  list(GET debian_numbers ${at} os_release_id)
endif()
set(default_revision 1)
if(NOT os_release_id STREQUAL "")
  set(default_revision 1~deb${os_release_id}u1)
endif()
set(ORVESSA_DEBIAN_REVISION ${default_revision} CACHE STRING
    "Debian revision of the package (1.2.0-<this>); by default it names the building system's Debian release")
set(ORVESSA_DEBIAN_DISTRIBUTION ${os_release_codename} CACHE STRING
    "Distribution of the package's newest changelog entry; by default the building system's code name")
if(ORVESSA_DEBIAN_DISTRIBUTION STREQUAL "")
  set(ORVESSA_DEBIAN_DISTRIBUTION unstable)
endif()

# The changelog in Debian's form, from CHANGELOG.md; a package with a
# Debian revision names it changelog.Debian.
orvessa_write_debian_changelog(${generated}/changelog.Debian orvessa "${ORVESSA_MAINTAINER}"
                               ${ORVESSA_DEBIAN_REVISION} ${ORVESSA_DEBIAN_DISTRIBUTION})
install(FILES ${generated}/changelog.Debian DESTINATION ${doc_dir})

# Last of all install rules (this file is included at the end of the top
# level), what dh_strip and dh_compress would do, to the files that this
# install has put there, as its manifest names them so far, and to no other
# file under the prefix: a stripped install (CPack's) also drops the
# compiler's version note (.comment) from the programs, and the manual pages
# and the changelog are compressed as Debian wants them, with gzip -9 and no
# name or time stamp inside; the manifest then names the compressed files.
set(finish [[
  set(installed "${CMAKE_INSTALL_MANIFEST_FILES}")
  foreach(listed IN LISTS installed)
    # The manifest names files without DESTDIR.
    set(file "$ENV{DESTDIR}${listed}")
    file(RELATIVE_PATH under_prefix "${CMAKE_INSTALL_PREFIX}" "${listed}")
    if(CMAKE_INSTALL_DO_STRIP AND under_prefix MATCHES "^@BINDIR@/[^/]+$")
      execute_process(COMMAND "@CMAKE_STRIP@" --remove-section=.comment "${file}" COMMAND_ERROR_IS_FATAL ANY)
    elseif(under_prefix MATCHES "^(@MANDIR@/man[^/]*/[^/]+|@DOCDIR@/changelog\\.Debian)$" AND NOT listed MATCHES "\\.gz$")
      message(STATUS "Compressing: ${file}")
      execute_process(COMMAND gzip -9nf "${file}" COMMAND_ERROR_IS_FATAL ANY)
      list(REMOVE_ITEM CMAKE_INSTALL_MANIFEST_FILES "${listed}")
      list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${listed}.gz")
    endif()
  endforeach()
]])
set(BINDIR ${CMAKE_INSTALL_BINDIR})
set(MANDIR ${CMAKE_INSTALL_MANDIR})
set(DOCDIR ${doc_dir})
string(CONFIGURE "${finish}" finish @ONLY)
install(CODE "${finish}")

# Only a top-level build packages: a parent project that adds Orvessa with
# add_subdirectory keeps its own CPack settings.
if(NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvessa)
set(CPACK_PACKAGE_VENDOR "Orvessa developers")
set(CPACK_PACKAGE_CONTACT "${ORVESSA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert right ascension and declination")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/resources/package_description.txt)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ORVESSA_DEBIAN_REVISION})
# A cross build (cmake/cross-multiarch.cmake) packages for its target.
if(ORVESSA_DEBIAN_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ORVESSA_DEBIAN_ARCH})
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
# Depends from the libraries the binaries link, by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
