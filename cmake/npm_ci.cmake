# A test folder's node_modules, from package.json and package-lock.json
# of SOURCE, in NODE: `npm ci` only when those files differ from the ones it
# last installed (a stamp of their sums), so a run with nothing new spends
# no time on it.
#   cmake -DSOURCE=DIR -DNODE=DIR -P cmake/npm_ci.cmake
file(SHA256 "${SOURCE}/package.json" package)
file(SHA256 "${SOURCE}/package-lock.json" lock)
set(want "${package} ${lock}")
set(stamp "${NODE}/npm-ci.stamp")
if(EXISTS "${stamp}" AND IS_DIRECTORY "${NODE}/node_modules")
  file(READ "${stamp}" have)
  if(have STREQUAL want)
    message(STATUS "node_modules as package-lock.json says: npm ci not needed")
    return()
  endif()
endif()
# A failed or stopped install leaves no stamp, so the next run installs again.
file(REMOVE "${stamp}")
file(MAKE_DIRECTORY "${NODE}")
file(COPY "${SOURCE}/package.json" "${SOURCE}/package-lock.json" DESTINATION "${NODE}")
execute_process(COMMAND npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
  WORKING_DIRECTORY "${NODE}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "npm ci failed (${rc}) in ${NODE}")
endif()
file(WRITE "${stamp}" "${want}")
