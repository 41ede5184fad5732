# The layering check on small trees: a tree that keeps the layers passes, and
# every tree with one fault fails with a line naming it.
#
#   cmake -DCHECK=<check_module_layers.cmake> -DWORK_DIR=<scratch folder>
#         -P check_module_layers_test.cmake
cmake_minimum_required(VERSION 3.25)

# A tree that keeps every rule; each case below adds one file to it.
set(sound_tree
  "abi/exports.cpp:decoder/decoder.h"
  "abi/exports.cpp:support/heap.h"
  "decoder/decoder.h:reader/reader.h"
  "decoder/decoder.h:routines/calls.h"
  "decoder/decoder.h:owformat/facts.h"
  "decoder/decoder.cpp:decoder/decoder.h"
  "reader/reader.h:support/heap.h"
  "routines/calls.h:support/heap.h"
  "routines/calls.h:owfilter/host_routines.h"
  "support/heap.h:")

set(failures 0)

# check(NAME EXPECTED [FILE:INCLUDE...]): runs the check on the sound tree
# with the given files added; EXPECTED is a regular expression its output
# must match, "" for a tree that must pass.
function(check name expected)
  set(root "${WORK_DIR}/${name}")
  file(REMOVE_RECURSE "${root}")
  foreach(entry IN LISTS sound_tree ARGN)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 path)
    list(LENGTH parts n)
    set(line "")
    if(n GREATER 1)
      list(GET parts 1 included)
      if(included)
        set(line "#include \"${included}\"\n")
      endif()
    endif()
    file(APPEND "${root}/${path}" "${line}")
  endforeach()
  execute_process(COMMAND "${CMAKE_COMMAND}" -DMODULE_DIR=${root} -P "${CHECK}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expected STREQUAL "")
    set(ok FALSE)
    if(status EQUAL 0 AND out MATCHES "layering holds")
      set(ok TRUE)
    endif()
  else()
    set(ok FALSE)
    if(NOT status EQUAL 0 AND out MATCHES "${expected}")
      set(ok TRUE)
    endif()
  endif()
  if(NOT ok)
    message(SEND_ERROR "case ${name}: exit ${status}, expected '${expected}', got:\n${out}")
  endif()
endfunction()

check(sound "")
check(upward "support/heap.h includes decoder/decoder.h: support may not include decoder"
  "support/heap.h:decoder/decoder.h")
check(upward_over_a_layer "reader/reader.h includes abi/exports.h: reader may not include abi"
  "reader/reader.h:abi/exports.h")
check(reader_to_routines "reader/reader.h includes routines/calls.h: reader may not include routines"
  "reader/reader.h:routines/calls.h")
check(routines_to_reader "routines/calls.h includes reader/reader.h: routines may not include reader"
  "routines/calls.h:reader/reader.h")
check(climbing "decoder/decoder.cpp includes \\.\\./abi/exports.h, which climbs out"
  "decoder/decoder.cpp:../abi/exports.h")
check(outside_the_layers "parser/parser.cpp lies in no layer" "parser/parser.cpp:")
check(at_the_top "loose.cpp lies in no layer" "loose.cpp:")
