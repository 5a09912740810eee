# Shared build helpers. Each subsystem folder is one static library made of
# every .cpp below it, so adding a source file needs no edit here.

# veldrin_library(<name> [LIBS <libs>...])
# Builds the library from the .cpp files of the current folder (recursively).
# A folder with no sources yet becomes an interface library, so that
# dependants link either way.
function(veldrin_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# veldrin_test(<name> <folder> [SHUFFLE] LIBS <libs>...)
# One GoogleTest program from every .cpp in tests/<folder>, registered with ctest.
# SHUFFLE runs its tests in a new order each time, so that a test that
# leans on an earlier one's state shows up (the seed is in the output).
function(veldrin_test name folder)
  cmake_parse_arguments(ARG "SHUFFLE" "" "LIBS;ENV" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE VELDRIN_SOURCE_ROOT="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(order)
  if(ARG_SHUFFLE)
    set(order --gtest_shuffle)
  endif()
  add_test(NAME ${name} COMMAND ${name} ${order} WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "VELDRIN_SOURCE_DIR=${PROJECT_SOURCE_DIR};VELDRIN_BUILD_DIR=${PROJECT_BINARY_DIR};QT_QPA_PLATFORM=offscreen;${ARG_ENV}")
endfunction()
