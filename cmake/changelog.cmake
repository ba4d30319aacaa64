# Reads CHANGELOG.md (Keep a Changelog form) once, when included at configure
# time, so that the metainfo's releases and the manual pages' dates come
# from the one file; stops the configuration when its newest release is not
# the project's version.
#
# orvessa_read_changelog(<file>) sets, in the caller's scope:
#   ORVESSA_RELEASES                  the versions, newest first
#   ORVESSA_RELEASE_<v>_DATE          its date, YYYY-MM-DD
#   ORVESSA_RELEASE_<v>_SECTIONS      its section titles ("Added", "Fixed"...)
#   ORVESSA_RELEASE_<v>_<section>     its entries there, one list item each,
#                                     the lines of an entry joined by "\n"
# ORVESSA_RELEASE_DATE                the newest release's date, which the
#                                     manual pages carry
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
list(GET ORVESSA_RELEASES 0 newest)
set(ORVESSA_RELEASE_DATE "${ORVESSA_RELEASE_${newest}_DATE}")
