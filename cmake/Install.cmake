# Installing the program as a desktop application (GNUInstallDirs layout), and the Debian package.
#
# The program opens its dictionaries in the working folder, so the menu entry starts it in the
# folder of the bundled dictionaries (the desktop file's Path=). The desktop file names that
# folder and the program by absolute path: choose the prefix when configuring
# (CMAKE_INSTALL_PREFIX); DESTDIR only stages the tree, as for a package.
include(GNUInstallDirs)

set(VYAZ_DATA_FOLDER ${CMAKE_INSTALL_DATADIR}/vyaznoslov)

install(TARGETS vzn RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/charrus.vzn ${PROJECT_SOURCE_DIR}/data/chareng.vzn
  ${PROJECT_SOURCE_DIR}/data/charroot.vzn DESTINATION ${VYAZ_DATA_FOLDER})

if(TARGET vyaznoslov)
  install(TARGETS vyaznoslov RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

if(UNIX AND NOT APPLE)
  set(dist ${PROJECT_SOURCE_DIR}/dist/linux)
  set(generated ${PROJECT_BINARY_DIR}/dist)

  # Manual pages, compressed as Debian wants them (gzip -n: no time stamp, so builds repeat).
  find_program(VYAZ_GZIP gzip)
  foreach(page vyaznoslov vzn)
    set(VYAZ_FULL_DATADIR ${CMAKE_INSTALL_FULL_DATADIR})
    configure_file(${dist}/man/${page}.1.in ${generated}/${page}.1 @ONLY)
    if(VYAZ_GZIP)
      execute_process(COMMAND ${VYAZ_GZIP} -9nc ${generated}/${page}.1 OUTPUT_FILE ${generated}/${page}.1.gz
        COMMAND_ERROR_IS_FATAL ANY)
      install(FILES ${generated}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    else()
      install(FILES ${generated}/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
  endforeach()

  set(docs ${CMAKE_INSTALL_DATAROOTDIR}/doc/vyaznoslov)
  install(FILES ${dist}/debian/copyright DESTINATION ${docs})
  if(VYAZ_GZIP)
    execute_process(COMMAND ${VYAZ_GZIP} -9nc ${dist}/debian/changelog OUTPUT_FILE ${generated}/changelog.gz
      COMMAND_ERROR_IS_FATAL ANY)
    install(FILES ${generated}/changelog.gz DESTINATION ${docs})
  endif()

  if(TARGET vyaznoslov)
    set(VYAZ_INSTALLED_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}/vyaznoslov)
    set(VYAZ_INSTALLED_DICTIONARIES ${CMAKE_INSTALL_FULL_DATADIR}/vyaznoslov)
    configure_file(${dist}/vyaznoslov.desktop.in ${generated}/${VYAZ_APP_ID}.desktop @ONLY)
    configure_file(${dist}/vyaznoslov.metainfo.xml.in ${generated}/${VYAZ_APP_ID}.metainfo.xml @ONLY)
    install(FILES ${generated}/${VYAZ_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${generated}/${VYAZ_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
    foreach(size IN LISTS VYAZ_ICON_SIZES)
      install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/vyaznoslov-${size}.png
        DESTINATION ${icons}/${size}x${size}/apps RENAME ${VYAZ_APP_ID}.png)
    endforeach()
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/vyaznoslov.svg
      DESTINATION ${icons}/scalable/apps RENAME ${VYAZ_APP_ID}.svg)
  endif()
endif()

# cpack -G DEB in a build configured with CMAKE_INSTALL_PREFIX=/usr (scripts/package.sh does it).
if(UNIX AND NOT APPLE)
  set(CPACK_GENERATOR DEB)
endif()
set(CPACK_PACKAGE_NAME vyaznoslov)
set(CPACK_PACKAGE_VENDOR "The Vyaznoslov authors")
set(CPACK_PACKAGE_CONTACT "The Vyaznoslov authors <vzn@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dictionary of the images words carry, through Slavic roots")
# Lines of the long description stay under 80 columns, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
  "Vyaznoslov tells the image a word carries. Type a word and the program\n\
shows the meaning that one of its three dictionaries gives for it and, on\n\
request, the meanings of every shorter piece of the word that the same\n\
dictionary knows. The dictionaries are of Slavic words, of English words\n\
explained through Slavic roots, and of Slavic proto-roots.\n\
\n\
The program has a Russian interface. The package also holds vzn, a\n\
command-line tool that checks dictionary files and looks words up in them\n\
exactly as the program does.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VYAZ_HOMEPAGE})
# Qt's own dialog texts in Russian; without them the program still runs, with those in English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
# A face as narrow as the design font's; a bare system has only DejaVu, which is much wider.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2 | fonts-liberation | fonts-croscore | fonts-urw-base35")
include(CPack)
