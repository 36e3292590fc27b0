# The Windows build's programs run from build-windows/bin as they will from the package: Qt's DLLs,
# MinGW's run-time DLLs and Qt's plugins are linked in beside them, and fonts lie where the
# offscreen platform looks (<program folder>/lib/fonts). Tests run under Wine (cmake/wine-run.sh).
set(VYAZ_WINDOWS_BIN ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh --prefix ${CMAKE_BINARY_DIR}/wineprefix)

# The run-time files every program of the package needs, for the package script too.
get_target_property(_qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(VYAZ_QT_WINDOWS_BIN ${_qt_core_dll} DIRECTORY)
get_filename_component(VYAZ_QT_WINDOWS_PLUGINS ${VYAZ_QT_WINDOWS_BIN}/../plugins ABSOLUTE)
set(VYAZ_MINGW_RUNTIME_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" AND EXISTS /usr/${VYAZ_MINGW_TRIPLET}/lib/${dll})
    set(path /usr/${VYAZ_MINGW_TRIPLET}/lib/${dll})
  endif()
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "MinGW run-time ${dll} not found")
  endif()
  list(APPEND VYAZ_MINGW_RUNTIME_DLLS ${path})
endforeach()

file(MAKE_DIRECTORY ${VYAZ_WINDOWS_BIN}/lib/fonts)
set(_links)
foreach(dll Core Gui Widgets Test)
  list(APPEND _links ${VYAZ_QT_WINDOWS_BIN}/Qt6${dll}.dll)
endforeach()
list(APPEND _links ${VYAZ_MINGW_RUNTIME_DLLS}
  ${VYAZ_QT_WINDOWS_PLUGINS}/platforms ${VYAZ_QT_WINDOWS_PLUGINS}/imageformats ${VYAZ_QT_WINDOWS_PLUGINS}/styles)
foreach(target ${_links})
  get_filename_component(name ${target} NAME)
  file(CREATE_LINK ${target} ${VYAZ_WINDOWS_BIN}/${name} SYMBOLIC)
endforeach()
# Qt's own texts: the Qt for Windows we are given carries no catalogues; Debian's are of the same
# Qt release (qt6-translations-l10n). The program looks for them in translations/ beside itself.
file(MAKE_DIRECTORY ${VYAZ_WINDOWS_BIN}/translations)
file(GLOB _catalogues /usr/share/qt6/translations/qtbase_*.qm)
if(NOT _catalogues)
  message(FATAL_ERROR "Qt's translations not found in /usr/share/qt6/translations (qt6-translations-l10n)")
endif()
foreach(catalogue ${_catalogues})
  get_filename_component(name ${catalogue} NAME)
  file(CREATE_LINK ${catalogue} ${VYAZ_WINDOWS_BIN}/translations/${name} SYMBOLIC)
endforeach()
file(GLOB _fonts /usr/share/fonts/truetype/dejavu/*.ttf /usr/share/fonts/truetype/liberation2/*.ttf)
foreach(font ${_fonts})
  get_filename_component(name ${font} NAME)
  file(CREATE_LINK ${font} ${VYAZ_WINDOWS_BIN}/lib/fonts/${name} SYMBOLIC)
endforeach()
