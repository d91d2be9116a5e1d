# The texts that go into the reader's zip beside quarn.app (tools/release.sh):
# the two install notes and the zip's README, from docs/release/ with the
# version and the project's address filled in, into release/ of this build.
# Each note names the address, and the issues page under it, on lines of
# their own; a build without an address says where to look instead, in the
# note's language.
if(QUARN_HOME_URL STREQUAL "")
  set(HOME_EN "the page you downloaded this zip from")
  set(ISSUES_EN "the Issues tab of the page you downloaded this zip from")
  set(HOME_RU "страница, с которой вы скачали этот архив")
  set(ISSUES_RU "раздел Issues на странице, с которой вы скачали этот архив")
else()
  set(HOME_EN "${QUARN_HOME_URL}")
  set(ISSUES_EN "${QUARN_HOME_URL}/issues")
  set(HOME_RU "${HOME_EN}")
  set(ISSUES_RU "${ISSUES_EN}")
endif()
set(VERSION "${PROJECT_VERSION}")
foreach(note README.txt install-en.txt install-ru.txt)
  configure_file("${PROJECT_SOURCE_DIR}/docs/release/${note}" "${CMAKE_BINARY_DIR}/release/${note}"
    @ONLY)
endforeach()
