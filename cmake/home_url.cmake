# The project's web address (QUARN_HOME_URL), which the release build writes
# into About's third line, the install notes and the zip's README. It comes
# from outside (the release workflow's repository address), and it ends up
# in a C string, in text files and on command lines, so only a plain https
# address is taken: a host of letters, digits, dots and hyphens, an optional
# port, and path segments of letters, digits and . _ ~ -. No quote,
# backslash, space, newline, %, ?, # or @ gets through. tools/release.sh
# checks the same rule before it builds anything.
#
#   cmake -DQUARN_HOME_URL=ADDRESS -P cmake/home_url.cmake   (exit 0 or an error)

# Longest address taken: About holds its title, version and body in 640
# bytes, of which the Russian text without the address takes about 400.
set(QUARN_HOME_URL_MAX 200)

# quarn_check_home_url(ADDRESS): stops with a message unless ADDRESS is empty
# (no address: About and the notes point to the README) or a plain https one.
function(quarn_check_home_url url)
  if(url STREQUAL "")
    return()
  endif()
  set(what "QUARN_HOME_URL (the project's web address)")
  string(LENGTH "${url}" length)
  if(length GREATER QUARN_HOME_URL_MAX)
    message(FATAL_ERROR "${what} is ${length} bytes long; at most ${QUARN_HOME_URL_MAX} fit "
      "About's text")
  endif()
  # The message shows the address up to the first sign it may not hold, and
  # that sign only when it is printable: no newline or escape reaches the
  # terminal.
  string(REGEX MATCH "[^A-Za-z0-9./:_~-]" bad "${url}")
  if(NOT bad STREQUAL "")
    string(FIND "${url}" "${bad}" at)
    string(SUBSTRING "${url}" 0 ${at} before)
    if(bad MATCHES "^[!-~ ]$")
      set(bad "'${bad}'")
    else()
      set(bad "a control character or a byte outside ASCII")
    endif()
    if(at EQUAL 0)
      set(where "it begins with ${bad}")
    else()
      set(where "after ${before} comes ${bad}")
    endif()
    message(FATAL_ERROR "${what} may hold only letters, digits and . / : _ ~ - (no quote, "
      "space, newline, %, ?, # or @); ${where}")
  endif()
  if(NOT url MATCHES "^https://")
    message(FATAL_ERROR "${what} must begin with https:// (in small letters): ${url}")
  endif()
  set(label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")
  if(NOT url MATCHES "^https://${label}(\\.${label})*(:[0-9]+)?(/[A-Za-z0-9._~-]+)*$")
    message(FATAL_ERROR "${what} is not https://HOST/PATH with a host name, an optional "
      ":PORT and no empty path part or / at the end: ${url}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  quarn_check_home_url("${QUARN_HOME_URL}")
endif()
