# owwrite as a user meets it: default output name, exit codes, one-line
# errors naming the file, and no partial or stray files after a failure.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run expected_code)
  execute_process(COMMAND ${OWWRITE} ${ARGN} WORKING_DIRECTORY ${WORK_DIR}
                  RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_VARIABLE out
                  INPUT_FILE ${WORK_DIR}/stdin.owm)
  if(NOT code EQUAL expected_code)
    message(FATAL_ERROR "owwrite ${ARGN}: exit ${code}, expected ${expected_code}\n${err}")
  endif()
  set(err "${err}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(expect_match text pattern)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "'${text}' does not match '${pattern}'")
  endif()
endfunction()

file(WRITE ${WORK_DIR}/good.owm ".header\nTitle\n.body\nHello\n")
file(WRITE ${WORK_DIR}/bad.owm "Hello\nwith {bld} here\n")
file(WRITE ${WORK_DIR}/stdin.owm "From stdin\n")
file(WRITE ${WORK_DIR}/kept.ow "old")

run(0 good.owm)
file(SIZE ${WORK_DIR}/good.ow size)
expect_match("${size}" "^2048$")

run(0 -o from-stdin.ow)
file(READ ${WORK_DIR}/from-stdin.ow body OFFSET 1536 LIMIT 10)
expect_match("${body}" "^From stdin")

run(1 bad.owm -o kept.ow)
expect_match("${err}" "^owwrite: bad.owm:2:6: unknown command '{bld}'\n$")
file(READ ${WORK_DIR}/kept.ow kept)
expect_match("${kept}" "^old$")
if(EXISTS ${WORK_DIR}/bad.ow)
  message(FATAL_ERROR "a failed run left bad.ow")
endif()

run(3 missing.owm)
expect_match("${err}" "^owwrite: cannot read 'missing.owm': ")
run(3 good.owm -o no-such-dir/x.ow)
expect_match("${err}" "^owwrite: cannot create no-such-dir/x.ow: ")
run(2 --bogus)
expect_match("${err}" "unknown option '--bogus'")
run(2 good.owm bad.owm)
run(0 --help)
expect_match("${out}" "^Usage: owwrite")
run(0 --version)
expect_match("${out}" "^owwrite [0-9]")

file(GLOB stray ${WORK_DIR}/.*)
if(stray)
  message(FATAL_ERROR "temporary files left behind: ${stray}")
endif()
