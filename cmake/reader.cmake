# The reader build: what makes quarn.app loadable on old and new firmware.
# Configured with cmake/arm-linux-gnueabi.cmake and QUARN_READER=ON
# (tools/reader-build.sh).
enable_language(ASM)

# ARMv5TE is the oldest core of these readers; soft-float and unsigned char
# come from the toolchain file. Non-PIE keeps the text free of relocations.
add_compile_options(-march=armv5te -Os -ffunction-sections -fdata-sections -fno-pie
  $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions>
  $<$<COMPILE_LANGUAGE:CXX>:-fno-rtti>
  $<$<COMPILE_LANGUAGE:CXX>:-fno-threadsafe-statics>
  # The same bytes whichever folder it is built in (tools/release.sh).
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
  -ffile-prefix-map=${CMAKE_BINARY_DIR}/=build/)

# Our own start-up in place of Debian's (see reader_start.S).
add_library(quarn_reader_start OBJECT ${PROJECT_SOURCE_DIR}/src/platform/reader_start.S)

# A link-only libinkview.so made from the InkView operations
# (cmake/inkview_operations.cmake): the linker needs the names, never the
# code. Not shipped, not installed.
set(QUARN_INKVIEW_STUB)
foreach(operation ${QUARN_INKVIEW_OPERATIONS})
  string(APPEND QUARN_INKVIEW_STUB "void ${operation}(void) {}\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/inkview-stub/inkview_stub.c
  CONTENT "/* Link-only: made by cmake/reader.cmake. */\n${QUARN_INKVIEW_STUB}")
add_library(inkview_stub SHARED ${CMAKE_BINARY_DIR}/inkview-stub/inkview_stub.c)
set_target_properties(inkview_stub PROPERTIES
  OUTPUT_NAME inkview LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/inkview-stub)

# Links a reader program: our start-up, libinkview.so by name, the C library,
# libgcc statically; no libstdc++, no libgcc_s, no libm. The driver's own
# start-up files and libraries are left out (-nostdlib); DEBIAN_START_FILES
# keeps Debian's start-up files instead, for a test's planted bad binary.
function(quarn_reader_link target)
  cmake_parse_arguments(ARG "DEBIAN_START_FILES" "" "" ${ARGN})
  set_target_properties(${target} PROPERTIES SKIP_BUILD_RPATH ON)
  if(ARG_DEBIAN_START_FILES)
    target_link_options(${target} PRIVATE -nodefaultlibs)
  else()
    target_link_options(${target} PRIVATE -nostdlib)
    target_link_libraries(${target} PRIVATE quarn_reader_start)
  endif()
  target_link_options(${target} PRIVATE
    -no-pie -s
    -Wl,-z,noexecstack -Wl,--gc-sections -Wl,--as-needed
    # Every loader knows DT_HASH; DT_GNU_HASH came with glibc 2.5.
    -Wl,--hash-style=sysv)
  target_link_libraries(${target} PRIVATE inkview_stub)
endfunction()
# Last on every link line, after all of the system's libraries.
set(CMAKE_CXX_STANDARD_LIBRARIES "-lc -lgcc")
