# Included by every cross toolchain file: the compiler and linker flags in the environment (CXXFLAGS,
# CPPFLAGS, LDFLAGS, as dpkg-buildpackage exports them with Debian's hardening) are meant for the
# machine's own compiler, and another target's tools may not take them (mingw's linker knows no
# -z relro). A cross build takes none of them; the hardening it wants it names itself.
foreach(variable CFLAGS CXXFLAGS CPPFLAGS LDFLAGS)
  unset(ENV{${variable}})
endforeach()
