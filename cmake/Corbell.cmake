# Helpers that keep the per-area build declarations one line each.
#
# An area is a folder of sources. Its .cpp files (found recursively) make one
# shared library; a folder with headers only becomes an interface library,
# and a folder that does not exist yet is skipped.

set(CORBELL_AREAS "" CACHE INTERNAL "")

function(corbell_library name dir)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  set(path ${PROJECT_SOURCE_DIR}/${dir})
  if(NOT EXISTS ${path})
    return()
  endif()
  set(deps "")
  foreach(d IN LISTS A_DEPS)
    if(TARGET ${d} OR d MATCHES "::")
      list(APPEND deps ${d})
    elseif(d MATCHES "^corbell_")
      # An area of ours that is not built (its folder does not exist yet).
      message(STATUS "${name}: skips the dependency ${d}, which is not built")
    else()
      message(WARNING "${name}: the dependency ${d} is neither a target nor a namespaced library; dropped")
    endif()
  endforeach()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${path}/*.cpp)
  if(srcs)
    add_library(${name} SHARED ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${deps})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${deps})
  endif()
  set(CORBELL_AREAS ${CORBELL_AREAS} ${name} CACHE INTERNAL "")
endfunction()

# One interface target per layer that pulls in every area of the layer.
function(corbell_layer name prefix)
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
  foreach(a IN LISTS CORBELL_AREAS)
    if(a MATCHES "^${prefix}")
      target_link_libraries(${name} INTERFACE ${a})
    endif()
  endforeach()
endfunction()

# One GoogleTest program per test folder; skipped while the folder is empty
# or the library it tests does not exist yet.
function(corbell_tests dir lib)
  set(path ${PROJECT_SOURCE_DIR}/${dir})
  if(NOT EXISTS ${path} OR NOT TARGET ${lib})
    return()
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${path}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" exe ${dir})
  string(REGEX REPLACE "^tests_" "" exe ${exe})
  set(exe ${exe}_tests)
  add_executable(${exe} ${srcs})
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${exe} PRIVATE ${lib} GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${exe} PRIVATE CORBELL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  
  include(GoogleTest)
  # Tests never write into the real per-user data folder.
  set(test_data ${CMAKE_BINARY_DIR}/test-data/${exe})
  file(MAKE_DIRECTORY ${test_data})
  gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "CORBELL_SOURCE_DIR=${PROJECT_SOURCE_DIR};CORBELL_DATA_DIR=${test_data}")
endfunction()
