# kelto_glob_sources(<out-var> <dir>): the .cpp/.h files directly in <dir>.
# Folders list their sources by glob so that adding a file needs no edit of a
# shared CMakeLists.txt.
function(kelto_glob_sources out dir)
    file(GLOB _src CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
    set(${out} ${_src} PARENT_SCOPE)
endfunction()

# kelto_add_library(<name> [SHARED] [HIDDEN_SYMBOLS]
#                   [SOURCES <files...>] [EXCLUDE <files...>]
#                   [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# One library per folder: a static library (SHARED for a deliverable DLL) of
# the .cpp/.h files in the calling folder, or of SOURCES, less EXCLUDE.
# Every library includes from the one source root, so every include of the
# tree reads "layer/Name.h". DEPS are linked publicly, PRIVATE_DEPS not.
# HIDDEN_SYMBOLS: only what is marked for export leaves the binary that the
# code ends up in.
function(kelto_add_library name)
    cmake_parse_arguments(L "SHARED;HIDDEN_SYMBOLS" "" "SOURCES;EXCLUDE;DEPS;PRIVATE_DEPS" ${ARGN})
    if(L_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "kelto_add_library(${name}): unknown arguments ${L_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT L_SOURCES)
        kelto_glob_sources(L_SOURCES "${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    foreach(_excluded IN LISTS L_EXCLUDE)
        list(REMOVE_ITEM L_SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/${_excluded}")
    endforeach()
    if(L_SHARED)
        add_library(${name} SHARED ${L_SOURCES})
    else()
        add_library(${name} STATIC ${L_SOURCES})
    endif()
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
    if(L_HIDDEN_SYMBOLS)
        set_target_properties(${name} PROPERTIES
            CXX_VISIBILITY_PRESET hidden
            VISIBILITY_INLINES_HIDDEN ON)
    endif()
endfunction()

# kelto_add_subdirectories(): add every direct sub-folder that has a CMakeLists.txt.
macro(kelto_add_subdirectories)
    file(GLOB _kelto_children LIST_DIRECTORIES true CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*")
    list(SORT _kelto_children)
    foreach(_child IN LISTS _kelto_children)
        if(IS_DIRECTORY "${_child}" AND EXISTS "${_child}/CMakeLists.txt")
            add_subdirectory("${_child}")
        endif()
    endforeach()
endmacro()
