# Shared build helpers: one warnings policy, one sanitizer switch, one way to declare modules.

get_filename_component(SWEETFALL_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

function(sweetfall_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror)
endfunction()

if(SWEETFALL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# sweetfall_library(<name> SOURCES ... [DEPS ...] [SYSTEM_DEPS ...])
# Declares library sweetfall_<name>, includes from the repository root ("engine/core/GameObject.h").
function(sweetfall_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SYSTEM_DEPS" ${ARGN})
  add_library(sweetfall_${name} STATIC ${ARG_SOURCES})
  target_include_directories(sweetfall_${name} PUBLIC ${SWEETFALL_ROOT})
  target_link_libraries(sweetfall_${name} PUBLIC ${ARG_DEPS} ${ARG_SYSTEM_DEPS})
  sweetfall_warnings(sweetfall_${name})
endfunction()

# sweetfall_test(<name> SOURCES ... DEPS ...): a GoogleTest binary registered with CTest.
function(sweetfall_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(test_${name} ${ARG_SOURCES})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} sweetfall_testsupport GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE
    SWEETFALL_CONTENT_DIR="${SWEETFALL_ROOT}/content"
    SWEETFALL_FIXTURES_DIR="${SWEETFALL_ROOT}/tests/fixtures")
  sweetfall_warnings(test_${name})
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

macro(sweetfall_add_modules top)
  file(GLOB_RECURSE _module_lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${top}/*/CMakeLists.txt)
  list(SORT _module_lists)
  foreach(_list ${_module_lists})
    get_filename_component(_dir ${_list} DIRECTORY)
    add_subdirectory(${_dir})
  endforeach()
endmacro()
