# The warnings every target is built with, the DOS programs' too
# (dos/CMakeLists.txt includes this file).
set(DAYROLL_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
