# Run by cpack after it made the .deb: the DOS release's zip, made by the
# build, goes where the .deb goes (cpack -B, else the build tree, where the
# zip already is), so one `cpack` gives both.
get_filename_component(name "${CPACK_DAYROLL_DOS_ZIP}" NAME)
if(NOT "${CPACK_PACKAGE_DIRECTORY}/${name}" STREQUAL "${CPACK_DAYROLL_DOS_ZIP}")
  file(COPY_FILE "${CPACK_DAYROLL_DOS_ZIP}" "${CPACK_PACKAGE_DIRECTORY}/${name}")
  message(STATUS "- DOS release: ${CPACK_PACKAGE_DIRECTORY}/${name}")
endif()
