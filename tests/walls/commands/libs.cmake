# The scenarios run the loaded Qx058; the sandwich library only writes the compositions they start from.
cmake_language(DEFER CALL target_link_libraries test_walls_commands PRIVATE qxsandwich)
set(QX_TEST_LIBS qxhost_internal)
