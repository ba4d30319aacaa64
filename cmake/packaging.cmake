# The Debian package, built by CPack from the install rules (`make package`):
# documentation files as Debian wants them, then the package's fields.
include(GNUInstallDirs)

set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/orvessa)
set(generated ${CMAKE_BINARY_DIR}/package)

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

# The changelog in Debian's form, from CHANGELOG.md, and the manual pages,
# compressed as Debian wants them: gzip -9, no name or time stamp inside.
orvessa_write_debian_changelog(${generated}/changelog orvessa "${ORVESSA_MAINTAINER}")
set(compressed "")
foreach(pair "${generated}/changelog|changelog.gz" "${CMAKE_BINARY_DIR}/resources/man/orvessa.1|orvessa.1.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 input)
  list(GET pair 1 output)
  add_custom_command(OUTPUT ${generated}/${output}
                     COMMAND gzip -9n -c ${input} > ${generated}/${output}
                     DEPENDS ${input} VERBATIM)
  list(APPEND compressed ${generated}/${output})
endforeach()
add_custom_target(orvessa_compressed_docs ALL DEPENDS ${compressed})
install(FILES ${generated}/changelog.gz DESTINATION ${doc_dir})
install(FILES ${generated}/orvessa.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvessa)
set(CPACK_PACKAGE_VENDOR "Orvessa developers")
set(CPACK_PACKAGE_CONTACT "${ORVESSA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert right ascension and declination")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/resources/package_description.txt)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
# Depends from the libraries the binaries link, by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
