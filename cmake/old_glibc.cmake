# The glibc 2.4 sysroot kept beside the repository (../shared/old-glibc):
# where it is, and unpacked once its sum is the one SHA256SUMS gives.

# The folder the checks look in; a clone elsewhere has none, and then the
# oldlibc tests say they were skipped and why.
set(QUARN_OLD_GLIBC_TARBALL glibc-2.4-armel-sysroot.tar.xz)

# quarn_old_glibc_unpack(DIR DEST OUT_VAR): DIR's tarball, checked against
# DIR/SHA256SUMS, unpacked under DEST (again only when the sum changes);
# OUT_VAR gets the sysroot. A missing file or a wrong sum stops the configure.
function(quarn_old_glibc_unpack dir dest out_var)
  set(tarball "${dir}/${QUARN_OLD_GLIBC_TARBALL}")
  if(NOT EXISTS "${tarball}" OR NOT EXISTS "${dir}/SHA256SUMS")
    message(FATAL_ERROR "no glibc 2.4 sysroot: ${tarball} and its SHA256SUMS are needed "
      "(QUARN_OLD_GLIBC_DIR names the folder)")
  endif()
  file(STRINGS "${dir}/SHA256SUMS" lines REGEX " [ *]?${QUARN_OLD_GLIBC_TARBALL}$")
  if(NOT lines MATCHES "^([0-9a-f]+)")
    message(FATAL_ERROR "${dir}/SHA256SUMS has no sum for ${QUARN_OLD_GLIBC_TARBALL}")
  endif()
  set(want "${CMAKE_MATCH_1}")
  set(sysroot "${dest}/sysroot")
  set(stamp "${dest}/sysroot.sha256")
  set(have "")
  if(EXISTS "${stamp}")
    file(READ "${stamp}" have)
  endif()
  if(NOT have STREQUAL want OR NOT EXISTS "${sysroot}/lib/ld-linux.so.3")
    file(SHA256 "${tarball}" sum)
    if(NOT sum STREQUAL want)
      message(FATAL_ERROR "${tarball}: SHA256 ${sum}, but SHA256SUMS says ${want}")
    endif()
    file(REMOVE_RECURSE "${sysroot}")
    file(MAKE_DIRECTORY "${sysroot}")
    file(ARCHIVE_EXTRACT INPUT "${tarball}" DESTINATION "${sysroot}")
    if(NOT EXISTS "${sysroot}/lib/ld-linux.so.3")
      message(FATAL_ERROR "${tarball} holds no lib/ld-linux.so.3")
    endif()
    file(WRITE "${stamp}" "${want}")
  endif()
  set(${out_var} "${sysroot}" PARENT_SCOPE)
endfunction()
