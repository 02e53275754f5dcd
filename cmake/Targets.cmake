# The framework's headers and the standard library's, parsed once per build into a precompiled
# header. vt_pch_library holds the one the libraries share and vt_pch_program the one for
# executables (position-independent executables take other flags than libraries).
set(VT_PCH_HEADERS
    <juce_core/juce_core.h> <juce_events/juce_events.h> <juce_data_structures/juce_data_structures.h>
    <juce_graphics/juce_graphics.h> <juce_gui_basics/juce_gui_basics.h>
    <juce_audio_basics/juce_audio_basics.h> <juce_audio_formats/juce_audio_formats.h>
    <juce_audio_processors/juce_audio_processors.h>
    <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstring> <functional> <limits>
    <map> <memory> <mutex> <optional> <set> <span> <string> <thread> <utility> <vector>)
# Clang loads a precompiled header lazily and gains from it; gcc reads the whole of it (hundreds
# of megabytes for the framework) into every translation unit, which on Debian 12's gcc 12 made
# a model file's compile twice as slow as parsing its own includes, so gcc builds go without.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(vt_pch_default ON)
else()
    set(vt_pch_default OFF)
endif()
option(VT_PRECOMPILED_HEADERS "Precompile the framework's and the standard library's headers" ${vt_pch_default})

# ccache caches units built on a precompiled header only with these (and the sloppiness the
# launcher sets): gcc must pass the header's name through preprocessing, clang must leave
# the build time out of the header.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(vt_pch_flags -fpch-preprocess)
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(vt_pch_flags "SHELL:-Xclang -fno-pch-timestamp")
endif()
if(VT_PRECOMPILED_HEADERS)
    add_library(vt_pch_library STATIC ${CMAKE_SOURCE_DIR}/cmake/pch/empty.cpp)
    target_link_libraries(vt_pch_library PRIVATE vt_juce vt_warnings)
    set_target_properties(vt_pch_library PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    add_executable(vt_pch_program ${CMAKE_SOURCE_DIR}/cmake/pch/main.cpp)
    target_link_libraries(vt_pch_program PRIVATE vt_juce vt_warnings)
    target_precompile_headers(vt_pch_library PRIVATE ${VT_PCH_HEADERS})
    target_precompile_headers(vt_pch_program PRIVATE ${VT_PCH_HEADERS})
    target_compile_options(vt_pch_library PRIVATE ${vt_pch_flags})
    target_compile_options(vt_pch_program PRIVATE ${vt_pch_flags})
endif()

# Unity builds: the libraries' and test binaries' sources are compiled a batch at a time, so the
# framework's headers are parsed once per batch instead of once per file. Files whose file-local
# names would meet another file's in a batch are listed in cmake/UnityExclusions.cmake.
option(VT_UNITY_BUILD "Compile the libraries and tests in batches of sources" ON)
set(VT_UNITY_BATCH_SIZE 12 CACHE STRING "Sources per unity batch")
include(${CMAKE_CURRENT_LIST_DIR}/UnityExclusions.cmake)

function(vt_use_unity_build target)
    if(NOT VT_UNITY_BUILD)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VT_UNITY_BATCH_SIZE})
    # A batch includes its sources, so gcc takes a test fixture in a file's anonymous namespace
    # for one declared in a header; in a unity build that warning says nothing.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    get_target_property(srcs ${target} SOURCES)
    foreach(src ${srcs})
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
        if(rel IN_LIST VT_UNITY_EXCLUDED)
            set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
endfunction()

# vt_use_framework_pch(target [LIBRARY|PROGRAM]): the target reuses the shared precompiled
# header; it must compile with the same options and definitions as its holder.
function(vt_use_framework_pch target kind)
    if(NOT VT_PRECOMPILED_HEADERS)
        return()
    endif()
    target_compile_options(${target} PRIVATE ${vt_pch_flags})
    if(kind STREQUAL "LIBRARY")
        target_precompile_headers(${target} REUSE_FROM vt_pch_library)
    else()
        target_precompile_headers(${target} REUSE_FROM vt_pch_program)
    endif()
endfunction()

# vt_add_library(name dir [FLAT] LAYER n DEPS ... [EXCLUDE subdir ...]): a static library of every
# .cpp in dir (recursively unless FLAT), leaving out the subfolders that are libraries of their own.
# Its DEPS must sit in lower layers; tools/check_layers.py reads these calls and holds every
# file's includes to the same order. An empty folder still gives a target, so the
# dependency graph holds while subsystems are being filled in.
function(vt_add_library name dir)
    cmake_parse_arguments(A "FLAT" "LAYER" "DEPS;EXCLUDE" ${ARGN})
    if(NOT DEFINED A_LAYER)
        message(FATAL_ERROR "${name}: no LAYER")
    endif()
    foreach(dep ${A_DEPS})
        get_property(dep_layer GLOBAL PROPERTY VT_LAYER_${dep})
        if(NOT "${dep_layer}" STREQUAL "" AND NOT dep_layer LESS A_LAYER)
            message(FATAL_ERROR "${name} (layer ${A_LAYER}) may not depend on ${dep} (layer ${dep_layer})")
        endif()
    endforeach()
    set_property(GLOBAL PROPERTY VT_LAYER_${name} ${A_LAYER})
    if(A_FLAT)
        file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    else()
        file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    endif()
    foreach(ex ${A_EXCLUDE})
        list(FILTER srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${ex}/")
    endforeach()
    if(srcs)
        add_library(${name} STATIC ${srcs})
        target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE vt_warnings)
        vt_use_framework_pch(${name} LIBRARY)
        vt_use_unity_build(${name})
    else()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${A_DEPS})
    endif()
    if(srcs)
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
        set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    else()
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    endif()
endfunction()

# vt_add_programs(dir ... LAYER n): folders of programs on top of the libraries (their own
# CMakeLists build them); named here so the layer check knows their place.
function(vt_add_programs)
    cmake_parse_arguments(A "" "LAYER" "" ${ARGN})
    if(NOT DEFINED A_LAYER)
        message(FATAL_ERROR "vt_add_programs: no LAYER")
    endif()
endfunction()

# vt_add_test(name dir [FLAT] DEPS ...): one GoogleTest executable of the
# .cpp files in dir, registered with CTest test by test.
# Test code compiles at a lighter optimisation than the code it tests: a test spends its time in
# the libraries, built as a release is, and at -O1 the suites compile in little more than half
# the time. (Unoptimised code would not share the libraries' precompiled header.) Only in
# optimised builds, so a debug build stays a debug build throughout.
set(VT_TEST_CODE_OPTIONS -O1 CACHE STRING "Compile options of the test programs' own code in optimised builds")
function(vt_use_test_code_options target)
    if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
        target_compile_options(${target} PRIVATE ${VT_TEST_CODE_OPTIONS})
    endif()
endfunction()

function(vt_add_test name dir)
    cmake_parse_arguments(A "FLAT" "" "DEPS;EXCLUDE" ${ARGN})
    if(A_FLAT)
        file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    else()
        file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    endif()
    foreach(ex ${A_EXCLUDE})
        list(FILTER srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${ex}/")
    endforeach()
    if(NOT srcs)
        return()
    endif()
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE vt_test_support ${A_DEPS} vt_warnings GTest::gtest)
    vt_use_test_code_options(${name})
    vt_use_framework_pch(${name} PROGRAM)
    vt_use_unity_build(${name})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${name})
endfunction()
