# Fails when the binary BINARY holds a symbol of the forms run time or of
# the common window layer (namespaces forms and common): the companion tool
# stands on the models and platform alone.
# NM names the nm program (nm when empty).
cmake_minimum_required(VERSION 3.20)
if(NOT NM)
  set(NM nm)
endif()
execute_process(COMMAND "${NM}" -C "${BINARY}" OUTPUT_VARIABLE symbols ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${BINARY}: ${errors}")
endif()
string(REGEX MATCHALL "[^\n]*[^A-Za-z0-9_:](forms|common)::[^\n]*" found "${symbols}")
list(LENGTH found count)
if(count GREATER 0)
  list(SUBLIST found 0 10 shown)
  string(REPLACE ";" "\n  " shown "${shown}")
  message(FATAL_ERROR "${BINARY} holds ${count} symbols of the windows' code, for example:\n  ${shown}")
endif()
