# Writes the header with the build number of the version (major.minor.release.build).
# Run at every build: a fixed number given to CMake wins; otherwise the number of commits of the
# checkout, so that two builds of different commits can be told apart; outside a git checkout 0.
# The header is rewritten only when the number changed, so an unchanged build compiles nothing.
#   -DOUTPUT=<header> -DSOURCE_DIR=<checkout> -DFIXED=<number or empty>
set(build "")
if(FIXED MATCHES "^[0-9]+$" AND NOT FIXED EQUAL 0)
    set(build ${FIXED})
else()
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD
                        WORKING_DIRECTORY ${SOURCE_DIR}
                        OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE result ERROR_QUIET)
        if(result EQUAL 0 AND count MATCHES "^[0-9]+$")
            set(build ${count})
        endif()
    endif()
endif()
if(build STREQUAL "")
    set(build 0)
endif()
# The version resource holds 16 bits per number.
if(build GREATER 65535)
    math(EXPR build "${build} % 65536")
endif()
set(content "#pragma once\n#define TRELVANI_VERSION_BUILD ${build}\n")
if(EXISTS ${OUTPUT})
    file(READ ${OUTPUT} old)
else()
    set(old "")
endif()
if(NOT old STREQUAL content)
    file(WRITE ${OUTPUT} "${content}")
endif()
