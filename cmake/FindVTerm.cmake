# libvterm, the terminal emulator that reads pseudo-consoles: Debian's libvterm-dev on Linux;
# for a cross build, a folder holding include/vterm.h and lib/libvterm.a named by VTerm_ROOT
# (scripts/windows unpacks one there). Defines the imported target VTerm::VTerm.
if(VTerm_ROOT)
    # Only there: a cross build must not take the host's library.
    find_path(VTerm_INCLUDE_DIR vterm.h PATHS ${VTerm_ROOT}/include
              NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    find_library(VTerm_LIBRARY NAMES libvterm.a vterm PATHS ${VTerm_ROOT}/lib
                 NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
else()
    find_package(PkgConfig QUIET)
    if(PkgConfig_FOUND)
        pkg_check_modules(PC_VTerm QUIET vterm)
    endif()
    find_path(VTerm_INCLUDE_DIR vterm.h HINTS ${PC_VTerm_INCLUDE_DIRS})
    find_library(VTerm_LIBRARY NAMES vterm HINTS ${PC_VTerm_LIBRARY_DIRS})
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(VTerm REQUIRED_VARS VTerm_LIBRARY VTerm_INCLUDE_DIR)

if(VTerm_FOUND AND NOT TARGET VTerm::VTerm)
    add_library(VTerm::VTerm UNKNOWN IMPORTED)
    set_target_properties(VTerm::VTerm PROPERTIES
        IMPORTED_LOCATION "${VTerm_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${VTerm_INCLUDE_DIR}")
endif()
mark_as_advanced(VTerm_INCLUDE_DIR VTerm_LIBRARY)
