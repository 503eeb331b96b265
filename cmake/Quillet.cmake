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

# A program records only the shared libraries it calls into: a test that reaches Qt Widgets through a
# dependency it does not use then does not load it (nor GL and xcb behind it) at every start.
add_link_options(LINKER:--as-needed)

function(quillet_apply_warnings target)
  target_compile_options(${target} PRIVATE ${QUILLET_WARNINGS})
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
endfunction()

# quillet_add_library(<target> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# The library's own folder is its public include folder.
function(quillet_add_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  quillet_apply_warnings(${target})
endfunction()

# quillet_add_test(<target> SOURCES ... [DEPS ...] [LABELS ...] [GUI])
# GUI tests get a QApplication; all tests get a private HOME and XDG folders per test case.
function(quillet_add_test target)
  if(NOT QUILLET_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  if(ARG_GUI)
    set(main TestSupportGuiMain)
  else()
    set(main TestSupportMain)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} ${main} GTest::gtest GTest::gmock)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  quillet_apply_warnings(${target})
  add_test(NAME ${target} COMMAND ${target})
  set(labels ${ARG_LABELS})
  if(NOT labels)
    set(labels headless)
  endif()
  set_tests_properties(${target} PROPERTIES LABELS "${labels}" TIMEOUT 300)
  if("x11" IN_LIST labels)
    # They share one X display (focus, the pointer, grabbed keys): one at a time, even under ctest -j.
    set_tests_properties(${target} PROPERTIES RESOURCE_LOCK x11_display
                         ENVIRONMENT "QUILLET_BUILD_DIR=${CMAKE_BINARY_DIR}")
  else()
    # A plain ctest run passes without a display too.
    set_tests_properties(${target} PROPERTIES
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
      # Ninja keeps the depfile path of an object in a folder with spaces quoted and then cannot find it,
      # so header changes would not rebuild those objects; build folders therefore have no spaces.
      string(REPLACE " " "_" binaryFolder "${child}")
      add_subdirectory("${child}" "${CMAKE_CURRENT_BINARY_DIR}/${binaryFolder}")
    endif()
  endforeach()
endfunction()
