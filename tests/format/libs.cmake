# The plug-in's code is linked in for its pure parts; the plug-in itself is loaded as ZuQxModule loads it, from
# folders that hold a copy of format.crx beside a stand-in of the host module (and FORMAT.QXR where the test wants it).
set(QX_TEST_LIBS qxformat qxhost_internal qxwin)
if(NOT TARGET qx_fake_quavex_host)
    foreach(variant fake_quavex_host fake_quavex_host_without_layerfind)
        add_library(qx_${variant} MODULE ${CMAKE_CURRENT_LIST_DIR}/fake_host.cc)
        target_include_directories(qx_${variant} PRIVATE ${PROJECT_SOURCE_DIR}/host/include)
        set_target_properties(qx_${variant} PROPERTIES CXX_VISIBILITY_PRESET hidden
                              LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fake_hosts/${variant})
    endforeach()
    target_compile_definitions(qx_fake_quavex_host_without_layerfind PRIVATE FAKE_WITHOUT_LAYERFIND)
    set(variants ${QX_OUT}/variants/format)
    add_custom_target(qx_format_variants
        COMMAND ${CMAKE_COMMAND} -E make_directory ${variants}/with_host ${variants}/without_layerfind
                ${variants}/without_resources
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:format> ${variants}/with_host/format.crx
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:format> ${variants}/without_layerfind/format.crx
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:format> ${variants}/without_resources/format.crx
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/data/FORMAT.QXR ${variants}/with_host/
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/data/FORMAT.QXR ${variants}/without_layerfind/
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:qx_fake_quavex_host>
                ${variants}/with_host/ZUQXMODULE.ARX
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:qx_fake_quavex_host>
                ${variants}/without_resources/ZUQXMODULE.ARX
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:qx_fake_quavex_host_without_layerfind>
                ${variants}/without_layerfind/ZUQXMODULE.ARX
        DEPENDS format qx_fake_quavex_host qx_fake_quavex_host_without_layerfind ${PROJECT_SOURCE_DIR}/data/FORMAT.QXR)
endif()
# The whole command runs with ZuQxModule and the stand-ins of the family's modules.
cmake_language(DEFER CALL add_dependencies test_format qx_format_variants format zuqxmodule qclayers qxmsgdict
               qxveltrano qx_data)
