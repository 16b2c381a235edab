set(QX_TEST_LIBS qxwin qxhost_internal)
# The tests load the VELTRANO stand-in and its variant without one export (built beside the binder's tests).
cmake_language(DEFER CALL add_dependencies test_windows qxveltrano qxveltrano_without_load_ltype)
# A module with an application object, in two variants: one that starts and one that refuses to.
if(NOT TARGET qx_test_app)
    foreach(variant qx_test_app qx_test_app_refusing)
        add_library(${variant} MODULE ${CMAKE_CURRENT_LIST_DIR}/test_app.cc)
        target_link_libraries(${variant} PRIVATE qxwin)
        set_target_properties(${variant} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
                              LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test_modules)
    endforeach()
    target_compile_definitions(qx_test_app_refusing PRIVATE TEST_APP_REFUSES)
endif()
cmake_language(DEFER CALL add_dependencies test_windows qx_test_app qx_test_app_refusing)
