set(QX_TEST_LIBS qx058module qxhost_internal)
