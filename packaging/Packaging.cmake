# How Pagra installs, and the Debian package built from the same rules:
#   cmake --install BUILD [--prefix DIR]    the files, under any prefix
#   cpack --config BUILD/CPackConfig.cmake  BUILD/pagra_<version>_amd64.deb
# The version is the project's; everything below takes it from there.

include(GNUInstallDirs)

# The desktop entry, the AppStream metainfo and software centres know Pagra
# by this id.
set(PAGRA_APP_ID "io.github.pagra.Pagra" CACHE STRING "Application id of the desktop entry and the metainfo")
# Where the project is published, once it is: the package and the metainfo
# name it, and the metainfo's screenshot is expected there. Until then both
# leave it out rather than name a page that does not exist.
set(PAGRA_HOMEPAGE "" CACHE STRING "Project home page named by the package and the metainfo (none when empty)")
set(PAGRA_MAINTAINER "Pagra developers <pagra@users.noreply.github.com>" CACHE STRING "Maintainer of the Debian package")
# The day this version was released; change it with the version.
set(PAGRA_RELEASE_DATE "2026-12-16")
if(PAGRA_HOMEPAGE)
  set(PAGRA_METAINFO_LINKS "  <url type=\"homepage\">${PAGRA_HOMEPAGE}</url>
  <screenshots>
    <screenshot type=\"default\">
      <caption>A file shown as a hex dump</caption>
      <image>${PAGRA_HOMEPAGE}/screenshots/hex-view.png</image>
    </screenshot>
  </screenshots>
")
else()
  set(PAGRA_METAINFO_LINKS "")
endif()

set(pagra_generated ${CMAKE_CURRENT_BINARY_DIR}/packaging)
set(PAGRA_MAN_DATE ${PAGRA_RELEASE_DATE})
execute_process(COMMAND date -u -R -d "${PAGRA_RELEASE_DATE}" OUTPUT_VARIABLE PAGRA_CHANGELOG_DATE
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/pagra.1.in ${pagra_generated}/pagra.1 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/pagra.metainfo.xml.in ${pagra_generated}/${PAGRA_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${pagra_generated}/changelog @ONLY)

# Manual pages and changelogs are installed compressed, as Debian does.
find_program(PAGRA_GZIP gzip REQUIRED)
foreach(doc pagra.1 changelog)
  add_custom_command(OUTPUT ${pagra_generated}/${doc}.gz
                     COMMAND ${PAGRA_GZIP} -9nc ${pagra_generated}/${doc} > ${pagra_generated}/${doc}.gz
                     DEPENDS ${pagra_generated}/${doc} VERBATIM)
endforeach()
add_custom_target(pagra_docs ALL DEPENDS ${pagra_generated}/pagra.1.gz ${pagra_generated}/changelog.gz)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS pagra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The entry offers Pagra under "Open with" for any file.
install(FILES ${PROJECT_SOURCE_DIR}/data/pagra.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${PAGRA_APP_ID}.desktop)
install(FILES ${PROJECT_SOURCE_DIR}/data/pagra.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Enabled by a link in /etc/fonts/conf.d; the package makes that link.
install(FILES ${PROJECT_SOURCE_DIR}/data/fontconfig/60-pagra-fonts.conf
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fontconfig/conf.avail)
install(FILES ${pagra_generated}/pagra.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${pagra_generated}/${PAGRA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${pagra_generated}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pagra)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pagra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for files of any length, as hex dump or text")
# cpack puts the summary in front and indents the text.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Pagra opens each file in a window of its own and reads it one block of 384
bytes at a time, holding only that block, so a file of many gigabytes opens
as fast and as small as a file of a few bytes. A block shows as a hex dump
or as text; you page through it, jump to the block that holds a byte
position, and search forward for a byte string. Pagra only reads files.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PAGRA_MAINTAINER}")
if(PAGRA_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PAGRA_HOMEPAGE}")
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Pagra takes Liberation Mono and Liberation Sans for its designed faces.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/FontLink.cmake)
include(CPack)

if(PAGRA_TESTS)
  # The manual page against --help; the package built, installed into a
  # scratch root, run, validated and removed (as root, with dpkg).
  add_test(NAME manual_check
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/manual_check.sh $<TARGET_FILE:pagra> ${pagra_generated}/pagra.1)
  add_test(NAME package_check
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package_check.sh
                   ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${PAGRA_APP_ID}
                   "${PAGRA_HOMEPAGE}")
  set_tests_properties(manual_check package_check PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
