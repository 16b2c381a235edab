# The sandwich walls are linked in with the walls that draw the test floors; the module tests load Qx058 itself.
set(QX_TEST_LIBS qxwalls qxhost_internal)
