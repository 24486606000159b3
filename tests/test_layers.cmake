# Every test of the build tree BUILD_DIR carries a layer label from LAYERS
# (ctest -L LAYER runs that layer; a benchmark run under Wine has two), the
# platform tests also the label "platform", and no test of a layer in
# SLOW_LAYERS (those that need a browser, Wine, a compositor or a second
# build) is labelled "fast". A program of this build that a fast test runs is
# one of FAST_PROGRAMS, what scripts/test --fast builds (the target
# fast_tests). A test program that is not built (a tree built with
# --target fast_tests) shows as one test named PROGRAM_NOT_BUILT, which is
# left alone here: ctest fails it when it runs.
# Usage: cmake -DCTEST=... -DBUILD_DIR=... -DLAYERS=a|b|... -DSLOW_LAYERS=c|d
#              -DPLATFORM_LAYERS=e|f -DFAST_PROGRAMS=path|path... -P test_layers.cmake
cmake_minimum_required(VERSION 3.22)
execute_process(COMMAND ${CTEST} --show-only=json-v1 WORKING_DIRECTORY ${BUILD_DIR}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest --show-only failed in ${BUILD_DIR}")
endif()
string(JSON count LENGTH "${listing}" tests)
if(count EQUAL 0)
  message(FATAL_ERROR "no tests in ${BUILD_DIR}")
endif()

string(REPLACE "|" ";" fast_programs "${FAST_PROGRAMS}")
set(faults "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${listing}" tests ${i} name)
  if(name MATCHES "_NOT_BUILT$")
    continue()
  endif()
  set(labels "")
  string(JSON properties ERROR_VARIABLE none GET "${listing}" tests ${i} properties)
  if(NOT none)
    string(JSON property_count LENGTH "${properties}")
    math(EXPR last_property "${property_count} - 1")
    foreach(p RANGE ${last_property})
      string(JSON property GET "${properties}" ${p} name)
      if(property STREQUAL "LABELS")
        string(JSON label_count LENGTH "${properties}" ${p} value)
        math(EXPR last_label "${label_count} - 1")
        foreach(l RANGE ${last_label})
          string(JSON label GET "${properties}" ${p} value ${l})
          list(APPEND labels ${label})
        endforeach()
      endif()
    endforeach()
  endif()

  set(layers ${labels})
  list(FILTER layers INCLUDE REGEX "^(${LAYERS})$")
  if(NOT layers)
    string(REPLACE ";" ", " labels "${labels}")
    list(APPEND faults "${name}: no layer label (labels: ${labels})")
    continue()
  endif()
  foreach(layer IN LISTS layers)
    if(layer MATCHES "^(${PLATFORM_LAYERS})$" AND NOT "platform" IN_LIST labels)
      list(APPEND faults "${name}: a ${layer} test without the label platform")
    endif()
    if(layer MATCHES "^(${SLOW_LAYERS})$" AND "fast" IN_LIST labels)
      list(APPEND faults "${name}: a ${layer} test labelled fast")
    endif()
  endforeach()

  # The programs of this build that a fast test runs: files in the build
  # tree without a dot in their name.
  if("fast" IN_LIST labels)
    string(JSON words_count ERROR_VARIABLE no_command LENGTH "${listing}" tests ${i} command)
    if(NOT no_command)
      math(EXPR last_word "${words_count} - 1")
      foreach(w RANGE ${last_word})
        string(JSON word GET "${listing}" tests ${i} command ${w})
        get_filename_component(file_name "${word}" NAME)
        string(FIND "${word}" "${BUILD_DIR}/" at)
        if(at EQUAL 0 AND NOT file_name MATCHES "\\." AND EXISTS "${word}"
           AND NOT IS_DIRECTORY "${word}" AND NOT word IN_LIST fast_programs)
          list(APPEND faults "${name}: a fast test runs ${word}, which the target fast_tests does not build")
        endif()
      endforeach()
    endif()
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "tests without a proper layer label:\n  ${text}")
endif()
message(STATUS "${count} tests, each with a layer label")
