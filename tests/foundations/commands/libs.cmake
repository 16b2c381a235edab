set(QX_TEST_LIBS qxhost_internal)
