# Debian's hardening for the release build, its package and the benchmark's floor program (so that the
# benchmark compares like with like): stack protector, fortified C library calls, a position-independent
# executable, read-only relocations bound at start, and on arm64 return addresses signed (PAC). The flags
# come from dpkg-buildflags with hardening=+all where it is installed; elsewhere the same flags are given
# here.
# The sanitizer and fuzzing builds bring instrumentation of their own and are left alone, and so are the
# zig builds (static musl, macOS), which are not Debian's.
option(TWOWAY_HARDEN "Build with Debian's hardening flags" ON)
if(NOT TWOWAY_HARDEN OR WIN32 OR TWOWAY_SANITIZE OR TWOWAY_TSAN OR TWOWAY_FUZZ OR TWOWAY_ZIG_TARGET)
  return()
endif()
# A build given flags of its own takes those alone: a distribution's build passes its own (dpkg-buildflags
# through CXXFLAGS and DEB_BUILD_MAINT_OPTIONS, rpm's %optflags), and what its packager turned off stays
# off. The project's defaults are for a build that has none.
if(CMAKE_CXX_FLAGS OR CMAKE_EXE_LINKER_FLAGS OR DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
  message(STATUS "Hardening: the build's own flags (CXXFLAGS, LDFLAGS, DEB_BUILD_MAINT_OPTIONS)")
  return()
endif()

include(CheckCXXCompilerFlag)

set(TWOWAY_HARDEN_COMPILE -fstack-protector-strong -Wformat -Werror=format-security)
set(TWOWAY_HARDEN_DEFINES -D_FORTIFY_SOURCE=2)
set(TWOWAY_HARDEN_LINK -Wl,-z,relro -Wl,-z,now)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS)
  # A cross build names its processor as Debian does (TWOWAY_DEBIAN_ARCH, from its toolchain file).
  set(host_arch)
  if(TWOWAY_DEBIAN_ARCH)
    set(host_arch DEB_HOST_ARCH=${TWOWAY_DEBIAN_ARCH})
  endif()
  foreach(kind CXXFLAGS CPPFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${host_arch}
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # The build type chooses optimisation and debug information, and the prefix map is set below for
    # every build: only the hardening is taken.
    list(FILTER flags EXCLUDE REGEX "^(-O.*|-g.*|-ffile-prefix-map=.*|-fdebug-prefix-map=.*)$")
    set(buildflags_${kind} ${flags})
  endforeach()
  set(TWOWAY_HARDEN_COMPILE ${buildflags_CXXFLAGS})
  set(TWOWAY_HARDEN_DEFINES ${buildflags_CPPFLAGS})
  set(TWOWAY_HARDEN_LINK ${buildflags_LDFLAGS})
endif()

# x86-64's control-flow protection (-fcf-protection, IBT and shadow stacks) is not asked for: it takes
# effect only when every object of the program is marked for it, and Debian's C start files are not, so
# the binary would carry no IBT/SHSTK property whatever this build asks (hardening-check says so). On
# arm64, return-address signing works function by function, and is asked for where the compiler has it;
# the BTI half of -mbranch-protection likewise needs every object marked.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  check_cxx_compiler_flag(-mbranch-protection=standard TWOWAY_HAS_BRANCH_PROTECTION)
  if(TWOWAY_HAS_BRANCH_PROTECTION AND NOT "-mbranch-protection=standard" IN_LIST TWOWAY_HARDEN_COMPILE)
    list(APPEND TWOWAY_HARDEN_COMPILE -mbranch-protection=standard)
  endif()
endif()

# Every object ends in an executable: position-independent executable code throughout (not the -fPIC of
# shared libraries, which CMake's own switch would give the static libraries).
add_compile_options(${TWOWAY_HARDEN_COMPILE} ${TWOWAY_HARDEN_DEFINES} -fPIE)
add_link_options(${TWOWAY_HARDEN_LINK} -pie)
