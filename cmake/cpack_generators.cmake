# Read by cpack for each generator it runs. With a DOS program, the ZIP
# generator packs only the DOS files, at the top of the archive, as
# dayroll-VERSION-dos.zip; the .deb takes everything else.
if(CPACK_DAYROLL_DOS_PROGRAM AND CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_DAYROLL_BINARY_DIR};dayroll;doszip;/")
  set(CPACK_PACKAGE_FILE_NAME "dayroll-${CPACK_PACKAGE_VERSION}-dos")
  set(CPACK_PACKAGING_INSTALL_PREFIX "/")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_STRIP_FILES OFF)
endif()
