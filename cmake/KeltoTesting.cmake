# kelto_add_test(<name> SOURCES <files...> [LIBS <targets...>] [TIMEOUT <s>])
# Builds one QtTest executable and registers it with CTest. Every test runs
# through tests/run_isolated.sh: a fresh temporary HOME, XDG folders and
# TMPDIR, offscreen Qt, and its whole process group ended afterwards.
set(KELTO_TEST_BIN_DIR "${CMAKE_BINARY_DIR}/tests/bin")
function(kelto_add_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt5::Test kelto_testsupport ${T_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KELTO_TEST_BIN_DIR}")
    add_test(NAME ${name}
             COMMAND "${CMAKE_SOURCE_DIR}/tests/run_isolated.sh" $<TARGET_FILE:${name}>)
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "KELTO_APP_BUILD_DIR=${KELTO_APP_DIR};KELTO_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
