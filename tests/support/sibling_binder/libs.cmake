set(QX_TEST_LIBS qxsupport qxhost_internal)
# A VELTRANO.ARX that lacks one export, built into its own folder of the out folder.
if(NOT TARGET qxveltrano_without_load_ltype)
    add_library(qxveltrano_without_load_ltype MODULE ${PROJECT_SOURCE_DIR}/siblings/veltrano/veltrano_exports.cpp)
    target_compile_definitions(qxveltrano_without_load_ltype PRIVATE QX_VELTRANO_WITHOUT_LOAD_LTYPE)
    target_link_libraries(qxveltrano_without_load_ltype PRIVATE qx_siblings_common)
    set_target_properties(qxveltrano_without_load_ltype PROPERTIES PREFIX "" OUTPUT_NAME "VELTRANO" SUFFIX ".ARX"
                          LIBRARY_OUTPUT_DIRECTORY ${QX_OUT}/variants/without_load_ltype)
endif()
# The test loads both modules at run time.
cmake_language(DEFER CALL add_dependencies test_support_sibling_binder qxveltrano qxveltrano_without_load_ltype)
