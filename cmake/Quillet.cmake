# Shared build rules: warnings, sanitizers, and one-line declarations for libraries and tests.

set(QUILLET_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
                     -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wformat=2)
if(QUILLET_WERROR)
  list(APPEND QUILLET_WARNINGS -Werror)
endif()

if(QUILLET_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Every library a fuzz target links is instrumented for coverage and checked by the sanitizers.
if(QUILLET_BUILD_FUZZERS)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Includes are rooted, so every include line names the package its header lives in: App/ and Packages/,
# and the top folder for CLI/, bench/, fuzz/ and tools/.
set(QUILLET_INCLUDE_ROOTS "${CMAKE_SOURCE_DIR}/App" "${CMAKE_SOURCE_DIR}/Packages" "${CMAKE_SOURCE_DIR}")
include_directories(${QUILLET_INCLUDE_ROOTS})

# A program records only the shared libraries it calls into: a test that reaches Qt Widgets through a
# dependency it does not use then does not load it (nor GL and xcb behind it) at every start.
add_link_options(LINKER:--as-needed)

function(quillet_apply_warnings target)
  target_compile_options(${target} PRIVATE ${QUILLET_WARNINGS})
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
endfunction()

# quillet_add_library(<target> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
function(quillet_add_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  quillet_apply_warnings(${target})
endfunction()

# quillet_add_test(<target> SOURCES ... [DEPS ...] [LABELS ...] [SUITES ...] [GUI])
# GUI tests get a QApplication; all tests get a private HOME and XDG folders per test case. With SUITES,
# each named test suite is its own CTest test (<target>.<suite>), each within the time limit.
function(quillet_add_test target)
  if(NOT QUILLET_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;DEPS;LABELS;SUITES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  if(ARG_GUI)
    set(main TestSupportGuiMain)
  else()
    set(main TestSupportMain)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} ${main} GTest::gtest GTest::gmock)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  quillet_apply_warnings(${target})
  set(tests ${target})
  if(ARG_SUITES)
    set(tests)
    foreach(suite IN LISTS ARG_SUITES)
      add_test(NAME ${target}.${suite} COMMAND ${target} --gtest_filter=${suite}.*)
      list(APPEND tests ${target}.${suite})
    endforeach()
  else()
    add_test(NAME ${target} COMMAND ${target})
  endif()
  set(labels ${ARG_LABELS})
  if(NOT labels)
    set(labels headless)
  endif()
  set_tests_properties(${tests} PROPERTIES LABELS "${labels}" TIMEOUT 300)
  if("x11" IN_LIST labels)
    # They share one X display (focus, the pointer, grabbed keys): one at a time, even under ctest -j.
    # Without a display they fail (the display check before them fails) rather than skip or run offscreen.
    set_tests_properties(${tests} PROPERTIES RESOURCE_LOCK x11_display FIXTURES_REQUIRED x11_display
                         ENVIRONMENT "QUILLET_BUILD_DIR=${CMAKE_BINARY_DIR};QT_QPA_PLATFORM=xcb")
  else()
    # A plain ctest run passes without a display too.
    set_tests_properties(${tests} PROPERTIES
                         ENVIRONMENT "QUILLET_BUILD_DIR=${CMAKE_BINARY_DIR};QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt, in name order,
# so a new module needs no edit of its parent's list.
function(quillet_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()

# Compiled QML modules land under one folder, so qmllint and the QML engine of a build-tree program find
# every module by its URI.
set(QUILLET_QML_DIR "${CMAKE_BINARY_DIR}/qml")
set(QT_QML_OUTPUT_DIRECTORY "${QUILLET_QML_DIR}")

# quillet_add_qml_module(<target> URI <uri> [SOURCES ...] [QML_FILES ...] [RESOURCES ...] [DEPS ...]
#                        [PRIVATE_DEPS ...] [DEPENDENCIES <uri>...])
# DEPENDENCIES names the modules whose C++ types this module's types use, so that qmllint knows them.
# A static library holding a QML module: its C++ types register declaratively, its QML files are compiled
# ahead by qmlcachegen, and a program imports it with Q_IMPORT_QML_PLUGIN(<uri with _>Plugin) after
# linking <target>plugin.
function(quillet_add_qml_module target)
  cmake_parse_arguments(ARG "" "URI" "SOURCES;QML_FILES;RESOURCES;DEPS;PRIVATE_DEPS;DEPENDENCIES" ${ARGN})
  qt_add_library(${target} STATIC)
  set(dependencies)
  if(ARG_DEPENDENCIES)
    set(dependencies DEPENDENCIES ${ARG_DEPENDENCIES})
  endif()
  qt_add_qml_module(${target}
    URI ${ARG_URI}
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    SOURCES ${ARG_SOURCES}
    QML_FILES ${ARG_QML_FILES}
    RESOURCES ${ARG_RESOURCES}
    ${dependencies})
  target_link_libraries(${target} PUBLIC Qt6::Quick ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  # Our sources get the usual warnings; the code qmlcachegen generates from the QML files does not pass
  # -Wshadow, so it keeps the compiler's defaults.
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
  list(FILTER ARG_SOURCES INCLUDE REGEX "\\.cpp$")
  set_source_files_properties(${ARG_SOURCES} PROPERTIES COMPILE_OPTIONS "${QUILLET_WARNINGS}")
  foreach(file IN LISTS ARG_QML_FILES)
    set_property(GLOBAL APPEND PROPERTY QUILLET_QML_FILES "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
  endforeach()
endfunction()
