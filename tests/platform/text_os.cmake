# Text conversion, date masks and lines.
vokarion_test(platform_text_test
    ${CMAKE_CURRENT_LIST_DIR}/Win1252Test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DateMaskTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextBufferTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LinesTest.cpp)
target_link_libraries(platform_text_test PRIVATE vk_platform_text)

# Clock, environment, home folder, web address, dynamic library, atomic file
# replacement, reading a regular file. The fake
# speech library's "full" folder is the run path, so a plain name resolves
# there.
vokarion_test(platform_os_test
    ${CMAKE_CURRENT_LIST_DIR}/ClockTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EnvironmentTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DynamicLibraryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AtomicFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RegularFileTest.cpp)
target_link_libraries(platform_os_test PRIVATE vk_platform_os ${CMAKE_DL_LIBS})
vokarion_use_fake_speech(platform_os_test)
set_target_properties(platform_os_test PROPERTIES BUILD_RPATH "${FAKE_SPEECH_DIR_FULL}")

# The same library search with relative entries in LD_LIBRARY_PATH, which
# needs the variable set before the program starts.
add_executable(platform_library_search_test ${CMAKE_CURRENT_LIST_DIR}/DynamicLibrarySearchTest.cpp)
set_target_properties(platform_library_search_test PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(platform_library_search_test PRIVATE
    vk_platform_os ${CMAKE_DL_LIBS} GTest::gtest GTest::gtest_main)
vokarion_warnings(platform_library_search_test)
vokarion_use_fake_speech(platform_library_search_test)
gtest_discover_tests(platform_library_search_test DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "LD_LIBRARY_PATH=:.:${FAKE_SPEECH_DIR_NO_STOP}")

# The same library search with every dlopen of the test passed through another
# library first, as a sanitizer does, and the program's kind of run path.
add_library(platform_dlopen_forwarder SHARED ${CMAKE_CURRENT_LIST_DIR}/DynamicLibraryForwarder.c)
target_link_libraries(platform_dlopen_forwarder PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(platform_dlopen_forwarder PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    C_VISIBILITY_PRESET hidden)
vokarion_warnings(platform_dlopen_forwarder)
vokarion_test(platform_library_interposed_test ${CMAKE_CURRENT_LIST_DIR}/DynamicLibraryInterposedTest.cpp)
target_link_libraries(platform_library_interposed_test PRIVATE
    platform_dlopen_forwarder vk_platform_os ${CMAKE_DL_LIBS})
vokarion_use_fake_speech(platform_library_interposed_test)
file(RELATIVE_PATH _to_full ${CMAKE_CURRENT_BINARY_DIR} ${FAKE_SPEECH_DIR_FULL})
set_target_properties(platform_library_interposed_test PROPERTIES
    BUILD_RPATH "$ORIGIN/${_to_full}"
    LINK_OPTIONS "-Wl,--enable-new-dtags")
