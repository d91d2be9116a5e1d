# The other builds, each a preset with its own folder under build/, are
# configured, built and tested by tests of this build, so that one ctest run
# (the ci workflow) is all of CI and runs them side by side. The steps of a
# build are fixtures: `ctest -L reader` brings in the configure and build
# steps that the reader's checks need.
#
# Every such test carries the label tree (the quick test preset leaves them
# out) and the label of its check.

# quarn_tree(PRESET configure-preset [BUILD build-preset] [TESTS test-preset]
#            LABEL label [COST n] [PROCESSORS n] [CONFIGURE_ARGS args...])
# Three tests: PRESET.configure, BUILD.build (BUILD defaults to PRESET) and,
# with TESTS, TESTS.tests, that build's own ctest. COST puts the long ones
# first, so that they overlap the others (ctest starts the costliest test
# that is ready; later runs go by the times it measured); PROCESSORS is the
# number of ctest's slots that build's tests take.
# Builds write their own folders, so two steps of one folder never run at
# once; the builds themselves take turns (each uses every core).
function(quarn_tree)
  cmake_parse_arguments(ARG "" "PRESET;BUILD;TESTS;LABEL;COST;PROCESSORS" "CONFIGURE_ARGS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_PRESET OR NOT ARG_LABEL)
    message(FATAL_ERROR "quarn_tree(PRESET p [BUILD b] [TESTS t] LABEL l [COST n] [PROCESSORS n]), "
      "not: ${ARGN}")
  endif()
  if(NOT ARG_BUILD)
    set(ARG_BUILD ${ARG_PRESET})
  endif()
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  set(labels "tree;${ARG_LABEL}")

  add_test(NAME ${ARG_PRESET}.configure
    COMMAND ${CMAKE_COMMAND} --preset ${ARG_PRESET} ${ARG_CONFIGURE_ARGS})
  set_tests_properties(${ARG_PRESET}.configure PROPERTIES
    FIXTURES_SETUP tree.${ARG_PRESET}.configured
    RESOURCE_LOCK tree.${ARG_PRESET})

  add_test(NAME ${ARG_BUILD}.build COMMAND ${CMAKE_COMMAND} --build --preset ${ARG_BUILD})
  set_tests_properties(${ARG_BUILD}.build PROPERTIES
    FIXTURES_REQUIRED tree.${ARG_PRESET}.configured
    FIXTURES_SETUP tree.${ARG_BUILD}.built
    RESOURCE_LOCK "tree.${ARG_PRESET};tree.builds")
  set(steps ${ARG_PRESET}.configure ${ARG_BUILD}.build)

  if(ARG_TESTS)
    add_test(NAME ${ARG_TESTS}.tests COMMAND ${CMAKE_CTEST_COMMAND} --preset ${ARG_TESTS})
    set_tests_properties(${ARG_TESTS}.tests PROPERTIES FIXTURES_REQUIRED tree.${ARG_BUILD}.built)
    if(ARG_PROCESSORS)
      set_tests_properties(${ARG_TESTS}.tests PROPERTIES PROCESSORS ${ARG_PROCESSORS})
    endif()
    list(APPEND steps ${ARG_TESTS}.tests)
  endif()
  set_tests_properties(${steps} PROPERTIES
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" LABELS "${labels}" COST ${ARG_COST})
endfunction()

quarn_tree(PRESET fuzz TESTS fuzz LABEL fuzz COST 70
  # The fuzz runs are bounded in time, not in inputs: both targets side by
  # side take two of ctest's slots, so that on two cores no other test makes
  # them try fewer inputs.
  PROCESSORS 2)
quarn_tree(PRESET release BUILD soak TESTS soak LABEL soak COST 60)
quarn_tree(PRESET arm TESTS arm LABEL arm COST 50)
quarn_tree(PRESET asan TESTS asan LABEL asan COST 40)
quarn_tree(PRESET reader TESTS reader LABEL reader COST 30)
quarn_tree(PRESET reader-stand-in LABEL reader COST 30)
# quarn-sim with the project's address on About's third line, as a release
# built with one has it (tests/scenes, tests/release).
quarn_tree(PRESET home-url LABEL scenes)
# The page for a web browser (emscripten), written to build/web; its tests in
# headless Chromium are in tests/web.
quarn_tree(PRESET web LABEL web)

# The presets' folders (binaryDir), and where tools/reader-sim.sh finds the
# shipped file and the ARM stand-in.
set(trees "${PROJECT_SOURCE_DIR}/build")
set(reader_app "${trees}/reader/quarn.app")

# quarn_reader_plays(PREFIX prefix LABEL label STAND_IN dir [SYSROOT dir] [SCREENS a,b]
#                    FIXTURES fixtures... [ENVIRONMENT vars...])
# The shipped quarn.app played end to end under qemu-arm on an ARM stand-in
# (tools/reader-sim.sh): the end-to-end suite, then the same scripts against
# this build's quarn-sim, line for line, both with fonts. One test a module,
# so ctest runs them side by side; under qemu the random scripts are fewer.
# Then the table of scenes (tests/scenes: every kind of screen, on the four
# named screens, in both languages, upright and turned) and the README's
# scenes on both, whose PNGs must be the same pixel for pixel.
find_package(Python3 COMPONENTS Interpreter)
function(quarn_reader_plays)
  cmake_parse_arguments(ARG "" "PREFIX;LABEL;STAND_IN;SYSROOT;SCREENS" "FIXTURES;ENVIRONMENT"
    ${ARGN})
  set(env "QUARN_READER_APP=${reader_app}" "QUARN_READER_STAND_IN=${ARG_STAND_IN}"
    ${ARG_ENVIRONMENT})
  if(ARG_SYSROOT)
    list(APPEND env "QUARN_READER_SYSROOT=${ARG_SYSROOT}")
  endif()
  quarn_glob(module_files "${PROJECT_SOURCE_DIR}/tests/e2e" test_*.py)
  set(modules same_as_reference)
  foreach(module_file ${module_files})
    get_filename_component(module "${module_file}" NAME_WE)
    list(APPEND modules ${module})
  endforeach()
  list(SORT modules)
  foreach(module ${modules})
    add_test(NAME ${ARG_PREFIX}.e2e.${module}
      COMMAND "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/tests/e2e/run.py"
              --sim "${PROJECT_SOURCE_DIR}/tools/reader-sim.sh" --wrap=bash
              --reference $<TARGET_FILE:quarn-sim> ${module})
    set_tests_properties(${ARG_PREFIX}.e2e.${module} PROPERTIES
      ENVIRONMENT "QUARN_RANDOM_SCRIPTS=3;${env}" TIMEOUT 600 COST 20)
  endforeach()
  set(screens)
  if(ARG_SCREENS)
    set(screens "--screens=${ARG_SCREENS}")
  endif()
  add_test(NAME ${ARG_PREFIX}.same_screenshots
    COMMAND "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/tests/reader/same_screenshots.py"
            --reference $<TARGET_FILE:quarn-sim>
            --candidate "${PROJECT_SOURCE_DIR}/tools/reader-sim.sh" --wrap=bash
            ${screens})
  set_tests_properties(${ARG_PREFIX}.same_screenshots PROPERTIES
    ENVIRONMENT "${env}" TIMEOUT 600 COST 20)
  list(TRANSFORM modules PREPEND ${ARG_PREFIX}.e2e.)
  set_tests_properties(${modules} ${ARG_PREFIX}.same_screenshots PROPERTIES
    FIXTURES_REQUIRED "${ARG_FIXTURES}" LABELS "tree;${ARG_LABEL}")
endfunction()

if(NOT Python3_Interpreter_FOUND)
  message(FATAL_ERROR "python3 is needed for the end-to-end tests (Debian: python3)")
endif()
quarn_reader_plays(PREFIX reader LABEL reader
  STAND_IN "${trees}/reader-stand-in/host/sim/drop-in"
  FIXTURES tree.reader.built tree.reader-stand-in.built)

# The README's example script and reader-sim's command line, on the shipped
# quarn.app under qemu-arm with the ARM stand-in.
add_test(NAME reader.example.first_game
  COMMAND bash "${PROJECT_SOURCE_DIR}/tests/reader/example_test.sh")
add_test(NAME reader.sim_command_line
  COMMAND bash "${PROJECT_SOURCE_DIR}/tests/reader/reader_sim_test.sh")
set_tests_properties(reader.example.first_game reader.sim_command_line PROPERTIES
  FIXTURES_REQUIRED "tree.reader.built;tree.reader-stand-in.built"
  ENVIRONMENT "QUARN_READER_APP=${reader_app};QUARN_READER_STAND_IN=${trees}/reader-stand-in/host/sim/drop-in"
  SKIP_RETURN_CODE 77 LABELS "tree;reader;examples" TIMEOUT 120)

# The same quarn.app started on glibc 2.4, the oldest C library a reader can
# have, on an ARMv5TE core (label oldlibc): the sysroot beside the repository
# (../shared/old-glibc; QUARN_OLD_GLIBC_DIR names another), the ARM stand-in
# built against it. Files that such a reader cannot load must fail there:
# Debian's start files (glibc 2.34 symbols) and a GNU hash table alone. A
# clone without the sysroot lists the same tests, each reported skipped.
include("${CMAKE_CURRENT_LIST_DIR}/old_glibc.cmake")
get_filename_component(default_old_glibc "${PROJECT_SOURCE_DIR}/../shared/old-glibc" ABSOLUTE)
set(QUARN_OLD_GLIBC_DIR "${default_old_glibc}" CACHE PATH
  "The glibc 2.4 sysroot's folder for the oldlibc tests (as the preset reader-stand-in-old-glibc)")
set(old_tree "${trees}/reader-stand-in-old-glibc")
set(old_sysroot "${old_tree}/old-glibc/sysroot")
set(old_stand_in "${old_tree}/host/sim/drop-in")
set(old_env "QEMU_CPU=arm926")
set(old_load "${PROJECT_SOURCE_DIR}/tests/reader/old_glibc_load_test.sh")
set(old_loads
  "rejects_debian_start_files|refused|version .GLIBC_2.34' not found|reader_planted_debian_start_files"
  "rejects_gnu_hash_only|refused|signal 8 \\(Floating point exception\\)|reader_planted_gnu_hash_only"
  "loads_the_control|loads|.|reader_planted_control"
  "runs_on_an_armv5te_core|refused|signal 4 \\(Illegal instruction\\)|reader_planted_armv7")
if(EXISTS "${QUARN_OLD_GLIBC_DIR}/SHA256SUMS")
  message(STATUS "glibc 2.4 checks (label oldlibc): ${QUARN_OLD_GLIBC_DIR}")
  quarn_tree(PRESET reader-stand-in-old-glibc LABEL oldlibc COST 30
    CONFIGURE_ARGS "-DQUARN_OLD_GLIBC_DIR=${QUARN_OLD_GLIBC_DIR}")
  set(old_fixtures tree.reader.built tree.reader-stand-in-old-glibc.built)
  # The C library does not change what a screen size lays out: the smallest
  # and the largest named screens stand for the four the reader's run plays.
  quarn_reader_plays(PREFIX oldlibc LABEL oldlibc STAND_IN "${old_stand_in}"
    SYSROOT "${old_sysroot}" SCREENS small,large FIXTURES ${old_fixtures}
    ENVIRONMENT ${old_env})
  foreach(row ${old_loads})
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 name)
    list(GET row 1 want)
    list(GET row 2 pattern)
    list(GET row 3 file)
    add_test(NAME oldlibc.${name}
      COMMAND bash "${old_load}" ${want} "${pattern}" "${trees}/reader/tests/reader/${file}"
              "${old_sysroot}" "${old_stand_in}")
    set_tests_properties(oldlibc.${name} PROPERTIES
      FIXTURES_REQUIRED "${old_fixtures}" LABELS "tree;oldlibc" SKIP_RETURN_CODE 77 TIMEOUT 60)
  endforeach()
else()
  set(why "no glibc 2.4 sysroot at ${QUARN_OLD_GLIBC_DIR} (SHA256SUMS and ${QUARN_OLD_GLIBC_TARBALL})")
  message(STATUS "glibc 2.4 checks (label oldlibc) skipped: ${why}")
  set(skipped)
  quarn_glob(module_files "${PROJECT_SOURCE_DIR}/tests/e2e" test_*.py)
  foreach(module_file ${module_files})
    get_filename_component(module "${module_file}" NAME_WE)
    list(APPEND skipped e2e.${module})
  endforeach()
  list(APPEND skipped e2e.same_as_reference same_screenshots)
  foreach(row ${old_loads})
    string(REGEX REPLACE "\\|.*" "" name "${row}")
    list(APPEND skipped ${name})
  endforeach()
  foreach(name ${skipped})
    add_test(NAME oldlibc.${name} COMMAND "${CMAKE_COMMAND}" -E echo "oldlibc skipped: ${why}")
    set_tests_properties(oldlibc.${name} PROPERTIES
      LABELS "tree;oldlibc" SKIP_REGULAR_EXPRESSION "oldlibc skipped: ")
  endforeach()
endif()
