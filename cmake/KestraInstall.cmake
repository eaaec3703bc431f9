# Installation and the Debian package: the program in bin/, the plug-in
# library in lib/kestra/ (where an installed program looks for it beside
# bin/), the worked examples, a man page and a desktop entry with its icon,
# the Python driver, and the package's copyright and changelog.
include(GNUInstallDirs)

install(TARGETS kestra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS evaldl LIBRARY DESTINATION lib/kestra)
# The examples' scripts keep their execute bit (run.sh, bench.sh ...).
install(DIRECTORY "${PROJECT_SOURCE_DIR}/examples/" DESTINATION ${CMAKE_INSTALL_DATADIR}/kestra/examples
        USE_SOURCE_PERMISSIONS PATTERN "CMakeLists.txt" EXCLUDE PATTERN "tests" EXCLUDE)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/kestra.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/kestra.svg"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The man page and the changelog are installed compressed, as Debian has
# them: gzip -n keeps the file's name and time out of the archive, so that
# the same source gives the same bytes.
set(_kestra_gzipped "${PROJECT_BINARY_DIR}/packaging")
add_custom_command(OUTPUT "${_kestra_gzipped}/kestra.1.gz" "${_kestra_gzipped}/changelog.Debian.gz"
                   COMMAND ${CMAKE_COMMAND} -E make_directory "${_kestra_gzipped}"
                   COMMAND gzip -9 -n -c "${PROJECT_SOURCE_DIR}/packaging/kestra.1" > "${_kestra_gzipped}/kestra.1.gz"
                   COMMAND gzip -9 -n -c "${PROJECT_SOURCE_DIR}/packaging/changelog"
                           > "${_kestra_gzipped}/changelog.Debian.gz"
                   DEPENDS "${PROJECT_SOURCE_DIR}/packaging/kestra.1" "${PROJECT_SOURCE_DIR}/packaging/changelog"
                   VERBATIM)
add_custom_target(kestra_gzipped_docs ALL DEPENDS "${_kestra_gzipped}/kestra.1.gz"
                                                  "${_kestra_gzipped}/changelog.Debian.gz")
install(FILES "${_kestra_gzipped}/kestra.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" "${_kestra_gzipped}/changelog.Debian.gz"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestra)

# The Python driver (pure Python) where Debian's Python 3 finds packages of
# the system: /usr/lib/python3/dist-packages in the package. Another prefix
# or another system installs it with pip (python/pyproject.toml).
set(KESTRA_PYTHON_INSTALL_DIR lib/python3/dist-packages
    CACHE STRING "Folder under the prefix where the Python driver kestra is installed")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/python/kestra" DESTINATION ${KESTRA_PYTHON_INSTALL_DIR}
        PATTERN "__pycache__" EXCLUDE PATTERN "*.pyc" EXCLUDE)

set(CPACK_PACKAGE_NAME kestra)
set(CPACK_PACKAGE_VENDOR "KESTRA developers")
# A packager names the maintainer (-DKESTRA_PACKAGE_MAINTAINER="Name <mail>");
# the default's domain is reserved and reaches nobody.
set(KESTRA_PACKAGE_MAINTAINER "KESTRA developers <kestra@kestra.invalid>"
    CACHE STRING "Maintainer field of the Debian package: name and mail address")
set(CPACK_PACKAGE_CONTACT "${KESTRA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "probabilistic analysis of engineering models (structural reliability)")
set(CPACK_PACKAGE_DESCRIPTION
    "KESTRA keeps a model of random variables, functions of them and events
defined by functions in one database file, and computes event probabilities
and reliability indices (FORM, SORM, Monte Carlo, Latin hypercube,
directional, axis-orthogonal and design-point simulation), distributions of
functions, crossing rates, sensitivities, importance factors and fitted
distributions. Results are printed as reports and drawn as plots.

The program runs with a window, in line mode from command files and standard
input, or as the child of another program; the Python module kestra drives it
that way.")
# The package carries the release the program itself names (--version).
set(CPACK_PACKAGE_VERSION "5.1-01")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A package holds stripped programs; the dependencies are those of the
# libraries the installed programs need (dpkg-shlibdeps reads them from the
# binaries: the C and C++ run-time, Qt where the window is built, Open MPI
# where MPI is), so that none is forgotten or left over.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Packed relocations (CMakeLists.txt) need glibc 2.36, which dpkg-shlibdeps
# does not read from the version the program names.
if(KESTRA_BFD_PACKS_RELOCATIONS)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.36)")
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3")
# The maintainer scripts compile the Python driver and remove what that
# compiled. The plug-in library is private to the program (lib/kestra), so
# the scripts call no ldconfig.
if(IS_ABSOLUTE "${KESTRA_PYTHON_INSTALL_DIR}")
  set(_kestra_python_dir "${KESTRA_PYTHON_INSTALL_DIR}")
else()
  set(_kestra_python_dir "${CPACK_PACKAGING_INSTALL_PREFIX}/${KESTRA_PYTHON_INSTALL_DIR}")
endif()
foreach(_script postinst postrm)
  configure_file("${PROJECT_SOURCE_DIR}/packaging/${_script}.in" "${_kestra_gzipped}/${_script}" @ONLY)
  list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${_kestra_gzipped}/${_script}")
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
