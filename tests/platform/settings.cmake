# The settings file: its place, a round trip and a file that cannot be written.
vokarion_test(platform_settings_test ${CMAKE_CURRENT_LIST_DIR}/SettingsTest.cpp)
target_link_libraries(platform_settings_test PRIVATE vk_platform_settings)
