vokarion_test(speak_input_test ${CMAKE_CURRENT_LIST_DIR}/SpeakInputTest.cpp)
target_link_libraries(speak_input_test PRIVATE vk_speech vk_ui vk_toolkit_scripted)
target_compile_definitions(speak_input_test PRIVATE
    FAKE_SPEECH_FULL="${FAKE_SPEECH_DIR_FULL}/libSpeech.so"
    FAKE_SPEECH_NO_PLAY="${FAKE_SPEECH_DIR_NO_PLAY}/libSpeech.so")
vokarion_use_fake_speech(speak_input_test)

vokarion_test(reading_test ${CMAKE_CURRENT_LIST_DIR}/ReadingTest.cpp)
target_link_libraries(reading_test PRIVATE vk_speech vk_ui vk_toolkit_scripted ${CMAKE_DL_LIBS})
vokarion_use_fake_speech(reading_test)
