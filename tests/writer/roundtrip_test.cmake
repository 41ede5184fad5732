# Writes each roundtrip/NAME.owm with owwrite, reads it back with
# owconvert --to json and compares with roundtrip/NAME.json.
# CASES: NAME=EXIT ... (owconvert's expected exit status).
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

foreach(entry IN LISTS CASES)
  string(REPLACE "=" ";" parts ${entry})
  list(GET parts 0 name)
  list(GET parts 1 expected_code)
  set(document ${WORK_DIR}/${name}.ow)
  set(json ${WORK_DIR}/${name}.json)

  execute_process(COMMAND ${OWWRITE} -o ${document} ${SOURCE_DIR}/${name}.owm
                  RESULT_VARIABLE code ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "owwrite ${name}.owm: exit ${code}\n${err}")
  endif()
  execute_process(COMMAND ${OWCONVERT} --to json -o ${json} ${document}
                  RESULT_VARIABLE code ERROR_VARIABLE err)
  if(NOT code EQUAL expected_code)
    message(FATAL_ERROR "owconvert ${name}.ow: exit ${code}, expected ${expected_code}\n${err}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${json}
                          ${SOURCE_DIR}/${name}.json RESULT_VARIABLE differ)
  if(differ)
    file(READ ${json} actual)
    message(FATAL_ERROR "${name}: JSON differs from ${name}.json:\n${actual}")
  endif()
endforeach()
