# Installation and the Debian package: the program in bin/, the plug-in
# library in lib/kestra/ (where an installed program looks for it beside
# bin/), the worked examples, a man page and a desktop entry with its icon.
include(GNUInstallDirs)

install(TARGETS kestra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS evaldl LIBRARY DESTINATION lib/kestra)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/examples/" DESTINATION ${CMAKE_INSTALL_DATADIR}/kestra/examples
        PATTERN "CMakeLists.txt" EXCLUDE PATTERN "tests" EXCLUDE)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/kestra.1" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/kestra.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/kestra.svg"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME kestra)
set(CPACK_PACKAGE_VENDOR "KESTRA developers")
set(CPACK_PACKAGE_CONTACT "KESTRA developers <kestra@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Probabilistic analysis of engineering models (structural reliability)")
# The package carries the release the program itself names (--version).
set(CPACK_PACKAGE_VERSION "5.1-01")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The C and C++ run-time libraries every Debian system has; the window needs Qt 6 Widgets.
set(_kestra_deb_depends "libc6, libstdc++6, libgcc-s1")
if(KESTRA_WINDOWED)
  string(APPEND _kestra_deb_depends ", libqt6widgets6, libqt6gui6, libqt6core6")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${_kestra_deb_depends}")
include(CPack)
