# What an install puts beside the programs for their users, under any
# prefix: the release notes in the documentation folder and the converter's
# bash completion. The Debian package's own files (its copyright, its
# changelog) live in debian/ and are the package's alone.
include(GNUInstallDirs)
# The documentation folder takes the package's name, in lower case as
# distributions name it, unless chosen (-DCMAKE_INSTALL_DOCDIR=...).
if("$CACHE{CMAKE_INSTALL_DOCDIR}" STREQUAL "")
  set(CMAKE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/orvessa)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# bash-completion loads a command's completion on first use from this
# folder, by the command's name.
if(TARGET orvessa-convert AND NOT WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/bash-completion/orvessa-convert
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
endif()
