# Call stacks with function names and source lines for the log's exception
# reports: Boost.Stacktrace over libbacktrace, which GCC ships with its own
# runtime. Without it (another compiler) the stacks carry addresses and
# symbol names only.
find_package(Boost REQUIRED)
add_library(corbell_stacktrace INTERFACE)
target_link_libraries(corbell_stacktrace INTERFACE Boost::headers ${CMAKE_DL_LIBS})

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libbacktrace.a
                OUTPUT_VARIABLE CORBELL_LIBBACKTRACE OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(CORBELL_LIBBACKTRACE_DIR "${CORBELL_LIBBACKTRACE}" DIRECTORY)
if(IS_ABSOLUTE "${CORBELL_LIBBACKTRACE}" AND EXISTS "${CORBELL_LIBBACKTRACE}"
   AND EXISTS "${CORBELL_LIBBACKTRACE_DIR}/include/backtrace.h")
  target_compile_definitions(corbell_stacktrace INTERFACE BOOST_STACKTRACE_USE_BACKTRACE CORBELL_STACKTRACE_LINES=1)
  target_link_libraries(corbell_stacktrace INTERFACE "${CORBELL_LIBBACKTRACE}")
else()
  message(STATUS "libbacktrace not found: call stacks without source lines")
endif()
