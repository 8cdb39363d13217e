# Install rules and the Debian package. Installed, the programs find their data in
# <prefix>/share/trelvani, found from their own place, so any prefix works.
include(GNUInstallDirs)
# Installing takes what the build made; it does not build the tests and benchmarks first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(GZIP gzip REQUIRED)

set(TRELVANI_GENERATED ${CMAKE_BINARY_DIR}/install-files)
set(TRELVANI_ICON_SIZES 16 22 24 32 48 64 128 256)
set(TRELVANI_APP_ID example.orvantis.Trelvani)

# The program icon at the usual bitmap sizes, drawn from the one picture.
set(icon_files "")
foreach(size IN LISTS TRELVANI_ICON_SIZES)
    set(png ${TRELVANI_GENERATED}/icons/${size}/trelvani.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${TRELVANI_GENERATED}/icons/${size}
        COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${CMAKE_SOURCE_DIR}/data/icons/trelvani.svg
        DEPENDS ${CMAKE_SOURCE_DIR}/data/icons/trelvani.svg
        VERBATIM)
    list(APPEND icon_files ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Manual pages: the command list of trelvani-cli's comes from the program itself.
set(man_window ${TRELVANI_GENERATED}/man/trelvani.1.gz)
set(man_cli ${TRELVANI_GENERATED}/man/trelvani-cli.1.gz)
add_custom_command(OUTPUT ${man_window}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TRELVANI_GENERATED}/man
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${CMAKE_SOURCE_DIR}/data/man/trelvani.1 -DOUTPUT=${man_window}
            -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/data/man/trelvani.1 ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
    VERBATIM)
add_custom_command(OUTPUT ${man_cli}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TRELVANI_GENERATED}/man
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            ${CMAKE_COMMAND} -DTEMPLATE=${CMAKE_SOURCE_DIR}/data/man/trelvani-cli.1.in -DOUTPUT=${man_cli}
            -DVERSION=${PROJECT_VERSION} -DCLI=$<TARGET_FILE:trelvani-cli> -P ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
    DEPENDS trelvani-cli ${CMAKE_SOURCE_DIR}/data/man/trelvani-cli.1.in ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
    VERBATIM)

# The Debian changelog of the package (a native package carries one).
set(changelog ${TRELVANI_GENERATED}/doc/changelog.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TRELVANI_GENERATED}/doc
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${CMAKE_SOURCE_DIR}/data/package/changelog -DOUTPUT=${changelog}
            -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/data/package/changelog ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
    VERBATIM)

add_custom_target(trelvani_install_files ALL DEPENDS ${icon_files} ${man_window} ${man_cli} ${changelog})

# A stripped install (the package's) strips as Debian's tools do: also the compiler's notes.
set(CMAKE_STRIP ${CMAKE_SOURCE_DIR}/cmake/strip-for-package.sh CACHE FILEPATH "Strip program of stripped installs" FORCE)
install(TARGETS trelvani trelvani-cli trelvani-proxy RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Bound at load time, so that the relocation tables are read-only while the program runs.
target_link_options(trelvani PRIVATE -Wl,-z,relro -Wl,-z,now)
target_link_options(trelvani-cli PRIVATE -Wl,-z,relro -Wl,-z,now)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/language/ DESTINATION ${CMAKE_INSTALL_DATADIR}/trelvani/language
    FILES_MATCHING PATTERN "*.dat")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/help/ DESTINATION ${CMAKE_INSTALL_DATADIR}/trelvani/help)
install(FILES ${CMAKE_SOURCE_DIR}/data/trelvani.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/icons/trelvani.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/data/${TRELVANI_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${man_window} ${man_cli} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/data/completion/trelvani-cli
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${CMAKE_SOURCE_DIR}/data/package/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME trelvani)
install(FILES ${CMAKE_SOURCE_DIR}/data/package/copyright ${changelog}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/trelvani)

# The Debian package (scripts/package.sh). Dependencies of the linked libraries are computed from
# the binaries; the engine and Qt's plugins are loaded at run time, so they are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trelvani)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Orvantis <support@orvantis.example>")
set(CPACK_PACKAGE_VENDOR Orvantis)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "password manager with an encrypted database")
set(CPACK_PACKAGE_DESCRIPTION
"Trelvani keeps passwords, with the history of every password, and credit
cards in one encrypted database file that opens only with the master
password. Its window lists, searches, groups and edits them, copies single
values to other programs without showing them, locks the database after a
time without input, and keeps the entries of one database in step between
machines through an FTP server. trelvani-cli offers the same database from a
terminal.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.orvantis.example/trelvani/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "firebird3.0-server-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
