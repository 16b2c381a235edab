set(QX_TEST_LIBS qxwin qxhost_internal)
# The tests load the VELTRANO stand-in and its variant without one export (built beside the binder's tests).
cmake_language(DEFER CALL add_dependencies test_windows qxveltrano qxveltrano_without_load_ltype)
