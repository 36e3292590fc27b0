# What the program says about itself, from one place: the version of the project() line, and the
# desktop id that names the menu entry, the metadata, the icon and the running program alike.
set(VYAZ_APP_ID "io.github.vyaznoslov.Vyaznoslov")
set(VYAZ_HOMEPAGE "https://github.com/vyaznoslov/vyaznoslov")
set(VYAZ_SCREENSHOT_URL "https://raw.githubusercontent.com/vyaznoslov/vyaznoslov/main/docs/screenshot.png")
# The application icon's bitmaps in resources/icons (drawn by tools/pictures).
set(VYAZ_ICON_SIZES 16 22 24 32 48 64 128 256)

string(JOIN ", " VYAZ_ICON_SIZE_LIST ${VYAZ_ICON_SIZES})
configure_file(${CMAKE_CURRENT_LIST_DIR}/ProjectInfo.h.in ${PROJECT_BINARY_DIR}/generated/ProjectInfo.h @ONLY)
add_library(vyaz_project_info INTERFACE)
target_include_directories(vyaz_project_info INTERFACE ${PROJECT_BINARY_DIR}/generated)
