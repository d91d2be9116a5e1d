# The one list of InkView operations: the functions that src/platform/'s
# headers declare in InkView's own style (capitalised, as FillArea). The
# reader's link-only libinkview.so, the benchmarks' --wrap flags and the
# reader binary check are all made from it.
#
# Included, it sets QUARN_INKVIEW_OPERATIONS and re-runs the configure when a
# header changes. As a script it prints the list, one name a line:
#   cmake [-DPLATFORM_DIR=DIR] -P cmake/inkview_operations.cmake

include("${CMAKE_CURRENT_LIST_DIR}/paths.cmake")

function(quarn_inkview_operations platform_dir out_var)
  quarn_glob(headers "${platform_dir}" *.h)
  list(SORT headers)
  set(declaration "^[A-Za-z_][A-Za-z0-9_ *]*[ *]([A-Z][A-Za-z0-9]*)\\(")
  set(names)
  foreach(header ${headers})
    # A matched line that holds a ';' comes back as several items; only the
    # piece with the name matches again below.
    file(STRINGS "${header}" lines REGEX "${declaration}")
    foreach(line IN LISTS lines)
      if(line MATCHES "^typedef" OR NOT line MATCHES "${declaration}")
        continue()
      endif()
      list(APPEND names ${CMAKE_MATCH_1})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  if(NOT names)
    message(FATAL_ERROR "No InkView operations declared in ${platform_dir}")
  endif()
  set(${out_var} ${names} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT PLATFORM_DIR)
    get_filename_component(PLATFORM_DIR "${CMAKE_CURRENT_LIST_DIR}/../src/platform" ABSOLUTE)
  endif()
  quarn_inkview_operations("${PLATFORM_DIR}" operations)
  list(JOIN operations "\n" text)
  # message() writes to stderr; the list is output.
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${text}")
  return()
endif()

quarn_inkview_operations("${PROJECT_SOURCE_DIR}/src/platform" QUARN_INKVIEW_OPERATIONS)
quarn_glob(_quarn_platform_headers "${PROJECT_SOURCE_DIR}/src/platform" *.h)
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${_quarn_platform_headers})
