# Cross-builds the program for 64-bit Windows with Debian's MinGW-w64 (posix threads) against Qt
# for Windows. The Qt archive is unpacked once into the build folder and never into the sources.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VYAZ_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VYAZ_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VYAZ_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VYAZ_MINGW_TRIPLET}-windres)

# Where the archive of Qt for Windows is: VYAZ_QT_MINGW_ARCHIVE, else the shared toolchain folder
# beside the checkout (or beside the folder of worktrees).
set(_vyaz_qt_archive "$ENV{VYAZ_QT_MINGW_ARCHIVE}")
if(NOT _vyaz_qt_archive)
  foreach(_up IN ITEMS ".." "../..")
    set(_candidate "${CMAKE_CURRENT_LIST_DIR}/../${_up}/shared/toolchains/qt-6.4.2-mingw-w64-x86_64.tar.xz")
    if(EXISTS "${_candidate}")
      get_filename_component(_vyaz_qt_archive "${_candidate}" ABSOLUTE)
      break()
    endif()
  endforeach()
endif()

# The toolchain file is read again for every check CMake compiles; the unpacked Qt stays in the
# top build folder.
if(NOT VYAZ_QT_MINGW_DIR)
  set(VYAZ_QT_MINGW_DIR "${CMAKE_BINARY_DIR}/qt6-mingw")
endif()
if(NOT EXISTS "${VYAZ_QT_MINGW_DIR}/lib/cmake/Qt6/Qt6Config.cmake")
  if(NOT EXISTS "${_vyaz_qt_archive}")
    message(FATAL_ERROR "Qt for Windows not found: set VYAZ_QT_MINGW_ARCHIVE to qt-6.4.2-mingw-w64-x86_64.tar.xz")
  endif()
  message(STATUS "Unpacking ${_vyaz_qt_archive}")
  get_filename_component(_parent "${VYAZ_QT_MINGW_DIR}" DIRECTORY)
  file(MAKE_DIRECTORY "${_parent}")
  file(ARCHIVE_EXTRACT INPUT "${_vyaz_qt_archive}" DESTINATION "${_parent}")
endif()

list(APPEND CMAKE_PREFIX_PATH "${VYAZ_QT_MINGW_DIR}")
list(APPEND CMAKE_FIND_ROOT_PATH "/usr/${VYAZ_MINGW_TRIPLET}" "${VYAZ_QT_MINGW_DIR}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Qt's host tools (moc, rcc) come from the Linux Qt of the same version.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
