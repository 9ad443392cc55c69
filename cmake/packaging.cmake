# Installation and the Debian packages. `cpack -G DEB` in the build folder
# (or the target `package`) makes two packages:
#   tovik       the window, tovik-cli, the program folder, the menu entry,
#               the AppStream metadata and the manual pages;
#   tovik-demo  the test listing site that `tovik --demo` runs, with the web
#               server, TLS and JPEG libraries only it needs.

# The one place the maintainer is named: the packages' control files, the
# changelog, the copyright file and the AppStream metadata all take it.
set(TOVIK_MAINTAINER "Tovik developers <maintainers@tovik.example>" CACHE STRING
  "Maintainer of the Debian packages, as \"Name <address>\"")
set(TOVIK_HOMEPAGE "https://tovik.example" CACHE STRING "Home page of the project (AppStream, package control)")
# The AppStream id is the home page's host reversed (tovik.example: example.tovik.Tovik).
string(REGEX REPLACE "^[a-z]+://([^/:]+).*" "\\1" _host "${TOVIK_HOMEPAGE}")
string(REPLACE "." ";" _host_parts "${_host}")
list(REVERSE _host_parts)
list(JOIN _host_parts "." TOVIK_APPSTREAM_ID)
string(APPEND TOVIK_APPSTREAM_ID ".Tovik")
string(REGEX REPLACE ".*<([^>]+)>.*" "\\1" TOVIK_MAINTAINER_EMAIL "${TOVIK_MAINTAINER}")

set(TOVIK_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)

# The manual pages, written by the programs from the tables --help prints,
# installed compressed as Debian keeps them (gzip -n: no name or time inside).
set(TOVIK_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(TOVIK_MAN_PROGRAMS tovik-cli)
if(TOVIK_UI)
  list(APPEND TOVIK_MAN_PROGRAMS tovik)
endif()
set(TOVIK_MAN_PAGES)
foreach(program ${TOVIK_MAN_PROGRAMS})
  add_custom_command(OUTPUT ${TOVIK_MAN_DIR}/${program}.1 ${TOVIK_MAN_DIR}/${program}.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOVIK_MAN_DIR}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
      $<TARGET_FILE:${program}> --man > ${TOVIK_MAN_DIR}/${program}.1
    COMMAND gzip -9n -c ${TOVIK_MAN_DIR}/${program}.1 > ${TOVIK_MAN_DIR}/${program}.1.gz
    DEPENDS ${program} COMMENT "Writing ${program}.1")
  list(APPEND TOVIK_MAN_PAGES ${TOVIK_MAN_DIR}/${program}.1.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${TOVIK_MAN_PAGES})

# The changelog and copyright files of each package, and the AppStream file.
add_custom_command(OUTPUT ${TOVIK_PACKAGE_DIR}/changelog.gz
  COMMAND gzip -9n -c ${TOVIK_PACKAGE_DIR}/changelog > ${TOVIK_PACKAGE_DIR}/changelog.gz
  DEPENDS ${TOVIK_PACKAGE_DIR}/changelog COMMENT "Compressing the changelog")
configure_file(${CMAKE_SOURCE_DIR}/resources/package/changelog.in ${TOVIK_PACKAGE_DIR}/changelog @ONLY)
set(TOVIK_COPYRIGHT_JSON_USER tovik-cli)
set(TOVIK_COPYRIGHT_EXTRA "")
configure_file(${CMAKE_SOURCE_DIR}/resources/package/copyright.in ${TOVIK_PACKAGE_DIR}/tovik/copyright @ONLY)
set(TOVIK_COPYRIGHT_JSON_USER tovik-test-site)
set(TOVIK_COPYRIGHT_EXTRA "
Files: httplib.h
Copyright: 2012 Yuji Hirose
License: Expat
Comment: The HTTP server library (Debian package libcpp-httplib-dev); its
 header code is compiled into tovik-test-site.
")
configure_file(${CMAKE_SOURCE_DIR}/resources/package/copyright.in ${TOVIK_PACKAGE_DIR}/tovik-demo/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/package/tovik.metainfo.xml.in
  ${TOVIK_PACKAGE_DIR}/${TOVIK_APPSTREAM_ID}.metainfo.xml @ONLY)
add_custom_target(package_files ALL DEPENDS ${TOVIK_PACKAGE_DIR}/changelog.gz)

# The changelog's newest entry is this version: a release changes both.
file(STRINGS ${CMAKE_SOURCE_DIR}/resources/package/changelog.in _changelog_top LIMIT_COUNT 1)
if(NOT _changelog_top MATCHES "^tovik \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "resources/package/changelog.in does not start with version ${PROJECT_VERSION}: ${_changelog_top}")
endif()

set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME tovik)
set(_doc ${CMAKE_INSTALL_DATADIR}/doc)
install(TARGETS tovik-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tovik)
# The program folder: the skin and the icons, found from the prefix as
# <prefix>/share/tovik beside <prefix>/bin.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/share/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tovik COMPONENT tovik)
install(FILES ${TOVIK_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tovik)
install(FILES ${CMAKE_SOURCE_DIR}/resources/tovik.conf.example ${TOVIK_PACKAGE_DIR}/tovik/copyright
  ${TOVIK_PACKAGE_DIR}/changelog.gz DESTINATION ${_doc}/tovik COMPONENT tovik)
if(TOVIK_UI)
  install(TARGETS tovik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tovik)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/tovik.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
    COMPONENT tovik)
  install(FILES ${TOVIK_PACKAGE_DIR}/${TOVIK_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
    COMPONENT tovik)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/share/icons/tovik-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tovik.png COMPONENT tovik)
  endforeach()
endif()
# `tovik --demo` runs the test listing site; it is installed beside the
# program's other private helpers, in its own package.
if(TARGET tovik-test-site)
  install(TARGETS tovik-test-site RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/tovik COMPONENT demo)
  install(FILES ${TOVIK_PACKAGE_DIR}/tovik-demo/copyright ${TOVIK_PACKAGE_DIR}/changelog.gz
    DESTINATION ${_doc}/tovik-demo COMPONENT demo)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tovik")
set(CPACK_PACKAGE_CONTACT "${TOVIK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TOVIK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TOVIK_HOMEPAGE}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL tovik)
if(TARGET tovik-test-site)
  list(APPEND CPACK_COMPONENTS_ALL demo)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_TOVIK_PACKAGE_NAME tovik)
set(CPACK_DEBIAN_TOVIK_DESCRIPTION "offline geocaching client with a pocket-computer screen
Tovik searches the cache listing web site, keeps caches with their images
and maps in a local store, and shows them without a network. It navigates
with gpsd or a serial GPS receiver, posts logs and field notes, and
exchanges GPX, OziExplorer, OV2 and KML files. tovik-cli runs the same core
without a window.")
# What the libraries do not say: Qt's platform plugins, the opener of links
# and files, a font with wide script coverage.
set(CPACK_DEBIAN_TOVIK_PACKAGE_DEPENDS "qt6-qpa-plugins, xdg-utils, fonts-noto-cjk | fonts-dejavu-core")
# The libraries opened on first use are not seen by dpkg-shlibdeps: name the
# packages that hold them.
function(tovik_package_of soname out)
  set(${out} "" PARENT_SCOPE)
  find_program(TOVIK_DPKG_QUERY dpkg-query)
  find_library(tovik_lib_${soname} NAMES ${soname} :${soname})
  if(NOT TOVIK_DPKG_QUERY OR NOT tovik_lib_${soname})
    return()
  endif()
  file(REAL_PATH "${tovik_lib_${soname}}" real)
  execute_process(COMMAND ${TOVIK_DPKG_QUERY} -S "${real}" OUTPUT_VARIABLE owner RESULT_VARIABLE rc ERROR_QUIET)
  if(rc EQUAL 0 AND owner MATCHES "^([a-z0-9.+-]+)[:]")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  endif()
endfunction()
foreach(soname IN ITEMS ${TOVIK_CURL_SONAME} ${TOVIK_LIBGPS_SONAME} ${TOVIK_LIBSECRET_SONAME})
  tovik_package_of(${soname} package)
  if(package)
    string(APPEND CPACK_DEBIAN_TOVIK_PACKAGE_DEPENDS ", ${package}")
  endif()
endforeach()
set(CPACK_DEBIAN_TOVIK_PACKAGE_RECOMMENDS "gpsd")
set(CPACK_DEBIAN_TOVIK_PACKAGE_SUGGESTS "tovik-demo, gnome-keyring")
set(CPACK_DEBIAN_DEMO_PACKAGE_NAME tovik-demo)
set(CPACK_DEBIAN_DEMO_DESCRIPTION "test listing site for trying Tovik without an account
tovik --demo starts this small web site on 127.0.0.1 with a demo account
and 130 caches, and plays a GPS walk past them, so that searching,
downloading, navigating and posting logs can be tried without an account
or a network.")
set(CPACK_DEBIAN_DEMO_PACKAGE_DEPENDS "tovik (= ${PROJECT_VERSION})")
include(CPack)
