# The German text normaliser: its own tests without the engine, one file for each kind of
# form as in speechlib/normalizer/, and a check of what the engine makes of its output.
vokarion_test(german_normalizer_test
    ${CMAKE_CURRENT_LIST_DIR}/GermanNormalizerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/normalizer/AbbreviationsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/normalizer/AddressesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/normalizer/DatesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/normalizer/FractionsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/normalizer/MeasuresTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/normalizer/MoneyTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/normalizer/NumberWordsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/normalizer/NumbersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/normalizer/OrdinalsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/normalizer/RangesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/normalizer/SourceMapTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/normalizer/TelephoneNumbersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/normalizer/TimesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/normalizer/YearsTest.cpp)
target_link_libraries(german_normalizer_test PRIVATE vk_german_normalizer)

vokarion_test(german_normalizer_espeak_test ${CMAKE_CURRENT_LIST_DIR}/GermanNormalizerEspeakTest.cpp)
target_link_libraries(german_normalizer_espeak_test PRIVATE vk_german_normalizer PkgConfig::ESPEAK)

vokarion_test(normalizer_capitals_test ${CMAKE_CURRENT_LIST_DIR}/NormalizerCapitalsTest.cpp)
target_link_libraries(normalizer_capitals_test PRIVATE vk_german_normalizer)
vokarion_test(normalizer_capitals_espeak_test
    ${CMAKE_CURRENT_LIST_DIR}/NormalizerCapitalsEspeakTest.cpp)
target_link_libraries(normalizer_capitals_espeak_test PRIVATE vk_german_normalizer PkgConfig::ESPEAK)

# Units and currencies, abbreviations that agree with their noun, scores, products and digits.
vokarion_test(normalizer_units_test ${CMAKE_CURRENT_LIST_DIR}/NormalizerUnitsTest.cpp)
target_link_libraries(normalizer_units_test PRIVATE vk_german_normalizer)

# Numbers at a line's start, years in running text, ordinals' endings from their noun.
vokarion_test(normalizer_ordinals_years_test ${CMAKE_CURRENT_LIST_DIR}/NormalizerOrdinalsYearsTest.cpp)
target_link_libraries(normalizer_ordinals_years_test PRIVATE vk_german_normalizer)
