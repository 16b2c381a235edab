# The walls' tests start each from a fresh load of the whole module, so they link its room.
set(QX_TEST_LIBS qx058module qxhost_internal)
# The construction/floor panel is tried with the layer manager's stand-in and the installed data files.
cmake_language(DEFER CALL add_dependencies test_walls qclayers qx_data)
