# A stand-in library with voices and parameters, in three variants, each a
# libSpeech.so in a folder of its own: all of it, without the voices, without
# the parameters. Tests name them by $<TARGET_FILE:...>.
foreach(_variant IN ITEMS "full|" "no-voices|VOICE_FAKE_NO_VOICES"
        "no-parameters|VOICE_FAKE_NO_PARAMETERS")
    string(REPLACE "|" ";" _parts "${_variant}")
    list(GET _parts 0 _folder)
    list(GET _parts 1 _omit)
    add_library(voicefake_${_folder} SHARED ${CMAKE_CURRENT_LIST_DIR}/VoiceFake.c)
    target_compile_definitions(voicefake_${_folder} PRIVATE ${_omit})
    set_target_properties(voicefake_${_folder} PROPERTIES
        OUTPUT_NAME Speech
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/voicefake-${_folder}
        NO_SONAME ON
        C_VISIBILITY_PRESET hidden)
    vokarion_warnings(voicefake_${_folder})
endforeach()

# vokarion_use_voice_fake(target): the three folders' libraries as
# VOICE_FAKE_FULL, VOICE_FAKE_NO_VOICES and VOICE_FAKE_NO_PARAMETERS.
function(vokarion_use_voice_fake target)
    add_dependencies(${target} voicefake_full voicefake_no-voices voicefake_no-parameters)
    target_compile_definitions(${target} PRIVATE
        VOICE_FAKE_FULL="$<TARGET_FILE:voicefake_full>"
        VOICE_FAKE_NO_VOICES="$<TARGET_FILE:voicefake_no-voices>"
        VOICE_FAKE_NO_PARAMETERS="$<TARGET_FILE:voicefake_no-parameters>")
    target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
endfunction()

# Loading, saving and applying the voice settings.
vokarion_test(voice_settings_test ${CMAKE_CURRENT_LIST_DIR}/VoiceSettingsTest.cpp)
target_link_libraries(voice_settings_test PRIVATE vk_speech)
vokarion_use_voice_fake(voice_settings_test)
vokarion_use_fake_speech(voice_settings_test)
