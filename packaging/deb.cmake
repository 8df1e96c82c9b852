# A Debian package of the installed program: `cpack -G DEB` in the build folder.
# Configure with -DCMAKE_INSTALL_PREFIX=/usr so that the libraries go to the
# multiarch folder (/usr/lib/<arch>/vokarion/libSpeech.so); the program's run
# path ($ORIGIN/../<libdir>/vokarion) finds it there either way.
set(CPACK_PACKAGE_NAME vokarion)
set(CPACK_PACKAGE_VENDOR "The Vokarion developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reads German text aloud")
set(CPACK_PACKAGE_DESCRIPTION
    "Vokarion reads German text aloud: typed or pasted, loaded from a text file,\n"
    "dropped onto the window or picked from ready-made templates. Keywords such as\n"
    "%DATUM% and %UHRZEIT% are replaced before the text is spoken. Speech comes from\n"
    "its own library with eSpeak NG inside. It works with the keyboard alone and\n"
    "with a screen reader.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(VOKARION_PACKAGE_CONTACT "The Vokarion developers" CACHE STRING
    "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VOKARION_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VOKARION_HOMEPAGE_URL}")
# The libraries both files link come from dpkg-shlibdeps. The rest is what they
# open at run time: the voice data, Qt's German texts, Wayland.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "espeak-ng-data")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "orca")

include(CPack)
