# Folders whose names a build cannot carry safely. CMake quotes every path
# it writes into a command, but these characters still break it: a double
# quote, a backslash or a semicolon (CMake's own quoting and lists), a
# dollar sign (expanded again on the link line), a vertical bar (Ninja's
# syntax), a single quote (the flags that quote a path themselves) and a
# newline. The configure stops and names the character rather than build
# something else or run part of a name.

function(quarn_check_char what path char name)
  string(FIND "${path}" "${char}" at)
  if(at GREATER -1)
    message(FATAL_ERROR "${what} holds ${name}, which the build cannot carry in its "
      "commands; move or clone it to a folder without one: ${path}")
  endif()
endfunction()

# quarn_check_path(WHAT PATH): stops the configure when PATH holds one.
function(quarn_check_path what path)
  quarn_check_char("${what}" "${path}" "\n" "a newline")
  quarn_check_char("${what}" "${path}" "\"" "a double quote (\")")
  quarn_check_char("${what}" "${path}" "'" "a single quote (')")
  quarn_check_char("${what}" "${path}" "\\" "a backslash (\\)")
  quarn_check_char("${what}" "${path}" "$" "a dollar sign ($)")
  quarn_check_char("${what}" "${path}" ";" "a semicolon (;)")
  quarn_check_char("${what}" "${path}" "|" "a vertical bar (|)")
endfunction()

# quarn_link_file(TARGET OPTION FILE): the linker option OPTION=FILE (as
# --version-script, --dynamic-list) for TARGET, by a copy of FILE in this
# build folder named relative to where the linker runs (Ninja runs every
# command at the build's top), so that no folder's name reaches the link
# line, where -Wl, would split it at a comma.
function(quarn_link_file target option file)
  if(NOT CMAKE_GENERATOR MATCHES "Ninja")
    message(FATAL_ERROR "quarn_link_file: the build's commands are Ninja's (the presets' generator)")
  endif()
  get_filename_component(name "${file}" NAME)
  set(copy "${CMAKE_BINARY_DIR}/link/${name}")
  configure_file("${file}" "${copy}" COPYONLY)
  target_link_options(${target} PRIVATE "LINKER:${option}=link/${name}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${copy}")
endfunction()

# quarn_glob(OUT_VAR DIR PATTERN...): the files of DIR matching the
# patterns, DIR taken as it is named (a folder's name may hold *, ? or [);
# the configure runs again when the set changes.
function(quarn_glob out dir)
  string(REGEX REPLACE "([][*?])" "[\\1]" literal "${dir}")
  set(patterns)
  foreach(pattern ${ARGN})
    list(APPEND patterns "${literal}/${pattern}")
  endforeach()
  set(again CONFIGURE_DEPENDS)
  if(CMAKE_SCRIPT_MODE_FILE)
    set(again)
  endif()
  file(GLOB found ${again} ${patterns})
  set(${out} "${found}" PARENT_SCOPE)
endfunction()
