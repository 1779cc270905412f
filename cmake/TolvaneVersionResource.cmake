# The version of project() as Windows writes it, for the programs' resources.

# Sets TOLVANE_VERSION_MAJOR, _MINOR, _PATCH and _TWEAK in the caller's scope to the four numbers
# of the version (a missing one is 0), and TOLVANE_VERSION_TEXT to "major.minor.patch+tweak".
macro(tolvane_version_numbers)
    foreach(part MAJOR MINOR PATCH TWEAK)
        set(TOLVANE_VERSION_${part} ${PROJECT_VERSION_${part}})
        if("${TOLVANE_VERSION_${part}}" STREQUAL "")
            set(TOLVANE_VERSION_${part} 0)
        endif()
    endforeach()
    set(TOLVANE_VERSION_TEXT
        "${TOLVANE_VERSION_MAJOR}.${TOLVANE_VERSION_MINOR}.${TOLVANE_VERSION_PATCH}+${TOLVANE_VERSION_TWEAK}")
endmacro()

# tolvane_version_resource(<variable> <program name>): the version information of one executable
# (fixed file and product version the four numbers; file description and internal name the program
# name, file name "<program name>.exe", product tolvane), configured from version.rc.in into the
# current binary folder; <variable> is set to that .rc file, for the program's sources.
function(tolvane_version_resource variable program)
    tolvane_version_numbers()
    set(TOLVANE_PROGRAM ${program})
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${program}_version.rc)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/version.rc.in ${file} @ONLY)
    set(${variable} ${file} PARENT_SCOPE)
endfunction()
