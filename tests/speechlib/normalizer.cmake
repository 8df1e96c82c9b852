# The German text normaliser: its own tests without the engine, and a check of what the
# engine makes of its output.
vokarion_test(german_normalizer_test
    ${CMAKE_CURRENT_LIST_DIR}/GermanNormalizerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GermanNumberWordsTest.cpp)
target_link_libraries(german_normalizer_test PRIVATE vk_german_normalizer)

vokarion_test(german_normalizer_espeak_test ${CMAKE_CURRENT_LIST_DIR}/GermanNormalizerEspeakTest.cpp)
target_link_libraries(german_normalizer_espeak_test PRIVATE vk_german_normalizer PkgConfig::ESPEAK)
