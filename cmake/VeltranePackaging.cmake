# SPDX-License-Identifier: MIT
# Desktop integration, man page and the Debian package.
include(GNUInstallDirs)
set(VELTRANE_MAINTAINER "Veltrane developers <developers@veltrane.invalid>")

if(UNIX AND NOT APPLE)
  # Man pages and the changelog compressed as Debian wants them: gzip -9
  # without a name or time stamp, so that builds are reproducible.
  find_program(GZIP gzip REQUIRED)
  set(_docs ${PROJECT_BINARY_DIR}/docs)
  set(_pages veltrane-calc.1)
  if(VELTRANE_WINDOW)
    list(APPEND _pages veltrane.1)
  endif()
  set(_compressed ${_docs}/changelog.gz)
  foreach(page IN LISTS _pages)
    add_custom_command(OUTPUT ${_docs}/${page}.gz
                       COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/${page} ${_docs}/${page}
                       COMMAND ${GZIP} -9nf ${_docs}/${page}
                       DEPENDS ${PROJECT_SOURCE_DIR}/docs/${page} VERBATIM)
    list(APPEND _compressed ${_docs}/${page}.gz)
    install(FILES ${_docs}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  add_custom_command(OUTPUT ${_docs}/changelog.gz
                     COMMAND ${CMAKE_COMMAND} -DNEWS=${PROJECT_SOURCE_DIR}/NEWS
                             -DOUT=${_docs}/changelog.gz -DPACKAGE=veltrane
                             "-DMAINTAINER=${VELTRANE_MAINTAINER}"
                             -DGZIP=${GZIP} -P ${PROJECT_SOURCE_DIR}/cmake/NewsToChangelog.cmake
                     DEPENDS ${PROJECT_SOURCE_DIR}/NEWS ${PROJECT_SOURCE_DIR}/cmake/NewsToChangelog.cmake
                     VERBATIM)
  add_custom_target(veltrane_docs ALL DEPENDS ${_compressed})
  install(FILES ${_docs}/changelog.gz ${PROJECT_SOURCE_DIR}/resources/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/veltrane)
  if(VELTRANE_WINDOW)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/invalid.veltrane.Veltrane.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/veltrane.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/veltrane.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
    foreach(size 64 128)
      install(FILES ${PROJECT_SOURCE_DIR}/resources/veltrane-${size}.png
              DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
              RENAME veltrane.png)
    endforeach()
  endif()
endif()

set(CPACK_PACKAGE_NAME veltrane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Veltrane")
set(CPACK_PACKAGE_CONTACT "${VELTRANE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Harmonics and effective values of a parallel LC network")
set(CPACK_PACKAGE_DESCRIPTION
    "A small, exact desktop calculator for RF circuit designers. From a fundamental\n"
    "frequency, an inductance and a capacitance it shows the 2nd and 3rd harmonics,\n"
    "the resonant frequency and, at each harmonic, whether the parallel LC network\n"
    "acts as a capacitor or an inductor, with its effective value. The companion\n"
    "veltrane-calc prints the same texts for scripts.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not found by shlibdeps: the fonts with Arial's metrics that the layout is made for.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_STRIP_FILES ON)
if(VELTRANE_PYTHON AND UNIX AND NOT APPLE)
  # A second package from the same run: the Python module as python3-veltrane.
  # The programs are the component of every install() that names none.
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL Unspecified python)
  set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME veltrane)
  # The synopsis of both is CPACK_PACKAGE_DESCRIPTION_SUMMARY.
  set(CPACK_COMPONENT_UNSPECIFIED_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-veltrane)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  set(CPACK_DEBIAN_PYTHON_DESCRIPTION
      "The calculator from Python: the module veltrane gives the texts, numbers,\n"
      "sweeps, designs and files of veltrane-calc, to the byte, as Python values\n"
      "and numpy arrays, and the network as a scikit-rf Network.")
  string(REPLACE ";" "" CPACK_DEBIAN_PYTHON_DESCRIPTION "${CPACK_DEBIAN_PYTHON_DESCRIPTION}")
  install(FILES ${PROJECT_BINARY_DIR}/docs/changelog.gz ${PROJECT_SOURCE_DIR}/resources/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/python3-veltrane COMPONENT python)
  # Built for this python3 only; shlibdeps adds the C and C++ libraries.
  math(EXPR _python_next_minor "${Python3_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}~), python3 (<< ${Python3_VERSION_MAJOR}.${_python_next_minor}), python3-numpy")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS python3-scikit-rf)
endif()
if(WIN32)
  include(VeltraneSigning)
  include(VeltraneZip)
endif()
include(CPack)
if(WIN32)
  include(VeltraneMsi)
endif()
