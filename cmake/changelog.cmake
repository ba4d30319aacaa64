# Reads CHANGELOG.md (Keep a Changelog form) once, when included at configure
# time, so that the package's Debian changelog and the metainfo's releases
# come from the one file; stops the configuration when its newest release is
# not the project's version.
#
# orvessa_read_changelog(<file>) sets, in the caller's scope:
#   ORVESSA_RELEASES                  the versions, newest first
#   ORVESSA_RELEASE_<v>_DATE          its date, YYYY-MM-DD
#   ORVESSA_RELEASE_<v>_SECTIONS      its section titles ("Added", "Fixed"...)
#   ORVESSA_RELEASE_<v>_<section>     its entries there, one list item each,
#                                     the lines of an entry joined by "\n"
# orvessa_write_debian_changelog(<out> <package> <maintainer> [<revision>
#   <distribution>]) writes the Debian changelog of those releases, each
#   entry line as it stands; with a Debian revision the newest release's
#   entry is that package's ("1.2.0-1~deb13u1", for <distribution>).
# orvessa_metainfo_releases(<var>) sets <var> to the metainfo <release>
#   elements, described by the user-facing notes of
#   orvessa_read_release_notes (below).

function(orvessa_read_changelog file)
  file(STRINGS "${file}" lines ENCODING UTF-8)
  set(releases "")
  set(version "")
  set(section "")
  set(entry "")
  # An entry ends at the next entry, heading or blank line; flush() stores it.
  macro(flush)
    if(NOT entry STREQUAL "")
      string(REPLACE ";" "\\;" entry "${entry}")
      list(APPEND ORVESSA_RELEASE_${version}_${section} "${entry}")
      set(entry "")
    endif()
  endmacro()
  foreach(line IN LISTS lines)
    if(line MATCHES "^## \\[([0-9]+\\.[0-9]+\\.[0-9]+)\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
      flush()
      set(version "${CMAKE_MATCH_1}")
      list(APPEND releases "${version}")
      set(ORVESSA_RELEASE_${version}_DATE "${CMAKE_MATCH_2}")
      set(ORVESSA_RELEASE_${version}_SECTIONS "")
      set(section "")
    elseif(line MATCHES "^## ")
      # An [Unreleased] heading or another level-2 title: no release.
      flush()
      set(version "")
    elseif(version AND line MATCHES "^### (.+)$")
      flush()
      set(section "${CMAKE_MATCH_1}")
      list(APPEND ORVESSA_RELEASE_${version}_SECTIONS "${section}")
      set(ORVESSA_RELEASE_${version}_${section} "")
    elseif(version AND section AND line MATCHES "^- (.+)$")
      flush()
      set(entry "${CMAKE_MATCH_1}")
    elseif(version AND section AND NOT entry STREQUAL "" AND line MATCHES "^  +(.+)$")
      string(APPEND entry "\n${CMAKE_MATCH_1}")
    else()
      flush()
    endif()
  endforeach()
  flush()

  list(GET releases 0 newest)
  if(NOT newest STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${file}: the newest release is ${newest}, the project's version is ${PROJECT_VERSION}")
  endif()

  set(ORVESSA_RELEASES "${releases}" PARENT_SCOPE)
  foreach(v IN LISTS releases)
    set(ORVESSA_RELEASE_${v}_DATE "${ORVESSA_RELEASE_${v}_DATE}" PARENT_SCOPE)
    set(ORVESSA_RELEASE_${v}_SECTIONS "${ORVESSA_RELEASE_${v}_SECTIONS}" PARENT_SCOPE)
    foreach(s IN LISTS ORVESSA_RELEASE_${v}_SECTIONS)
      set(ORVESSA_RELEASE_${v}_${s} "${ORVESSA_RELEASE_${v}_${s}}" PARENT_SCOPE)
    endforeach()
  endforeach()
endfunction()

# `code` spans lose their backquotes outside the Markdown file.
function(_orvessa_plain_text out text)
  string(REPLACE "`" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(orvessa_write_debian_changelog out package maintainer)
  set(text "")
  list(GET ORVESSA_RELEASES 0 newest)
  foreach(v IN LISTS ORVESSA_RELEASES)
    set(version ${v})
    set(distribution unstable)
    if(v STREQUAL newest AND ARGC GREATER 4)
      set(version ${v}-${ARGV3})
      set(distribution ${ARGV4})
    endif()
    # Shape: "package (1.1.0) unstable; urgency=medium", the entries as
    # "  * Added" with "    - entry" lines under it, then the trailer
    # " -- Maintainer <address>  Mon, 21 Dec 2026 12:00:00 +0000".
    string(APPEND text "${package} (${version}) ${distribution}; urgency=medium\n\n")
    foreach(s IN LISTS ORVESSA_RELEASE_${v}_SECTIONS)
      string(APPEND text "  * ${s}\n")
      foreach(entry IN LISTS ORVESSA_RELEASE_${v}_${s})
        _orvessa_plain_text(entry "${entry}")
        string(REPLACE "\n" "\n      " entry "${entry}")
        string(APPEND text "    - ${entry}\n")
      endforeach()
    endforeach()
    # Noon UTC of the release day, an hour later for each older release of
    # the same day, so that each entry stands later than the one below it
    # (lintian's latest-changelog-entry-without-new-date); date(1) gives the
    # RFC 5322 form with the day of the week that Debian's parser checks.
    set(hour 12)
    list(FIND ORVESSA_RELEASES "${v}" index)
    list(SUBLIST ORVESSA_RELEASES ${index} -1 older)
    list(REMOVE_AT older 0)
    foreach(o IN LISTS older)
      if(ORVESSA_RELEASE_${o}_DATE STREQUAL ORVESSA_RELEASE_${v}_DATE)
        math(EXPR hour "${hour} + 1")
      endif()
    endforeach()
    execute_process(COMMAND date -u -R -d "${ORVESSA_RELEASE_${v}_DATE} ${hour}:00:00 UTC"
                    OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND text "\n -- ${maintainer}  ${stamp}\n\n")
  endforeach()
  string(REGEX REPLACE "\n\n$" "\n" text "${text}")
  file(WRITE "${out}" "${text}")
endfunction()

# orvessa_read_release_notes(<file>) sets ORVESSA_NOTES_<v>, the user-facing
# notes of each release in <file> ("## 1.2.0" headings, "- " items), one
# list item each; stops the configuration when a release of CHANGELOG.md
# has none.
function(orvessa_read_release_notes file)
  file(STRINGS "${file}" lines ENCODING UTF-8)
  set(version "")
  set(entry "")
  macro(flush)
    if(version AND NOT entry STREQUAL "")
      string(REPLACE ";" "\\;" entry "${entry}")
      list(APPEND ORVESSA_NOTES_${version} "${entry}")
    endif()
    set(entry "")
  endmacro()
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+)$")
      flush()
      set(version "${CMAKE_MATCH_1}")
      set(ORVESSA_NOTES_${version} "")
    elseif(version AND line MATCHES "^- (.+)$")
      flush()
      set(entry "${CMAKE_MATCH_1}")
    elseif(version AND NOT entry STREQUAL "" AND line MATCHES "^  +(.+)$")
      string(APPEND entry " ${CMAKE_MATCH_1}")
    else()
      flush()
    endif()
  endforeach()
  flush()
  foreach(v IN LISTS ORVESSA_RELEASES)
    if("${ORVESSA_NOTES_${v}}" STREQUAL "")
      message(FATAL_ERROR "${file}: no notes for release ${v} of CHANGELOG.md")
    endif()
    set(ORVESSA_NOTES_${v} "${ORVESSA_NOTES_${v}}" PARENT_SCOPE)
  endforeach()
endfunction()

# The releases' dates come from CHANGELOG.md, their descriptions from the
# user-facing notes.
function(orvessa_metainfo_releases out)
  set(xml "")
  foreach(v IN LISTS ORVESSA_RELEASES)
    string(APPEND xml "    <release version=\"${v}\" date=\"${ORVESSA_RELEASE_${v}_DATE}\">\n")
    string(APPEND xml "      <description>\n        <ul>\n")
    foreach(entry IN LISTS ORVESSA_NOTES_${v})
      _orvessa_plain_text(entry "${entry}")
      string(REPLACE "&" "&amp;" entry "${entry}")
      string(REPLACE "<" "&lt;" entry "${entry}")
      string(REPLACE ">" "&gt;" entry "${entry}")
      string(APPEND xml "          <li>${entry}</li>\n")
    endforeach()
    string(APPEND xml "        </ul>\n      </description>\n    </release>\n")
  endforeach()
  string(REGEX REPLACE "\n$" "" xml "${xml}")
  set(${out} "${xml}" PARENT_SCOPE)
endfunction()

orvessa_read_changelog(${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set(ORVESSA_MAINTAINER "Orvessa developers <orvessa@users.noreply.github.com>"
    CACHE STRING "The package's maintainer, as \"Name <address>\"")
