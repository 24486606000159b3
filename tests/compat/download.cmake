# Downloads URL to FILE and checks its SHA-256 against the accepted ones,
# giving up after a short while: on a machine without network the test that
# asked is skipped rather than kept waiting. FILE appears only once it is
# complete and checked.
# Usage: cmake -DURL=... -DFILE=... -DSHA256=HASH[,HASH...] -P download.cmake
# Leaves FILE in place, or prints why not: a line starting "wrong file:" when
# what came was not the release.
cmake_minimum_required(VERSION 3.22)
file(REMOVE "${FILE}.part")
file(DOWNLOAD "${URL}" "${FILE}.part" TIMEOUT 30 INACTIVITY_TIMEOUT 10 STATUS status)
list(GET status 0 code)
if(NOT code EQUAL 0)
  list(GET status 1 reason)
  file(REMOVE "${FILE}.part")
  string(REPLACE "\"" "" reason "${reason}")
  message("${reason} (curl status ${code})")
  return()
endif()
file(SHA256 "${FILE}.part" sum)
string(REPLACE "," ";" accepted "${SHA256}")
if(NOT sum IN_LIST accepted)
  file(REMOVE "${FILE}.part")
  message("wrong file: ${URL} gave a file with SHA-256 ${sum}, none of ${SHA256}")
  return()
endif()
file(RENAME "${FILE}.part" "${FILE}")
