# dayroll's one version is the one in project(): the package and the man
# pages take PROJECT_VERSION, the programs this generated header.
configure_file(${CMAKE_CURRENT_LIST_DIR}/dayroll_version.h.in
  ${PROJECT_BINARY_DIR}/generated/dayroll_version.h @ONLY)
# Every target of the build finds it as "dayroll_version.h".
include_directories(${PROJECT_BINARY_DIR}/generated)
