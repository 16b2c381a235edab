# The collector and the buffers are linked in; the module itself and the test plug-in are loaded as the host loads
# them, from a folder each test fills (the plug-in copied under the names the commands load).
set(QX_TEST_LIBS qxentitylists qxhost_internal qxwin)
if(NOT TARGET qx_test_plugin)
    add_library(qx_test_plugin MODULE ${CMAKE_CURRENT_LIST_DIR}/test_plugin.cc)
    target_include_directories(qx_test_plugin PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(qx_test_plugin PRIVATE qxhost qxwin)
    set_target_properties(qx_test_plugin PROPERTIES PREFIX "" SUFFIX ".crx" OUTPUT_NAME "QxTestPlugin"
                                                    CXX_VISIBILITY_PRESET hidden)
endif()
cmake_language(DEFER CALL add_dependencies test_modulehost zuqxmodule qx_test_plugin qclayers qxmsgdict qxveltrano qx_data)
