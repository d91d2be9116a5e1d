# Writes the service worker (sw.js.in) with the list of the player's files
# and a version that is the digest of their contents.
#   cmake -DSITE=dir -DFILES=a,b -DTEMPLATE=sw.js.in -DOUT=sw.js -P service_worker.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(_all "")
set(_list "")
foreach(f ${FILES})
  file(SHA256 ${SITE}/${f} _h)
  string(APPEND _all "${f} ${_h}\n")
  if(_list)
    string(APPEND _list ", ")
  endif()
  string(APPEND _list "'${f}'")
endforeach()
string(SHA256 _digest "${_all}")
string(SUBSTRING ${_digest} 0 16 QUARN_WEB_VERSION)
set(QUARN_WEB_FILES "${_list}")
configure_file(${TEMPLATE} ${OUT} @ONLY)
