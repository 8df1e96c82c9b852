# The speech library: its units on their own, and the built libSpeech.so
# loaded by its path, speaking into WAV files (and, where a sound server is
# running, into that).
vokarion_test(speechlib_units_test TextChunkerTest.cpp WavOutputTest.cpp SpeechSettingsTest.cpp)
target_link_libraries(speechlib_units_test PRIVATE
    vk_speechlib_core vk_german_normalizer vk_platform_text)

vokarion_test(speechlib_library_test LibSpeechTest.cpp)
target_compile_definitions(speechlib_library_test PRIVATE
    SPEECH_LIBRARY_PATH="$<TARGET_FILE:Speech>")
target_link_libraries(speechlib_library_test PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(speechlib_library_test Speech)
# The two cases that time the sound server's monitor run alone: beside other
# tests' load a late buffer reads as a gap in the speech.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/timed-alone.cmake
    "set_tests_properties(LibSpeech.PauseFallsSilentOnTheSoundServer "
    "LibSpeech.WordsAreToldAsTheyAreHeard PROPERTIES RUN_SERIAL TRUE)\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
    ${CMAKE_CURRENT_BINARY_DIR}/timed-alone.cmake)

# The library in a process of its own, driven step by step; the hostile
# environment tests run it.
add_executable(speechlib_probe SpeechProbe.cpp)
set_target_properties(speechlib_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_compile_definitions(speechlib_probe PRIVATE SPEECH_LIBRARY_PATH="$<TARGET_FILE:Speech>")
target_link_libraries(speechlib_probe PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(speechlib_probe Speech)
vokarion_warnings(speechlib_probe)

vokarion_test(speechlib_hostile_test HostileEnvironmentTest.cpp)
target_include_directories(speechlib_hostile_test PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(speechlib_hostile_test PRIVATE
    SPEECH_PROBE_PATH="$<TARGET_FILE:speechlib_probe>")
add_dependencies(speechlib_hostile_test speechlib_probe)

add_test(NAME speechlib_exports_only_the_entry_points
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:Speech>
            -DHEADER=${PROJECT_SOURCE_DIR}/speechlib/include/vokarion/speech.h
            -P ${CMAKE_CURRENT_LIST_DIR}/CheckExports.cmake)

# The service behind the entry points, driven directly.
vokarion_test(speechlib_service_test SpeechServiceTest.cpp)
target_link_libraries(speechlib_service_test PRIVATE vk_speechlib_core)

# Speech into audio files with the real engine, read back by libsndfile.
pkg_check_modules(TEST_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
vokarion_test(speechlib_file_speech_test FileSpeechTest.cpp SpeechFileTest.cpp)
target_link_libraries(speechlib_file_speech_test PRIVATE
    vk_speechlib_core vk_speech_api PkgConfig::TEST_SNDFILE)

include(${CMAKE_CURRENT_LIST_DIR}/contract/contract.cmake)

# SpeakToFile of the built library, through dlopen; skipped while it exports none.
vokarion_test(speechlib_library_file_test LibSpeechFileTest.cpp)
target_compile_definitions(speechlib_library_file_test PRIVATE
    SPEECH_LIBRARY_PATH="$<TARGET_FILE:Speech>")
target_link_libraries(speechlib_library_file_test PRIVATE
    vk_speech_api PkgConfig::TEST_SNDFILE ${CMAKE_DL_LIBS})
add_dependencies(speechlib_library_file_test Speech)
# The interface's names and values.
target_link_libraries(speechlib_library_test PRIVATE vk_speech_api)

# The sound server output held and resumed, where a server runs; alone, since
# a recorder starved by a busy machine drops samples it would count as lost.
vokarion_test(speechlib_device_test SERIAL DeviceOutputTest.cpp)
target_link_libraries(speechlib_device_test PRIVATE vk_speechlib_core)
