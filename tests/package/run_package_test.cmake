# Installs the build into a fresh prefix, builds the consumers against it
# with find_package and with pkg-config, and converts a sample with each and
# with the installed converter.
# Variables: BUILD_DIR, WORK_DIR, SAMPLE, EXPECT (text the output must hold),
# SOURCE_DIR (this directory), C_COMPILER, CXX_COMPILER, GENERATOR, and
# SANITIZER_FLAGS: a sanitized build's libraries need the consumers built
# with the same runtime.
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

function(expect_conversion program)
  run(${program} ${SAMPLE})
  string(FIND "${run_output}" "${EXPECT}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${program} did not print \"${EXPECT}\":\n${run_output}")
  endif()
endfunction()

foreach(component runtime development)
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component ${component})
endforeach()

# find_package
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/consumer -B ${WORK_DIR}/consumer -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_C_COMPILER=${C_COMPILER}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} "-DCMAKE_C_FLAGS=${SANITIZER_FLAGS}"
    "-DCMAKE_CXX_FLAGS=${SANITIZER_FLAGS}" "-DSANITIZER_FLAGS=${SANITIZER_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/consumer)
expect_conversion(${WORK_DIR}/consumer/consumer_cpp)
expect_conversion(${WORK_DIR}/consumer/consumer_c)
expect_conversion(${WORK_DIR}/consumer/model_consumer_cpp)
expect_conversion(${WORK_DIR}/consumer/model_consumer_c)

# pkg-config
file(GLOB pc_file ${prefix}/lib*/pkgconfig/owhostkit.pc ${prefix}/lib/*/pkgconfig/owhostkit.pc)
get_filename_component(pc_dir "${pc_file}" DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
run(pkg-config --cflags owhostkit)
separate_arguments(cflags UNIX_COMMAND "${SANITIZER_FLAGS} ${run_output}")
run(pkg-config --libs owhostkit)
separate_arguments(libs UNIX_COMMAND "${SANITIZER_FLAGS} ${run_output}")
run(pkg-config --variable=libdir owhostkit)
string(STRIP "${run_output}" libdir)
# A sanitized kit needs the C++ sanitizer runtime, which only the C++
# driver links.
set(linker ${C_COMPILER})
if(SANITIZER_FLAGS)
  set(linker ${CXX_COMPILER})
endif()
run(${C_COMPILER} -std=c11 ${cflags} -c ${SOURCE_DIR}/consumer.c
    -o ${WORK_DIR}/consumer_pkgconfig.o)
run(${linker} ${WORK_DIR}/consumer_pkgconfig.o ${libs} -Wl,-rpath,${libdir}
    -o ${WORK_DIR}/consumer_pkgconfig)
expect_conversion(${WORK_DIR}/consumer_pkgconfig)

run(pkg-config --cflags owmodel)
separate_arguments(cflags UNIX_COMMAND "${SANITIZER_FLAGS} ${run_output}")
run(pkg-config --libs owmodel)
separate_arguments(libs UNIX_COMMAND "${SANITIZER_FLAGS} ${run_output}")
run(${C_COMPILER} -std=c11 ${cflags} -c ${SOURCE_DIR}/model_consumer.c
    -o ${WORK_DIR}/model_consumer_pkgconfig.o)
run(${linker} ${WORK_DIR}/model_consumer_pkgconfig.o ${libs} -Wl,-rpath,${libdir}
    -o ${WORK_DIR}/model_consumer_pkgconfig)
expect_conversion(${WORK_DIR}/model_consumer_pkgconfig)

# The tools, which find the renderer library in the prefix.
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component Unspecified)
expect_conversion(${prefix}/bin/owconvert)
