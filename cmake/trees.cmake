# The other builds, each a preset with its own folder under build/, are
# configured, built and tested by tests of this build, so that one ctest run
# (the ci workflow) is all of CI and runs them side by side. The steps of a
# build are fixtures: `ctest -L reader` brings in the configure and build
# steps that the reader's checks need.
#
# Every such test carries the label tree (the quick test preset leaves them
# out) and the label of its check.

# Builds write their own folders, so two steps of one folder never run at
# once; the builds themselves take turns (each uses every core).
function(quarn_tree_configure preset label)
  add_test(NAME ${preset}.configure COMMAND ${CMAKE_COMMAND} --preset ${preset})
  set_tests_properties(${preset}.configure PROPERTIES
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    FIXTURES_SETUP tree.${preset}.configured
    RESOURCE_LOCK tree.${preset}
    LABELS "tree;${label}")
endfunction()

# quarn_tree_build(BUILD_PRESET CONFIGURE_PRESET LABEL)
function(quarn_tree_build build configure label)
  add_test(NAME ${build}.build COMMAND ${CMAKE_COMMAND} --build --preset ${build})
  set_tests_properties(${build}.build PROPERTIES
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    FIXTURES_REQUIRED tree.${configure}.configured
    FIXTURES_SETUP tree.${build}.built
    RESOURCE_LOCK "tree.${configure};tree.builds"
    LABELS "tree;${label}")
endfunction()

# quarn_tree_tests(TEST_PRESET BUILD_PRESET LABEL): that build's own ctest.
function(quarn_tree_tests test build label)
  add_test(NAME ${test}.tests COMMAND ${CMAKE_CTEST_COMMAND} --preset ${test})
  set_tests_properties(${test}.tests PROPERTIES
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    FIXTURES_REQUIRED tree.${build}.built
    LABELS "tree;${label}")
endfunction()

# quarn_tree(PRESET LABEL): configure, build and test presets of one name.
function(quarn_tree preset label)
  quarn_tree_configure(${preset} ${label})
  quarn_tree_build(${preset} ${preset} ${label})
  quarn_tree_tests(${preset} ${preset} ${label})
endfunction()

quarn_tree(asan asan)
quarn_tree(arm arm)
quarn_tree(reader reader)
quarn_tree_configure(reader-stand-in reader)
quarn_tree_build(reader-stand-in reader-stand-in reader)
quarn_tree(fuzz fuzz)
quarn_tree_configure(release soak)
quarn_tree_build(soak release soak)
quarn_tree_tests(soak soak soak)

# Long runs first, so that they overlap the other builds: the fuzz runs take
# a fixed time, the soak is one long process and the ARM tests run long under
# qemu-arm. ctest starts the costliest test that is ready (later runs go by
# the times it measured).
set_tests_properties(fuzz.configure fuzz.build fuzz.tests PROPERTIES COST 70)
# The fuzz runs are bounded in time, not in inputs: they take two of ctest's
# slots, so that on two cores no other test makes them try fewer inputs.
set_tests_properties(fuzz.tests PROPERTIES PROCESSORS 2)
set_tests_properties(release.configure soak.build soak.tests PROPERTIES COST 60)
set_tests_properties(arm.configure arm.build arm.tests PROPERTIES COST 50)
set_tests_properties(asan.configure asan.build asan.tests PROPERTIES COST 40)
set_tests_properties(reader.configure reader.build reader.tests reader-stand-in.configure
  reader-stand-in.build PROPERTIES COST 30)

# The shipped quarn.app played end to end under qemu-arm on the ARM stand-in
# (tools/reader-sim.sh): the end-to-end suite, then the same scripts against
# this build's quarn-sim, line for line, both with fonts. One test a module,
# so ctest runs them side by side; under qemu the random scripts are fewer.
# Then the table of scenes (tests/scenes: every kind of screen, on the four
# named screens, in both languages, upright and turned) and the README's
# scenes on both, whose PNGs must be the same pixel for pixel.
# The presets' folders (binaryDir), and where tools/reader-sim.sh finds the
# shipped file and the ARM stand-in.
set(trees ${PROJECT_SOURCE_DIR}/build)
set(reader_sim_env
  "QUARN_READER_APP=${trees}/reader/quarn.app;QUARN_READER_STAND_IN=${trees}/reader-stand-in/host/sim/drop-in")
find_package(Python3 COMPONENTS Interpreter)
if(TARGET quarn-sim AND Python3_Interpreter_FOUND)
  file(GLOB modules CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/e2e/test_*.py)
  set(names same_as_reference)
  foreach(module_file ${modules})
    get_filename_component(module ${module_file} NAME_WE)
    list(APPEND names ${module})
  endforeach()
  foreach(module ${names})
    add_test(NAME reader.e2e.${module}
      COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/e2e/run.py
              --sim ${PROJECT_SOURCE_DIR}/tools/reader-sim.sh --wrap=bash
              --reference $<TARGET_FILE:quarn-sim> ${module})
    set_tests_properties(reader.e2e.${module} PROPERTIES
      FIXTURES_REQUIRED "tree.reader.built;tree.reader-stand-in.built"
      ENVIRONMENT "QUARN_RANDOM_SCRIPTS=3;${reader_sim_env}"
      LABELS "tree;reader" TIMEOUT 600 COST 20)
  endforeach()
  add_test(NAME reader.same_screenshots
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/reader/same_screenshots.py
            --reference $<TARGET_FILE:quarn-sim>
            --candidate ${PROJECT_SOURCE_DIR}/tools/reader-sim.sh --wrap=bash)
  set_tests_properties(reader.same_screenshots PROPERTIES
    FIXTURES_REQUIRED "tree.reader.built;tree.reader-stand-in.built"
    ENVIRONMENT "${reader_sim_env}"
    LABELS "tree;reader" TIMEOUT 600 COST 20)
endif()

# The README's example script and reader-sim's command line, on the shipped
# quarn.app under qemu-arm with the ARM stand-in.
add_test(NAME reader.example.first_game COMMAND bash ${PROJECT_SOURCE_DIR}/tests/reader/example_test.sh)
add_test(NAME reader.sim_command_line COMMAND bash ${PROJECT_SOURCE_DIR}/tests/reader/reader_sim_test.sh)
set_tests_properties(reader.example.first_game reader.sim_command_line PROPERTIES
  FIXTURES_REQUIRED "tree.reader.built;tree.reader-stand-in.built"
  ENVIRONMENT "${reader_sim_env}" SKIP_RETURN_CODE 77 LABELS "tree;reader;examples" TIMEOUT 120)

# The page for a web browser (emscripten), written to build/web; its tests in
# headless Chromium are in tests/web.
quarn_tree_configure(web web)
quarn_tree_build(web web web)
