# Reads a tab-separated table for the build's scripts:
#   read_tsv(PATH FIELDS PREFIX)
# sets PREFIX_ROWS to the rows' line numbers in the file, and for each such
# line N, PREFIX_N to its FIELDS fields as a list. Empty lines and lines that
# start with '#' are left out. CMake's lists split on ';', so a ';' in the
# table is carried as ASCII 1 (TSV_SEMICOLON) until the text is written; its
# lists also treat brackets and backslashes apart, so a table holding one,
# or a row with another number of fields, stops the build, naming the file
# and the line. Scripts that include it need CMake 3.22 or later, whose lists
# keep their empty fields.
string(ASCII 1 TSV_SEMICOLON)

function(read_tsv path field_count prefix)
  file(READ "${path}" source)
  string(REPLACE ";" "${TSV_SEMICOLON}" source "${source}")
  foreach(character "[" "]" "\\")
    string(FIND "${source}" "${character}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${path}: holds '${character}', which the build's scripts cannot read")
    endif()
  endforeach()
  string(REPLACE "\n" ";" lines "${source}")
  set(rows "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    string(REPLACE "\t" ";" fields "${line}")
    list(LENGTH fields count)
    if(NOT count EQUAL field_count)
      message(FATAL_ERROR "${path}:${number}: ${count} fields, not ${field_count}")
    endif()
    list(APPEND rows ${number})
    set(${prefix}_${number} "${fields}" PARENT_SCOPE)
  endforeach()
  set(${prefix}_ROWS "${rows}" PARENT_SCOPE)
endfunction()
