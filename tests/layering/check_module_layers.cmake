# Fails when a file of the filter module includes a file of a layer it must
# not reach. The layers, top to bottom: abi, decoder, then reader and
# routines side by side, then support. A file includes files of its own
# layer and of the layers below; reader and routines do not include each
# other. Every source lies in one of the layers, and no include climbs out
# with "..".
#
#   cmake -DMODULE_DIR=<the module's folder> -P check_module_layers.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT IS_DIRECTORY "${MODULE_DIR}")
  message(FATAL_ERROR "MODULE_DIR must name the module's folder, not '${MODULE_DIR}'")
endif()

set(rank_abi 4)
set(rank_decoder 3)
set(rank_reader 2)
set(rank_routines 2)
set(rank_support 1)

file(GLOB_RECURSE sources RELATIVE "${MODULE_DIR}" "${MODULE_DIR}/*.h" "${MODULE_DIR}/*.cpp")
list(SORT sources)
set(faults "")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" layer "${source}")
  if(source STREQUAL layer OR NOT DEFINED rank_${layer})
    list(APPEND faults "${source} lies in no layer (abi, decoder, reader, routines, support)")
    continue()
  endif()
  file(STRINGS "${MODULE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" included "${line}")
    if(included MATCHES "(^|/)\\.\\.(/|$)")
      list(APPEND faults "${source} includes ${included}, which climbs out of its folder")
      continue()
    endif()
    string(REGEX MATCH "^[^/]+" target "${included}")
    if(NOT DEFINED rank_${target} OR target STREQUAL layer)
      continue()  # its own layer, or outside the module (owfilter/, owformat/)
    endif()
    if(NOT rank_${target} LESS rank_${layer})
      list(APPEND faults "${source} includes ${included}: ${layer} may not include ${target}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " listed)
  message(FATAL_ERROR "module layering broken:\n  ${listed}")
endif()
list(LENGTH sources count)
message(STATUS "module layering holds in ${count} files")
