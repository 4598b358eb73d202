# Call stacks with function names and source lines for the log's exception
# reports: GCC's libbacktrace (shipped with its runtime), read through one
# process-wide state. Without it (another compiler) Boost.Stacktrace gives
# the symbol names that the dynamic linker knows.
find_package(Boost REQUIRED)
include(CheckIncludeFileCXX)
add_library(stacktrace_support INTERFACE)
target_link_libraries(stacktrace_support INTERFACE Boost::headers ${CMAKE_DL_LIBS})

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libbacktrace.a
                OUTPUT_VARIABLE CORBELL_LIBBACKTRACE OUTPUT_STRIP_TRAILING_WHITESPACE)
check_include_file_cxx(backtrace.h CORBELL_HAVE_BACKTRACE_H)
if(CORBELL_HAVE_BACKTRACE_H AND IS_ABSOLUTE "${CORBELL_LIBBACKTRACE}" AND EXISTS "${CORBELL_LIBBACKTRACE}")
  target_compile_definitions(stacktrace_support INTERFACE CORBELL_STACKTRACE_LINES=1)
  target_link_libraries(stacktrace_support INTERFACE "${CORBELL_LIBBACKTRACE}")
else()
  message(STATUS "libbacktrace not found: call stacks without source lines")
endif()
