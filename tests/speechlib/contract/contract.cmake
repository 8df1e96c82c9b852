# One suite for what vokarion/speech.h promises, run on every library that
# should keep it: ours (audio into a WAV file, no sound server needed) and a
# stand-in with the four required entry points only.
vokarion_test(speechlib_contract_test ${CMAKE_CURRENT_LIST_DIR}/SpeechContractTest.cpp)
target_compile_definitions(speechlib_contract_test PRIVATE
    SPEECH_LIBRARY_PATH="$<TARGET_FILE:Speech>"
    FOUR_ENTRY_LIBRARY_PATH="$<TARGET_FILE:fakespeech_four>")
target_link_libraries(speechlib_contract_test PRIVATE vk_speech_api Threads::Threads ${CMAKE_DL_LIBS})
add_dependencies(speechlib_contract_test Speech fakespeech_four)

# The stand-in is what it claims to be: the four and its test hook, no more.
add_test(NAME speechlib_contract_four_exports_only_the_four
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:fakespeech_four>
            "-DEXPECTED=DeInitSpeech;FakeSpeechVariant;InitSpeech;PlaySpeech;StopSpeech"
            -P ${CMAKE_CURRENT_LIST_DIR}/../CheckExports.cmake)
