# Which word and sentence is heard: the engine's marks in the caller's terms,
# with the real engine.
vokarion_test(speechlib_marks_test SpokenMarksTest.cpp)
target_link_libraries(speechlib_marks_test PRIVATE vk_speechlib_core PkgConfig::ESPEAK)
