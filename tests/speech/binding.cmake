# The speech library binding, against the logging fake library's variants.
vokarion_test(speech_binding_test ${CMAKE_CURRENT_LIST_DIR}/SpeechLibraryTest.cpp)
target_link_libraries(speech_binding_test PRIVATE vk_speech ${CMAKE_DL_LIBS})
vokarion_use_fake_speech(speech_binding_test)
# And against the program's own library, for what it offers beyond the four.
target_compile_definitions(speech_binding_test PRIVATE SPEECH_LIBRARY_PATH="$<TARGET_FILE:Speech>")
add_dependencies(speech_binding_test Speech)
