# A core library: plain C++ that any folder above it may use, built with the project's warnings.
# Every one is recorded so that the check below can look at what it links.
function(kardwerk_core_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE -Wall -Wextra -Wpedantic)
    set_property(GLOBAL APPEND PROPERTY KARDWERK_CORE_LIBRARIES ${name})
endfunction()

# Collects into `out` everything `target` links, directly or through the targets it links.
function(kardwerk_collect_links target out)
    set(seen ${${out}})
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface)
        if(link AND NOT link IN_LIST seen)
            list(APPEND seen ${link})
            if(TARGET ${link})
                kardwerk_collect_links(${link} seen)
            endif()
        endif()
    endforeach()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The core runs without a display and is shared with the command-line tool: configuring stops
# when a core library links Qt, directly or through another library.
function(kardwerk_refuse_qt_in_core)
    get_property(libraries GLOBAL PROPERTY KARDWERK_CORE_LIBRARIES)
    foreach(library IN LISTS libraries)
        set(links "")
        kardwerk_collect_links(${library} links)
        foreach(link IN LISTS links)
            if(link MATCHES "Qt[0-9]*::|Qt[0-9]*[A-Z]|^Qt")
                message(FATAL_ERROR "The core library ${library} links ${link}; "
                    "Qt belongs to the windows in app/ only.")
            endif()
        endforeach()
    endforeach()
endfunction()
