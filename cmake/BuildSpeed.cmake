# Build speed: ccache when it is installed, and the common Qt headers precompiled per target.

find_program(GLOSSARION_CCACHE ccache)
if(GLOSSARION_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    # Precompiled headers need ccache's leave to ignore __TIME__ and the header's own defines.
    # Paths below the source folder are hashed relative to it, and the build folder is left out
    # of the hash, so another clone or work tree of the same sources reuses the cached objects.
    set(launcher ${CMAKE_COMMAND} -E env
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" "CCACHE_NOHASHDIR=true"
        ${GLOSSARION_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# LLVM's linker links the test programs in a fraction of the time of the default one.
find_program(GLOSSARION_LLD ld.lld)
if(GLOSSARION_LLD)
    add_link_options(-fuse-ld=lld)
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

# Whether target links Qt Widgets, directly or through the project's libraries.
function(glossarion_links_widgets target out)
    get_target_property(links ${target} LINK_LIBRARIES)
    set(result OFF)
    foreach(link IN LISTS links)
        if(link STREQUAL "Qt6::Widgets")
            set(result ON)
        elseif(link MATCHES "^glossarion_" AND TARGET ${link})
            get_target_property(link_type ${link} TYPE)
            if(NOT link_type STREQUAL "INTERFACE_LIBRARY")
                glossarion_links_widgets(${link} sub)
                if(sub)
                    set(result ON)
                endif()
            endif()
        endif()
        if(result)
            break()
        endif()
    endforeach()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# One precompiled header for the code without windows and one for the windows; every other
# target uses one of the two. GCC takes a header made with other Qt module defines as long as
# the header does not test them, which these do not (Qt Test's header, which does, stays out).
# Clang insists on the same defines, so there every target compiles its own.
function(glossarion_precompile_headers)
    if(NOT GLOSSARION_PCH)
        return()
    endif()
    set(header ${PROJECT_SOURCE_DIR}/cmake/QtPrecompiled.h)
    set(shared OFF)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set(shared ON)
        set(host_source ${CMAKE_CURRENT_BINARY_DIR}/glossarion_pch.cpp)
        file(CONFIGURE OUTPUT ${host_source} CONTENT "// The precompiled header's own target.\n")
        add_library(glossarion_pch_core STATIC ${host_source})
        target_link_libraries(glossarion_pch_core PRIVATE Qt6::Core)
        target_precompile_headers(glossarion_pch_core PRIVATE ${header})
        if(TARGET Qt6::Widgets)
            add_library(glossarion_pch_widgets STATIC ${host_source})
            target_link_libraries(glossarion_pch_widgets PRIVATE Qt6::Widgets)
            target_precompile_headers(glossarion_pch_widgets PRIVATE ${header})
        endif()
    endif()
    glossarion_collect_targets(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        if(target MATCHES "^glossarion_pch_")
            continue()
        endif()
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE|MODULE_LIBRARY|SHARED_LIBRARY)$")
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.cpp$")
        list(LENGTH sources count)
        get_target_property(links ${target} LINK_LIBRARIES)
        if(NOT links MATCHES "Qt6::|glossarion_")
            continue()
        endif()
        if(shared)
            glossarion_links_widgets(${target} widgets)
            if(widgets)
                target_precompile_headers(${target} REUSE_FROM glossarion_pch_widgets)
            else()
                target_precompile_headers(${target} REUSE_FROM glossarion_pch_core)
            endif()
        elseif(count GREATER 3)
            # A header of its own pays off only for a target of several files.
            target_precompile_headers(${target} PRIVATE ${header})
        endif()
    endforeach()
endfunction()
