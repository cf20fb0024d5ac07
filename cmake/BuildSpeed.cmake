# Build speed: ccache when it is installed, and the common Qt headers precompiled per target.

find_program(GLOSSARION_CCACHE ccache)
if(GLOSSARION_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    # Precompiled headers need ccache's leave to ignore __TIME__ and the header's own defines.
    set(launcher ${CMAKE_COMMAND} -E env
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        ${GLOSSARION_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

option(GLOSSARION_PCH "Precompile the common Qt headers" ON)

# Every C++ target below dir, recursively.
function(glossarion_collect_targets dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        glossarion_collect_targets(${sub} sub_targets)
        list(APPEND targets ${sub_targets})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(glossarion_precompile_headers)
    if(NOT GLOSSARION_PCH)
        return()
    endif()
    glossarion_collect_targets(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE|MODULE_LIBRARY|SHARED_LIBRARY)$")
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.cpp$")
        list(LENGTH sources count)
        # A header compiled for one or two files costs more than it saves; the generated moc
        # file of every Qt target counts as one more.
        if(count LESS 2)
            continue()
        endif()
        get_target_property(links ${target} LINK_LIBRARIES)
        if(NOT links MATCHES "Qt6::|glossarion_")
            continue()
        endif()
        target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/QtPrecompiled.h)
    endforeach()
endfunction()
