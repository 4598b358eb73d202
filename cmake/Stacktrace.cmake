# Call stacks with function names and source lines for the log's exception
# reports: Boost.Stacktrace over libbacktrace, which GCC ships with its own
# runtime. Without it (another compiler) the stacks carry the symbol names
# that the dynamic linker knows.
find_package(Boost REQUIRED)
include(CheckIncludeFileCXX)
add_library(stacktrace_support INTERFACE)
target_link_libraries(stacktrace_support INTERFACE Boost::headers ${CMAKE_DL_LIBS})

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libbacktrace.a
                OUTPUT_VARIABLE CORBELL_LIBBACKTRACE OUTPUT_STRIP_TRAILING_WHITESPACE)
check_include_file_cxx(backtrace.h CORBELL_HAVE_BACKTRACE_H)
if(CORBELL_HAVE_BACKTRACE_H AND IS_ABSOLUTE "${CORBELL_LIBBACKTRACE}" AND EXISTS "${CORBELL_LIBBACKTRACE}")
  target_compile_definitions(stacktrace_support INTERFACE BOOST_STACKTRACE_USE_BACKTRACE CORBELL_STACKTRACE_LINES=1)
  target_link_libraries(stacktrace_support INTERFACE "${CORBELL_LIBBACKTRACE}")
else()
  message(STATUS "libbacktrace not found: call stacks without source lines")
endif()
