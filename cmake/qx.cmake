# Helpers shared by the folders' CMakeLists.

# qx_add_test_dir(NAME DIR LIBS...): one GoogleTest executable from every .cpp in DIR.
function(qx_add_test_dir name dir)
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
        QX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QX_OUT_DIR="${QX_OUT}" QX_TEST_TMP="${CMAKE_BINARY_DIR}/test-tmp")
    # The files a test makes in the user's data folder stay in the build.
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-tmp/user-data")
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
