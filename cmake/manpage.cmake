# Makes an installed man page from its source in man/: the version and the
# date go into its .TH line, and the page is also compressed as Debian wants
# it (gzip -9n: no name, no time stamp, so the package is reproducible).
#   cmake -DSOURCE=man/x.1 -DOUTPUT=build/man/x.1 -DVERSION=1.1 -DDATE=2026-12-22 \
#         -DGZIP=/bin/gzip -P cmake/manpage.cmake      # writes x.1 and x.1.gz
# Without GZIP, only x.1.
file(READ "${SOURCE}" page)
# Not configure_file: the pages are full of the board's @-codes.
string(REPLACE "@DAYROLL_VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@DAYROLL_DATE@" "${DATE}" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
if(GZIP)
  execute_process(COMMAND "${GZIP}" -9n -c "${OUTPUT}" OUTPUT_FILE "${OUTPUT}.gz" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${OUTPUT}: ${status}")
  endif()
endif()
