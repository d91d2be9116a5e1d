# Folders whose names a build cannot carry safely. CMake quotes every path
# it writes into a command, but these characters still break it: a double
# quote, a backslash or a semicolon (CMake's own quoting and lists), a
# square bracket without its pair (a list of paths then runs on past the
# path's end), a dollar sign (expanded again on the link line), a vertical bar
# (Ninja's syntax), a single quote (the flags that quote a path themselves)
# and a newline; with Makefiles also a hash sign, which cuts make's line
# there, and a colon, which make reads as a rule. The configure stops and
# names the character rather than build something else or run part of a
# name.

function(quarn_refuse_path what path name)
  message(FATAL_ERROR "${what} holds ${name}, which the build cannot carry in its "
    "commands; move or clone it to a folder without one: ${path}")
endfunction()

function(quarn_check_char what path char name)
  string(FIND "${path}" "${char}" at)
  if(at GREATER -1)
    quarn_refuse_path("${what}" "${path}" "${name}")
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
  # A list's element ends at a semicolon only where its brackets balance.
  string(REGEX REPLACE "[^[]" "" opening "${path}")
  string(REGEX REPLACE "[^]]" "" closing "${path}")
  string(LENGTH "${opening}" opening)
  string(LENGTH "${closing}" closing)
  if(NOT opening EQUAL closing)
    quarn_refuse_path("${what}" "${path}" "a square bracket without its pair ([ or ])")
  endif()
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    quarn_check_char("${what}" "${path}" "#" "a hash sign (#)")
    quarn_check_char("${what}" "${path}" ":" "a colon (:)")
  endif()
endfunction()

# quarn_link_file(TARGET OPTION FILE): the linker option OPTION=FILE (as
# --version-script, --dynamic-list) for TARGET, by a copy of FILE in the
# target's build folder named relative to where the linker runs (Ninja runs
# every command at the build's top, Makefiles in the target's folder), so
# that no folder's name reaches the link line, where -Wl, would split it at
# a comma.
function(quarn_link_file target option file)
  get_target_property(target_dir ${target} BINARY_DIR)
  if(CMAKE_GENERATOR MATCHES "Ninja")
    set(link_dir "${CMAKE_BINARY_DIR}")
  elseif(CMAKE_GENERATOR MATCHES "Makefiles")
    set(link_dir "${target_dir}")
  else()
    message(FATAL_ERROR "quarn_link_file: the generator ${CMAKE_GENERATOR} runs its link "
      "commands where this build does not know; use Ninja or Unix Makefiles")
  endif()
  get_filename_component(name "${file}" NAME)
  set(copy "${target_dir}/link/${name}")
  configure_file("${file}" "${copy}" COPYONLY)
  file(RELATIVE_PATH relative "${link_dir}" "${copy}")
  target_link_options(${target} PRIVATE "LINKER:${option}=${relative}")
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
