# Helpers shared by the folders' CMakeLists.

# qx_add_test_dir(NAME DIR LIBS...): one GoogleTest executable from every .cpp in DIR.
function(qx_add_test_dir name dir)
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(NOT sources)
        return()
    endif()
    # Each test gets a user data folder of its own (tests/common/own_user_data.cpp).
    add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/common/own_user_data.cpp)
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
        QX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QX_OUT_DIR="${QX_OUT}" QX_TEST_TMP="${CMAKE_BINARY_DIR}/test-tmp")
    # A fault that never ends fails its test instead of holding the run or filling the machine: each test has a time
    # limit, about ten times what the slowest takes with the sanitizers on a busy machine of 8 cores (130 s), so that a
    # machine of 2 cores still has room, and with the sanitizers a test, and each program it runs, is stopped once it
    # holds more than 4 GB.
    set(limits TIMEOUT 1200)
    if(QX_SANITIZE)
        list(APPEND limits ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::hard_rss_limit_mb=4096")
    endif()
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60 PROPERTIES ${limits})
endfunction()

# qx_check_public_api_only(DIR): the targets of DIR and its subfolders reach the host only through its public API
# (host/include): none links the host's internals, none has the host's folders or the project's root (from which
# they are reachable) among its include folders. The product and the stand-ins of the family's modules are held to it.
function(qx_check_public_api_only dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
        get_target_property(libraries ${target} LINK_LIBRARIES)
        if(libraries AND "${libraries}" MATCHES "qxhost_internal")
            message(FATAL_ERROR "${target} (${dir}) links the host's internals; it may use host/include only.")
        endif()
        foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
            get_target_property(folders ${target} ${property})
            if(NOT folders)
                continue()
            endif()
            foreach(folder ${folders})
                cmake_path(NORMAL_PATH folder)
                cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
                if(relative MATCHES "^\\.?/?$" OR (relative MATCHES "^host(/|$)" AND NOT relative MATCHES "^host/include(/|$)"))
                    message(FATAL_ERROR "${target} (${dir}) includes from ${folder}; it may use host/include only.")
                endif()
            endforeach()
        endforeach()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir ${subdirs})
        qx_check_public_api_only(${subdir})
    endforeach()
endfunction()

# qx_check_room_includes(ROOM [BELOW...]): the sources of src/ROOM (its subfolders included) include, of the product's
# rooms (the folders of src/), only their own and the rooms named below it. An include of a room above it or beside
# it fails the configuration, so that each room depends only downward and the build's link order can follow.
function(qx_check_room_includes room)
    file(GLOB product_rooms LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/*)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${room}/*.cpp ${PROJECT_SOURCE_DIR}/src/${room}/*.h)
    # A changed include is checked at the next build, not only at the next configuration.
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sources})
    foreach(source ${sources})
        file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z0-9_]+/")
        foreach(line ${includes})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/.*" "\\1" included "${line}")
            if(included IN_LIST product_rooms AND NOT included STREQUAL room AND NOT included IN_LIST ARGN)
                cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
                list(JOIN ARGN ", " below)
                message(FATAL_ERROR "${source} includes from src/${included}, which is not below src/${room}; "
                                    "src/${room} may use only: ${below}.")
            endif()
        endforeach()
    endforeach()
endfunction()
