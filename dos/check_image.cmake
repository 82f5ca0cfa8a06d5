# After the link of NAME.COM: the file against its segment, and what the
# segment has left, said at every link.
#   cmake -DNAME=DAYROLL -DDIR=build-dos -DNM=nm -DLINKER_SCRIPT=src/platform/dos/dos.ld -P dos/check_image.cmake
set(program ${DIR}/${NAME}.COM)
file(SIZE ${program} size)
execute_process(COMMAND ${NM} ${DIR}/${NAME}.elf OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
if(NOT symbols MATCHES "(^|\n)([0-9A-Fa-f]+) [A-Za-z] __bss_end\n")
  message(FATAL_ERROR "${NAME}.elf has no __bss_end")
endif()
math(EXPR end "0x${CMAKE_MATCH_2}")
file(STRINGS ${LINKER_SCRIPT} stack_line REGEX "^STACK_SIZE = 0x[0-9A-Fa-f]+;")
if(NOT stack_line MATCHES "^STACK_SIZE = (0x[0-9A-Fa-f]+)")
  message(FATAL_ERROR "${LINKER_SCRIPT} sets no STACK_SIZE")
endif()
math(EXPR stack "${CMAKE_MATCH_1}")
# The file is loaded at 100h and must not run into its own stack (dos.ld
# has checked .bss too). A file that does not fit is removed, so the next
# build links it again. (The leading space keeps CMake from wrapping the
# line.)
math(EXPR room "0xFFF0 - 0x100 - ${stack}")
if(size GREATER room)
  file(REMOVE ${program})
  message(FATAL_ERROR " error: ${NAME}.COM is ${size} bytes: too large for one 64 KB segment with its stack")
endif()
math(EXPR free "0xFFF0 - ${stack} - ${end}")
message(NOTICE "${NAME}.COM: ${size} bytes; code, data and .bss end at ${end}, the stack of ${stack} below 65520 leaves ${free} free")
