# PNG decoding, and the pictures and icons the program carries. The refused PNG formats are
# written by libpng in the test itself.
vokarion_test(platform_image_test
    ${CMAKE_CURRENT_LIST_DIR}/PngImageTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IconFileTest.cpp)
target_link_libraries(platform_image_test PRIVATE vk_platform_image vk_resources PNG::PNG ZLIB::ZLIB)
