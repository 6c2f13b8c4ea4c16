# Helpers that keep every folder's CMakeLists.txt to a few lines.
#
# Sources are globbed per folder (CONFIGURE_DEPENDS), so adding a class pair to a
# folder needs no edit of its CMakeLists.txt.

set(VANTOR_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

function(vantor_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    if(VANTOR_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# vantor_library(<name> [DIRS <folders...>] [DEPS <targets...>] [EXCLUDE <regex>])
# One static library from every .cpp/.c file of the calling folder and its
# subfolders, or of the named folders below it. Headers are included
# root-relative: "platform/win/WinTypes.h".
function(vantor_library name)
    cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS;DIRS" ${ARGN})
    set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    if(ARG_DIRS)
        set(globs)
        foreach(dir ${ARG_DIRS})
            list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c)
        endforeach()
    endif()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${globs})
    if(ARG_EXCLUDE)
        list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
    endif()
    if(srcs)
        add_library(${name} STATIC ${srcs})
        target_include_directories(${name} PUBLIC ${VANTOR_ROOT})
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
        vantor_warnings(${name})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${VANTOR_ROOT})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# vantor_test(<name> DEPS <targets...> [GUI] [EXCLUDE <gtest filter>])
# One GoogleTest binary from every .cpp of the calling folder, registered with ctest.
# GUI binaries get a main that creates a QApplication on the offscreen platform.
# EXCLUDE leaves tests out of the registration, for those the caller registers itself.
function(vantor_test name)
    cmake_parse_arguments(ARG "GUI" "EXCLUDE" "DEPS" ${ARGN})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT srcs)
        return()
    endif()
    add_executable(${name} ${srcs})
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE vantor_test_main_gui)
        # Window tests copy the skin pictures the build draws into their program folder.
        if(TARGET vantor_theme)
            add_dependencies(${name} vantor_theme)
        endif()
    else()
        target_link_libraries(${name} PRIVATE vantor_test_main)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
    target_include_directories(${name} PRIVATE ${VANTOR_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_definitions(${name} PRIVATE
        VANTOR_SOURCE_DIR="${VANTOR_ROOT}"
        VANTOR_ARTIFACT_DIR="${CMAKE_BINARY_DIR}/test-artifacts")
    vantor_warnings(${name})
    set(filter)
    if(ARG_EXCLUDE)
        set(filter TEST_FILTER "-${ARG_EXCLUDE}")
    endif()
    gtest_discover_tests(${name} ${filter}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
