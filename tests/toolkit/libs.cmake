set(QX_TEST_LIBS qxtoolkit qxhost_internal)
# The construction/floor panel is tried with the layer manager's stand-in and the installed data files.
cmake_language(DEFER CALL add_dependencies test_toolkit qclayers qx_data)
