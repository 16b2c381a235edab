# The scenarios run the loaded Qx058; the sandwich library only writes the compositions they start from.
set(QX_TEST_LIBS qxsandwich qxhost_internal)
# The hole command loads the stand-in of the wall-member division module by name.
cmake_language(DEFER CALL add_dependencies test_walls_commands qx730)
