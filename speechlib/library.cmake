# Our default speech library, libSpeech.so: espeak-ng with a German voice,
# audio to the sound server (libpulse-simple, else pcaudiolib's ALSA or OSS)
# or into a WAV file. It exports the four entry points and nothing else.
find_package(Threads REQUIRED)
pkg_check_modules(PULSE_SIMPLE REQUIRED IMPORTED_TARGET libpulse-simple)
# Speech into audio files: libsndfile encodes, but Opus goes straight to libopus
# and libogg (for its complexity), resampled by libsoxr.
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile>=1.1)
pkg_check_modules(SOXR REQUIRED IMPORTED_TARGET soxr)
pkg_check_modules(OPUS REQUIRED IMPORTED_TARGET opus ogg)

# espeak-ng, linked statically with its calls into pcaudiolib renamed, so that
# they reach EspeakNoDevice.cpp: espeak-ng 1.51 connects to the sound server
# when its output is set up, although its own audio is never used here.
find_library(ESPEAK_ARCHIVE NAMES libespeak-ng.a HINTS ${ESPEAK_LIBRARY_DIRS} REQUIRED)
# libsonic comes with espeak-ng's run-time package, without a link for developers.
find_library(SONIC_LIBRARY NAMES sonic libsonic.so.0 REQUIRED)
if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "objcopy is needed to build the speech library")
endif()
set(_espeak_quiet ${CMAKE_CURRENT_BINARY_DIR}/libespeak-ng-nodevice.a)
set(_renames)
foreach(_symbol create_audio_device_object audio_object_open audio_object_close
        audio_object_destroy audio_object_write audio_object_drain audio_object_flush
        audio_object_strerror)
    list(APPEND _renames --redefine-sym ${_symbol}=vk_espeak_${_symbol})
endforeach()
add_custom_command(OUTPUT ${_espeak_quiet}
    COMMAND ${CMAKE_OBJCOPY} ${_renames} ${ESPEAK_ARCHIVE} ${_espeak_quiet}
    DEPENDS ${ESPEAK_ARCHIVE}
    COMMENT "espeak-ng without its own audio device"
    VERBATIM)
add_custom_target(vk_espeak_nodevice_archive DEPENDS ${_espeak_quiet})
# Listed after the archive on the link line, so that its calls find these.
add_library(vk_espeak_nodevice STATIC EspeakNoDevice.cpp)
target_include_directories(vk_espeak_nodevice PRIVATE ${PCAUDIO_INCLUDE_DIR})
set_target_properties(vk_espeak_nodevice PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
vokarion_warnings(vk_espeak_nodevice)

# The inner working as a static library, so that its units are tested on
# their own; it is linked whole into the shared object.
add_library(vk_speechlib_core STATIC
    AudioFile.cpp
    DeviceOutput.cpp
    EspeakEngine.cpp
    FileSpeech.cpp
    SpeechFile.cpp
    Problem.cpp
    SoundDevice.cpp
    SpeechService.cpp
    SpeechSettings.cpp
    MarkTimer.cpp
    SpokenMarks.cpp
    TextChunker.cpp
    WavFile.cpp
    WavOutput.cpp)
add_dependencies(vk_speechlib_core vk_espeak_nodevice_archive)
target_include_directories(vk_speechlib_core PUBLIC ${PROJECT_SOURCE_DIR}
    PRIVATE ${PCAUDIO_INCLUDE_DIR} ${ESPEAK_INCLUDE_DIRS})
target_link_libraries(vk_speechlib_core
    PUBLIC Threads::Threads vk_speech_api
    PRIVATE vk_german_normalizer vk_platform_text vk_platform_os
        PkgConfig::SNDFILE PkgConfig::SOXR PkgConfig::OPUS
        ${_espeak_quiet} vk_espeak_nodevice ${SONIC_LIBRARY} m PkgConfig::PULSE_SIMPLE ${PCAUDIO_LIBRARY})
set_target_properties(vk_speechlib_core PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
vokarion_warnings(vk_speechlib_core)

add_library(Speech SHARED Speech.cpp)
target_link_libraries(Speech PRIVATE vk_speechlib_core vk_speech_api)
set(_speech_map ${CMAKE_CURRENT_SOURCE_DIR}/Speech.map)
# nodelete: a device thread left behind on a frozen sound server may still
# run when the program releases the library; its code must stay in place.
target_link_options(Speech PRIVATE
    "LINKER:--version-script=${_speech_map}"
    "LINKER:--no-undefined"
    "LINKER:-z,nodelete")
set_target_properties(Speech PROPERTIES
    OUTPUT_NAME Speech
    LIBRARY_OUTPUT_DIRECTORY ${VOKARION_OUTPUT_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${_speech_map})
vokarion_warnings(Speech)

install(TARGETS Speech LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/vokarion)
