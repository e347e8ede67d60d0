# libvterm, found through pkg-config: Vterm_FOUND and the imported target PkgConfig::VTERM.
# As a find module of its own, a configure can hide it (CMAKE_DISABLE_FIND_PACKAGE_Vterm).
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(VTERM QUIET IMPORTED_TARGET vterm)
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Vterm REQUIRED_VARS VTERM_LINK_LIBRARIES)
