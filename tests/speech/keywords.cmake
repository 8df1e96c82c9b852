# Keyword expansion on a fixed clock and environment.
vokarion_test(speech_keywords_test ${CMAKE_CURRENT_LIST_DIR}/KeywordExpansionTest.cpp)
target_link_libraries(speech_keywords_test PRIVATE vk_speech)
