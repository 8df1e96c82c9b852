# Fails unless the shared object exports exactly the speech library's entry
# points: the four, and the one that tells why a call failed. Run with
# -DNM=<nm> -DLIBRARY=<libSpeech.so>.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
    OUTPUT_VARIABLE _symbols RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" _lines "${_symbols}")
set(_names)
foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "^.* " "" _name "${_line}")
    list(APPEND _names ${_name})
endforeach()
list(SORT _names)
set(_expected DeInitSpeech GetSpeechError InitSpeech PlaySpeech StopSpeech)
if(NOT _names STREQUAL _expected)
    message(FATAL_ERROR "${LIBRARY} exports: ${_names}\nexpected exactly: ${_expected}")
endif()
message(STATUS "exports exactly: ${_names}")
