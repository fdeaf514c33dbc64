# Runs the game with arguments that it must refuse: exit status 2 and a message naming the
# fault on standard error. -DBIN=game -DARGS="a;b" -DSTDIN=file (optional) -DEXPECT=text
set(input)
if(STDIN)
  set(input INPUT_FILE ${STDIN})
endif()
execute_process(COMMAND ${BIN} ${ARGS} ${input} OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "exit status ${rc}, expected 2\n${err}\n${out}")
endif()
string(FIND "${err}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "standard error lacks '${EXPECT}'\n${err}")
endif()
