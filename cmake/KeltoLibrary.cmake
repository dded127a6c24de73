# kelto_glob_sources(<out-var> <dir>): the .cpp/.h files directly in <dir>.
# Subsystem folders list their sources by glob so that adding a file needs no
# edit of a shared CMakeLists.txt.
function(kelto_glob_sources out dir)
    file(GLOB _src CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
    set(${out} ${_src} PARENT_SCOPE)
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
