# Joins the page's script from its parts under web/page/ and writes it into
# the page, where the template has the line @PAGE_SCRIPT@:
#
#   cmake -DKEYS=docs/keys.tsv -DPARTS="web/page/shared.js|web/page/status.js|..." \
#         -DTEMPLATE=build/shell-tables.html -DOUTPUT=build/shell.html \
#         -P cmake/write_page_script.cmake
#
# The parts, in the order given, become one function's body, so that they
# share one scope and nothing of them is left on the window; before them
# comes KEY_CODES, the key table's codes by key event name (the keys the
# page's buttons can send), which the page hands the program as
# Module.keyCodes.
cmake_minimum_required(VERSION 3.22)

foreach(var KEYS PARTS TEMPLATE OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "write_page_script: ${var} is not set")
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/keys.cmake)
read_keys("${KEYS}")

set(codes "")
foreach(name IN LISTS KEY_NAMES)
  if(NOT KEY_${name}_CODE STREQUAL "-")
    list(APPEND codes "'${KEY_${name}_DOM}': ${KEY_${name}_CODE}")
  endif()
endforeach()
list(JOIN codes ", " codes)
set(script "(function() {\n// The key table's codes (docs/keys.tsv), by the key event's name.\n")
string(APPEND script "var KEY_CODES = {${codes}};\n")

string(REPLACE "|" ";" parts "${PARTS}")
foreach(part IN LISTS parts)
  file(READ "${part}" text)
  get_filename_component(name "${part}" NAME)
  string(APPEND script "\n// ---- ${name}\n${text}")
endforeach()
string(APPEND script "})();\n")

file(READ "${TEMPLATE}" page)
string(FIND "${page}" "@PAGE_SCRIPT@\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${TEMPLATE}: no line @PAGE_SCRIPT@")
endif()
string(REPLACE "@PAGE_SCRIPT@\n" "${script}" page "${page}")
# Written only when changed, so that what depends on it is not built again.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" written)
  if(written STREQUAL page)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${page}")
