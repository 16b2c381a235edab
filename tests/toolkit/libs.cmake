set(QX_TEST_LIBS qxtoolkit qxhost_internal)
# The dialogs are tried with the layer manager's stand-in and the installed data files.
cmake_language(DEFER CALL add_dependencies test_toolkit qclayers qx_data)
