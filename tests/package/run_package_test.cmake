# Installs the build into a fresh prefix, checks that hostkit/README.md names
# every header installed, builds programs against it exactly as the README
# shows (its CMake project and its pkg-config commands, taken from the
# README itself), as docs/document-model.md shows for the
# model and as librevenge-importer/README.md shows for the importer, and
# converts a sample with each and with the installed converter.
# Variables: BUILD_DIR, WORK_DIR, README, MODEL_DOC, REVENGE_README (the
# librevenge importer's), SOURCES (the directory
# of the programs consumer.cpp and consumer.c, the README's app.cpp and
# app.c, and model_consumer.cpp and model_consumer.c, the model's
# paragraphs.cpp and paragraphs.c),
# SAMPLE, EXPECT (text the output must hold),
# GENERATOR, C_COMPILER, CXX_COMPILER and SANITIZER_FLAGS: a sanitized
# build's libraries need their users built with the same runtime, which the
# environment gives here as a user's compiler flags would. A C program
# linked by clang needs the C++ part of it named (SANITIZER_C_LINK).
set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

function(expect_conversion)
  run(${ARGN} ${SAMPLE})
  string(FIND "${run_output}" "${EXPECT}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${ARGN} did not print \"${EXPECT}\":\n${run_output}")
  endif()
endfunction()

# The first fenced block of `language` in the section `heading` of `file`.
function(doc_block file heading language variable)
  file(READ ${file} text)
  string(FIND "${text}" "## ${heading}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no section \"${heading}\" in ${file}")
  endif()
  string(SUBSTRING "${text}" ${at} -1 section)
  if(NOT section MATCHES "```${language}\n([^`]*)```")
    message(FATAL_ERROR "no ${language} block under \"${heading}\" in ${file}")
  endif()
  set(${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
function(readme_block language variable)
  doc_block(${README} "Installed package" ${language} block)
  set(${variable} "${block}" PARENT_SCOPE)
endfunction()

function(copy_programs directory)
  file(MAKE_DIRECTORY ${directory})
  file(COPY_FILE ${SOURCES}/consumer.cpp ${directory}/app.cpp)
  file(COPY_FILE ${SOURCES}/consumer.c ${directory}/app.c)
endfunction()

foreach(component runtime development Unspecified)
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component ${component})
endforeach()
file(GLOB pc_file ${prefix}/lib*/pkgconfig/owhostkit.pc ${prefix}/lib/*/pkgconfig/owhostkit.pc)
get_filename_component(pc_dir "${pc_file}" DIRECTORY)
get_filename_component(libdir "${pc_dir}" DIRECTORY)

# The README names every header installed under include/ and every folder
# they are in (the librevenge importer's headers excepted: its own README
# names their folder).
file(READ ${README} readme)
file(GLOB_RECURSE headers RELATIVE ${prefix}/include ${prefix}/include/*.h)
list(FILTER headers EXCLUDE REGEX "^libofficewriter-")
foreach(header ${headers})
  get_filename_component(folder ${header} DIRECTORY)
  foreach(name "`${header}`" "`include/${folder}`")
    string(FIND "${readme}" "${name}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${README} does not name ${name}, which is installed")
    endif()
  endforeach()
endforeach()

# find_package, with the prefix given as the README says.
readme_block(cmake project)
file(WRITE ${WORK_DIR}/cmake/CMakeLists.txt "${project}")
copy_programs(${WORK_DIR}/cmake)
run(${CMAKE_COMMAND} -S ${WORK_DIR}/cmake -B ${WORK_DIR}/cmake/build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_C_COMPILER=${C_COMPILER}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} "-DCMAKE_C_FLAGS=${SANITIZER_FLAGS}"
    "-DCMAKE_CXX_FLAGS=${SANITIZER_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${SANITIZER_C_LINK}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake/build)
expect_conversion(${WORK_DIR}/cmake/build/app)
expect_conversion(${WORK_DIR}/cmake/build/app_c)

# pkg-config: the README's commands, run by sh with cc and c++ standing for
# this build's compilers, the prefix found through PKG_CONFIG_PATH and the
# library at run time through LD_LIBRARY_PATH.
readme_block(sh commands)
file(WRITE ${WORK_DIR}/pkg-config/build.sh "${commands}")
copy_programs(${WORK_DIR}/pkg-config)
file(WRITE ${WORK_DIR}/bin/cc
     "#!/bin/sh\nexec ${C_COMPILER} ${SANITIZER_FLAGS} \"$@\" ${SANITIZER_C_LINK}\n")
file(WRITE ${WORK_DIR}/bin/c++ "#!/bin/sh\nexec ${CXX_COMPILER} ${SANITIZER_FLAGS} \"$@\"\n")
file(CHMOD ${WORK_DIR}/bin/cc ${WORK_DIR}/bin/c++ PERMISSIONS OWNER_READ OWNER_EXECUTE)
execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${WORK_DIR}/bin:$ENV{PATH}"
                        "PKG_CONFIG_PATH=${pc_dir}" sh -e build.sh
                WORKING_DIRECTORY ${WORK_DIR}/pkg-config RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the README's pkg-config commands failed (${rc}):\n${commands}\n${out}\n${err}")
endif()
foreach(program app app_c)
  expect_conversion(${CMAKE_COMMAND} -E env "LD_LIBRARY_PATH=${libdir}"
                    ${WORK_DIR}/pkg-config/${program})
endforeach()

# The tools, which find the renderer library in the prefix, and their
# manual pages.
expect_conversion(${prefix}/bin/owconvert)
foreach(page man1/owconvert.1 man1/owwrite.1 man5/owwrite-markup.5)
  if(NOT EXISTS ${prefix}/share/man/${page})
    message(FATAL_ERROR "manual page ${page} not installed")
  endif()
endforeach()

# The document model, built as docs/document-model.md shows.
doc_block(${MODEL_DOC} "Building against it" cmake project)
set(model_dir ${WORK_DIR}/model)
file(MAKE_DIRECTORY ${model_dir}/cmake ${model_dir}/pkg-config)
file(WRITE ${model_dir}/cmake/CMakeLists.txt "${project}")
foreach(directory ${model_dir}/cmake ${model_dir}/pkg-config)
  file(COPY_FILE ${SOURCES}/model_consumer.cpp ${directory}/paragraphs.cpp)
  file(COPY_FILE ${SOURCES}/model_consumer.c ${directory}/paragraphs.c)
endforeach()
run(${CMAKE_COMMAND} -S ${model_dir}/cmake -B ${model_dir}/cmake/build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_C_COMPILER=${C_COMPILER}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} "-DCMAKE_C_FLAGS=${SANITIZER_FLAGS}"
    "-DCMAKE_CXX_FLAGS=${SANITIZER_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${SANITIZER_C_LINK}")
run(${CMAKE_COMMAND} --build ${model_dir}/cmake/build)
expect_conversion(${model_dir}/cmake/build/paragraphs)
expect_conversion(${model_dir}/cmake/build/paragraphs_c)
doc_block(${MODEL_DOC} "Building against it" sh commands)
file(WRITE ${model_dir}/pkg-config/build.sh "${commands}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${WORK_DIR}/bin:$ENV{PATH}"
                        "PKG_CONFIG_PATH=${pc_dir}" sh -e build.sh
                WORKING_DIRECTORY ${model_dir}/pkg-config RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the model's pkg-config commands failed (${rc}):\n${commands}\n${out}\n${err}")
endif()
foreach(program paragraphs paragraphs_c)
  expect_conversion(${CMAKE_COMMAND} -E env "LD_LIBRARY_PATH=${libdir}"
                    ${model_dir}/pkg-config/${program})
endforeach()

# The librevenge importer, built as its README shows (its program and its
# pkg-config command, taken from the README), through librevenge's text
# generator.
doc_block(${REVENGE_README} "Using it" cpp program)
doc_block(${REVENGE_README} "Using it" sh commands)
set(revenge_dir ${WORK_DIR}/librevenge-importer)
file(MAKE_DIRECTORY ${revenge_dir})
file(WRITE ${revenge_dir}/owtext.cpp "${program}")
file(WRITE ${revenge_dir}/build.sh "${commands}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${WORK_DIR}/bin:$ENV{PATH}"
                        "PKG_CONFIG_PATH=${pc_dir}" sh -e build.sh
                WORKING_DIRECTORY ${revenge_dir} RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the importer's pkg-config commands failed (${rc}):\n${commands}\n${out}\n${err}")
endif()
expect_conversion(${CMAKE_COMMAND} -E env "LD_LIBRARY_PATH=${libdir}"
                  ${revenge_dir}/owtext)
