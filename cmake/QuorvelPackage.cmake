# The Debian package: `cpack -G DEB` in the build tree (scripts/package-check.sh builds and
# checks it). The Qt libraries come from dpkg-shlibdeps; the platform plugins are a plugin,
# not a linked library, so they are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "The Quorvel developers")
set(CPACK_PACKAGE_CONTACT "The Quorvel developers <quorvel@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess against a person or a UCI chess engine")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvel is a chess program with a 2D board. You play with the mouse, against
another person at the same board or against a UCI chess engine such as
Stockfish, which Quorvel runs as a child process while the window stays
usable. Every move is checked by Quorvel's own rules, which also tell when
the game is over. Games are opened and saved as PGN, and positions copied
and pasted as FEN.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUORVEL_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The engine the default settings name, the coordinates' font, and Qt's own German texts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "stockfish, fonts-dejavu-core, qt6-translations-l10n")
# Debian keeps games in /usr/games: the program moves there from bin/ before packing. Its data
# folder is ../share/quorvel from either.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/QuorvelGamesDir.cmake)
include(CPack)
