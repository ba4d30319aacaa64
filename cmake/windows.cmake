# Windows only: orvessa_windows_resources(TARGET NAME DESCRIPTION) gives the
# program TARGET (NAME.exe) the icon, the application manifest and the
# version information of resources/windows, compiled by windres.
include_guard(GLOBAL)

function(orvessa_windows_resources target name description)
  set(ORVESSA_RC_NAME "${name}")
  set(ORVESSA_RC_DESCRIPTION "${description}")
  set(ORVESSA_RC_ICON "${PROJECT_SOURCE_DIR}/resources/windows/orvessa.ico")
  set(out ${CMAKE_CURRENT_BINARY_DIR}/windows)
  set(ORVESSA_RC_MANIFEST "${out}/${name}.manifest")
  configure_file(${PROJECT_SOURCE_DIR}/resources/windows/program.manifest.in ${ORVESSA_RC_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/resources/windows/program.rc.in ${out}/${name}.rc @ONLY)
  target_sources(${target} PRIVATE ${out}/${name}.rc)
  # windres does not see the files an .rc names; rebuild when they change.
  set_source_files_properties(${out}/${name}.rc PROPERTIES
    OBJECT_DEPENDS "${ORVESSA_RC_ICON};${ORVESSA_RC_MANIFEST}")
endfunction()
