# Debian's hardening (what dpkg-buildflags gives with hardening=+all) for the
# release and package builds. The sanitizer and fuzzing builds go without:
# fortified calls bypass the sanitizers' checks of the same calls.
option(DAYROLL_HARDEN "Build with Debian's hardening flags" ON)
if(DAYROLL_HARDEN AND NOT DAYROLL_SANITIZE)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
  add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
  # Fortified calls need the optimizer: at -O0 glibc only warns.
  set(dayroll_optimized "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  add_compile_options("$<${dayroll_optimized}:-U_FORTIFY_SOURCE>" "$<${dayroll_optimized}:-D_FORTIFY_SOURCE=2>")
  add_link_options(-Wl,-z,relro,-z,now)
endif()
