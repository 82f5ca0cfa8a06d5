# Debian's hardening (what dpkg-buildflags gives with hardening=+all) for the
# release and package builds. The sanitizer and fuzzing builds go without:
# fortified calls bypass the sanitizers' checks of the same calls.
option(DAYROLL_HARDEN "Build with Debian's hardening flags" ON)
if(DAYROLL_HARDEN AND NOT DAYROLL_SANITIZE)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
  # Each flag only where the compiler or the linker has it: stack clash
  # protection is GCC's and newer Clang's, relro and now are ELF linkers'.
  include(CheckCXXCompilerFlag)
  include(CheckLinkerFlag)
  foreach(flag -fstack-protector-strong -fstack-clash-protection)
    string(MAKE_C_IDENTIFIER "DAYROLL_HAS${flag}" known)
    check_cxx_compiler_flag(${flag} ${known})
    if(${known})
      add_compile_options(${flag})
    endif()
  endforeach()
  add_compile_options(-Wformat -Werror=format-security)
  # Fortified calls need the optimizer: at -O0 glibc only warns.
  set(dayroll_optimized "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  add_compile_options("$<${dayroll_optimized}:-U_FORTIFY_SOURCE>" "$<${dayroll_optimized}:-D_FORTIFY_SOURCE=2>")
  check_linker_flag(CXX "-Wl,-z,relro,-z,now" DAYROLL_HAS_RELRO_NOW)
  if(DAYROLL_HAS_RELRO_NOW)
    add_link_options(-Wl,-z,relro,-z,now)
  endif()
endif()
