# Cross build against glibc 2.4, the oldest C library a reader can have:
# the trimmed sysroot of QUARN_OLD_GLIBC_DIR (../shared/old-glibc beside the
# repository), its sums checked, unpacked into this build folder. Used for
# the ARM stand-in only (the oldlibc preset): quarn.app itself is built once,
# against Debian's C library, and must load on this one as it is.
include(${CMAKE_CURRENT_LIST_DIR}/arm-linux-gnueabi.cmake)

if(NOT QUARN_OLD_GLIBC_SYSROOT)
  # The first pass, in the build itself; try_compile projects get the path
  # below (CMAKE_TRY_COMPILE_PLATFORM_VARIABLES).
  include(${CMAKE_CURRENT_LIST_DIR}/old_glibc.cmake)
  quarn_old_glibc_unpack("${QUARN_OLD_GLIBC_DIR}" "${CMAKE_BINARY_DIR}/old-glibc" sysroot)
  set(QUARN_OLD_GLIBC_SYSROOT "${sysroot}" CACHE INTERNAL "The unpacked glibc 2.4 sysroot")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUARN_OLD_GLIBC_SYSROOT)

set(QUARN_ARM_SYSROOT "${QUARN_OLD_GLIBC_SYSROOT}")
set(CMAKE_SYSROOT "${QUARN_OLD_GLIBC_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${QUARN_OLD_GLIBC_SYSROOT}")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L "${QUARN_OLD_GLIBC_SYSROOT}")

# Debian's cross compiler looks in its own glibc's folders
# (/usr/arm-linux-gnueabi/include and lib) before the sysroot's: its C++
# headers stay, the C headers, start files and libraries are the sysroot's.
# "=" is the sysroot, so no path is pasted into the flags but these -B ones
# (the folder was checked for characters a shell would read).
execute_process(COMMAND ${CMAKE_C_COMPILER} -dumpversion OUTPUT_VARIABLE _version
  OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=include OUTPUT_VARIABLE _gcc
  OUTPUT_STRIP_TRAILING_WHITESPACE)
set(_cxx /usr/${QUARN_ARM_TRIPLE}/include/c++/${_version})
set(_includes "-nostdinc -isystem ${_gcc} -isystem =/usr/include")
set(CMAKE_C_FLAGS_INIT "${CMAKE_C_FLAGS_INIT} ${_includes}")
set(CMAKE_CXX_FLAGS_INIT
  "${CMAKE_CXX_FLAGS_INIT} -nostdinc -isystem ${_cxx} -isystem ${_cxx}/arm-linux-gnueabi -isystem ${_cxx}/backward -isystem ${_gcc} -isystem =/usr/include")
set(_link "-B'${QUARN_OLD_GLIBC_SYSROOT}/usr/lib/' -L=/usr/lib -L=/lib -static-libstdc++ -static-libgcc -Wl,--hash-style=sysv")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_link}")
set(QUARN_OLD_GLIBC ON)
