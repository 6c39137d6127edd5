# The Debian package: `cmake --build build --target package` writes
# build/kardwerk_<version>_<arch>.deb. Its dependencies are worked out by dpkg-shlibdeps from
# the libraries the programs link; only what no binary links is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kardwerk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${KARDWERK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "maker of small collectible game cards")
set(CPACK_PACKAGE_DESCRIPTION
    "Kardwerk makes collectible game cards of 126 x 168 pixels from BMP, JPEG, PNG,\n"
    "WebP, GIF and TIFF pictures: it places the card frame over a picture, fills in\n"
    "the game's name, the set and the card number, and saves the card as JPEG.\n"
    "Galleries of up to 99 cards are exported as numbered JPEG files with SFV and TXT checksum lists.\n"
    "\n"
    "The package holds the Qt program kardwerk and the command-line tool\n"
    "kardwerk-cli, which does the same card work without a display.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl is loaded only when the catalogue site is searched, so no binary names it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libcurl4)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Qt's own dialogs speak Russian only with Qt's translations, which are loaded, not linked.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
include(CPack)
