# Our default speech library, libSpeech.so: espeak-ng with a German voice,
# audio to the sound server through pcaudiolib or into a WAV file. It exports
# the four entry points and nothing else.
find_package(Threads REQUIRED)

# The inner working as a static library, so that its units are tested on
# their own; it is linked whole into the shared object.
add_library(vk_speechlib_core STATIC
    DeviceOutput.cpp
    EspeakEngine.cpp
    SpeechService.cpp
    SpeechSettings.cpp
    TextChunker.cpp
    WavOutput.cpp)
target_include_directories(vk_speechlib_core PUBLIC ${PROJECT_SOURCE_DIR}
    PRIVATE ${PCAUDIO_INCLUDE_DIR})
target_link_libraries(vk_speechlib_core
    PUBLIC Threads::Threads
    PRIVATE vk_german_normalizer vk_platform_text PkgConfig::ESPEAK ${PCAUDIO_LIBRARY})
set_target_properties(vk_speechlib_core PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
vokarion_warnings(vk_speechlib_core)

add_library(Speech SHARED Speech.cpp)
target_link_libraries(Speech PRIVATE vk_speechlib_core)
set(_speech_map ${CMAKE_CURRENT_SOURCE_DIR}/Speech.map)
target_link_options(Speech PRIVATE
    "LINKER:--version-script=${_speech_map}"
    "LINKER:--no-undefined")
set_target_properties(Speech PROPERTIES
    OUTPUT_NAME Speech
    LIBRARY_OUTPUT_DIRECTORY ${VOKARION_OUTPUT_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${_speech_map})
vokarion_warnings(Speech)

install(TARGETS Speech LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/vokarion)
