cmake_minimum_required(VERSION 3.25)
# The release's date and moment from a changelog trailer, as the package
# build reads them (cmake/changelog_date.cmake): leap days, the turn of
# March, time zones either side, leading zeros; and lines it must refuse.
#   cmake -DSOURCE_DIR=... -P changelog_date_test.cmake
include(${SOURCE_DIR}/cmake/changelog_date.cmake)
set(failures 0)
# LINE|DATE|EPOCH (the epochs are `date -u -d ... +%s`; empty: refused)
set(cases
  " -- A B <a@b>  Tue, 22 Dec 2026 06:00:00 +0000|2026-12-22|1797919200"
  " -- A B <a@b>  Thu, 29 Feb 2024 23:59:59 +0000|2024-02-29|1709251199"
  " -- A B <a@b>  Wed, 01 Mar 2000 00:00:00 +0000|2000-03-01|951868800"
  " -- A B <a@b>  Mon, 01 Jan 2024 00:30:00 +0100|2024-01-01|1704065400"
  " -- A B <a@b>  Sat, 01 Mar 2025 08:00:00 -0530|2025-03-01|1740835800"
  " -- A B <a@b>  Fri, 9 Jan 1981 07:08:09 +0000|1981-01-09|347872089"
  " -- A B <a@b>  Tue, 22 Foo 2026 06:00:00 +0000||"
  " -- A B <a@b>  Tue, 22 Dec 2026 06:00:00|"
  "  * Tue, 22 Dec 2026 06:00:00 +0000||")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(LENGTH fields n)
  list(GET fields 0 line)
  set(want_date "")
  set(want_epoch "")
  if(n GREATER 1)
    list(GET fields 1 want_date)
  endif()
  if(n GREATER 2)
    list(GET fields 2 want_epoch)
  endif()
  dayroll_changelog_date("${line}" date epoch)
  if(NOT date STREQUAL want_date OR NOT epoch STREQUAL want_epoch)
    message("FAIL '${line}': ${date} ${epoch}, not ${want_date} ${want_epoch}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} changelog dates read wrong")
endif()
message("changelog dates: all read right")
