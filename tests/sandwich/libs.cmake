# The sandwich walls are linked in with the walls that draw the test floors and the fresh load of the whole module
# that the floors start from; the module tests load Qx058 itself.
set(QX_TEST_LIBS qx058module qxhost_internal)
